// Importar Pontos on the real main window: the file answered by the responder, the dialog
// driven as a user would, the drawing saved and read back by Python's json.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Each point as "name x y z layer marker text showName showElev rot namePos elevPos spacing sx sy
// sz color".
const char* const kLeitor =
    "import json,sys\n"
    "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
    "print(d.get('fusoUtm'))\n"
    "f=lambda v: str(v) if isinstance(v,(bool,str)) else '%.10g' % v\n"
    "for p in d['points']:\n"
    "  print('|'.join(f(p[k]) for k in "
    "['name','x','y','elevation','layer','markerSize','textHeight',"
    "'showName','showElevation','textRotation','namePositions','elevationPositions','labelSpacing',"
    "'sigmaX','sigmaY','sigmaZ']) + '|' + str(p.get('color')))\n";

// The entry of that text in the menu bar's menu of that title, or in the toolbar of that name.
QAction* menuEntry(MainWindow& w, const QString& menu, const QString& text) {
  for (QAction* top : w.menuBar()->actions()) {
    if (!top->menu() || top->text().remove(QLatin1Char('&')) != menu) continue;
    for (QAction* a : top->menu()->actions())
      if (a->text() == text) return a;
  }
  return nullptr;
}

QAction* toolbarEntry(MainWindow& w, const QString& bar, const QString& text) {
  if (auto* tb = w.findChild<QToolBar*>(bar))
    for (QAction* a : tb->actions())
      if (a->text() == text) return a;
  return nullptr;
}

}  // namespace

