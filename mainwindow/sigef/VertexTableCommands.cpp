// GT and GTS: the start question, the perimeter pick and the row preparation with its
// questions; the plain table window opens from here.
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/MrvdMsg.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigef/AltitudeEstimates.h"
#include "mainwindow/sigef/PerimeterChecks.h"
#include "mainwindow/sigef/PlainVertexTableDialog.h"
#include "mainwindow/sigef/SurveyPointGrid.h"
#include "mainwindow/sigef/TableMarks.h"
#include "mainwindow/sigef/TablePreparation.h"
#include "mainwindow/sigef/TableStartMode.h"
#include "mainwindow/sigef/VertexRows.h"

// Writes startAtClick only after OK; on cancel it returns false and the caller's value is
// untouched.
bool promptTableStartMode(QWidget* parent, bool& startAtClick) {
  QDialog dlg(parent);
  dlg.setWindowTitle(QStringLiteral("Ponto de Início da Tabela"));
  dlg.setMinimumWidth(400);
  auto* lay = new QVBoxLayout(&dlg);
  auto* text = new QLabel(QStringLiteral("Como deseja iniciar a tabela de vértices?"), &dlg);
  text->setWordWrap(true);
  lay->addWidget(text);
  auto* atClick = new QRadioButton(QStringLiteral("Iniciar onde eu clicar na polilinha"), &dlg);
  auto* north = new QRadioButton(QStringLiteral("Iniciar sempre pelo vértice mais ao norte"), &dlg);
  north->setChecked(true);
  lay->addWidget(atClick);
  lay->addWidget(north);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  lay->addWidget(box);
  if (execOverCanvas(dlg) != QDialog::Accepted) return false;
  startAtClick = atClick->isChecked();
  return true;
}

