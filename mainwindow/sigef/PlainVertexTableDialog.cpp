/*
 * Shows a closed perimeter as an editable table, one row per vertex with the side to the next
 * vertex, and hands the table on as a drawing object, a memorial or a SIGEF sheet. fill() writes
 * the cells from rows_, keeps full-precision numbers beside the texts and ends with the snapshot
 * shownAtFill_. After that the cells are the working data: edits and row changes pass through
 * placeRow() and refigure(), which renew area_, perimeter_ and the summary. rowsAsShown() compares
 * the cells with the snapshot to build edited rows, and the closing paths use the same snapshot
 * before edits are dropped.
 */
#include "mainwindow/sigef/PlainVertexTableDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <set>

#include "base/AppTheme.h"
#include "base/EscalaTexto.h"
#include "base/MrvdMsg.h"
#include "base/NumeroBr.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/EditedNeighbours.h"
#include "mainwindow/sigef/PerimeterChecks.h"
#include "mainwindow/sigef/TableCells.h"
#include "mainwindow/sigef/TableMarks.h"
#include "mainwindow/sigef/VertexTableWidgets.h"

namespace {
// The column numbers follow the order of headers() and of the cell list in fill(). A column moved
// in one place has to move in all three, or texts land under the wrong heading.
constexpr int kConfrontante = 12;
constexpr int kName = 0, kPara = 1, kAzimuth = 2, kDistance = 3, kX = 4, kY = 5, kLongitude = 6,
              kLatitude = 7, kAltitude = 8, kSigmaX = 9, kSigmaY = 10, kSigmaZ = 11;
// On a row's "De" cell: the row fill() wrote it as, so a row keeps the drawing's point and
// neighbour when rows above it are removed or added.
constexpr int kFillRowRole = Qt::UserRole + 61;
using VertexTableWidgets::centredItem;

// The point fields a row of the table shows, with their columns; names first.
struct PointColumn {
  int column;
  double CadCanvas::SurveyPoint::*field;  // null for the name
};
// The name comes first because rowsAsShown() walks this list in order and puts p.name in front of
// each edit it reports, so a renamed vertex is listed under its new name.
const PointColumn kPointColumns[] = {{kName, nullptr},
                                     {kX, &CadCanvas::SurveyPoint::x},
                                     {kY, &CadCanvas::SurveyPoint::y},
                                     {kAltitude, &CadCanvas::SurveyPoint::elevation},
                                     {kSigmaX, &CadCanvas::SurveyPoint::sigmaX},
                                     {kSigmaY, &CadCanvas::SurveyPoint::sigmaY},
                                     {kSigmaZ, &CadCanvas::SurveyPoint::sigmaZ}};

// Straight-line distance, with the limit itself counted as near. A NaN coordinate compares false,
// so it is near nothing.
bool near(const QPointF& a, const QPointF& b, double tol) {
  return std::hypot(a.x() - b.x(), a.y() - b.y()) <= tol;
}

// The longitude and latitude cells of a geographic position.
QString longitudeText(const QPointF& geo) {
  return degreesMinutesSeconds(geo.x(), QLatin1Char('E'), QLatin1Char('W'));
}
QString latitudeText(const QPointF& geo) {
  return degreesMinutesSeconds(geo.y(), QLatin1Char('N'), QLatin1Char('S'));
}
// Local coordinates have no geographic position: "—", never a point near the pole.
// Through the one checked conversion: local coordinates have no geographic position ("—"),
// never a point near the pole.
QPointF geographic(const QPointF& p, int zone) {
  QPointF geo;
  // A failed conversion becomes NaN in both parts, which the two text functions above receive in
  // place of a position.
  return ZoneCheck::geographicOf(p, zone, &geo) ? geo : QPointF(qQNaN(), qQNaN());
}
}  // namespace

QStringList PlainVertexTableDialog::headers() {
  return {
      QStringLiteral("De"),          QStringLiteral("Para"),         QStringLiteral("Azimute"),
      QStringLiteral("Dist. (m)"),   QStringLiteral("Coord. X (E)"), QStringLiteral("Coord. Y (N)"),
      QStringLiteral("Longitude"),   QStringLiteral("Latitude"),     QStringLiteral("Altitude"),
      QStringLiteral("Sigma X"),     QStringLiteral("Sigma Y"),      QStringLiteral("Sigma Z"),
      QStringLiteral("Confrontante")};
}

