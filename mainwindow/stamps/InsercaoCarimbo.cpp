/*
 * Draws a sheet template into a drawing at a chosen scale, centred on a point. insertCarimboA2PF
 * fetches the template for the key, derives one factor and one shift from it, and maps its
 * polylines, texts and hatches through them into three lists. On the way, resolved swaps
 * placeholder texts for the remembered technician's data and the requested scale. The canvas is
 * not touched until the three lists are complete.
 */
#include "mainwindow/stamps/InsercaoCarimbo.h"

#include <QLocale>

#include "base/LastFolder.h"
#include "canvas/CadCanvas.h"
#include "documents/ProjectDocuments.h"
#include "mainwindow/stamps/CarimboComposicao.h"

namespace {

struct Tecnico {
  QString nome, titulo, crea, incra;
};

// The technician the letters and the request name too (with the memorial's credentials
// where the settings leave a field blank).
Tecnico tecnico() {
  const Profissional p = profissionalLembrado();
  return {p.nome.trimmed(), p.titulo.trimmed(), p.crea.trimmed(), p.codigoIncra};
}

// Placeholders are recognised by their exact whole text, so a template worded differently keeps
// its own words. Where the technician has no value, the placeholder comes back unchanged. `role`
// must not be null: the scale branch writes through it, and the others leave it as it was.
QString resolved(const QString& text, const Tecnico& t, int denominator, QString* role) {
  if (text == QStringLiteral("1 / 1.000")) {
    *role = QStringLiteral("escala");
    return QStringLiteral("1 / ") +
           QLocale(QLocale::Portuguese, QLocale::Brazil).toString(denominator);
  }
  if (text == QStringLiteral("Nome do Responsável Técnico"))
    return t.nome.isEmpty() ? text : t.nome;
  if (text == QStringLiteral("Título - CREA:")) {
    // The number "12345" with the title "Agrônomo" gives "Agrônomo - CREA: 12345"; a number that
    // already contains "CREA", in upper or lower case, gets no second prefix.
    const QString c = t.crea.contains(QStringLiteral("CREA"), Qt::CaseInsensitive)
                          ? t.crea
                          : QStringLiteral("CREA: ") + t.crea;
    if (!t.titulo.isEmpty() && !t.crea.isEmpty()) return t.titulo + QStringLiteral(" - ") + c;
    if (!t.crea.isEmpty()) return c;
    if (!t.titulo.isEmpty()) return t.titulo;
    return text;
  }
  if (text == QStringLiteral("Código INCRA:") && !t.incra.isEmpty())
    return QStringLiteral("Código INCRA: ") + t.incra;
  return text;
}

}  // namespace

bool insertCarimboA2PF(int key, CadCanvas* drawing, const QPointF& centre, int denominator) {
  if (!drawing || denominator < 1) return false;
  const CarimboTemplate& t = carimboA2PFTemplate(key);
  if (!t.valid || t.nativeScaleDenominator <= 0) return false;
  // From a native 1:1000 to 1:2500, f is 2.5: a template 400 wide then covers 1000, and the shift
  // puts its origin 500 before the centre in x.
  const double f = double(denominator) / t.nativeScaleDenominator;
  const QPointF shift = centre - QPointF(t.extentX * f / 2, t.extentY * f / 2);
  auto map = [f, shift](const QPointF& p) { return p * f + shift; };
  auto mapAll = [&map](const QList<QPointF>& pts) {
    QList<QPointF> out;
    out.reserve(pts.size());
    for (const QPointF& p : pts) out.append(map(p));
    return out;
  };

  std::vector<CadCanvas::ImportedObject> lines;
  lines.reserve(std::size_t(t.polylines.size()));
  for (const auto& p : t.polylines) {
    CadCanvas::ImportedObject o;
    o.points.reserve(std::size_t(p.points.size()));
    for (const QPointF& q : p.points) o.points.push_back(map(q));
    o.color = QColor(0xd7, 0xdd, 0xe5);
    o.layer = p.layer;
    o.lineType = 1;
    lines.push_back(std::move(o));
  }
  const Tecnico tec = tecnico();
  std::vector<CadCanvas::TextLabel> texts;
  texts.reserve(std::size_t(t.textLabels.size()));
  for (const auto& l : t.textLabels) {
    CadCanvas::TextLabel x;
    const QPointF a = map({l.x, l.y});
    x.x = a.x();
    x.y = a.y();
    x.text = resolved(l.text, tec, denominator, &x.infoRole);
    // Text height grows by the same f as the coordinates, so the lettering keeps its proportion to
    // the lines.
    x.height = l.height * f;
    x.layer = l.layer;
    x.color = QColor(l.color);
    x.horizontalAlign = l.horizontalAlign;
    x.verticalAlign = l.verticalAlign;
    texts.push_back(std::move(x));
  }
  std::vector<CadCanvas::HatchEntity> fills;
  fills.reserve(std::size_t(t.hatches.size()));
  for (const auto& h : t.hatches) {
    CadCanvas::HatchEntity e;
    e.boundary = mapAll(h.boundary);
    for (const auto& loop : h.extraLoops) e.extraLoops.append(mapAll(loop));
    e.pattern = h.pattern;
    e.scale = 1;
    e.color = QColor(h.color);
    e.layer = h.layer;
    fills.push_back(std::move(e));
  }
  drawing->addImportedObjects(lines, true);
  drawing->addTextLabels(texts);
  drawing->addHatches(fills, true);
  return true;
}
