/*
 * Turns the JSON objects of drawing entities into DrawingRecords values, as templates over the
 * object type so that one set of field rules serves each JSON view. The readers with an output
 * pointer fill the caller's record and return false when a position is implausible or an outline
 * has too few vertices. The block forms and confrontante return a record by value and so have no
 * way to refuse an entity. In both, fields go through helpers from MrvdJson::View, with the
 * fallback passed beside the key, so defaults are decided here. Drawing and block forms of an
 * entity list their fallbacks separately, except where the block form calls the drawing one.
 */
#pragma once
// The lenient readers of the drawing file's entity objects, over any JSON view (see
// MrvdJsonView.h). Each returns false for an entity that is to be dropped.
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

#include "canvas/ConfrontanteKinds.h"
#include "canvas/DrawingRecords.h"
#include "canvas/MrvdJsonView.h"

namespace MrvdFileEntities::Read {

using namespace MrvdJson::View;
// The view keeps only a pointer and a length, so this must be given string literals or other text
// that outlives the lookup.
constexpr QLatin1StringView L(const char* s) {
  return QLatin1StringView(s);
}
// Being inline, this is one object shared by all the sources that include the header.
inline const QColor kDefaultColor{0xd7, 0xdd, 0xe5};

// pts is overwritten and dropped is handed on before the size test, so both can be inspected after
// a refusal; c, layer and style are then untouched.
template <class O>
bool polyline(const O& o, DrawingRecords::Vertices* pts, QColor* c, QString* layer,
              DrawingRecords::LineStyle* style, MrvdJson::DroppedVertices* dropped) {
  *pts = points(o.value(L("points")), dropped);
  // The test counts the vertices that points() kept, not those in the file: three entries with two
  // left out make one vertex, and the polyline is refused.
  if (pts->size() < 2) return false;
  *c = color(o, L("color"), kDefaultColor);
  *layer = string(o, L("layer"), QStringLiteral("0"));
  style->type = MrvdJson::lineStyleFromString(string(o, L("lineType"), QStringLiteral("continua")));
  style->weightMm = measure(o, L("lineWeightMm"), 0.25);
  return true;
}

// The record is reset first, so nothing of a reused one survives. After a false return it holds x
// and y over the defaults, and must not be used as a point.
template <class O>
bool point(const O& o, DrawingRecords::SurveyPoint* p) {
  *p = DrawingRecords::SurveyPoint();
  // Coordinates are read with number() and tested afterwards, because a bad position must drop the
  // point. blockPoint uses measure(), which puts the fallback in place of an out-of-range value;
  // here that would hide the bad position from the test.
  p->x = number(o, L("x"), 0);
  p->y = number(o, L("y"), 0);
  if (!MrvdJson::plausible(p->x) || !MrvdJson::plausible(p->y)) return false;
  p->name = string(o, L("name"));
  p->elevation = measure(o, L("elevation"), 0);
  p->markerSize = measure(o, L("markerSize"), 0.1);
  p->textHeight = measure(o, L("textHeight"), 0.1);
  p->layer = string(o, L("layer"), QStringLiteral("0"));
  p->showName = boolean(o, L("showName"), true);
  p->showElevation = boolean(o, L("showElevation"), false);
  p->textRotation = measure(o, L("textRotation"), 90);
  p->namePositions = integer(o, L("namePositions"), 2);
  p->elevationPositions = integer(o, L("elevationPositions"), 0);
  p->labelSpacing = measure(o, L("labelSpacing"), 0);
  p->sigmaX = measure(o, L("sigmaX"), 0);
  p->sigmaY = measure(o, L("sigmaY"), 0);
  p->sigmaZ = measure(o, L("sigmaZ"), 0);
  const QColor c = color(o, L("color"), kDefaultColor);
  // Guards against color() itself giving an invalid colour, so a point always ends up with a
  // drawable one.
  p->color = c.isValid() ? c : kDefaultColor;
  return true;
}

template <class O>
bool table(const O& o, DrawingRecords::TableEntity* t) {
  *t = DrawingRecords::TableEntity();
  t->originX = number(o, L("originX"), 0);
  t->originY = number(o, L("originY"), 0);
  if (!MrvdJson::plausible(t->originX) || !MrvdJson::plausible(t->originY)) return false;
  t->textHeight = measure(o, L("textHeight"), 2.0);
  // The fallback is derived from the text height, so textHeight must be read before it: without
  // either member the row is 1.9 * 2.0 = 3.8 high, and with a textHeight of 3 it is 5.7.
  t->rowHeight = measure(o, L("rowHeight"), 1.9 * t->textHeight);
  // Zero stands for a table without this member; writeTable leaves it out unless it is above zero,
  // so the two agree.
  t->escala = measure(o, L("escala"), 0);
  t->layer = string(o, L("layer"), QStringLiteral("0"));
  t->title = string(o, L("title"));
  for (const auto& v : array(o, L("groups"))) {
    const auto g = objectOf(v);
    // A span is a column count: negative counts make no sense to the painter.
    t->groups.append({string(g, L("label")), std::max(0, integer(g, L("span"), 0))});
  }
  t->headers = strings(o.value(L("headers")));
  for (const auto& v : array(o, L("columnWidths"))) {
    // A width that is no number or is implausible becomes 0 instead of being skipped, because
    // later widths are matched by position: 10, "x", 20 gives 10, 0, 20 and the third column keeps
    // its own width.
    const double w = v.isDouble() ? v.toDouble() : 0.0;
    t->columnWidths.append(MrvdJson::plausible(w) ? w : 0.0);
  }
  // Nothing here makes rows, headers and columnWidths agree in length, so code using the record
  // must not index one by the size of another.
  for (const auto& v : array(o, L("rows"))) t->rows.append(strings(v));
  for (const auto& v : array(o, L("footer"))) {
    const auto f = objectOf(v);
    t->footer.append({string(f, L("label")), strings(f.value(L("values")))});
  }
  t->footerLabelWidth = measure(o, L("footerLabelWidth"), 0);
  t->footerValueWidth = measure(o, L("footerValueWidth"), 0);
  return true;
}

template <class O>
bool textLabel(const O& o, DrawingRecords::TextLabel* t) {
  *t = DrawingRecords::TextLabel();
  t->x = number(o, L("x"), 0);
  t->y = number(o, L("y"), 0);
  // The position is judged before anything else is read, so after a false return the text and
  // style members still have their defaults.
  if (!MrvdJson::plausible(t->x) || !MrvdJson::plausible(t->y)) return false;
  t->text = string(o, L("text"));
  t->height = measure(o, L("height"), 1.0);
  t->rotation = measure(o, L("rotation"), 0);
  t->layer = string(o, L("layer"), QStringLiteral("0"));
  t->color = color(o, L("color"), kDefaultColor);
  t->horizontalAlign = integer(o, L("horizontalAlign"), 0);
  t->verticalAlign = integer(o, L("verticalAlign"), 0);
  t->infoRole = string(o, L("infoRole"));
  t->fontFamily = string(o, L("fontFamily"));
  return true;
}

// `outOfRange` counts the outline vertices beyond the coordinate limit, and the whole outline
// when it is dropped for them.
template <class O>
bool hatch(const O& o, DrawingRecords::HatchEntity* h, int* outOfRange = nullptr) {
  *h = DrawingRecords::HatchEntity();
  MrvdJson::DroppedVertices dropped;
  h->boundary = points(o.value(L("boundary")), &dropped);
  // Adds to the caller's count what one outline lost. With 4 vertices of which 2 are out of range,
  // 2 are kept, too few for an outline, so 2 + 2 = 4 are counted; with 5 and 1 out of range only
  // that 1 is. An outline that is short for another reason adds nothing.
  auto lost = [&](const DrawingRecords::Vertices& kept, const MrvdJson::DroppedVertices& d) {
    if (!outOfRange || d.outOfRange == 0) return;
    *outOfRange += d.outOfRange + (kept.size() < 3 ? int(kept.size()) : 0);
  };
  // Must come before the size test, or a hatch refused for its far vertices would go uncounted,
  // and before the loops below, which hand dropped to points() again.
  lost(h->boundary, dropped);
  if (h->boundary.size() < 3) return false;
  h->pattern = string(o, L("pattern"), QStringLiteral("SOLIDO"));
  h->scale = measure(o, L("scale"), 1.0);
  h->layer = string(o, L("layer"), QStringLiteral("0"));
  h->color = color(o, L("color"), kDefaultColor);
  // A bad inner loop costs only itself: one with fewer than 3 vertices is counted where that
  // applies and left out, while the hatch stays.
  for (const auto& v : array(o, L("extraLoops"))) {
    DrawingRecords::Vertices loop = points(v, &dropped);
    lost(loop, dropped);
    if (loop.size() >= 3) h->extraLoops.append(loop);
  }
  return true;
}

// Everything of a placed bitmap but the bitmap itself, which the caller decodes.
template <class O>
bool imagePlacement(const O& o, DrawingRecords::ImageEntity* i) {
  *i = DrawingRecords::ImageEntity();
  i->centerX = number(o, L("centerX"), 0);
  i->centerY = number(o, L("centerY"), 0);
  i->widthMetres = number(o, L("widthMetres"), 50);
  i->heightMetres = number(o, L("heightMetres"), 0);
  i->rotation = number(o, L("rotation"), 0);
  // Width and height are tested as strictly as the centre, so an implausible size also drops the
  // picture.
  if (!MrvdJson::plausible(i->centerX) || !MrvdJson::plausible(i->centerY) ||
      !MrvdJson::plausible(i->widthMetres) || !MrvdJson::plausible(i->heightMetres))
    return false;
  // The rotation is no reason to drop a picture: a value that is not finite turns it upright
  // instead.
  if (!std::isfinite(i->rotation)) i->rotation = 0;
  i->layer = string(o, L("layer"), QStringLiteral("0"));
  return true;
}

template <class O>
bool infoBlock(const O& o, DrawingRecords::PropertyInfoBlock* b) {
  *b = DrawingRecords::PropertyInfoBlock();
  b->x = number(o, L("x"), 0);
  b->y = number(o, L("y"), 0);
  if (!MrvdJson::plausible(b->x) || !MrvdJson::plausible(b->y)) return false;
  b->layer = string(o, L("layer"), QStringLiteral("0"));
  b->tipoMapa = string(o, L("tipoMapa"));
  b->imovel = string(o, L("imovel"));
  b->municipioComarca = string(o, L("municipioComarca"));
  b->estado = string(o, L("estado"));
  b->cep = string(o, L("cep"));
  b->localizacao = string(o, L("localizacao"));
  b->matricula = string(o, L("matricula"));
  b->finalidade = string(o, L("finalidade"));
  b->areaTotal = string(o, L("areaTotal"));
  b->perimetro = string(o, L("perimetro"));
  b->areaSistema = string(o, L("areaSistema"));
  b->perimetroSistema = string(o, L("perimetroSistema"));
  b->escala = string(o, L("escala"));
  b->data = string(o, L("data"));
  b->ccir = string(o, L("ccir"));
  b->cns = string(o, L("cns"));
  b->bioma = string(o, L("bioma"));
  // Each array element gives one owner, built afresh in the loop, so a member absent from one
  // never takes the value of the owner before it.
  for (const auto& v : array(o, L("proprietarios"))) {
    const auto w = objectOf(v);
    DrawingRecords::PropertyInfoOwner p;
    p.nome = string(w, L("nome"));
    p.cpfCnpj = string(w, L("cpfCnpj"));
    p.condicao = integer(w, L("condicao"), 0);
    p.pj = boolean(w, L("pj"), false);
    p.representante = string(w, L("representante"));
    p.representanteCpf = string(w, L("representanteCpf"));
    b->proprietarios.append(p);
  }
  b->proprietario1EOutros = boolean(o, L("proprietario1EOutros"), false);
  return true;
}

template <class O>
DrawingRecords::ConfrontanteEntry confrontante(const O& o) {
  DrawingRecords::ConfrontanteEntry e;
  // The fallback of -1 can be no list position, so an entry without the member does not point at
  // the first object by accident.
  e.perimeterObjectIndex = integer(o, L("perimeterObjectIndex"), -1);
  e.vertexStart = integer(o, L("vertexStart"), 1);
  e.vertexEnd = integer(o, L("vertexEnd"), 1);
  // A coordinate that cannot be used becomes 0 and the position is still appended, which keeps the
  // number and order of positions as in the file.
  for (const auto& v : array(o, L("trechoVertexPositions"))) {
    const auto p = objectOf(v);
    const double x = measure(p, L("x"), 0);
    const double y = measure(p, L("y"), 0);
    e.trechoVertexPositions.append(QPointF(x, y));
  }
  e.cpfCnpj = string(o, L("cpfCnpj"));
  e.nome = string(o, L("nome"));
  e.tipoPessoa = integer(o, L("tipoPessoa"), 0);
  e.nacionalidade = string(o, L("nacionalidade"));
  e.profissao = string(o, L("profissao"));
  e.estadoCivil = string(o, L("estadoCivil"));
  e.endereco = string(o, L("endereco"));
  e.rg = string(o, L("rg"));
  e.regimeBens = string(o, L("regimeBens"));
  // Presence is tested apart from the value, since 0 is a valid coordinate: a file with labelX 0
  // and labelY 0 sets a label there, while one with labelX alone leaves labelDefinido at its
  // default.
  if (!o.value(L("labelX")).isUndefined() && !o.value(L("labelY")).isUndefined()) {
    const double x = number(o, L("labelX"), 0);
    const double y = number(o, L("labelY"), 0);
    // A label far outside any survey is no position the user chose.
    if (MrvdJson::plausible(x) && MrvdJson::plausible(y)) {
      e.labelDefinido = true;
      e.labelX = x;
      e.labelY = y;
    }
  }
  e.mostrarProprietarioNoMapa = boolean(o, L("mostrarProprietarioNoMapa"), true);
  // imovelTipo wins when present. Without it the boolean imovelEhMatricula decides: true or absent
  // gives Matricula, false gives Posse.
  if (!o.value(L("imovelTipo")).isUndefined())
    e.imovelTipo = integer(o, L("imovelTipo"), 0);
  else
    e.imovelTipo = boolean(o, L("imovelEhMatricula"), true) ? ConfrontanteKinds::Matricula
                                                            : ConfrontanteKinds::Posse;
  e.imovelNumero = string(o, L("imovelNumero"));
  e.cns = string(o, L("cns"));
  e.divisaTipo = integer(o, L("divisaTipo"), 0);
  e.cursoTipo = integer(o, L("cursoTipo"), 0);
  e.cursoNome = string(o, L("cursoNome"));
  e.cursoSentido = integer(o, L("cursoSentido"), 0);
  e.viaTipo = integer(o, L("viaTipo"), 0);
  e.viaNome = string(o, L("viaNome"));
  return e;
}

// The block library's forms: positions relative to the block's base point, kept even
// when out of range (then 0), a hatch keeps its outer boundary whatever its size.
template <class O>
DrawingRecords::ClipboardPolyline blockPolyline(const O& o) {
  // There is no minimum of vertices here, unlike in polyline(), so the result may have one point
  // or none and the caller must cope with that.
  DrawingRecords::ClipboardPolyline p;
  p.points = points(o.value(L("points")));
  p.color = color(o, L("color"), kDefaultColor);
  p.layer = string(o, L("layer"), QStringLiteral("0"));
  p.style.type =
      MrvdJson::lineStyleFromString(string(o, L("lineType"), QStringLiteral("continua")));
  p.style.weightMm = measure(o, L("lineWeightMm"), 0.25);
  return p;
}

template <class O>
DrawingRecords::SurveyPoint blockPoint(const O& o) {
  // The colour is not read, matching writePoint called without colour, so the record keeps its
  // default one. The labelSpacing fallback is 0.01 here but 0 in point(), so the two lists cannot
  // simply be merged.
  DrawingRecords::SurveyPoint p;
  p.name = string(o, L("name"));
  p.x = measure(o, L("x"), 0);
  p.y = measure(o, L("y"), 0);
  p.elevation = measure(o, L("elevation"), 0);
  p.markerSize = measure(o, L("markerSize"), 0.1);
  p.textHeight = measure(o, L("textHeight"), 0.1);
  p.layer = string(o, L("layer"), QStringLiteral("0"));
  p.showName = boolean(o, L("showName"), true);
  p.showElevation = boolean(o, L("showElevation"), false);
  p.textRotation = measure(o, L("textRotation"), 90);
  p.namePositions = integer(o, L("namePositions"), 2);
  p.elevationPositions = integer(o, L("elevationPositions"), 0);
  p.labelSpacing = measure(o, L("labelSpacing"), 0.01);
  p.sigmaX = measure(o, L("sigmaX"), 0);
  p.sigmaY = measure(o, L("sigmaY"), 0);
  p.sigmaZ = measure(o, L("sigmaZ"), 0);
  return p;
}

template <class O>
DrawingRecords::TextLabel blockTextLabel(const O& o) {
  DrawingRecords::TextLabel t;
  textLabel(o, &t);
  if (!MrvdJson::plausible(t.x) || !MrvdJson::plausible(t.y)) t.x = t.y = 0;
  return t;
}

template <class O>
DrawingRecords::HatchEntity blockHatch(const O& o) {
  DrawingRecords::HatchEntity h;
  // The boundary is taken at any length, even empty; only the extra loops below must have 3
  // vertices.
  h.boundary = points(o.value(L("boundary")));
  h.pattern = string(o, L("pattern"), QStringLiteral("SOLIDO"));
  h.scale = measure(o, L("scale"), 1.0);
  h.layer = string(o, L("layer"), QStringLiteral("0"));
  h.color = color(o, L("color"), kDefaultColor);
  for (const auto& v : array(o, L("extraLoops"))) {
    DrawingRecords::Vertices loop = points(v);
    if (loop.size() >= 3) h.extraLoops.append(loop);
  }
  return h;
}

template <class O>
DrawingRecords::TableEntity blockTable(const O& o) {
  DrawingRecords::TableEntity t;
  if (!table(o, &t)) t.originX = t.originY = 0;
  return t;
}

// Everything of a block's bitmap but the bitmap.
template <class O>
DrawingRecords::ImageEntity blockImagePlacement(const O& o) {
  DrawingRecords::ImageEntity i;
  // All the numbers go through measure(), so a bad one is replaced by its fallback, where
  // imagePlacement would drop the picture for a bad centre or size.
  i.centerX = measure(o, L("centerX"), 0);
  i.centerY = measure(o, L("centerY"), 0);
  i.widthMetres = measure(o, L("widthMetres"), 50);
  i.heightMetres = measure(o, L("heightMetres"), 0);
  i.rotation = measure(o, L("rotation"), 0);
  i.layer = string(o, L("layer"), QStringLiteral("0"));
  return i;
}

}  // namespace MrvdFileEntities::Read
