#include "mainwindow/stamps/UfDoCarimbo.h"

#include <QHash>

#include <utility>

#include "canvas/CadCanvas.h"

namespace {

const QHash<QString, QString>& stateNames() {
  static const QHash<QString, QString> names = {
      {"ACRE", "AC"},
      {"ALAGOAS", "AL"},
      {"AMAPA", "AP"},
      {"AMAZONAS", "AM"},
      {"BAHIA", "BA"},
      {"CEARA", "CE"},
      {"DISTRITO FEDERAL", "DF"},
      {"ESPIRITO SANTO", "ES"},
      {"GOIAS", "GO"},
      {"MARANHAO", "MA"},
      {"MATO GROSSO", "MT"},
      {"MATO GROSSO DO SUL", "MS"},
      {"MINAS GERAIS", "MG"},
      {"PARA", "PA"},
      {"PARAIBA", "PB"},
      {"PARANA", "PR"},
      {"PERNAMBUCO", "PE"},
      {"PIAUI", "PI"},
      {"RIO DE JANEIRO", "RJ"},
      {"RIO GRANDE DO NORTE", "RN"},
      {"RIO GRANDE DO SUL", "RS"},
      {"RONDONIA", "RO"},
      {"RORAIMA", "RR"},
      {"SANTA CATARINA", "SC"},
      {"SAO PAULO", "SP"},
      {"SERGIPE", "SE"},
      {"TOCANTINS", "TO"},
  };
  return names;
}

QString withoutAccents(const QString& s) {
  const QString d = s.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(d.size());
  for (QChar c : d)
    if (c.category() != QChar::Mark_NonSpacing) out += c;
  return out;
}

}  // namespace

QString ufDoCarimbo(CadCanvas* canvas) {
  if (!canvas) return QString();
  const auto& names = stateNames();
  for (const auto& block : std::as_const(canvas->infoBlocks)) {
    const QString e = withoutAccents(block.estado.trimmed().toUpper());
    if (e.size() == 2) {
      for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (it.value() == e) return e;
    }
    const auto it = names.constFind(e);
    if (it != names.cend()) return it.value();
  }
  return QString();
}
