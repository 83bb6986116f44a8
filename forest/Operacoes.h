#pragma once
// Operations on the project as a whole: importing stands from KML, KMZ and shapefiles,
// removing and renaming stands with what refers to them, launching plots, plot positions in
// longitude/latitude and the list of materials.
#include <QPointF>
#include <QStringList>
#include <QVector>
#include <functional>

#include "forest/Projeto.h"

namespace Lumbrasi {

// The polygons of a .kml, .kmz or .shp as new stands, one per feature (the parts of a
// multipolygon make one stand), named from the first of the fields StandID, TALHAO, Talhao,
// NOME, Nome, name (the Placemark's name) the feature has (in a shapefile then a field Name or
// Nome in any case; `camposDosNomes` gets the fields that named stands), else the file's name
// and count;
// the number added (0: `erro` says why, the project unchanged). Inner rings (holes) are not
// stands: they stay with the stand they lie in, whose area leaves them out and which gets no
// plot in them; `furos` gets how many. A project without a zone takes the zone the file
// names, else the one holding most of its first polygon's area, and the hemisphere with it
// (the .prj's, else where that polygon lies). Each stand is measured in the zone it lies in
// (the one holding most of its area, ZoneOfArea),
// whatever zone its file writes it in, and `erro` names the stands written in another zone
// and those lying outside the project's; a file with a polygon outside
// Brazil's zones (18 to 26, south or just north of the equator) is refused whole, with the
// zone it lies in named. A stand with a coordinate that is not a number is left out and named
// in `erro` (the others come in). A KML cut short by an XML fault imports the stands read
// before it only when `importarCortado` (given the count and the fault's text) says yes.
// A shapefile in metres without .prj comes in only in the zone `pedirFuso` returns (18 to 26,
// with its hemisphere;
// anything else, or no `pedirFuso`, refuses the file), asked even when the project has a zone;
// a project without one takes it, a project of another zone gets the stands moved into its
// zone and measured in theirs.
int importarArea(Projeto& p, const QString& caminho, QString* erro = nullptr, int* furos = nullptr,
                 const std::function<bool(int lidos, const QString& erro)>& importarCortado = {},
                 const std::function<Fuso()>& pedirFuso = {},
                 QStringList* camposDosNomes = nullptr);
void removerArea(Projeto& p, const QString& nome);
bool renomearArea(Projeto& p, const QString& atual, const QString& novo);
// A stand that holds fewer new plots than it wanted with the border and the spacing kept.
struct SemEspaco {
  QString talhao;
  int querem = 0;
  int lancadas = 0;
};
// faltantes false: pilot plots; true: the plots still missing by the statistics (a stratified
// project's by the stratified mean once every stand has 2 measured plots, `pelaEstratificada`
// set then; else each stand's own). Placed, spaced and kept from the boundary in each stand's
// own zone; `semEspaco` gets each stand where not all fitted.
int lancarParcelas(Projeto& p, bool faltantes, QVector<SemEspaco>* semEspaco = nullptr,
                   bool* pelaEstratificada = nullptr);
// Each plot's field position (else its planned centre) in degrees, from the project's zone;
// a project without one: from `fusoSemProjeto` (18 to 26), none at all without it. None either
// when a plot has no place the import gate would accept (`porque` says which and where).
QVector<QPointF> lonLatDasParcelas(const Projeto& p, int fusoSemProjeto = 0,
                                   QString* porque = nullptr);
QStringList materiais(const Projeto& p);

}  // namespace Lumbrasi
