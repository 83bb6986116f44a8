// The smart perimeter's result in the drawing, and the follow-up steps run from its dialog,
// on a real main window: the drawing written to a file and read back by Python's json
// (every survey point field, the polylines, layer colours and visibility, the zone; the
// perimeter's area by shapely), a second insertion that changes nothing, and the stamp,
// vertex table, neighbours and numbering commands driven as a user drives them, each also
// cancelled, with windows open before and during the wait, and the drawing or the dialog
// gone in the middle of it.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"
#include "tests/mainwindow/perimeter/PerimetroFixture.h"

using PerimetroTeste::Dialogo;
namespace PI = PerimetroInteligente;

namespace {

// Builds a small surveyed field in the smart perimeter's dialog state, puts its result into a real
// drawing and checks the file written from it, the dialog and the command history. The insertion
// cases call the insertion directly. The stamp, table and neighbour cases go through
// executarEtapa, which inserts first and returns only when the step is over, so the user's part
// has to be armed on timers beforehand. Later cases close the drawing or the dialog during that
// wait. State lives in the Dialogo fixture, and each case starts with a new main window.
const QPointF kOrigem(612000, 7395000);

// A 60 x 80 m field (scaled) fenced by one closed line, a short fence inside it (more than the
// 5 m limit from the sides), and three points without a code inside: the points' box has a
// diagonal of 100 m times the scale.
void campo(Dialogo& d, double escala) {
  // The position in this list matters to the cases: 0 to 6 carry a fence code, 7 to 9 (P1 to P3)
  // carry none, and insercao flags 8 and 9 by number. The names must stay in step with the
  // coordinates below.
  QStringList nomes{"cerca1",  "cerca2",  "cerca3", "cerca4", "cerca5",
                    "cercab1", "cercab2", "P1",     "P2",     "P3"};
  // cerca5 repeats cerca1's place, which closes the outer fence. The inner fence starts 10 m from
  // the nearest sides, beyond the 5 m limit, so neither of its ends is lengthened to meet them; at
  // larger scales it is farther still.
  const QList<QPointF> local{{0, 0},   {60, 0},  {60, 80}, {0, 80},  {0, 0},
                             {10, 10}, {20, 10}, {30, 40}, {40, 40}, {50, 40}};
  QList<QPointF> pos;
  QList<double> z;
  for (int i = 0; i < local.size(); ++i) {
    pos << kOrigem + local[i] * escala;
    // Heights and sigmas change from point to point, so a value written to the wrong point shows
    // up in the comparison. For P3, i = 9 gives z 804.5, sigmaX 0.019 and sigmaZ 0.039.
    z << 800 + i * 0.5;
  }
  d.pontos(nomes, pos, z);
  for (std::size_t i = 0; i < d.e.pontosLevantamento.size(); ++i) {
    d.e.pontosLevantamento[i].sigmaX = 0.01 + 0.001 * double(i);
    d.e.pontosLevantamento[i].sigmaY = 0.02;
    d.e.pontosLevantamento[i].sigmaZ = 0.03 + 0.001 * double(i);
  }
  // The limit is set before the regrouping, which works with it. insercao later expects this same
  // 5 in the settings.
  d.e.limiteAlongar->setValue(5);
  PI::reagruparFeicoes(d.e);
}

// The written drawing as Python's json reads it, and shapely's area of each perimeter.
QStringList lido(CadCanvas* c) {
  // The folder and the file in it are deleted on return, so Python has to finish reading before
  // then. A failed write or a failed script comes back as a one-entry list, which makes the
  // caller's comparison print the reason. In the script, bool is tested before the number format
  // because Python's bool is an integer and True would otherwise print as 1.0000. Layers are
  // sorted by name so their order in the file does not matter.
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("d.mrvd"));
  if (!c->saveToFile(arquivo)) return {QStringLiteral("não gravou")};
  const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import sys, json
from shapely.geometry import Polygon
d = json.load(open(sys.argv[1], encoding='utf-8'))
def f(v):
    return str(v) if isinstance(v, (bool, str)) else '%.4f' % v
for p in d['points']:
    print('P ' + '|'.join([p['name']] + [f(p[k]) for k in
        ['x', 'y', 'elevation', 'markerSize', 'textHeight', 'layer', 'showName',
         'showElevation', 'textRotation']] + [str(p['namePositions']), str(p['elevationPositions'])]
        + [f(p[k]) for k in ['labelSpacing', 'sigmaX', 'sigmaY', 'sigmaZ', 'color']]))
for l in d['polylines']:
    xy = [(q['x'], q['y']) if isinstance(q, dict) else (q[0], q[1]) for q in l['points']]
    print('L %s|%s|%s|%s' % (l['layer'], l['color'], l['lineType'],
                             ' '.join('%.3f,%.3f' % c for c in xy)))
    if l['layer'] == 'Perímetro': print('A %.6f' % Polygon(xy).area)
for l in sorted(d['layers'], key=lambda l: l['name']):
    print('C %s|%s|%s' % (l['name'], l.get('color'), l['visible']))
print('Z', d.get('fusoUtm'))
)"),
                                            {arquivo});
  if (r.exitCode != 0) return {QString::fromUtf8(r.err)};
  return QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Four decimals with a point whatever the locale, the same form as the script's '%.4f', so