double PlainVertexTableDialog::textHeightForScale(const QString& scaleText) {
  // The shared reader of scale texts; a denominator out of any map's range is no scale.
  double d = denominadorDaEscalaTexto(scaleText);
  // A result of zero or less from the scale reader means it found no scale, so the text gets a
  // second chance as a plain number. If that fails too, d is 0 and the height falls to 2.0, as it
  // does for a denominator such as 2000000, above the 1e6 limit.
  if (d <= 0) {
    if (!NumeroBr::ler(scaleText, &d)) d = 0;
  }
  return d >= 1 && d <= 1e6 ? MainWindow::tabelaTextoParaEscalaForTesting(d) : 2.0;
}

QString PlainVertexTableDialog::azimuthText(double dx, double dy) {
  // The arguments are dx, dy rather than the usual dy, dx, which measures the angle from north,
  // clockwise. With dx = 1, dy = -1 it gives 135°; with dx = -1, dy = 0 it gives -90°, turned into
  // 270° by the next line.
  double a = std::atan2(dx, dy) * 180.0 / M_PI;
  if (a < 0) a += 360;
  int d = int(std::floor(a));
  int m = int(std::floor((a - d) * 60));
  int s = int(std::lround(((a - d) * 60 - m) * 60));
  // Rounding can bring the seconds to 60, which is carried upwards. For 359.9999°, d = 359, m = 59
  // and the seconds 59.64 round to 60, so the minutes become 60, then 0, and d becomes 360.
  if (s == 60) {
    s = 0;
    ++m;
    if (m == 60) {
      m = 0;
      ++d;
    }
  }
  // The remainder turns a carried 360 into 00, so north is written one way. Degrees are padded to
  // two digits, and 135 keeps its three.
  return QStringLiteral("%1°%2'%3\"")
      .arg(d % 360, 2, 10, QLatin1Char('0'))
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(s, 2, 10, QLatin1Char('0'));
}

