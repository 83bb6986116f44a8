#pragma once
// The command vocabulary as the command table (mainwindow/MenuTable.h) gives it: the words
// the dispatcher runs and the glossary users read, both views of the same rows.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "mainwindow/MenuTable.h"

class MainWindow;

struct DispatcherAlias {
  QStringList words;  // upper case, compared exactly
  std::function<void(MainWindow&)> run;
};
// The table's rows that run something, with their words, in the order they are tried.
const std::vector<DispatcherAlias>& dispatcherAliasTable();
// Words that the typed-answer stages take before the table (closing the polyline, zoom
// during move and copy, erase, draw order, midpoint).
QStringList dispatcherStageWords();

struct GlossaryRow {
  QString siglas;  // typed words separated by ", "; empty for menu-only entries
  QString nome;
  QString descricao;
  QString onde;
};
// The glossary lines of a command table, in the glossary's order.
std::vector<GlossaryRow> glossaryRows(const std::vector<MenuTable::Row>& table);
// Those of the table as shipped: what the dialog lists before the modules' commands.
extern const std::vector<GlossaryRow> kCommandGlossary;
extern const int kCommandGlossaryCount;
// Every alias of every line, in the glossary's order.
QStringList glossaryWords();
// The word a double click runs for a row's first column (up to its first comma), or empty
// when that is not typeable: blanks, function keys, Ctrl combinations, Esc, Delete.
QString glossaryTypeableWord(const QString& firstColumn);
