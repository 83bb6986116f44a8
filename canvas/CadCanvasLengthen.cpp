// The lengthen tool: the length of an open line shown, or changed at the end nearer
// the click by a distance, to a final length, by a percentage or by the cursor.
#include <cmath>

#include "canvas/Alongar.h"
#include "canvas/CadCanvas.h"
#include "canvas/EditPick.h"
#include "canvas/ToolMode.h"

using EditPick::dist;
using EditPick::metres;
using EditPick::say;

void CadCanvas::startLengthenInfo() {
  cancelCommand();
  toolMode = ToolMode::LengthenInfo;
  setFocus(Qt::OtherFocusReason);
  update();
}

void CadCanvas::startLengthen(int mode, double value) {
  if (toolMode != ToolMode::LengthenInfo && toolMode != ToolMode::Lengthen &&
      toolMode != ToolMode::LengthenDynamic)
    cancelCommand();
  lengthenMode = mode;
  lengthenValue = value;
  lengthenObject = -1;
  lengthenConfirmObject = -1;
  toolMode = ToolMode::Lengthen;
  setFocus(Qt::OtherFocusReason);
  update();
}

bool CadCanvas::lengthenTarget(const QPointF& press, int* index, bool* atEnd) const {
  const double radius = wideSnap ? 75 : 8;
  double best = radius;
  int found = -1;
  EditPick::segmentsNear(*this, press, radius, [&](int i, int j) {
    if (!EditPick::editable(*this, i)) return;
    const Vertices& v = polylines.at(std::size_t(i));
    if (v.size() < 2 || (v.size() >= 3 && dist(v.first(), v.last()) < 0.01)) return;
    const double d = segmentDistance(press, toScreen(v.at(j)), toScreen(v.at(j + 1)));
    if (d < best) {
      best = d;
      found = i;
    }
  });
  if (found < 0) return false;
  if (index) *index = found;
  if (atEnd)
    *atEnd = Alongar::pontaFinalMaisProxima(polylines.at(std::size_t(found)), toWorld(press));
  return true;
}

double CadCanvas::lengthenNewLength(int index, bool atEnd, const QPointF& press) const {
  const Vertices& v = polylines.at(std::size_t(index));
  const double L = Alongar::comprimento(v);
  if (lengthenMode != 3) return Alongar::novoComprimento(lengthenMode, L, lengthenValue);
  if (v.size() < 2) return L;
  const QPointF E = atEnd ? v.last() : v.first();
  const QPointF N = atEnd ? v.at(v.size() - 2) : v.at(1);
  const double len = dist(E, N);
  if (len < 1e-9) return L;
  const QPointF u = (E - N) / len, d = toWorld(press) - E;
  return L + u.x() * d.x() + u.y() * d.y();
}

bool CadCanvas::lengthenAt(const QPointF& press) {
  int i = -1;
  bool atEnd = true;
  if (!lengthenTarget(press, &i, &atEnd)) {
    say(*this,
        QStringLiteral(
            "Alongar — clique em cima de uma linha aberta (perto da ponta que quer alongar)"));
    return false;
  }
  const Vertices& v = polylines.at(std::size_t(i));
  const double L = Alongar::comprimento(v);
  if (toolMode == ToolMode::LengthenInfo) {
    const double tip = atEnd ? dist(v.at(v.size() - 2), v.last()) : dist(v.at(0), v.at(1));
    say(*this, QStringLiteral("Comprimento atual: %1 m (trecho da ponta: %2 m)")
                   .arg(metres(L), metres(tip)));
    if (focusCommandLineCallback) focusCommandLineCallback();
    return true;
  }
  if (lengthenMode == 3) {
    lengthenObject = i;
    lengthenAtEnd = atEnd;
    toolMode = ToolMode::LengthenDynamic;
    update();
    say(*this, QStringLiteral("Alongar dinâmico — estique com o mouse e clique, ou digite o "
                              "comprimento final e Enter"));
    return true;
  }
  const double V = lengthenNewLength(i, atEnd, press);
  if ((lengthenMode == 1 || lengthenMode == 2) && V < 0.5 * L && i != lengthenConfirmObject) {
    lengthenConfirmObject = i;
    const QString why = lengthenMode == 1
                            ? QStringLiteral("T é o comprimento FINAL da linha inteira.")
                            : QStringLiteral("P é a porcentagem do comprimento atual.");
    say(*this,
        QStringLiteral(
            "Atenção: a linha tem %1 m e ficaria com %2 m (corta %3 m). %4 Para SOMAR metros use D "
            "(ex.: AL → D → 50). Clique de novo na mesma linha para confirmar o corte; Esc "
            "cancela.")
            .arg(metres(L), metres(V), metres(L - V), why));
    update();
    return false;
  }
  lengthenConfirmObject = -1;
  return applyLengthen(i, atEnd, V);
}

bool CadCanvas::applyLengthen(int index, bool atEnd, double newLength) {
  if (index < 0 || std::size_t(index) >= polylines.size()) return false;
  const double L = Alongar::comprimento(polylines.at(std::size_t(index)));
  Vertices copy = polylines.at(std::size_t(index));
  QString error;
  if (!Alongar::definirComprimento(copy, atEnd, newLength, &error)) {
    say(*this, QStringLiteral("Alongar — não alterado: ") + error);
    return false;
  }
  // A length the drawing cannot hold (a typed 1e300) changes nothing.
  if (!std::isfinite(newLength) || !EditPick::storable(copy)) {
    say(*this,
        QStringLiteral(
            "Alongar — não alterado: a ponta ficaria fora do limite de coordenadas do desenho"));
    return false;
  }
  const Edit step(*this);
  polylines[std::size_t(index)] = copy;
  update();
  say(*this, QStringLiteral("%1 %2 m — agora com %3 m")
                 .arg(newLength - L >= 0 ? QStringLiteral("Alongado") : QStringLiteral("Encurtado"),
                      metres(std::fabs(newLength - L)), metres(newLength)));
  return true;
}

bool CadCanvas::applyLengthenTyped(double newLength) {
  if (toolMode != ToolMode::LengthenDynamic) return false;
  const bool ok = applyLengthen(lengthenObject, lengthenAtEnd, newLength);
  toolMode = ToolMode::Lengthen;
  lengthenObject = -1;
  update();
  return ok;
}