PlainVertexTableDialog::PlainVertexTableDialog(MainWindow* window, const VertexTableRows& rows)
    : QDialog(window), window_(window), canvas_(window->canvas()), rows_(rows) {
  const bool dark = window->darkTheme;
  QVBoxLayout* lay = VertexTableWidgets::setupWindow(this, dark);
  title_ = VertexTableWidgets::titleField(
      this, lay, QStringLiteral("ÁREA TOTAL"),
      QStringLiteral("Título da tabela — usado ao plotar no desenho"));

  const QStringList hs = headers();
  auto* groups = new QHBoxLayout;
  groups->setContentsMargins(0, 0, 0, 0);
  groups->setSpacing(0);
  auto* gv = new QLabel(QStringLiteral("VÉRTICES"), this);
  auto* gd = new QLabel(QStringLiteral("DESCRIÇÃO"), this);
  for (QLabel* l : {gv, gd}) {
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(VertexTableWidgets::groupCss(dark));
  }
  groups->addWidget(gv, 2);
  // Stretch factors only: with 13 headings this is 2 to 11, two columns under the first label and
  // the rest under the second.
  groups->addWidget(gd, std::max(4, int(hs.size()) - 2));
  lay->addLayout(groups);

  auto* info = new QLabel(QStringLiteral("Perímetro fechado • %1 vértices localizados • início %2 "
                                         "• sentido horário • células editáveis")
                              .arg(rows_.rows.size())
                              .arg(rows_.startAtClick ? QStringLiteral("no ponto clicado")
                                                      : QStringLiteral("no vértice mais ao norte")),
                          this);
  info->setStyleSheet(QStringLiteral("color:%1;padding:3px;").arg(mutedCaptionColor(dark)));
  lay->addWidget(info);

  table_ = new QTableWidget(0, int(hs.size()), this);
  table_->setObjectName(QStringLiteral("tabelaPerimetro"));
  table_->setHorizontalHeaderLabels(hs);
  QSet<int> numberColumns;
  // The name has no number field, so its column stays out of the set given to the number delegate.
  for (const PointColumn& pc : kPointColumns)
    if (pc.field) numberColumns.insert(pc.column);
  table_->setItemDelegate(new TypedCells::NumberDelegate(
      table_, numberColumns, [](double v, int, int) { return fmtBr(v, 3); }));
  // Filled before the header sizes to contents, so it measures once.
  fill();
  VertexTableWidgets::styleGrid(table_);
  lay->addWidget(table_, 1);

  // The rule picks columns 0 to 3, from De to Dist. (m). plot() later reads these boxes to decide
  // which columns go onto the drawing.
  plotBoxes_ = VertexTableWidgets::addPlotBoxes(
      table_, QStringLiteral("Incluir esta coluna ao plotar a tabela no desenho"),
      [](int c) { return c <= 3; });
  // Shown: the memorial takes its neighbour texts from it, and the history asks the user to
  // check it before the memorial.

  // Summary.
  auto* summary = summary_ = new QTableWidget(4, 2, this);
  summary->setObjectName(QStringLiteral("tabelaResumo"));
  summary->horizontalHeader()->hide();
  summary->verticalHeader()->hide();
  summary->setFixedHeight(145);
  summary->setColumnWidth(0, 210);
  summary->horizontalHeader()->setStretchLastSection(true);
  // One area label stands beside three rows, as the same area is given in ha, m² and alq. That is
  // why rows 1 and 2 get no item in column 0 below.
  summary->setSpan(0, 0, 3, 1);
  summary->setSelectionMode(QAbstractItemView::SingleSelection);
  summary->setEditTriggers(table_->editTriggers());
  // Needs fill() to have run, since the texts are made from area_ and perimeter_.
  const QStringList at = areaTexts();
  // The QPoint is used as (row, column): x() is the row and y() the column, and column 0 holds the
  // labels.
  const QList<std::pair<QPoint, QString>> cells{
      {{0, 0}, areaLabel()},      {{0, 1}, at[0]}, {{1, 1}, at[1]}, {{2, 1}, at[2]},
      {{3, 0}, perimeterLabel()}, {{3, 1}, at[3]}};
  for (const auto& [rc, text] : cells) {
    summary->setItem(rc.x(), rc.y(), VertexTableWidgets::summaryItem(text, rc.y() == 0));
  }
  lay->addWidget(summary);

  auto* buttons = new QHBoxLayout;
  const VertexTableWidgets::TableButtons tb =
      VertexTableWidgets::addTableButtons(this, buttons, table_);
  memorial_ = tb.memorial;
  scale_ = VertexTableWidgets::scaleBox(
      this, QStringLiteral("Define o tamanho do texto/células ao plotar a tabela no desenho"),
      escalaDoCarimboTexto(window->mapScaleDenominatorFromInfoBlock()));
  QPushButton* ok = VertexTableWidgets::addClosingButtons(
      this, buttons, scale_, QStringLiteral("Plotar a tabela como um objeto no desenho"));
  lay->addLayout(buttons);

  connect(tb.simulate, &QPushButton::clicked, this, [this] {
    // The table stays open: what was typed in it goes into the next document too.
    window_->calculateSigefFromTable(table_, headers(), textHeightForScale(scale_->currentText()));
  });
  connect(tb.sigef, &QPushButton::clicked, this, [this] {
    QString problem;
    QStringList edits;
    const std::optional<VertexTableRows> shown = rowsAsShown(&problem, &edits);
    // A row that can't be read stops here, before hide(), so the table stays on screen with the
    // cell to correct.
    if (!shown) {
      MrvdMsg::warning(
          this, QStringLiteral("Planilha SIGEF"),
          QStringLiteral("A planilha não foi gerada: corrija esta linha da tabela.\n\n") + problem);
      return;
    }
    hide();
    // Listed before createSigefTable() runs, so a table that call opens is not among them when
    // showAgainAfterSigefTable() gets the list.
    const QList<QDialog*> before = VertexTableWidgets::sigefTables(window_);
    // With a different number of rows, rowsAsShown() lists no edits, so the history gets the two
    // counts instead. Otherwise up to eight edits are spelled out: 11 edits give eight and then "…
    // e mais 3".
    if (table_->rowCount() != int(rows_.rows.size()))
      window_->appendCommand(
          QStringLiteral("Gerar Tabela SIGEF — da tabela do perímetro como está na tela: %1 "
                         "linha(s), %2 vértice(s) no perímetro")
              .arg(shown->rows.size())
              .arg(rows_.rows.size()));
    else if (!edits.isEmpty())
      window_->appendCommand(
          QStringLiteral("Gerar Tabela SIGEF — da tabela do perímetro como está na tela, com %1 "
                         "célula(s) editada(s): %2")
              .arg(edits.size())
              .arg(edits.mid(0, 8).join(QStringLiteral("; ")) +
                   (edits.size() > 8 ? QStringLiteral("; … e mais %1").arg(edits.size() - 8)
                                     : QString())));
    window_->createSigefTable(rows_.ring, rows_.click, rows_.startAtClick, &*shown);
    VertexTableWidgets::showAgainAfterSigefTable(this, before);
  });
  // A number typed in a point column shows as the column writes its numbers.
  connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item && item->column() == kName) {
      // A vertex renamed in "De" is the "Para" of the side before it.
      refigure();
      return;
    }
    if (!item || item->column() == kConfrontante) return;
    bool pointColumn = false;
    for (const PointColumn& pc : kPointColumns) pointColumn |= pc.column == item->column();
    if (!pointColumn) return;
    double v = 0;
    // Text that isn't a number is left as typed, and rowsAsShown() reports it when the rows are
    // needed.
    if (TypedCells::number(item, &v)) {
      const QString shown = fmtBr(v, 3);
      // Without the block, setText() would emit itemChanged and enter this handler again. Typing
      // 123,4567 keeps 123.4567 as the number while the cell shows it to three decimals.
      const QSignalBlocker block(table_);
      // The number read stays the cell's, to its last decimal, whatever the cell shows.
      TypedCells::keep(item, v, shown);
      if (shown != item->text()) item->setText(shown);
    }
    // Altitude and sigmas move no vertex, so just the two coordinates call for new positions and
    // sides.
    if (item->column() == kX || item->column() == kY) {
      placeRow(item->row());
      refigure();
    }
  });
  // A row removed or added changes the sides around it and the footer.
  connect(table_->model(), &QAbstractItemModel::rowsRemoved, this, [this] { refigure(); });
  connect(table_->model(), &QAbstractItemModel::rowsInserted, this, [this] { refigure(); });
  connect(memorial_, &QPushButton::clicked, this, [this] {
    hide();
    // area_ and perimeter_ are the figures last worked out by refigure(), so the memorial gets the
    // totals of the edited table, not those of the first filling.
    window_->activateGenerateMemorial(table_, headers(), area_, perimeter_);
    show();
  });
  connect(ok, &QPushButton::clicked, this, [this] { plot(); });
}

