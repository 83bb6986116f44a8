// The two brushes: the style of one survey point, or chosen properties of one polyline
// or text label, copied onto the entities clicked after it; geometry never changes.
#include <QLocale>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

namespace {
void say(CadCanvas& c, const QString& text) {
  if (c.textCallback) c.textCallback(text);
}

// Brazilian format with two decimals and a comma: 0.25 becomes "0,25".
QString weightText(double mm) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(mm, 'f', 2);
}
}  // namespace

// cancelCommand runs first, so that whatever it resets cannot undo the mode and index set after
// it.
void CadCanvas::startMatchPoint() {
  cancelCommand();
  matchPointSourceIndex = -1;
  toolMode = ToolMode::MatchPoint;
  setFocus(Qt::OtherFocusReason);
  update();
}

// Starts the brush with the source already picked. If no point is near, the empty string is
// returned and the brush stays in MatchPoint, waiting for a click on a source.
QString CadCanvas::startMatchPointAt(const QPointF& widget) {
  startMatchPoint();
  const int i = nearestSurveyPointAt(widget);
  if (i < 0) return QString();
  // The source is kept as a copy, so the style applied later is the one it had when picked. The
  // index is kept only to recognise the source when it is clicked again.
  matchPointSource = surveyPoints.at(std::size_t(i));
  matchPointSourceIndex = i;
  toolMode = ToolMode::MatchPointApply;
  update();
  return matchPointSource.name;
}

// The same click handler serves both phases: in MatchPoint the hit becomes the source and the mode
// moves to MatchPointApply; in MatchPointApply the hit receives the style. The mode then stays, so
// one source can serve many points.
void CadCanvas::matchPointClick(const QPointF& widget) {
  const int i = nearestSurveyPointAt(widget);
  if (i < 0) {
    say(*this, toolMode == ToolMode::MatchPoint
                   ? QStringLiteral("Pincel — clique em cima de um PONTO pra copiar o estilo dele")
                   : QStringLiteral(
                         "Pincel — nenhum ponto aí; clique em cima de outro ponto (Esc termina)"));
    return;
  }
  if (toolMode == ToolMode::MatchPoint) {
    matchPointSource = surveyPoints.at(std::size_t(i));
    matchPointSourceIndex = i;
    toolMode = ToolMode::MatchPointApply;
    say(*this,
        QStringLiteral(
            "Pincel — estilo de %1 copiado; clique nos pontos que devem ficar iguais (nome, cota e "
            "posição não mudam); Esc/Enter termina")
            .arg(matchPointSource.name));
    update();
    return;
  }
  if (toolMode != ToolMode::MatchPointApply) return;
  const SurveyPoint& m = matchPointSource;
  // Applying the source to itself would change nothing, so the user gets a hint instead, and this
  // returns before an Edit is created.
  if (i == matchPointSourceIndex) {
    say(*this,
        QStringLiteral(
            "Pincel — %1 é o ponto de ORIGEM (estilo copiado dele); clique em OUTRO ponto pra "
            "aplicar o estilo, ou Esc e comece pelo ponto que tem o estilo certo")
            .arg(m.name));
    return;
  }
  const Edit step(*this);
  SurveyPoint& t = surveyPoints[std::size_t(i)];
  // Fields are copied one by one because name, elevation and position must stay the target's own.
  // A new style field of SurveyPoint has to be added here or the brush will ignore it.
  t.markerSize = m.markerSize;
  t.textHeight = m.textHeight;
  t.layer = m.layer;
  t.showName = m.showName;
  t.showElevation = m.showElevation;
  t.textRotation = m.textRotation;
  t.namePositions = m.namePositions;
  t.elevationPositions = m.elevationPositions;
  t.labelSpacing = m.labelSpacing;
  t.color = m.color;
  say(*this, QStringLiteral("Pincel — %1 ficou com o estilo de %2").arg(t.name, m.name));
  update();
}

// The flags are stored for the whole run and read at each apply click. Both model indices go to
// -1, which means no model yet.
void CadCanvas::startMatchObject(const MatchObjectFlags& flags) {
  cancelCommand();
  matchObjectFlags = flags;
  matchObjectIndex = -1;
  matchObjectTextIndex = -1;
  toolMode = ToolMode::MatchObject;
  setFocus(Qt::OtherFocusReason);
  update();
}

QString CadCanvas::startMatchObjectAt(const QPointF& widget, const MatchObjectFlags& flags) {
  startMatchObject(flags);
  matchObjectClick(widget);
  // matchObjectClick returns nothing, so the mode shows whether it found a model: still
  // MatchObject means a miss, and the empty string tells the caller so.
  if (toolMode != ToolMode::MatchObjectApply) return QString();
  if (matchObjectTextIndex >= 0)
    return QStringLiteral("texto \"%1\"")
        .arg(textLabels.at(std::size_t(matchObjectTextIndex)).text.left(30));
  return QStringLiteral("objeto na camada %1").arg(matchObjectLayer);
}