class TstImportPoints : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void importar_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<bool>("porDescricao");
    QTest::addColumn<int>("flutuantes");
    QTest::addColumn<bool>("nome");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QString>("historia");
    const QByteArray cab = "Nome;Este;Norte;Cota;Descrição;Status;SigmaX\n";
    // Diagonal 1000 m: 600 x 800.
    QTest::newRow("uma camada, 1 km")
        << cab + "P1;500000;7500000;10,5;CERCA;FIX;0,01\nP2;500600;7500800;11;CERCA;FLOAT;0,02\n"
        << false << 2 << true
        << QStringList({"22",
                        "P1|500000|7500000|10.5|Pontos_Importados|1.5|2|True|True|90|2|64|0.01|0."
                        "01|0|0|#d7dde5",
                        "P2|500600|7500800|11|Pontos_Importados - "
                        "FLOAT|1.5|2|True|True|90|2|64|0.01|0.02|0|0|#d7dde5"})
        << "Importar Pontos: 2 ponto(s), SIRGAS 2000 / UTM 22S, camada Pontos_Importados, "
           "Pontos_Importados - FLOAT; 1 FLOAT";
    // Diagonal 100 m: 60 x 80; blanks around descriptions ignored.
    QTest::newRow("por descrição, 100 m")
        << cab +
               "A; 500000;7500000;1; CERCA "
               ";FIX;0\nB;500060;7500080;2;CERCA;FLOAT;0\nC;500010;7500010;3;;FIX;0\n"
        << true << 2 << false
        << QStringList(
               {"22",
                "A|500000|7500000|1|Pontos - CERCA|0.3|0.4|False|True|90|2|64|0.01|0|0|0|#d7dde5",
                "B|500060|7500080|2|Pontos - CERCA - "
                "FLOAT|0.3|0.4|False|True|90|2|64|0.01|0|0|0|#d7dde5",
                "C|500010|7500010|3|Pontos - sem "
                "descrição|0.3|0.4|False|True|90|2|64|0.01|0|0|0|#d7dde5"})
        << "Importar Pontos: 3 ponto(s), SIRGAS 2000 / UTM 22S, camada Pontos - CERCA, Pontos - "
           "CERCA - FLOAT, "
           "Pontos - sem descrição; 1 FLOAT";
    // Diagonal 10 km, FLOAT skipped: no FLOAT part.
    QTest::newRow("10 km, FLOAT pulado")
        << cab +
               "A;500000;7500000;1;;FIX;0\nB;506000;7508000;2;;FIX;0\nX;503000;7503000;2;;FLOAT;0\n"
        << false << 1 << true
        << QStringList(
               {"22",
                "A|500000|7500000|1|Pontos_Importados|5|6|True|True|90|2|64|0.01|0|0|0|#d7dde5",
                "B|506000|7508000|2|Pontos_Importados|5|6|True|True|90|2|64|0.01|0|0|0|#d7dde5"})
        << "Importar Pontos: 2 ponto(s), SIRGAS 2000 / UTM 22S, camada Pontos_Importados";
    QTest::newRow("um ponto")
        << QByteArray("Nome;Este;Norte;Cota;Sistema\nM1;500000;7500000;5;UTM 23S\n") << false << 0
        << true
        << QStringList({"23",
                        "M1|500000|7500000|5|Pontos_Importados|0.3|0.4|True|True|90|2|64|0.01|0|0|"
                        "0|#d7dde5"})
        << "Importar Pontos: 1 ponto(s), SIRGAS 2000 / UTM 23S, camada Pontos_Importados";
  }

  void importar() {
    QFETCH(QByteArray, arquivo);
    QFETCH(bool, porDescricao);
    QFETCH(int, flutuantes);
    QFETCH(bool, nome);
    QFETCH(QStringList, esperado);
    QFETCH(QString, historia);
    WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), 22);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    const QString caminho = dir.filePath(QStringLiteral("pontos.csv"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(arquivo);
    f.close();
    MrvdTestResponder resp;
    resp.path(caminho);
    bool respondido = false;
    WindowTest::onNextModal([&](QWidget* m) {
      respondido = true;
      if (porDescricao)
        QTest::mouseClick(m->findChild<QRadioButton*>("ipPorDescricao"), Qt::LeftButton);
      if (auto* fl = m->findChild<QComboBox*>("ipFlutuantes"); fl && fl->isVisible())
        fl->setCurrentIndex(flutuantes);
      if (!nome) {
        for (QCheckBox* c : m->findChildren<QCheckBox*>())
          if (c->text() == QStringLiteral("Nome ao norte")) QTest::mouseClick(c, Qt::LeftButton);
      }
      // The last zone used is only offered to a drawing without one: the user confirms it.
      if (auto* fuso = m->findChild<QCheckBox*>("ipConfirmarFuso"); fuso && fuso->isVisible())
        QTest::mouseClick(fuso, Qt::LeftButton);
      QTest::mouseClick(m->findChild<QPushButton*>("ipImportar"), Qt::LeftButton);
    });
    const int antes = WindowTest::history(*w).size();
    QAction* entrada =
        menuEntry(*w, QStringLiteral("Ferramentas"), QStringLiteral("Importar Pontos"));
    QVERIFY(entrada);
    const int passos = w->canvas()->undoDepth();
    entrada->trigger();
    QVERIFY(respondido);
    QCOMPARE(
        WindowTest::newLines(*w, antes),
        QStringList(
            {historia,
             "Importar Pontos — tamanho do ponto/texto ajustado automaticamente pela extensão da "
             "área; use Formatar > Estilo do Ponto para mudar."}));
    CadCanvas* c = w->canvas();
    QCOMPARE(c->currentLayer, QStringLiteral("0"));
    QVERIFY(w->layerCombo);
    QCOMPARE(w->layerCombo->currentText(), QStringLiteral("0"));
    QVERIFY(w->layerCombo->findText(QStringLiteral("Pontos_Importados")) >= 0 ||
            w->layerCombo->findText(QStringLiteral("Pontos - CERCA")) >= 0);
    QVERIFY(w->commandLine->hasFocus() || !QApplication::focusWidget());

    const QString salvo = dir.filePath(QStringLiteral("d.mrvd"));
    QVERIFY(c->saveToFile(salvo));
    const RunTool::Result py = RunTool::python(QString::fromLatin1(kLeitor), {salvo});
    QCOMPARE(py.exitCode, 0);
    QCOMPARE(QString::fromUtf8(py.out).trimmed().split('\n'), esperado);

    QCOMPARE(c->undoDepth(), passos + 1);
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(c->surveyPoints.size()), 0);
    QCOMPARE(c->undoDepth(), passos);
  }

  // Degrees converted into a zone they are not in: the first position (cs2cs's E/N of it)
  // gets a red cross, never a check, and the import is refused with the zone named; in
  // their own zone the check and the import. Metres out of any zone get the cross too.
  void zoneChecked_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<int>("fuso");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("recusa");  // empty: the import is allowed
    const QByteArray graus = "Nome;Latitude;Longitude;Altitude\nM1;-21,66;-44,77;918,4\n";
    QTest::newRow("graus em 26S")
        << graus << 26 << false
        << "Os dados estão no fuso UTM 23S, fora do fuso 26S do desenho: nada foi importado.";
    QTest::newRow("graus em 23S") << graus << 23 << true << QString();
    QTest::newRow("Este negativo")
        << QByteArray("Nome;Este;Norte\nM1;-1373878;7607261\n") << 23 << false << QString();
    QTest::newRow("Norte acima de 10.600.000")
        << QByteArray("Nome;Este;Norte\nM1;500000;10700000\n") << 23 << false << QString();
  }

  void zoneChecked() {
    QFETCH(QByteArray, arquivo);
    QFETCH(int, fuso);
    QFETCH(bool, check);
    QFETCH(QString, recusa);
    WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), fuso);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    const QString caminho = dir.filePath(QStringLiteral("zona.csv"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(arquivo);
    f.close();
    QString conferencia;
    bool habilitado = false;
    WindowTest::onNextModal([&](QWidget* m) {
      if (auto* confirma = m->findChild<QCheckBox*>("ipConfirmarFuso");
          confirma && confirma->isVisible())
        QTest::mouseClick(confirma, Qt::LeftButton);
      conferencia = m->findChild<QLabel*>("ipConferencia")->text();
      habilitado = m->findChild<QPushButton*>("ipImportar")->isEnabled();
      QTest::keyClick(m, Qt::Key_Escape);
    });
    MrvdTestResponder resp;
    resp.path(caminho);
    w->importPoints();
    QVERIFY(!conferencia.isEmpty());
    QCOMPARE(conferencia.contains(QStringLiteral("✓ <b>Norte e Este na ordem certa</b>")), check);
    QCOMPARE(conferencia.contains(QStringLiteral("✗ <b>Norte e Este fora de um fuso UTM</b>")),
             !check);
    QCOMPARE(habilitado, recusa.isEmpty());
    if (!recusa.isEmpty()) QVERIFY2(conferencia.contains(recusa), qPrintable(conferencia));
    if (arquivo.contains("Latitude") && check) {
      // The position shown is cs2cs's, to the metre (far outside a zone no two projections
      // agree, and none is shown as right).
      const RunTool::Result r = RunTool::run(
          "cs2cs", {"-f", "%.0f", "EPSG:4674", QStringLiteral("EPSG:%1").arg(31960 + fuso)},
          "-21.66 -44.77\n");
      const QStringList en = QString::fromUtf8(r.out).simplified().split(' ');
      QVERIFY(en.size() >= 2);
      const QLocale br(QLocale::Portuguese, QLocale::Brazil);
      const QString shown =
          QStringLiteral("(%1 / %2)")
              .arg(br.toString(en[1].toDouble(), 'f', 0), br.toString(en[0].toDouble(), 'f', 0));
      QVERIFY2(conferencia.contains(shown), qPrintable(shown + " in " + conferencia));
    }
    QCOMPARE(int(w->canvas()->surveyPoints.size()), 0);
  }

  // Points of another zone into a drawing that holds a survey: the drawing keeps its zone and
  // its points, and the new ones are converted into it (cs2cs from the file's EPSG code to the
  // drawing's, to the millimetre), the history saying so; points that fall outside the
  // drawing's strip are refused with both zones named. An empty drawing takes the file's zone.
  void outroFuso_data() {
    QTest::addColumn<bool>("cheio");  // the drawing holds a survey in 23S
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<int>("escolhido");  // the zone picked in the dialog, 0: as read
    QTest::addColumn<QString>("marca");  // the check list's line about the drawing's zone
    QTest::addColumn<int>("fuso");       // the saved drawing's "fusoUtm"
    QTest::addColumn<QStringList>("historia");
    // RTK output whose CS column names zone 22S, at 48°18' and 48°15' W.
    const QByteArray rtk =
        "Name,Easting,Northing,Elevation,CS\n"
        "m1,787561.782,8123999.837,812.4,SIRGAS 2000 / UTM zone 22S\n"
        "m2,792874.877,8122818.586,815.0,SIRGAS 2000 / UTM zone 22S\n";
    const QByteArray semFuso =
        "Nome;Este;Norte;Cota\nm1;787561,782;8123999,837;812,4\n"
        "m2;792874,877;8122818,586;815\n";
    const QString convertidos = QStringLiteral(
        "<span style='color:#d08a10'>! <b>O desenho está em UTM 23S:</b> os pontos em UTM 22S "
        "serão convertidos para o fuso do desenho</span>");
    const QStringList importados{
        "Importar Pontos: 2 ponto(s), SIRGAS 2000 / UTM 23S, camada Pontos_Importados",
        "Importar Pontos — 2 ponto(s) lidos em SIRGAS 2000 / UTM 22S e convertidos para UTM "
        "23S, o fuso do desenho.",
        "Importar Pontos — tamanho do ponto/texto ajustado automaticamente pela extensão da "
        "área; use Formatar > Estilo do Ponto para mudar."};
    QTest::newRow("desenho 23S cheio, arquivo diz 22S")
        << true << rtk << 0 << convertidos << 23 << importados;
    QTest::newRow("desenho 23S cheio, 22S escolhido")
        << true << semFuso << 22 << convertidos << 23 << importados;
    // At 51°12' W the points lie in the middle of zone 22, far outside 23S.
    QTest::newRow("desenho 23S cheio, pontos longe do fuso 23")
        << true << QByteArray("Nome,Este,Norte,Sistema\nm1,478700.059,8131496.602,UTM 22S\n") << 0
        << "<span style='color:#b3261e'>✗ <b>Os dados estão no fuso UTM 22S, fora do fuso 23S "
           "do desenho: nada foi importado.</b></span>"
        << 23 << QStringList{"Importar Pontos — cancelado; nenhum ponto importado."};
    // Northings of the northern hemisphere read as 22S lie near the pole (pyproj EPSG:31982 →
    // 4674: 87,418° S, 16,882° E); read in 22N (EPSG:31976) they lie at 1,000° N and
    // 48,600° W.
    QTest::newRow("desenho 23S cheio, Nortes do hemisfério norte lidos em 22S")
        << true << QByteArray("Nome;Este;Norte;Cota\nm1;767098;110628;10\n") << 22
        << "<span style='color:#b3261e'>✗ <b>Os dados estão a 87,418° S e 16,882° E, fora do "
           "Brasil (de 5,3° N a 33,8° S e de 28,8° W a 74° W): nada foi importado. Lidos no "
           "hemisfério norte, os Nortes caem no fuso UTM 22N, a 1,000° N e 48,600° W.</b></span>"
        << 23 << QStringList{"Importar Pontos — cancelado; nenhum ponto importado."};
    QTest::newRow("desenho 23S vazio, arquivo diz 22S")
        << false << rtk << 0 << "" << 22
        << QStringList{QString(importados[0]).replace("23S", "22S"), importados[2]};
  }

  void outroFuso() {
    QFETCH(bool, cheio);
    QFETCH(QByteArray, arquivo);
    QFETCH(int, escolhido);
    QFETCH(QString, marca);
    QFETCH(int, fuso);
    QFETCH(QStringList, historia);
    WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), 22);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    if (cheio)
      WindowTest::fillWithSurvey(*w, 23, QStringLiteral("Levantamento"));
    else
      w->setDrawingUtmZone(23);
    const QString caminho = dir.filePath(QStringLiteral("outro_fuso.csv"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(arquivo);
    f.close();
    QString linhaDoFuso, lido;
    bool habilitado = false;
    WindowTest::onNextModal([&](QWidget* m) {
      auto* combo = m->findChild<QComboBox*>("ipFuso");
      if (escolhido) combo->setCurrentIndex(combo->findData(escolhido));
      lido = combo->currentText();
      for (const QString& l : m->findChild<QLabel*>("ipConferencia")->text().split("<br>"))
        if (l.contains(QStringLiteral("desenho")) || l.contains(QStringLiteral("fora do Brasil")))
          linhaDoFuso = l;
      auto* importar = m->findChild<QPushButton*>("ipImportar");
      habilitado = importar->isEnabled();
      if (habilitado)
        QTest::mouseClick(importar, Qt::LeftButton);
      else
        QTest::keyClick(m, Qt::Key_Escape);
    });
    MrvdTestResponder resp;
    resp.path(caminho);
    const int antes = WindowTest::history(*w).size();
    w->importPoints();
    QCOMPARE(lido, utmZoneLabel(22));
    QCOMPARE(linhaDoFuso, marca);
    QCOMPARE(habilitado, historia.size() > 1);
    QCOMPARE(WindowTest::newLines(*w, antes), historia);

    const QString salvo = dir.filePath(QStringLiteral("outro_fuso.mrvd"));
    QVERIFY(c->saveToFile(salvo));
    const RunTool::Result py = RunTool::python(
        "import json,sys\n"
        "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
        "print(d.get('fusoUtm'))\n"
        "for p in d['points']: print(p['name'], '%.4f %.4f' % (p['x'], p['y']))\n",
        {salvo});
    QCOMPARE(py.exitCode, 0);
    QStringList lidos = QString::fromUtf8(py.out).trimmed().split('\n');
    QCOMPARE(lidos.takeFirst(), QString::number(fuso));
    // What the drawing held stays where it was: estr1 reads 45°11'19,786" W in its 23S.
    QStringList esperados;
    if (cheio) esperados << "estr1 479900.0000 8120792.8090";
    if (historia.size() > 1) {
      const QByteArray entrada = "787561.782 8123999.837\n792874.877 8122818.586\n";
      const RunTool::Result cs = RunTool::run(
          "cs2cs", {"-f", "%.4f", "EPSG:31982", QStringLiteral("EPSG:%1").arg(31960 + fuso)},
          entrada);
      QCOMPARE(cs.exitCode, 0);
      const QStringList en = QString::fromUtf8(cs.out).simplified().split(' ');
      QCOMPARE(en.size(), 6);
      esperados << "m1 " + en[0] + " " + en[1] << "m2 " + en[3] + " " + en[4];
    }
    QCOMPARE(lidos.size(), esperados.size());
    for (int i = 0; i < esperados.size(); ++i) {
      const QStringList a = lidos[i].split(' '), b = esperados[i].split(' ');
      QCOMPARE(a.value(0), b.value(0));
      // To the millimetre.
      QVERIFY2(std::abs(a.value(1).toDouble() - b.value(1).toDouble()) < 1e-3 &&
                   std::abs(a.value(2).toDouble() - b.value(2).toDouble()) < 1e-3,
               qPrintable(lidos[i] + " × cs2cs " + esperados[i]));
    }
  }

  // The toolbar button runs the same command: its file dialog asks with the command's title.
  void botaoDaBarra() {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    QAction* botao =
        toolbarEntry(*w, QStringLiteral("toolsPalette"), QStringLiteral("Importar Pontos"));
    QVERIFY(botao);
    MrvdTestResponder resp;
    resp.cancel();
    botao->trigger();
    QCOMPARE(resp.calls().size(), 1);
    QCOMPARE(resp.calls().at(0).title, QStringLiteral("Importar Pontos"));
    QCOMPARE(int(w->canvas()->surveyPoints.size()), 0);
  }

  // The same file imported twice: the second import names the points that are now in the
  // drawing twice (same name, same place); a point moved since is no repeat.
  void mesmoArquivoDuasVezes() {
    WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), 22);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    const QString caminho = dir.filePath(QStringLiteral("duas.csv"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        "Nome;Este;Norte;Cota\nP1;500000;7500000;1\nP2;500600;7500800;2\nP3;500010;7500010;3\n");
    f.close();
    QStringList lines;
    for (int vez = 0; vez < 2; ++vez) {
      if (vez == 1) w->canvas()->surveyPoints[2].x += 1;  // P3 moved a metre
      MrvdTestResponder resp;
      resp.path(caminho);
      WindowTest::onNextModal([](QWidget* m) {
        if (auto* fuso = m->findChild<QCheckBox*>("ipConfirmarFuso"); fuso && fuso->isVisible())
          QTest::mouseClick(fuso, Qt::LeftButton);
        QTest::mouseClick(m->findChild<QPushButton*>("ipImportar"), Qt::LeftButton);
      });
      const int antes = WindowTest::history(*w).size();
      w->importPoints();
      lines = WindowTest::newLines(*w, antes);
      if (vez == 0)
        QVERIFY2(!lines.join('\n').contains("já estavam"), qPrintable(lines.join('\n')));
    }
    QCOMPARE(int(w->canvas()->surveyPoints.size()), 6);
    QVERIFY2(lines.contains("Importar Pontos — 2 ponto(s) já estavam no desenho com o mesmo nome e "
                            "a mesma posição e agora estão duas vezes: P1, P2"),
             qPrintable(lines.join('\n')));
  }

  // A path that cannot be read, and a dialog closed with "Cancelar": the drawing is untouched
  // and the history says the import was cancelled.
  void semImportar() {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    MrvdTestResponder resp;
    resp.path(dir.path()).button(QMessageBox::Ok);
    const int antes = WindowTest::history(*w).size();
    w->importPoints();
    QCOMPARE(resp.pending(), 0);
    QCOMPARE(resp.calls().at(1).text,
             QStringLiteral("Não foi possível abrir o arquivo selecionado."));
    QCOMPARE(resp.calls().at(1).icon, QMessageBox::Critical);

    const QString caminho = dir.filePath(QStringLiteral("cancelado.csv"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Nome;Este;Norte\nP1;500000;7500000\n");
    f.close();
    resp.path(caminho);
    bool respondido = false;
    WindowTest::onNextModal([&](QWidget* m) {
      respondido = true;
      for (QPushButton* b : m->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Cancelar")) QTest::mouseClick(b, Qt::LeftButton);
    });
    w->importPoints();
    QVERIFY(respondido);
    QCOMPARE(int(w->canvas()->surveyPoints.size()), 0);
    QCOMPARE(WindowTest::newLines(*w, antes),
             QStringList{"Importar Pontos — cancelado; nenhum ponto importado."});
  }

  void grandeDemais() {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    const QString caminho = dir.filePath(QStringLiteral("enorme.csv"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(qint64(200) * 1024 * 1024));  // sparse: nothing written
    f.close();
    MrvdTestResponder resp;
    resp.path(caminho).button(QMessageBox::Ok);
    w->importPoints();
    QCOMPARE(resp.pending(), 0);
    QCOMPARE(resp.calls().at(1).title, QStringLiteral("Importar Pontos"));
    QCOMPARE(resp.calls().at(1).text,
             QStringLiteral("O arquivo tem 200 MiB; o limite para importar pontos é 128 MiB."));
    QCOMPARE(int(w->canvas()->surveyPoints.size()), 0);
    QFile::remove(caminho);
  }
};

QTEST_MAIN(TstImportPoints)
#include "tst_importpoints.moc"