bool PlainVertexTableDialog::onUtmPlane() const {
  // Zone 0 rules the plane out; otherwise one position in range is enough. This reads
  // rows_.positions and not the cells, so typing coordinates doesn't change the labels.
  return rows_.zone != 0 && std::any_of(rows_.positions.begin(), rows_.positions.end(),
                                        [](const QPointF& p) { return withinUtmSouthRange(p); });
}

// Figures of UTM coordinates have a second, SGL, version in the SIGEF documents: these say
// theirs, in the memorials' words. Local coordinates have no other.
QString PlainVertexTableDialog::areaLabel() const {
  return onUtmPlane() ? QStringLiteral("Área Total (plano UTM)") : QStringLiteral("Área Total");
}

QString PlainVertexTableDialog::perimeterLabel() const {
  return onUtmPlane() ? QStringLiteral("Perímetro (plano UTM)") : QStringLiteral("Perímetro");
}

QStringList PlainVertexTableDialog::areaTexts() const {
  // The order ha, m², alq, m is fixed: the constructor and plot() pick by index, and refigure()
  // writes text k to summary row k. An area_ of 48400 gives 4.84 ha and 2 alq.
  return {brGrouped(area_ / 10000.0, 4) + QStringLiteral(" ha"),
          brGrouped(area_, 2) + QStringLiteral(" m²"),
          brGrouped(area_ / 24200.0, 4) + QStringLiteral(" alq"),
          brGrouped(perimeter_, 2) + QStringLiteral(" m")};
}

