// The SIGEF table window filled in advance from a real drawing: limit types from the
// lines along each stretch, neighbours recorded for the perimeter, the identification page
// from the identification block and the learned memory, the banner and the undo.
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/SigefTablePrefill.h"
#include "tests/common/SigefTableFixture.h"
#include "tests/common/TableTyping.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"

// Layer names matter as much as geometry here, because the expected limit code comes from the
// layer. Points are small offsets in metres that Scene::draw shifts by kOrigin, so a test can say
// 0.4 m beside the west side as x = -0.4.
struct DrawnLine {
  QString layer;
  QList<QPointF> points;  // relative to the scene's origin
};
using DrawnLines = QList<DrawnLine>;
using Entries = QList<CadCanvas::ConfrontanteEntry>;
// QtTest keeps each data column in a QVariant, so a type used in addColumn and QFETCH has to be
// declared as a metatype, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(DrawnLines)
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(CadCanvas::PropertyInfoBlock)

namespace {

// The drawing sits at large coordinates, so the tolerances are exercised on big numbers. A double
// near 7,400,000 still resolves about a billionth, which leaves the centimetre offsets in the
// cases intact.
const QPointF kOrigin(700000, 7400000);
QPointF at(double x, double y) {
  return kOrigin + QPointF(x, y);
}

// Builds the full tooltip expected on a filled cell; callers pass just the reason. The text must
// match to the character, dash and final full stop included, because the tests compare whole
// strings.
QString tip(const QString& reason) {
  return QStringLiteral("Preenchido automaticamente — ") + reason +
         QStringLiteral(". Confira antes de exportar.");
}

// A 120 x 30 m rectangle, clockwise from the south-west corner.
QList<QPointF> rectangle() {
  // Row i of the table stands for the stretch from vertex i to vertex i + 1, and the last row
  // closes the ring. Two lengths, 30 m and 120 m, let the limit tests try two different tolerances
  // on one shape.
  return {at(0, 0), at(0, 30), at(120, 30), at(120, 0)};
}

// Eight vertices around a 100 m square.
QList<QPointF> octagon() {
  // All stretches are 50 m long. Row 0 runs from (0, 0) to (0, 50) and row 7 from (50, 0) back to
  // (0, 0), so a neighbour can span the place where the numbering starts again.
  return {at(0, 0),     at(0, 50),   at(0, 100), at(50, 100),
          at(100, 100), at(100, 50), at(100, 0), at(50, 0)};
}

// One test's world: a window with a drawn perimeter, a private memory file and, once open() has
// run, the table window. The order is construct, check c, add lines, blocks and neighbours, then
// open(), since the fill runs once inside open() and does not see what is added later.
struct Scene {
  std::unique_ptr<MainWindow> mw;
  CadCanvas* c = nullptr;
  std::shared_ptr<SigefTableParts> p;
  QList<QPointF> ring;
  QTemporaryDir dir;
  int perimeter = -1;

  // Sets up the drawing but leaves the table window closed. The vertices must not be empty,
  // because the ring is closed with its first point.
  explicit Scene(const QList<QPointF>& vertices, const QJsonObject& memory = {}) : ring(vertices) {
    const QString path = dir.filePath(QStringLiteral("sigef-memoria.json"));
    // The variable is process-wide, so each Scene points it at its own temporary folder before the
    // main window exists. unreadableMemory() reads it back to find the same file.
    qputenv("MARVENDO_SIGEF_MEMORIA", path.toUtf8());
    // With no memory given the file is not created at all, so those tests run against a missing
    // file and not an empty one.
    if (!memory.isEmpty()) {
      QFile f(path);
      if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(memory).toJson());
    }
    mw = WindowTest::makeWindow();
    if (mw) c = mw->canvas();
    // A constructor cannot fail a test by itself, so it stops here with c null and perimeter at
    // -1. That is why the tests check s.c before they use anything else.
    if (!c) return;
    // A far-off dummy line takes index 0 so that the perimeter lands on index 1. The neighbour
    // entries hard-code that 1, and a mix-up between "first object" and "this perimeter" would
    // show.
    c->addPolylines({{QPointF(-5000, -5000), QPointF(-5001, -5000)}}, QStringLiteral("0"), false);
    std::vector<QPointF> closed(ring.begin(), ring.end());
    // The first vertex is repeated at the end, so the rectangle is stored as five points and its
    // last side really exists as a segment.
    closed.push_back(ring.first());
    c->addPolylines({closed}, QStringLiteral("Perímetro"), false);
    perimeter = int(c->polylines.size()) - 1;
  }
  // The dialog goes first, while the main window it was filled from is still alive, since members
  // are destroyed after this body. p stays null when a test stops before open().
  ~Scene() {
    if (p) delete p->dialog.data();
  }
  // Each line becomes its own polyline, added after the perimeter and in list order. That order is
  // significant: when two layers with a known code lie along one stretch, the earlier one is
  // expected to win.
  void draw(const DrawnLines& lines) {
    for (const DrawnLine& l : lines) {
      std::vector<QPointF> pts;
      for (const QPointF& q : l.points) pts.push_back(kOrigin + q);
      c->addPolylines({pts}, l.layer, false);
    }
  }
  // Builds the table with one row per vertex, runs the fill on it and shows it. There may be no
  // more names than vertices, because each name is written into an existing item. A failed QVERIFY
  // in here records the failure and leaves open(), but the calling test goes on.
  void open(const QStringList& names = {}, bool dark = false) {
    p = SigefTableFixture::makeUnfilled(int(ring.size()), dark);
    // Vertex names go in before the run, because the positioning method is filled from the type
    // letter inside the name, such as the M in ABC-M-0001.
    for (int r = 0; r < names.size(); ++r) p->table->item(r, 0)->setText(names[r]);
    SigefPrefillInput in;
    in.rowPositions = ring;
    in.outline.assign(ring.begin(), ring.end());
    // rowPositions has one point per row and stays open, while the outline repeats its first
    // point: 4 positions against 5 outline points for the rectangle.
    in.outline.push_back(ring.first());
    SigefTablePrefill::run(*mw, p, in);
    p->dialog->resize(1100, 700);
    p->dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(p->dialog.data(), TimeScale::timeout(5000)));
  }
  // Stands for the user editing a cell, as opposed to the direct setText in open(). Tests use it
  // where a hand-made change must be told apart from a filled value.
  void type(int row, const QString& header, const QString& text) {
    TableTyping::type(p->table, row, p->column(header), text);
  }
  // Returns null when the table has no item at that place, so a caller that dereferences the
  // result must know that the cell exists.
  QTableWidgetItem* cell(int row, const QString& header) const {
    return p->table->item(row, p->column(header));
  }
  // Reads a whole column top to bottom, so one comparison also proves that the rows which should
  // stay blank did. A missing item and an unset role both read as an empty string. Passing a role
  // reaches the data stored behind the visible text, such as the layer or the neighbour key.
  QStringList column(const QString& header, int role = Qt::DisplayRole) const {
    QStringList out;
    for (int r = 0; r < p->table->rowCount(); ++r) {
      const QTableWidgetItem* it = cell(r, header);
      out << (it ? it->data(role).toString() : QString());
    }
    return out;
  }
  QStringList tooltips(const QString& header) const {
    QStringList out;
    for (int r = 0; r < p->table->rowCount(); ++r)
      out << (cell(r, header) ? cell(r, header)->toolTip() : QString());
    return out;
  }
  QString banner() const { return p->summary->text(); }
  // The fourteen identification values in their field order.
  QStringList fields() const {
    // Expected lists are patched by position, for example index 8 for the CNS and 13 for the side,
    // so this order must stay in step with kInitial and with the full list in
    // identification_data().
    return {p->naturezaServico->currentText(),
            p->tipoPessoa->currentText(),
            p->nome->text(),
            p->cpfCnpj->text(),
            p->denominacao->text(),
            p->situacao->currentText(),
            p->naturezaArea->currentText(),
            p->codigoImovel->text(),
            p->cns->text(),
            p->tipoIdentificacao->currentText(),
            p->valorIdentificacao->text(),
            p->municipios->text(),
            p->parcelaNumero->text(),
            p->lado->currentText()};
  }
  QStringList originLabels() const {
    QStringList out;
    // Labels that exist but are hidden do not count as a shown origin. Duplicates are kept, so the
    // list also tells how many fields were filled from each source, and sorting frees the
    // comparison from the order in which the widgets were created.
    for (QLabel* l : p->dialog->findChildren<QLabel*>(QStringLiteral("sigefAutoOrigem")))
      if (!l->isHidden()) out << l->text();
    out.sort();
    return out;
  }
};

