// Styled message boxes driven as a user would: keys and clicks on the real modal box.
#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "base/AppTheme.h"
#include "base/MrvdMsg.h"
#include "tests/common/TimeScale.h"

using Btn = QMessageBox::StandardButton;
using Btns = QMessageBox::StandardButtons;
// Makes the flag set a metatype, so that addColumn<Btns> and QFETCH can carry it through the data
// table.
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

namespace {

// Calls `act` on the modal box once it is up; gives up (closing it) after a generous time.
void whenBoxShows(std::function<void(QMessageBox*)> act) {
  // The timer has no parent and must outlive this function, which returns before the box is
  // opened; both endings below stop and delete it.
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  // Captured by copy, because the first tick comes after whenBoxShows has returned.
  QObject::connect(timer, &QTimer::timeout, [timer, act, started] {
    // With no modal widget, or one that is no QMessageBox, the cast gives null and polling goes on
    // until the time limit.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box->isVisible()) {
      // Stopped before act runs: act may process events, as longButtonsWhole does, and a tick
      // delivered then would act on the same box twice.
      timer->stop();
      timer->deleteLater();
      act(box);
    } else if (started->elapsed() > TimeScale::ms(20000)) {
      timer->stop();
      timer->deleteLater();
      // Closing what is still modal lets the blocked call return, so the test fails at its
      // comparisons and does not hang.
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    }
  });
  // The ticks are delivered by the event loop the modal box runs, so whenBoxShows has to be called
  // before the blocking call.
  timer->start(10);
}

// What the user reads on a label: rich text goes through a document, so "corpo<br>fim" becomes two
// lines and "&lt;" becomes "<"; text of another format is returned as set.
QString renderedText(const QLabel* l) {
  if (l->textFormat() != Qt::RichText) return l->text();
  QTextDocument doc;
  doc.setHtml(l->text());
  return doc.toPlainText();
}

// The settings file both programs share.
#define MARVENDO_SETTINGS(name)                                                          \
  QSettings name(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"), \
                 QStringLiteral("Marvendo"))

}  // namespace

// Each slot is a test and its _data twin fills the rows it runs over. Tests that go through a
// blocking call schedule the answer with whenBoxShows first; the others build or style the widgets
// directly and inspect them without an event loop.
class TestMrvdMsg : public QObject {
  Q_OBJECT
 private slots:
  void keysAndDefaults_data();
  void keysAndDefaults();
  void clickNo();
  void titleAndBody_data();
  void titleAndBody();
  void richOnlyWhenAsked();
  void namesAndPrimary();
  void cardLook();
  void longButtonsWhole_data();
  void longButtonsWhole();
  void darkTheme_data();
  void darkTheme();
};

// A defaultButton of NoButton leaves the choice to MrvdMsg; primary is the label of the button
// expected to be both highlighted and default.
void TestMrvdMsg::keysAndDefaults_data() {
  QTest::addColumn<int>("kind");  // QMessageBox::Icon
  QTest::addColumn<Btns>("buttons");
  QTest::addColumn<int>("defaultButton");
  QTest::addColumn<int>("key");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QString>("primary");
  QTest::addColumn<int>("expected");

  const int Q = QMessageBox::Question, W = QMessageBox::Warning, I = QMessageBox::Information,
            C = QMessageBox::Critical;
  QTest::newRow("pergunta Esc → Não")
      << Q << Btns(QMessageBox::Yes | QMessageBox::No) << int(Btn::NoButton) << int(Qt::Key_Escape)
      << QStringList{"Sim", "Não"} << "Sim" << int(Btn::No);
  QTest::newRow("pergunta Enter → Sim")
      << Q << Btns(QMessageBox::Yes | QMessageBox::No) << int(Btn::NoButton) << int(Qt::Key_Return)
      << QStringList{"Sim", "Não"} << "Sim" << int(Btn::Yes);
  // Naming No as the default moves both the primary mark and the result of Enter from Sim to Não.
  QTest::newRow("pergunta padrão Não")
      << Q << Btns(QMessageBox::Yes | QMessageBox::No) << int(Btn::No) << int(Qt::Key_Return)
      << QStringList{"Sim", "Não"} << "Não" << int(Btn::No);
  QTest::newRow("aviso OK") << W << Btns(QMessageBox::Ok) << int(Btn::NoButton)
                            << int(Qt::Key_Return) << QStringList{"OK"} << "OK" << int(Btn::Ok);
  QTest::newRow("aviso OK/Cancelar Esc")
      << W << Btns(QMessageBox::Ok | QMessageBox::Cancel) << int(Btn::NoButton)
      << int(Qt::Key_Escape) << QStringList{"OK", "Cancelar"} << "OK" << int(Btn::Cancel);
  // Esc must end in Cancel and not in Discard, whose label here is "Não salvar".
  QTest::newRow("salvar/descartar/cancelar")
      << I << Btns(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)
      << int(Btn::NoButton) << int(Qt::Key_Escape)
      << QStringList{"Salvar", "Não salvar", "Cancelar"} << "Salvar" << int(Btn::Cancel);
  QTest::newRow("erro tentar de novo")
      << C << Btns(QMessageBox::Retry | QMessageBox::Abort | QMessageBox::Ignore)
      << int(Btn::NoButton) << int(Qt::Key_Return)
      << QStringList{"Tentar de novo", "Interromper", "Ignorar"} << "Tentar de novo"
      << int(Btn::Retry);
  // With no default named, Open is preferred to Apply although both are on the box, so Enter
  // returns Open.
  QTest::newRow("abrir antes de aplicar")
      << I << Btns(QMessageBox::Apply | QMessageBox::Open | QMessageBox::Close)
      << int(Btn::NoButton) << int(Qt::Key_Return) << QStringList{"Aplicar", "Abrir", "Fechar"}
      << "Abrir" << int(Btn::Open);
}

