// The states by name, written as the official lists do in capitals without accents: the one
// table of the stamp's state and of the municipality matcher.
#include <QHash>

#include "sigef/UfLookup.h"

namespace UfLookup {

QString ufOfName(const QString& name) {
  static const QHash<QString, QString> byName = [] {
    const char* const pairs[][2] = {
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
    QHash<QString, QString> h;
    for (const auto& p : pairs) h.insert(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
    return h;
  }();
  return byName.value(name);
}

}  // namespace UfLookup
