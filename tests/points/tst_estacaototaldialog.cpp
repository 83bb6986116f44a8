// The total-station dialog driven as a user would: cards, typed coordinates, options, the
// field book and its file read back by Python's csv module; points against the simulator.
#include <sys/resource.h>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <csignal>

#include "base/MrvdTestResponder.h"
#include "mainwindow/points/EstacaoTotalDialog.h"
#include "tests/common/TimeScale.h"
#include "tests/points/TopconSim.h"

namespace {

// The field book file as Python's csv module reads it: one line per row, fields joined by "|".
const char* const kLeitorCsv =
    "import csv,sys\n"
    "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline=''),delimiter=';'))\n"
    "for r in rows: print('|'.join(r))\n";

// A card's name is the text of the first label in its frame, without the bold tags; a frame with
// no label is skipped, which would show as a shorter list. The order is that of findChildren, a
// walk through the child objects, not of screen positions.
QStringList nomesDosCartoes(const QDialog& d) {
  QStringList out;
  for (QFrame* f : d.findChildren<QFrame*>(QStringLiteral("etEstacao")))
    if (auto* l = f->findChild<QLabel*>()) out << QString(l->text()).remove("<b>").remove("</b>");
  return out;
}

QLineEdit* campo(QDialog& d, const QString& nome) {
  return d.findChild<QLineEdit*>(nome);
}

// Real key events are sent, so the field's editing signals run as they do for a user, which
// setText would not reproduce. The field is emptied first, or the keys would add to the old text.
// QVERIFY2 returns from this helper only: the failure is recorded, but the calling test goes on.
void digitar(QDialog& d, const QString& nome, const QString& texto) {
  QLineEdit* e = campo(d, nome);
  QVERIFY2(e, qPrintable(nome));
  e->clear();
  QTest::keyClicks(e, texto);
}

// Four decimals with a decimal comma: 7500000.5 becomes "7500000,5000". Rounding moves a value by
// at most 0.00005, well below the 0.001 that typedStationsBringPointsBack allows.
QString coord(double v) {
  return QString::number(v, 'f', 4).replace('.', ',');
}

}  // namespace

