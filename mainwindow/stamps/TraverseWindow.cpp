/*
 * Runs a two-page dialog: a table of legs, typed, imported or measured from a selected polyline,
 * and a preview from which the figure is drawn. An edited cell goes through normalise, which
 * rewrites its text and keeps the exact number beside it with TypedCells; rowAzimuth takes that
 * number before the rounded text. Export, preview and drawing each start from collectLegs, which
 * refuses the table at the first bad row. traverseStart, set by an import, a selection or a click
 * in the drawing, decides whether drawing has to ask for a point. Code that fills cells holds the
 * table's signals off, so normalise sees only the user's edits.
 */
#include "mainwindow/stamps/TraverseWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

#include "base/AppTheme.h"
#include "base/LastFolder.h"
#include "base/MatriculaAngles.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/NumeroBr.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/TableCells.h"
#include "mainwindow/stamps/EnterAdvanceDelegate.h"
#include "mainwindow/stamps/EnterKeyFilter.h"
#include "mainwindow/stamps/TraverseFile.h"
#include "mainwindow/stamps/TraverseGeometry.h"
#include "mainwindow/stamps/TraversePreviewWidget.h"

namespace {

const QString kTitle = QStringLiteral("Matrícula");
const QString kFilter = QStringLiteral("Arquivo de digitação (*.txt);;Todos os arquivos (*.*)");
const QString kHint = QStringLiteral(
    "Digite com Enter entre as células · ângulo em graus.MMSS (120.3045 = 120°30'45\") · botão "
    "direito na "
    "tabela: inserir/excluir linha");

// Index 1 is "Rumo" by the order in which the constructor fills the combo; the two must change
// together.
bool bearingMode(const QComboBox* combo) {
  return combo->currentIndex() == 1;
}

}  // namespace

TraverseWindow::TraverseWindow(MainWindow* mw, CadCanvas* c) : QDialog(mw), main(mw), drawing(c) {
  const bool dark = mw ? mw->darkTheme : true;
  setWindowTitle(QStringLiteral("Matrícula — Importar / Exportar / Desenhar"));
  resize(780, 600);
  setStyleSheet(panelDialogStyleSheet(dark));

  auto* tablePage = new QWidget;
  auto* v0 = new QVBoxLayout(tablePage);
  auto* form = new QFormLayout;
  layerEdit = new QLineEdit(QStringLiteral("Matricula"));
  form->addRow(QStringLiteral("Camada (ao desenhar):"), layerEdit);
  modeCombo = new QComboBox;
  modeCombo->addItems({QStringLiteral("Azimute"), QStringLiteral("Rumo")});
  modeCombo->setCurrentIndex(0);
  modeCombo->setToolTip(
      QStringLiteral("Azimute (0–360°) ou Rumo (0–90° + quadrante NE/SE/SW/NW). Digite o ângulo "
                     "só com números: 120.3045 = 120°30'45\""));
  form->addRow(QStringLiteral("Ângulo:"), modeCombo);
  v0->addLayout(form);
  // The columns are De, Para, angle, Quadrante and distance, and the methods below address them by
  // the numbers 0 to 4.
  table = new QTableWidget(1, 5);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  v0->addWidget(table, 1);
  hint = new QLabel(kHint);
  hint->setTextFormat(Qt::PlainText);  // later texts carry file names
  hint->setWordWrap(true);
  hint->setStyleSheet(QStringLiteral("color:%1;").arg(mutedCaptionColor(dark)));
  v0->addWidget(hint);
  auto* row0 = new QHBoxLayout;
  importButton = new QPushButton(QStringLiteral("Importar..."));
  importButton->setToolTip(QStringLiteral("Lê um .txt de Digitação para a tabela"));
  exportButton = new QPushButton(QStringLiteral("Exportar..."));
  exportButton->setToolTip(QStringLiteral("Grava a tabela num .txt de Digitação"));
  nextButton = new QPushButton(QStringLiteral("Avançar  ›"));
  nextButton->setObjectName(QStringLiteral("primaryButton"));
  nextButton->setToolTip(
      QStringLiteral("Mostra a poligonal digitada num minimapa antes de desenhar"));
  row0->addWidget(importButton);
  row0->addWidget(exportButton);
  row0->addStretch(1);
  row0->addWidget(nextButton);
  v0->addLayout(row0);

  auto* previewPage = new QWidget;
  auto* v1 = new QVBoxLayout(previewPage);
  preview = new TraversePreviewWidget(dark);
  v1->addWidget(preview, 1);
  summary = new QLabel;
  summary->setWordWrap(true);
  v1->addWidget(summary);
  auto* row1 = new QHBoxLayout;
  backButton = new QPushButton(QStringLiteral("‹  Voltar"));
  drawButton = new QPushButton(QStringLiteral("Desenhar"));
  drawButton->setObjectName(QStringLiteral("primaryButton"));
  drawButton->setToolTip(
      QStringLiteral("Desenha a poligonal fechada e os pontos com os nomes da coluna Para"));
  row1->addWidget(backButton);
  row1->addStretch(1);
  row1->addWidget(drawButton);
  v1->addLayout(row1);

  pages = new QStackedWidget;
  pages->addWidget(tablePage);
  pages->addWidget(previewPage);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pages);

  // Needs both the table and modeCombo, and hides Quadrante for the Azimute mode the window opens
  // in.
  applyHeaders();
  // The handlers are connected once the widgets are built and filled; earlier, setting up the
  // combo could already run switchMode on a table not yet there.
  connect(table, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* item) { normalise(item); });
  connect(modeCombo, &QComboBox::currentIndexChanged, this,
          [this](int index) { switchMode(index); });
  connect(table, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { rowMenu(p); });
  connect(importButton, &QPushButton::clicked, this, [this] { importDigitacao(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { exportDigitacao(); });
  connect(nextButton, &QPushButton::clicked, this, [this] { showPreview(); });
  connect(drawButton, &QPushButton::clicked, this, [this] { drawStep(); });
  connect(backButton, &QPushButton::clicked, this, [this] {
    pages->setCurrentIndex(0);
    table->setFocus(Qt::OtherFocusReason);
  });
  // Two ways lead into advanceCell: this delegate's callback and the key filter installed on the
  // table itself below.
  enterDelegate = new EnterAdvanceDelegate(table);
  enterDelegate->onAdvance = [this] { advanceCell(); };
  table->setItemDelegate(enterDelegate);
  // An editor closing on a row Enter opened and nobody typed into takes that row away again.
  connect(enterDelegate, &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            const bool cancelled = hint == QAbstractItemDelegate::RevertModelCache;
            // Put off to the next turn of the event loop: by then focus and current cell have
            // settled, which dropPendingRow looks at, and no row is removed while the view is
            // still closing its editor.
            QTimer::singleShot(0, this, [this, cancelled] { dropPendingRow(cancelled); });
          });
  connect(table, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (pendingRow >= 0 && row != pendingRow)
      QTimer::singleShot(0, this, [this] { dropPendingRow(false); });
  });
  enterFilter = new EnterKeyFilter(table);
  enterFilter->onEnter = [this] {
    advanceCell();
    return true;
  };
  table->installEventFilter(enterFilter);
  // A drawing closed while the window is open (or waits for its click) ends the window:
  // there is nothing left to draw into.
  if (c) connect(c, &QObject::destroyed, this, [this] { reject(); });
}

