/*
 * Turns a polyline and a first name into numbered points, with stretches of vertices that the user
 * picks by clicking. The polyline is first put into a fixed direction and start, and stretches
 * then refer to its vertices by index. Names are not stored: pontos() works them out afresh from
 * the stretches, the types and the starting numbers. Edits of stretches, names or arrangement end
 * in mudou(), which repaints and tells listeners.
 */
#include "mainwindow/points/PontuacaoMiniMap.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

// Mouse tracking delivers move events with no button held, as hovering over a vertex needs.
PontuacaoMiniMap::PontuacaoMiniMap(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pontuacaoMiniMap"));
  setMinimumSize(420, 360);
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
}

// Without types, new stretches carry the neutral N, which pontos() can later read as the current
// type.
QChar PontuacaoMiniMap::novoTipo() const {
  return modoTipos ? tipoAtual : QLatin1Char('N');
}

void PontuacaoMiniMap::mudou() {
  update();
  emit trechosMudaram();
}

// Replaces the polyline and drops the stretches, whose indices belong to the old vertices. It
// repaints but does not emit trechosMudaram.
void PontuacaoMiniMap::setPolilinha(const QList<QPointF>& v, const QPointF& clique) {
  vertices = v;
  fechada = false;
  // Four is the least for a closed shape: a triangle plus its repeated first point. That repeat is
  // removed so each corner has one index.
  if (vertices.size() >= 4) {
    const QPointF d = vertices.first() - vertices.last();
    if (std::hypot(d.x(), d.y()) < 1e-6) {
      fechada = true;
      vertices.removeLast();
    }
  }
  const auto dist = [&](const QPointF& p) {
    return std::hypot(p.x() - clique.x(), p.y() - clique.y());
  };
  if (fechada) {
    const int n = int(vertices.size());
    if (n >= 2) {
      double soma = 0;
      for (int i = 0; i < n; ++i) {
        const QPointF& a = vertices[i];
        const QPointF& b = vertices[(i + 1) % n];
        // Shoelace sum, twice the signed area. (0,0), (1,0), (1,1) gives 1: counter-clockwise with
        // y upwards, so the order is reversed to run clockwise.
        soma += a.x() * b.y() - b.x() * a.y();
      }
      if (soma > 0) std::reverse(vertices.begin(), vertices.end());
    }
    // Searched after the reversal, since indices change with it. The vertex nearest the click
    // becomes index 0; on a tie the earlier one wins.
    int melhor = 0;
    for (int i = 1; i < n; ++i)
      if (dist(vertices[i]) < dist(vertices[melhor])) melhor = i;
    if (n > 0) std::rotate(vertices.begin(), vertices.begin() + melhor, vertices.end());
  } else if (vertices.size() >= 2 && dist(vertices.first()) > dist(vertices.last())) {
    std::reverse(vertices.begin(), vertices.end());
  }
  trechos.clear();
  verticePendente = -1;
  verticeSobMouse = -1;
  cache.valido = false;
  enquadrar();
  update();
}

// Splits the name the way nextNames does, so the preview and the map agree. "ABC-M-007" in code
// mode gives base "ABC-", type M, number 7 and width 3. Starts already recorded for other types
// are kept.
void PontuacaoMiniMap::setNomeInicial(const QString& nome, bool modoCodigo) {
  modoTipos = modoCodigo;
  QString t = nome.trimmed();
  if (t.isEmpty()) t = QStringLiteral("1");
  qsizetype corte = t.size();
  while (corte > 0 && t[corte - 1].isDigit()) --corte;
  prefixo = t.left(corte);
  const QString digitos = t.mid(corte);
  larguraNumero = digitos.size() > 1 && digitos[0] == QLatin1Char('0') ? int(digitos.size()) : 0;
  if (digitos.isEmpty()) {
    numeroInicial = 1;
  } else {
    qint64 valor = 0;
    for (const QChar c : digitos) {
      valor = valor * 10 + c.digitValue();
      // Stopping here keeps a long run of digits from overflowing the 64-bit value; such a number
      // starts at 0.
      if (valor > INT_MAX) break;
    }
    numeroInicial = valor > INT_MAX ? 0 : int(valor);
  }
  static const QRegularExpression letra(QStringLiteral("^(.*?)([PVMpvm])-$"));
  const QRegularExpressionMatch m = letra.match(prefixo);
  baseNome = m.hasMatch() ? m.captured(1) : prefixo;
  QChar chave = QLatin1Char('N');
  // A name without a letter part records its start under the current type.
  if (modoCodigo) chave = m.hasMatch() ? m.captured(2).at(0).toUpper() : tipoAtual;
  inicioPorTipo[chave] = {numeroInicial, larguraNumero};
  mudou();
}