// The page as it opens with nothing filled, also the state that the undo must bring back. The
// "..-" is an empty CPF: a line edit with an input mask returns its separators even when no digit
// was typed.
const QStringList kInitial = {"Particular", "Física", "", "..-",        "", "Imóvel Registrado",
                              "Particular", "",       "", "Matrícula:", "", "",
                              "001",        "Externo"};

// A complete identification block at an offset from kOrigin; tests blank or replace single fields
// to get their case. The stray spaces, the mixed case and the bare digits are deliberate: " José
// da Silva " must arrive as JOSÉ DA SILVA and 12345678909 as 123.456.789-09.
CadCanvas::PropertyInfoBlock block(double x, double y) {
  CadCanvas::PropertyInfoBlock b;
  b.x = kOrigin.x() + x;
  b.y = kOrigin.y() + y;
  b.imovel = QStringLiteral(" Fazenda Boa Vista ");
  b.matricula = QStringLiteral(" 12.345 ");
  b.ccir = QStringLiteral("950.041.012.345-6");
  b.municipioComarca = QStringLiteral("Campinas");
  b.estado = QStringLiteral("São Paulo");
  b.cns = QStringLiteral(" 111930 ");
  CadCanvas::PropertyInfoOwner o;
  o.nome = QStringLiteral(" José da Silva ");
  o.cpfCnpj = QStringLiteral("12345678909");
  b.proprietarios = {o};
  return b;
}

// Records who lies along a run of vertices. n positions cover n - 1 rows, so r[2], r[3], r[4] mean
// rows 2 and 3. With no positions the caller sets vertexStart and vertexEnd instead. Several names
// go into one string, separated by semicolons.
CadCanvas::ConfrontanteEntry neighbour(const QString& names, const QList<QPointF>& positions,
                                       int perimeter) {
  CadCanvas::ConfrontanteEntry e;
  e.perimeterObjectIndex = perimeter;
  e.nome = names;
  e.trechoVertexPositions = positions;
  return e;
}

}  // namespace

// QtTest runs the private slots in the order declared and feeds each one from the slot of the same
// name ending in _data, where there is one. The tests share no objects, since each builds its own
// Scene or dialog.
class TstSigefPrefill : public QObject {
  Q_OBJECT
 private slots:
  void pageLayout();
  void pageReactions();
  void limitType_data();
  void limitType();
  void neighbours_data();
  void neighbours();
  void descritivoFollowsLimit();
  void identification_data();
  void identification();
  void identificationOwnState_data();
  void identificationOwnState();
  void ccirWarningGoesWithTheFirstKey();
  void learnedLookupsAfterTheFill();
  void banner_data();
  void banner();
  void undo();
  void unreadableMemory();
};

// Reads the form back as text, one string per group box with its row labels in order, so a moved,
// renamed or added row fails the comparison. A row without a QLabel would show up as an empty
// piece between the separators.
void TstSigefPrefill::pageLayout() {
  auto p = SigefTableFixture::makeUnfilled(1, false);
  QStringList seen;
  for (QGroupBox* g : p->dialog->findChildren<QGroupBox*>()) {
    auto* form = qobject_cast<QFormLayout*>(g->layout());
    QVERIFY(form);
    QStringList rows;
    for (int r = 0; r < form->rowCount(); ++r) {
      QLayoutItem* label = form->itemAt(r, QFormLayout::LabelRole);
      rows << (label && qobject_cast<QLabel*>(label->widget())
                   ? qobject_cast<QLabel*>(label->widget())->text()
                   : QString());
    }
    seen << g->title() + QStringLiteral(": ") + rows.join(QStringLiteral(" | "));
  }
  QCOMPARE(
      seen,
      QStringList({
          "Identificação do Serviço de Georreferenciamento: Natureza do serviço:",
          "Identificação do Detentor: Tipo pessoa: | Nome: | CPF:",
          "Identificação da Área: Denominação: | Situação: | Natureza da área: | Código do Imóvel "
          "(SNCR/INCRA): | Código do cartório (CNS): | Tipo de identificação: | Matrícula: | "
          "Selecionar "
          "município: | Município(s):",
          "Dados da Aba de Perímetro: Parcela número: | Lado:",
      }));
  // In an input mask 0 accepts a digit without requiring it, and the part after the semicolon is
  // the character shown for a blank. A half-typed document is therefore still acceptable input.
  QCOMPARE(p->cpfCnpj->inputMask(), QStringLiteral("000.000.000-00;_"));
  QVERIFY(p->municipios->isReadOnly());
  QCOMPARE(p->municipios->placeholderText(), QStringLiteral("Nenhum município adicionado"));
  // Index -1 means that no municipality is preselected; otherwise a click on the add button could
  // put in the first one of the list unasked.
  QCOMPARE(p->municipioPicker->currentIndex(), -1);
  QCOMPARE(p->municipioPicker->insertPolicy(), QComboBox::NoInsert);
  QCOMPARE(p->municipioPicker->maxVisibleItems(), 12);
  QCOMPARE(p->municipioPicker->lineEdit()->placeholderText(),
           QStringLiteral("Buscar município..."));
  QCOMPARE(p->summary->objectName(), QStringLiteral("sigefAutoFaixa"));
  delete p->dialog.data();
}

