#pragma once
// The pure pieces of the bases window, for its tests: the readers of a parcel's details
// text, the areas, the label anchor and the HTML detail row.
#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class MainWindow;
class QLocale;
struct SelectablePolygon;

namespace BasesInterno {
// The value of the row "<b>label:</b> value" as plain text, trimmed; empty when absent.
QString detailField(const QString& details, const QString& label);
// "Nome da área", else the polygon's label trimmed.
QString parcelDisplayName(const SelectablePolygon& polygon);
// Appends "<b>label:</b> value" with the value HTML-escaped, when the value is not empty.
void addDetailRow(QStringList& rows, const QString& label, const QString& value);
// The hectares the list and the summary show: the certified area, else the ring's.
double areaHectares(const SelectablePolygon& polygon, const QLocale& locale);
// Half the absolute shoelace sum, closing edge included; 0 for two points or fewer.
double ringArea(const std::vector<QPointF>& ring);
// Where a parcel's label is centred: the vertex mean when inside, else the middle of the
// widest inside span of nine horizontal scan lines.
QPointF labelAnchor(const std::vector<QPointF>& ring);
// The situation column: "Status", else "Situação", else the base name; capitalised except
// for SNCI.
QString situacao(const SelectablePolygon& polygon);
// "Consolas" with the monospaced families Debian has behind it.
QFont monoFont();
// What "Carregar SIGEF" calls with the parcel's code and name (the main window's download
// by default; tests replace it).
std::function<void(MainWindow* main, const QString& code, const QString& name)>& carregarSigef();
}  // namespace BasesInterno
