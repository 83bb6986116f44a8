#pragma once
// Report header data and the package that carries everything the inventory report needs.
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include "forest/Grafico.h"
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
  QString criador = QStringLiteral("LUMBRASI");
  // The sampling design chosen: the stands as strata of one sample, else one sample per stand.
  bool estratificado = false;
  int fuso = 0;  // the project's UTM zone, 0 when it has none
  // The project's coordinates are of the north: northings are written without the false
  // northing of the program's rings (Lumbrasi::Projeto::norte).
  bool norte = false;
};

Info infoDeJson(const QJsonObject& o);
QJsonObject infoParaJson(const Info& info);

// Column headers of the stand, statistics and plot tables.
extern const QStringList kCabTalhoes;
extern const QStringList kCabEstat;
extern const QStringList kCabParcelas;

// Chart colours of the report, from the painter's palette.
extern const QColor kAzul;
extern const QColor kLaranja;
extern const QColor kVerde;
extern const QColor kMarrom;
extern const QColor kVermelho;

// The report charts in their order, (title, image) painted at `tamanho`.
QList<QPair<QString, QImage>> graficos(const Pacote& p, const QSize& tamanho);
// What the tab, the charts and the report say where the data cannot carry a growth curve.
inline QString curvaInsuficiente() {
  return QStringLiteral(
      "Dados insuficientes para a curva de incremento (são precisas ao menos três idades, com "
      "dois anos de diferença)");
}
// The IMA × ICA chart of one growth model with the stands' (age, volume per ha) points.
Grafico::Figura imaIca(const Inventario::Crescimento& c, const QString& nome,
                       const QVector<QPointF>& pontos);

// The report files; each reads the package only, may run on a worker thread, and on failure
// leaves any earlier file as it was and returns false with a Portuguese sentence.
bool pdf(const QString& caminho, const Pacote& p, QString* erro = nullptr);
bool docx(const QString& caminho, const Pacote& p, QString* erro = nullptr);
bool xlsx(const QString& caminho, const Pacote& p, QString* erro = nullptr);

}  // namespace Relatorio
