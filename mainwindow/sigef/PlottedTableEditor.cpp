/*
 * Shows a copy of a plotted table in an editable grid and writes the ticked columns back to the
 * drawing. The constructor builds the widgets, connects the handlers and last records the cell
 * texts, which closeEvent() and reject() compare with the grid before edits are dropped. Other
 * documents (SIGEF sheet, memorial, ODS) start from the live grid, so they take unsaved edits too.
 * The drawing may change while the window is open, so update() looks the table up again just
 * before writing and stops if it is gone.
 */
#include "mainwindow/sigef/PlottedTableEditor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtNumeric>

#include <cmath>
#include <set>

#include "base/AppTheme.h"
#include "base/EscalaTexto.h"
#include "base/MrvdMsg.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/AltitudeEstimates.h"
#include "mainwindow/sigef/GapFill.h"
#include "mainwindow/sigef/PerimeterChecks.h"
#include "mainwindow/sigef/PlainVertexTableDialog.h"
#include "mainwindow/sigef/TableCells.h"
#include "mainwindow/sigef/TableMarks.h"
#include "mainwindow/sigef/VertexRows.h"
#include "mainwindow/sigef/VertexTableActions.h"
#include "mainwindow/sigef/VertexTableWidgets.h"

namespace {
using VertexTableWidgets::centredItem;

// Names are tried in the order given and the first one present wins, so callers can list
// alternative headings for one measure. The match is exact, including accents and case; -1 means
// the table has none of them.
int headerColumn(const QStringList& headers, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (const int c = int(headers.indexOf(QString::fromUtf8(n))); c >= 0) return c;
  return -1;
}

}  // namespace

// One of these headings is enough. The answer decides whether the constructor offers the ODS
// export button.
bool PlottedTableEditor::isSigefStyle(const QStringList& headers) {
  for (const char* h :
       {"Vértice", "E/Long", "N/Lat", "Método Posicionamento", "Método", "Tipo Limite"})
    if (headers.contains(QString::fromUtf8(h))) return true;
  return false;
}

// For a first cell with a comma reading "740,176", the size is 7 and the comma stands at 3, so the
// result is 7 - 3 - 1 = 3. Cells without a comma, such as "740", are passed over.
int PlottedTableEditor::altitudeDecimals(QTableWidget* grid, int column) {
  for (int r = 0; r < grid->rowCount(); ++r) {
    const QString t = grid->item(r, column) ? grid->item(r, column)->text().trimmed() : QString();
    if (t.contains(QLatin1Char(','))) return int(t.size() - t.lastIndexOf(QLatin1Char(',')) - 1);
  }
  return 2;
}

// Deleting another table can shift the positions in the list, so the index is believed only while
// origin and layer still agree. The coordinates are compared exactly: a table moved by however
// little no longer matches. Trying the index first also settles the case of two tables with the
// same origin and layer.
int PlottedTableEditor::tableToUpdate(const CadCanvas& canvas, int index,
                                      const CadCanvas::TableEntity& read) {
  auto same = [&](const CadCanvas::TableEntity& t) {
    return t.originX == read.originX && t.originY == read.originY && t.layer == read.layer;
  };
  const int n = int(canvas.tables.size());
  if (index >= 0 && index < n && same(canvas.tables[std::size_t(index)])) return index;
  for (int k = 0; k < n; ++k)
    if (same(canvas.tables[std::size_t(k)])) return k;
  return -1;
}