// Runs the checks in order: closed ring, repeated vertices, a point for each vertex, then the
// zone. An empty result means the table was refused or cancelled; except when there is no canvas,
// the reason is then already on the command line, so callers just return. The ring is taken by
// value because the repeated-vertex step may replace it.
std::optional<VertexTableRows> prepareTableWithQuestions(MainWindow& w, std::vector<QPointF> picked,
                                                         const QPointF& click, bool startAtClick,
                                                         const QString& title,
                                                         VertexRows::Matching matching) {
  for (;;) {
    CadCanvas* c = w.canvas();
    if (!c) return std::nullopt;
    // Ends a refused run in one expression: it logs the line, gives the keyboard back to the
    // command line and yields nullopt for the caller's return statement.
    auto stop = [&w](const QString& line) {
      w.appendCommand(line);
      if (w.commandLine) w.commandLine->setFocus(Qt::OtherFocusReason);
      return std::nullopt;
    };
    // The ring must repeat its first point at the end, so the smallest one, a triangle, has 4
    // points.
    if (!(picked.size() >= 4 && PerimeterRing::endsOnStart(picked))) {
      MrvdMsg::warning(
          &w, title,
          QStringLiteral(
              "O perímetro selecionado está aberto.\nFeche a polilinha antes de gerar a tabela."));
      return stop(QStringLiteral("%1 — perímetro aberto; tabela não gerada").arg(title));
    }
    // The repetition check gets a copy it can change. A different size afterwards means vertices
    // were altered, so the loop starts over and the closing test sees the new ring: 5 points cut
    // to 4 can still pass, 4 cut to 3 are refused.
    std::vector<QPointF> copy = picked;
    if (!w.checkRepeatedPerimeter(copy, title))
      return stop(QStringLiteral("%1 — cancelado.").arg(title));
    if (copy.size() != picked.size()) {
      picked = copy;
      continue;
    }
    // The lines gathered during preparation are logged before the result is tested, so they also
    // appear when a vertex has no point.
    VertexTableRows rows = VertexRows::prepare(*c, picked, click, startAtClick, title, matching);
    for (const QString& line : rows.lines) w.appendCommand(line);
    if (!rows.ok) {
      MrvdMsg::warning(
          &w, title,
          QStringLiteral(
              "O vértice %1 não possui um ponto cadastrado no nó.\nCoordenadas: X=%2, Y=%3")
              .arg(rows.missingVertex)
              .arg(brGrouped(rows.missingPosition.x(), 4), brGrouped(rows.missingPosition.y(), 4)));
      return stop(QStringLiteral("%1 — vértice %2 sem ponto; tabela não gerada")
                      .arg(title)
                      .arg(rows.missingVertex));
    }
    // The SIGEF table always confirms the zone, and that question asks it of a drawing
    // without one; the plain table needs one only for rows it turns into longitude and
    // latitude (rows in local coordinates get "—").
    const bool sigef = matching == VertexRows::Matching::Sigef;
    const bool geographic = std::any_of(
        rows.rows.begin(), rows.rows.end(),
        [](const CadCanvas::SurveyPoint& p) { return withinUtmSouthRange(QPointF(p.x, p.y)); });
    // Zero stands for no zone, both here and as the answer to a cancelled question. A plain table
    // whose rows all lie outside the UTM range skips this question.
    int zone = w.knownUtmZone();
    if (!sigef && geographic && zone == 0) {
      zone = w.requiredUtmZone(title);
      if (zone == 0) return stop(QStringLiteral("%1 — cancelado (fuso não escolhido).").arg(title));
    }
    // For the plain table the confirmation appears only when the zone check returns a warning
    // text. The confirmed zone replaces the earlier one, so it must be stored in the rows after
    // this step.
    if (sigef || !w.avisoFusoForaDoEstado(zone, picked).isEmpty()) {
      zone = w.confirmarFusoDoPerimetro(title, picked);
      if (zone == 0)
        return stop(QStringLiteral("%1 — cancelado (fuso não confirmado).").arg(title));
    }
    rows.zone = zone;
    // The SIGEF sheet has no cell for a vertex without a place: a single one the gate would
    // refuse (local figures, beyond the zone's strip or the country) stops the table.
    if (sigef)
      for (const CadCanvas::SurveyPoint& p : rows.rows)
        if (QString why; !ZoneCheck::geographicOf(QPointF(p.x, p.y), zone, nullptr, &why)) {
          // Both values go in through one arg call, so a percent sign followed by a digit in a
          // point's name is not taken for the next placeholder. The finished text serves the
          // message box and the command line.
          const QString text = QStringLiteral("Vértice %1: %2").arg(p.name, why);
          MrvdMsg::warning(&w, title, text + QStringLiteral("\n\nA tabela SIGEF não foi gerada."));
          return stop(QStringLiteral("%1 — %2 Tabela não gerada.").arg(title, text));
        }
    return rows;
  }
}