void TestMrvdMsg::keysAndDefaults() {
  QFETCH(int, kind);
  QFETCH(Btns, buttons);
  QFETCH(int, defaultButton);
  QFETCH(int, key);
  QFETCH(QStringList, texts);
  QFETCH(QString, primary);
  QFETCH(int, expected);

  QStringList seenTexts;
  QString seenPrimary;
  bool cursorsOk = true;
  // Capturing by reference holds because the MrvdMsg call below blocks until the box closes, while
  // these locals are still alive.
  whenBoxShows([&](QMessageBox* box) {
    for (QAbstractButton* b : box->buttons()) {
      seenTexts << b->text();
      cursorsOk = cursorsOk && b->cursor().shape() == Qt::PointingHandCursor;
    }
    // seenPrimary stays empty unless the default button also bears the name primaryButton, so one
    // comparison proves that the highlighted button is the one Enter presses.
    if (QPushButton* d = box->defaultButton()) {
      if (d->objectName() == QLatin1String("primaryButton")) seenPrimary = d->text();
    }
    // Comes last because the key closes the box; everything about its buttons has to be collected
    // before.
    QTest::keyClick(box, Qt::Key(key));
  });
  const Btn def = Btn(defaultButton);
  Btn result = Btn::NoButton;
  const QString title = QStringLiteral("Marvendo"), text = QStringLiteral("Continuar?");
  switch (kind) {
    case QMessageBox::Question:
      result = MrvdMsg::question(nullptr, title, text, buttons, def);
      break;
    case QMessageBox::Warning:
      result = MrvdMsg::warning(nullptr, title, text, buttons, def);
      break;
    case QMessageBox::Critical:
      result = MrvdMsg::critical(nullptr, title, text, buttons, def);
      break;
    default:
      result = MrvdMsg::information(nullptr, title, text, buttons, def);
      break;
  }
  QCOMPARE(int(result), expected);
  // Both lists are sorted, so the check covers which labels appear and not their order on the box.
  seenTexts.sort();
  texts.sort();
  QCOMPARE(seenTexts, texts);
  QCOMPARE(seenPrimary, primary);
  QVERIFY(cursorsOk);
}

// Passes neither buttons nor default, so it also proves that a plain question has a No button to
// click.
void TestMrvdMsg::clickNo() {
  whenBoxShows(
      [](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton); });
  QCOMPARE(MrvdMsg::question(nullptr, QStringLiteral("t"), QStringLiteral("Apagar?")), Btn::No);
}

// title and body are compared as rendered, bodyHtml with the label's raw source, so a row pins
// both what is read and how it is escaped.
void TestMrvdMsg::titleAndBody_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("title");  // as rendered
  QTest::addColumn<QString>("body");   // as rendered
  QTest::addColumn<QString>("bodyHtml");

  QTest::newRow("duas linhas") << "Arquivo salvo.\nEm /tmp/a.dxf"
                               << "Arquivo salvo."
                               << "Em /tmp/a.dxf"
                               << "Em /tmp/a.dxf";
  // Blanks at the end of the title, the empty lines and the blanks before the body are dropped;
  // the break inside the body survives as <br>.
  QTest::newRow("linhas vazias entre") << "Título  \n\n\n  corpo\nfim"
                                       << "Título"
                                       << "corpo\nfim"
                                       << "corpo<br>fim";
  // Nothing stands before the first break to serve as a title, so the text is not split: it all
  // stays in the title, break included, and the body is empty.
  QTest::newRow("começa com quebra") << "\nsó corpo"
                                     << "\nsó corpo"
                                     << ""
                                     << "";
  QTest::newRow("uma linha") << "Pronto."
                             << "Pronto."
                             << ""
                             << "";
  // Outside text that looks like markup stays literal, in title and body.
  QTest::newRow("nome de arquivo com marcação")
      << "Falha ao ler <b>lote</b>.dxf\n<a href=\"http://x\">clique</a> & veja"
      << "Falha ao ler <b>lote</b>.dxf"
      << "<a href=\"http://x\">clique</a> & veja"
      << "&lt;a href=&quot;http://x&quot;&gt;clique&lt;/a&gt; &amp; veja";
}