// The window keeps its own copy of the table as read; update() later needs that copy's origin and
// layer to find the table again.
PlottedTableEditor::PlottedTableEditor(MainWindow* window, CadCanvas* canvas, int index,
                                       const CadCanvas::TableEntity& table)
    : QDialog(window), window_(window), canvas_(canvas), index_(index), table_(table) {
  for (const QString& h : table.headers) headers_ << h;
  const bool dark = window->darkTheme;
  QVBoxLayout* lay = VertexTableWidgets::setupWindow(this, dark);
  title_ = VertexTableWidgets::titleField(
      this, lay, table.title,
      QStringLiteral("Título da tabela — usado ao atualizar a tabela no desenho"));
  if (!table.groups.isEmpty()) {
    auto* groups = new QHBoxLayout;
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(0);
    // The span serves as the stretch factor, so a caption over three columns gets three times the
    // share of one over a single column. A span of zero or less counts as 1.
    for (const auto& [label, span] : table.groups) {
      auto* l = new QLabel(label, this);
      l->setTextFormat(Qt::PlainText);
      l->setAlignment(Qt::AlignCenter);
      l->setStyleSheet(VertexTableWidgets::groupCss(dark));
      groups->addWidget(l, std::max(1, span));
    }
    lay->addLayout(groups);
  }
  auto* info =
      new QLabel(QStringLiteral("Tabela plotada no desenho • %1 linha(s) • células editáveis")
                     .arg(table.rows.size()),
                 this);
  info->setStyleSheet(QStringLiteral("color:%1;padding:3px;").arg(mutedCaptionColor(dark)));
  lay->addWidget(info);

  grid_ = new QTableWidget(int(table.rows.size()), int(headers_.size()), this);
  grid_->setObjectName(QStringLiteral("tabelaPerimetro"));
  grid_->setHorizontalHeaderLabels(headers_);
  // The measures and coordinates are numbers as typed, with a comma: "813.7" shows 813,7.
  QSet<int> numberColumns;
  for (const char* name : {"Altitude", "h", "Sigma X", "Sigma Y", "Sigma Z", "Sigma long",
                           "Sigma lat", "Sigma h", "Coord. X (E)", "Coord. Y (N)", "Dist. (m)"})
    if (const int c = headerColumn(headers_, {name}); c >= 0) numberColumns.insert(c);
  // A view does not take ownership of its delegate, so the grid is made its parent and deletes it.
  grid_->setItemDelegate(new TypedCells::NumberDelegate(grid_, numberColumns));
  // value(c) gives an empty text for a row shorter than the headers, so a ragged table still fills
  // the grid.
  for (int r = 0; r < table.rows.size(); ++r)
    for (int c = 0; c < headers_.size(); ++c)
      grid_->setItem(r, c, centredItem(table.rows[r].value(c)));
  VertexTableWidgets::styleGrid(grid_);
  lay->addWidget(grid_, 1);
  plotBoxes_ = VertexTableWidgets::addPlotBoxes(
      grid_, QStringLiteral("Incluir esta coluna ao atualizar a tabela no desenho"),
      [](int) { return true; });
  const int alt = headerColumn(headers_, {"h", "Altitude"});
  if (alt >= 0) {
    const int decimals = altitudeDecimals(grid_, alt);
    markZeroAltitudeRows(grid_, alt);
    // The altitude column comes first, followed by whichever sigma columns this table has; absent
    // ones are left out so that no -1 reaches the menu.
    QList<int> cols{alt};
    for (const char* s : {"Sigma X", "Sigma Y", "Sigma Z", "Sigma long", "Sigma lat", "Sigma h"})
      if (const int c = headerColumn(headers_, {s}); c >= 0) cols << c;
    installAltitudeContextMenu(grid_, alt, cols, decimals);
  }

  // A footer entry takes one grid row per value, and one row even without values. An area with
  // three values and a perimeter with one make 4 rows: 36 × 4 + 8 = 152, which is capped at a
  // height of 145.
  if (!table.footer.isEmpty()) {
    int rows = 0;
    for (const auto& e : table.footer) rows += std::max<int>(1, int(e.second.size()));
    auto* footer = new QTableWidget(rows, 2, this);
    footer->setObjectName(QStringLiteral("tabelaRodape"));
    footer->horizontalHeader()->hide();
    footer->verticalHeader()->hide();
    footer->setFixedHeight(std::min(145, 36 * rows + 8));
    footer->setColumnWidth(0, 210);
    footer->horizontalHeader()->setStretchLastSection(true);
    footer->setSelectionMode(QAbstractItemView::SingleSelection);
    footer->setEditTriggers(grid_->editTriggers());
    int r = 0;
    for (const auto& [label, values] : table.footer) {
      const int span = std::max<int>(1, int(values.size()));
      auto cell = [&](int row, int col, const QString& text) {
        footer->setItem(row, col, VertexTableWidgets::summaryItem(text, col == 0));
      };
      cell(r, 0, label);
      // The label cell is stretched down beside its values. A span of one row is skipped because
      // Qt rejects single-cell spans with a warning.
      if (span > 1) footer->setSpan(r, 0, span, 1);
      for (int k = 0; k < span; ++k) cell(r + k, 1, values.value(k));
      r += span;
    }
    lay->addWidget(footer);
  }

  auto* buttons = new QHBoxLayout;
  const VertexTableWidgets::TableButtons tb =
      VertexTableWidgets::addTableButtons(this, buttons, grid_);
  if (isSigefStyle(headers_)) {
    auto* ods = new QPushButton(QStringLiteral("Exportar ODS (SIGEF)"), this);
    ods->setAutoDefault(false);
    ods->setToolTip(QStringLiteral(
        "Gera a planilha .ods (aba de perímetro) para envio ao SIGEF — preencha Método "
        "Posicionamento/Tipo Limite/Confrontante na tabela antes de exportar"));
    connect(ods, &QPushButton::clicked, this, [this] {
      window_->exportSigefOdsFromTable(grid_, headers_,
                                       VertexTableActions::defaultIdentification());
    });
    buttons->addWidget(ods);
  }
  // The scale box needs a positive denominator to start from; when none can be derived from the
  // table's sizes, 1:1000 is used.
  int denominator =
      MainWindow::escalaDaTabelaForTesting(table.textHeight, table.rowHeight, table.escala);
  if (denominator <= 0) denominator = 1000;
  scale_ = VertexTableWidgets::scaleBox(
      this, QStringLiteral("Define o tamanho do texto/células ao atualizar a tabela no desenho"),
      escalaDoCarimboTexto(denominator));
  QPushButton* ok = VertexTableWidgets::addClosingButtons(
      this, buttons, scale_, QStringLiteral("Atualizar a tabela plotada no desenho"));
  lay->addLayout(buttons);

  connect(tb.simulate, &QPushButton::clicked, this, [this] {
    window_->calculateSigefFromTable(
        grid_, headers_, PlainVertexTableDialog::textHeightForScale(scale_->currentText()));
  });
  // The window stays open after each document: what was typed goes into the next one too.
  connect(tb.sigef, &QPushButton::clicked, this, [this] {
    hide();
    // This list must be taken before openSigefTable() runs, so that a sheet opened by it can be
    // told from those already open.
    const QList<QDialog*> before = VertexTableWidgets::sigefTables(window_);
    openSigefTable();
    VertexTableWidgets::showAgainAfterSigefTable(this, before);
  });
  connect(tb.memorial, &QPushButton::clicked, this, [this] {
    hide();
    const VertexTableActions::Figures f =
        VertexTableActions::memorialFigures(grid_, headers_, table_.footer, window_->canvas());
    window_->activateGenerateMemorial(grid_, headers_, f.area, f.perimeter);
    show();
  });
  // Both are -1 in a table without these headings, which switches off the renaming below.
  const int de = int(headers_.indexOf(QStringLiteral("De")));
  const int para = int(headers_.indexOf(QStringLiteral("Para")));
  // Connected after the cells are filled, so loading the table does not run this handler.
  connect(grid_, &QTableWidget::itemChanged, this, [this, de, para](QTableWidgetItem* item) {
    // A vertex renamed in "De" is the "Para" of the side before it.
    if (de >= 0 && para >= 0 && item->column() == de) {
      // The perimeter is closed, so the row before the first is the last: with 5 rows, row 0 gives
      // (0 + 4) % 5 = 4 and row 3 gives 2.
      const int n = grid_->rowCount();
      QTableWidgetItem* before = grid_->item((item->row() + n - 1) % n, para);
      if (before && before->text() != item->text()) {
        // Without the blocker, setText() would emit itemChanged again and run this handler for the
        // "Para" cell as well.
        const QSignalBlocker block(grid_);
        before->setText(item->text());
      }
    }
    fillMatchingGapInColumn(grid_, item->column(), item->row());
  });
  connect(ok, &QPushButton::clicked, this, [this] { update(); });
  // Taken last, so that whatever the set-up did to the cells does not count as an edit by the
  // user.
  atOpening_ = VertexTableWidgets::cellTexts(grid_);
}

