// "Inserir Confrontantes" on the real window: the perimeter pick, the marks, the neighbours
// dialog filled as a user fills it, the entries and labels in the saved drawing (read by
// Python's json), one undo for the whole change, the reopen from a label, and a save that
// finds its drawing closed or its perimeter changed.
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "base/MrvdTestResponder.h"
#include "canvas/ConfrontanteLabels.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "mainwindow/documents/ConfrontantesMiniMap.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"

namespace {
const QString kTitle = QStringLiteral("Inserir Confrontantes");
const QPointF kCentre(500000, 7400000);

// Ten vertices on a circle of 100 m, to the centimetre.
std::vector<QPointF> ring10() {
  // Vertex i lies at i x 36 degrees, starting at (500100, 7400000). The result is the same on each
  // call, so the clicks, the survey points and the expected JSON agree exactly without sharing a
  // ring.
  std::vector<QPointF> r;
  for (int i = 0; i < 10; ++i) {
    const double a = 2 * M_PI * i / 10;
    r.emplace_back(std::round((kCentre.x() + 100 * std::cos(a)) * 100) / 100,
                   std::round((kCentre.y() + 100 * std::sin(a)) * 100) / 100);
  }
  return r;
}

// Works on its own copy. Ten vertices become eleven points, the last equal to the first.
std::vector<QPointF> closedOf(std::vector<QPointF> r) {
  r.push_back(r.front());
  return r;
}

// Finds the action by its visible text among the enabled ones. Null when there is none, which
// pickAndMark passes on to its caller.
QAction* menuAction(MainWindow& w) {
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == kTitle && a->isEnabled()) return a;
  return nullptr;
}

// The drawing of the fixture: the main perimeter at object 1, another closed one at 12
// with a neighbour and its label, survey points with codes on the vertices.
CadCanvas* fixture(MainWindow& w) {
  // An object's index is its place in the list of polylines, so the order here matters: a short
  // line at 0, the ring at 1, ten more short lines at 2 to 11 and the second perimeter at 12.
  // Adding or removing one would shift the roles and entries that name 1 and 12.
  CadCanvas* c = w.canvas();
  std::vector<std::vector<QPointF>> polys;
  polys.push_back({{kCentre.x() - 400, kCentre.y()}, {kCentre.x() - 390, kCentre.y()}});
  polys.push_back(closedOf(ring10()));
  for (int i = 2; i < 12; ++i)
    polys.push_back(
        {{kCentre.x() + 300, kCentre.y() + 10.0 * i}, {kCentre.x() + 305, kCentre.y() + 10.0 * i}});
  polys.push_back({{kCentre.x() + 400, kCentre.y()},
                   {kCentre.x() + 450, kCentre.y()},
                   {kCentre.x() + 450, kCentre.y() + 50},
                   {kCentre.x() + 400, kCentre.y()}});
  c->addPolylines(polys, QStringLiteral("0"), true);
  std::vector<CadCanvas::SurveyPoint> points;
  const std::vector<QPointF> r = ring10();
  for (int i = 0; i < 10; ++i) {
    CadCanvas::SurveyPoint p;
    p.name = QStringLiteral("P%1").arg(i + 1);
    p.x = r[std::size_t(i)].x();
    p.y = r[std::size_t(i)].y();
    p.layer = QStringLiteral("Pontos_Importados");
    points.push_back(p);
  }
  // A second point on the fourth vertex, with the same coordinates as P4. The dialog is expected
  // to show this code there in place of P4.
  CadCanvas::SurveyPoint sigef = points[3];
  sigef.name = QStringLiteral("ABC-M-0004");
  sigef.layer = QStringLiteral("Pontuacao_SIGEF");
  points.push_back(sigef);
  c->addSurveyPoints(points);
  CadCanvas::ConfrontanteEntry other;
  other.perimeterObjectIndex = 12;
  other.vertexStart = 1;
  other.vertexEnd = 2;
  other.nome = QStringLiteral("Vizinho Doze");
  other.trechoVertexPositions = {polys[12][0], polys[12][1]};
  // This neighbour belongs to object 12 and stays first in the list, so the stretches saved for
  // perimeter 1 start at index 1.
  c->confrontantes.push_back(other);
  CadCanvas::TextLabel t;
  t.x = kCentre.x() + 425;
  t.y = kCentre.y() - 5;
  t.text = QStringLiteral("Vizinho Doze");
  t.layer = QStringLiteral("Confrontantes_Inseridos");
  t.infoRole = QStringLiteral("confrontante_12_0_imovel");
  c->addTextLabels({t});
  // The dialog takes its scale and text height from these two values when nothing ranks before
  // them; some tests overwrite them before opening it.
  c->pontuacaoEscala = 1000;
  c->pontuacaoTexto = 2.5;
  // The tests click at drawing coordinates, so the whole drawing is brought into view first.
  c->zoomExtents();
  return c;
}

