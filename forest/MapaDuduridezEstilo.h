/*
 * Holds the one set of values that makes both painters draw a stand alike: its pen, its label text
 * and the label's colour. A stand that is switched off loses its hectares and gets grey text.
 */
#pragma once
// The forest map's colours, pens and stand label texts, shared by its two painters.
#include <QColor>
#include <QPen>
#include <QString>

#include "forest/MapaDuduridez.h"
#include "forest/RelatorioNum.h"

namespace MapaEstilo {

inline const QColor kFundo{0x1e, 0x2a, 0x1c};
inline const QColor kSelecao{0x4f, 0xc3, 0xf7};
inline const QColor kBorda{0xf5, 0xd1, 0x42};
inline const QColor kDesligado{0x9e, 0x9e, 0x9e};
inline const QColor kRotuloDesligado{0xcf, 0xcf, 0xcf};

// Cap and join decide the painting route too: novaCaneta marks only solid, square-capped,
// bevel-joined pens for StrokeRaster, so changing either here sends every outline through
// QPainter.
inline QPen caneta(const QColor& cor, double largura, Qt::PenStyle estilo = Qt::SolidLine) {
  QPen p(cor, largura, estilo);
  p.setCapStyle(Qt::SquareCap);
  p.setJoinStyle(Qt::BevelJoin);
  return p;
}

inline QString textoArea(const MapaDuduridez::Area& a) {
  return a.ligado ? QStringLiteral("%1 · %2 ha").arg(a.nome, Relatorio::num(a.hectares, 2))
                  : a.nome + QStringLiteral(" (desligado)");
}

inline QColor corRotuloArea(const MapaDuduridez::Area& a) {
  return a.ligado ? QColor(Qt::white) : kRotuloDesligado;
}

}  // namespace MapaEstilo