// QDialog::closeEvent() calls reject() on a visible dialog, so one close can pass the check twice.
// Both places hand over the same closeAgreed_ flag, through which an agreement already given
// carries over. Ignoring the event keeps the window open.
void PlottedTableEditor::closeEvent(QCloseEvent* event) {
  if (VertexTableWidgets::mayDropEdits(this, grid_, atOpening_, &closeAgreed_))
    QDialog::closeEvent(event);
  else
    event->ignore();
}

// Escape arrives here without a close event, so the check is needed here as well.
void PlottedTableEditor::reject() {
  if (VertexTableWidgets::mayDropEdits(this, grid_, atOpening_, &closeAgreed_)) QDialog::reject();
}

// Rebuilds the perimeter from vertex names: the grid gives the names and their order, the
// drawing's survey points give the positions. Coordinates typed in the grid therefore do not move
// a vertex; heights and sigmas are carried over further down.
void PlottedTableEditor::openSigefTable() {
  CadCanvas* c = window_->canvas();
  if (!c) return;
  int col = int(headers_.indexOf(QStringLiteral("De")));
  if (col < 0) col = int(headers_.indexOf(QStringLiteral("Vértice")));
  QHash<QString, QPointF> byName;
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints) {
    const QString n = p.name.trimmed();
    // When several points share a name, the first one in the drawing gives the position.
    if (!n.isEmpty() && !byName.contains(n)) byName.insert(n, QPointF(p.x, p.y));
  }
  if (col < 0) {
    MrvdMsg::warning(window_, QStringLiteral("Planilha SIGEF"),
                     QStringLiteral("Não foi possível montar o perímetro a partir desta tabela."));
    return;
  }
  std::vector<QPointF> ring;
  QStringList missing;
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const QString n = grid_->item(r, col) ? grid_->item(r, col)->text().trimmed() : QString();
    // Rows without a name are skipped and do not break the ring.
    if (n.isEmpty()) continue;
    if (const auto it = byName.constFind(n); it != byName.constEnd())
      ring.push_back(*it);
    else
      missing << n;
  }
  // A ring without the unknown vertices would have another shape, so nothing is opened; the
  // message names at most five of them.
  if (!missing.isEmpty()) {
    MrvdMsg::warning(window_, QStringLiteral("Planilha SIGEF"),
                     QStringLiteral("Os vértices %1 não estão no desenho como pontos.\nUse Gerar "
                                    "Tabela clicando no perímetro e depois Planilha SIGEF.")
                         .arg(missing.mid(0, 5).join(QStringLiteral(", "))));
    return;
  }
  if (ring.size() < 3) {
    MrvdMsg::warning(window_, QStringLiteral("Planilha SIGEF"),
                     QStringLiteral("Não foi possível montar o perímetro a partir desta tabela."));
    return;
  }
  // The ring is closed by repeating its first vertex, A B C becoming A B C A. The copy is made
  // first because push_back() may reallocate the vector.
  const QPointF first = ring.front();
  ring.push_back(first);
  // The sheet carries the heights and sigmas the plotted table shows, as its other
  // documents do: a cell that differs from its point beyond the cell's own rounding wins.
  VertexTableRows shown = VertexRows::prepare(
      *c, ring, first, false, QStringLiteral("Gerar Tabela SIGEF"), VertexRows::Matching::Sigef);
  QStringList edits;
  if (shown.ok) {
    // Pairs a grid column with the point's member it stands for, so that one loop handles the
    // height and the three sigmas under either set of headings.
    struct Measure {
      int column;
      double CadCanvas::SurveyPoint::*field;
    };
    const Measure measures[] = {
        {headerColumn(headers_, {"Altitude", "h"}), &CadCanvas::SurveyPoint::elevation},
        {headerColumn(headers_, {"Sigma X", "Sigma long"}), &CadCanvas::SurveyPoint::sigmaX},
        {headerColumn(headers_, {"Sigma Y", "Sigma lat"}), &CadCanvas::SurveyPoint::sigmaY},
        {headerColumn(headers_, {"Sigma Z", "Sigma h"}), &CadCanvas::SurveyPoint::sigmaZ}};
    // insert() replaces an earlier entry, so for a name found in two rows the lower row's cells
    // are used.
    QHash<QString, int> rowOf;
    for (int r = 0; r < grid_->rowCount(); ++r)
      if (const QTableWidgetItem* it = grid_->item(r, col); it && !it->text().trimmed().isEmpty())
        rowOf.insert(it->text().trimmed(), r);
    for (CadCanvas::SurveyPoint& p : shown.rows) {
      const auto at = rowOf.constFind(p.name.trimmed());
      if (at == rowOf.constEnd()) continue;
      for (const Measure& m : measures) {
        const QTableWidgetItem* it = m.column >= 0 ? grid_->item(*at, m.column) : nullptr;
        const QString text = it ? it->text().trimmed() : QString();
        double v = 0;
        int decimals = 0;
        // An empty cell, or one that does not read as a number, leaves the point's own value in
        // place.
        if (text.isEmpty() || !TypedCells::number(it, &v, &decimals)) continue;
        // A number typed here is used as typed; a cell as the table wrote it stands for its
        // point up to the cell's own rounding.
        const double rounding = decimals < 0 ? 0.0 : 0.5 * std::pow(10.0, -decimals);
        // A cell "740,18" has 2 decimals and a rounding of 0.005: a point at 740.176 differs by
        // 0.004 and keeps its value, while "1740,18" replaces it. The 1e-9 absorbs floating-point
        // noise at the limit.
        if (std::abs(v - p.*m.field) <= rounding + 1e-9) continue;
        edits << QStringLiteral("%1 %2 %3 → %4")
                     .arg(p.name, headers_.at(m.column), fmtBr(p.*m.field, 3), text);
        p.*m.field = v;
      }
    }
  }
  // The log shows the first eight changes and counts the rest: 11 edits end in "… e mais 3".
  if (!edits.isEmpty())
    window_->appendCommand(
        QStringLiteral("Gerar Tabela SIGEF — da tabela plotada como está, com %1 célula(s) "
                       "diferente(s) dos pontos: %2")
            .arg(edits.size())
            .arg(edits.mid(0, 8).join(QStringLiteral("; ")) +
                 (edits.size() > 8 ? QStringLiteral("; … e mais %1").arg(edits.size() - 8)
                                   : QString())));
  // The pointer is to a local and is valid only until this function returns. If the rows could not
  // be prepared, null is passed and the call gets the ring alone.
  window_->createSigefTable(ring, first, false, shown.ok ? &shown : nullptr);
}

