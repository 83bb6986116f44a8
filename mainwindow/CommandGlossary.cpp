// The command glossary: the command table's lines users read, searched and run from a
// dialog over the drawing.
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "base/AppTheme.h"
#include "mainwindow/CommandVocabulary.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"

// Sorts pointers to the rows rather than copies; they point into the argument and are dropped
// before returning. Rows without a title are left out, and rows with equal glossaryOrder keep
// their table order because the sort is stable.
std::vector<GlossaryRow> glossaryRows(const std::vector<MenuTable::Row>& table) {
  std::vector<const MenuTable::Row*> lines;
  for (const MenuTable::Row& row : table)
    if (row.title) lines.push_back(&row);
  std::stable_sort(lines.begin(), lines.end(),
                   [](const MenuTable::Row* a, const MenuTable::Row* b) {
                     return a->glossaryOrder < b->glossaryOrder;
                   });
  std::vector<GlossaryRow> out;
  for (const MenuTable::Row* row : lines) {
    // A row's place in the menu bar is its menu: the column cannot name another one.
    QString where = QString::fromUtf8(row->where);
    // No separator is added between the menu and the place, so the place text has to bring its
    // own.
    if (row->whereAfterMenu) where.prepend(QString::fromUtf8(row->menu));
    // The comma is the format glossaryWords and glossaryTypeableWord split on, so an alias
    // containing a comma would come apart into two words.
    out.push_back({row->aliases.join(QStringLiteral(", ")), QString::fromUtf8(row->title),
                   QString::fromUtf8(row->description), where});
  }
  return out;
}

// Built during static initialisation, so MenuTable::rows() must work before main starts. The count
// below relies on being defined after this list.
const std::vector<GlossaryRow> kCommandGlossary = glossaryRows(MenuTable::rows());
const int kCommandGlossaryCount = int(kCommandGlossary.size());

// A line without aliases splits into one empty string, which is skipped. Words shared by several
// lines appear once for each.
QStringList glossaryWords() {
  QStringList words;
  for (const GlossaryRow& r : kCommandGlossary)
    for (const QString& part : r.siglas.split(QLatin1Char(','))) {
      const QString w = part.trimmed();
      if (!w.isEmpty()) words << w;
    }
  return words;
}

// Only the first alias decides: "L, LINE" gives "L", while "Esc, X" gives an empty string.
QString glossaryTypeableWord(const QString& firstColumn) {
  const QString word = firstColumn.section(QLatin1Char(','), 0, 0).trimmed();
  if (word.isEmpty() || word.contains(QLatin1Char(' '))) return QString();
  // The size test rejects "F8" but keeps a plain "F" typeable.
  if (word.startsWith(QLatin1Char('F')) && word.size() == 2 && word.at(1).isDigit())
    return QString();
  if (word.contains(QLatin1String("Ctrl")) || word == QLatin1String("Esc") ||
      word == QLatin1String("Delete"))
    return QString();
  return word;
}

// Lists the built-in lines followed by the plugin commands, waits for the dialog to finish, and
// only then runs the chosen word.
void MainWindow::openCommandGlossary() {
  QDialog dlg(this);
  dlg.setWindowTitle(QStringLiteral("Glossário de Comandos — Marvendo"));
  dlg.resize(1000, 640);
  dlg.setStyleSheet(panelDialogStyleSheet(darkTheme));
  auto* lay = new QVBoxLayout(&dlg);
  auto* search = new QLineEdit(&dlg);
  search->setObjectName(QStringLiteral("glossarySearch"));
  search->setPlaceholderText(QStringLiteral("Procurar comando (nome, sigla ou o que faz)..."));
  search->setClearButtonEnabled(true);
  lay->addWidget(search, 0);

  const std::vector<GlossaryRow> lines = glossaryRows(MenuTable::inUse());
  const int builtIn = int(lines.size());
  auto* table = new QTableWidget(builtIn + int(comandosPlugin.size()), 4, &dlg);
  table->setObjectName(QStringLiteral("glossaryTable"));
  table->setHorizontalHeaderLabels({QStringLiteral("Digitar"), QStringLiteral("Comando"),
                                    QStringLiteral("O que faz"), QStringLiteral("Onde fica")});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setWordWrap(true);
  // Every cell gets an item, even from a short list, since value() gives an empty string past the
  // end. The search and the double click read items without a null check and depend on this.
  auto setRow = [table](int row, const QStringList& cells) {
    for (int col = 0; col < 4; ++col) {
      auto* item = new QTableWidgetItem(cells.value(col));
      if (col == 0) {
        QFont f = item->font();
        f.setWeight(QFont::Bold);
        item->setFont(f);
      }
      table->setItem(row, col, item);
    }
  };
  for (int i = 0; i < builtIn; ++i) {
    const GlossaryRow& r = lines[std::size_t(i)];
    setRow(i, {r.siglas, r.nome, r.descricao, r.onde});
  }
  for (int i = 0; i < int(comandosPlugin.size()); ++i) {
    const ComandoPlugin& p = comandosPlugin[std::size_t(i)];
    // Plugin rows start right after the built-in ones: with 100 built-in lines, the first plugin
    // command is row 100.
    setRow(builtIn + i, {p.aliases.join(QStringLiteral(", ")), p.nome, p.descricao, p.modulo});
  }
  QHeaderView* header = table->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  table->setColumnWidth(0, 230);
  table->setColumnWidth(1, 170);
  table->setColumnWidth(3, 230);
  // Has to follow the call that makes all sections interactive, which would otherwise reset this
  // column too.
  header->setSectionResizeMode(2, QHeaderView::Stretch);
  lay->addWidget(table, 1);
  // Wrapped row heights depend on the column widths, and the stretched column gets its width only
  // when the dialog is laid out. The zero timer waits for the event loop that execOverCanvas runs.
  QTimer::singleShot(0, table, [table] { table->resizeRowsToContents(); });

  auto* caption =
      new QLabel(QStringLiteral("Duplo clique num comando digitável executa ele. As siglas "
                                "funcionam em maiúscula ou minúscula na linha de comando."),
                 &dlg);
  caption->setStyleSheet(QStringLiteral("color:%1;").arg(mutedCaptionColor(darkTheme)));
  lay->addWidget(caption);

  connect(search, &QLineEdit::textChanged, table, [table, builtIn](const QString& text) {
    const QString t = text.trimmed();
    for (int row = 0; row < builtIn; ++row) {
      // Blank text counts as a match, so the column loop is skipped; otherwise it stops at the
      // first column containing the text.
      bool shown = t.isEmpty();
      for (int col = 0; col < 4 && !shown; ++col)
        shown = table->item(row, col)->text().contains(t, Qt::CaseInsensitive);
      table->setRowHidden(row, !shown);
    }
  });
  QString chosen;
  // The references to locals stay valid because execOverCanvas blocks until the dialog ends. A row
  // without a typeable word leaves the dialog open.
  connect(table, &QTableWidget::cellDoubleClicked, &dlg, [&](int row, int) {
    const QString word = glossaryTypeableWord(table->item(row, 0)->text());
    if (word.isEmpty()) return;
    chosen = word;
    dlg.accept();
  });
  search->setFocus(Qt::OtherFocusReason);
  execOverCanvas(dlg);
  // The command starts only here, once execOverCanvas has taken the dialog off the input guard;
  // before that, the main window's input is still held back. Without a choice or a command line,
  // only the focus moves.
  if (!chosen.isEmpty() && commandLine) {
    commandLine->setText(chosen);
    executeCommand();
  } else {
    focusCommandLine();
  }
}