// expected and read lines can be compared as text.
QString num(double v) {
  return QString::number(v, 'f', 4);
}

// Visibility is checked as well as the title because a closed dialog can still be among the
// top-level widgets. With no match the result is null, which the polling conditions use as "not
// yet".
QDialog* dialogoVisivel(const QString& titulo) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->windowTitle() == titulo)
      return d;
  return nullptr;
}

// Runs `passo` once `quando` holds, polling while the step waits.
void quando(std::function<bool()> quando, std::function<void()> passo) {
  auto* t = new QTimer;
  t->setInterval(10);
  QObject::connect(t, &QTimer::timeout, t, [t, quando, passo] {
    if (!quando()) return;
    // Stopped before the step runs: a step may open a window with its own event loop, and a live
    // timer would fire there and run the step a second time. The timer is inside its own signal
    // here, so it is released with deleteLater rather than deleted.
    t->stop();
    t->deleteLater();
    passo();
  });
  t->start();
}

// A hang guard for the waits: should a step's window stay open because a check failed, it
// and the canvas tool are closed after a long while, so the test ends with its failure.
void guarda(MainWindow& w, QDialog& perimetro) {
  QPointer<MainWindow> pw(&w);
  QPointer<QDialog> pd(&perimetro);
  // The perimeter's dialog is the context object, so the shot is dropped once the case ends and
  // the dialog is destroyed. The window is held by QPointer, and its canvas is tested too, because
  // one case closes the drawing.
  QTimer::singleShot(TimeScale::timeout(30000), &perimetro, [pw, pd] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(top); d && d != pd && d->isVisible()) d->reject();
    // Rejecting dialogs does not end a point pick on the canvas, so the command is cancelled
    // separately.
    if (pw && pw->canvas()) pw->canvas()->cancelCommand();
  });
}

}  // namespace

class TstPerimetroInsercao : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void insercao_data();
  void insercao();
  void semArea();
  void carimbo_data();
  void carimbo();
  void tabela_data();
  void tabela();
  void confrontante_data();
  void confrontante();
  void vertices();
  void janelas();
  void desenhoFechadoNaEspera();
  void dialogoFechadoNaEspera();

 private:
  std::unique_ptr<MainWindow> w;
};

void TstPerimetroInsercao::init() {
  // An insertion stores its limit under Feicoes/limite. Removing the group keeps one case's values
  // out of the next one's dialog.
  MrvdFile::settings()->remove(QStringLiteral("Feicoes"));
  w = WindowTest::makeWindow();
  QVERIFY(w);
}

void TstPerimetroInsercao::cleanup() {
  // The canvas is tested because desenhoFechadoNaEspera leaves the window without a drawing. The
  // flag is cleared first so the window is destroyed with no changes marked as unsaved.
  if (w && w->canvas()) w->canvas()->modified = false;
  w.reset();
}

void TstPerimetroInsercao::insercao_data() {
  QTest::addColumn<double>("escala");
  QTest::addColumn<bool>("semCodigo");
  QTest::addColumn<bool>("manual");
  QTest::addColumn<bool>("ligado");
  QTest::addColumn<bool>("vertices");
  QTest::addColumn<bool>("jaOculta");
  // The two sizes are already joined by the bar of the printed point line, so one argument fills
  // two fields. They grow with the diagonal of the points' box: 0.3 and 0.4 at 100 m, 1.5 and 2 at
  // 1000 m, 5 and 6 at 5000 m.
  QTest::addColumn<QString>("tamanhos");  // marker and text height
  QTest::newRow("100 m, coded points only")
      << 1.0 << false << false << false << false << false << "0.3000|0.4000";
  QTest::newRow("1000 m, every point taken in")
      << 10.0 << true << false << false << false << false << "1.5000|2.0000";
  QTest::newRow("5000 m, one typed and one linked point")
      << 50.0 << false << true << true << false << false << "5.0000|6.0000";
  QTest::newRow("vertices done: the points' layer hidden")
      << 1.0 << false << false << false << true << false << "0.3000|0.4000";
  // An insertion that toggled the layer instead of hiding it would pass the row above and fail
  // here, by showing the layer again.
  QTest::newRow("already hidden: left hidden")
      << 1.0 << false << false << false << true << true << "0.3000|0.4000";
}

