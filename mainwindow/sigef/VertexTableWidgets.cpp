/*
 * Builds and wires the widgets of the vertex table windows, and reads their grids back as plain
 * text. Plot boxes are matched to columns by index, from their creation to the collection of the
 * checked columns. Two functions work on state the window takes beforehand: the cell texts at
 * opening, compared when it closes, and the list of SIGEF tables, compared after a new one may
 * have opened. Most widgets are handed to a Qt parent or layout, so the pointers returned are for
 * wiring and not for deleting.
 */
#include "mainwindow/sigef/VertexTableWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <set>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/MrvdMsg.h"
#include "mainwindow/sigef/SigefTableDialog.h"
#include "mainwindow/sigef/TableCells.h"

namespace VertexTableWidgets {

QTableWidgetItem* centredItem(const QString& text) {
  auto* it = new QTableWidgetItem(text);
  it->setTextAlignment(Qt::AlignCenter);
  return it;
}

QString groupCss(bool dark) {
  return dark ? QStringLiteral(
                    "font-size:17px;font-weight:600;padding:6px;border:1px solid "
                    "#59636d;background:#15191d;color:#e7edf3;")
              : QStringLiteral(
                    "font-size:17px;font-weight:600;padding:6px;border:1px solid "
                    "#8f8f8f;background:#dcdcdc;color:#202225;");
}

// Typing on a cell starts an edit, and the delete handler is installed alongside these triggers so
// that clearing cells has its own path.
void styleGrid(QTableWidget* t) {
  t->setAlternatingRowColors(true);
  t->setSelectionMode(QAbstractItemView::ExtendedSelection);
  t->setSelectionBehavior(QAbstractItemView::SelectItems);
  t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                     QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  installDeleteClearsCells(t);
  QHeaderView* hh = t->horizontalHeader();
  hh->setDefaultAlignment(Qt::AlignCenter);
  // The left padding keeps the heading clear of the check box that place() puts 6 pixels into the
  // section.
  hh->setStyleSheet(QStringLiteral(
      "QHeaderView::section{padding-left:26px;padding-right:8px;text-align:center;}"));
  hh->setFixedHeight(34);
  hh->setSectionResizeMode(QHeaderView::ResizeToContents);
  hh->setStretchLastSection(false);
  // Long tables size their columns from a sample of rows, not from every row.
  hh->setResizeContentsPrecision(100);
  t->verticalHeader()->setDefaultSectionSize(31);
}

namespace {
// Box c belongs to column c. The section's viewport position already includes the horizontal
// scroll, so the box follows its heading; a 16 pixel box in a 34 pixel header sits at y = 9.
// Hidden or zero-width columns hide their box.
void place(QTableWidget* t, const QList<QCheckBox*>& boxes) {
  QHeaderView* hh = t->horizontalHeader();
  for (int c = 0; c < int(boxes.size()); ++c) {
    QCheckBox* box = boxes[c];
    if (hh->sectionSize(c) <= 0 || hh->isSectionHidden(c)) {
      box->hide();
      continue;
    }
    const QSize s = box->sizeHint();
    box->resize(s);
    box->move(hh->sectionViewportPosition(c) + 6, (hh->height() - s.height()) / 2);
    box->show();
  }
}
}  // namespace

// The boxes are children of the header's viewport, so they are clipped and destroyed with it. The
// list is copied into the handlers below; a column added later gets no box.
QList<QCheckBox*> addPlotBoxes(QTableWidget* t, const QString& tooltip,
                               const std::function<bool(int)>& checked) {
  QList<QCheckBox*> boxes;
  QHeaderView* hh = t->horizontalHeader();
  for (int c = 0; c < t->columnCount(); ++c) {
    auto* box = new QCheckBox(hh->viewport());
    box->setObjectName(QStringLiteral("plotarColuna%1").arg(c));
    box->setToolTip(tooltip);
    box->setCursor(Qt::PointingHandCursor);
    box->setChecked(checked(c));
    boxes << box;
  }
  QObject::connect(hh, &QHeaderView::sectionResized, t, [t, boxes] { place(t, boxes); });
  QObject::connect(t->horizontalScrollBar(), &QScrollBar::valueChanged, t,
                   [t, boxes] { place(t, boxes); });
  // Runs once control is back in the event loop, when the caller has finished setting up the
  // table; the signals above cover later changes.
  QTimer::singleShot(0, t, [t, boxes] { place(t, boxes); });
  return boxes;
}

// A typed scale stays in the edit field without joining the list. The text is set after the items,
// because filling an empty combo box selects its first entry and would overwrite it.
QComboBox* scaleBox(QWidget* parent, const QString& tooltip, const QString& text) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QStringLiteral("tabelaEscala"));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(110);
  box->setToolTip(tooltip);
  box->addItems({"1:250", "1:500", "1:1000", "1:2000", "1:2500", "1:5000", "1:7500", "1:10000"});
  box->setEditText(text);
  return box;
}