void TestMrvdMsg::titleAndBody() {
  QFETCH(QString, text);
  QFETCH(QString, title);
  QFETCH(QString, body);
  QFETCH(QString, bodyHtml);
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Marvendo"), text, QMessageBox::Ok);
  MrvdMsg::style(&box, QMessageBox::Warning);
  // isVisible() is true only when the ancestors are shown too, so the box must be shown before the
  // checks below. show() does not block, so no answer has to be scheduled.
  box.show();
  auto* t = box.findChild<QLabel*>(QStringLiteral("mrvdTitle"));
  auto* b = box.findChild<QLabel*>(QStringLiteral("mrvdBody"));
  QVERIFY(t && b);
  // Line separators (U+2028) are brought to '\n', the form the rows use.
  QCOMPARE(renderedText(t).replace(QChar(0x2028), QLatin1Char('\n')), title);
  QCOMPARE(renderedText(b).replace(QChar(0x2028), QLatin1Char('\n')), body);
  QCOMPARE(b->text(), bodyHtml);
  QCOMPARE(b->isVisible(), !body.isEmpty());
  // In the markup row the rendered title must contain a literal "<b>" while the source must not,
  // which holds only if the label carries it escaped.
  QVERIFY(!t->text().contains(QLatin1String("<b>")));
  // Qt's own labels are hidden behind the header.
  for (const char* n :
       {"qt_msgbox_label", "qt_msgbox_informativelabel", "qt_msgboxex_icon_label"}) {
    // A label that is absent passes: Qt creates the informative one only when such text is set.
    if (auto* l = box.findChild<QLabel*>(QLatin1String(n))) QVERIFY(!l->isVisible());
  }
  QVERIFY(box.findChild<QWidget*>(QStringLiteral("mrvdHeader"))->isVisible());
}

// The counterpart of titleAndBody, which leaves the format at Qt's AutoText and gets its markup
// escaped: here RichText is set before style(), so the markup and the line break stay, and the
// informative text fills the body.
void TestMrvdMsg::richOnlyWhenAsked() {
  QMessageBox box(QMessageBox::Information, QStringLiteral("t"),
                  QStringLiteral("<b>Negrito</b>\nsegunda"), QMessageBox::Ok);
  box.setTextFormat(Qt::RichText);
  box.setInformativeText(QStringLiteral("Veja <a href=\"https://example.org\">o manual</a>."));
  MrvdMsg::style(&box, QMessageBox::Information);
  auto* t = box.findChild<QLabel*>(QStringLiteral("mrvdTitle"));
  auto* b = box.findChild<QLabel*>(QStringLiteral("mrvdBody"));
  QCOMPARE(t->text(), QStringLiteral("<b>Negrito</b>\nsegunda"));  // never split
  QVERIFY(b->text().contains(QLatin1String("<a href")));
  QCOMPARE(renderedText(b), QStringLiteral("Veja o manual."));
}

void TestMrvdMsg::namesAndPrimary() {
  {
    // A lone reject-role button is never made primary, even though it is the only one on the box.
    QMessageBox box;
    box.setText(QStringLiteral("x"));
    box.addButton(QStringLiteral("Voltar"), QMessageBox::RejectRole);
    MrvdMsg::style(&box, QMessageBox::Question);
    QCOMPARE(box.objectName(), QStringLiteral("mrvdMessageBox"));
    QVERIFY(!box.findChild<QPushButton*>(QStringLiteral("primaryButton")));
  }
  {
    QMessageBox box;
    // A name set by the caller survives style(); the name mrvdMessageBox is given only to the
    // unnamed box above.
    box.setObjectName(QStringLiteral("minhaCaixa"));
    box.setText(QStringLiteral("x"));
    box.addButton(QStringLiteral("Voltar"), QMessageBox::RejectRole);
    // Added after the reject button, yet chosen as primary and default: the role decides, not the
    // position.
    QPushButton* go = box.addButton(QStringLiteral("Substituir"), QMessageBox::AcceptRole);
    MrvdMsg::style(&box, QMessageBox::Question);
    QCOMPARE(box.objectName(), QStringLiteral("minhaCaixa"));
    QCOMPARE(go->objectName(), QStringLiteral("primaryButton"));
    QCOMPARE(box.defaultButton(), go);
  }
}

