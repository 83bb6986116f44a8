#pragma once
// Projects whose plots lie in two zones, with the positions each plot's row must show (as the
// field files write them; pyproj's EPSG:31981 → 31982 for the western stand): a 22S project
// with a stand in 21S, and a 22N project with a stand south of the equator.
#include <QStringList>
#include <QtTest>

#include "forest/Projeto.h"

namespace ProjetoDoisFusos {

inline Inventario::Estrato talhao(const QString& nome, const QVector<QPointF>& anel, int fuso) {
  Inventario::Estrato s;
  s.nome = nome;
  s.anel = anel;
  s.area = 16;
  s.fuso = fuso;
  return s;
}

inline Inventario::Parcela parcela(const QString& nome, const QString& talhao, double x, double y) {
  Inventario::Parcela p;
  p.nome = nome;
  p.talhao = talhao;
  p.x = x;
  p.y = y;
  return p;
}

inline QVector<QPointF> quadrado(double x, double y) {
  return {{x - 200, y - 200}, {x + 200, y - 200}, {x + 200, y + 200}, {x - 200, y + 200}};
}

// norte false: 22S with a stand in 21S; true: 22N with a stand south of the equator.
inline Lumbrasi::Projeto projeto(bool norte) {
  Lumbrasi::Projeto p;
  p.fuso = 22;
  p.norte = norte;
  if (!norte) {
    p.dados.estratos << talhao(QStringLiteral("Leste"), quadrado(500200, 9940200), 22)
                     << talhao(QStringLiteral("Oeste"),
                               {{165614.11746515223, 9945028.758570885},
                                {166014.11875324906, 9945029.122000666},
                                {166013.75664749212, 9945429.121968335},
                                {165613.7553558043, 9945428.76118301}},
                               21);
    p.dados.parcelas << parcela(QStringLiteral("P-01"), QStringLiteral("Leste"), 500200, 9940200)
                     << parcela(QStringLiteral("P-149"), QStringLiteral("Oeste"), 165813.9370554246,
                                9945228.940930724);
  } else {
    p.dados.estratos << talhao(QStringLiteral("Norte"), quadrado(500200, 10000500), 22)
                     << talhao(QStringLiteral("T-01"), quadrado(500200, 9928076.8), 22);
    p.dados.parcelas << parcela(QStringLiteral("P-01"), QStringLiteral("Norte"), 500200, 10000500)
                     << parcela(QStringLiteral("P-02"), QStringLiteral("T-01"), 500200, 9928076.8);
  }
  return p;
}

// The rows of a test over both projects: the column "norte".
inline void linhas() {
  QTest::addColumn<bool>("norte");
  QTest::newRow("22S with a stand in 21S") << false;
  QTest::newRow("22N with a stand south of the equator") << true;
}

// Plot, stand, zone, E and N of each plot row, as the report writes numbers.
inline QList<QStringList> esperado(bool norte) {
  if (!norte)
    return {{"P-01", "Leste", "22S", "500.200,00", "9.940.200,00"},
            {"P-149", "Oeste", "21S", "833.746,26", "9.945.229,14"}};
  return {{"P-01", "Norte", "22N", "500.200,00", "500,00"},
          {"P-02", "T-01", "22S", "500.200,00", "9.928.076,80"}};
}

}  // namespace ProjetoDoisFusos
