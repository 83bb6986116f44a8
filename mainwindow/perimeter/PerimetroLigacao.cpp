// Lines made of points in the smart perimeter dialog: clicked in order on the minimap, or
// chained automatically from the free points without a code; and the minimap's click that
// chooses the area outside linking mode.
#include <QDialog>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "base/MrvdInput.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"

namespace PerimetroInteligente {

namespace {

double distancia(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Follows the order of e.codigos, so the position of a chosen name in this list is also the index
// of its code; both linking handlers rely on that.
QStringList feicoes(const EstadoPerimetro& e) {
  QStringList s;
  for (const Feicoes::Codigo& c : e.codigos) s << c.feicao;
  return s;
}

// The flag list may be shorter than the points: with 2 flags and i = 4, three false ones are added
// before the fifth is set.
void marcarLigado(EstadoPerimetro& e, int i) {
  while (e.pontoLigado.size() <= i) e.pontoLigado.append(false);
  e.pontoLigado[i] = true;
}

// The closing steps of every handler that changes lines or points: the click no longer
// names an area of the new arrangement.
void fechar(EstadoPerimetro& e) {
  e.temClique = false;
  reagruparFeicoes(e);
}

// Free points by cells as wide as the jump distance: the nearest one within it lies in the
// 3 x 3 cells around a point.
class Livres {
 public:
  // Holds a reference to the positions, so that list has to outlive the grid and stay unchanged.
  // fora_ is indexed by survey point, not by place among the free ones, hence its size.
  Livres(const QList<QPointF>& pos, const std::vector<int>& livres, double alcance)
      : pos_(pos),
        lado_(alcance > 0 && std::isfinite(alcance) ? alcance : 1.0),
        fora_(pos.size(), 0) {
    for (int i : livres) celulas_[chave(cel(pos_[i].x()), cel(pos_[i].y()))].push_back(i);
  }
  // The point stays filed in its cell and is merely skipped by maisPerto.
  void tirar(int i) { fora_[i] = 1; }
  // The nearest free point within `alcance` of p, ties to the higher index; -1 for none.
  int maisPerto(const QPointF& p, double alcance) const {
    cand_.clear();
    const long long cx = cel(p.x()), cy = cel(p.y());
    for (long long x = cx - 1; x <= cx + 1; ++x)
      for (long long y = cy - 1; y <= cy + 1; ++y) {
        const auto it = celulas_.find(chave(x, y));
        if (it == celulas_.end()) continue;
        for (int i : it->second)
          if (!fora_[i]) cand_.push_back(i);
      }
    // The cells come in spatial order; sorting by index, with the <= below, gives equal distances
    // to the higher index whatever cell they lie in.
    std::sort(cand_.begin(), cand_.end());
    double melhor = alcance;
    int escolhido = -1;
    for (int i : cand_) {
      const double d = distancia(pos_[i], p);
      if (d <= melhor) {
        melhor = d;
        escolhido = i;
      }
    }
    return escolhido;
  }

 private:
  // Floor keeps the cells even across zero: with a side of 30, -5 falls in cell -1 and 5 in cell
  // 0, where a plain cast would put both in 0. The clamp keeps huge quotients within what long
  // long can hold.
  long long cel(double v) const {
    const double c = std::floor(v / lado_);
    return c < -1e15 ? -1000000000000000LL : c > 1e15 ? 1000000000000000LL : (long long)c;
  }
  static unsigned long long chave(long long x, long long y) {
    return (unsigned long long)(x)*0x9E3779B97F4A7C15ull ^ (unsigned long long)(y);
  }
  const QList<QPointF>& pos_;
  double lado_;
  std::unordered_map<unsigned long long, std::vector<int>> celulas_;
  std::vector<char> fora_;
  mutable std::vector<int> cand_;
};

}  // namespace

void pararLigacao(EstadoPerimetro& e) {
  e.cliquesLigacao.clear();
  if (MinimapaFeicoes* m = e.minimapa) {
    m->caminhoLigacao.clear();
    m->modoLigacao = false;
  }
  if (e.ligarPontos) {
    // Unchecking the button in code must not run its handlers as a user's click would.
    const bool antes = e.ligarPontos->blockSignals(true);
    e.ligarPontos->setChecked(false);
    e.ligarPontos->blockSignals(antes);
  }
  if (e.minimapa) e.minimapa->update();
}

// Each click put one entry in both lists, so one leaves both and the drawn path stays in step.
void desfazerClique(EstadoPerimetro& e) {
  if (e.cliquesLigacao.isEmpty()) return;
  e.cliquesLigacao.removeLast();
  if (MinimapaFeicoes* m = e.minimapa) {
    if (!m->caminhoLigacao.isEmpty()) m->caminhoLigacao.removeLast();
    m->update();
  }
}

void cliqueMinimapa(EstadoPerimetro& e, const QPointF& p) {
  MinimapaFeicoes* m = e.minimapa;
  if (!m || !m->modoLigacao) {
    e.clique = p;
    e.temClique = true;
    if (e.recalcular) e.recalcular();
    return;
  }
  if (m->candidatosLigacao.isEmpty()) return;
  // Click and candidates are compared after m->tela, so the reach of 12 is in its coordinates, not
  // in survey units.
  const QPointF alvo = m->tela(p);
  int k = -1;
  double melhor = 12.0;
  for (int i = 0; i < m->candidatosLigacao.size(); ++i) {
    const double d = distancia(m->tela(m->candidatosLigacao[i]), alvo);
    if (d <= melhor) {
      melhor = d;
      k = i;
    }
  }
  // k was found among the candidates but is used on e.posicoes, so the two lists must have the
  // same order.
  if (k < 0 || k >= e.posicoes.size()) return;
  // After 4, 7, 9 a click on 4 closes the line; after just 4, 7 it is taken as a third point.
  if (e.cliquesLigacao.size() > 2 && k == e.cliquesLigacao.first()) {
    terminarLigacao(e, true);
    return;
  }
  // A repeated click on the last point would add a segment of no length.
  if (!e.cliquesLigacao.isEmpty() && k == e.cliquesLigacao.last()) return;
  e.cliquesLigacao.append(k);
  m->caminhoLigacao.append(e.posicoes[k]);
  m->update();
}

QString letraLivre(const EstadoPerimetro& e, int codigo, const QSet<QString>& tambem) {
  QSet<QString> usadas = tambem;
  for (const Feicoes::Linha& l : e.linhas)
    if (l.codigo == codigo) usadas.insert(l.linha);
  for (char c = 'a'; c <= 'z'; ++c)
    if (!usadas.contains(QString(QLatin1Char(c)))) return QString(QLatin1Char(c));
  // With a to z taken the name becomes a number: 26 used names give 27.
  return QString::number(usadas.size() + 1);
}

void terminarLigacao(EstadoPerimetro& e, bool fechada) {
  const int n = int(e.cliquesLigacao.size());
  if (n < 2 || (fechada && n <= 2)) {
    pararLigacao(e);
    return;
  }
  bool ok = false;
  const QStringList itens = feicoes(e);
  const QString escolha =
      MrvdInput::getItem(e.dialogo, QStringLiteral("Ligar Pontos"),
                         QStringLiteral("Feição da linha (%1 pontos%2):")
                             .arg(n)
                             .arg(fechada ? QStringLiteral(", fechada") : QString()),
                         itens, 0, false, &ok);
  const int h = ok ? int(itens.indexOf(escolha)) : -1;
  if (h < 0 || h >= e.codigos.size()) {
    pararLigacao(e);
    return;
  }
  Feicoes::Linha l;
  l.codigo = h;
  l.linha = letraLivre(e, h);
  for (int k : e.cliquesLigacao) {
    l.pontos.append(e.posicoes[k]);
    l.indices.append(k);
    marcarLigado(e, k);
  }
  if (fechada) {
    l.pontos.append(l.pontos.first());
    l.indices.append(l.indices.first());
  }
  e.linhasManuais.append(l);
  // The clicks are cleared here, so this has to follow the loop that reads them.
  pararLigacao(e);
  fechar(e);
}

// Grows chains from the lowest free index: the next free index in survey order is preferred while
// within reach, otherwise the nearest free point. Nothing in the state changes until the feature
// is chosen, so cancelling leaves it as it was.
void ligacaoAutomatica(MainWindow& janela, EstadoPerimetro& e) {
  std::vector<int> livres;
  // value() gives a default past the end, so a flag list shorter than the points reads as not
  // linked.
  for (int i = 0; i < e.posicoes.size(); ++i)
    if (Feicoes::ler(e.nomes.value(i), e.codigos).first < 0 && !e.pontoLigado.value(i))
      livres.push_back(i);
  const int n = int(livres.size());
  if (n < 2) {
    janela.appendCommand(
        QStringLiteral("Ligar Automático — não há pontos sem código livres para ligar"));
    return;
  }
  std::vector<double> passos;
  for (int k = 0; k + 1 < n; ++k)
    passos.push_back(distancia(e.posicoes[livres[k]], e.posicoes[livres[k + 1]]));
  // The middle step, not the mean, so that one long walk between groups does not stretch the
  // reach. Steps 10, 12, 14, 200 give 14, doubled to 28 and raised to the floor of 30.
  auto meio = passos.begin() + (n - 1) / 2;
  std::nth_element(passos.begin(), meio, passos.end());
  const double salto = std::max(2 * *meio, 30.0);

  // s and grade hold the same free points; one taken from either must leave the other, or it could
  // be chained twice.
  std::set<int> s(livres.begin(), livres.end());
  Livres grade(e.posicoes, livres, salto);
  std::vector<std::vector<int>> cadeias;
  while (!s.empty()) {
    std::vector<int> cadeia{*s.begin()};
    s.erase(s.begin());
    grade.tirar(cadeia.front());
    for (;;) {
      const int a = cadeia.back();
      int b = -1;
      const auto seguinte = s.upper_bound(a);
      if (seguinte != s.end() && distancia(e.posicoes[a], e.posicoes[*seguinte]) <= salto)
        b = *seguinte;
      else
        b = grade.maisPerto(e.posicoes[a], salto);
      if (b < 0) break;
      s.erase(b);
      grade.tirar(b);
      cadeia.push_back(b);
    }
    if (cadeia.size() < 2) continue;  // a lone point stays free
    // A chain 1, 2, 3 whose ends lie within reach becomes 1, 2, 3, 1; the count below still takes
    // it as three points.
    if (cadeia.size() >= 3 &&
        distancia(e.posicoes[cadeia.back()], e.posicoes[cadeia.front()]) <= salto)
      cadeia.push_back(cadeia.front());
    cadeias.push_back(cadeia);
  }
  if (cadeias.empty()) {
    janela.appendCommand(QStringLiteral(
        "Ligar Automático — os pontos sem código estão longe demais uns dos outros"));
    return;
  }
  int pontos = 0;
  for (const std::vector<int>& c : cadeias)
    pontos += int(c.size()) - (c.size() > 2 && c.front() == c.back() ? 1 : 0);
  const QStringList itens = feicoes(e);
  const int divisa = int(itens.indexOf(QStringLiteral("Divisa")));
  bool ok = false;
  const QString escolha = MrvdInput::getItem(
      e.dialogo, QStringLiteral("Ligar Automático"),
      QStringLiteral("Feição das %1 linha(s) ligadas (%2 pontos):").arg(cadeias.size()).arg(pontos),
      itens, divisa >= 0 ? divisa : 0, false, &ok);
  const int h = ok ? int(itens.indexOf(escolha)) : -1;
  if (h < 0 || h >= e.codigos.size()) return;
  // e.linhas does not change in this loop, so without the names already given here all the chains
  // would get the same letter.
  QSet<QString> dadas;
  for (const std::vector<int>& c : cadeias) {
    Feicoes::Linha l;
    l.codigo = h;
    l.linha = letraLivre(e, h, dadas);
    dadas.insert(l.linha);
    for (int i : c) {
      l.pontos.append(e.posicoes[i]);
      l.indices.append(i);
      marcarLigado(e, i);
    }
    e.linhasManuais.append(l);
  }
  janela.appendCommand(
      QStringLiteral("Ligar Automático — %1 linha(s) de %2 com os pontos sem código")
          .arg(cadeias.size())
          .arg(escolha));
  pararLigacao(e);
  fechar(e);
}

}  // namespace PerimetroInteligente