// With types the name is rebuilt around the letter: base "ABC-", type V and 12 give "ABC-V-12".
// Otherwise the typed prefix is used whole.
QString PontuacaoMiniMap::nomePara(QChar tipo, qint64 numero) const {
  const QChar chave = modoTipos ? tipo.toUpper() : QLatin1Char('N');
  const auto it = inicioPorTipo.constFind(chave);
  // A type with no recorded start borrows the width of the last name set. Width is a minimum, so
  // 1000 is not cut at width 3.
  const int largura = it != inicioPorTipo.cend() ? it->second : larguraNumero;
  const QString texto = largura >= 1
                            ? QStringLiteral("%1").arg(numero, largura, 10, QLatin1Char('0'))
                            : QString::number(numero);
  if (modoTipos) return baseNome + chave + QLatin1Char('-') + texto;
  return prefixo + texto;
}

// An empty result means no start has been recorded for that type.
QString PontuacaoMiniMap::nomeInicialDoTipo(QChar tipo) const {
  const QChar chave = modoTipos ? tipo.toUpper() : QLatin1Char('N');
  const auto it = inicioPorTipo.constFind(chave);
  if (it == inicioPorTipo.cend()) return QString();
  return nomePara(tipo, it->first);
}

QColor PontuacaoMiniMap::corDoTipo(QChar tipo) {
  switch (tipo.toUpper().unicode()) {
    case 'M':
      return QColor(QStringLiteral("#ff6b5b"));
    case 'P':
      return QColor(QStringLiteral("#f2c94c"));
    case 'V':
      return QColor(QStringLiteral("#4da3ff"));
    default:
      return QColor(QStringLiteral("#9cc31f"));
  }
}

void PontuacaoMiniMap::adicionarTrecho(int a, int b) {
  const int n = int(vertices.size());
  if (n < 2 || a < 0 || b < 0 || a >= n || b >= n) return;
  // On an open line a stretch needs two ends, stored in rising order. On a closed one a > b is
  // kept, as it runs through index 0, and a == b stands for the whole loop.
  if (!fechada) {
    if (a == b) return;
    if (a > b) std::swap(a, b);
  }
  trechos.append({a, b, novoTipo(), false});
  verticePendente = -1;
  mudou();
}

void PontuacaoMiniMap::adicionarPonto(int a) {
  if (a < 0 || a >= vertices.size()) return;
  trechos.append({a, a, novoTipo(), true});
  verticePendente = -1;
  // The single-point mode lasts for one point.
  modoUmPonto = false;
  mudou();
}

void PontuacaoMiniMap::adicionarTudo() {
  const int n = int(vertices.size());
  if (n < 2) return;
  trechos.append({0, fechada ? 0 : n - 1, novoTipo(), false});
  verticePendente = -1;
  mudou();
}

void PontuacaoMiniMap::removerTrecho(int i) {
  if (i < 0 || i >= trechos.size()) return;
  trechos.removeAt(i);
  mudou();
}

void PontuacaoMiniMap::limpar() {
  trechos.clear();
  verticePendente = -1;
  mudou();
}

void PontuacaoMiniMap::redefinir() {
  // Stops at the limit, because incrementing past INT_MAX is undefined.
  if (arranjo == INT_MAX) return;
  ++arranjo;
  mudou();
}

void PontuacaoMiniMap::arranjoAnterior() {
  if (arranjo <= 0) return;
  --arranjo;
  mudou();
}

// The first click marks a start, the second closes the stretch. On a closed polyline, clicking the
// same vertex twice takes the whole loop; on an open one it cancels.
void PontuacaoMiniMap::clicarVertice(int v) {
  if (v < 0 || v >= vertices.size()) return;
  if (modoUmPonto) {
    adicionarPonto(v);
    return;
  }
  if (verticePendente < 0) {
    verticePendente = v;
    update();
    return;
  }
  const int p = verticePendente;
  // Cleared beforehand, since adicionarTrecho can return without adding anything.
  verticePendente = -1;
  if (!fechada && p == v) {
    update();
    return;
  }
  adicionarTrecho(p, v);
}

QList<int> PontuacaoMiniMap::verticesDoTrecho(const Trecho& t) const {
  QList<int> out;
  const int n = int(vertices.size());
  if (n == 0) return out;
  if (t.ponto) {
    if (t.inicio >= 0 && t.inicio < n) out << t.inicio;
    return out;
  }
  if (fechada) {
    // The double modulo keeps the step count positive across the seam: with 5 vertices, 3 to 1
    // gives 3 steps and visits 3, 4, 0, 1. A full loop takes n - 1 steps, so the start is not
    // repeated.
    const int passos = t.inicio == t.fim ? n - 1 : (((t.fim - t.inicio) % n) + n) % n;
    out.reserve(passos + 1);
    for (int k = 0; k <= passos; ++k) out << ((t.inicio + k) % n + n) % n;
  } else {
    const int a = std::max(0, std::min(t.inicio, t.fim)),
              b = std::min(n - 1, std::max(t.inicio, t.fim));
    out.reserve(std::max(0, b - a + 1));
    for (int i = a; i <= b; ++i) out << i;
  }
  return out;
}