void TstSigefPrefill::pageReactions() {
  auto p = SigefTableFixture::makeUnfilled(1, false);
  p->dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(p->dialog.data(), TimeScale::timeout(5000)));
  // Juridical person: other labels, other mask, the typed document discarded.
  p->cpfCnpj->setFocus();
  // Just the digits are typed, since the mask supplies the dots and the dash. The CPF is entered
  // so that the change of person type has something to discard.
  QTest::keyClicks(p->cpfCnpj, QStringLiteral("12345678909"));
  p->tipoPessoa->setCurrentText(QStringLiteral("Jurídica"));
  QCOMPARE(QStringList({p->nomeLabel->text(), p->cpfLabel->text(), p->cpfCnpj->inputMask(),
                        p->cpfCnpj->text()}),
           QStringList({"Razão Social:", "CNPJ:", "00.000.000/0000-00;_", "../-"}));
  QTest::keyClicks(p->cpfCnpj, QStringLiteral("12345678000195"));
  QCOMPARE(p->cpfCnpj->text(), QStringLiteral("12.345.678/0001-95"));
  // Going back must clear the CNPJ as well: squeezed into the shorter mask, the first 11 of its 14
  // digits would look like a complete CPF.
  p->tipoPessoa->setCurrentText(QStringLiteral("Física"));
  QCOMPARE(QStringList({p->nomeLabel->text(), p->cpfLabel->text(), p->cpfCnpj->text()}),
           QStringList({"Nome:", "CPF:", "..-"}));
  // The number's label follows the identification type; the value stays.
  p->valorIdentificacao->setText(QStringLiteral("4321"));
  p->tipoIdentificacao->setCurrentText(QStringLiteral("Transcrição:"));
  QCOMPARE(p->valorIdentificacaoLabel->text(), QStringLiteral("Transcrição:"));
  QCOMPARE(p->valorIdentificacao->text(), QStringLiteral("4321"));
  // Official names only, each once; the search is emptied after an addition.
  const auto add = [&](const QString& text) {
    // Clears the search, types and clicks add, the way a user would. Clearing first keeps a
    // rejected text from running into the next one.
    p->municipioPicker->lineEdit()->clear();
    QTest::keyClicks(p->municipioPicker->lineEdit(), text);
    QTest::mouseClick(p->adicionarMunicipio, Qt::LeftButton);
  };
  add(QStringLiteral("Campinas-SP"));
  QCOMPARE(p->municipioPicker->currentText(), QString());
  // Four additions leave two entries: the repeated Campinas-SP and its lower-case spelling add
  // nothing, while the spaces around Belo Horizonte-MG are trimmed away.
  add(QStringLiteral("Campinas-SP"));
  add(QStringLiteral("campinas-SP"));
  add(QStringLiteral(" Belo Horizonte-MG "));
  QCOMPARE(p->municipios->text(), QStringLiteral("Campinas-SP; Belo Horizonte-MG"));
  delete p->dialog.data();
}

// Each case places lines beside the rectangle and says, row by row, which code appears and which
// layer was noted. The fence cases bracket the tolerance from both sides: on a 30 m stretch 0.4 m
// passes and 0.6 m fails, on a 120 m stretch 1.1 m passes and 1.3 m fails, so the allowance grows
// with the length.
void TstSigefPrefill::limitType_data() {
  QTest::addColumn<DrawnLines>("lines");
  QTest::addColumn<QStringList>("hidden");
  QTest::addColumn<QStringList>("codes");   // "Tipo Limite" of the four rows
  QTest::addColumn<QStringList>("layers");  // the layer found along each stretch
  // Row 0: west side (30 m, 0.5 m); row 1: north (120 m, 1.2 m); row 2: east; row 3: south.
  const QStringList none = {"", "", "", ""};
  QTest::newRow("30 m stretch, fence 0.4 m off")
      << DrawnLines{{"Cerca", {{-0.4, -2}, {-0.4, 32}}}} << QStringList()
      << QStringList{"LA1", "", "", ""} << QStringList{"Cerca", "", "", ""};
  QTest::newRow("30 m stretch, fence 0.6 m off")
      << DrawnLines{{"Cerca", {{-0.6, -2}, {-0.6, 32}}}} << QStringList() << none << none;
  QTest::newRow("120 m stretch, fence 1.1 m off")
      << DrawnLines{{"Cerca", {{-2, 31.1}, {122, 31.1}}}} << QStringList()
      << QStringList{"", "LA1", "", ""} << QStringList{"", "Cerca", "", ""};
  QTest::newRow("120 m stretch, fence 1.3 m off")
      << DrawnLines{{"Cerca", {{-2, 31.3}, {122, 31.3}}}} << QStringList() << none << none;
  // At 0.2 m the line is near enough, but it ends at x = 60 on a stretch that runs to 120. Being
  // close along half of the side does not make it the limit.
  QTest::newRow("line along the first half only")
      << DrawnLines{{"Cerca", {{-2, 30.2}, {60, 30.2}}}} << QStringList() << none << none;
  // Between its vertices at y = 40 and y = 20 the line passes the corner at y = 30 about 0.65 m
  // away, beyond the 0.5 m allowed there. The wall still counts, so a short overrun at one end
  // does not rule out a line that follows the rest of the side.
  QTest::newRow("bent line of several segments")
      << DrawnLines{{"Muro", {{121, 40}, {120.3, 20}, {120.3, 10}, {119.8, -8}}}} << QStringList()
      << QStringList{"", "", "LA2", ""} << QStringList{"", "", "Muro", ""};
  // All three lie 0.1 m from a side, so distance alone would accept them. The noted layer stays
  // empty too, which means they are passed over and not found without a code.
  QTest::newRow("layers that never give a limit")
      << DrawnLines{{"Perímetro", {{-0.1, -2}, {-0.1, 32}}},
                    {"Curvas de Nível Texto", {{-2, 30.1}, {122, 30.1}}},
                    {"Área 2", {{120.1, 32}, {120.1, -2}}}}
      << QStringList() << none << none;
  // The noted layer and the code are separate results: the cell's text stays blank while the layer
  // behind it reads SUBAREA.
  QTest::newRow("SUBAREA may, with no code of its own")
      << DrawnLines{{"SUBAREA", {{-0.1, -2}, {-0.1, 32}}}} << QStringList() << none
      << QStringList{"SUBAREA", "", "", ""};
  // Divisa is both drawn first and nearer, 0.1 m against 0.2 m, yet Muro is chosen because it has
  // a code to give.
  QTest::newRow("unknown layer first, known second")
      << DrawnLines{{"Divisa", {{-0.1, -2}, {-0.1, 32}}}, {"Muro", {{0.2, -2}, {0.2, 32}}}}
      << QStringList() << QStringList{"LA2", "", "", ""} << QStringList{"Muro", "", "", ""};
  // Cerca is farther away, 0.2 m against 0.1 m, and still wins, so among layers with a code the
  // drawing order decides and not the distance.
  QTest::newRow("both known: the first in drawing order")
      << DrawnLines{{"Cerca", {{0.2, -2}, {0.2, 32}}}, {"Muro", {{-0.1, -2}, {-0.1, 32}}}}
      << QStringList() << QStringList{"LA1", "", "", ""} << QStringList{"Cerca", "", "", ""};
  QTest::newRow("hidden layer") << DrawnLines{{"Cerca", {{-0.1, -2}, {-0.1, 32}}}}
                                << QStringList{"Cerca"} << none << none;
  QTest::newRow("line far outside the perimeter's box")
      << DrawnLines{{"Cerca", {{-6, -2}, {-6, 32}}}} << QStringList() << none << none;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Comparisons with NaN are false, so a check written as "distance greater than tolerance" would
  // let such a line through. Cerca is drawn first and would win if it were accepted, so LA2 from
  // Muro shows that it was left out.
  QTest::newRow("a vertex that is not a number")
      << DrawnLines{{"Cerca", {{-0.1, -2}, {nan, 15}, {-0.1, 32}}},
                    {"Muro", {{-0.2, -2}, {-0.2, 32}}}}
      << QStringList() << QStringList{"LA2", "", "", ""} << QStringList{"Muro", "", "", ""};
  // The repeated vertices make segments with no length, where a projection that divides by the
  // length has nothing to divide by. The ditch runs from y = 6 to y = 24, so it also shows that 18
  // m out of 30 m are enough, unlike the half covered above.
  QTest::newRow("zero-length segments count as their point")
      << DrawnLines{{"Vala", {{120.2, 6}, {120.2, 6}, {120.2, 15}, {120.2, 15}, {120.2, 24}}}}
      << QStringList() << QStringList{"", "", "LA4", ""} << QStringList{"", "", "Vala", ""};
}

