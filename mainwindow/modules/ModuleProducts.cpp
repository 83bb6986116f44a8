/*
 * Two tables indexed by product id serve every lookup: key word to id, id to key word, and id to
 * load rank. Both lookups by id pass through known(), so an id outside the table gives a default
 * instead of an out-of-range read.
 */
#include "mainwindow/modules/ModuleProducts.h"

#include <array>

namespace {
constexpr std::array<const char*, 9> kKeys = {"pradel", "serelo", "quadrim", "gaviro", "calvira",
                                              "vildor", "ondril", "tilvane", "ancoris"};
// Runs parallel to kKeys, so a product added there needs its rank at the same index. The fractions
// slot ids 4 and 5 between ids 0 and 1.
constexpr std::array<double, 9> kRanks = {0, 1, 2, 3, 0.5, 0.6, 3.5, 3.7, 8};
}  // namespace

int ModuleProducts::idOf(const QString& key) {
  const QString k = key.trimmed();
  for (int i = 0; i < int(kKeys.size()); ++i)
    if (k.compare(QLatin1String(kKeys[std::size_t(i)]), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString ModuleProducts::keyOf(int id) {
  return known(id) ? QString::fromLatin1(kKeys[std::size_t(id)]) : QString();
}

double ModuleProducts::rank(int id) {
  return known(id) ? kRanks[std::size_t(id)] : 99;
}

bool ModuleProducts::known(int id) {
  return id >= 0 && id < int(kKeys.size());
}

bool ModuleProducts::loaded(const QList<MainWindow::ModuleEntry>& list, int id) {
  for (const MainWindow::ModuleEntry& e : list)
    if (e.loaded && e.productId == id) return true;
  return false;
}