void TstPerimetroInsercao::insercao() {
  QFETCH(double, escala);
  QFETCH(bool, semCodigo);
  QFETCH(bool, manual);
  QFETCH(bool, ligado);
  QFETCH(bool, vertices);
  QFETCH(bool, jaOculta);
  QFETCH(QString, tamanhos);
  CadCanvas* c = w->canvas();
  c->setCurrentLayer(QStringLiteral("0"));
  // A point already on the import layer, with that layer hidden, before the perimeter is inserted.
  // It must survive unchanged, so it is the first point line expected, with the sizes and label
  // settings of a point nobody configured.
  if (jaOculta) {
    CadCanvas::SurveyPoint p;
    p.name = QStringLiteral("X");
    p.layer = QStringLiteral("Pontos_Importados");
    c->surveyPoints.push_back(p);
    c->layerVisible[p.layer] = false;
  }
  Dialogo d(w.get());
  campo(d, escala);
  // These flags are set after campo has regrouped the features, so the insertion itself has to
  // honour them when it picks the points. Index 8 is P2 and index 9 is P3.
  d.e.importarSemCodigo = semCodigo;
  d.e.pontoManual[8] = manual;
  d.e.pontoLigado[9] = ligado;
  d.e.feitoVertices = vertices;
  // Checked before inserting, because the perimeter and area lines expected below exist only when
  // an area is chosen.
  QCOMPARE(d.e.minimapa->areaEscolhida, 0);
  const int antes = WindowTest::history(*w).size();
  PI::inserirResultado(*w, d.e);

  QStringList esperado;
  if (jaOculta)
    esperado << "P X|0.0000|0.0000|0.0000|0.1000|0.1000|Pontos_Importados|True|False|"
                "90.0000|2|0|0.0100|0.0000|0.0000|0.0000|#d7dde5";
  int escritos = 0;
  for (int i = 0; i < 10; ++i) {
    // Coded points enter in every row; the others need the general switch or their own flag. That
    // gives 7 points in the first row, 10 with every point taken in, and 9 with P2 typed and P3
    // linked. The count goes into the summary line, which leaves out the point X that was there
    // before.
    const bool entra = i < 7 || semCodigo || (i == 8 && manual) || (i == 9 && ligado);
    if (!entra) continue;
    ++escritos;
    const ImportPontos::Ponto& p = d.e.pontosLevantamento[std::size_t(i)];
    esperado << QStringLiteral(
                    "P %1|%2|%3|%4|%5|Pontos_Importados|True|True|90.0000|2|64|0.0100|"
                    "%6|%7|%8|#d7dde5")
                    .arg(p.nome, num(p.e), num(p.n), num(p.z), tamanhos, num(p.sigmaX),
                         num(p.sigmaY), num(p.sigmaZ));
  }
  // Turns field coordinates into the script's "x,y" text. At scale 10 the corner (60, 80) becomes
  // 612600.000,7395800.000.
  const auto anel = [&](const QList<QPointF>& l) {
    QStringList s;
    for (const QPointF& q : l)
      s << QStringLiteral("%1,%2")
               .arg(kOrigem.x() + q.x() * escala, 0, 'f', 3)
               .arg(kOrigem.y() + q.y() * escala, 0, 'f', 3);
    return s.join(' ');
  };
  // The fences keep the survey's order, while the perimeter starts at its north-west corner and
  // runs clockwise, repeating the first vertex at the end. Its area line comes straight after it,
  // as the script prints it: 60 x 80 x scale squared, so 4800 at scale 1 and 12000000 at scale 50.
  // Layer colours are written with an alpha byte, entity colours without one.
  esperado << "L Cercas|#d7dde5|continua|" + anel({{0, 0}, {60, 0}, {60, 80}, {0, 80}, {0, 0}})
           << "L Cercas|#d7dde5|continua|" + anel({{10, 10}, {20, 10}})
           << "L Perímetro|#ff00ff|continua|" + anel({{0, 80}, {60, 80}, {60, 0}, {0, 0}, {0, 80}})
           << QStringLiteral("A %1").arg(4800 * escala * escala, 0, 'f', 6) << "C 0|None|True"
           << "C Cercas|#ffd7dde5|True" << QStringLiteral("C Perímetro|#ffff00ff|True")
           << QStringLiteral("C Pontos_Importados|#ffd7dde5|%1").arg(vertices ? "False" : "True")
           << "Z 23";
  const QStringList primeiro = lido(c);
  QCOMPARE(primeiro, esperado);
  // The ring kept in the dialog state is checked as well as the one in the file. The tolerance is
  // relative because the area grows with the square of the scale: 0.0048 m² at scale 1, 12 m² at
  // scale 50.
  QVERIFY(std::abs(Feicoes::area(d.e.perimetroInserido) - 4800 * escala * escala) <
          1e-6 * 4800 * escala * escala);
  // The insertion writes on three other layers, yet the user's current layer has to be the same
  // afterwards, both in the canvas and in the combo that displays it.
  QCOMPARE(c->currentLayer, QStringLiteral("0"));
  QCOMPARE(w->layerCombo->currentText(), QStringLiteral("0"));
  QCOMPARE(WindowTest::newLines(*w, antes),
           QStringList{QStringLiteral("Perímetro Inteligente — %1 ponto(s) em Pontos_Importados, "
                                      "2 linha(s) (nenhuma ponta alongada ou aparada); perímetro "
                                      "com 4 vértices na camada Perímetro")
                           .arg(escritos)});
  // The dialog locked, its session stored, the limit remembered.
  QVERIFY(d.e.inserido);
  QCOMPARE(d.sessoes, 1);
  // With the result in the drawing, an edit here would make the dialog disagree with it, so the
  // editing controls are off. The main button stays on because it now closes the dialog.
  for (QWidget* x : std::initializer_list<QWidget*>{
           d.e.tabelaFeicoes, d.e.tabelaAjustes, d.e.limiteAlongar, d.e.editarCodigos,
           d.e.inserirPontoCoordenada, d.e.ligarPontos, d.e.ligarAutomatico,
           d.e.confirmarTodosAjustes, d.e.minimapa})
    QVERIFY2(!x->isEnabled(), qPrintable(x->objectName()));
  QVERIFY(d.e.inserirPerimetroInteligente->isEnabled());
  QCOMPARE(d.e.inserirPerimetroInteligente->text(), QStringLiteral("Finalizar"));
  QCOMPARE(d.e.inserirPerimetroInteligente->toolTip(),
           QStringLiteral("Já está no desenho — fecha o Perímetro Inteligente (o andamento fica "
                          "guardado para continuar depois)"));
  // The recompute's figures of the chosen area, then the mark of the insertion.
  const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
  // Brazilian format, with a comma for decimals and a point between thousands. At scale 10 the
  // text holds 48,0000 ha, 480.000,00 m² and 2.800,00 m.
  const auto br = [&](double v, int casas) { return ptBr.toString(v, 'f', casas); };
  QCOMPARE(
      d.e.infoPerimetro->text(),
      QStringLiteral("4 vértices · %1 ha (%2 m²) · %3 m, no plano UTM · ✓ já inserido no desenho")
          .arg(br(0.48 * escala * escala, 4), br(4800 * escala * escala, 2), br(280 * escala, 2)));
  QCOMPARE(MrvdFile::settings()->value(QStringLiteral("Feicoes/limite")).toDouble(), 5.0);
  // A second call changes nothing.
  const int depois = WindowTest::history(*w).size();
  // The drawing, the history and the number of stored sessions are each compared, so a repeat that
  // only logged or only saved again would also fail.
  PI::inserirResultado(*w, d.e);
  QCOMPARE(lido(c), primeiro);
  QCOMPARE(WindowTest::history(*w).size(), depois);
  QCOMPARE(d.sessoes, 1);
}