void TestMrvdMsg::cardLook() {
  // The card sheet must begin with the whole panel sheet. Between rules of equal weight the later
  // one wins, so the card's own rules have to follow to take effect.
  QCOMPARE(MrvdMsg::cardStyleSheet(true).left(panelDialogStyleSheet(true).size()),
           panelDialogStyleSheet(true));
  QVERIFY(MrvdMsg::cardStyleSheet(false).endsWith(
      QLatin1String("QPushButton{min-width:60px;min-height:16px;padding:5px 14px;}")));
  QVERIFY(
      MrvdMsg::cardStyleSheet(false).contains(QLatin1String("QLabel#mrvdTitle{color:#1d2125;")));

  // Badges: 44 x 44 logical, translucent corners, opaque kind colour on the ring.
  struct Kind {
    QMessageBox::Icon icon;
    bool dark;
    const char* stroke;
  };
  for (const Kind& k :
       {Kind{QMessageBox::Warning, true, "#f2b84b"}, Kind{QMessageBox::Critical, false, "#c62828"},
        Kind{QMessageBox::Question, true, "#3794ff"},
        Kind{QMessageBox::Information, false, "#0e639c"}}) {
    // The size is in device pixels: 88 at ratio 2.0 is 44 logical. The image below is addressed in
    // device pixels too, so (44, 44) is the centre and (18, 44) is logical (9, 22).
    const QPixmap pm = MrvdMsg::badge(k.icon, k.dark);
    QCOMPARE(pm.size(), QSize(88, 88));
    QCOMPARE(pm.devicePixelRatio(), 2.0);
    const QImage img = pm.toImage();
    QCOMPARE(img.pixelColor(44, 44).alpha() > 0, true);
    QCOMPARE(img.pixelColor(0, 0).alpha(), 0);  // rounded corner
    // The stroke: point (18, 66) is a triangle corner; (18, 44) lies on the ring of the others.
    const QPoint onStroke = k.icon == QMessageBox::Warning ? QPoint(30, 44) : QPoint(18, 44);
    const QColor c = img.pixelColor(onStroke);
    // Checked before the colour because name() leaves out the alpha: a pixel on a smoothed edge
    // would be a blend, not the pure stroke.
    QCOMPARE(c.alpha(), 255);
    QCOMPARE(c.name(), QString::fromLatin1(k.stroke));
  }
  // The save badge has its own drawing, hence another sample point, but the same blue as the dark
  // Question badge.
  QCOMPARE(MrvdMsg::saveBadge(true).toImage().pixelColor(23, 44).name(), QStringLiteral("#3794ff"));

  MrvdMsg::Header h =
      MrvdMsg::header(MrvdMsg::saveBadge(false), QStringLiteral("Salvar <b>x</b>?"), QString());
  // header() marks the title as plain text, so the markup stays literal without being escaped.
  QCOMPARE(h.title->text(), QStringLiteral("Salvar <b>x</b>?"));
  QCOMPARE(h.title->textFormat(), Qt::PlainText);
  QCOMPARE(h.badge->size(), QSize(32, 32));
  QCOMPARE(h.badge->pixmap().deviceIndependentSize(), QSizeF(32, 32));
  // The header was never shown, so isVisible() would be false for any body; isHidden() tells that
  // the empty body itself was hidden.
  QVERIFY(h.body->isHidden());
  // The header was given no parent and no layout, so the test has to free it.
  delete h.widget;

  QVBoxLayout lay;
  MrvdMsg::applyCardMargins(&lay);
  // A null layout must be accepted and ignored.
  MrvdMsg::applyCardMargins(nullptr);
  QCOMPARE(lay.contentsMargins(), QMargins(16, 14, 16, 12));
  QCOMPARE(lay.spacing(), 10);
}