namespace {

// Shared start of GT and GTS. It asks for the starting vertex and arms the pick, then returns; the
// table is built later, when the pick calls back with the ring and the clicked position. The sigef
// flag decides which of the two create methods receives them.
void startTableCommand(MainWindow& w, const QString& word, const QString& prompt, bool sigef) {
  CadCanvas* c = w.canvas();
  if (!c) return;
  // Recorded before the question, so a command cancelled there still counts as the last one.
  w.lastCommand = word;
  bool startAtClick = false;
  if (!promptTableStartMode(&w, startAtClick)) {
    if (w.commandLine) w.commandLine->setFocus(Qt::OtherFocusReason);
    return;
  }
  w.appendCommand(QStringLiteral("%1 — clique no perímetro fechado (%2)")
                      .arg(prompt, startAtClick
                                       ? QStringLiteral("início no ponto clicado")
                                       : QStringLiteral("início no vértice mais ao norte")));
  // The callback runs after this function has returned, so it holds the window's pointer and
  // copies of both flags instead of references to locals.
  MainWindow* win = &w;
  c->startOpenPolylinePick(
      [win, startAtClick, sigef](const std::vector<QPointF>& points, const QPointF& click) {
        if (sigef)
          win->createSigefTable(points, click, startAtClick);
        else
          win->createEditableTable(points, click, startAtClick);
      },
      nullptr);
  c->setFocus(Qt::OtherFocusReason);
}

// The data report line of the plain table.
QString dataReport(const CadCanvas& c, const VertexTableRows& rows) {
  // Picks one of three reports: each row has data, no point in the drawing has any, or only some
  // rows do. The last one names the data point closest to any vertex, so the user can judge
  // whether names or coordinates fail to match.
  const int n = int(rows.rows.size());
  if (rows.rowsWithData == n)
    return QStringLiteral("Gerar Tabela — cota/sigmas lidos dos pontos em todos os %1 vértices")
        .arg(n);
  // The two lists run in parallel: entry i of dataPositions belongs to survey point dataIndex[i].
  // Points without data are left out, so grid indexes are not survey point indexes.
  std::vector<QPointF> dataPositions;
  std::vector<int> dataIndex;
  for (int k = 0; k < int(c.surveyPoints.size()); ++k)
    if (VertexRows::hasData(c.surveyPoints[std::size_t(k)])) {
      dataPositions.emplace_back(c.surveyPoints[std::size_t(k)].x,
                                 c.surveyPoints[std::size_t(k)].y);
      dataIndex.push_back(k);
    }
  if (dataIndex.empty())
    return QStringLiteral(
               "Gerar Tabela — nenhum ponto do desenho tem cota nem sigma (%1 pontos verificados): "
               "importe os pontos com "
               "cota e sigmas (Ferramentas > Importar Pontos: Nome, Norte, Este, Cota, Sigma X, "
               "Sigma Y, Sigma Z)")
        .arg(c.surveyPoints.size());
  // Points in drawing order, rows in table order: the first found wins a tie.
  const SurveyPointGrid grid(dataPositions, 2.0);
  // bestPoint is an index into the filtered lists, and -1 means nothing found yet. With equal
  // distances the lower point index wins: if row 0 finds point 7 and row 4 finds point 3, both
  // 0.50 m away, point 3 is reported.
  int bestPoint = -1, bestRow = -1;
  double best = 0;
  for (int r = 0; r < n; ++r) {
    double d = 0;
    const int k = grid.nearest(
        rows.positions[std::size_t(r)], [](int) { return true; }, &d);
    if (k < 0) continue;
    if (bestPoint < 0 || d < best ||
        (d == best && (k < bestPoint || (k == bestPoint && r < bestRow)))) {
      bestPoint = k;
      bestRow = r;
      best = d;
    }
  }
  // Goes back from the filtered index to the survey point; using bestPoint directly on
  // surveyPoints would name another point as soon as one without data precedes it.
  const CadCanvas::SurveyPoint& p = c.surveyPoints[std::size_t(dataIndex[std::size_t(bestPoint)])];
  return QStringLiteral(
             "Gerar Tabela — cota/sigmas em %1 de %2 vértices; há %3 ponto(s) com dados no "
             "desenho, o mais perto de "
             "um vértice fica a %4 m (\"%5\", camada \"%6\") — confira se os nomes/coordenadas "
             "batem com o perímetro")
      .arg(rows.rowsWithData)
      .arg(n)
      .arg(dataIndex.size())
      .arg(brGrouped(best, 2), p.name, p.layer);
}

}  // namespace

void MainWindow::generateTable() {
  startTableCommand(*this, QStringLiteral("GT"), QStringLiteral("GERAR TABELA"), false);
}

void MainWindow::generateSigefTable() {
  startTableCommand(*this, QStringLiteral("GTS"), QStringLiteral("GERAR TABELA SIGEF"), true);
}

