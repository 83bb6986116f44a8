#include "gis/DxfStyleFonts.h"

#include <QHash>
#include <QMutexLocker>

#include "gis/DxfImport.h"

namespace DxfImport::StyleFonts {

namespace {
// g_styleFonts: guarded by its own lock as well, so that a reader outside an import (the
// window asking for a style's family) never sees the hash half-written.
QHash<QString, QString>& table() {
  static QHash<QString, QString> g_styleFonts;
  return g_styleFonts;
}
QMutex& tableLock() {
  static QMutex m;
  return m;
}
}  // namespace

QMutex& importLock() {
  static QMutex m;
  return m;
}

void clear() {
  QMutexLocker l(&tableLock());
  table().clear();
}

void set(const QString& key, const QString& family) {
  QMutexLocker l(&tableLock());
  table().insert(key, family);
}

QString lookup(const QString& style) {
  QMutexLocker l(&tableLock());
  const QHash<QString, QString>& t = table();
  auto it = t.constFind(nameKey(style));
  if (it != t.constEnd()) return it.value();
  it = t.constFind(QStringLiteral("standard"));
  return it != t.constEnd() ? it.value() : QString();
}

}  // namespace DxfImport::StyleFonts