// No closed area: the features alone, and the summary says so.
void TstPerimetroInsercao::semArea() {
  Dialogo d(w.get());
  // Two parallel open lines of 50 m, 10 m apart. Nothing joins their ends, so no ring closes and
  // no area can be chosen.
  d.pontos(
      {"cerca1", "cerca2", "murob1", "murob2"},
      {kOrigem, kOrigem + QPointF(50, 0), kOrigem + QPointF(0, 10), kOrigem + QPointF(50, 10)});
  PI::reagruparFeicoes(d.e);
  const int antes = WindowTest::history(*w).size();
  PI::inserirResultado(*w, d.e);
  QVERIFY(d.e.perimetroInserido.isEmpty());
  QCOMPARE(int(w->canvas()->polylines.size()), 2);
  QCOMPARE(WindowTest::newLines(*w, antes),
           QStringList{"Perímetro Inteligente — 4 ponto(s) em Pontos_Importados, 2 linha(s) "
                       "(nenhuma ponta alongada ou aparada); sem perímetro (nenhuma área "
                       "escolhida)"});
}

void TstPerimetroInsercao::carimbo_data() {
  QTest::addColumn<bool>("colocar");
  // Without an area the step still inserts the features and places the stamp; only the stored
  // perimeter stays empty.
  QTest::addColumn<bool>("comArea");
  QTest::newRow("placed") << true << true;
  QTest::newRow("placed, no area chosen") << true << false;
  QTest::newRow("cancelled") << false << true;
}

