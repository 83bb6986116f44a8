// Report header JSON, the number text and the column headers of the report tables.
#include "forest/Relatorio.h"

#include <QLocale>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Relatorio {

QString num(double valor, int decimais) {
  if (std::isnan(valor) || std::fabs(valor) > DBL_MAX) return QStringLiteral("—");
  // Named explicitly so that the process's default locale never changes the text.
  static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
  // A value exactly halfway between two shown figures goes to the even one, as every other
  // figure's rounding does (562,5 trees per hectare show 562, as 563,5 show 564); the text
  // routine alone would take it away from zero.
  if (decimais >= 0 && decimais <= 15) {
    const double escala = std::pow(10.0, decimais);
    const double s = valor * escala;
    if (std::fma(valor, escala, -s) == 0 && std::fabs(s) < 9.0e15 &&
        std::fabs(s - std::trunc(s)) == 0.5) {
      const double abaixo = std::floor(s);
      const double par = std::fmod(abaixo, 2.0) == 0 ? abaixo : abaixo + 1;
      return ptBr.toString(par / escala, 'f', decimais);
    }
  }
  return ptBr.toString(valor, 'f', decimais);
}

QString numComoGuardado(double valor, int minimo) {
  int casas = 6;
  // The fewest decimals that give the value back, so 0,1 + 0,2 shows 0,3.
  while (casas > minimo &&
         std::fabs(valor - std::round(valor * std::pow(10.0, casas - 1)) /
                               std::pow(10.0, casas - 1)) < 1e-9 * std::max(1.0, std::fabs(valor)))
    --casas;
  return num(valor, casas);
}

namespace {
const char* const kChaves[] = {"inventario",  "fazenda", "municipio", "proprietario",
                               "responsavel", "crea",    "art"};
QString* campos(Info& i, int k) {
  QString* c[] = {&i.inventario,  &i.fazenda, &i.municipio, &i.proprietario,
                  &i.responsavel, &i.crea,    &i.art};
  return c[k];
}
}  // namespace

Info infoDeJson(const QJsonObject& o) {
  Info info;
  for (int k = 0; k < 7; ++k) {
    const QJsonValue v = o.value(QLatin1String(kChaves[k]));
    if (v.isString()) *campos(info, k) = v.toString();
  }
  return info;
}

QJsonObject infoParaJson(const Info& info) {
  QJsonObject o;
  Info copia = info;
  for (int k = 0; k < 7; ++k) o.insert(QLatin1String(kChaves[k]), *campos(copia, k));
  return o;
}

const QStringList kCabTalhoes = {QStringLiteral("Talhão"),       QStringLiteral("Espécie"),
                                 QStringLiteral("Material"),     QStringLiteral("Área útil (ha)"),
                                 QStringLiteral("Idade (anos)"), QStringLiteral("Parcelas"),
                                 QStringLiteral("N/ha"),         QStringLiteral("Sobrev. (%)"),
                                 QStringLiteral("G (m²/ha)"),    QStringLiteral("dg (cm)"),
                                 QStringLiteral("Hdom (m)"),     QStringLiteral("V (m³/ha)"),
                                 QStringLiteral("V total (m³)"), QStringLiteral("IMA (m³/ha/ano)"),
                                 QStringLiteral("Sítio (m)")};
const QStringList kCabEstat = {
    QStringLiteral("Talhão"),     QStringLiteral("n"),           QStringLiteral("Média (m³/ha)"),
    QStringLiteral("CV (%)"),     QStringLiteral("Erro padrão"), QStringLiteral("Erro (%)"),
    QStringLiteral("IC (m³/ha)"), QStringLiteral("Necessárias"), QStringLiteral("Situação")};
const QStringList kCabParcelas = {
    QStringLiteral("Parcela"),     QStringLiteral("Talhão"),   QStringLiteral("Fuso"),
    QStringLiteral("E (m)"),       QStringLiteral("N (m)"),    QStringLiteral("Desloc. GPS (m)"),
    QStringLiteral("Decliv. (%)"), QStringLiteral("Data"),     QStringLiteral("Equipe"),
    QStringLiteral("N/ha"),        QStringLiteral("V (m³/ha)")};

}  // namespace Relatorio