// The perimeter is picked at the middle of its first side, away from the vertices. The marks are
// vertex indexes from 0, while the entries count from 1: marks 0, 3, 6 give the stretches 1-4, 4-7
// and 7-1. Null when the action is missing or no dialog opened, so callers check the result.
ConfrontantesDialog* pickAndMark(MainWindow& w, CadCanvas* c, const std::vector<int>& marks) {
  QAction* action = menuAction(w);
  if (!action) return nullptr;
  action->trigger();
  const std::vector<QPointF> r = ring10();
  CanvasClicks::click(c, (r[0] + r[1]) / 2);
  for (int m : marks) CanvasClicks::click(c, r[std::size_t(m)]);
  QTest::keyClick(c, Qt::Key_Return);
  return w.dialogoConfrontantes.data();
}

// Looked up afresh at each use, because the number of cards changes with the spouse button and the
// kind of person. An index out of range gives a default card instead of an assertion.
ConfrontantesDialog::PersonCard card(ConfrontantesDialog* d, int i) {
  return d->personCards.value(i);
}

// Goes through key presses rather than setText, so the field's own handling of input takes part:
// the digits 12345678901 end up saved as 123.456.789-01.
void typeInto(QLineEdit* e, const QString& text) {
  e->setFocus();
  WindowTest::keyChars(e, text);
}

// Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
// list widget itself.
void chooseRow(ConfrontantesDialog* d, int row) {
  const QRect r = d->trechoList->visualItemRect(d->trechoList->item(row));
  QTest::mouseClick(d->trechoList->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Matches both the object name and the caption. If no button fits, nothing is clicked, and the
// caller's wait for the dialog to go away fails.
void clickSave(ConfrontantesDialog* d) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->objectName() == QLatin1String("primaryButton") && b->text() == QLatin1String("Salvar")) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
}

// The last field packs both alignments into one number, horizontal x 10 + vertical: 1 and 2 give
// 12.
QStringList labelsOf(const CadCanvas& c, const QString& prefix) {
  QStringList out;
  for (const CadCanvas::TextLabel& t : c.textLabels)
    if (t.infoRole.startsWith(prefix))
      out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(t.infoRole, t.text, t.layer, t.color.name())
                 .arg(t.height)
                 .arg(t.horizontalAlign * 10 + t.verticalAlign);
  return out;
}

// With no matching label the mean is NaN. Each distance taken from it then fails its "less than"
// check, where a mean of (0, 0) could pass for a real place.
QPointF meanOf(const CadCanvas& c, const QString& prefix) {
  QPointF sum;
  int n = 0;
  for (const CadCanvas::TextLabel& t : c.textLabels)
    if (t.infoRole.startsWith(prefix)) {
      sum += QPointF(t.x, t.y);
      ++n;
    }
  return n ? sum / n : QPointF(qQNaN(), qQNaN());
}

// Prints each entry as its fields in alphabetical order, so the order in the file does not matter.
// The label position depends on a mouse drag, so the entry just says "set" and the numbers go to
// "placed", where they are compared as doubles. Labels of other kinds are left out.
const char* kReadDrawing = R"PY(
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
out = {'entries': [], 'labels': []}
for e in d.get('confrontantes', []):
    out['entries'].append('|'.join('%s=%s' % (k, 'set' if k in ('labelX', 'labelY') else
                                              json.dumps(e[k], ensure_ascii=False, sort_keys=True))
                                   for k in sorted(e)))
    out.setdefault('placed', []).extend([e['labelX'], e['labelY']] if 'labelX' in e else [])
for t in d.get('textLabels', []):
    if t.get('infoRole', '').startswith('confrontante_'):
        out['labels'].append('%s|%s|%s' % (t['infoRole'], t.get('text'), t.get('layer')))