void TstSigefPrefill::limitType() {
  QFETCH(DrawnLines, lines);
  QFETCH(QStringList, hidden);
  QFETCH(QStringList, codes);
  QFETCH(QStringList, layers);
  Scene s(rectangle());
  QVERIFY(s.c);
  s.draw(lines);
  // Visibility is set before open(), because the layers are looked at during the fill.
  for (const QString& h : hidden) s.c->layerVisible[h] = false;
  s.open();
  QCOMPARE(s.column(QStringLiteral("Tipo Limite")), codes);
  QCOMPARE(s.column(QStringLiteral("Tipo Limite"), kSigefLayerRole), layers);
  QStringList tips;
  // A tooltip is expected just where a code was written. In the SUBAREA case a layer was noted but
  // nothing was filled, so there is nothing to explain to the user.
  for (int r = 0; r < 4; ++r)
    tips << (codes[r].isEmpty() ? QString()
                                : tip(QStringLiteral("camada %1 no trecho").arg(layers[r])));
  QCOMPARE(s.tooltips(QStringLiteral("Tipo Limite")), tips);
}

// Each case gives the recorded neighbours and what the eight rows should hold. The keys column is
// the normalised name kept behind the description cell: upper case, no accents, several names
// joined by a comma, so Fábio becomes FABIO.
void TstSigefPrefill::neighbours_data() {
  QTest::addColumn<Entries>("entries");
  QTest::addColumn<QJsonObject>("memory");
  QTest::addColumn<QStringList>("cns");
  QTest::addColumn<QStringList>("matricula");
  QTest::addColumn<QStringList>("descritivo");
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QString>("cnsTip");  // tooltip of the first filled CNS
  const QList<QPointF> r = octagon();
  const QStringList e8 = {"", "", "", "", "", "", "", ""};

  CadCanvas::ConfrontanteEntry byNumbers = neighbour(QStringLiteral("Ana Souza; Beto Lima"), {}, 1);
  // Vertex numbers count from 1 and may wrap. From 7 to 2 the run is 7-8, 8-1 and 1-2, which are
  // rows 6, 7 and 0.
  byNumbers.vertexStart = 7;
  byNumbers.vertexEnd = 2;
  byNumbers.cns = QStringLiteral(" 026054 ");
  byNumbers.imovelNumero = QStringLiteral(" 998 ");
  QTest::newRow("vertex numbers 7 to 2 of 8, across the first vertex")
      << Entries{byNumbers} << QJsonObject()
      << QStringList{"026054", "", "", "", "", "", "026054", "026054"}
      << QStringList{"998", "", "", "", "", "", "998", "998"} << e8
      << QStringList{"ANA SOUZA, BETO LIMA", "", "", "", "", "", "ANA SOUZA, BETO LIMA",
                     "ANA SOUZA, BETO LIMA"}
      << tip(QStringLiteral("Inserir Confrontantes (CNS do cartório do confrontante)"));

  CadCanvas::ConfrontanteEntry posse = neighbour(QStringLiteral("Carla"), {r[2], r[3], r[4]}, 1);
  // With this type the CNS and the number given below must not reach the table, although both are
  // present. The two rows get the description alone, built from the names.
  posse.imovelTipo = 2;
  posse.cns = QStringLiteral("026054");
  posse.imovelNumero = QStringLiteral("55");
  QTest::newRow("posse: description only")
      << Entries{posse} << QJsonObject() << e8 << e8
      << QStringList{"", "", "Posse | Carla", "Posse | Carla", "", "", "", ""}
      << QStringList{"", "", "CARLA", "CARLA", "", "", "", ""} << QString();

  // The positions run from r[5] to r[4], against the order of the ring, and must still find row 4.
  // The entry has no CNS or number of its own, so both come from the memory under the normalised
  // name DARIO REIS, while the tooltip keeps the name as it was typed.
  CadCanvas::ConfrontanteEntry learned = neighbour(QStringLiteral("Dario Reis"), {r[5], r[4]}, 1);
  learned.divisaTipo = 1;
  learned.cursoTipo = 3;
  learned.cursoNome = QStringLiteral("Fundo");
  const QJsonObject memory{
      {"confrontantes",
       QJsonObject{{"DARIO REIS", QJsonObject{{"cns", "121111"}, {"matricula", "77"}}}}}};
  QTest::newRow("reversed positions, CNS and matrícula learned before")
      << Entries{learned} << memory << QStringList{"", "", "", "", "121111", "", "", ""}
      << QStringList{"", "", "", "", "77", "", "", ""}
      << QStringList{"", "", "", "", "Por Córrego Fundo", "", "", ""}
      << QStringList{"", "", "", "", "DARIO REIS", "", "", ""}
      << tip(QStringLiteral("Inserir Confrontantes + CNS usado antes para Dario Reis"));

  // One end is 0.02 m off and the other is exact. That is already too far to be the same vertex,
  // so the whole entry finds no row.
  const QList<QPointF> off = {r[0] + QPointF(0.02, 0), r[1]};
  QTest::newRow("positions 2 cm away from the rows")
      << Entries{neighbour(QStringLiteral("Eva"), off, 1)} << memory << e8 << e8 << e8 << e8
      << QString();

  // Both entries cover row 0, the second one in reverse. The row keeps the first, so a later entry
  // does not overwrite an earlier one.
  QTest::newRow("the first entry of two on one stretch")
      << Entries{neighbour(QStringLiteral("Fábio"), {r[0], r[1]}, 1),
                 neighbour(QStringLiteral("Gil"), {r[1], r[0]}, 1)}
      << QJsonObject() << e8 << e8 << e8 << QStringList{"FABIO", "", "", "", "", "", "", ""}
      << QString();

  QTest::newRow("names that are only separators")
      << Entries{neighbour(QStringLiteral(" ; ;"), {r[0], r[1]}, 1)} << QJsonObject() << e8 << e8
      << e8 << e8 << QString();
}