// Prepares the rows, builds the window, then goes through its grid to mark and count what needs
// attention, and shows it last. The counts are read from the finished grid, so these steps must
// follow the dialog's construction.
void MainWindow::createEditableTable(const std::vector<QPointF>& points, const QPointF& click,
                                     bool startAtClick) {
  // The memorial builds its table here too: its questions and stops name the memorial.
  const QString title =
      memorialEmAndamento ? QStringLiteral("Memorial Descritivo") : QStringLiteral("Gerar Tabela");
  const std::optional<VertexTableRows> rows = prepareTableWithQuestions(
      *this, points, click, startAtClick, title, VertexRows::Matching::Plain);
  if (!rows) return;
  // Asked for again because the questions above ran their own event loops; dataReport needs it
  // further down.
  CadCanvas* c = canvas();
  if (!c) return;
  auto* dlg = new PlainVertexTableDialog(this, *rows);
  if (rows->virtualInherited > 0) appendCommand(VertexRows::borrowLine(rows->borrows, title));
  // Column 8 holds the altitude. A doubtful row is recognised by the data role on that cell, not
  // by its blank text, which a row without any altitude could share.
  int doubtRows = 0;
  for (int r = 0; r < dlg->table()->rowCount(); ++r)
    if (dlg->table()->item(r, 8) && dlg->table()->item(r, 8)->data(kVirtualDoubtRole).isValid())
      ++doubtRows;
  if (doubtRows > 0)
    appendCommand(QStringLiteral("%1 — %2 vértice(s) V em dúvida (dois pontos quase à mesma "
                                 "distância): altitude/sigmas em branco, "
                                 "destacados — clique com o direito na linha para escolher")
                      .arg(title)
                      .arg(doubtRows));
  // The call does the marking and returns how many rows it marked; only the message depends on the
  // count.
  if (const int zero = markZeroAltitudeRows(dlg->table(), 8); zero > 0)
    appendCommand(
        QStringLiteral(
            "Gerar Tabela — %1 vértice(s) com altitude zerada, marcados em rosa na tabela")
            .arg(zero));
  // Altitude is column 8 here too, as in the two steps above; a change to the column order has to
  // reach all of them.
  installAltitudeContextMenu(dlg->table(), 8, {8, 9, 10, 11}, 3);
  // Tests the rows against the zone settled during preparation. Vertices outside it are counted
  // for the message and stay in the table.
  int outside = 0;
  for (const QPointF& p : rows->positions)
    if (!ZoneCheck::geographicOf(p, rows->zone, nullptr)) ++outside;
  if (outside > 0)
    appendCommand(QStringLiteral("Gerar Tabela — %1 vértice(s) fora das coordenadas UTM (mais de "
                                 "4° do meridiano central do fuso, ou fora do Brasil): "
                                 "longitude/latitude saem como \"—\". Desenhe/importe o perímetro "
                                 "em UTM (SIRGAS 2000) pra ter as "
                                 "coordenadas geográficas no memorial.")
                      .arg(outside));
  appendCommand(dataReport(*c, *rows));
  showOverCanvas(dlg);
  appendCommand(
      QStringLiteral("Gerar Tabela — %1 trecho(s), tabela editável criada").arg(rows->rows.size()));
  // When the memorial started this table, its button takes the focus and becomes the default, so
  // Enter continues with the memorial. The button is found by its visible caption, so that text
  // and this comparison must change together.
  if (memorialEmAndamento) {
    for (QPushButton* b : dlg->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Memorial Descritivo")) {
        b->setDefault(true);
        b->setFocus(Qt::OtherFocusReason);
      }
    appendCommand(
        QStringLiteral("Memorial Descritivo — confira a tabela (coluna Confrontante) e clique em "
                       "Memorial Descritivo"));
  }
}

// Text height grows with the scale's denominator: 500 gives 1.0 and 1000 gives 2.0. Zero or a
// negative denominator falls back to 2.0, the height for 1000.
double MainWindow::tabelaTextoParaEscalaForTesting(double denominator) {
  return denominator > 0 ? denominator * 0.002 : 2.0;
}

// Finds a table's scale denominator, with 0 for unknown. A stored scale comes first; otherwise it
// is worked back from the text height, and the row height tells which of two factors applies. Text
// 2.0 in rows of 4.0 exceeds the limit of 3.2 and gives 1000, the reverse of
// tabelaTextoParaEscalaForTesting.
int MainWindow::escalaDaTabelaForTesting(double textHeight, double rowHeight, double storedScale) {
  // Adding a half before the cast rounds instead of cutting off: 999.7 becomes 1000.
  if (storedScale > 0) return int(storedScale + 0.5);
  if (textHeight <= 0) return 0;
  if (rowHeight > 1.6 * textHeight) return int(std::lround(textHeight / 0.002));
  // Tighter rows use the smaller factor, so text 1.4 in rows of 2.0, below the limit of 2.24, also
  // gives 1000.
  return int(std::lround(textHeight / 0.0014));
}