// QtTest runs the slots on one object, so they share the temporary folder. Two tests start this
// same executable again with a single function name as argument and pass their data in MRVD_
// environment variables; the child has its own object and folder, hence MRVD_PASTA to point it at
// the parent's.
class TstEstacaoTotalDialog : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  // E1 is set up twice, with R1 and then R2 as back-sight (code RE), and E2 is set up in between.
  // The expected cards go by station, not by setup: E1 comes with both of its back-sights before
  // E2, whose own back-sight E1 already has a card.
  void cardOrderAndOrigins() {
    QJsonObject pts{{"E1", QJsonArray{1000, 1000, 100}},
                    {"E2", QJsonArray{1100, 1000, 101}},
                    {"R1", QJsonArray{1000, 1100, 99}},
                    {"R2", QJsonArray{900, 1000, 98}}};
    QJsonArray setups{
        QJsonObject{{"station", "E1"},
                    {"hi", 1.5},
                    {"readings", QJsonArray{QJsonObject{{"p", "R1"}, {"hp", 1.6}, {"code", "RE"}},
                                            QJsonObject{{"p", "E2"}, {"hp", 1.6}, {"code", "V"}}}}},
        QJsonObject{
            {"station", "E2"},
            {"hi", 1.4},
            {"readings", QJsonArray{QJsonObject{{"p", "E1"}, {"hp", 1.6}, {"code", "RE"}}}}},
        QJsonObject{
            {"station", "E1"},
            {"hi", 1.5},
            {"readings", QJsonArray{QJsonObject{{"p", "R2"}, {"hp", 1.6}, {"code", "RE"}}}}}};
    const QByteArray raw =
        TopconSim::simular(dir.path(), QJsonObject{{"points", pts}, {"setups", setups}});
    QVERIFY(!raw.isEmpty());
    // The one drawing point is spelled e1 while the station is E1; the card must still preselect
    // it. The empty fourth argument is the zone filler, which typedStationsBringPointsBack does
    // supply.
    EstacaoTotalDialog d(dir.filePath("sim.raw"), raw, 26, {}, {{"e1", 1000, 1000, 100, 0, 0, 0}});
    d.show();
    QCOMPARE(nomesDosCartoes(d), QStringList({"E1", "R1", "R2", "E2"}));
    // Drawing point e1 chosen for E1; the buttons found by name.
    QCOMPARE(d.cartao("E1")->origem->checkedId(), int(EstacaoTotalDialog::PontoDoDesenho));
    QCOMPARE(d.cartao("E1")->comboDesenho->currentText(), QStringLiteral("e1"));
    // An origin that does not apply to a card has no button at all, whereas the local system below
    // keeps the button and disables it. The number ending the name picks the origin: 1 is the
    // typed coordinate on E1, 2 the azimuth on R1.
    QVERIFY(!d.findChild<QToolButton*>("etOrigem_E1_3"));
    QVERIFY(!d.findChild<QToolButton*>("etOrigem_E2_2"));
    QCOMPARE(d.cartao("E2")->origem->checkedId(), int(EstacaoTotalDialog::Vante));
    QCOMPARE(d.cartao("R1")->origem->checkedId(), int(EstacaoTotalDialog::Coordenada));
    QTest::mouseClick(d.findChild<QToolButton*>("etOrigem_E1_1"), Qt::LeftButton);
    QCOMPARE(d.cartao("E1")->origem->checkedId(), int(EstacaoTotalDialog::Coordenada));
    // Pasting "E N Z" into the easting splits it.
    QLineEdit* este = campo(d, "et_E1_Este");
    QVERIFY(este);
    este->setFocus();
    // insert puts the whole text in at once, as a paste does; keyClicks would deliver it character
    // by character. Blanks part the three values and the comma stays the decimal mark.
    este->insert(QStringLiteral("7400,25 2510,5 101,2"));
    QCOMPARE(este->text(), QStringLiteral("7400,25"));
    QCOMPARE(campo(d, "et_E1_Norte")->text(), QStringLiteral("2510,5"));
    QCOMPARE(campo(d, "et_E1_Cota")->text(), QStringLiteral("101,2"));
    // Azimuths on the back-sight card R1.
    QTest::mouseClick(d.findChild<QToolButton*>("etOrigem_R1_2"), Qt::LeftButton);
    // Degrees, minutes and seconds: 125 + 30/60 + 15/3600 = 125.504166667. Typed on R1's card, the
    // value is kept under E1, the station it orients. The negative one below is brought into the
    // circle: -10 + 360 = 350.
    digitar(d, "etAzimute_R1", "125 30 15");
    QVERIFY(std::abs(d.config().azimutes.value("E1") - 125.504166667) < 1e-6);
    digitar(d, "etAzimute_R1", "-10");
    QCOMPARE(d.config().azimutes.value("E1"), 350.0);
    // Zone 26 without a filler; numbers that are not finite give no known point.
    QCOMPARE(d.fuso(), 26);
    QCOMPARE(d.findChild<QComboBox*>("etFuso")->count(), 9);
    // 1e999 overflows a double, but 2e9 is finite and refused as well, so a test for finite
    // numbers alone would not do. The amber b06a00 shows that E1's card is waiting for input
    // again.
    for (const char* ruim : {"inf", "nan", "1e999", "2e9"}) {
      digitar(d, "et_E1_Este", ruim);
      QVERIFY2(!d.config().conhecidos.contains("E1"), ruim);
      QVERIFY(d.textoSituacao("E1").contains("b06a00"));
    }
    QVERIFY(!d.definirLeituraUsada(0, 99, false));
    QVERIFY(!d.definirAlturaPrisma(7, 0, 1.0));
    QVERIFY(d.textoSituacao("nada").isEmpty());
    // The local system: every card green, no origin button enabled.
    QTest::mouseClick(d.findChild<QCheckBox*>("etSistemaLocal"), Qt::LeftButton);
    for (const QString n : {"E1", "R1", "R2", "E2"})
      QVERIFY2(d.textoSituacao(n).contains("3f8f22"), qPrintable(n));
    QVERIFY(!d.findChild<QToolButton*>("etOrigem_E1_1")->isEnabled());
    // The local system leaves one given point, the same "1 conhecido(s) digitado(s)" that
    // provisionalThenLocal reads in the footer.
    QCOMPARE(int(d.digitados().size()), 1);
  }

  void typedStationsBringPointsBack_data() {
    QTest::addColumn<bool>("reduzir");
    QTest::newRow("plano") << false;
    QTest::newRow("reduzido ao UTM") << true;
  }

  // Round trip: the simulator turns known coordinates into observations, E1 and E0 alone are typed
  // back, and the dialog must compute the remaining points to within 1 mm on each axis.
  void typedStationsBringPointsBack() {
    QFETCH(bool, reduzir);
    const QJsonObject plano = TopconSim::poligonal(reduzir);
    const QByteArray raw = TopconSim::simular(dir.path(), plano);
    QVERIFY(!raw.isEmpty());
    // The zone number is stored as item data and selected through findData, so the visible text
    // plays no part. A zone outside 18 to 26 would leave nothing selected, as findData returns -1.
    auto zonas = [](QComboBox* c, int z) {
      for (int k = 18; k <= 26; ++k) c->addItem(QString("UTM %1S").arg(k), k);
      c->setCurrentIndex(c->findData(z));
    };
    EstacaoTotalDialog d(dir.filePath("sim.raw"), raw, 23, zonas, {});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCheckBox* reduz = d.findChild<QCheckBox*>("etReduzir");
    // A click toggles, so it is sent just when the box differs from the wanted state; the dialog's
    // initial choice is not assumed.
    if (reduz->isChecked() != reduzir) QTest::mouseClick(reduz, Qt::LeftButton);
    const QJsonObject pts = plano["points"].toObject();
    for (const QString n : {"E1", "E0"}) {
      const QJsonArray a = pts[n].toArray();
      digitar(d, "et_" + n + "_Este", coord(a[0].toDouble()));
      digitar(d, "et_" + n + "_Norte", coord(a[1].toDouble()));
      digitar(d, "et_" + n + "_Cota", coord(a[2].toDouble()));
    }
    QVERIFY2(d.podeImportar(), qPrintable(d.resultadoAtual().erro));
    double pior = 0;
    QStringList nomes;
    for (const EstacaoTotal::PontoCalculado& p : d.resultadoAtual().pontos) {
      const QJsonArray t = pts[p.nome].toArray();
      QVERIFY2(!t.isEmpty(), qPrintable(p.nome));
      pior = std::max({pior, std::abs(p.este - t[0].toDouble()),
                       std::abs(p.norte - t[1].toDouble()), std::abs(p.cota - t[2].toDouble())});
      // Names are kept once and sorted below, so neither the order of calculation nor a point
      // computed twice affects the comparison. E0 and E1 are missing from the expected list
      // because they were typed; the button's count adds them back with + 2.
      if (!nomes.contains(p.nome)) nomes << p.nome;
    }
    QVERIFY2(pior < 1e-3, qPrintable(QString::number(pior)));
    nomes.sort();
    QCOMPARE(nomes,
             QStringList({"E2", "E3", "E4", "E5", "E6", "R1", "R2", "R3", "R4", "R5", "R6"}));
    qInfo("maior diferença: %.6f m", pior);
    auto* importar = d.findChild<QPushButton*>("ipImportar");
    QVERIFY(importar->isEnabled());
    QCOMPARE(importar->text(),
             QString("Importar %1 pontos").arg(d.resultadoAtual().pontos.size() + 2));
    const QString nota = d.findChild<QCheckBox*>("etReduzir")
                             ->parentWidget()
                             ->findChildren<QLabel*>("etMini")
                             .at(0)
                             ->text();
    if (reduzir) {
      // E1's factor must begin with 0,99 and further stations follow with six decimals each. The
      // plus sign after the group demands at least one of them, and the anchors leave no room for
      // other text.
      QVERIFY2(QRegularExpression("^E1: k = 0,99\\d{4}( · E\\d: k = \\d,\\d{6})+$")
                   .match(nota)
                   .hasMatch(),
               qPrintable(nota));
    } else {
      QCOMPARE(nota, QStringLiteral("distâncias horizontais sem redução (topográfico)"));
    }
  }

  // Unticking a reading and correcting a prism height in the field book, then reading the
  // file again with 3 decimals, keeps both corrections.
  void fieldBookEditsSurviveReread() {
    const QByteArray raw = TopconSim::simular(dir.path(), TopconSim::poligonal(false));
    EstacaoTotalDialog d(dir.filePath("sim.raw"), raw, 23, {}, {});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTableWidget* t = d.findChild<QTableWidget*>("etCaderneta");
    QVERIFY(t);
    // Six setups of four rows: one row ahead of the readings, then three readings. In setup 0, row
    // r is therefore reading r - 1, so row 3, edited below, is leituras[2].
    QCOMPARE(t->rowCount(), 6 * 4);
    // Row 2 is reading 1 of setup 0 (R1).
    QCOMPARE(t->item(2, 1)->text(), QStringLiteral("R1"));
    // visualItemRect gives viewport coordinates, so the events go to the viewport and not to the
    // table. The click lands 10 pixels from the left edge, on the check box; one in the middle of
    // the cell would not toggle it.
    const QRect caixa = t->visualItemRect(t->item(2, 0));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                      QPoint(caixa.left() + 10, caixa.center().y()));
    QCOMPARE(t->item(2, 0)->checkState(), Qt::Unchecked);
    QVERIFY(!d.levantamentoAtual().estacionamentos[0].leituras[1].usada);
    QCOMPARE(t->item(2, 9)->text(), QString());
    const QRect alt = t->visualItemRect(t->item(3, 6));
    // The first click selects the cell and the double click opens its editor, a line edit inside
    // the viewport. Ctrl+A marks the old height so that typing replaces it. The commit after
    // Return may need the event loop, hence the polling below.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, alt.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, alt.center());
    auto* editor = t->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "1,750");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(d.levantamentoAtual().estacionamentos[0].leituras[2].alturaPrisma,
                              1.75, TimeScale::timeout(5000));
    // Index 1 is the choice of 3 decimals and makes the dialog read the file anew. The survey is
    // then fetched again through levantamentoAtual, not held in a reference from before, as the
    // reread may replace it.
    d.findChild<QComboBox*>("etCasas")->setCurrentIndex(1);
    QCOMPARE(d.levantamentoAtual().casasDistancia, 3);
    QVERIFY(!d.levantamentoAtual().estacionamentos[0].leituras[1].usada);
    QCOMPARE(d.levantamentoAtual().estacionamentos[0].leituras[2].alturaPrisma, 1.75);
    QCOMPARE(t->item(3, 6)->text(), QStringLiteral("1,750"));
  }

  // The saved field book read by Python's csv: every field equals the dialog's own result;
  // names holding ";", a quote and a formula come back whole.
  void fieldBookFile() {
    QJsonObject pts{{"E1", QJsonArray{500000, 7500000, 100}},
                    {"B", QJsonArray{500000, 7500100, 101}},
                    {"P;1", QJsonArray{500050, 7500020, 99.5}},
                    {"Q\"2", QJsonArray{499960, 7499980, 100}},
                    {"=1+1", QJsonArray{500010, 7499950, 100.25}}};
    QJsonArray rs{QJsonObject{{"p", "B"}, {"hp", 1.5}, {"code", "RE"}},
                  QJsonObject{{"p", "P;1"}, {"hp", 1.5}, {"code", "CERCA"}},
                  QJsonObject{{"p", "Q\"2"}, {"hp", 1.5}, {"code", "-X"}},
                  QJsonObject{{"p", "=1+1"}}};
    const QByteArray raw = TopconSim::simular(
        dir.path(),
        QJsonObject{
            {"points", pts},
            {"setups", QJsonArray{QJsonObject{{"station", "E1"}, {"hi", 1.5}, {"readings", rs}}}}},
        "obra.norte.txt");
    QVERIFY(!raw.isEmpty());
    EstacaoTotalDialog d(dir.filePath("obra.norte.txt"), raw, 23, {}, {});
    d.show();
    d.definirCoordenada("E1", 500000, 7500000, 100);
    d.definirCoordenada("B", 500000, 7500100, 101);
    QVERIFY2(d.podeImportar(), qPrintable(d.resultadoAtual().erro));
    const QString alvo = dir.filePath("obra.norte - caderneta.csv");
    // The answer is queued before the click, since the click returns only once the file dialog has
    // been answered. A single recorded call means that a successful save shows no message.
    MrvdTestResponder resp;
    resp.path(alvo);
    QTest::mouseClick(d.findChild<QPushButton*>("etSalvarCaderneta"), Qt::LeftButton);
    QCOMPARE(resp.calls().size(), 1);
    QCOMPARE(resp.calls().at(0).title, QStringLiteral("Salvar caderneta"));
    const RunTool::Result py = RunTool::python(QString::fromLatin1(kLeitorCsv), {alvo});
    QCOMPARE(py.exitCode, 0);
    // The expected rows from the dialog's own survey and result.
    QStringList esperado{
        "Estação|Alt. instrumento|Ponto|Código|Ângulo Hz|Zenital|Dist. inclinada|Alt. prisma|Dist. "
        "horizontal|Desnível|Este|Norte|Cota|Usada"};
    const EstacaoTotal::Estacionamento& e = d.levantamentoAtual().estacionamentos.at(0);
    const auto& der = d.resultadoAtual().derivados.at(0);
    for (size_t i = 0; i < e.leituras.size(); ++i) {
      const EstacaoTotal::Leitura& l = e.leituras[i];
      const auto& D = der.at(i);
      // A text starting with "=" or "-" is expected with an apostrophe in front, so that a
      // spreadsheet shows it instead of calculating it: "=1+1" is written "'=1+1" and "-X" is
      // written "'-X". The first reading is the back-sight, expected as RE without consulting
      // l.codigo.
      const QString ponto = l.ponto.startsWith('=') ? "'" + l.ponto : l.ponto;
      const QString codigo = i == 0 ? "RE" : l.codigo.startsWith('-') ? "'" + l.codigo : l.codigo;
      esperado << QStringList{"E1",
                              "1,500",
                              ponto,
                              codigo,
                              EstacaoTotal::formatarAngulo(l.anguloHz),
                              EstacaoTotal::formatarAngulo(l.zenital),
                              EstacaoTotal::br(l.distanciaInclinada),
                              EstacaoTotal::br(l.alturaPrisma),
                              EstacaoTotal::br(D.distanciaHorizontal),
                              EstacaoTotal::brSinal(D.desnivel),
                              EstacaoTotal::br(D.este),
                              EstacaoTotal::br(D.norte),
                              EstacaoTotal::br(D.cota),
                              "sim"}
                      .join('|');
    }
    esperado << ""
             << "Conferências";
    for (const EstacaoTotal::Conferencia& k : d.resultadoAtual().conferencias) esperado << k.texto;
    QCOMPARE(QString::fromUtf8(py.out).split('\n').mid(0, esperado.size()), esperado);
    QVERIFY(QString::fromUtf8(py.out).contains("|P;1|CERCA|"));
    QVERIFY(QString::fromUtf8(py.out).contains("|Q\"2|'-X|"));
    QCOMPARE(e.leituras.size(), size_t(4));

    // A write cut short by the file-size limit keeps the old file and says so.
    QFile antigo(alvo);
    QVERIFY(antigo.open(QIODevice::ReadOnly));
    const QByteArray antes = antigo.readAll();
    antigo.close();
    // Writing past the file-size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write returns an error that the dialog can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit velho{};
    getrlimit(RLIMIT_FSIZE, &velho);
    rlimit pouco = velho;
    // The heading line alone is longer than 100 bytes, so the write cannot finish. Only the soft
    // limit is lowered; the hard one stays, which allows the old value to be restored.
    pouco.rlim_cur = 100;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &pouco), 0);
    resp.path(alvo).button(QMessageBox::Ok);
    QTest::mouseClick(d.findChild<QPushButton*>("etSalvarCaderneta"), Qt::LeftButton);
    // Restored before the checks: a failing check returns at once, and the low limit would then
    // stay in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &velho);
    QCOMPARE(resp.calls().size(), 3);
    QCOMPARE(resp.calls().at(2).title, QStringLiteral("Salvar caderneta"));
    QVERIFY(resp.calls().at(2).text.startsWith("Não foi possível salvar a caderneta: "));
    QVERIFY(antigo.open(QIODevice::ReadOnly));
    QCOMPARE(antigo.readAll(), antes);
  }

  // Without coordinates the preview is provisional: grey notice first, amber cards, the
  // footer naming them, "Importar" disabled; ticking the local system makes it complete.
  void provisionalThenLocal() {
    const QByteArray raw = TopconSim::simular(dir.path(), TopconSim::poligonal(false));
    EstacaoTotalDialog d(dir.filePath("sim.raw"), raw, 23, {}, {});
    d.show();
    QVERIFY(d.resultadoAtual().provisorio);
    auto* conf = d.findChild<QLabel*>("etConferencia");
    QVERIFY(
        conf->text().startsWith("<div style='color:#6b746d'><b>○</b> Prévia em orientação "
                                "provisória — informe as coordenadas (cartão 1) "
                                "para calcular de verdade</div>"));
    QCOMPARE(d.textoSituacao("E1"),
             QStringLiteral("<span style='color:#b06a00'>preencha Este e Norte</span>"));
    QCOMPARE(d.textoSituacao("E0"),
             QStringLiteral("<span style='color:#b06a00'>preencha Este e Norte</span>"));
    QCOMPARE(d.findChild<QLabel*>("etResumo")->text(),
             QStringLiteral("<span style='color:#b06a00'>Informe E1, E0 no cartão 1 (ou marque "
                            "sistema local)</span>"));
    auto* importar = d.findChild<QPushButton*>("ipImportar");
    QCOMPARE(importar->text(), QStringLiteral("Importar"));
    QVERIFY(!importar->isEnabled());
    QTest::mouseClick(importar, Qt::LeftButton);
    QVERIFY(d.isVisible());

    // conf and importar were looked up before this call and are read again after it, so the dialog
    // must update these widgets in place and not build new ones.
    d.definirSistemaLocal(true);
    QVERIFY(!d.resultadoAtual().provisorio);
    QVERIFY(!conf->text().contains("provisória"));
    for (const EstacaoTotalDialog::Cartao* c : {d.cartao("E1"), d.cartao("E0"), d.cartao("E4")})
      QVERIFY2(c->rotuloSituacao->text().contains("3f8f22"), qPrintable(c->nome));
    // 6 + 6 + 1 = 13. With typed coordinates the button also reads 13 for 11 computed points and 2
    // given ones; here E0 is computed too, which leaves one given station.
    QCOMPARE(
        d.findChild<QLabel*>("etResumo")->text(),
        QStringLiteral("Pronto para importar <b>13 pontos</b> (6 irradiado(s) + 6 estação(ões) "
                       "calculada(s) + 1 conhecido(s) digitado(s))"));
    QCOMPARE(importar->text(), QStringLiteral("Importar 13 pontos"));
    QCOMPARE(d.findChild<QCheckBox*>("etReduzir")
                 ->parentWidget()
                 ->findChildren<QLabel*>("etMini")
                 .at(0)
                 ->text(),
             QStringLiteral("sistema local: sem redução"));
    QCOMPARE(d.findChild<QCheckBox*>("etPorCodigo")
                 ->parentWidget()
                 ->findChildren<QLabel*>("etMini")
                 .at(1)
                 ->text(),
             legendaEsperada());

    // Preview probes: background, a CERCA dot and the first station's triangle.
    QWidget* previa = d.findChild<QWidget*>("etPrevia");
    QVERIFY(previa);
    const QImage img = previa->grab().toImage();
    const qreal dpr = img.devicePixelRatio();
    QCOMPARE(img.pixelColor(1, 1), QColor("#10160f"));
    // From here the test repeats the preview's fit of the survey to the widget, to find the pixel
    // of a coordinate. Margins or scale changed in the preview must be changed here too. The first
    // station, at 10000, 10000, is given and not computed, so it is added by hand.
    double minE = 1e18, maxE = -1e18, minN = 1e18, maxN = -1e18;
    auto inclui = [&](double e, double n) {
      minE = std::min(minE, e), maxE = std::max(maxE, e), minN = std::min(minN, n),
      maxN = std::max(maxN, n);
    };
    for (const auto& p : d.resultadoAtual().pontos) inclui(p.este, p.norte);
    inclui(10000, 10000);
    const double W = previa->width(), H = previa->height(), dx = std::max(maxE - minE, 1.0),
                 dy = std::max(maxN - minN, 1.0);
    // The tighter direction sets the scale and the other is centred. For a 432 x 344 widget and an
    // extent of 200 x 100: min(400/200, 300/100) = 2, ox = 0/2 + 16 = 16 and oy = (300 - 200)/2 +
    // 20 = 70. The extents were raised to at least 1, so neither division is by zero.
    const double esc = std::min((W - 32) / dx, (H - 44) / dy);
    const double ox = (W - 32 - dx * esc) / 2 + 16, oy = (H - 44 - dy * esc) / 2 + 20;
    // Northing grows upwards and pixels downwards, so y is measured from maxN. The image is in
    // device pixels, hence the factor dpr; deslocY is added before it, in widget pixels.
    auto px = [&](double e, double n, double deslocY = 0) {
      return img.pixelColor(int(((e - minE) * esc + ox) * dpr),
                            int(((maxN - n) * esc + oy + deslocY) * dpr));
    };
    for (const auto& p : d.resultadoAtual().pontos)
      if (!p.apoio) QCOMPARE(px(p.este, p.norte), QColor("#ffd60a"));
    QCOMPARE(px(10000, 10000, 2), QColor("#9cc31f"));
  }

  // A code outside the fixed table gets its colour from a seeded hash: the same in another run.
  void codeColourInAnotherProcess() {
    // In the child run the function prints its legend and leaves here; going on would start
    // another child, and so on without end.
    if (qEnvironmentVariableIsSet("MRVD_SO_LEGENDA")) {
      printf("LEGENDA %s\n", qPrintable(legendaDivisa()));
      return;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MRVD_SO_LEGENDA", "1");
    env.insert("MRVD_PASTA", dir.path());
    p.setProcessEnvironment(env);
    // Qt seeds its hash tables anew in each process, so a colour that depended on that seed would
    // differ between parent and child.
    p.start(QCoreApplication::applicationFilePath(), {"codeColourInAnotherProcess"});
    QVERIFY(p.waitForFinished(TimeScale::timeout(30000)));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    const QString aqui = legendaDivisa();
    // Keeps two equally empty legends from passing. In the next check the child's line is searched
    // for within the QtTest log around it, and the closing line break makes the match reach the
    // end of the legend.
    QVERIFY(aqui.contains("DIVISA"));
    QVERIFY2(saida.contains("LEGENDA " + aqui + "\n"), qPrintable(saida));
  }

  // Window sizes on screens of given sizes, each row in a child run on its own screen.
  void windowSizes_data() {
    QTest::addColumn<QSize>("tela");
    QTest::addColumn<QSize>("janela");
    QTest::addColumn<QSize>("minimo");
    QTest::addColumn<int>("lateral");
    // The expected sizes agree with 94 % of the screen's width and 92 % of its height, rounded
    // down and capped at 1500 x 940: 1366 gives 1284 and 728 gives 669, while 1920 x 1040 would
    // give 1804 x 956 and meets the cap.
    QTest::newRow("1920 x 1040") << QSize(1920, 1040) << QSize(1500, 940) << QSize(780, 540) << 340;
    QTest::newRow("1366 x 728") << QSize(1366, 728) << QSize(1284, 669) << QSize(780, 540) << 300;
    QTest::newRow("1024 x 600") << QSize(1024, 600) << QSize(962, 552) << QSize(780, 540) << 300;
  }
  void windowSizes() {
    QFETCH(QSize, tela);
    QFETCH(QSize, janela);
    QFETCH(QSize, minimo);
    QFETCH(int, lateral);
    const QString json = dir.filePath("telas.json");
    QFile f(json);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QString("{\"screens\":[{\"name\":\"t\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                    "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                .arg(tela.width())
                .arg(tela.height())
                .toUtf8());
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform plugin reads its screens from this file when the application starts,
    // so each screen size needs a process of its own.
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + json);
    env.insert("MRVD_JANELA", QString("%1,%2,%3,%4,%5")
                                  .arg(janela.width())
                                  .arg(janela.height())
                                  .arg(minimo.width())
                                  .arg(minimo.height())
                                  .arg(lateral));
    env.insert("MRVD_PASTA", dir.path());
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"windowOnScreen"});
    QVERIFY(p.waitForFinished(TimeScale::timeout(30000)));
    const QByteArray saida = p.readAllStandardOutput();
    // Exit code 0 would also come from a skipped test, for instance if MRVD_JANELA arrived
    // incomplete. The PASS line proves that the sizes were compared.
    QVERIFY2(
        p.exitCode() == 0 && saida.contains("PASS   : TstEstacaoTotalDialog::windowOnScreen()"),
        saida.constData());
  }
  void windowOnScreen() {
    const QStringList e = qEnvironmentVariable("MRVD_JANELA").split(',');
    // In a plain run the variable is unset and split gives one empty text, so the function skips
    // itself.
    if (e.size() != 5) QSKIP("run by windowSizes");
    const QByteArray raw = TopconSim::simular(qEnvironmentVariable("MRVD_PASTA"),
                                              TopconSim::poligonal(false), "tela.raw");
    EstacaoTotalDialog d("tela.raw", raw, 23, {}, {});
    QCOMPARE(d.size(), QSize(e[0].toInt(), e[1].toInt()));
    QCOMPARE(d.minimumSize(), QSize(e[2].toInt(), e[3].toInt()));
    const auto secoes = d.findChildren<QFrame*>("ipCard");
    QCOMPARE(secoes.size(), 4);
    QCOMPARE(secoes.at(2)->maximumWidth(), e[4].toInt());
    QCOMPARE(secoes.at(3)->minimumWidth(), e[4].toInt());
  }

 private:
  static QString legendaEsperada() {
    return QStringLiteral("<span style='color:#ffd60a'>■</span>&nbsp;CERCA&nbsp;·&nbsp;6");
  }

  // The legend of a one-station survey with a DIVISA point, in the local system.
  QString legendaDivisa() {
    QJsonObject pts{{"S", QJsonArray{1000, 1000, 10}},
                    {"B", QJsonArray{1000, 1100, 10}},
                    {"X", QJsonArray{1050, 1000, 10}}};
    QJsonArray rs{QJsonObject{{"p", "B"}, {"hp", 1.5}, {"code", "RE"}},
                  QJsonObject{{"p", "X"}, {"hp", 1.5}, {"code", "DIVISA"}}};
    const QString pasta =
        qEnvironmentVariableIsSet("MRVD_PASTA") ? qEnvironmentVariable("MRVD_PASTA") : dir.path();
    const QByteArray raw = TopconSim::simular(
        pasta,
        QJsonObject{
            {"points", pts},
            {"setups", QJsonArray{QJsonObject{{"station", "S"}, {"hi", 1.5}, {"readings", rs}}}}},
        "divisa.raw");
    EstacaoTotalDialog d("divisa.raw", raw, 23, {}, {});
    d.definirSistemaLocal(true);
    return d.findChild<QCheckBox*>("etPorCodigo")
        ->parentWidget()
        ->findChildren<QLabel*>("etMini")
        .at(1)
        ->text();
  }
};

QTEST_MAIN(TstEstacaoTotalDialog)
#include "tst_estacaototaldialog.moc"