TraverseWindow::~TraverseWindow() {
  // An editor still open commits its text while the children go, after this window's own
  // part is gone: its reactions must not run on it.
  if (table) table->disconnect(this);
}

// A cell that was never written has no item and reads as empty text, so callers need not tell the
// two apart.
QString TraverseWindow::cellText(int row, int column) const {
  const QTableWidgetItem* it = table->item(row, column);
  return it ? it->text().trimmed() : QString();
}

// Creates the item when the cell has none. The callers hold the table's signals off; otherwise
// normalise would run on the text just written.
void TraverseWindow::writeCell(int row, int column, const QString& text) {
  if (QTableWidgetItem* it = table->item(row, column))
    it->setText(text);
  else
    table->setItem(row, column, new QTableWidgetItem(text));
}

void TraverseWindow::applyHeaders() {
  const bool bearing = bearingMode(modeCombo);
  table->setHorizontalHeaderLabels({QStringLiteral("De"), QStringLiteral("Para"),
                                    bearing ? QStringLiteral("Rumo") : QStringLiteral("Azimute"),
                                    QStringLiteral("Quadrante"), QStringLiteral("Distância (m)")});
  // Hidden rather than removed, so the distance stays column 4 in both modes.
  table->setColumnHidden(3, !bearing);
}

// Shows an azimuth in the form of the current mode and keeps the unrounded number with the item.
// The number kept is the one that mode shows: 120.5° is kept as 120.5 in Azimute, but as 59.5 with
// SE beside it in Rumo. rowAzimuth reads it back by the same rule, so the mode must not change
// between the two without switchMode converting the cells.
void TraverseWindow::setAngleCell(int row, double azimuth) {
  const QSignalBlocker block(table);
  if (bearingMode(modeCombo)) {
    double angle = 0.0;
    QString quadrant;
    MatriculaAngles::rumoFromAzimuth(azimuth, &angle, &quadrant);
    writeCell(row, 2, MatriculaAngles::formatAngle(angle));
    writeCell(row, 3, quadrant);
    // The text goes in as the item now shows it, so that a later change of the cell can be told
    // from the number kept.
    TypedCells::keep(table->item(row, 2), angle, table->item(row, 2)->text());
  } else {
    writeCell(row, 2, MatriculaAngles::formatAzimuth(azimuth));
    TypedCells::keep(table->item(row, 2), azimuth, table->item(row, 2)->text());
  }
}

void TraverseWindow::setDistanceCell(int row, double metres) {
  // Brazilian, with every digit the length holds and at least two decimals; the number itself
  // is kept, so the leg runs the length typed or read, not the one shown.
  const QString shown = NumeroBr::texto(metres, TraverseFile::distanceDecimals(metres));
  writeCell(row, 4, shown);
  QTableWidgetItem* it = table->item(row, 4);
  // Takes away the red and the tip that an earlier wrong entry may have left on this item.
  it->setData(Qt::BackgroundRole, QVariant());
  it->setData(Qt::ToolTipRole, QVariant());
  TypedCells::keep(it, metres, shown);
}