// Returns the points in numbering order, each vertex once. With no stretches the whole polyline is
// numbered.
QList<PontuacaoMiniMap::Ponto> PontuacaoMiniMap::pontos() const {
  QList<Ponto> out;
  const int n = int(vertices.size());
  if (n < 2) return out;
  QList<Trecho> lista = trechos;
  if (lista.isEmpty())
    lista.append({0, fechada ? 0 : n - 1, modoTipos ? tipoAtual : QLatin1Char('N'), false});

  // Types are settled in a pass of their own, in the order the stretches were added: where two
  // overlap, the earlier one decides. After 5–8 as M and then 2–6 as P, vertices 5 and 6 stay M.
  QList<QChar> tipoDe(n, QChar());
  for (const Trecho& t : lista) {
    const QChar efetivo = modoTipos && t.tipo == QLatin1Char('N') ? tipoAtual : t.tipo;
    for (int v : verticesDoTrecho(t))
      if (tipoDe[v].isNull()) tipoDe[v] = efetivo;
  }
  QList<int> ordem(lista.size());
  std::iota(ordem.begin(), ordem.end(), 0);
  // Numbering follows the start index instead, so it does not depend on the order of clicking;
  // equal starts keep the order of adding.
  std::stable_sort(ordem.begin(), ordem.end(),
                   [&](int a, int b) { return lista[a].inicio < lista[b].inicio; });

  QList<bool> visto(n, false);
  // Counters in 64 bits: a first number near 2^31 goes on without wrapping.
  QMap<QChar, qint64> contador;
  qint64 unico = numeroInicial;
  for (int k : ordem) {
    for (int v : verticesDoTrecho(lista[k])) {
      // A vertex shared by two stretches is numbered at its first visit only.
      if (visto[v]) continue;
      visto[v] = true;
      Ponto p;
      p.indice = v;
      p.posicao = vertices[v];
      p.tipo = tipoDe[v];
      if (modoTipos) {
        const QChar chave = p.tipo.toUpper();
        auto it = contador.find(chave);
        // Each type counts on its own, from its recorded start or from 1.
        if (it == contador.end()) {
          const auto ini = inicioPorTipo.constFind(chave);
          it = contador.insert(chave, ini != inicioPorTipo.cend() ? ini->first : 1);
        }
        p.nome = nomePara(p.tipo, (*it)++);
      } else {
        p.nome = nomePara(QLatin1Char('N'), unico++);
      }
      out << p;
    }
  }
  return out;
}

QString PontuacaoMiniMap::resumoTrecho(int i) const {
  if (i < 0 || i >= trechos.size()) return QString();
  const Trecho& t = trechos[i];
  const QList<int> vs = verticesDoTrecho(t);
  if (vs.isEmpty()) return QString();
  // Names come from pontos(), so the summary matches the numbering; they are keyed by vertex
  // because that list is in numbering order.
  QMap<int, QString> nomes;
  for (const Ponto& p : pontos()) nomes.insert(p.indice, p.nome);
  QString palavra = QStringLiteral("Normal");
  if (modoTipos) {
    palavra = t.tipo == QLatin1Char('M')   ? QStringLiteral("Marco")
              : t.tipo == QLatin1Char('P') ? QStringLiteral("Ponto")
                                           : QStringLiteral("Vértice");
  }
  if (t.ponto) return QStringLiteral("%1 · 1 ponto · %2").arg(nomes.value(vs.first()), palavra);
  return QStringLiteral("%1 → %2 · %3 pontos · %4")
      .arg(nomes.value(vs.first()), nomes.value(vs.last()))
      .arg(vs.size())
      .arg(palavra);
}

void PontuacaoMiniMap::setEstiloRotulo(double altura, double espaco, double rotacao,
                                       bool inteligentes) {
  alturaTexto = std::max(altura, 1e-6);
  espacamento = std::max(espaco, 0.0);
  // Checked after the clamp because std::max lets a NaN in its first argument through, and
  // infinity as well.
  if (!std::isfinite(alturaTexto)) alturaTexto = 2.0;
  if (!std::isfinite(espacamento)) espacamento = 0.0;
  rotacaoTexto = rotacao;
  rotulosInteligentes = inteligentes;
  // Label style does not alter names or stretches, so a repaint is enough and no signal is sent.
  update();
}