void TstSigefPrefill::neighbours() {
  QFETCH(Entries, entries);
  QFETCH(QJsonObject, memory);
  QFETCH(QStringList, cns);
  QFETCH(QStringList, matricula);
  QFETCH(QStringList, descritivo);
  QFETCH(QStringList, keys);
  QFETCH(QString, cnsTip);
  Scene s(octagon(), memory);
  QVERIFY(s.c);
  // The entries in the data carry a fixed perimeter index of 1, so this stops the test early, with
  // a clear reason, if the drawing ever starts out differently.
  QCOMPARE(s.perimeter, 1);
  s.c->setConfrontantesForPerimeter(
      s.perimeter, std::vector<CadCanvas::ConfrontanteEntry>(entries.begin(), entries.end()));
  s.open();
  QCOMPARE(s.column(QStringLiteral("CNS")), cns);
  QCOMPARE(s.column(QStringLiteral("Matrícula")), matricula);
  QCOMPARE(s.column(QStringLiteral("Descritivo")), descritivo);
  QCOMPARE(s.column(QStringLiteral("Descritivo"), kSigefNeighbourKeyRole), keys);
  // Finds the first row with any text. When the column is blank the result is -1 and the expected
  // tooltip is empty too, so cell() is not asked for a row that does not exist.
  const int first = int(cns.indexOf(QRegularExpression(QStringLiteral(".+"))));
  QCOMPARE(first >= 0 ? s.cell(first, QStringLiteral("CNS"))->toolTip() : QString(), cnsTip);
  for (int r = 0; r < 8; ++r) {
    if (descritivo[r].isEmpty()) continue;
    const bool posse = descritivo[r].startsWith(QStringLiteral("Posse"));
    QCOMPARE(s.cell(r, QStringLiteral("Descritivo"))->toolTip(),
             tip(posse ? QStringLiteral("Inserir Confrontantes (posse)")
                       : QStringLiteral("Inserir Confrontantes + Tipo Limite do trecho")));
  }
}

void TstSigefPrefill::descritivoFollowsLimit() {
  Scene s(octagon());
  QVERIFY(s.c);
  // The fence ends at y = 49, one metre short of row 1, which starts at y = 50. Ana covers both
  // rows but just row 0 gets a limit, and row 1 shows that a neighbour without a limit type yields
  // no description.
  s.draw({{"Cerca", {{-0.2, -1}, {-0.2, 49}}}});
  s.c->setConfrontantesForPerimeter(
      1, {neighbour(QStringLiteral("Ana"), {at(0, 0), at(0, 50), at(0, 100)}, 1)});
  s.open();
  QCOMPARE(s.column(QStringLiteral("Tipo Limite")).mid(0, 2), QStringList({"LA1", ""}));
  QCOMPARE(s.column(QStringLiteral("Descritivo")).mid(0, 2), QStringList({"Por Cerca", ""}));
  // A hand-changed limit refreshes the automatic description; a typed one stays.
  s.type(1, QStringLiteral("Tipo Limite"), QStringLiteral("LA2"));
  QCOMPARE(s.cell(1, QStringLiteral("Descritivo"))->text(), QStringLiteral("Por Muro"));
  // The description has to be typed before the limit changes. The other way round it would simply
  // replace a refreshed text, and nothing would show that a typed one is protected.
  s.type(0, QStringLiteral("Descritivo"), QStringLiteral("Pela cerca velha"));
  s.type(0, QStringLiteral("Tipo Limite"), QStringLiteral("LA2"));
  QCOMPARE(s.cell(0, QStringLiteral("Descritivo"))->text(), QStringLiteral("Pela cerca velha"));
}