// Gives the row's azimuth in either mode, from the kept number if there is one and otherwise from
// the text. False means the row has no usable direction; switchMode then leaves the row alone and
// collectLegs reports it.
bool TraverseWindow::rowAzimuth(int row, double* azimuth) const {
  const QString text = cellText(row, 2);
  bool ok = false;
  // The angle as typed or read, when the cell still shows it (it shows it to the second).
  if (double kept = 0; TypedCells::kept(table->item(row, 2), &kept)) {
    // In Azimute mode the kept number is the answer itself. In Rumo it is only the angle inside a
    // quadrant, so the result also hangs on what column 3 holds.
    if (!bearingMode(modeCombo)) {
      *azimuth = kept;
      return true;
    }
    *azimuth = MatriculaAngles::azimuthFromRumo(kept, cellText(row, 3), &ok);
    return ok;
  }
  // A plain angle in Rumo needs the quadrant from column 3. Text that is no plain angle falls
  // through to readBearing, which gets the whole cell, as in Azimute mode.
  if (bearingMode(modeCombo)) {
    const double angle = MatriculaAngles::readAngle(text, &ok);
    if (ok) {
      *azimuth = MatriculaAngles::azimuthFromRumo(angle, cellText(row, 3), &ok);
      return ok;
    }
  }
  *azimuth = MatriculaAngles::readBearing(text, &ok);
  return ok;
}

// Tidies a cell after an edit: angles and distances are read, rewritten in their standard form and
// kept, or marked red with a tip when they cannot be read. De and Para stay as typed. Nothing is
// refused here; a wrong cell keeps its text, and collectLegs stops on it later.
void TraverseWindow::normalise(QTableWidgetItem* item) {
  if (!item) return;
  // setText, setData and setBackground below would each emit itemChanged and call this method
  // again.
  const QSignalBlocker block(table);
  const QString text = item->text().trimmed();
  if (text.isEmpty()) {
    // An emptied distance is no longer a wrong one.
    if (item->column() == 4) {
      item->setData(Qt::BackgroundRole, QVariant());
      item->setData(Qt::ToolTipRole, QVariant());
    }
    return;
  }
  const int row = item->row();
  bool ok = false;
  // A number this window kept for the cell is already read.
  if (double kept = 0;
      (item->column() == 2 || item->column() == 4) && TypedCells::kept(item, &kept))
    return;
  switch (item->column()) {
    case 2: {
      item->setData(Qt::BackgroundRole, QVariant());
      item->setData(Qt::ToolTipRole, QVariant());
      bool valid = false;
      if (bearingMode(modeCombo)) {
        const double az = MatriculaAngles::parseBearing(text, &ok);
        // Each quadrant name holds an N or an S, so the letter tells a whole bearing typed into
        // the angle cell from a plain angle. setAngleCell then fills both the angle and Quadrante.
        if (ok && (text.contains(QLatin1Char('N'), Qt::CaseInsensitive) ||
                   text.contains(QLatin1Char('S'), Qt::CaseInsensitive))) {
          setAngleCell(row, az);
          return;
        }
        const double angle = MatriculaAngles::parseAngle(text, &ok);
        // Both ends count: 0 and 90 are valid angles within a quadrant.
        valid = ok && angle >= 0.0 && angle <= 90.0;
        if (valid) {
          item->setText(MatriculaAngles::formatAngle(angle));
          // Kept after setText, because the text stored with the number has to be the rewritten
          // one.
          TypedCells::keep(item, angle, item->text());
        }
      } else {
        const double az = MatriculaAngles::parseBearing(text, &ok);
        valid = ok;
        if (valid) setAngleCell(row, az);
      }
      if (!valid) {
        QColor red(0xe5, 0x48, 0x4d);
        red.setAlpha(90);
        item->setBackground(QBrush(red));
        item->setToolTip(
            QStringLiteral("Ângulo inválido — digite graus.MMSS (minutos e segundos até 59), ex.: "
                           "10.5345 = 10°53'45\""));
      }
      return;
    }
    case 3: {
      // Only ok matters here: the call tests whether the text names a quadrant, and the angle
      // passed has no part in it.
      MatriculaAngles::azimuthFromRumo(0.0, text, &ok);
      // An unknown quadrant stays as typed, without a red mark; it shows up when the row's azimuth
      // is asked for.
      if (!ok) return;
      QString canonical;
      // Goes to an azimuth and back to get the standard spelling. 45° is the middle of a quadrant,
      // so the way back cannot land on an axis where two quadrants meet: SE gives 135°, which
      // gives SE again.
      MatriculaAngles::rumoFromAzimuth(MatriculaAngles::azimuthFromRumo(45.0, text), nullptr,
                                       &canonical);
      item->setText(canonical);
      return;
    }
    case 4: {
      // The digits typed are kept (at least two decimals); what is no length is shown red.
      item->setData(Qt::BackgroundRole, QVariant());
      item->setData(Qt::ToolTipRole, QVariant());
      double v = 0.0;
      // Zero and negative lengths are marked red just like text that is no number.
      if (NumeroBr::ler(text, &v) && v > 0.0) {
        setDistanceCell(row, v);
      } else {
        QColor red(0xe5, 0x48, 0x4d);
        red.setAlpha(90);
        item->setBackground(QBrush(red));
        item->setToolTip(QStringLiteral(
            "Distância inválida — digite a distância em metros, maior que zero, ex.: 125,40 ou "
            "1.234,5"));
      }
      return;
    }
    default:
      return;
  }
}