print(json.dumps(out, ensure_ascii=False))
)PY";

// A missing or non-array value gives an empty list.
QStringList strings(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& x : v.toArray()) out << x.toString();
  return out;
}
}  // namespace

// Each test opens its own window on the same fixture drawing, picks and marks through real mouse
// and key events, and then checks three places: the dialog, the command history and the drawing.
// Saving ends with the dialog being deleted, so the tests hold it in a QPointer and wait for that
// before they read the results.
class TestConfrontantesCommand : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test and each data row, so answers queued by one do not reach
  // the next.
  void init() {
    MrvdTestResponder* r = MrvdTestResponder::current();
    if (r) r->clear();
  }
  void wholeRoad();
  void saveChecks_data();
  void saveChecks();
  void marksAndHeights_data();
  void marksAndHeights();
  void scaleCaptionSaysWhere_data();
  void scaleCaptionSaysWhere();
};

void TestConfrontantesCommand::wholeRoad() {
  // Declared before the window and therefore destroyed after it, so it is still there for
  // questions asked while the window goes down.
  MrvdTestResponder responder;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = fixture(*w);
  // Snapshot of the other perimeter's label, compared again after the save and after the undo to
  // show that neither touches it.
  const QStringList label12 = labelsOf(*c, QStringLiteral("confrontante_12_"));
  const int before = WindowTest::history(*w).size();
  ConfrontantesDialog* d = pickAndMark(*w, c, {0, 3, 6});
  QVERIFY(d);
  QCOMPARE(d->vertexCodes,
           QStringList({"P1", "P2", "P3", "ABC-M-0004", "P5", "P6", "P7", "P8", "P9", "P10"}));
  QCOMPARE(d->textHeight(), 2.5);  // the drawing's point-label size, inside 0.99..5.01 x 1:1000
  QCOMPARE(d->trechoList->count(), 3);
  QCOMPARE(d->trechoList->item(2)->text(),
           QStringLiteral("3. P7 → P1\n(sem nome) — Imóvel de Matrícula"));

  // Stretch 1: a single woman who marries in the form: she becomes "casada", he "casado".
  typeInto(card(d, 0).nome, QStringLiteral("Ana Souza"));
  typeInto(card(d, 0).cpf, QStringLiteral("12345678901"));
  card(d, 0).estadoCivil->setCurrentText(QStringLiteral("solteira"));
  // The button adds a second card and changes the civil status on both. The entry keeps one text a
  // field, joined in card order, hence "casada; casado" in the saved file.
  QTest::mouseClick(d->addSpouseButton, Qt::LeftButton);
  QCOMPARE(d->personCards.size(), 2);
  typeInto(card(d, 1).nome, QStringLiteral("Rui Souza"));
  typeInto(d->imovelNumero, QStringLiteral("4.774"));
  // Stretch 2: a watercourse.
  chooseRow(d, 1);
  QCOMPARE(d->currentTrecho, 1);
  d->divisaTipo->setCurrentIndex(1);
  typeInto(d->cursoNome, QStringLiteral("Água Branca"));
  typeInto(card(d, 0).nome, QStringLiteral("Beto"));
  // Stretch 3: a company on a "posse".
  chooseRow(d, 2);
  QTest::mouseClick(d->pessoaJuridica, Qt::LeftButton);
  // A company also has two cards: its own and one for a person. The company has no nationality,
  // but its place is kept, so the field is saved as "; Brasileiro".
  QCOMPARE(d->personCards.size(), 2);
  typeInto(card(d, 0).nome, QStringLiteral("Cia X"));
  typeInto(card(d, 1).nome, QStringLiteral("Duda"));
  d->imovelTipo->setCurrentIndex(2);

  // The label of stretch 1 dragged 30 px right on the minimap.
  ConfrontantesMiniMap* map = d->miniMap;
  // repaint() draws at once, where update() would wait for the event loop, so the map is current
  // when the block's centre is read from it.
  map->repaint();
  const QPointF from = map->toScreen(map->currentBlocks()[0].center);
  QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, from.toPoint());
  QTest::mouseMove(map, (from + QPointF(30, 0)).toPoint());
  QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, (from + QPointF(30, 0)).toPoint());
  QVERIFY(d->trechoEntries[0].labelDefinido);
  // Copied out now, because the dialog and its entries are gone once the save has finished.
  const QPointF placed(d->trechoEntries[0].labelX, d->trechoEntries[0].labelY);
  // Stretch 3 was the current one until here; dragging the label of stretch 1 also selects that
  // stretch.
  QCOMPARE(d->currentTrecho, 0);

  QPointer<ConfrontantesDialog> guard(d);
  clickSave(d);
  // The guard turns null when the dialog is destroyed, which may take a turn of the event loop.
  // From then on d must not be used until it is assigned again.
  QTRY_VERIFY(!guard);
  QCOMPARE(
      WindowTest::newLines(*w, before),
      QStringList(
          {kTitle + " — clique no perímetro fechado do imóvel principal",
           kTitle +
               " — clique nas linhas tracejadas de divisão (uma ponta de cada uma toca o vértice "
               "onde a confrontação muda); clicar de novo numa marca desmarca; Enter/Espaço "
               "termina "
               "(mín. 2 marcas), ESC cancela",
           kTitle + " — 1 marcado(s); Enter/Espaço termina (mín. 2), ESC cancela",
           kTitle + " — 2 marcado(s); Enter/Espaço termina (mín. 2), ESC cancela",
           kTitle + " — 3 marcado(s); Enter/Espaço termina (mín. 2), ESC cancela",
           kTitle + " — 3 trecho(s) salvo(s) na escala 1:1000, texto 2,5"}));
  QCOMPARE(w->marcacoesConfrontantesFeitas, 1);

  // The saved drawing, read by Python.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("d.mrvd"));
  QVERIFY(c->saveToFile(path));
  const QJsonObject read = RunTool::pythonJson(QString::fromUtf8(kReadDrawing), {path});
  const std::vector<QPointF> r = ring10();
  // Both ends are included and the index wraps after 9, so positions(6, 0) lists the vertices 6,
  // 7, 8, 9 and 0. The end is tested after the point is added, so equal ends would give one point
  // and not a whole round.
  auto positions = [&r](int from, int to) {
    QStringList pts;
    for (int i = from;; i = (i + 1) % 10) {
      pts << QStringLiteral("{\"x\": %1, \"y\": %2}")
                 .arg(r[std::size_t(i)].x(), 0, 'g', QLocale::FloatingPointShortest)
                 .arg(r[std::size_t(i)].y(), 0, 'g', QLocale::FloatingPointShortest);
      if (i == to) break;
    }
    return QStringLiteral("[") + pts.join(QStringLiteral(", ")) + QStringLiteral("]");
  };
  const QString common = QStringLiteral("mostrarProprietarioNoMapa=true|");
  // The neighbour of object 12 comes first, then the three stretches. Some fields are written only
  // where they apply: labelX and labelY for the dragged stretch, the watercourse and road fields
  // for the one with divisaTipo 1.
  QStringList expected = {
      QStringLiteral("cpfCnpj=\"Vizinho\"").left(0) +
          "cpfCnpj=\"\"|endereco=\"\"|estadoCivil=\"\"|imovelNumero=\"\"|imovelTipo=0|" + common +
          "nacionalidade=\"\"|nome=\"Vizinho "
          "Doze\"|perimeterObjectIndex=12|profissao=\"\"|regimeBens=\"\"|rg=\"\"|"
          "tipoPessoa=0|trechoVertexPositions=" +
          QStringLiteral("[{\"x\": %1, \"y\": %2}, {\"x\": %3, \"y\": %2}]")
              .arg(kCentre.x() + 400, 0, 'g', QLocale::FloatingPointShortest)
              .arg(kCentre.y(), 0, 'g', QLocale::FloatingPointShortest)
              .arg(kCentre.x() + 450, 0, 'g', QLocale::FloatingPointShortest) +
          "|vertexEnd=2|vertexStart=1",
      "cpfCnpj=\"123.456.789-01\"|endereco=\"\"|estadoCivil=\"casada; "
      "casado\"|imovelNumero=\"4.774\"|imovelTipo=0|"
      "labelX=set|labelY=set|" +
          common +
          "nacionalidade=\"Brasileiro; Brasileiro\"|nome=\"Ana Souza; Rui Souza\"|"
          "perimeterObjectIndex=1|profissao=\"\"|regimeBens=\"\"|rg=\"\"|tipoPessoa=0|"
          "trechoVertexPositions=" +
          positions(0, 3) + "|vertexEnd=4|vertexStart=1",
      "cpfCnpj=\"\"|cursoNome=\"Água "
      "Branca\"|cursoSentido=0|cursoTipo=0|divisaTipo=1|endereco=\"\"|estadoCivil=\"\"|"
      "imovelNumero=\"\"|imovelTipo=0|" +
          common +
          "nacionalidade=\"Brasileiro\"|nome=\"Beto\"|perimeterObjectIndex=1|"
          "profissao=\"\"|regimeBens=\"\"|rg=\"\"|tipoPessoa=0|trechoVertexPositions=" +
          positions(3, 6) + "|vertexEnd=7|vertexStart=4|viaNome=\"\"|viaTipo=0",
      "cpfCnpj=\"\"|endereco=\"\"|estadoCivil=\"\"|imovelNumero=\"\"|imovelTipo=2|" + common +
          "nacionalidade=\"; Brasileiro\"|nome=\"Cia X; "
          "Duda\"|perimeterObjectIndex=1|profissao=\"\"|regimeBens=\"\"|"
          "rg=\"\"|tipoPessoa=1|trechoVertexPositions=" +
          positions(6, 0) + "|vertexEnd=1|vertexStart=7"};
  QCOMPARE(strings(read.value("entries")), expected);
  const QJsonArray stored = read.value("placed").toArray();
  // One x and one y: only the dragged stretch stores a position, while the other two leave theirs
  // to the automatic placement.
  QCOMPARE(stored.size(), 2);
  QCOMPARE(stored[0].toDouble(), placed.x());
  QCOMPARE(stored[1].toDouble(), placed.y());

  // The expected labels are built from linesFor: the last line of a block is the property and
  // takes the role "imovel", the lines before it are prop0, prop1 and so on. Entry s + 1 is used
  // because entry 0 belongs to object 12.
  QStringList roles;
  for (std::size_t s = 0; s < 3; ++s) {
    const CadCanvas::ConfrontanteEntry& e = c->confrontantes[s + 1];
    const QStringList lines = ConfrontanteLabels::linesFor(e);
    for (int k = 0; k < lines.size(); ++k)
      roles << QStringLiteral("%1|%2|Confrontantes_Inseridos")
                   .arg(k == lines.size() - 1
                            ? QStringLiteral("confrontante_1_%1_imovel").arg(s)
                            : QStringLiteral("confrontante_1_%1_prop%2").arg(s).arg(k),
                        lines[k]);
  }
  QCOMPARE(strings(read.value("labels")),
           QStringList({"confrontante_12_0_imovel|Vizinho Doze|Confrontantes_Inseridos"}) + roles);
  QCOMPARE(labelsOf(*c, QStringLiteral("confrontante_12_")), label12);
  // The stored position is the centre of the block, so it is compared with the mean of its lines
  // and not with any single one.
  const QPointF mean = meanOf(*c, QStringLiteral("confrontante_1_0_"));
  QVERIFY2(std::hypot(mean.x() - placed.x(), mean.y() - placed.y()) < 1e-6,
           "the dragged block sits where it was left");
  for (const QString& l : labelsOf(*c, QStringLiteral("confrontante_1_")))
    QVERIFY2(l.endsWith(QStringLiteral("|#d7dde5|2.5|12")), qPrintable(l));

  // One Ctrl+Z gives back the entries and the labels together.
  c->setFocus();
  // Sent as a key press to the focused canvas, so the shortcut is covered as well as the undo
  // itself.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(int(c->confrontantes.size()), 1);
  QCOMPARE(labelsOf(*c, QStringLiteral("confrontante_1_")), QStringList());
  QCOMPARE(labelsOf(*c, QStringLiteral("confrontante_12_")), label12);
  c->redo();
  // The one neighbour of object 12 plus the three stretches.
  QCOMPARE(int(c->confrontantes.size()), 4);

  // The block of stretch 2 moved in the drawing stays there through the next save.
  const QPointF old2 = meanOf(*c, QStringLiteral("confrontante_1_1_"));
  // Moves the labels only, not the entry, which has no position of its own yet. The next save
  // therefore has to read the place from the drawing.
  for (CadCanvas::TextLabel& t : c->textLabels)
    if (t.infoRole.startsWith(QStringLiteral("confrontante_1_1_"))) {
      t.x += 5;
      t.y += 7;
    }
  int labelIndex = -1;
  for (int i = 0; i < int(c->textLabels.size()); ++i)
    if (c->textLabels.at(std::size_t(i)).infoRole == QLatin1String("confrontante_1_2_imovel"))
      labelIndex = i;
  QVERIFY(labelIndex >= 0);
  const int beforeReopen = WindowTest::history(*w).size();
  // Editing a neighbour label opens the dialog on the whole perimeter with no new pick or marks.
  // The role ends in stretch number 2, counted from 0, so the third row must be selected.
  w->editTextLabel(c, labelIndex);
  d = w->dialogoConfrontantes.data();
  QVERIFY(d);
  QCOMPARE(WindowTest::newLines(*w, beforeReopen),
           QStringList({kTitle + " — reabrindo a edição dos confrontantes deste perímetro",
                        kTitle + " — 3 trecho(s) já cadastrado(s) vieram preenchidos (os mesmos "
                                 "dados usados no Gerar "
                                 "Anuência(s))"}));
  QCOMPARE(d->currentTrecho, 2);  // the stretch of the clicked label
  QCOMPARE(d->trechoList->item(0)->text(),
           QStringLiteral("1. P1 → ABC-M-0004\nAna Souza e mais 1 — Imóvel de Matrícula nº 4.774"));
  guard = d;
  clickSave(d);
  QTRY_VERIFY(!guard);
  const QPointF now2 = meanOf(*c, QStringLiteral("confrontante_1_1_"));
  // Stretch 2 was not touched in the reopened dialog, so what remains after taking off the (5, 7)
  // shift must be close to zero.
  QVERIFY2(std::hypot(now2.x() - old2.x() - 5, now2.y() - old2.y() - 7) < 1e-6, "moved block kept");
  QCOMPARE(w->marcacoesConfrontantesFeitas, 2);
}