void PlainVertexTableDialog::fill() {
  const auto& rs = rows_.rows;
  const int n = int(rs.size());
  const std::vector<QPointF>& pos = rows_.positions;
  // signedDoubleArea() gives twice the area with a sign for the direction, so a 10 by 10 square
  // yields 200 or -200 and either way 100 here.
  area_ = std::abs(PerimeterRing::signedDoubleArea(pos)) / 2.0;
  perimeter_ = 0;
  // Neighbour phrases, on the first side of each run along one neighbour.
  std::vector<CadCanvas::ConfrontanteEntry> entries;
  if (canvas_) {
    // Neighbours are looked up on the vertices without the closing repeat, while the object is
    // found by the ring as it was picked.
    const std::vector<QPointF> ring = PerimeterRing::vertices(rows_.ring);
    const int index =
        canvas_->objectIndexForGeometry(CadCanvas::Vertices(rows_.ring.begin(), rows_.ring.end()));
    entries = canvas_->confrontantesForPerimeter(ring, index, false);
  }
  // Offsets count vertices from 1 and rowVertex from 0, so the offset of vertex 3 belongs to the
  // row whose rowVertex is 2.
  QStringList offsetTips(n);
  for (const VertexOffset& o : rows_.offsets)
    for (int r = 0; r < n; ++r)
      if (rows_.rowVertex[r] == o.vertex - 1) offsetTips[r] = o.line;
  table_->setRowCount(n);
  int previous = -1;
  for (int k = 0; k < n; ++k) {
    const CadCanvas::SurveyPoint& a = rs[k];
    // The remainder joins the last row to the first, which closes the perimeter. rows and
    // positions run in parallel, and pos[k] below is taken as the place of row k.
    const CadCanvas::SurveyPoint& b = rs[(k + 1) % n];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    perimeter_ += len;
    const QPointF geo = geographic(QPointF(a.x, a.y), rows_.zone);
    const QStringList cells{a.name,
                            b.name,
                            azimuthText(dx, dy),
                            fmtBr(len, 2),
                            fmtBr(a.x, 3),
                            fmtBr(a.y, 3),
                            longitudeText(geo),
                            latitudeText(geo),
                            fmtBr(a.elevation, 3),
                            fmtBr(a.sigmaX, 3),
                            fmtBr(a.sigmaY, 3),
                            fmtBr(a.sigmaZ, 3)};
    for (int c = 0; c < int(cells.size()); ++c) table_->setItem(k, c, centredItem(cells[c]));
    // Has to follow the setItem() calls, as the role is stored on the item itself. rowsAsShown()
    // finds the original point through it.
    table_->item(k, kName)->setData(kFillRowRole, k);
    // Each number beside its text, to the last decimal: what the sides and the footer are
    // figured from once rows move.
    for (const PointColumn& pc : kPointColumns)
      if (pc.field) TypedCells::keep(table_->item(k, pc.column), a.*pc.field, cells[pc.column]);
    int found = -1;
    for (int e = 0; e < int(entries.size()) && found < 0; ++e) {
      // A side belongs to a neighbour when both its ends lie within 1 cm of two successive points
      // of the neighbour's stretch, in either direction, since that stretch may run against the
      // table. The first entry that matches wins.
      const QList<QPointF>& t = entries[std::size_t(e)].trechoVertexPositions;
      for (int j = 0; j + 1 < int(t.size()); ++j) {
        const bool fwd = near(t[j], pos[std::size_t(k)], 0.01) &&
                         near(t[j + 1], pos[std::size_t((k + 1) % n)], 0.01);
        const bool back = near(t[j + 1], pos[std::size_t(k)], 0.01) &&
                          near(t[j], pos[std::size_t((k + 1) % n)], 0.01);
        if (fwd || back) {
          found = e;
          break;
        }
      }
    }
    // A blank cell continues the neighbour above: a side no neighbour holds says so, or it
    // would read as that neighbour's.
    QString neighbour;
    // For sides whose neighbours are found as 0, 0, none, 1 the cells read: phrase of 0, blank,
    // "confrontante não cadastrado", phrase of 1. Unregistered sides at the very top stay blank,
    // as there is no neighbour above them to continue.
    if (found >= 0 && found != previous)
      neighbour = entries[std::size_t(found)].memorialDescricao();
    else if (found < 0 && previous >= 0)
      neighbour = QStringLiteral("confrontante não cadastrado");
    table_->setItem(k, kConfrontante, centredItem(neighbour));
    previous = found;
    if (!offsetTips[k].isEmpty()) table_->item(k, 0)->setToolTip(offsetTips[k]);
  }
  // Matched to 1e-9 and not to the centimetre used for neighbours, so a close but separate vertex
  // isn't marked. The columns are the altitude and the three sigmas.
  for (const VirtualDoubt& d : rows_.doubts)
    for (int r = 0; r < n; ++r)
      if (near(pos[std::size_t(r)], d.position, 1e-9))
        markVirtualDoubtRow(table_, r, {8, 9, 10, 11}, d.candidates);
  for (const VirtualBorrow& b : rows_.borrows)
    for (int r = 0; r < n; ++r)
      if (near(pos[std::size_t(r)], b.position, 1e-9))
        markVirtualBorrowRow(table_, r, {8, 9, 10, 11}, b.sources);
  // Taken last, when the cells are complete: anything written to them afterwards differs from this
  // snapshot and counts as an edit.
  shownAtFill_ = VertexTableWidgets::cellTexts(table_);
}