// The combo already shows the new mode when this runs, while the cells still hold the old one.
// rowAzimuth takes the mode from the combo, so the old index is put back while the rows are read,
// and the new one set before they are rewritten. The azimuth is the common form between the two:
// 59.5° SE is read as 120.5° and written back as that azimuth.
void TraverseWindow::switchMode(int index) {
  {
    const QSignalBlocker block(modeCombo);
    modeCombo->setCurrentIndex(previousMode);
  }
  std::vector<std::pair<int, double>> kept;
  for (int r = 0; r < table->rowCount(); ++r) {
    double az = 0.0;
    // Rows that do not read are left out, so their text survives the switch as it was typed.
    if (rowAzimuth(r, &az)) kept.emplace_back(r, az);
  }
  {
    const QSignalBlocker block(modeCombo);
    modeCombo->setCurrentIndex(index);
  }
  // From here on the cells count as being in this mode; the next switch reads them by it.
  previousMode = index;
  applyHeaders();
  const QSignalBlocker block(table);
  for (const auto& [row, az] : kept) setAngleCell(row, az);
}

// Gives an empty Para the name that follows the row's De. A Para already filled is left alone, and
// so is the cell when nextVertexName has nothing to offer.
void TraverseWindow::fillEmptyTo(int row) {
  if (!cellText(row, 1).isEmpty()) return;
  const QString next = nextVertexName(cellText(row, 0));
  if (!next.isEmpty()) writeCell(row, 1, next);
}

// Moves Enter on through the table: from De to Para, from the last visible column to the next row,
// otherwise to the next visible column. With no current cell it starts at the first one. The
// target cell is opened for editing with its text selected, so typing replaces what was filled in
// or proposed.
void TraverseWindow::advanceCell() {
  const int r = table->currentRow();
  const int c = table->currentColumn();
  int targetRow = 0, targetColumn = 0;
  QString proposal;
  if (r >= 0) {
    const QSignalBlocker block(table);
    // Steps over a hidden Quadrante: from the angle in column 2 Enter leads to 4 in Azimute mode
    // and to 3 in Rumo.
    int next = c + 1;
    while (next < table->columnCount() && table->isColumnHidden(next)) ++next;
    if (c == 0) {
      fillEmptyTo(r);
      targetRow = r;
      targetColumn = 1;
    } else if (next >= table->columnCount()) {
      // Tried again at the end of the row, as the user may have reached it without passing Enter
      // through De.
      fillEmptyTo(r);
      const int nr = r + 1;
      if (nr >= table->rowCount()) {
        // A row of its own only once the user types into it (or takes the proposal).
        table->insertRow(table->rowCount());
        // Marks the row as provisional: dropPendingRow removes it again if it is left without
        // text.
        pendingRow = nr;
      }
      targetRow = nr;
      // A next row that already has its De is entered at Para, with the name filled in if that is
      // empty.
      if (!cellText(nr, 0).isEmpty()) {
        fillEmptyTo(nr);
        targetColumn = 1;
      } else {
        // Its "De" is proposed in the editor: Enter takes it, typing replaces it.
        targetColumn = 0;
        proposal = cellText(r, 1);
      }
    } else {
      targetRow = r;
      targetColumn = next;
    }
  }
  // editItem needs an item, and a cell that was never written has none.
  if (!table->item(targetRow, targetColumn)) {
    const QSignalBlocker block(table);
    table->setItem(targetRow, targetColumn, new QTableWidgetItem);
  }
  // pendingRow is already set at this point, so the currentCellChanged handler finds the new row
  // current and does not queue its removal.
  table->setCurrentCell(targetRow, targetColumn);
  table->editItem(table->item(targetRow, targetColumn));
  // editItem has just given the focus to the editor it opened, which is how the line edit is
  // reached here.
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    if (!proposal.isEmpty()) EnterAdvanceDelegate::propose(edit, proposal);
    edit->selectAll();
  }
}

// Settles the row that Enter opened: any text makes it an ordinary row, a row still in use waits,
// and one left empty is removed. cancelled is true when the editor was closed by reverting, which
// removes the empty row even though it is still current. Several timers may be queued for the same
// row, so pendingRow is read afresh and -1 means it has been dealt with.
void TraverseWindow::dropPendingRow(bool cancelled) {
  const int r = pendingRow;
  if (r < 0) return;
  // The row may have gone in the meantime, through the row menu or an import that refilled the
  // table.
  if (r >= table->rowCount()) {
    pendingRow = -1;
    return;
  }
  for (int c = 0; c < table->columnCount(); ++c)
    if (!cellText(r, c).isEmpty()) {
      pendingRow = -1;  // typed into: the user's row now
      return;
    }
  // Still being typed into, or the user went on in it: it stays (and is looked at again).
  QWidget* focus = QApplication::focusWidget();
  if (table->currentRow() == r && !cancelled &&
      (focus == table || (focus && table->isAncestorOf(focus))))
    return;
  // Cleared before the removal: removeRow can move the current cell, and the handler for that
  // would queue another drop.
  pendingRow = -1;
  if (table->rowCount() > 1) table->removeRow(r);
}