void TestConfrontantesCommand::saveChecks_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("last");
  // Is 1 only where stretches were really stored. A refused or cancelled save must not let a
  // waiting workflow go on.
  QTest::addColumn<int>("counted");  // neighbour saves counted for the workflows that wait
  QTest::newRow("drawing closed") << "close" << kTitle + " — o desenho foi fechado; nada foi salvo."
                                  << 0;
  QTest::newRow("perimeter changed")
      << "move" << kTitle + " — o perímetro mudou desde que a janela foi aberta; nada foi salvo."
      << 0;
  QTest::newRow("another drawing active")
      << "other" << kTitle + " — 3 trecho(s) salvo(s) na escala 1:1000, texto 2,5" << 1;
  QTest::newRow("cancelled") << "cancel" << kTitle + " — cancelado." << 0;
}

void TestConfrontantesCommand::saveChecks() {
  QFETCH(QString, action);
  QFETCH(QString, last);
  QFETCH(int, counted);
  MrvdTestResponder responder;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // A QPointer, because the "close" row destroys the canvas while the dialog is still open.
  QPointer<CadCanvas> c = fixture(*w);
  ConfrontantesDialog* d = pickAndMark(*w, c, {0, 3, 6});
  QVERIFY(d);
  for (int row = 0; row < 3; ++row) {
    chooseRow(d, row);
    typeInto(card(d, 0).nome, QStringLiteral("Dono %1").arg(row));
  }
  // A second start brings the open dialog forward instead of a second one.
  menuAction(*w)->trigger();
  QCOMPARE(w->findChildren<ConfrontantesDialog*>().size(), 1);
  CadCanvas* other = nullptr;
  if (action == QLatin1String("close")) {
    // The flag is cleared and a No is queued, so that closing cannot be held up by a question
    // about saving. The wait below covers a deletion that happens later.
    c->modified = false;
    responder.button(QMessageBox::No);
    w->subWindowFor(c)->close();
    QTRY_VERIFY(!c);
  } else if (action == QLatin1String("move")) {
    // Moves the third vertex by 2 cm. The object keeps its index and its number of points, so only
    // a comparison of the coordinates can notice the change. Index 2 is neither the first nor the
    // closing point, so the ring stays closed.
    c->setObjectGeometry(1, [] {
      std::vector<QPointF> r = closedOf(ring10());
      r[2] += QPointF(0.02, 0);
      return CadCanvas::Vertices(r.begin(), r.end());
    }());
  } else if (action == QLatin1String("other")) {
    // Makes a new drawing the active one while the dialog is open. If the canvas did not change,
    // the pointer is set to null and the check on the second drawing is skipped.
    WindowTest::type(*w, QStringLiteral("NOVO"));
    other = w->canvas();
    if (other == c.data()) other = nullptr;
  }
  // After "close" the canvas is already null, so nothing may be read from it; the checks on
  // entries below leave that row out for the same reason.
  const std::size_t entriesBefore = c ? c->confrontantes.size() : 0;
  QPointer<ConfrontantesDialog> guard(d);
  if (action == QLatin1String("cancel"))
    d->reject();
  else
    clickSave(d);
  QTRY_VERIFY(!guard);
  // Compares just the last line of the history, since the lines for the pick and the marks come
  // before it in each row.
  QCOMPARE(WindowTest::history(*w).last(), last);
  QCOMPARE(w->marcacoesConfrontantesFeitas, counted);
  if (action == QLatin1String("move") || action == QLatin1String("cancel")) {
    QCOMPARE(c->confrontantes.size(), entriesBefore);
    QCOMPARE(labelsOf(*c, QStringLiteral("confrontante_1_")), QStringList());
  }
  if (action == QLatin1String("other")) {
    // Stored into the drawing the dialog was opened on, not the active one.
    QCOMPARE(int(c->confrontantes.size()), 4);
    if (other) QCOMPARE(int(other->confrontantes.size()), 0);
  }
}