// Gives each group's column count, not its position: De, Para and one further heading yield 2 and
// 1.
QList<std::pair<QString, int>> groupsFor(const QStringList& kept) {
  int vertices = 0;
  for (const QString& h : kept)
    vertices += h == QLatin1String("De") || h == QLatin1String("Para") ? 1 : 0;
  QList<std::pair<QString, int>> groups;
  if (vertices > 0) groups.append({QStringLiteral("VÉRTICES"), vertices});
  if (int(kept.size()) - vertices > 0)
    groups.append({QStringLiteral("DESCRIÇÃO"), int(kept.size()) - vertices});
  return groups;
}

// Replaces whatever the two output lists held. A missing item becomes an empty string, so each row
// has as many entries as there are headers and stays aligned with them.
void checkedColumns(QTableWidget* t, const QList<QCheckBox*>& boxes, QList<QString>* headers,
                    QList<QList<QString>>* rows) {
  QList<int> cols;
  for (int k = 0; k < int(boxes.size()); ++k)
    if (boxes[k]->isChecked()) cols << k;
  headers->clear();
  rows->clear();
  for (int k : cols)
    headers->append(t->horizontalHeaderItem(k) ? t->horizontalHeaderItem(k)->text() : QString());
  for (int r = 0; r < t->rowCount(); ++r) {
    QList<QString> row;
    for (int k : cols) row << (t->item(r, k) ? t->item(r, k)->text() : QString());
    rows->append(row);
  }
}

// The dialog deletes itself when closed, so a pointer kept beyond that needs a guard such as the
// QPointer in showAgainAfterSigefTable.
QVBoxLayout* setupWindow(QDialog* dialog, bool dark) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Tabela do perímetro — ") + AppInfo::nomeVersao());
  dialog->resize(1320, 700);
  dialog->setStyleSheet(panelDialogStyleSheet(dark));
  auto* lay = new QVBoxLayout(dialog);
  lay->setContentsMargins(16, 14, 16, 14);
  lay->setSpacing(10);
  return lay;
}

QLineEdit* titleField(QDialog* dialog, QVBoxLayout* layout, const QString& text,
                      const QString& tooltip) {
  auto* title = new QLineEdit(text, dialog);
  title->setObjectName(QStringLiteral("tabelaTitulo"));
  title->setAlignment(Qt::AlignCenter);
  title->setToolTip(tooltip);
  title->setStyleSheet(tabelaTituloCss(24));
  layout->addWidget(title);
  return title;
}

QTableWidgetItem* summaryItem(const QString& text, bool bold) {
  QTableWidgetItem* it = centredItem(text);
  QFont f = it->font();
  f.setPointSize(13);
  f.setBold(bold);
  it->setFont(f);
  return it;
}