void CadCanvas::matchObjectClick(const QPointF& widget) {
  const int t = hitTextLabel(widget);
  // Text labels take priority: polylines are tried only when no label was hit. Past the miss check
  // below, exactly one of t and u is valid.
  const int u = t < 0 ? hitObject(widget, false, true) : -1;
  const bool model = toolMode == ToolMode::MatchObject;
  if (t < 0 && u < 0) {
    say(*this,
        model ? QStringLiteral(
                    "Pincel Objetos — clique em cima de uma linha, polilinha ou texto (o MODELO)")
              : QStringLiteral(
                    "Pincel Objetos — nenhum objeto aí; clique em outro (Enter/Esc termina)"));
    return;
  }
  if (model) {
    QString description;
    if (t >= 0) {
      const TextLabel& l = textLabels.at(std::size_t(t));
      // Setting one index and clearing the other keeps the model either a text or a polyline,
      // never both; the apply phase reads its kind from these two.
      matchObjectTextIndex = t;
      matchObjectIndex = -1;
      matchObjectColor = l.color;
      matchObjectLayer = l.layer;
      matchObjectTextHeight = l.height;
      matchObjectFontFamily = l.fontFamily;
      matchObjectStyle = LineStyle();
      description = QStringLiteral("texto · camada %1 · cor %2").arg(l.layer, l.color.name());
    } else {
      const std::size_t i = std::size_t(u);
      matchObjectIndex = u;
      matchObjectTextIndex = -1;
      // The colour, layer and style lists may be shorter than the polyline list, so each is
      // checked separately and has its own fallback: a light grey, layer "0" and a default
      // LineStyle.
      matchObjectColor =
          i < polylineColors.size() ? polylineColors.at(i) : QColor(0xd7, 0xdd, 0xe5);
      matchObjectLayer = i < polylineLayers.size() ? polylineLayers.at(i) : QStringLiteral("0");
      matchObjectStyle = i < polylineStyles.size() ? polylineStyles.at(i) : LineStyle();
      description = QStringLiteral("camada %1 · cor %2 · %3 mm")
                        .arg(matchObjectLayer, matchObjectColor.name(),
                             weightText(matchObjectStyle.weightMm));
    }
    toolMode = ToolMode::MatchObjectApply;
    say(*this,
        QStringLiteral(
            "Pincel Objetos — modelo: %1; clique nos objetos que devem ficar iguais (a forma não "
            "muda); Enter/Esc termina")
            .arg(description));
    update();
    return;
  }
  if (toolMode != ToolMode::MatchObjectApply) return;
  // The kinds are compared separately, because label 3 and polyline 3 are different objects with
  // the same number.
  if ((t >= 0 && t == matchObjectTextIndex) || (u >= 0 && u == matchObjectIndex)) {
    say(*this, QStringLiteral("Pincel Objetos — esse é o MODELO; clique em outro objeto"));
    return;
  }
  const MatchObjectFlags& f = matchObjectFlags;
  const bool textModel = matchObjectTextIndex >= 0;
  const bool polylineModel = matchObjectIndex >= 0;
  const Edit step(*this);
  if (t >= 0) {
    TextLabel& l = textLabels[std::size_t(t)];
    // Colour and layer pass between texts and polylines. Height and font need a text model and a
    // text target; weight and line type need a polyline on both sides.
    if (f.color) l.color = matchObjectColor;
    if (f.layer) {
      // Only the layer's name was kept from the model, so the layer is added if the drawing does
      // not list it at this moment.
      if (!layerVisible.contains(matchObjectLayer)) addLayer(matchObjectLayer);
      l.layer = matchObjectLayer;
    }
    if (f.textHeight && textModel) {
      l.height = matchObjectTextHeight;
      l.fontFamily = matchObjectFontFamily;
    }
  } else {
    const std::size_t i = std::size_t(u);
    const std::size_t n = polylines.size();
    // A side list too short for u is filled up to every polyline, so later ones line up.
    if (f.color) {
      // Example: 5 polylines, 2 colours and u = 3. Since 2 < 4 the list is filled to 5 entries,
      // then entry 3 is set. Without the filling, the index would lie past the end.
      if (polylineColors.size() < i + 1)
        while (polylineColors.size() < n) polylineColors.push_back(QColor());
      polylineColors[i] = matchObjectColor;
    }
    if (polylineStyles.size() < i + 1)
      while (polylineStyles.size() < n) polylineStyles.push_back(LineStyle());
    // Weight and line type are independent flags: with both set both are copied, with only one set
    // the other property of the target stays as it was.
    if (polylineModel && f.weight) {
      polylineStyles[i].weightMm = matchObjectStyle.weightMm;
      if (f.lineType) polylineStyles[i].type = matchObjectStyle.type;
    } else if (polylineModel && f.lineType) {
      polylineStyles[i].type = matchObjectStyle.type;
    }
    if (f.layer) {
      if (polylineLayers.size() < i + 1)
        while (polylineLayers.size() < n) polylineLayers.push_back(QStringLiteral("0"));
      if (!layerVisible.contains(matchObjectLayer)) addLayer(matchObjectLayer);
      polylineLayers[i] = matchObjectLayer;
    }
  }
  say(*this, QStringLiteral("Pincel Objetos — aplicado; continue clicando (Enter/Esc termina)"));
  update();
}
