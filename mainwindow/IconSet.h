#pragma once
// Icons asked for by name and painted in the caller's colour. Most are drawn in code on a
// 40 x 40 box (outline in the colour, coloured accents under and over it); a few are
// pictures from the resources. Callers ask again when the theme or the colour changes; a
// built-in icon is painted once per name, colour and style and kept, a module's painter is
// asked every time.
#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QString>

#include <functional>
#include <map>

QIcon icon(const QString& name, QColor color);

// The picture base name behind a name ("print" -> "imprimir-pdf"), or empty for a name
// that is drawn.
QString arquivoDoIcone(const QString& name);

// The picture in each size 24, 32, 48 and 64 that loads, recoloured for the style and the
// colour; kmlimport and kmlexport get their arrow.
QIcon iconeDeArquivo(const QString& name, const QString& picture, const QColor& color);

// The coloured (true) or monochrome icon style; the appearance settings set it.
extern bool gIconColors;

// Painters that modules register by icon name; they replace the built-in outline of
// that name (the accents stay). Pictures cannot be replaced.
using IconPainter = std::function<void(QPainter&, const QColor&)>;
extern std::map<QString, IconPainter> gIconesDePlugin;