void TraverseWindow::rowMenu(const QPoint& position) {
  // rowAt gives -1 below the last row; "acima" is then disabled and "abaixo" adds a row at the
  // end.
  const int clicked = table->rowAt(position.y());
  QMenu menu(this);
  QAction* above = menu.addAction(QStringLiteral("Inserir linha acima"));
  above->setEnabled(clicked >= 0);
  QAction* below = menu.addAction(QStringLiteral("Inserir linha abaixo"));
  menu.addSeparator();
  // A set, since several selected cells may share a row, and sorted, which the walk from the
  // highest row down relies on.
  std::set<int> rows;
  for (const QModelIndex& i : table->selectionModel()->selectedIndexes()) rows.insert(i.row());
  // A right click outside the selection acts on the clicked row alone.
  if (clicked >= 0 && !rows.count(clicked)) rows = {clicked};
  QAction* remove = nullptr;
  if (rows.size() < 2) {
    remove = menu.addAction(QStringLiteral("Excluir linha"));
    remove->setEnabled(rows.size() == 1 && table->rowCount() > 1);
  } else {
    remove = menu.addAction(QStringLiteral("Excluir %1 linhas").arg(rows.size()));
    remove->setEnabled(table->rowCount() > 1);
  }
  QAction* chosen = menu.exec(table->viewport()->mapToGlobal(position));
  if (!chosen) return;
  if (chosen == remove) {
    // Highest rows first, each run of adjacent rows in one step, the last row always kept.
    for (auto it = rows.rbegin(); it != rows.rend() && table->rowCount() > 1;) {
      int first = *it;
      const int last = first;
      for (++it; it != rows.rend() && *it == first - 1; ++it) first = *it;
      // Holds one row back when the run covers the whole table: with rows 0 to 4 all selected,
      // count is min(5, 4) = 4, so rows 1 to 4 go and row 0 stays.
      const int count = std::min(last - first + 1, table->rowCount() - 1);
      table->model()->removeRows(last - count + 1, count);
    }
    return;
  }
  if (chosen != above && chosen != below) return;
  const int at = chosen == above ? clicked : (clicked >= 0 ? clicked + 1 : table->rowCount());
  table->insertRow(at);
  // The new row starts where the one above ends, so its De takes that row's Para. Inserted at the
  // top, source is -1 and De stays empty.
  const int source = at - 1;
  if (source >= 0 && !cellText(source, 1).isEmpty()) {
    const QSignalBlocker block(table);
    writeCell(at, 0, cellText(source, 1));
  }
  table->setCurrentCell(at, cellText(at, 0).isEmpty() ? 0 : 1);
}

// Reads the table into legs, which the callers pass in empty. On the first bad row it warns, moves
// the current cell there, empties legs and returns false, so no caller sees half a traverse. Blank
// rows are skipped, and legRows records the table row of each leg: with rows 0, 1 and 3 filled it
// holds 0, 1, 3.
bool TraverseWindow::collectLegs(std::vector<Leg>& legs) {
  legRows.clear();
  legs.reserve(std::size_t(table->rowCount()));
  legRows.reserve(std::size_t(table->rowCount()));
  const bool bearing = bearingMode(modeCombo);
  for (int r = 0; r < table->rowCount(); ++r) {
    const QString from = cellText(r, 0), to = cellText(r, 1), angle = cellText(r, 2),
                  distance = cellText(r, 4);
    // Quadrante is not looked at, so a row holding nothing but a quadrant still counts as blank.
    if (from.isEmpty() && to.isEmpty() && angle.isEmpty() && distance.isEmpty()) continue;
    double az = 0.0;
    if (!rowAzimuth(r, &az)) {
      MrvdMsg::warning(
          this, kTitle,
          bearing ? QStringLiteral(
                        "Linha %1: rumo inválido — ângulo de 0 a 90 em graus.MMSS (ex.: 59.3000) "
                        "e quadrante NE, SE, SW ou NW.")
                        .arg(r + 1)
                  : QStringLiteral("Linha %1: azimute \"%2\" inválido — digite em graus.MMSS (ex.: "
                                   "120.3045 = 120°30'45\").")
                        .arg(r + 1)
                        .arg(angle));
      // In Rumo with an angle present the user is taken to the Quadrante cell, otherwise to the
      // angle.
      table->setCurrentCell(r, bearing && !angle.isEmpty() ? 3 : 2);
      legs.clear();
      return false;
    }
    double d = 0.0;
    // Written as !(d > 0.0) so that a NaN is refused along with zero and negative lengths.
    if (!TypedCells::number(table->item(r, 4), &d) || !(d > 0.0)) {
      MrvdMsg::warning(
          this, kTitle,
          QStringLiteral("Linha %1: distância \"%2\" inválida.").arg(r + 1).arg(distance));
      table->setCurrentCell(r, 4);
      legs.clear();
      return false;
    }
    legs.push_back({from, to, az, d});
    legRows.push_back(r);
  }
  if (legs.size() < 2) {
    MrvdMsg::warning(
        this, kTitle,
        QStringLiteral("Preencha pelo menos 2 trechos (De, Para, ângulo e distância)."));
    legs.clear();
    return false;
  }
  return true;
}

