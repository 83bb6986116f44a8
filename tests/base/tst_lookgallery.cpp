// Saves a picture of each box kind and of a frameless dialog in both themes, for review
// (build/gallery/look/*.png), and checks that they look like cards.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "base/AppTheme.h"
#include "base/JanelaTitulo.h"
#include "base/MrvdMsg.h"
#include "tests/common/TestPaths.h"

// Renders message boxes and a frameless dialog in both themes, saves each picture as a PNG and
// then probes single pixels and widget positions in it. The output folder is made once before the
// rows run, and the row tag names the picture. The theme is set on the whole application, so each
// test sets it before building its widgets. Pictures are saved before the pixel checks, so a row
// failing those still leaves its image behind.
class TestLookGallery : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void boxes_data();
  void boxes();
  void frameless_data();
  void frameless();

 private:
  void theme(bool dark) {
    applyApplicationTheme(dark);
    qApp->setStyleSheet(buildApplicationStyleSheet(dark));
  }
  // Set in initTestCase, which QtTest runs before the other slots.
  QString out_;
};

void TestLookGallery::initTestCase() {
  out_ = TestPaths::binaryDir() + QStringLiteral("/gallery/look");
  QVERIFY(QDir().mkpath(out_));
}

void TestLookGallery::boxes_data() {
  QTest::addColumn<bool>("dark");
  QTest::addColumn<int>("icon");
  QTest::addColumn<QString>("stroke");
  // One kind with its expected stroke colour in the dark and the classic theme; the loop below
  // turns four kinds into eight rows.
  struct K {
    const char* name;
    QMessageBox::Icon icon;
    const char* dark;
    const char* classic;
  };
  for (const K& k : {K{"informacao", QMessageBox::Information, "#3794ff", "#0e639c"},
                     K{"pergunta", QMessageBox::Question, "#3794ff", "#0e639c"},
                     K{"aviso", QMessageBox::Warning, "#f2b84b", "#b7791f"},
                     K{"erro", QMessageBox::Critical, "#ff6b61", "#c62828"}}) {
    // The tag becomes the file name, as in escuro_aviso.png, so it must be unique across both
    // tests.
    QTest::newRow(qPrintable(QStringLiteral("escuro_%1").arg(k.name)))
        << true << int(k.icon) << k.dark;
    QTest::newRow(qPrintable(QStringLiteral("classico_%1").arg(k.name)))
        << false << int(k.icon) << k.classic;
  }
}