void PlainVertexTableDialog::placeRow(int row) {
  const QSignalBlocker block(table_);
  double x = 0, y = 0;
  const bool placed = TypedCells::number(table_->item(row, kX), &x) &&
                      TypedCells::number(table_->item(row, kY), &y);
  // A row without both coordinates has no position: its cells say so rather than keep one.
  const QPointF geo = placed ? geographic(QPointF(x, y), rows_.zone) : QPointF(qQNaN(), qQNaN());
  for (const auto& [column, text] :
       {std::pair{kLongitude, longitudeText(geo)}, std::pair{kLatitude, latitudeText(geo)}}) {
    // A row added in the table may have no items yet, so the missing cell is created.
    if (QTableWidgetItem* it = table_->item(row, column))
      it->setText(text);
    else
      table_->setItem(row, column, centredItem(text));
  }
}

void PlainVertexTableDialog::refigure() {
  // The cells written below would otherwise emit itemChanged, and a change seen in "De" or a
  // coordinate calls this method again.
  const QSignalBlocker block(table_);
  const auto text = [this](int r, int c) {
    const QTableWidgetItem* it = table_->item(r, c);
    return it ? it->text() : QString();
  };
  const auto put = [this](int r, int c, const QString& t) {
    QTableWidgetItem* it = table_->item(r, c);
    if (!it)
      table_->setItem(r, c, centredItem(t));
    else if (it->text() != t)
      it->setText(t);
  };
  // The rows with both coordinates, in table order: a row being typed joins once it has them.
  std::vector<int> placed;
  // Runs in parallel with placed: at[i] is the position of table row placed[i].
  std::vector<QPointF> at;
  for (int r = 0; r < table_->rowCount(); ++r) {
    double x = 0, y = 0;
    if (TypedCells::number(table_->item(r, kX), &x) &&
        TypedCells::number(table_->item(r, kY), &y)) {
      placed.push_back(r);
      at.emplace_back(x, y);
    }
  }
  const int m = int(placed.size());
  // Fewer than three points enclose nothing, so the area is set to zero.
  area_ = m >= 3 ? std::abs(PerimeterRing::signedDoubleArea(at)) / 2.0 : 0.0;
  perimeter_ = 0;
  for (int i = 0; i < m; ++i) {
    // Sides skip rows without a position. If row 2 of rows 0 to 3 has no Y, placed is 0, 1, 3: row
    // 1 gets the name of row 3 as its "Para", and row 3 closes on row 0.
    const int r = placed[std::size_t(i)], next = placed[std::size_t((i + 1) % m)];
    const QPointF& a = at[std::size_t(i)];
    const QPointF& b = at[std::size_t((i + 1) % m)];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    perimeter_ += len;
    put(r, kPara, text(next, kName));
    put(r, kAzimuth, azimuthText(dx, dy));
    put(r, kDistance, fmtBr(len, 2));
  }
  const QStringList figures = areaTexts();
  // Row k of the summary takes text k, and column 0 with the labels is left alone.
  for (int k = 0; k < int(figures.size()); ++k)
    if (QTableWidgetItem* it = summary_ ? summary_->item(k, 1) : nullptr) it->setText(figures[k]);
}

