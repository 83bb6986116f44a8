#pragma once
// The minimap's label placement written as the plain scan it must equal: every candidate
// against every placed box, every edge and every other named point, nothing indexed or kept.
#include <QList>

#include "mainwindow/points/PontuacaoMiniMap.h"
#include "points/PontuacaoRotulos.h"

inline QList<int> posicoesPorVarredura(const PontuacaoMiniMap& m, QList<double>* afast,
                                       QList<double>* rot) {
  using namespace PontuacaoRotulos;
  const QList<PontuacaoMiniMap::Ponto> P = m.pontos();
  const int n = int(P.size());
  QList<int> out(n, 1);
  QList<double> a(n, 0.0), r(n, 90.0);
  const int N = int(m.vertices.size());
  if (n > 0 && N >= 2) {
    const double h = m.alturaTexto, g = m.espacamento / 2;
    QList<Caixa> colocadas;
    const int giro = m.arranjo > 0 ? int((qint64(m.arranjo) * 7) % n) : 0;
    Jitter jitter(m.arranjo);
    for (int passo = 0; passo < n; ++passo) {
      const int k = (passo + giro) % n;
      const QPointF o = direcaoExterna(m.vertices, m.fechada, P[k].indice, h);
      double melhor = 0, melhorE = 0;
      int codigo = -1;
      Caixa caixa;
      for (int ring = 0; ring < 3; ++ring)
        for (int i = 0; i < 8; ++i) {
          double e = 0;
          const Caixa c = candidata(P[k].posicao, int(P[k].nome.size()), h, g, ring, i, &e);
          double nota = notaPropria(o, ring, i, jitter.proximo());
          for (const Caixa& b : colocadas) {
            const double s = sobreposicao(b, c);
            if (s > 0) nota += 40 * s / c.area();
          }
          const int arestas = m.fechada ? N : N - 1;
          for (int j = 1; j <= arestas; ++j)
            if (segmentoToca(m.vertices[j - 1], m.vertices[j % N], c)) nota += 6;
          for (int q = 0; q < n; ++q)
            if (q != k && pontoToca(P[q].posicao, g, c)) nota += 8;
          if (codigo < 0 || nota < melhor) melhor = nota, codigo = i, melhorE = e, caixa = c;
        }
      out[k] = codigo;
      a[k] = melhorE;
      r[k] = codigo == 1 || codigo == 6 ? 0.0 : 90.0;
      colocadas << caixa;
    }
  }
  if (afast) *afast = a;
  if (rot) *rot = r;
  return out;
}