void TestLookGallery::boxes() {
  QFETCH(bool, dark);
  QFETCH(int, icon);
  QFETCH(QString, stroke);
  theme(dark);
  const auto kind = QMessageBox::Icon(icon);
  QMessageBox box(
      kind, QStringLiteral("Marvendo"),
      QStringLiteral("Exportar o memorial descritivo?\nO arquivo “Fazenda <Boa Vista>.odt” será "
                     "substituído & o anterior vai para Backup.zip."),
      kind == QMessageBox::Question ? QMessageBox::Yes | QMessageBox::No
                                    : QMessageBox::Ok | QMessageBox::Cancel);
  // The text holds angle brackets and an ampersand, which must show as typed and not be read as
  // markup.
  box.setTextFormat(Qt::PlainText);
  MrvdMsg::style(&box, kind);
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  const QImage img = box.grab().toImage();
  QVERIFY(img.save(out_ + QLatin1Char('/') + QTest::currentDataTag() + QStringLiteral(".png")));

  auto* badge = box.findChild<QLabel*>(QStringLiteral("mrvdBadge"));
  auto* title = box.findChild<QLabel*>(QStringLiteral("mrvdTitle"));
  auto* body = box.findChild<QLabel*>(QStringLiteral("mrvdBody"));
  QVERIFY(badge->isVisible() && title->isVisible() && body->isVisible());
  QVERIFY(title->font().weight() >= QFont::DemiBold);
  // Positions are mapped to the box, since x() and y() count from a widget's own parent and could
  // not be compared across parents.
  const QPoint badgeAt = badge->mapTo(&box, QPoint(0, 0));
  QVERIFY(badgeAt.x() < title->mapTo(&box, QPoint(0, 0)).x());
  QVERIFY(title->mapTo(&box, QPoint(0, 0)).y() < body->mapTo(&box, QPoint(0, 0)).y());
  // The badge's stroke carries the kind colour (scaled down, so allow some blending).
  const qreal dpr = img.devicePixelRatio();
  const QColor want(stroke);
  // Starts above the largest possible distance, 3 * 255 = 765, so the first pixel replaces it.
  int best = 1 << 30;
  // The grabbed image is in device pixels: at a ratio of 2 the 32 px square is scanned as 64 by
  // 64.
  for (int y = 0; y < 32 * dpr; ++y) {
    for (int x = 0; x < 32 * dpr; ++x) {
      const QColor c = img.pixelColor(badgeAt * dpr + QPoint(x, y));
      best = qMin(best, qAbs(c.red() - want.red()) + qAbs(c.green() - want.green()) +
                            qAbs(c.blue() - want.blue()));
    }
  }
  // The distance sums three channels: #0e639c is (14, 99, 156), so a pixel of (20, 105, 160) gives
  // 6 + 6 + 4 = 16 and passes.
  QVERIFY2(best < 24, qPrintable(QString::number(best)));
  // Card background and the themed primary button.
  QCOMPARE(img.pixelColor(2, img.height() / 2).name(), QString(dark ? "#111417" : "#cbcbcb"));
  auto* primary = box.findChild<QPushButton*>(QStringLiteral("primaryButton"));
  QVERIFY(primary);
  // Grabbed on its own, so x = 3 counts from the button's left edge. Both themes expect the same
  // green.
  const QImage b = primary->grab().toImage();
  QCOMPARE(b.pixelColor(3, b.height() / 2).name(), QStringLiteral("#2e7d32"));
}

void TestLookGallery::frameless_data() {
  QTest::addColumn<bool>("dark");
  QTest::newRow("escuro_janela") << true;
  QTest::newRow("classico_janela") << false;
}

void TestLookGallery::frameless() {
  QFETCH(bool, dark);
  theme(dark);
  QDialog d;
  d.setWindowTitle(QStringLiteral("Tabela SIGEF — Lote 12"));
  // Must come before instalar, which adds its border rule to the sheet; setting it later would
  // replace that rule and lose the border checked below.
  d.setStyleSheet(panelDialogStyleSheet(dark));
  QWidget* body = nullptr;
  JanelaTitulo* bar = JanelaTitulo::instalar(&d, dark, &body);
  QToolButton* split =
      bar->adicionarBotao(JanelaTitulo::iconeDividir(false, QColor(dark ? "#e7edf3" : "#202225")),
                          QStringLiteral("Dividir tela"), QStringLiteral("sigefDividirTela"));
  split->setCheckable(true);
  // The content layout belongs on the body, as the dialog already has the layout made by instalar.
  // Widgets added to it become children of the body.
  auto* lay = new QVBoxLayout(body);
  lay->addWidget(new QLabel(QStringLiteral("Vértices: 42   Área: 12,3456 ha")));
  auto* ok = new QPushButton(QStringLiteral("Gerar"));
  ok->setObjectName(QStringLiteral("primaryButton"));
  lay->addWidget(ok);
  d.resize(420, 260);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  const QImage img = d.grab().toImage();
  QVERIFY(img.save(out_ + QLatin1Char('/') + QTest::currentDataTag() + QStringLiteral(".png")));
  const qreal dpr = img.devicePixelRatio();
  // Column 0 is the 1 px border itself, at a height below the bar.
  QCOMPARE(img.pixelColor(QPoint(0, 100) * dpr).name(),
           QString(dark ? "#4a535c" : "#8a8a8a"));  // border
  // At y = 4 the probe is under the top border and inside the bar; with a ratio of 2 it reads
  // pixel (400, 8).
  QCOMPARE(img.pixelColor(QPoint(200, 4) * dpr).name(),
           QString(dark ? "#1f2329" : "#ffffff"));  // bar
}

QTEST_MAIN(TestLookGallery)
#include "tst_lookgallery.moc"
