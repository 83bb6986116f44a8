// Importar Estação Total on the real main window: the raw file answered by the responder,
// the dialog driven once it shows, the drawing saved and read back by Python's json and
// compared with the simulator's true coordinates.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "base/MrvdTestResponder.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/points/TopconSim.h"

namespace {

// Points as "P name x y z" and "Q
// name|layer|marker|text|showName|showElevation|rot|namePos|elevPos|spacing| sigma set|color";
// polylines as "L layer x,y x,y ..."; then the zone.
const char* const kLeitor =
    "import json,sys\n"
    "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
    "f=lambda v: str(v) if isinstance(v,(bool,str)) else '%.6g' % v\n"
    "for p in d['points']:\n"
    "  print('P', p['name'], '%.6f %.6f %.6f' % (p['x'], p['y'], p['elevation']))\n"
    "  s = p['sigmaX'] > 0 and p['sigmaY'] > 0\n"
    "  print('Q ' + '|'.join(f(p[k]) for k in "
    "['name','layer','markerSize','textHeight','showName','showElevation',"
    "'textRotation','namePositions','elevationPositions','labelSpacing']) + '|' + str(s) + '|' + "
    "str(p.get('color')))\n"
    "for l in d.get('polylines',[]):\n"
    "  pts = l['points']\n"
    "  xy = [(q['x'],q['y']) if isinstance(q,dict) else (q[0],q[1]) for q in pts]\n"
    "  print('L', l['layer'] + '|' + ' '.join('%.0f,%.0f' % c for c in xy))\n"
    "print('Z', d.get('fusoUtm'))\n";

// Walks the menus breadth first: submenus join the end of the list and are searched later. An
// entry that opens a submenu is not compared itself. The text must match exactly; null means that
// no entry has it.
QAction* menuEntry(MainWindow& w, const QString& text) {
  QList<QMenu*> menus;
  for (QAction* top : w.menuBar()->actions())
    if (top->menu()) menus << top->menu();
  while (!menus.isEmpty()) {
    QMenu* m = menus.takeFirst();
    for (QAction* a : m->actions()) {
      if (a->menu())
        menus << a->menu();
      else if (a->text() == text)
        return a;
    }
  }
  return nullptr;
}

// Types through key events, as a user does, instead of setting the text. The value gets four
// decimals and a decimal comma: 500000.5 is typed as "500000,5000". A missing field fails the test
// and returns before the null pointer is used.
void digitar(QWidget* d, const QString& nome, double v) {
  auto* e = d->findChild<QLineEdit*>(nome);
  QVERIFY2(e, qPrintable(nome));
  e->clear();
  QTest::keyClicks(e, QString::number(v, 'f', 4).replace('.', ','));
}

// The size expected for a drawing of diagonal d, held between lo and hi. With the marker's 0.0015,
// 0.3 and 5, a diagonal of 400 m gives 0.6, while 100 m would give 0.15 and is raised to 0.3.
double tamanho(double d, double f, double lo, double hi) {
  return std::clamp(d * f, lo, hi);
}

}  // namespace