void TstSigefPrefill::identification_data() {
  QTest::addColumn<QList<CadCanvas::PropertyInfoBlock>>("blocks");
  QTest::addColumn<QJsonObject>("memory");
  QTest::addColumn<QStringList>("fields");
  QTest::addColumn<QStringList>("origins");  // the origin labels shown, sorted
  QTest::addColumn<QString>("warning");      // the banner after its first line

  const QString bloco = QStringLiteral("Bloco de Identificação");
  const QStringList full = {"Particular",
                            "Física",
                            "JOSÉ DA SILVA",
                            "123.456.789-09",
                            "FAZENDA BOA VISTA",
                            "Imóvel Registrado",
                            "Particular",
                            "950.041.012.345-6",
                            "111930",
                            "Matrícula:",
                            "12.345",
                            "Campinas-SP",
                            "001",
                            "Externo"};
  // Seven labels for seven written lines: name, CPF, denomination, property code, CNS, number and
  // municipality. Values that merely equal the default, such as Física, carry no origin.
  QTest::newRow("complete block") << QList<CadCanvas::PropertyInfoBlock>{block(60, 50)}
                                  << QJsonObject() << full
                                  << QStringList{bloco, bloco, bloco,          bloco,
                                                 bloco, bloco, "CCIR do Bloco"}
                                  << QString();

  // The far block comes first in the list, so taking the first one would give the wrong property.
  // The mean of the vertices is (60, 15), about 4,060 m from the near block and about 12,700 m
  // from the far one.
  CadCanvas::PropertyInfoBlock far = block(9000, 9000);
  far.imovel = QStringLiteral("Sítio Longe");
  CadCanvas::PropertyInfoBlock near = block(-4000, 0);
  QStringList nearer = full;
  QTest::newRow("two blocks: the nearer to the vertices' mean")
      << QList<CadCanvas::PropertyInfoBlock>{far, near} << QJsonObject() << nearer
      << QStringList{bloco, bloco, bloco, bloco, bloco, bloco, "CCIR do Bloco"} << QString();

  CadCanvas::PropertyInfoBlock pj = block(0, 0);
  // Fourteen digits make the owner a juridical person. The person type is then a filled value of
  // its own, which accounts for the eighth origin, "pelo CNPJ".
  pj.proprietarios[0].cpfCnpj = QStringLiteral("12345678000195");
  pj.proprietarios[0].nome = QStringLiteral("Agro Ltda");
  pj.ccir = QStringLiteral("9500410123456");
  QStringList pjFields = full;
  pjFields[1] = QStringLiteral("Jurídica");
  pjFields[2] = QStringLiteral("AGRO LTDA");
  pjFields[3] = QStringLiteral("12.345.678/0001-95");
  QTest::newRow("CNPJ owner, CCIR without separators")
      << QList<CadCanvas::PropertyInfoBlock>{pj} << QJsonObject() << pjFields
      << QStringList{bloco, bloco, bloco, bloco, bloco, bloco, "CCIR do Bloco", "pelo CNPJ"}
      << QString();

  // Everything the block can supply is missing or unusable, so the page stays at its initial
  // values and the banner lists each gap. A matrícula of blanks counts as missing.
  CadCanvas::PropertyInfoBlock gaps = block(0, 0);
  gaps.proprietarios.clear();
  gaps.imovel.clear();
  gaps.matricula = QStringLiteral("  ");
  gaps.ccir = QStringLiteral("95004101234");
  // The markup in the name is there to be escaped: the banner is rich text, and an unescaped <b>
  // would change how the rest of the warning looks.
  gaps.municipioComarca = QStringLiteral("Atlântida <b>");
  gaps.cns.clear();
  QStringList gapFields = kInitial;
  QTest::newRow("block lacking data")
      << QList<CadCanvas::PropertyInfoBlock>{gaps} << QJsonObject() << gapFields << QStringList()
      << QStringLiteral(
             "<br><span style='color:#e65100'>⚠ Bloco de Identificação sem: CCIR com 11 dígitos (o "
             "código do imóvel tem 13), município &quot;Atlântida &lt;b&gt;&quot; não achado na "
             "lista do SIGEF, "
             "proprietário, imóvel, matrícula, CNS do cartório. Preencha no Bloco para vir sozinho "
             "da "
             "próxima vez.</span>");

  const QString noBlock = QStringLiteral(
      "<br><span style='color:#e65100'>⚠ Nenhum Bloco de Identificação no desenho — nome, CPF, "
      "imóvel, matrícula, "
      "CCIR, município e CNS não vieram de lá.</span>");
  QTest::newRow("no block, empty memory") << QList<CadCanvas::PropertyInfoBlock>() << QJsonObject()
                                          << kInitial << QStringList() << noBlock;

  // The memory maps documents to names, and this case needs it backwards: the block gives Agro
  // Ltda, the match ignores case, and the CNPJ found sets both the document and the person type.
  // Of the last choices, Interno and Transcrição: exist as items and are applied.
  const QJsonObject memory{{"nomePorCpf", QJsonObject{{"12345678000195", "AGRO LTDA"}}},
                           {"ultimos", QJsonObject{{"naturezaServico", "Serviço extinto"},
                                                   {"naturezaArea", "estrada"},
                                                   {"lado", "Interno"},
                                                   {"tipoIdentificacao", "Transcrição:"}}}};
  // A learned choice no longer among the items, or spelled otherwise, changes nothing.
  CadCanvas::PropertyInfoBlock nameOnly = block(0, 0);
  nameOnly.proprietarios[0].cpfCnpj.clear();
  nameOnly.proprietarios[0].nome = QStringLiteral("Agro Ltda");
  QStringList nameFields = full;
  nameFields[1] = QStringLiteral("Jurídica");
  nameFields[2] = QStringLiteral("AGRO LTDA");
  nameFields[3] = QStringLiteral("12.345.678/0001-95");
  nameFields[9] = QStringLiteral("Transcrição:");
  nameFields[13] = QStringLiteral("Interno");
  QTest::newRow("owner without document, the memory knows it")
      << QList<CadCanvas::PropertyInfoBlock>{nameOnly} << memory << nameFields
      << QStringList{bloco,
                     bloco,
                     bloco,
                     bloco,
                     bloco,
                     "CCIR do Bloco",
                     "CPF usado antes com este nome",
                     "CPF usado antes com este nome",
                     "último envio",
                     "último envio"}
      << QString();

  // The CNS is looked up under the municipality resolved from the block. The distant second block
  // has a CNS of its own, 111930, which must not be borrowed, hence the expected 222222. The
  // warning remains although the field is filled, because the block itself still lacks the number.
  const QJsonObject cnsMemory{{"cnsPorMunicipio", QJsonObject{{"Campinas-SP", "222222"}}}};
  CadCanvas::PropertyInfoBlock noCns = block(0, 0);
  noCns.cns.clear();
  noCns.estado.clear();  // a name that only one state has needs no state
  CadCanvas::PropertyInfoBlock other = block(50000, 0);
  QStringList cnsFields = full;
  cnsFields[8] = QStringLiteral("222222");
  QTest::newRow("CNS learned for the block's municipality")
      << QList<CadCanvas::PropertyInfoBlock>{noCns, other} << cnsMemory << cnsFields
      << QStringList{bloco,
                     bloco,
                     bloco,
                     bloco,
                     bloco,
                     "CCIR do Bloco",
                     "usado antes em Campinas-SP"}
      << QStringLiteral(
             "<br><span style='color:#e65100'>⚠ Bloco de Identificação sem: CNS do cartório. "
             "Preencha "
             "no Bloco para vir sozinho da próxima vez.</span>");
}

void TstSigefPrefill::identificationOwnState_data() {
  QTest::addColumn<QString>("estado");
  QTest::addColumn<QString>("municipios");
  // "Bom Jesus" is a municipality of five states: the block's own state picks one.
  QTest::newRow("block's state") << "Piauí"
                                 << "Bom Jesus-PI";
  // With five candidates and no state the name stays undecided, so the field is left blank and the
  // banner reports it. Campinas, by contrast, is resolved without a state in the CNS case above.
  QTest::newRow("no state of its own") << ""
                                       << "";
}

// The state of another block (another property) never picks the municipality.
void TstSigefPrefill::identificationOwnState() {
  QFETCH(QString, estado);
  QFETCH(QString, municipios);
  Scene s(rectangle());
  QVERIFY(s.c);
  CadCanvas::PropertyInfoBlock own = block(0, 0);
  own.municipioComarca = QStringLiteral("Bom Jesus");
  own.estado = estado;
  CadCanvas::PropertyInfoBlock other = block(50000, 0);
  // Rio Grande do Sul has a Bom Jesus too, so borrowing this block's state would give a plausible
  // but wrong municipality instead of an obvious failure.
  other.estado = QStringLiteral("Rio Grande do Sul");
  s.c->infoBlocks.push_back(own);
  s.c->infoBlocks.push_back(other);
  s.open();
  QCOMPARE(s.p->municipios->text(), municipios);
  // Ties the two results together: the warning must appear exactly when no municipality was
  // chosen.
  QCOMPARE(s.banner().contains(
               QStringLiteral("município &quot;Bom Jesus&quot; não achado na lista do SIGEF")),
           municipios.isEmpty());
}