// Fills the table from the first polyline in the selection, one leg per side, naming the vertices
// after survey points lying on them. The table is left untouched when there is no polyline or it
// has fewer than three distinct vertices.
void TraverseWindow::prefillFromSelection() {
  const CadCanvas* c = drawing;
  if (!c) return;
  int index = -1;
  for (const int i : c->selectedObjects) {
    if (i >= 0 && std::size_t(i) < c->polylines.size()) {
      index = i;
      break;
    }
  }
  if (index < 0) return;
  QList<QPointF> pts = c->polylines[std::size_t(index)];
  auto far = [](const QPointF& a, const QPointF& b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
  };
  // A ring stored with its first vertex repeated loses the copy; the modulo below closes the
  // figure, and the copy would add a leg of no length.
  if (pts.size() >= 2 && far(pts.last(), pts.first()) < 0.01) pts.removeLast();
  if (pts.size() < 3) return;

  // Survey points in 1 cm cells, so naming stays linear in points and vertices.
  auto cell = [](const QPointF& p) {
    // floor rather than a plain cast, which would round towards zero and make the cells around the
    // origin twice as wide: -0.004 m falls in cell -1 and 0.004 m in cell 0.
    return qMakePair(qint64(std::floor(p.x() / 0.01)), qint64(std::floor(p.y() / 0.01)));
  };
  QHash<QPair<qint64, qint64>, QList<int>> grid;
  for (std::size_t i = 0; i < c->surveyPoints.size(); ++i) {
    const CadCanvas::SurveyPoint& sp = c->surveyPoints[i];
    // Values that are not finite or are too large would not survive the cast to qint64; 1e12 /
    // 0.01 is 1e14, well inside its range.
    if (std::isfinite(sp.x) && std::isfinite(sp.y) && std::abs(sp.x) < 1e12 &&
        std::abs(sp.y) < 1e12)
      grid[cell(QPointF(sp.x, sp.y))].append(int(i));
  }
  QStringList names;
  for (int k = 0; k < pts.size(); ++k) {
    // A point less than 1 cm away may lie across a cell border, as 0.009 and 0.011 do, so the
    // eight neighbouring cells are searched too. When several points match, the lowest index wins.
    int best = -1;
    const auto [cx, cy] = cell(pts[k]);
    for (qint64 dx = -1; dx <= 1; ++dx)
      for (qint64 dy = -1; dy <= 1; ++dy)
        for (const int i : grid.value(qMakePair(cx + dx, cy + dy))) {
          const CadCanvas::SurveyPoint& sp = c->surveyPoints[std::size_t(i)];
          if ((best < 0 || i < best) && far(QPointF(sp.x, sp.y), pts[k]) < 0.01) best = i;
        }
    // A vertex with no survey point is named by its place in the ring, counted from 1.
    names << (best >= 0 ? c->surveyPoints[std::size_t(best)].name : QString::number(k + 1));
  }
  // The position is known from the drawing, so drawStep will not ask for a click and an export
  // passes it on.
  traverseStart = pts.first();
  const QSignalBlocker block(table);
  const int n = int(pts.size());
  // Going through zero rows discards the old items together with their red marks and kept numbers.
  table->setRowCount(0);
  table->setRowCount(n);
  for (int r = 0; r < n; ++r) {
    // The modulo makes the last leg run back to the first vertex, so n vertices give n legs.
    const QPointF a = pts[r], b = pts[(r + 1) % n];
    // atan2 with x first measures clockwise from north. It gives -180 to 180, so a side running
    // due west comes out as -90 and becomes 270.
    double az = std::atan2(b.x() - a.x(), b.y() - a.y()) * 180.0 / 3.141592653589793;
    if (az < 0) az += 360.0;
    writeCell(r, 0, names[r]);
    writeCell(r, 1, names[(r + 1) % n]);
    setAngleCell(r, az);
    // Measured in the drawing, to the centimetre, as a deed gives it.
    setDistanceCell(r, std::round(far(a, b) * 100.0) / 100.0);
  }
}