// The temporary directory belongs to the class, so all rows write into the same place and reuse
// the same file names. Each row writes its raw file anew before importing it.
class TstImportEstacaoTotal : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  // Not every combination is run: the second row turns all options off, and the local system is
  // tried with one layer but with lines and sigma.
  void importar_data() {
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("porCodigo");
    QTest::addColumn<bool>("ligar");
    QTest::addColumn<bool>("sigma");
    QTest::newRow("UTM, camadas por código, linhas, sigma") << false << true << true << true;
    QTest::newRow("UTM, uma camada, sem sigma") << false << false << false << false;
    QTest::newRow("sistema local") << true << false << true << true;
  }

  void importar() {
    QFETCH(bool, local);
    QFETCH(bool, porCodigo);
    QFETCH(bool, ligar);
    QFETCH(bool, sigma);
    // Stored before the window exists. It is the source of the 23S that the dialog proposes and
    // marks as not read from the drawing.
    WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), 23);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    const QJsonObject plano = TopconSim::poligonal(false);
    const QByteArray raw = TopconSim::simular(dir.path(), plano, "campo.m21");
    QVERIFY(!raw.isEmpty());
    // The plan maps each point's name to its true easting, northing and elevation. The same
    // numbers are typed into the dialog and later compared with the result.
    const QJsonObject pts = plano["points"].toObject();
    MrvdTestResponder resp;
    // Queued before the menu entry is triggered, as the file question comes up inside that call.
    resp.path(dir.filePath("campo.m21"));
    bool respondido = false;
    // Texts are copied out while the dialog is open, because its widgets can't be relied on once
    // the import button has closed it. The checks follow after the import returns.
    QString marcaFuso, aConfirmar, resumo, botao;
    bool antesDeConfirmar = true;
    // Registered ahead of the trigger: the modal dialog holds up the calling code until it closes,
    // so it has to be driven from this callback.
    WindowTest::onNextModal([&](QWidget* m) {
      respondido = true;
      // The last zone used (23S) is only offered to a drawing without one: marked, and the
      // import waits for the box.
      auto* importar = m->findChild<QPushButton*>("ipImportar");
      // Read before any option is touched, so the mark is expected in the local row too. A hidden
      // or missing label leaves the text empty, and the comparison below fails.
      if (auto* l = m->findChild<QLabel*>("utmZoneMark"); l && l->isVisibleTo(m))
        marcaFuso = l->text();
      if (!local) {
        // The traverse needs two known points: the first station E1 and its back-sight E0.
        for (const QString n : {"E1", "E0"}) {
          const QJsonArray a = pts[n].toArray();
          digitar(m, "et_" + n + "_Este", a[0].toDouble());
          digitar(m, "et_" + n + "_Norte", a[1].toDouble());
          digitar(m, "et_" + n + "_Cota", a[2].toDouble());
        }
        m->findChild<QCheckBox*>("etReduzir")->setChecked(false);
        // Everything else is filled in at this point, so a disabled button can be due only to the
        // zone that still waits to be confirmed.
        antesDeConfirmar = importar->isEnabled();
        aConfirmar = m->findChild<QLabel*>("etResumo")->text();
        // The click lands 6 pixels from the left edge, on the box itself; the middle of a widget
        // wider than its text may not toggle it.
        if (auto* confirma = m->findChild<QCheckBox*>("utmZoneConfirm"))
          QTest::mouseClick(confirma, Qt::LeftButton, {}, QPoint(6, confirma->height() / 2));
      } else {
        // A local system needs neither typed coordinates nor a confirmed zone.
        QTest::mouseClick(m->findChild<QCheckBox*>("etSistemaLocal"), Qt::LeftButton);
      }
      // These clicks toggle, so they depend on how the dialog opens: layers by code and sigma
      // start ticked, joining by code starts clear. Changing one of those defaults turns the
      // meaning of its column round.
      if (!porCodigo) QTest::mouseClick(m->findChild<QCheckBox*>("etPorCodigo"), Qt::LeftButton);
      if (ligar) QTest::mouseClick(m->findChild<QCheckBox*>("etLigar"), Qt::LeftButton);
      if (!sigma) QTest::mouseClick(m->findChild<QCheckBox*>("etSigma"), Qt::LeftButton);
      // Taken after the last option, so summary and button show the state that is really imported.
      resumo = m->findChild<QLabel*>("etResumo")->text();
      botao = importar->text();
      QTest::mouseClick(importar, Qt::LeftButton);
    });
    const int antes = WindowTest::history(*w).size();
    CadCanvas* c = w->canvas();
    // The depth of the undo stack before the import, compared at the end to show that the undo
    // steps taken cover all the import added.
    const int passos = c->undoDepth();
    const QString antesDoImport = dir.filePath(QStringLiteral("antes.mrvd"));
    // The reference for the undo check. It must be saved before the import touches the drawing.
    QVERIFY(c->saveToFile(antesDoImport));
    QAction* entrada = menuEntry(*w, QStringLiteral("Importar Estação Total"));
    QVERIFY(entrada);
    entrada->trigger();
    // The callback may not have run at all, in which case the texts compared below would just be
    // empty.
    QVERIFY(respondido);
    QCOMPARE(marcaFuso, QStringLiteral("UTM 23S — o último usado, não lido do desenho: confira"));
    if (!local) {
      QVERIFY(!antesDeConfirmar);
      QCOMPARE(aConfirmar, QStringLiteral("<span style='color:#b06a00'>Confirme o fuso para "
                                          "importar: UTM 23S — o último usado, não lido do "
                                          "desenho: confira</span>"));
    }
    // The summary counts what the button imports, which is what the drawing gets: the six
    // radiations, the stations computed and the known points typed (E1 and E0; in a local
    // system E1 at 10.000 / 10.000).
    QCOMPARE(resumo, QStringLiteral("Pronto para importar <b>13 pontos</b> (6 irradiado(s) + %1 "
                                    "estação(ões) calculada(s) + %2 conhecido(s) digitado(s))")
                         .arg(local ? 6 : 5)
                         .arg(local ? 1 : 2));
    // Both sums give 13. In UTM it is 6 + 5 + 2, with E2 to E6 computed; in a local system it is 6
    // + 6 + 1, as E0 is computed too and only E1 counts as typed.
    QCOMPARE(botao, QStringLiteral("Importar 13 pontos"));

    // All six radiations end on one layer either way: they share the code CERCA, or go to the
    // common layer when codes aren't used.
    const QString cerca =
        porCodigo ? QStringLiteral("Pontos - CERCA") : QStringLiteral("Pontos_Estacao_Total");
    const QString camadas = QStringLiteral("Estações, ") + cerca;
    const QString zona = local ? QStringLiteral("SISTEMA LOCAL (oriente depois)")
                               : QStringLiteral("SIRGAS 2000 / UTM 23S");
    const QString estacoes = local ? QStringLiteral(" + 6 estação(ões) calculada(s)")
                                   : QStringLiteral(" + 5 estação(ões) calculada(s)");
    // Options that are off leave their place empty. The strings go in through one arg() call, so a
    // percent sign in an inserted text would not be taken for another place.
    QStringList historia{
        QStringLiteral("Importar Estação Total: 6 ponto(s) irradiado(s)%1%2 — %3; camadas %4%5")
            .arg(estacoes, ligar ? QStringLiteral(", 1 linha(s) por código") : QString(), zona,
                 camadas, sigma ? QStringLiteral(", com sigma") : QString())};
    const QStringList novas = WindowTest::newLines(*w, antes);
    QCOMPARE(novas.mid(0, 1), historia);
    // The number of warnings is left open, as it isn't what this test is about; the rest of the
    // line is fixed.
    static const QRegularExpression aviso(
        "^Importar Estação Total — \\d+ aviso\\(s\\) na conferência; use \"Salvar caderneta\" na "
        "janela para "
        "guardar o relatório\\.$");
    // The warning line is optional, but nothing else may follow the summary line.
    QVERIFY2(novas.size() == 1 || (novas.size() == 2 && aviso.match(novas[1]).hasMatch()),
             qPrintable(novas.join('\n')));
    // The import creates layers without switching to them: new work still goes to the layer that
    // was current, and the combo box must show the same.
    QCOMPARE(c->currentLayer, QStringLiteral("0"));
    QVERIFY(w->layerCombo);
    QCOMPARE(w->layerCombo->currentText(), QStringLiteral("0"));

    const QString salvo = dir.filePath(QStringLiteral("d.mrvd"));
    QVERIFY(c->saveToFile(salvo));
    // The saved file is read by a separate program, so an error shared by the writer and the
    // reader of the application can't hide.
    const RunTool::Result py = RunTool::python(QString::fromLatin1(kLeitor), {salvo});
    QCOMPARE(py.exitCode, 0);
    const QStringList linhas = QString::fromUtf8(py.out).trimmed().split('\n');
    // Coordinates: the simulator's truth within 1 mm; in a local system the shape only.
    QStringList nomes, atributos, polilinhas;
    // The limits start far outside any real coordinate, so the first point replaces them all. The
    // largest difference starts at 0.
    double minE = 1e18, maxE = -1e18, minN = 1e18, maxN = -1e18, pior = 0;
    QHash<QString, QPointF> lidos;
    for (const QString& l : linhas) {
      // Splitting at blanks suits the P lines, whose names have none. Layer names do hold blanks,
      // so Q and L lines are kept whole from the third character on.
      const QStringList f = l.split(' ');
      if (f[0] == "P") {
        nomes << f[1];
        const double x = f[2].toDouble(), y = f[3].toDouble(), z = f[4].toDouble();
        lidos.insert(f[1], QPointF(x, y));
        minE = std::min(minE, x), maxE = std::max(maxE, x), minN = std::min(minN, y),
        maxN = std::max(maxN, y);
        // A local system has no true coordinates to compare with, so the largest difference stays
        // 0 there and the check of the shape takes its place.
        if (!local) {
          const QJsonArray t = pts[f[1]].toArray();
          pior = std::max({pior, std::abs(x - t[0].toDouble()), std::abs(y - t[1].toDouble()),
                           std::abs(z - t[2].toDouble())});
        }
      } else if (f[0] == "Q") {
        atributos << l.mid(2);
      } else if (f[0] == "L") {
        polilinhas << l.mid(2);
      } else {
        // Python prints None where the file has no zone, which is what a local system must save.
        QCOMPARE(l, local ? QStringLiteral("Z None") : QStringLiteral("Z 23"));
      }
    }
    QVERIFY2(pior < 1e-3, qPrintable(QString::number(pior)));
    if (local) {
      // The first station at 10000/10000/100, and the traverse's shape kept: E1 to E4 is 500 m.
      QCOMPARE(lidos.value("E1"), QPointF(10000, 10000));
      // Distance doesn't depend on orientation, so it can be checked although the traverse may be
      // turned against the plan.
      QVERIFY(std::abs(
                  std::hypot(lidos["E4"].x() - lidos["E1"].x(), lidos["E4"].y() - lidos["E1"].y()) -
                  500) < 1e-3);
    }
    // The known points in the order they are expected in the file. A local system has E1 alone,
    // since E0 is computed there.
    QStringList esperadosNomes = local ? QStringList{"E1"} : QStringList{"E1", "E0"};
    // The sizes follow from the extent of the points as saved, so the expectation is worked out
    // from the file and not from fixed numbers.
    const double diag = std::hypot(maxE - minE, maxN - minN);
    // Six significant digits, the same as the script's '%.6g'; any other format would fail on
    // equal values. A diagonal of 1000 m would give "1.5" here and "2" for the text.
    const QString marca = QString::number(tamanho(diag, 0.0015, 0.3, 5), 'g', 6);
    const QString texto = QString::number(tamanho(diag, 0.002, 0.4, 6), 'g', 6);
    QStringList esperados;
    for (const QString& n : nomes) {
      const bool irradiado = n.startsWith('R');
      // A typed point is known by its name and its place: esperados.size() is the index of the
      // current point, so only the first one or two can qualify. In UTM these are E1 at 0 and E0
      // at 1, expected without sigma even when sigma is on.
      const bool digitado = esperadosNomes.contains(n) && esperados.size() < esperadosNomes.size();
      // The fields stand in the order in which the script joins them on a Q line; adding one means
      // changing both places.
      esperados << QStringList{n,
                               irradiado ? cerca : QStringLiteral("Estações"),
                               marca,
                               texto,
                               "True",
                               "True",
                               "90",
                               "2",
                               "64",
                               "0.01",
                               (sigma && !digitado) ? "True" : "False",
                               "#d7dde5"}
                       .join('|');
    }
    QCOMPARE(atributos, esperados);
    // Typed points come first in the file. This has to be checked before the sort below destroys
    // the order.
    QCOMPARE(nomes.mid(0, esperadosNomes.size()), esperadosNomes);
    nomes.sort();
    QCOMPARE(nomes, QStringList({"E0", "E1", "E2", "E3", "E4", "E5", "E6", "R1", "R2", "R3", "R4",
                                 "R5", "R6"}));  // 13, as the button said
    if (ligar) {
      // Codes "CERCA" and " CERCA " form one line through R1..R6 in order.
      QStringList via;
      // The script prints the vertices in whole metres, so the points are rounded the same way.
      // This checks which points the line joins and in what order, not its precision.
      for (int i = 1; i <= 6; ++i) {
        const QPointF p = lidos.value(QString("R%1").arg(i));
        via << QString("%1,%2").arg(std::round(p.x()), 0, 'f', 0).arg(std::round(p.y()), 0, 'f', 0);
      }
      QCOMPARE(polilinhas, QStringList{cerca + "|" + via.join(' ')});
    } else {
      QCOMPARE(polilinhas, QStringList());
    }

    // One Ctrl+Z per code line, then one for the points and the zone: the file of before,
    // but for the layers the import made, which the layer table keeps.
    c->setFocus();
    // The line is a later undo step than the points, so the first Ctrl+Z removes it and must leave
    // the points in place.
    if (ligar) {
      QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(int(c->polylines.size()), 0);
      QVERIFY(!c->surveyPoints.empty());
    }
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(c->surveyPoints.size()), 0);
    // Back at the starting depth: the import left no further step behind, such as a separate one
    // for the zone.
    QCOMPARE(c->undoDepth(), passos);
    const QString desfeito = dir.filePath(QStringLiteral("desfeito.mrvd"));
    QVERIFY(c->saveToFile(desfeito));
    // Drops the layers before comparing, as the import's new ones outlive the undo. A file that
    // can't be opened gives an empty object.
    auto semCamadas = [](const QString& path) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) return QJsonObject();
      QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
      o.remove(QStringLiteral("layers"));
      return o;
    };
    QCOMPARE(semCamadas(desfeito), semCamadas(antesDoImport));
  }

  // A traverse 50 km west of the usual plan (47°27' W) computed in 23S into a drawing that
  // holds its back-sight E0 in the drawing's own zone (cs2cs's position of it): the card takes
  // E0 from the drawing, E1 is typed in 23S. In 22S the points are converted into the
  // drawing's zone (cs2cs from EPSG 31983 to 31982, to the millimetre), the drawing keeps its
  // zone and its E0, which the counts leave out; 24S lies too far for them, and the import is
  // refused with both zones named.
  void outroFuso_data() {
    // The column holds the drawing's zone; the raw data are in 23S in all rows.
    QTest::addColumn<int>("desenho");
    QTest::addColumn<bool>("e0Digitado");  // E0's card typed in 23S instead of the drawing's
    QTest::addColumn<QString>("resumo");
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QStringList>("historia");
    // The count is 6 + 5 + 1 = 12 and not 13: E0 is in the drawing already, so E1 is the one known
    // point added.
    const QString resumo22 =
        "Pronto para importar <b>12 pontos</b> (6 irradiado(s) + 5 estação(ões) calculada(s) + "
        "1 conhecido(s) digitado(s)) — calculados em UTM 23S e convertidos para UTM 22S, o fuso "
        "do desenho";
    const QStringList historia22{
        "Importar Estação Total: 6 ponto(s) irradiado(s) + 5 estação(ões) calculada(s) — SIRGAS "
        "2000 / UTM 22S; camadas Estações, Pontos - CERCA, com sigma",
        "Importar Estação Total — 12 ponto(s) lidos em SIRGAS 2000 / UTM 23S e convertidos para "
        "UTM 22S, o fuso do desenho."};
    QTest::newRow("desenho 22S") << 22 << false << resumo22 << "Importar 12 pontos" << historia22;
    // E0 typed as well: the drawing holds an E0, which the import leaves, so the counts too.
    QTest::newRow("desenho 22S, E0 digitado")
        << 22 << true << resumo22 << "Importar 12 pontos" << historia22;
    // A refused import shows a button without a count and leaves one line in the history, which
    // the test uses further down to tell this row from the others.
    QTest::newRow("desenho 24S")
        << 24 << false
        << "<span style='color:#b3261e'>Os dados estão no fuso UTM 23S, fora do fuso 24S do "
           "desenho: nada foi importado.</span>"
        << "Importar" << QStringList{"Importar Estação Total — cancelado; nenhum ponto importado."};
  }

  void outroFuso() {
    QFETCH(int, desenho);
    QFETCH(bool, e0Digitado);
    QFETCH(QString, resumo);
    QFETCH(QString, botao);
    QFETCH(QStringList, historia);
    // The last used zone equals the drawing's, so 23S reaches the dialog only by the choice made
    // in its list.
    WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), desenho);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    w->setDrawingUtmZone(desenho);
    QJsonObject plano = TopconSim::poligonal(false);
    QJsonObject pts = plano["points"].toObject();
    // Moves every easting 50 km west and leaves northing and elevation alone, so the shape is
    // kept. The loop changes a copy, which has to be put back into the plan before the simulator
    // reads it.
    for (const QString& n : pts.keys()) {
      QJsonArray a = pts[n].toArray();
      a[0] = a[0].toDouble() - 50000;
      pts[n] = a;
    }
    plano["points"] = pts;
    const QJsonArray e0 = pts["E0"].toArray();
    // The code of the target system is 31960 plus the zone: 31982 for 22S, 31984 for 24S. cs2cs
    // reads easting and northing separated by a blank, one point per line.
    const RunTool::Result noDesenho = RunTool::run(
        "cs2cs", {"-f", "%.6f", "EPSG:31983", QStringLiteral("EPSG:%1").arg(31960 + desenho)},
        QByteArray::number(e0[0].toDouble(), 'f', 6) + ' ' +
            QByteArray::number(e0[1].toDouble(), 'f', 6) + '\n');
    // cs2cs mixes tabs and blanks in its output; simplified() turns each run into one blank so
    // that the fields split cleanly.
    const QStringList e0Desenho = QString::fromUtf8(noDesenho.out).simplified().split(' ');
    QVERIFY(e0Desenho.size() >= 2);
    // The back-sight as an earlier survey would have left it: in the drawing's zone, with the same
    // elevation and on a layer the import doesn't use.
    CadCanvas::SurveyPoint antigo;
    antigo.name = QStringLiteral("E0");
    antigo.x = e0Desenho[0].toDouble();
    antigo.y = e0Desenho[1].toDouble();
    antigo.elevation = e0[2].toDouble();
    antigo.layer = QStringLiteral("Levantamento");
    c->addSurveyPoints({antigo});
    QVERIFY(!TopconSim::simular(dir.path(), plano, "oeste.m21").isEmpty());
    MrvdTestResponder resp;
    resp.path(dir.filePath("oeste.m21"));
    QString visto, rotulo;
    WindowTest::onNextModal([&](QWidget* m) {
      auto* combo = m->findChild<QComboBox*>("etFuso");
      QCOMPARE(combo->currentData().toInt(), desenho);  // the drawing's zone, as read
      // The zone is changed before anything is typed, because the coordinates that follow are in
      // 23S.
      combo->setCurrentIndex(combo->findData(23));
      // E1 is typed in every row. E0 is added only once its card has been switched from the
      // drawing's point to typed values.
      QStringList digitados{"E1"};
      if (e0Digitado) {
        QTest::mouseClick(m->findChild<QAbstractButton*>("etOrigem_E0_1"), Qt::LeftButton);
        digitados << "E0";
      }
      for (const QString& n : digitados) {
        const QJsonArray a = pts[n].toArray();
        digitar(m, "et_" + n + "_Este", a[0].toDouble());
        digitar(m, "et_" + n + "_Norte", a[1].toDouble());
        digitar(m, "et_" + n + "_Cota", a[2].toDouble());
      }
      m->findChild<QCheckBox*>("etReduzir")->setChecked(false);
      visto = m->findChild<QLabel*>("etResumo")->text();
      auto* importar = m->findChild<QPushButton*>("ipImportar");
      rotulo = importar->text();
      // In the 24S row the button is disabled. Escape then closes the dialog, without which the
      // call that opened it would not return.
      if (importar->isEnabled())
        QTest::mouseClick(importar, Qt::LeftButton);
      else
        QTest::keyClick(m, Qt::Key_Escape);
    });
    const int antes = WindowTest::history(*w).size();
    w->importEstacaoTotal();
    QCOMPARE(visto, resumo);
    QCOMPARE(rotulo, botao);
    QStringList novas = WindowTest::newLines(*w, antes);
    // The warnings line is dropped when it comes third, as its count isn't under test; the first
    // two lines must still match exactly.
    if (novas.size() == 3 && novas[2].contains("aviso(s) na conferência")) novas.removeLast();
    QCOMPARE(novas, historia);

    const QString salvo = dir.filePath(QStringLiteral("oeste.mrvd"));
    QVERIFY(c->saveToFile(salvo));
    const RunTool::Result py = RunTool::python(QString::fromLatin1(kLeitor), {salvo});
    QCOMPARE(py.exitCode, 0);
    QStringList nomes;
    QHash<QString, QPointF> lidos;
    for (const QString& l : QString::fromUtf8(py.out).trimmed().split('\n')) {
      const QStringList f = l.split(' ');
      if (f[0] == "P") {
        // The drawing's own point was there first, so it is the first one read. It gets a key of
        // its own, and an imported E0 could not take its place in the table unnoticed.
        nomes << f[1];
        lidos.insert(nomes.size() == 1 ? QStringLiteral("E0 antigo") : f[1],
                     QPointF(f[2].toDouble(), f[3].toDouble()));
      } else if (f[0] == "Z") {
        // The import must not change the drawing's zone, whether its points were converted or
        // refused.
        QCOMPARE(l, QStringLiteral("Z %1").arg(desenho));
      }
    }
    // Compared to the sixth decimal, which is as far as the script prints: the old point must not
    // move at all.
    QVERIFY(std::abs(lidos.value("E0 antigo").x() - antigo.x) < 1e-6 &&
            std::abs(lidos.value("E0 antigo").y() - antigo.y) < 1e-6);
    // One history line marks the refused import. The drawing then holds only its E0, and there is
    // nothing to compare with cs2cs.
    if (historia.size() == 1) {
      QCOMPARE(nomes, QStringList{"E0"});
      return;
    }
    QCOMPARE(nomes.size(), 13);  // E0 of the drawing and the 12 the button counted
    QByteArray entrada;
    QStringList ordem;
    // The order of the names is kept next to the input, since cs2cs answers line by line without
    // names. E0 is skipped because the drawing kept its own.
    for (const QString& n : pts.keys()) {
      if (n == "E0") continue;
      const QJsonArray a = pts[n].toArray();
      entrada += QByteArray::number(a[0].toDouble(), 'f', 4) + ' ' +
                 QByteArray::number(a[1].toDouble(), 'f', 4) + '\n';
      ordem << n;
    }
    // The target is fixed at 22S because the 24S row has already returned.
    const RunTool::Result cs =
        RunTool::run("cs2cs", {"-f", "%.4f", "EPSG:31983", "EPSG:31982"}, entrada);
    QCOMPARE(cs.exitCode, 0);
    const QStringList linhas = QString::fromUtf8(cs.out).trimmed().split('\n');
    // Equal counts are what allow line i to be matched with name i below.
    QCOMPARE(linhas.size(), ordem.size());
    double pior = 0;
    for (int i = 0; i < ordem.size(); ++i) {
      const QStringList en = linhas[i].simplified().split(' ');
      QVERIFY2(lidos.contains(ordem[i]), qPrintable(ordem[i]));
      const QPointF p = lidos.value(ordem[i]);
      pior =
          std::max({pior, std::abs(p.x() - en[0].toDouble()), std::abs(p.y() - en[1].toDouble())});
    }
    // One millimetre, measured on each axis separately and over all twelve points.
    QVERIFY2(pior < 1e-3, qPrintable(QString::number(pior)));
    qInfo("maior diferença para o cs2cs: %.6f m", pior);
  }

  // A size of 0 leaves the file as long as its content. An empty expected text stands for the
  // general message about supported formats.
  void recusas_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<qint64>("tamanho");
    QTest::addColumn<QString>("inicio");
    QString muitos;
    // 2001 stations are one more than the limit, so the refusal is tested right at its edge.
    for (int i = 0; i < 2001; ++i)
      muitos += QString("_'S%1_(_) 1.500\n_+P_ R0010000m0900000+0000000d\n").arg(i);
    QTest::newRow("não é Topcon") << QByteArray("Nome;Este;Norte\nP1;1;2\n") << qint64(0)
                                  << QString();
    QTest::newRow("estacionamentos demais")
        << muitos.toLatin1() << qint64(0)
        << "O arquivo tem 2001 estacionamentos; o limite para importar é 2.000.";
    // The refusal here must come from the size alone, as the file has no content to recognise.
    QTest::newRow("grande demais")
        << QByteArray() << qint64(70) * 1024 * 1024
        << "O arquivo tem 70 MiB; o limite para importar dados brutos é 64 MiB.";
  }

  void recusas() {
    QFETCH(QByteArray, conteudo);
    QFETCH(qint64, tamanho);
    QFETCH(QString, inicio);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    // All rows share this name, so the file is opened with Truncate and removed at the end.
    const QString caminho = dir.filePath("recusa.raw");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    if (tamanho > 0) QVERIFY(f.resize(tamanho));  // sparse
    // Closed before the import, so that the content still held in the buffer is on disk when the
    // file is read.
    f.close();
    MrvdTestResponder resp;
    // Two answers in the order they are needed: the path for the file question, then OK for the
    // warning.
    resp.path(caminho).button(QMessageBox::Ok);
    const int antes = WindowTest::history(*w).size();
    w->importEstacaoTotal();
    // Both answers were used and nothing further was asked, so call 0 is the file question and
    // call 1 the warning.
    QCOMPARE(resp.pending(), 0);
    QCOMPARE(resp.calls().size(), 2);
    QCOMPARE(resp.calls().at(1).title, QStringLiteral("Importar Estação Total"));
    QCOMPARE(resp.calls().at(1).icon, QMessageBox::Warning);
    const QString texto = resp.calls().at(1).text;
    // The general message ends in fixed advice. The second condition asks for a reason in front of
    // it, without fixing its wording.
    if (inicio.isEmpty())
      QVERIFY2(
          texto.endsWith(
              "\n\nPor enquanto o Marvendo lê os dados brutos da Topcon (GTS-100N/102N, formato "
              ".m21/.gt7). Se o arquivo tem só coordenadas (Nome, E, N, Cota), use Ferramentas > "
              "Importar Pontos.") &&
              !texto.startsWith("\n"),
          qPrintable(texto));
    else
      QCOMPARE(texto, inicio);
    QCOMPARE(int(w->canvas()->surveyPoints.size()), 0);
    // A file refused before the dialog opens leaves no line in the history, unlike an import
    // cancelled in the dialog.
    QCOMPARE(WindowTest::history(*w).size(), antes);
    QFile::remove(caminho);
  }
};

QTEST_MAIN(TstImportEstacaoTotal)
#include "tst_importestacaototal.moc"