void PlainVertexTableDialog::closeEvent(QCloseEvent* event) {
  // QDialog::closeEvent() calls reject() on a visible dialog, so one closing can pass both checks.
  // Both hand over the same closeAgreed_ flag.
  if (VertexTableWidgets::mayDropEdits(this, table_, shownAtFill_, &closeAgreed_))
    QDialog::closeEvent(event);
  else
    event->ignore();
}

void PlainVertexTableDialog::reject() {
  // Escape comes straight here without a close event, so the check is needed in this path as well.
  if (VertexTableWidgets::mayDropEdits(this, table_, shownAtFill_, &closeAgreed_))
    QDialog::reject();
}

std::optional<VertexTableRows> PlainVertexTableDialog::rowsAsShown(QString* problem,
                                                                   QStringList* edits) const {
  // Starts as a copy so that ring, zone, offsets and the rest carry over. The four lists cleared
  // next are rebuilt side by side, one entry in each for every row kept. Both pointers are written
  // through without a test and must not be null.
  VertexTableRows out = rows_;
  out.rows.clear();
  out.positions.clear();
  out.rowVertex.clear();
  out.editedNeighbours.clear();
  const bool sameRows = table_->rowCount() == int(rows_.rows.size());
  const auto text = [this](int r, int c) {
    const QTableWidgetItem* it = table_->item(r, c);
    return it ? it->text() : QString();
  };
  // The row fill() wrote a row as (-1 for a row added), whatever was removed or added above it.
  const auto filledAs = [this](int r) {
    const QTableWidgetItem* it = table_->item(r, kName);
    bool ok = false;
    const int k = it ? it->data(kFillRowRole).toInt(&ok) : -1;
    return ok && k >= 0 && k < int(rows_.rows.size()) ? k : -1;
  };
  // A neighbour typed over the drawing's replaces it in the sheet, as it does in the memorial.
  QStringList now, atFill;
  for (int r = 0; r < table_->rowCount(); ++r) {
    // Blank rows are included here although the loop below skips them, because neighbours is read
    // by table row and not by position in out.
    now << text(r, kConfrontante);
    atFill << shownAtFill_.value(filledAs(r)).value(kConfrontante);
  }
  const QStringList neighbours = EditedNeighbours::changed(now, atFill);
  QList<QPointF> editedMeasures;
  for (int r = 0; r < table_->rowCount(); ++r) {
    bool blank = true;
    for (const PointColumn& pc : kPointColumns) blank &= text(r, pc.column).trimmed().isEmpty();
    // A row with nothing in its point columns is left out, even if a neighbour was typed in it.
    if (blank) continue;
    const int origin = filledAs(r);
    CadCanvas::SurveyPoint p = origin >= 0 ? rows_.rows[origin] : CadCanvas::SurveyPoint();
    bool measureEdited = false;
    for (const PointColumn& pc : kPointColumns) {
      const QString now = text(r, pc.column);
      // A cell as the table wrote it keeps the point's own value, to the last decimal.
      if (origin >= 0 && now == shownAtFill_.value(origin).value(pc.column)) continue;
      const QString head = table_->horizontalHeaderItem(pc.column)->text();
      QString before = shownAtFill_.value(origin).value(pc.column);
      if (!pc.field) {
        p.name = now.trimmed();
      } else {
        double v = 0;
        const bool coordinate = pc.column == kX || pc.column == kY;
        // An empty altitude or sigma is accepted and stored as 0. An empty coordinate still has to
        // pass as a number, because a vertex can't do without a position.
        if (!now.trimmed().isEmpty() || coordinate) {
          if (!TypedCells::number(table_->item(r, pc.column), &v)) {
            *problem =
                QStringLiteral("Linha %1: %2 não é um número (\"%3\").").arg(r + 1).arg(head, now);
            // The first cell that can't be read ends the whole reading, so the caller gets
            // complete rows or none.
            return std::nullopt;
          }
        }
        p.*pc.field = v;
        measureEdited |= !coordinate;
      }
      if (sameRows)
        *edits << QStringLiteral("%1 %2 %3 → %4")
                      .arg(p.name, head, before.isEmpty() ? QStringLiteral("(vazio)") : before,
                           now.trimmed().isEmpty() ? QStringLiteral("(vazio)") : now);
    }
    // Recorded after the column loop, when p holds its final coordinates. It is this position that
    // the doubts are compared with below.
    if (measureEdited) editedMeasures << QPointF(p.x, p.y);
    out.rows.append(p);
    out.positions.emplace_back(p.x, p.y);
    // The picked vertex of a row the drawing gave; none for a row added in the table.
    out.rowVertex.append(origin >= 0 ? rows_.rowVertex[origin] : -1);
    out.editedNeighbours.append(neighbours.value(r));
  }
  // A doubt the user answered is no doubt any more.
  for (int i = int(out.doubts.size()) - 1; i >= 0; --i)
    for (const QPointF& e : editedMeasures)
      if (near(out.doubts[i].position, e, 1e-9)) {
        // Doubts are walked from the last to the first, so a removal doesn't shift those still to
        // come. The break is needed because index i no longer means the doubt just tested.
        out.doubts.removeAt(i);
        break;
      }
  return out;
}