void TestConfrontantesCommand::marksAndHeights_data() {
  QTest::addColumn<QList<int>>("marks");
  QTest::addColumn<double>("scale");        // the drawing's point-label scale
  QTest::addColumn<double>("pointText");    // the drawing's point-label text size
  QTest::addColumn<double>("labelHeight");  // an old neighbour label of this perimeter; 0: none
  QTest::addColumn<QString>("stretches");
  QTest::addColumn<double>("height");
  QTest::addColumn<QString>("saved");
  // Marks 2 and 7 are the vertices 3 and 8. The second stretch runs from 8 over vertex 10 to 3,
  // giving "3-8 8-3".
  QTest::newRow("two marks wrap past the last vertex")
      << QList<int>{2, 7} << 1000.0 << 2.5 << 0.0 << "3-8 8-3" << 2.5
      << "2 trecho(s) salvo(s) na escala 1:1000, texto 2,5";
  QTest::newRow("every vertex, one stretch per side")
      << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 1000.0 << 2.5 << 0.0
      << "1-2 2-3 3-4 4-5 5-6 6-7 7-8 8-9 9-10 10-1" << 2.5
      << "10 trecho(s) salvo(s) na escala 1:1000, texto 2,5";
  // At 1:1000 a height counts only from 0.99 to 5.01. A point size of 6.0 is outside, so the
  // height falls back to 2.0. In the rows below, an old label of 3.0 beats the point size 2.5, but
  // one of 5.2 is passed over and 2.5 is used.
  QTest::newRow("point size outside the range")
      << QList<int>{0, 5} << 1000.0 << 6.0 << 0.0 << "1-6 6-1" << 2.0
      << "2 trecho(s) salvo(s) na escala 1:1000, texto 2,0";
  QTest::newRow("an old label's height wins")
      << QList<int>{0, 5} << 1000.0 << 2.5 << 3.0 << "1-6 6-1" << 3.0
      << "2 trecho(s) salvo(s) na escala 1:1000, texto 3,0";
  QTest::newRow("old label height outside the range")
      << QList<int>{0, 5} << 1000.0 << 2.5 << 5.2 << "1-6 6-1" << 2.5
      << "2 trecho(s) salvo(s) na escala 1:1000, texto 2,5";
  // 999.6 is rounded to a whole number for the message, and with a point size of 0 the height
  // again falls back to 2.0.
  QTest::newRow("scale 999.6 reads 1:1000")
      << QList<int>{0, 5} << 999.6 << 0.0 << 0.0 << "1-6 6-1" << 2.0
      << "2 trecho(s) salvo(s) na escala 1:1000, texto 2,0";
}