// Adding and deleting rows is wired here; the other three buttons come back unconnected for the
// window to attach its actions.
TableButtons addTableButtons(QWidget* parent, QHBoxLayout* row, QTableWidget* table) {
  auto* add = new QPushButton(QStringLiteral("Adicionar linha"), parent);
  auto* del = new QPushButton(QStringLiteral("Excluir linha"), parent);
  TableButtons b;
  b.simulate = new QPushButton(QStringLiteral("Simular SIGEF"), parent);
  b.simulate->setToolTip(QStringLiteral(
      "Gera a tabela Código/Longitude/Latitude/Altitude/Azimute/Distância no modo de "
      "compatibilidade SIGEF (fórmulas validadas por engenharia reversa contra memoriais reais)"));
  b.sigef = new QPushButton(QStringLiteral("Planilha SIGEF"), parent);
  b.sigef->setObjectName(QStringLiteral("planilhaSigefButton"));
  b.sigef->setToolTip(
      QStringLiteral("Gera a Tabela Perímetro - SIGEF deste perímetro (com a aba Identificação) "
                     "para exportar a planilha ODS do SIGEF"));
  b.memorial = new QPushButton(QStringLiteral("Memorial Descritivo"), parent);
  b.memorial->setToolTip(
      QStringLiteral("Gera o memorial descritivo (.docx) a partir desta tabela — preencha a coluna "
                     "Confrontante antes"));
  for (QPushButton* p : {add, del, b.simulate, b.sigef, b.memorial}) {
    // Push buttons in a dialog are auto-default unless told otherwise, and would take Enter from
    // the default button when focused.
    p->setAutoDefault(false);
    row->addWidget(p);
  }
  QObject::connect(add, &QPushButton::clicked, table,
                   [table] { table->insertRow(table->rowCount()); });
  QObject::connect(del, &QPushButton::clicked, table, [table] {
    // The set counts a row once however many of its cells are selected, and sorts them. Rows go
    // from the bottom up: with 2 and 5 selected, removing 2 first would move old row 6 into place
    // 5 and delete it instead.
    std::set<int> rows;
    for (const QModelIndex& i : table->selectionModel()->selectedIndexes()) rows.insert(i.row());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) table->removeRow(*it);
  });
  return b;
}

// Returns the OK button unconnected, as its action belongs to the window. It is the default
// button, so Enter triggers it.
QPushButton* addClosingButtons(QDialog* dialog, QHBoxLayout* row, QComboBox* scale,
                               const QString& okTooltip) {
  row->addStretch();
  row->addWidget(new QLabel(QStringLiteral("Escala da tabela:"), dialog));
  row->addWidget(scale);
  auto* closeButton = new QPushButton(QStringLiteral("Fechar"), dialog);
  closeButton->setAutoDefault(false);
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName(QStringLiteral("primaryButton"));
  ok->setToolTip(okTooltip);
  ok->setDefault(true);
  row->addWidget(closeButton);
  row->addWidget(ok);
  QObject::connect(closeButton, &QPushButton::clicked, dialog, &QDialog::close);
  return ok;
}

QList<QDialog*> sigefTables(QWidget* window) {
  QList<QDialog*> out;
  for (SigefTableDialog* d : window->findChildren<SigefTableDialog*>()) out << d;
  return out;
}

// The caller must take the earlier list before opening the SIGEF table, and the new one must be a
// child of the same parent to be found here. Waiting ends when that dialog is destroyed, so merely
// hiding it does not bring this table back.
void showAgainAfterSigefTable(QDialog* table, const QList<QDialog*>& before) {
  for (QDialog* d : sigefTables(table->parentWidget()))
    if (!before.contains(d) && d->isVisible()) {
      QPointer<QDialog> keep(table);
      // Using the table as context drops the connection if it goes first, and the guarded pointer
      // is checked as well.
      QObject::connect(d, &QObject::destroyed, table, [keep] {
        if (keep) keep->show();
      });
      return;
    }
  table->show();
}

// A cell without an item and one with empty text look the same here, so clearing an absent cell is
// no edit, while an added blank row still changes the list.
QList<QStringList> cellTexts(const QTableWidget* table) {
  QList<QStringList> out;
  out.reserve(table->rowCount());
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < table->columnCount(); ++c)
      row << (table->item(r, c) ? table->item(r, c)->text() : QString());
    out << row;
  }
  return out;
}

// An unchanged table sets the flag just as a yes does, and later calls then return true without
// comparing. A no leaves it false, so the next attempt asks again.
bool mayDropEdits(QDialog* dialog, QTableWidget* table, const QList<QStringList>& atOpening,
                  bool* agreed) {
  if (*agreed) return true;
  // An open editor's text is not in the cell yet. It is committed first, by direct call so that it
  // has arrived before the comparison; the slot is protected, hence the call by name.
  if (QWidget* editor = table->indexWidget(table->currentIndex()))
    QMetaObject::invokeMethod(table, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
  *agreed =
      cellTexts(table) == atOpening ||
      MrvdMsg::question(dialog, dialog->windowTitle(),
                        QStringLiteral("A tabela tem alterações que não foram salvas.\n"
                                       "Fechar e perder o que foi digitado nela?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  return *agreed;
}

}  // namespace VertexTableWidgets