// An empty result means either that no open table shows the object or that a row couldn't be read.
// problem is written just in the second case, so it should be empty on entry.
std::optional<VertexTableRows> PlainVertexTableDialog::shownFor(MainWindow* window, int objectIndex,
                                                                QString* problem) {
  CadCanvas* c = window ? window->canvas() : nullptr;
  if (!c || objectIndex < 0) return std::nullopt;
  // The class has no meta-object of its own: found among the window's dialogs by its type.
  for (QDialog* child : window->findChildren<QDialog*>()) {
    auto* d = dynamic_cast<PlainVertexTableDialog*>(child);
    // A table whose closing was agreed is passed over, so its edits no longer count, and so is one
    // that belongs to another canvas.
    if (!d || d->canvas_ != c || d->closeAgreed_) continue;
    const std::vector<QPointF>& ring = d->rows_.ring;
    const std::vector<QPointF> open = PerimeterRing::vertices(ring);
    // The drawing may hold the polyline with or without the closing repeat, so both forms are
    // tried: a square is looked up with five points and then with four.
    if (c->objectIndexForGeometry(CadCanvas::Vertices(ring.begin(), ring.end())) != objectIndex &&
        c->objectIndexForGeometry(CadCanvas::Vertices(open.begin(), open.end())) != objectIndex)
      continue;
    QStringList edits;
    return d->rowsAsShown(problem, &edits);
  }
  return std::nullopt;
}

void PlainVertexTableDialog::plot() {
  CadCanvas* c = window_->canvas();
  if (!c) return;
  QList<QString> heads;
  QList<QList<QString>> rows;
  VertexTableWidgets::checkedColumns(table_, plotBoxes_, &heads, &rows);
  // With no column ticked the method returns before close(), so the table stays open for another
  // choice.
  if (heads.isEmpty()) {
    MrvdMsg::warning(this, QStringLiteral("Plotar tabela"),
                     QStringLiteral("Marque ao menos uma coluna para plotar."));
    return;
  }
  const double height = textHeightForScale(scale_->currentText());
  // The group headings are worked out from the ticked columns, not from the full header list.
  const QList<std::pair<QString, int>> groups = VertexTableWidgets::groupsFor(heads);
  const QStringList at = areaTexts();
  // The area row carries three values and the perimeter row one, both from the current totals.
  const QList<std::pair<QString, QList<QString>>> footer{{areaLabel(), {at[0], at[1], at[2]}},
                                                         {perimeterLabel(), {at[3]}}};
  const QString title =
      title_->text().trimmed().isEmpty() ? QStringLiteral("ÁREA TOTAL") : title_->text().trimmed();
  closeAgreed_ = true;  // the edits go onto the sheet with the table
  // closeAgreed_ has to be set before this, as close() leads to closeEvent() and its check. The
  // texts, rows and height were gathered above, while the table was still open.
  close();
  c->startTablePlacement(title, groups, heads, rows, footer, height);
  window_->appendCommand(
      QStringLiteral("Gerar Tabela — clique no desenho para posicionar a tabela"));
  // Gives the keyboard to the drawing, where the next click places the table.
  c->setFocus(Qt::OtherFocusReason);
}