void TestConfrontantesCommand::marksAndHeights() {
  QFETCH(QList<int>, marks);
  QFETCH(double, scale);
  QFETCH(double, pointText);
  QFETCH(double, labelHeight);
  QFETCH(QString, stretches);
  QFETCH(double, height);
  QFETCH(QString, saved);
  MrvdTestResponder responder;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = fixture(*w);
  // Set before the dialog is opened, because it has already chosen its scale and height when it
  // appears.
  c->pontuacaoEscala = scale;
  c->pontuacaoTexto = pointText;
  // A label alone, without a stored entry for perimeter 1: its role is enough for the height to be
  // taken from it.
  if (labelHeight > 0) {
    CadCanvas::TextLabel t;
    t.height = labelHeight;
    t.text = QStringLiteral("antigo");
    t.infoRole = QStringLiteral("confrontante_1_0_imovel");
    c->textLabels.push_back(t);
  }
  ConfrontantesDialog* d = pickAndMark(*w, c, std::vector<int>(marks.begin(), marks.end()));
  QVERIFY(d);
  QStringList got;
  for (const CadCanvas::ConfrontanteEntry& e : d->trechoEntries)
    got << QStringLiteral("%1-%2").arg(e.vertexStart).arg(e.vertexEnd);
  QCOMPARE(got.join(' '), stretches);
  // Checked before the save, so a wrong choice shows up here and not only in the labels that are
  // written.
  QCOMPARE(d->textHeight(), height);
  for (int row = 0; row < d->trechoList->count(); ++row) {
    chooseRow(d, row);
    typeInto(card(d, 0).nome, QStringLiteral("Dono"));
  }
  QPointer<ConfrontantesDialog> guard(d);
  clickSave(d);
  QTRY_VERIFY(!guard);
  QCOMPARE(WindowTest::history(*w).last(), kTitle + " — " + saved);
  // Also shows that the old label was replaced: in the row with 5.2 it would fail the comparison
  // with 2.5 if it were still there.
  for (const CadCanvas::TextLabel& t : c->textLabels)
    if (t.infoRole.startsWith(QLatin1String("confrontante_1_"))) QCOMPARE(t.height, height);
}

