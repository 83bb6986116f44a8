#pragma once
// Report header data and the package that carries everything the inventory report needs.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include "forest/Inventario.h"
#include "forest/Processamento.h"
#include "forest/RelatorioNum.h"

namespace Relatorio {

struct Info {
  QString inventario;
  QString fazenda;
  QString municipio;
  QString proprietario;
  QString responsavel;
  QString crea;
  QString art;
};

struct Pacote {
  Info info;
  Inventario::Entrada entrada;
  Inventario::Processamento resultado;
  QVector<Inventario::ArvoreCubada> cubadas;
  QVector<Inventario::Parcela> parcelas;
  QString criador = QStringLiteral("Marvendo Duduridez");
};

Info infoDeJson(const QJsonObject& o);
QJsonObject infoParaJson(const Info& info);

// Column headers of the stand, statistics and plot tables.
extern const QStringList kCabTalhoes;
extern const QStringList kCabEstat;
extern const QStringList kCabParcelas;

}  // namespace Relatorio