// An invalid QVariant means "not set". Dark is the fallback: only the exact value "classic" turns
// it off, so "Classic" stays dark, and a property that is set wins over the setting either way.
void TestMrvdMsg::darkTheme_data() {
  QTest::addColumn<QVariant>("property");
  QTest::addColumn<QVariant>("setting");
  QTest::addColumn<bool>("dark");
  QTest::newRow("nada") << QVariant() << QVariant() << true;
  QTest::newRow("classic") << QVariant() << QVariant("classic") << false;
  QTest::newRow("Classic") << QVariant() << QVariant("Classic") << true;
  QTest::newRow("dark") << QVariant() << QVariant("dark") << true;
  QTest::newRow("propriedade vence") << QVariant(true) << QVariant("classic") << true;
  QTest::newRow("propriedade clara") << QVariant(false) << QVariant() << false;
}

void TestMrvdMsg::darkTheme() {
  QFETCH(QVariant, property);
  QFETCH(QVariant, setting);
  QFETCH(bool, dark);
  MARVENDO_SETTINGS(s);
  if (setting.isValid())
    s.setValue(QStringLiteral("Aparencia/tema"), setting);
  else
    s.remove(QStringLiteral("Aparencia/tema"));
  // Puts the row's value in the file before darkTheme() is asked.
  s.sync();
  // Setting an invalid QVariant removes a dynamic property, so rows without one run with none
  // present.
  qApp->setProperty("marvendoEscuro", property);
  QCOMPARE(MrvdMsg::darkTheme(), dark);
  // The application object and the settings file outlive the row, so both are cleared for the next
  // one.
  qApp->setProperty("marvendoEscuro", QVariant());
  s.remove(QStringLiteral("Aparencia/tema"));
}

void TestMrvdMsg::longButtonsWhole_data() {
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<QString>("text");
  // The zone box of FUSO: three long buttons under a short text.
  QTest::newRow("fuso") << QStringList{"Converter para o 24S", "Declarar o 24S", "Cancelar"}
                        << "Declarar: as coordenadas ficam como estão e passam a valer no fuso "
                           "24S: cada ponto vai para outro lugar, a cerca de 638,9 km de onde "
                           "está hoje.";
  QTest::newRow("quatro botões") << QStringList{"Substituir o arquivo existente",
                                                "Salvar com outro nome", "Abrir a pasta do arquivo",
                                                "Cancelar"}
                                 << "O arquivo já existe.";
}

// Every button of a styled box shows its whole text on a 1366 × 768 screen: the card is as
// wide as its buttons need, its text wrapped to that width.
void TestMrvdMsg::longButtonsWhole() {
  QFETCH(QStringList, buttons);
  QFETCH(QString, text);
  QMessageBox box;
  box.setWindowTitle(QStringLiteral("Fuso UTM do desenho — conteúdo no fuso 23S"));
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  for (const QString& b : buttons)
    box.addButton(
        b, b == QLatin1String("Cancelar") ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
  // Called after all the buttons are added, since the width of the card depends on them.
  MrvdMsg::style(&box, QMessageBox::Warning);
  QStringList cut;
  whenBoxShows([&](QMessageBox* shown) {
    // Lets pending layout and resize events finish, so that the sizes measured are the final ones.
    QApplication::processEvents();
    const QRect inside = shown->rect();
    for (QAbstractButton* b : shown->buttons()) {
      // mapTo gives the button's place in the box's own coordinates, comparable with rect().
      const QRect at(b->mapTo(shown, QPoint(0, 0)), b->size());
      // A button is cut if it is narrower than its hint or reaches past the box. In a box 400 px
      // wide, one at x 300 and 100 px wide ends at 399 and fits; at x 301 it does not.
      if (b->width() < b->sizeHint().width() || !inside.contains(at))
        cut << QStringLiteral("%1: %2 px de %3, em %4 de %5")
                   .arg(b->text())
                   .arg(b->width())
                   .arg(b->sizeHint().width())
                   .arg(at.right())
                   .arg(inside.width());
    }
    // Ends exec(), after which cut is read; all the cut buttons are reported together.
    shown->reject();
  });
  box.exec();
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
  // Confirms that the box was judged on the screen main() describes; on another width the checks
  // above would prove little.
  QVERIFY(box.screen()->availableGeometry().width() == 1366);
}

// A laptop's screen, 1366 × 768, on which the widths are judged.
int main(int argc, char** argv) {
  // Declared before the application, so the folder and its file are removed only after the
  // application is gone.
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("tela.json"));
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": false, "screens": [
    {"name": "A", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96,
     "logicalBaseDpi": 96, "dpr": 1}]})");
  // Flushes the text to disk before the platform plugin reads it.
  f.close();
  // Has to precede QApplication, whose constructor loads the platform plugin; this is why the test
  // has its own main instead of QTEST_MAIN.
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  QApplication app(argc, argv);
  TestMrvdMsg t;
  return QTest::qExec(&t, argc, argv);
}
#include "tst_mrvdmsg.moc"
