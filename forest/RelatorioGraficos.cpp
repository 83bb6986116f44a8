// The report charts: what each shows, as chart descriptions, painted by the chart painter.
#include <QMap>
#include <algorithm>
#include <cmath>

#include "forest/RelatorioInterno.h"

namespace Relatorio {

// Turns the processed inventory into chart descriptions and then into images. listaDeGraficos
// decides which charts the data supports and in what order, the builders above it fill one figure
// each, and graficos paints that list at a single size. incremento puts the fitted growth models
// into words under the same filter as their charts. The package is only read, and the colours
// below are the one state the builders share.
const QColor kAzul = Grafico::cor(0);
const QColor kLaranja = Grafico::cor(1);
const QColor kVerde = Grafico::cor(2);
const QColor kMarrom = Grafico::cor(3);
const QColor kVermelho = Grafico::cor(7);

namespace {

// Steps are counted: a step lost in the magnitude of its start must not loop forever.
constexpr int kMaxPassos = 1000;

// In the charts below, tipo 0 goes with measured points, 1 with sampled curves and 2 with one
// value per class or category.
Grafico::Serie serie(const QString& nome, const QColor& cor, int tipo) {
  Grafico::Serie s;
  s.nome = nome;
  s.cor = cor;
  s.tipo = tipo;
  return s;
}

// Trees are counted in 2 cm classes keyed by half the diameter rounded down: 13.4 cm gives key 6,
// drawn at its centre 2 × 6 + 1 = 13.
Grafico::Figura distribuicao(const Pacote& p) {
  QMap<double, int> classes;
  for (double d : p.resultado.daps)
    if (std::isfinite(d)) ++classes[std::floor(d * 0.5)];
  const int m = p.resultado.parcelas.size();
  double F = 0;
  for (const Inventario::ResultadoParcela& r : p.resultado.parcelas) F += r.fatorHa;
  // Mean expansion factor divided by the number of plots, so a count pooled over them becomes
  // trees per hectare. Four plots of factor 25 give 25 / 4 = 6.25, and 8 trees in a class show as
  // 50. Without plots it stays 0 instead of dividing by zero.
  const double h = m > 0 ? (F / m) / m : 0;
  Grafico::Figura s;
  s.titulo = QStringLiteral("Distribuição diamétrica");
  s.tituloX = QStringLiteral("Centro da classe de DAP (cm)");
  s.tituloY = QStringLiteral("Árvores por hectare");
  s.zeroY = true;
  Grafico::Serie b = serie(QString(), kVerde, 2);
  for (auto it = classes.cbegin(); it != classes.cend(); ++it)
    b.pontos << QPointF(2 * it.key() + 1, it.value() * h);
  s.series << b;
  return s;
}

Grafico::Figura alturas(const Pacote& p) {
  Grafico::Figura s;
  s.titulo = QStringLiteral("Relação altura × DAP");
  s.tituloX = QStringLiteral("DAP (cm)");
  s.tituloY = QStringLiteral("Altura (m)");
  Grafico::Serie medidas = serie(QStringLiteral("medidas"), QColor(120, 144, 156), 0);
  // Inverted limits mark that no finite diameter was seen; the curves then get no points.
  double dmin = INFINITY, dmax = -INFINITY;
  for (const auto& par : p.resultado.alturas) {
    medidas.pontos << QPointF(par.first, par.second);
    if (std::isfinite(par.first)) {
      dmin = std::min(dmin, par.first);
      dmax = std::max(dmax, par.first);
    }
  }
  s.series << medidas;
  const QColor cores[5] = {kAzul, kVermelho, kVerde, kLaranja, kMarrom};
  int curvas = 0;
  for (const Inventario::ResumoTalhao& t : p.resultado.talhoes) {
    // The limit matches the size of cores, which curvas indexes; stands without a fitted model use
    // up no colour.
    if (curvas == 5) break;
    if (!t.hipso.ok) continue;
    Grafico::Serie c = serie(t.talhao + QStringLiteral(" (") + t.hipso.nome() + QLatin1Char(')'),
                             cores[curvas], 1);
    if (dmin <= dmax) {
      // The tiny addition keeps the step positive when all diameters are equal, which then gives
      // one point. From 10 to 40 cm the step is just over 0.5 and 60 points result.
      const double passo = (dmax - dmin) / 60 + 1e-9;
      const double n = std::floor((dmax - dmin) / passo) + 1;
      const int total =
          std::isfinite(n) ? static_cast<int>(std::clamp(n, 1.0, double(kMaxPassos))) : 1;
      for (int k = 0; k < total; ++k) {
        const double d = dmin + k * passo;
        if (d > dmax) break;
        c.pontos << QPointF(d, t.hipso.altura(d));
      }
    }
    s.series << c;
    ++curvas;
  }
  return s;
}

Grafico::Figura volumes(const Pacote& p) {
  Grafico::Figura s;
  s.titulo = QStringLiteral("Volume por talhão");
  s.tituloX = QStringLiteral("Talhão");
  s.tituloY = QStringLiteral("m³/ha");
  s.zeroY = true;
  Grafico::Serie b = serie(QString(), kVerde, 2);
  // The x value is the stand's index into categorias, so both lists must grow together.
  for (int i = 0; i < p.resultado.talhoes.size(); ++i) {
    s.categorias << p.resultado.talhoes[i].talhao;
    b.pontos << QPointF(i, p.resultado.talhoes[i].vha);
  }
  s.series << b;
  return s;
}

Grafico::Figura sortimento(const Pacote& p) {
  Grafico::Figura s;
  s.titulo = QStringLiteral("Sortimento (total da área)");
  s.tituloX = QStringLiteral("Produto");
  s.tituloY = QStringLiteral("m³ (lenha em st)");
  s.zeroY = true;
  Grafico::Serie b = serie(QString(), kMarrom, 2);
  for (int j = 0; j < p.entrada.produtos.size(); ++j) {
    s.categorias << p.entrada.produtos[j].nome;
    // Per-hectare volumes are weighted by stand area before summing: 50 on 10 ha and 80 on 5 ha
    // give 900. A stand with a shorter product list adds nothing for the missing ones.
    double total = 0;
    for (const Inventario::ResumoTalhao& t : p.resultado.talhoes)
      if (j < t.produtos.size()) total += t.produtos[j] * t.area;
    b.pontos << QPointF(j, total);
  }
  s.series << b;
  return s;
}

}  // namespace

Grafico::Figura imaIca(const Inventario::Crescimento& c, const QString& nome,
                       const QVector<QPointF>& pontos) {
  Grafico::Figura s;
  s.titulo = QStringLiteral("IMA × ICA — %1").arg(nome);
  s.tituloX = QStringLiteral("Idade (anos)");
  s.tituloY = QStringLiteral("m³/ha/ano");
  s.zeroY = true;
  // Without a fitted model the figure keeps its titles but has no series.
  if (!c.ok) return s;
  const double T = c.idadeTecnica();
  // The axis reaches past the technical age and the oldest stand: T = 7 and a stand of 14 years
  // give max(15.4, 12, 16.8) = 16.8.
  double A = std::max(2.2 * T, 12.0);
  for (const QPointF& pt : pontos) A = std::max(A, 1.2 * pt.x());
  Grafico::Serie ica = serie(QStringLiteral("ICA"), kVermelho, 1);
  Grafico::Serie ima = serie(QStringLiteral("IMA"), kAzul, 1);
  Grafico::Serie talhoes = serie(QStringLiteral("IMA dos talhões"), kVerde, 0);
  // Points arrive as volume per hectare and are divided by age, 280 at 7 years becoming 40; an age
  // of zero or less is left out.
  for (const QPointF& pt : pontos)
    if (pt.x() > 0) talhoes.pontos << QPointF(pt.x(), pt.y() / pt.x());
  // Sampling starts at a quarter of T, at least half a year, so the curves are never evaluated at
  // age zero.
  const double a0 = std::max(0.25 * T, 0.5);
  const double passo = A / 200;
  // A non-finite technical age carries into these limits, and the curves are then left without
  // points.
  if (std::isfinite(a0) && std::isfinite(A) && passo > 0) {
    const double n = std::floor((A - a0) / passo) + 1;
    const int total = n >= 1 ? static_cast<int>(std::min(n, double(kMaxPassos))) : 0;
    for (int k = 0; k < total; ++k) {
      const double a = a0 + k * passo;
      if (a > A) break;
      ima.pontos << QPointF(a, c.ima(a));
      ica.pontos << QPointF(a, c.ica(a));
    }
  }
  s.series << ica << ima << talhoes;
  s.linhasV << Grafico::Referencia{
      T, QStringLiteral("idade técnica de corte ≈ %1 anos").arg(num(T, 1))};
  return s;
}

QList<QPair<QString, Grafico::Figura>> listaDeGraficos(const Pacote& p) {
  QList<Grafico::Figura> lista;
  if (!p.resultado.daps.isEmpty()) lista << distribuicao(p);
  if (!p.resultado.alturas.isEmpty()) lista << alturas(p);
  if (!p.resultado.talhoes.isEmpty()) lista << volumes(p);
  if (p.resultado.sortimento) lista << sortimento(p);
  // The key is material, a bar, then species, and the stands' keys must be built identically to
  // match. With an empty material the title shows the species alone.
  for (auto it = p.resultado.crescimento.cbegin(); it != p.resultado.crescimento.cend(); ++it) {
    if (!it->ok || !it->suficiente) continue;
    QVector<QPointF> pontos;
    for (const Inventario::ResumoTalhao& t : p.resultado.talhoes)
      if (t.material + QLatin1Char('|') + t.especie == it.key()) pontos << QPointF(t.idade, t.vha);
    const QStringList partes = it.key().split(QLatin1Char('|'));
    const QString M = partes.value(0), S = partes.value(1);
    lista << imaIca(*it, M.isEmpty() ? S : M + QStringLiteral(" (") + S + QLatin1Char(')'), pontos);
  }
  QList<QPair<QString, Grafico::Figura>> r;
  for (const Grafico::Figura& s : lista) r << qMakePair(s.titulo, s);
  return r;
}

QList<QPair<QString, QImage>> graficos(const Pacote& p, const QSize& tamanho) {
  QList<QPair<QString, QImage>> r;
  for (const auto& e : listaDeGraficos(p))
    r << qMakePair(e.first, Grafico::desenhar(e.second, tamanho));
  return r;
}

// Names a model by its material, or by species when that is empty. The maximum IMA is the curve's
// value at the technical age; with no usable model the text points to the results table instead.
QString incremento(const Pacote& p) {
  QStringList itens;
  for (auto it = p.resultado.crescimento.cbegin(); it != p.resultado.crescimento.cend(); ++it) {
    if (!it->ok || !it->suficiente) continue;
    const QStringList partes = it.key().split(QLatin1Char('|'));
    const QString nome = partes.value(0).isEmpty() ? partes.value(1) : partes.value(0);
    const double T = it->idadeTecnica();
    itens << QStringLiteral("%1: idade técnica de corte ≈ %2 anos (IMA máximo de %3 m³/ha/ano)")
                 .arg(nome, num(T, 1), num(it->ima(T), 1));
  }
  if (itens.isEmpty())
    return curvaInsuficiente() +
           QStringLiteral(". O IMA de cada talhão está na tabela de resultados.");
  return itens.join(QStringLiteral("; ")) + QLatin1Char('.');
}

}  // namespace Relatorio