// Replaces the whole table with the legs of a file and names the layer after it. Cancelling or a
// failed read returns before the table, the start point or the remembered folder is touched.
void TraverseWindow::importDigitacao() {
  const QString title = QStringLiteral("Importar Matrícula");
  const QString path = MrvdFile::getOpenFileName(this, title, lastUsedFolder(), kFilter);
  if (path.isEmpty()) return;
  TraverseFile::Content content;
  QString error;
  if (!TraverseFile::read(path, &content, &error)) {
    // Unreadable or oversized files are failures of the file; the rest are its contents.
    const bool contents = error.startsWith(QStringLiteral("Nenhuma linha")) ||
                          error.startsWith(QStringLiteral("Esse arquivo"));
    // The choice of box hangs on how TraverseFile words its errors: changing either of those
    // openings there would turn the warning into an error box.
    if (contents)
      MrvdMsg::warning(this, title, error);
    else
      MrvdMsg::critical(this, title, error);
    return;
  }
  // A file without a start coordinate clears an earlier start, so drawing asks for a click again.
  traverseStart = content.start;
  {
    // Covers the whole fill: the blocker inside setAngleCell restores the blocked state it found,
    // not an open one.
    const QSignalBlocker block(table);
    table->setRowCount(0);
    const int rows = int(content.legs.size());
    // Done before the model goes quiet, as the view has to hear that rows were inserted.
    table->setRowCount(rows);
    // The new rows hold no items, editors or selection yet: the cells go in with the model's
    // signals held off and the view hears of them once.
    QAbstractItemModel* model = table->model();
    {
      const QSignalBlocker quiet(model);
      for (int r = 0; r < rows; ++r) {
        const TraverseFile::ReadLeg& l = content.legs[r];
        writeCell(r, 0, l.from);
        writeCell(r, 1, l.to);
        setAngleCell(r, l.azimuth);
        double metres = 0;
        // The file's decimal mark is the point, while the window reads Brazilian numbers: "1.234"
        // is 1.234 m here but would be 1234 m if typed. Text that is no number goes in unchanged
        // for the user to mend, and collectLegs checks it before use.
        if (TraverseFile::readDistance(l.distance, &metres))
          setDistanceCell(r, metres);
        else
          writeCell(r, 4, l.distance);
      }
    }
    if (rows > 0)
      emit model->dataChanged(model->index(0, 0), model->index(rows - 1, table->columnCount() - 1));
  }
  const QFileInfo info(path);
  // completeBaseName drops only the last suffix, so "lote.12.txt" gives the layer "lote.12".
  if (!info.completeBaseName().isEmpty()) layerEdit->setText(info.completeBaseName());
  setLastUsedFolder(path);
  const QString unreadable =
      content.unreadable > 0
          ? QStringLiteral(" (%1 linha(s) ilegível(is) ignorada(s))").arg(content.unreadable)
          : QString();
  // What was left out, by line, so the file can be mended.
  const QString why =
      content.problems.isEmpty()
          ? QString()
          : QStringLiteral(" Não lido: %1%2.")
                .arg(content.problems.mid(0, 3).join(QStringLiteral("; ")),
                     content.problems.size() > 3 ? QStringLiteral("; …") : QString());
  hint->setText(
      QStringLiteral("%1 trecho(s) importado(s) de \"%2\"%3 — revise e clique em Desenhar.%4")
          .arg(content.legs.size())
          .arg(info.fileName(), unreadable, why));
  if (main) {
    main->appendCommand(
        QStringLiteral("Matrícula — %1 trecho(s) importado(s) de \"%2\" para a tabela.")
            .arg(content.legs.size())
            .arg(path));
    // The hint shows three problems at most; the command history gets each one the reader listed.
    for (const QString& p : content.problems)
      main->appendCommand(QStringLiteral("Matrícula — ") + p + QLatin1Char('.'));
  }
}

// Checks the legs and then the names before asking for a path, so the user is not sent to choose a
// file that could not be written.
void TraverseWindow::exportDigitacao() {
  std::vector<Leg> legs;
  if (!collectLegs(legs)) return;
  QString name;
  const int bad = TraverseFile::unwritableLeg(legs, &name);
  if (bad >= 0) {
    // Blank rows make leg and row numbers differ, so the leg's index is translated before it is
    // shown or selected.
    const int row = legRows[std::size_t(bad)];
    MrvdMsg::warning(
        this, kTitle,
        QStringLiteral("Linha %1: o nome \"%2\" %3 — não cabe no arquivo de digitação.")
            .arg(row + 1)
            .arg(name, TraverseFile::unwritableReason(name)));
    table->setCurrentCell(row, legs[std::size_t(bad)].from == name ? 0 : 1);
    return;
  }
  const QString title = QStringLiteral("Exportar Matrícula");
  const QString path = MrvdFile::getSaveFileName(
      this, title, QDir(lastUsedFolder()).filePath(QStringLiteral("Digitacao.txt")), kFilter);
  if (path.isEmpty()) return;
  QString error;
  if (!TraverseFile::write(path, legs, traverseStart, &error)) {
    MrvdMsg::critical(this, title, error);
    return;
  }
  setLastUsedFolder(path);
  if (main)
    main->appendCommand(QStringLiteral("Matrícula — %1 trecho(s) exportado(s) para \"%2\".")
                            .arg(legs.size())
                            .arg(path));
  hint->setText(QStringLiteral("%1 trecho(s) exportado(s) para \"%2\".")
                    .arg(legs.size())
                    .arg(QFileInfo(path).fileName()));
}

// Computes the figure from the present table and hands it to the minimap. A table that collectLegs
// refuses leaves the window on the first page.
void TraverseWindow::showPreview() {
  std::vector<Leg> legs;
  if (!collectLegs(legs)) return;
  // The start may not be known yet, and the shape, closure and area do not depend on it, so the
  // origin will do.
  const TraverseGeometry::Figure f = TraverseGeometry::compute(legs, QPointF(0, 0));
  preview->points = f.points;
  preview->names = f.names;
  preview->update();
  // Built from numbers only, so the red error may be markup.
  summary->setTextFormat(Qt::RichText);
  summary->setText(TraverseGeometry::previewSummary(f, int(legs.size())));
  pages->setCurrentIndex(1);
}