void TstSigefPrefill::identification() {
  QFETCH(QList<CadCanvas::PropertyInfoBlock>, blocks);
  QFETCH(QJsonObject, memory);
  QFETCH(QStringList, fields);
  QFETCH(QStringList, origins);
  QFETCH(QString, warning);
  Scene s(rectangle(), memory);
  QVERIFY(s.c);
  for (const CadCanvas::PropertyInfoBlock& b : blocks) s.c->infoBlocks.push_back(b);
  s.open();
  QCOMPARE(s.fields(), fields);
  QStringList sorted = origins;
  sorted.sort();
  QCOMPARE(s.originLabels(), sorted);
  const QString text = s.banner();
  // Compares the banner from its first line break on, as the opening line with the counts has its
  // own test. Without a break, mid() starts at the end and gives an empty string, which is the
  // expected value when there is no warning.
  QCOMPARE(
      text.mid(text.indexOf(QStringLiteral("<br>")) < 0 ? text.size()
                                                        : text.indexOf(QStringLiteral("<br>"))),
      warning);
  // Lines written from the block carry the block's mark.
  static const QRegularExpression blockTip(
      QStringLiteral("^Preenchido automaticamente — (Bloco|CCIR)"));
  // The property must agree with the reason in the tooltip. A value that came from the memory has
  // other wording and must not carry the mark, and the CCIR warning does not match either, since
  // the pattern is anchored to the normal tooltip opening.
  for (QLineEdit* e : {s.p->nome, s.p->cpfCnpj, s.p->denominacao, s.p->codigoImovel, s.p->cns,
                       s.p->valorIdentificacao, s.p->municipios})
    QCOMPARE(e->property("sigefDoBloco").toBool(), blockTip.match(e->toolTip()).hasMatch());
}

// A CCIR of the wrong length is not written into the field. The field stays empty and shows the
// problem through its colour, placeholder and tooltip, and typing is taken as the answer: the
// first key removes the colour and the tooltip.
void TstSigefPrefill::ccirWarningGoesWithTheFirstKey() {
  Scene s(rectangle());
  QVERIFY(s.c);
  CadCanvas::PropertyInfoBlock b = block(0, 0);
  b.ccir = QStringLiteral("950.041.012.34");
  s.c->infoBlocks.push_back(b);
  s.open();
  QLineEdit* code = s.p->codigoImovel;
  QCOMPARE(
      QStringList({code->text(), code->styleSheet(), code->placeholderText(), code->toolTip()}),
      QStringList(
          {"", "QLineEdit{background:#fff3e0;border:1px solid #fb8c00;}",
           "CCIR do Bloco: 950.041.012.34 — 11 dígitos; o código do imóvel (SNCR) tem 13",
           "<p>O CCIR do Bloco de Identificação (950.041.012.34) tem 11 dígitos. O Código do "
           "Imóvel "
           "(SNCR/INCRA) tem 13 dígitos (000.000.000.000-0): confira no CCIR e corrija no Bloco ou "
           "digite aqui.</p>"}));
  code->setFocus();
  QTest::keyClick(code, Qt::Key_9);
  QCOMPARE(QStringList({code->text(), code->styleSheet(), code->toolTip()}),
           QStringList({"9", "", ""}));
}

void TstSigefPrefill::learnedLookupsAfterTheFill() {
  const QJsonObject memory{
      {"nomePorCpf", QJsonObject{{"12345678909", "JOSÉ DA SILVA"}, {"98765432100", "MARIA"}}},
      {"cnsPorMunicipio", QJsonObject{{"Belo Horizonte-MG", "033333"}}}};
  Scene s(rectangle(), memory);
  QVERIFY(s.c);
  s.open();
  // The memory knows two owners and a CNS, but with no block nothing says which of them applies,
  // so the page opens blank.
  QCOMPARE(s.fields(), kInitial);
  s.p->cpfCnpj->setFocus();
  QTest::keyClicks(s.p->cpfCnpj, QStringLiteral("12345678909"));
  // Return makes the line edit report that editing has finished; typing the digits alone does not.
  QTest::keyClick(s.p->cpfCnpj, Qt::Key_Return);
  QCOMPARE(s.p->nome->text(), QStringLiteral("JOSÉ DA SILVA"));
  QCOMPARE(s.p->nome->styleSheet(), QString());  // a lookup, not a fill
  QCOMPARE(s.p->nome->completer()->filterMode(), Qt::MatchContains);
  QCOMPARE(s.p->nome->completer()->caseSensitivity(), Qt::CaseInsensitive);
  // Adding a municipality by hand triggers the CNS lookup for it, here into a field that is still
  // empty.
  s.p->municipioPicker->lineEdit()->setText(QStringLiteral("Belo Horizonte-MG"));
  QTest::mouseClick(s.p->adicionarMunicipio, Qt::LeftButton);
  QCOMPARE(s.p->cns->text(), QStringLiteral("033333"));
  QCOMPARE(s.p->cns->styleSheet(), QString());
}

void TstSigefPrefill::banner_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QJsonObject>("memory");
  QTest::addColumn<bool>("withBlock");
  QTest::addColumn<bool>("dark");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("undoEnabled");
  // Same warning as in identification_data(), but in the lighter orange of the dark theme.
  const QString noBlockDark = QStringLiteral(
      "<br><span style='color:#ffb74d'>⚠ Nenhum Bloco de Identificação no desenho — nome, CPF, "
      "imóvel, matrícula, "
      "CCIR, município e CNS não vieram de lá.</span>");
  // Methods are learned per vertex type. V is left out on purpose, so a vertex of that type has
  // nothing to be filled with.
  const QJsonObject methods{{"metodoPorTipo", QJsonObject{{"M", "PG6"}, {"P", "PG1"}}}};
  QJsonObject all = methods;
  all.insert(QStringLiteral("ultimos"), QJsonObject{{"lado", "Interno"}});
  // The memory does hold methods, but without vertex names there is no type to look up. Nothing is
  // filled, so the undo stays disabled.
  QTest::newRow("nothing to fill") << QStringList() << methods << false << true
                                   << QStringLiteral(
                                          "<b>Preenchimento automático:</b> nada para preencher "
                                          "ainda. Ao exportar, o Marvendo aprende "
                                          "o que você digitou (detentor, cartório, confrontantes, "
                                          "método, tipo de limite) e preenche da "
                                          "próxima vez.") +
                                          noBlockDark
                                   << false;
  // Of the four names one has a type, ABC-M-0001, so exactly one method is filled and the wording
  // must be singular.
  QTest::newRow("one field") << QStringList{"ABC-M-0001", "X", "X", "X"} << methods << false << true
                             << QStringLiteral(
                                    "<b>✓ Preenchimento automático:</b> 1 campo — envios "
                                    "anteriores (1). Campos em verde vieram "
                                    "sozinhos: confira antes de exportar. Ao exportar, o Marvendo "
                                    "aprende o que você corrigiu.") +
                                    noBlockDark
                             << true;
  // The total is 7 + 1 + 1 + 4 = 13: seven lines from the block, one CNS from the neighbour, one
  // limit from the fence, and from the memory three methods (M, P, M) plus the side.
  QTest::newRow("every group, classic theme")
      << QStringList{"ABC-M-0001", "ABC-P-0002", "ABC-V-0003", "ABC-M-0004"} << all << true << false
      << QStringLiteral(
             "<b>✓ Preenchimento automático:</b> 13 campos — Bloco de Identificação (7), Inserir "
             "Confrontantes (1), camadas do desenho (1), envios anteriores (4). Campos em verde "
             "vieram "
             "sozinhos: confira antes de exportar. Ao exportar, o Marvendo aprende o que você "
             "corrigiu.")
      << true;
}

