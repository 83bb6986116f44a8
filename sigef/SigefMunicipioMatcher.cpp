// Turns a municipality as written by a user or a document into its official list entry.
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QVector>

#include "sigef/SigefAutofill.h"
#include "sigef/UfLookup.h"

namespace SigefAutofill {

namespace {

// A name's key where a hyphen counts as a blank: the IBGE writes "São João del-Rei", the SIGEF
// list "São João del Rei-MG".
QString nameKey(const QString& name) {
  QString spaced = name;
  spaced.replace(QLatin1Char('-'), QLatin1Char(' '));
  return chave(spaced);
}

// The list folded once: entry indices by the key of their name, and each entry's state.
struct FoldedList {
  QStringList list;
  QHash<QString, QVector<int>> byKey;
  QVector<QString> states;
};

void fold(FoldedList& f, const QStringList& list) {
  f.list = list;
  f.byKey.clear();
  f.states = QVector<QString>(list.size());
  for (int i = 0; i < list.size(); ++i) {
    const QString& entry = list[i];
    const int hyphen = int(entry.lastIndexOf(QLatin1Char('-')));
    if (hyphen < 0) continue;
    f.states[i] = entry.mid(hyphen + 1).toUpper();
    f.byKey[nameKey(entry.left(hyphen))].append(i);
  }
}

}  // namespace

QString municipioOficial(const QString& municipio, const QString& uf, const QStringList& lista) {
  static const QRegularExpression withState(QStringLiteral("^(.*?)\\s*[-/]\\s*([A-Za-z]{2})$"));
  static const QRegularExpression parenthesis(QStringLiteral("\\s*\\(.*\\)$"));
  static const QRegularExpression prefix(
      QStringLiteral("^(munic[ií]pio|comarca)\\s+de\\s+"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);

  QString name = municipio.trimmed();
  QString state = uf.trimmed().toUpper();
  const QRegularExpressionMatch m = withState.match(name);
  if (m.hasMatch()) {
    name = m.captured(1);
    if (state.size() != 2) state = m.captured(2).toUpper();
  }
  if (state.size() != 2) state = UfLookup::ufOfName(chave(state));
  name.remove(parenthesis);
  name.remove(prefix);
  const QString key = nameKey(name);
  if (key.isEmpty() || lista.isEmpty()) return QString();

  // The same list is asked again and again (normally the official one): fold it once.
  static QMutex mutex;
  static FoldedList folded;
  QMutexLocker lock(&mutex);
  if (folded.list.constData() != lista.constData() || folded.list.size() != lista.size())
    fold(folded, lista);
  const auto hit = folded.byKey.constFind(key);
  if (hit == folded.byKey.constEnd()) return QString();
  const QVector<int>& indices = hit.value();
  if (!state.isEmpty()) {
    for (int i : indices)
      if (folded.states.at(i) == state) return folded.list.at(i);
    return QString();
  }
  return indices.size() == 1 ? folded.list.at(indices.front()) : QString();
}

}  // namespace SigefAutofill