// Collects the legs from the table again and does not reuse the preview's figure, which was
// computed from the origin. With a known start it draws at once; otherwise it hides the window and
// hands the canvas two callbacks, one for the click and one for giving up.
void TraverseWindow::drawStep() {
  std::vector<Leg> legs;
  if (!collectLegs(legs)) return;
  if (traverseStart) {
    drawTraverse(legs, *traverseStart);
    return;
  }
  CadCanvas* c = drawing;
  if (!c) {
    reject();
    return;
  }
  // Hidden, not closed: the table has to be there again if the pick is cancelled.
  hide();
  waitingForClick = true;
  if (main)
    main->appendCommand(
        QStringLiteral("Matrícula — clique no desenho onde fica o 1º vértice (Esc cancela)"));
  // The canvas holds the callbacks until the click, and the window may be destroyed before that;
  // the guarded pointer then reads null and they do nothing. legs is captured by value, as the
  // local vector is gone by that time.
  QPointer<TraverseWindow> self(this);
  c->startPointPick(
      [self, legs](const QPointF& p) {
        if (!self) return;
        self->waitingForClick = false;
        if (!self->drawing) {
          self->reject();
          return;
        }
        // Kept for later, so a new attempt or an export uses the same point without another click.
        self->traverseStart = p;
        self->drawTraverse(legs, p);
      },
      [self] {
        if (!self) return;
        self->waitingForClick = false;
        self->show();
        self->raise();
        self->activateWindow();
      },
      QSizeF(-1, -1), CadCanvas::PointPickGhostTemplate());
  // Gives the canvas the keyboard, so that Esc can reach it.
  c->setFocus(Qt::OtherFocusReason);
}

// Draws the figure from start: the polyline first, then a survey point for each named vertex, then
// the report, and accept() closes the window. The limit is tested before anything is added, so a
// figure that is too large leaves the drawing unchanged and the window open.
void TraverseWindow::drawTraverse(const std::vector<Leg>& legs, const QPointF& start) {
  CadCanvas* c = drawing;
  if (!c) {
    reject();
    return;
  }
  const TraverseGeometry::Figure f = TraverseGeometry::compute(legs, start);
  if (!TraverseGeometry::withinLimit(f)) {
    const QString text = QStringLiteral(
        "Matrícula — a poligonal passaria do limite de coordenadas do desenho; nada foi "
        "desenhado.");
    if (main) main->appendCommand(text);
    summary->setTextFormat(Qt::PlainText);
    summary->setText(text);
    // After a click in the drawing the window is still hidden, and the message would go unseen.
    if (!isVisible()) show();
    return;
  }
  const TraverseGeometry::Ring ring = TraverseGeometry::ring(f);
  QString layer = layerEdit->text().trimmed();
  if (layer.isEmpty()) layer = QStringLiteral("Matricula");
  c->addPolylines({ring.closed}, layer, true);

  // One diagonal for the whole figure, so its points share the same marker and text size.
  const double d = TraverseGeometry::diagonal(ring.closed);
  std::vector<CadCanvas::SurveyPoint> points;
  // vertexCount leaves out the repeated closing point, which would put a second marker on the
  // first vertex.
  for (int k = 0; k < ring.vertexCount(); ++k) {
    // A vertex without a name gets no survey point but remains a corner of the polyline.
    if (ring.names[std::size_t(k)].isEmpty()) continue;
    CadCanvas::SurveyPoint p;
    p.name = ring.names[std::size_t(k)];
    p.x = ring.closed[std::size_t(k)].x();
    p.y = ring.closed[std::size_t(k)].y();
    p.elevation = 0;
    p.markerSize = TraverseGeometry::markerSize(d);
    p.textHeight = TraverseGeometry::textHeight(d);
    p.layer = layer;
    p.showName = true;
    p.showElevation = false;
    p.textRotation = 90;
    p.namePositions = 2;
    p.elevationPositions = 0;
    p.labelSpacing = 0.01;
    p.sigmaX = p.sigmaY = p.sigmaZ = 0;
    p.color = QColor(0xd7, 0xdd, 0xe5);
    points.push_back(p);
  }
  if (!points.empty()) c->addSurveyPoints(points);
  if (main) main->refreshLayers();

  const QString e = NumeroBr::texto(f.closure, 3);
  // Closed by name, the last side runs to the first vertex: it takes the misclosure.
  const QString intoLast = ring.closedByName && !f.closes()
                               ? QStringLiteral(" — fechamento de %1 cm levado ao último lado")
                                     .arg(NumeroBr::texto(f.closure * 100, 1))
                               : QString();
  // Closed by name, the error is given even when tiny, and above 5 mm also in centimetres: a gap
  // of 0.12 m is reported as 12 cm taken by the last side. Not closed by name, a gap above 5 mm is
  // reported as the length of the extra side, and a smaller one only as a return to the first
  // vertex.
  const QString suffix =
      ring.closedByName ? QStringLiteral(" — erro de fechamento %1 m").arg(e) + intoLast
      : !f.closes()
          ? QStringLiteral(
                " — fechada de volta no 1º vértice com uma linha de %1 m (erro de fechamento)")
                .arg(e)
          : QStringLiteral(" — fechada de volta no 1º vértice");
  if (main)
    main->appendCommand(
        QStringLiteral("Matrícula — poligonal com %1 vértice(s) desenhada na camada \"%2\"%3.")
            .arg(ring.vertexCount())
            .arg(layer, suffix));
  // The layer name is the user's text: the report stays plain.
  summary->setTextFormat(Qt::PlainText);
  summary->setText(QStringLiteral("Desenhada na camada \"%1\"%2.").arg(layer, suffix));
  c->zoomExtents();
  accept();
}