void TstSigefPrefill::banner() {
  QFETCH(QStringList, names);
  QFETCH(QJsonObject, memory);
  QFETCH(bool, withBlock);
  QFETCH(bool, dark);
  QFETCH(QString, text);
  QFETCH(bool, undoEnabled);
  Scene s(rectangle(), memory);
  QVERIFY(s.c);
  if (withBlock) {
    s.c->infoBlocks.push_back(block(0, 0));
    s.draw({{"Cerca", {{-0.1, -1}, {-0.1, 31}}}});
    // Ana lies along row 1 and the fence along row 0. Keeping them apart means that no description
    // is built from the two together, which would raise the neighbours' count.
    CadCanvas::ConfrontanteEntry ana =
        neighbour(QStringLiteral("Ana"), {at(0, 30), at(120, 30)}, 1);
    ana.cns = QStringLiteral("026054");
    s.c->setConfrontantesForPerimeter(1, {ana});
  }
  s.open(names, dark);
  QCOMPARE(s.banner(), text);
  QCOMPARE(s.p->summary->styleSheet(),
           dark ? QStringLiteral("background:#163024;border:1px solid "
                                 "#2e7d4f;border-radius:4px;padding:8px;color:#d7f5e1;")
                : QStringLiteral("background:#e8f5e9;border:1px solid "
                                 "#66bb6a;border-radius:4px;padding:8px;color:#1b5e20;"));
  QCOMPARE(s.p->undoButton->isEnabled(), undoEnabled);
  if (withBlock)
    QCOMPARE(s.column(QStringLiteral("Método Posicionamento")),
             QStringList({"PG6", "PG1", "", "PG6"}));
}

void TstSigefPrefill::undo() {
  const QJsonObject memory{{"metodoPorTipo", QJsonObject{{"M", "PG6"}}},
                           {"ultimos", QJsonObject{{"lado", "Interno"}}}};
  Scene s(rectangle(), memory);
  QVERIFY(s.c);
  s.c->infoBlocks.push_back(block(0, 0));
  s.draw({{"Cerca", {{-0.1, -1}, {-0.1, 31}}}});
  // Two vertices of type M give two filled methods: one to be overwritten by hand and one left for
  // the undo to clear.
  s.open({"ABC-M-0001", "ABC-M-0002", "X", "X"});
  QCOMPARE(s.column(QStringLiteral("Método Posicionamento")), QStringList({"PG6", "PG6", "", ""}));
  QCOMPARE(s.column(QStringLiteral("Tipo Limite")), QStringList({"LA1", "", "", ""}));
  // What the user wrote over a fill is theirs; the undo leaves it.
  s.type(1, QStringLiteral("Método Posicionamento"), QStringLiteral("PG2"));
  s.p->denominacao->setFocus();
  QTest::keyClick(s.p->denominacao, Qt::Key_X);
  QCOMPARE(s.p->denominacao->property("sigefDoBloco").toBool(), false);
  QTest::mouseClick(s.p->undoButton, Qt::LeftButton);
  QCOMPARE(s.column(QStringLiteral("Método Posicionamento")), QStringList({"", "PG2", "", ""}));
  // Both the text and the mark behind it must go. A mark left on a blank cell would make a value
  // typed there later look like a filled one.
  QCOMPARE(s.column(QStringLiteral("Tipo Limite")), QStringList({"", "", "", ""}));
  QCOMPARE(s.column(QStringLiteral("Tipo Limite"), kSigefAutofillRole),
           QStringList({"", "", "", ""}));
  // Row 1 still holds the typed PG2 but has no tooltip, because the note about automatic filling
  // no longer applies to it.
  QCOMPARE(s.tooltips(QStringLiteral("Método Posicionamento")), QStringList({"", "", "", ""}));
  // Choices return to their defaults along with the text: the side goes from Interno back to
  // Externo, and the document to its empty mask.
  QCOMPARE(s.fields(), kInitial);
  QCOMPARE(s.originLabels(), QStringList());
  // The property is compared as a string on purpose: false would read as "false", so an empty
  // string means that it was removed and not just switched off.
  for (QLineEdit* e : {s.p->nome, s.p->cpfCnpj, s.p->municipios, s.p->cns})
    QCOMPARE(QStringList({e->styleSheet(), e->toolTip(), e->property("sigefDoBloco").toString()}),
             QStringList({"", "", ""}));
  QCOMPARE(
      s.banner(),
      QStringLiteral("Preenchimento automático desfeito — os campos voltaram a ficar em branco."));
  // The undo works once per fill; a second click has nothing left to take back.
  QVERIFY(!s.p->undoButton->isEnabled());
}

void TstSigefPrefill::unreadableMemory() {
  // A damaged memory file gives an empty memory; opening the window never writes it.
  Scene s(rectangle());
  QVERIFY(s.c);
  // The text breaks off inside a string, after a complete and tempting PG6. QJsonDocument gives a
  // null document for such input, so not even the readable part may be used.
  const QByteArray damaged = "{\"metodoPorTipo\": {\"M\": \"PG6\"}, \"ultimos\": {\"lado\": \"Int";
  const QString path = qEnvironmentVariable("MARVENDO_SIGEF_MEMORIA");
  {
    // The inner scope closes the file, so the bytes are on disk before open() runs.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(damaged);
  }
  s.draw({{"Cerca", {{-0.1, -1}, {-0.1, 31}}}});
  s.open({"ABC-M-0001", "X", "X", "X"});
  // The first vertex is of type M and would get PG6 if part of the file were used. The fence is
  // still recognised below, so damaged memory does not stop the other sources.
  QCOMPARE(s.column(QStringLiteral("Método Posicionamento")), QStringList({"", "", "", ""}));
  QCOMPARE(s.column(QStringLiteral("Tipo Limite")), QStringList({"LA1", "", "", ""}));
  QCOMPARE(s.fields(), kInitial);
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // Compared byte for byte, because rewriting the file with an empty memory would destroy what a
  // user might still recover.
  QCOMPARE(f.readAll(), damaged);
}

// Supplies main() with an application object for the widgets. The .moc include after it is needed
// because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TstSigefPrefill)
#include "tst_sigef_prefill.moc"