void TstPerimetroInsercao::carimbo() {
  QFETCH(bool, colocar);
  QFETCH(bool, comArea);
  Dialogo d(w.get());
  if (comArea)
    campo(d, 1);
  else
    d.pontos({"cerca1", "cerca2"}, {kOrigem, kOrigem + QPointF(50, 0)});
  // campo has already regrouped, but the branch with the open fence has not, and without this call
  // its two points would not be grouped into a line.
  PI::reagruparFeicoes(d.e);
  d.janela.show();
  CadCanvas* c = w->canvas();
  const int antes = WindowTest::history(*w).size();
  // Starts as true, so the check after the step fails if the stamp's dialog never appeared and
  // this was never assigned.
  bool visivelNaEspera = true;
  // Armed before executarEtapa, which does not return until the step ends; anything placed after
  // that call would come too late to answer the dialog.
  quando([] { return dialogoVisivel(QStringLiteral("Inserir Carimbo")) != nullptr; },
         [&, c] {
           visivelNaEspera = d.janela.isVisible();
           QDialog* s = dialogoVisivel(QStringLiteral("Inserir Carimbo"));
           if (!colocar) {
             s->reject();
             return;
           }
           s->findChild<QComboBox*>(QStringLiteral("carimboFolha"))->setCurrentIndex(1);
           QTest::mouseClick(s->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                             Qt::LeftButton);
           // OK hands over to a point pick on the canvas, so the click is delayed 30 ms to let the
           // pick begin. The canvas is the context, which drops the click if the drawing goes away
           // first.
           QTimer::singleShot(30, c, [c] {
             QTest::mouseMove(c, QPoint(300, 300));
             QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
           });
         });
  guarda(*w, d.janela);
  // The number selects the step: in these cases 3 is the neighbours, 4 the stamp and 5 the table.
  // The last text becomes the button's caption, after a check mark, only if the step was
  // completed.
  PI::executarEtapa(*w, d.e, 4, d.e.inserirCarimboPerimetro, QStringLiteral("Carimbo inserido"));
  QVERIFY(!visivelNaEspera);
  // This holds in the cancelled row too: the result is inserted before the step runs, and
  // cancelling the stamp does not take it back.
  QVERIFY(d.e.inserido);
  QCOMPARE(d.e.perimetroInserido.isEmpty(), !comArea);
  // The window's count of stamps placed tells a completed step from a cancelled one, and the
  // button's mark and style have to agree with it.
  QCOMPARE(w->carimbosInseridos, colocar ? 1 : 0);
  QCOMPARE(d.e.feitoCarimbo, colocar);
  QCOMPARE(d.e.inserirCarimboPerimetro->text(),
           colocar ? QStringLiteral("✓ Carimbo inserido") : QStringLiteral("Inserir Carimbo"));
  QCOMPARE(d.e.inserirCarimboPerimetro->styleSheet(),
           colocar ? QStringLiteral("QPushButton{color:#1b5e20;font-weight:bold;border:1px solid "
                                    "#2e7d32;background:#e8f5e9;}")
                   : QString());
  QCOMPARE(d.sessoes, colocar ? 2 : 1);  // the insertion's, and the step's
  QVERIFY(d.janela.isVisible());
  // The first new line is the insertion's summary, so the step's own announcement is the second
  // one.
  QCOMPARE(WindowTest::newLines(*w, antes).mid(1, 1),
           QStringList{"Inserir Carimbo (ao terminar, volta ao Perímetro Inteligente)"});
}

void TstPerimetroInsercao::tabela_data() {
  QTest::addColumn<bool>("plotar");
  QTest::newRow("plotted") << true;
  QTest::newRow("closed without plotting") << false;
}

