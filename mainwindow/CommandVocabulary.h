#pragma once
// The command vocabulary: the dispatcher's alias table (what typed words run) and the
// glossary the user reads. The dispatcher never consults the glossary; the two are kept
// in agreement by hand, and a test checks it both ways.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class MainWindow;

struct DispatcherAlias {
  QStringList words;  // upper case, compared exactly
  std::function<void(MainWindow&)> run;
};
// In the order tested.
const std::vector<DispatcherAlias>& dispatcherAliasTable();
// Words that the typed-answer stages take before the table (closing the polyline, zoom
// during move and copy, erase, draw order, midpoint).
QStringList dispatcherStageWords();

struct GlossaryRow {
  const char* siglas;  // typed words separated by ", "; empty for menu-only entries
  const char* nome;
  const char* descricao;
  const char* onde;
};
extern const GlossaryRow kCommandGlossary[];
extern const int kCommandGlossaryCount;
// Every alias of every row, in table order.
QStringList glossaryWords();
// The word a double click runs for a row's first column (up to its first comma), or empty
// when that is not typeable: blanks, function keys, Ctrl combinations, Esc, Delete.
QString glossaryTypeableWord(const QString& firstColumn);
