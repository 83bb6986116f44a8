#pragma once
// The drawing operations that stamps are composed from, in template millimetres on layer
// "FOLHA", sizes multiplied by a scale s where one is taken; and the cutting and placing
// of groups of entities taken from an embedded template.
#include <QRectF>

#include "mainwindow/stamps/CarimboTemplate.h"

// A piece cut out of a template, in the template's order.
struct GrupoCarimbo {
  QList<CarimboTemplate::Poly> polylines;
  QList<CarimboTemplate::Label> textLabels;
  QList<CarimboTemplate::Hatch> hatches;
};

void retSimples(CarimboTemplate& t, double x0, double y0, double x1, double y1);
// Corners of radius 1.5, seven points each at 15° steps, 29 points counter-clockwise from
// the bottom edge.
void retArredondado(CarimboTemplate& t, double x0, double y0, double x1, double y1);
void rotulo(CarimboTemplate& t, const QString& text, const QPointF& anchor, double height,
            int horizontal, int vertical, bool placeholder);
// A 60.6 s line, "Proprietario%02d" 0.6 s below it and "%dCPF nº" 2.6 s below the name.
void slotAssinatura(CarimboTemplate& t, int number, double cx, double cy, double s);
void croquiQuadro(CarimboTemplate& t, double x0, double y0, double x1, double y1, double s);
void caixaResponsavel(CarimboTemplate& t, double x0, double y0, double x1, double y1, double s);
// Two columns, the left one filled first; returns the box height.
double quadroAssinaturas(CarimboTemplate& t, double x, double y, double w, int first, int count,
                         double s, const QString& title);
// Bare owners on the left (the lower slot numbers), usufructuaries on the right; returns the
// box height.
double quadroPorCondicao(CarimboTemplate& t, double x, double y, double w, int bare,
                         int usufructuaries, double s, double pitch, double minimumHeight);
// A4 sheets of 22 slots each, 20 mm right of x offset and 20 mm apart.
void folhasAnexas(CarimboTemplate& t, double xOffset, int first, int count);
// The entities lying inside the rectangle enlarged by 0.3; with `strip`, without the
// signature lines and placeholders.
GrupoCarimbo extrairGrupo(const CarimboTemplate& source, const QRectF& rect, bool strip);
// Copies of the group's entities with every point q at target + (q - source) × s.
void colocarGrupo(CarimboTemplate& t, const GrupoCarimbo& group, const QPointF& source,
                  const QPointF& target, double s);
// "12CPF nº", or "Proprietario07" hanging below its anchor (vertical code 3).
bool ehMarcadorAssinatura(const CarimboTemplate::Label& label);
// A two-point horizontal line of 60.6 ± 1.5.
bool ehLinhaAssinatura(const CarimboTemplate::Poly& poly);