void TstPerimetroInsercao::tabela() {
  QFETCH(bool, plotar);
  Dialogo d(w.get());
  campo(d, 1);
  d.janela.show();
  CadCanvas* c = w->canvas();
  // The field is one closed fence: the perimeter lies over it, and the table command says so.
  MrvdTestResponder r;
  // The answer is registered before the step starts, because the question about the overlap comes
  // up while executarEtapa is still running.
  r.buttonText(QStringLiteral("Continuar assim"));
  const QString titulo = QStringLiteral("Tabela do perímetro — Marvendo v1.0");
  quando([&] { return dialogoVisivel(titulo) != nullptr; },
         [&, c] {
           QDialog* t = dialogoVisivel(titulo);
           if (!plotar) {
             t->close();
             return;
           }
           t->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
           QTimer::singleShot(30, c, [c] {
             // The spot is given in drawing coordinates and converted at the moment of the click,
             // so it follows the current view. It lies 40 m east of the field's right side,
             // halfway up.
             const QPoint onde = c->toScreen(kOrigem + QPointF(100, 40)).toPoint();
             QTest::mouseMove(c, onde);
             QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, onde);
           });
         });
  const int antes = WindowTest::history(*w).size();
  guarda(*w, d.janela);
  PI::executarEtapa(*w, d.e, 5, d.e.inserirTabelaPerimetro, QStringLiteral("Tabela inserida"));
  // Closing the window without plotting leaves no table, and then the step must not be marked as
  // done.
  QCOMPARE(int(c->tables.size()), plotar ? 1 : 0);
  QCOMPARE(d.e.feitoTabela, plotar);
  QCOMPARE(d.e.inserirTabelaPerimetro->text(),
           plotar ? QStringLiteral("✓ Tabela inserida") : QStringLiteral("Inserir Tabela"));
  QCOMPARE(WindowTest::newLines(*w, antes).mid(1, 1),
           QStringList{"Inserir Tabela — a partir do vértice mais ao norte (ao terminar, volta ao "
                       "Perímetro Inteligente)"});
  // The table starts at the ring's first vertex, the north-west corner.
  if (plotar) QCOMPARE(c->tables[0].rows.size(), 4);
  QVERIFY(d.janela.isVisible());
}

void TstPerimetroInsercao::confrontante_data() {
  QTest::addColumn<bool>("salvar");
  QTest::newRow("saved") << true;
  QTest::newRow("pick cancelled with Esc") << false;
}

void TstPerimetroInsercao::confrontante() {
  QFETCH(bool, salvar);
  Dialogo d(w.get());
  campo(d, 1);
  d.janela.show();
  CadCanvas* c = w->canvas();
  // The north-west, north-east and south-east corners of the field, used to click along the
  // boundary.
  const QPointF no = kOrigem + QPointF(0, 80), ne = kOrigem + QPointF(60, 80);
  const QPointF se = kOrigem + QPointF(60, 0);
  // This step opens with a pick on the canvas rather than a dialog, so the sign that it has
  // started is the tool mode leaving 0.
  quando([c] { return c->toolMode != 0; },
         [&, c] {
           // Brings the whole field into view, since the clicks below are given in drawing
           // coordinates and must land inside the canvas.
           c->zoomExtents();
           if (!salvar) {
             QTest::keyClick(c, Qt::Key_Escape);
             return;
           }
           // The first click is the middle of the north side, 1 cm outside it: (30, 80.01) in
           // field coordinates. The next two are corners and Return ends the pick; two neighbours
           // are expected from this.
           CanvasClicks::click(c, (no + ne) / 2 + QPointF(0, 0.01));
           CanvasClicks::click(c, ne);
           CanvasClicks::click(c, se);
           QTest::keyClick(c, Qt::Key_Return);
           // A second wait, nested in the first step, because the neighbours' dialog exists only
           // after the pick has ended.
           quando([&] { return w->dialogoConfrontantes != nullptr; },
                  [&] {
                    ConfrontantesDialog* cd = w->dialogoConfrontantes;
                    // Each stretch gets its owner's name, as the dialog asks.
                    for (int t = 0; t < cd->trechoList->count(); ++t) {
                      const QRect ir = cd->trechoList->visualItemRect(cd->trechoList->item(t));
                      // The row is clicked before typing so that the name goes to that stretch.
                      // The name field is fetched again on every turn, so no pointer is kept from
                      // the stretch before.
                      QTest::mouseClick(cd->trechoList->viewport(), Qt::LeftButton, Qt::NoModifier,
                                        ir.center());
                      QLineEdit* nome = cd->personCards.value(0).nome;
                      nome->setFocus();
                      QTest::keyClicks(nome, QStringLiteral("Vizinho %1").arg(t + 1));
                    }
                    for (QPushButton* b : cd->findChildren<QPushButton*>())
                      if (b->objectName() == QLatin1String("primaryButton") &&
                          b->text() == QLatin1String("Salvar")) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        // Leaves the loop at once: saving may close the dialog, and the list still
                        // holds pointers to its other buttons.
                        break;
                      }
                  });
         });
  MrvdTestResponder r;
  r.buttonText(QStringLiteral("Continuar assim"));
  const int antes = WindowTest::history(*w).size();
  guarda(*w, d.janela);
  PI::executarEtapa(*w, d.e, 3, d.e.inserirConfrontantePerimetro,
                    QStringLiteral("Confrontantes inseridos"));
  // The window's count of completed markings goes with the button's mark: one after saving, none
  // after Esc.
  QCOMPARE(w->marcacoesConfrontantesFeitas, salvar ? 1 : 0);
  QCOMPARE(WindowTest::newLines(*w, antes).mid(1, 1),
           QStringList{"Inserir Confrontante — ao terminar, volta ao Perímetro Inteligente"});
  if (salvar) QCOMPARE(int(c->confrontantes.size()), 2);
  QCOMPARE(d.e.feitoConfrontante, salvar);
  QCOMPARE(d.e.inserirConfrontantePerimetro->text(),
           salvar ? QStringLiteral("✓ Confrontantes inseridos")
                  : QStringLiteral("Inserir Confrontante"));
  QVERIFY(d.janela.isVisible());
}