void TestConfrontantesCommand::scaleCaptionSaysWhere_data() {
  QTest::addColumn<QString>("blockScale");  // the identification block's; empty: no block
  QTest::addColumn<double>("pointScale");   // the point labels' scale
  QTest::addColumn<QString>("caption");
  QTest::newRow("no block, the point labels' scale")
      << QString() << 1000.0
      << "Trechos referentes à escala 1:1000 (a da Pontuação Automática ou Individual)";
  // The dot is a thousands separator, so "1:2.000" reads as 1:2000. It is used although the point
  // labels say 1:1000.
  QTest::newRow("the block's scale first")
      << "1:2.000" << 1000.0
      << "Trechos referentes à escala 1:2000 (lida do Bloco de Identificação)";
  QTest::newRow("a block without a scale, the point labels'")
      << "" << 500.0
      << "Trechos referentes à escala 1:500 (a da Pontuação Automática ou Individual)";
  // With neither source the dialog takes 1:2000 and says in the caption that this is the default.
  QTest::newRow("no scale anywhere")
      << QString() << 0.0
      << "Trechos referentes à escala 1:2000 (padrão: o desenho não tem escala no Bloco de "
         "Identificação nem na Pontuação)";
}

// The neighbours dialog names where the scale of its texts came from.
void TestConfrontantesCommand::scaleCaptionSaysWhere() {
  QFETCH(QString, blockScale);
  QFETCH(double, pointScale);
  QFETCH(QString, caption);
  MrvdTestResponder responder;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = fixture(*w);
  c->pontuacaoEscala = pointScale;
  // The test is for null, not for empty: a null string adds no block, while an empty one still
  // adds a block, whose scale is then blank.
  if (!blockScale.isNull()) {
    CadCanvas::PropertyInfoBlock b;
    b.escala = blockScale;
    c->infoBlocks.push_back(b);
  }
  ConfrontantesDialog* d = pickAndMark(*w, c, {0, 5});
  QVERIFY(d);
  QCOMPARE(d->findChild<QLabel*>("scaleCaptionLabel")->text(), caption);
  d->close();
}

QTEST_MAIN(TestConfrontantesCommand)
#include "tst_confrontantes_command.moc"