// Cells, title and scale are read before close(). What follows still uses members, which holds
// because Qt deletes a delete-on-close window later, from the event loop, and not inside close().
void PlottedTableEditor::update() {
  QList<QString> heads;
  QList<QList<QString>> rows;
  VertexTableWidgets::checkedColumns(grid_, plotBoxes_, &heads, &rows);
  // Returning before close() leaves the window open with its edits, so the user can tick a column
  // and try again.
  if (heads.isEmpty()) {
    MrvdMsg::warning(this, QStringLiteral("Atualizar tabela"),
                     QStringLiteral("Marque ao menos uma coluna."));
    return;
  }
  // Group captions are worked out anew because leaving a column out changes how many columns a
  // group spans.
  const QList<std::pair<QString, int>> groups = VertexTableWidgets::groupsFor(heads);
  const double height = PlainVertexTableDialog::textHeightForScale(scale_->currentText());
  const QString title =
      title_->text().trimmed().isEmpty() ? QStringLiteral("ÁREA TOTAL") : title_->text().trimmed();
  closeAgreed_ = true;  // the edits go onto the sheet
  close();
  // canvas_ turns null when the drawing is destroyed; that case and a table no longer found both
  // end in the message below.
  const int target = canvas_ ? tableToUpdate(*canvas_, index_, table_) : -1;
  if (target < 0) {
    window_->appendCommand(
        QStringLiteral("A tabela foi apagada ou movida no desenho enquanto esta janela estava "
                       "aberta — nada foi atualizado."));
    return;
  }
  // The position just found is used, not index_, since the table may have shifted in the list.
  canvas_->updateTable(target, title, groups, heads, rows, table_.footer, height);
  window_->appendCommand(QStringLiteral("Tabela atualizada no desenho"));
  canvas_->setFocus(Qt::OtherFocusReason);
}

// A table without headers has no columns to edit, so no window opens for it.
void MainWindow::editPlottedTable(CadCanvas* c, int index) {
  if (!c) return;
  const CadCanvas::TableEntity t = c->tableAt(index);
  if (t.headers.isEmpty()) return;
  auto* editor = new PlottedTableEditor(this, c, index, t);
  showOverCanvas(editor);
  appendCommand(QStringLiteral("Editar tabela — duplo clique abriu a tabela editável"));
}