void TstPerimetroInsercao::vertices() {
  Dialogo d(w.get());
  campo(d, 1);
  d.janela.show();
  const int pontos = int(w->canvas()->surveyPoints.size());
  bool oculto = false;
  // Registered before the call below, because the numbering dialog is answered from inside it. The
  // perimeter's visibility is read at that moment, since the dialog is back on screen by the time
  // the call returns.
  WindowTest::onNextDialog(QStringLiteral("Pontuação Automática — Marvendo v1.0"), [&](QDialog* m) {
    oculto = !d.janela.isVisible();
    QCOMPARE(m->objectName(), QStringLiteral("pointDialog"));
    m->reject();
  });
  const int antes = WindowTest::history(*w).size();
  PI::pontuarVertices(*w, d.e);
  QVERIFY(oculto);
  QVERIFY(d.janela.isVisible());
  QCOMPARE(int(w->canvas()->surveyPoints.size()), pontos);
  QVERIFY(!d.e.feitoVertices);
  QCOMPARE(d.e.inserirVerticesPerimetro->text(), QStringLiteral("Inserir Vértices"));
  // Unlike the stamp, table and neighbours, this command does not insert the result first. No
  // session is stored, and the history gains only the announcement.
  QCOMPARE(d.sessoes, 0);
  QCOMPARE(WindowTest::newLines(*w, antes),
           QStringList{"Inserir Vértices — Pontuação Automática (Normal ou SIGEF) a partir do "
                       "vértice mais ao norte; ao gerar, volta ao Perímetro Inteligente"});
  QCOMPARE(w->currentUtmZone(), 23);
  // Without an area nothing happens at all.
  Dialogo vazio(w.get());
  // The count is still one above the starting point, and that one line belongs to the first call.
  PI::pontuarVertices(*w, vazio.e);
  QCOMPARE(WindowTest::history(*w).size(), antes + 1);
}

