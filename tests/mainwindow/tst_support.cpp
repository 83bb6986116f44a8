// The question box and its callbacks, the contact dialog and the diagnostics box.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "base/CrashLog.h"
#include "base/MrvdTestResponder.h"
#include "base/SupportContact.h"
#include "help/PergunteMarvendo.h"
#include "tests/mainwindow/WindowTestUtil.h"

using namespace WindowTest;

// Drives the support features through a real window, built anew by init() before each test or data
// row and dropped by cleanup(). The contact and diagnostics dialogs are answered from inside the
// test, so the handler or responder is set up before the call that opens them. Results are then
// read back from the widgets, the clipboard, the command history, or the URLs that openUrl()
// collects in place of the desktop.
class TstSupport : public QObject {
  Q_OBJECT
  std::unique_ptr<MainWindow> w;
  QList<QUrl> opened;

 public slots:
  // QDesktopServices calls this by its name, so it must stay a slot. Being public keeps Qt Test
  // from running it as a test, as it does with private slots.
  void openUrl(const QUrl& url) { opened << url; }

 private slots:
  void initTestCase() { CrashLog::init(); }
  void init() {
    w = makeWindow();
    QVERIFY(w);
    // Emptied per data row, so that the URL count of one row does not carry into the next.
    opened.clear();
  }
  void cleanup() { w.reset(); }

  void questionToggles() {
    QVERIFY(!w->pergunteBox);
    w->commandLine->setFocus();
    w->abrirPergunte();
    PergunteMarvendo* box = w->pergunteBox;
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return box->caixa()->hasFocus(); }, TimeScale::timeout(5000)));
    box->caixa()->setText("vizinho");
    // The same call hides a visible box; the third call shows that same object again, with its
    // text kept and selected so that typing replaces it.
    w->abrirPergunte();
    QVERIFY(!box->isVisible());
    w->abrirPergunte();
    QCOMPARE(w->pergunteBox, box);
    QVERIFY(box->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return box->caixa()->hasFocus(); }, TimeScale::timeout(5000)));
    QCOMPARE(box->caixa()->selectedText(), QString("vizinho"));
    // The default place: near the top-right corner, inside the window.
    QCOMPARE(box->geometry(), QRect(w->width() - 480 - 25, 110, 480, 600));
    // Past the right edge and above the top: with a window 1280 wide, x 1580 is pulled back to 800
    // (1280 - 480) and y -500 to 0.
    box->move(w->width() + 300, -500);
    box->manterDentro();
    QCOMPARE(box->pos(), QPoint(w->width() - 480, 0));
  }

  void callbacks() {
    w->abrirPergunte();
    const PergunteMarvendo::Acoes& a = w->pergunteBox->acoes();
    QVERIFY(a.temMenu("Arquivo › Salvar como..."));
    QVERIFY(!a.temMenu("Arquivo › Não existe"));
    QAction* target = w->acaoDoMenu("Arquivo › Salvar como...");
    QVERIFY(target);
    // The entry still exists but is hidden, so temMenu() must look at visibility as well as the
    // path.
    target->setVisible(false);
    QVERIFY(!a.temMenu("Arquivo › Salvar como..."));
    target->setVisible(true);
    QVERIFY(a.temaEscuro());
    w->applyDarkTheme(false);
    QVERIFY(!a.temaEscuro());
    QVERIFY(!a.executarSiglas({}));

    const int lines = history(*w).size();
    QVERIFY(a.executarSiglas({"PL", "10"}));
    const QStringList got = newLines(*w, lines);
    // Only PL leaves lines here; the 10 after it adds none.
    QCOMPARE(got, (QStringList{"Comando: PL", "PL — especifique o primeiro ponto"}));
    QVERIFY(w->commandLine->hasFocus());
  }

  void contactCopiesSupportData() {
    QString copied, button, text;
    // The handler only copies values out: a failed QCOMPARE inside it would return from the
    // lambda, not from the test. The label is read before the last click.
    onNextDialog("Fale Conosco — Suporte Marvendo", [&](QDialog* d) {
      auto* copy = d->findChild<QPushButton*>("copySupportInfo");
      copy->click();
      copied = QApplication::clipboard()->text();
      button = copy->text();
      text = d->findChild<QLabel*>("contactInfo")->text();
      d->findChild<QPushButton*>("primaryButton")->click();
    });
    w->openContactDialog();
    QCOMPARE(copied, QString("Marvendo 1.0\nSistema: %1 (%2)")
                         .arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture()));
    QCOMPARE(button, QString("Copiado!"));
    QCOMPARE(text, textoDoContato(contatoSuporte()));
  }

  // Values with markup or schemes of their own reach the label as text and the links
  // only as wa.me digits and a mailto address.
  void contactTextIsEscaped() {
    ContatoSuporte c{"<b>Empresa</b> & Cia",
                     "CNPJ <i>1</i>",
                     "+55 (11) 9<script>8",
                     "a@b.com?bcc=x@y.z",
                     "Fulano",
                     "Eng.",
                     "CREA 1"};
    const QString html = textoDoContato(c);
    QVERIFY(html.contains("&lt;b&gt;Empresa&lt;/b&gt; &amp; Cia"));
    // Only the digits survive: 55, 11, 9 and 8 join to 551198, and the tag between the last two is
    // dropped.
    QVERIFY(html.contains("href='https://wa.me/551198'"));
    // The address's own ? and = become %3F and %3D, so its bcc stays part of the address and the
    // subject is the only query field.
    QVERIFY(html.contains("href='mailto:a@b.com%3Fbcc%3Dx@y.z?subject=Suporte%20Marvendo'"));
    QVERIFY(!html.contains("<script>"));
    QVERIFY(!html.contains("<i>"));
    QVERIFY(html.contains("<p><b>Responsável:</b> Fulano — Eng. — CREA 1</p>"));
  }

  void diagnosticsOpensLogFolder_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("urls");
    QTest::newRow("Abrir Pasta") << "Abrir Pasta" << 1;
    QTest::newRow("Fechar") << "Fechar" << 0;
  }
  void diagnosticsOpensLogFolder() {
    QFETCH(QString, answer);
    QFETCH(int, urls);
    QDesktopServices::setUrlHandler("file", this, "openUrl");
    MrvdTestResponder r;
    r.buttonText(answer);
    w->openDiagnosticsLog();
    // Removed before the first check, because a failing check returns at once and would leave the
    // handler pointing at this object.
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(r.pending(), 0);
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).title, QString("Log de Diagnóstico"));
    QCOMPARE(r.calls().at(0).text, QString("Arquivo de log:\n%1\n\nSe o programa fechar sozinho de "
                                           "novo, envie esse arquivo — ele registra "
                                           "as últimas ações feitas antes do fechamento.")
                                       .arg(CrashLog::logFilePath()));
    QStringList buttons = r.calls().at(0).buttons;
    // Sorted so that the check does not depend on the order of the buttons.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Abrir Pasta", "Fechar"}));
    QCOMPARE(opened.size(), urls);
    // Closing opens nothing, and first() needs a non-empty list. The URL is the log's folder, not
    // the log itself.
    if (urls)
      QCOMPARE(opened.first(),
               QUrl::fromLocalFile(QFileInfo(CrashLog::logFilePath()).absolutePath()));
  }
};

QTEST_MAIN(TstSupport)
#include "tst_support.moc"