// A window the user had open before the step does not hold the wait; one opened during the
// step holds it until it closes.
void TstPerimetroInsercao::janelas() {
  Dialogo d(w.get());
  campo(d, 1);
  d.janela.show();
  QDialog ajuda(w.get());
  ajuda.setWindowTitle(QStringLiteral("Ajuda"));
  ajuda.show();
  quando([] { return dialogoVisivel(QStringLiteral("Inserir Carimbo")) != nullptr; },
         [] { dialogoVisivel(QStringLiteral("Inserir Carimbo"))->reject(); });
  // Should this guard ever fire, it would reject the help window too, and the visibility check
  // after the step would fail.
  guarda(*w, d.janela);
  PI::executarEtapa(*w, d.e, 4, d.e.inserirCarimboPerimetro, QStringLiteral("Carimbo inserido"));
  QVERIFY(ajuda.isVisible());  // the wait ended with it still open

  QDialog aberta(w.get());
  aberta.setWindowTitle(QStringLiteral("Tabela SIGEF"));
  // Becomes true only when the second window closes. Since it is read after executarEtapa returns,
  // it proves that the wait did not end earlier.
  bool fechada = false;
  int tiques = 0;
  quando([] { return dialogoVisivel(QStringLiteral("Inserir Carimbo")) != nullptr; },
         [&] {
           dialogoVisivel(QStringLiteral("Inserir Carimbo"))->reject();
           // Shown in the same callback that rejects the stamp's dialog, so no tick of the wait
           // can fall between the two and find nothing open.
           aberta.show();
           // Open for many ticks of the wait, then closed.
           auto* t = new QTimer(&aberta);
           t->setInterval(d.e.intervaloEspera);
           QObject::connect(t, &QTimer::timeout, &aberta, [&, t] {
             // The timer runs at the wait's own interval, so ticks 1 to 9 leave the window open
             // and the tenth closes it. The wait gets several chances to end too early.
             if (++tiques < 10) return;
             t->stop();
             fechada = true;
             aberta.close();
           });
           t->start();
         });
  guarda(*w, d.janela);
  // The result is already in the drawing from the first step, so this run tests the wait alone.
  PI::executarEtapa(*w, d.e, 4, d.e.inserirCarimboPerimetro, QStringLiteral("Carimbo inserido"));
  QVERIFY(fechada);
  QVERIFY(!d.e.feitoCarimbo);
  QVERIFY(d.janela.isVisible());
}

void TstPerimetroInsercao::desenhoFechadoNaEspera() {
  Dialogo d(w.get());
  campo(d, 1);
  d.janela.show();
  // Closed while the stamp's point pick waits on it.
  quando([] { return dialogoVisivel(QStringLiteral("Inserir Carimbo")) != nullptr; },
         [&] {
           QDialog* s = dialogoVisivel(QStringLiteral("Inserir Carimbo"));
           s->findChild<QComboBox*>(QStringLiteral("carimboFolha"))->setCurrentIndex(1);
           QTest::mouseClick(s->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                             Qt::LeftButton);
           // The delay lets the point pick begin, so the drawing disappears while the tool is
           // waiting on it. The modified flag is cleared first so that the drawing closes with no
           // changes marked as unsaved.
           QTimer::singleShot(30, w.get(), [&] {
             w->canvas()->modified = false;
             w->documentArea->closeAllSubWindows();
           });
         });
  guarda(*w, d.janela);
  PI::executarEtapa(*w, d.e, 4, d.e.inserirCarimboPerimetro, QStringLiteral("Carimbo inserido"));
  // The state's pointer to the drawing clears itself when the canvas is destroyed. The step has to
  // notice this after its wait, leave the button unmarked and still bring the dialog back.
  QVERIFY(d.e.desenho.isNull());
  QVERIFY(!d.e.feitoCarimbo);
  QCOMPARE(d.e.inserirCarimboPerimetro->text(), QStringLiteral("Inserir Carimbo"));
  QCOMPARE(d.sessoes, 1);  // only the insertion's
  QVERIFY(d.janela.isVisible());
  // Whatever else is still open is the user's to close.
  if (QDialog* s = dialogoVisivel(QStringLiteral("Inserir Carimbo"))) s->reject();
}

void TstPerimetroInsercao::dialogoFechadoNaEspera() {
  // The fixture's own dialog is a member of d and cannot be deleted by hand, so the state is
  // pointed at this one from the heap. The state itself stays alive in d, which allows the checks
  // after the dialog is gone.
  auto* janela = new QDialog(w.get());
  Dialogo d(w.get());
  campo(d, 1);
  d.e.dialogo = janela;
  quando([] { return dialogoVisivel(QStringLiteral("Inserir Carimbo")) != nullptr; },
         [&] { delete janela; });
  // The guard hangs on the fixture's dialog and not on janela, whose deletion would cancel it in
  // the middle of the wait it watches over.
  guarda(*w, d.janela);
  PI::executarEtapa(*w, d.e, 4, d.e.inserirCarimboPerimetro, QStringLiteral("Carimbo inserido"));
  QVERIFY(d.e.dialogo.isNull());
  // Only the insertion stored a session; with its dialog gone, the step must end without storing
  // another.
  QCOMPARE(d.sessoes, 1);
  // Deleting the perimeter's dialog need not close the stamp's, which belongs to the running
  // command, so it is rejected here if it is still open.
  if (QDialog* s = dialogoVisivel(QStringLiteral("Inserir Carimbo"))) s->reject();
}

QTEST_MAIN(TstPerimetroInsercao)
#include "tst_perimetro_insercao.moc"
