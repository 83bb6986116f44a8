#pragma once
// Image links the user pastes: the São Paulo state portal's image layers, WMS addresses with
// their layer, tile templates; the most detailed zoom a tile server really has at a point;
// the folders and time limits of the online imagery.
#include <QString>

#include "raster/OnlineSource.h"

class QNetworkAccessManager;

// Base address (scheme and host) of the São Paulo state portal's image service: the setting
// "Imagens/datageoBase", the public address by default.
QString portalSPBase();
// Its host name, lower-cased (the "SP" badge and the tool tips look for it).
QString portalSPHost();
// The WMS address of one of the portal's image layers.
QString urlImagemSP(const QString& layer);
// WMS endpoint of the IBGE geoservices offered as a preset: the setting "Imagens/ibgeWms".
QString ibgeWmsAddress();

struct ImagemSP {
  const char* title;
  const char* layer;
};
inline constexpr ImagemSP kImagensSP[] = {
    {"Cartas topográficas IBGE 1:50.000 (SP)", "Cartas_50k_IBGE"},
    {"Ortofoto EMPLASA 2010 (SP)", "ORTOFOTOS_EMPLASA_2010"},
};

// True for a state-portal image link or a WMS address with its layer; `source` (when not
// null) is then overwritten. Tile templates and anything else: false, untouched.
bool fonteWmsDoLink(const QString& link, OnlineSource* source);

// The most detailed zoom from `highest` down to `lowest` at which the tile server has imagery
// at the point (two neighbouring tiles that differ). A refusal (401, 403, 429) fills `error`.
int xyzAvailableZoom(QNetworkAccessManager* net, const QString& templ, double latitude,
                     double longitude, int highest, int lowest, QString* error);

// Folder of the tile cache of every online layer (the one the descriptors are checked against).
QString onlineCacheDir();

// Every network wait of the online imagery takes its limit through this factor (1 in the
// programs; tests lower it, also through the environment variable MRVD_IMAGERY_TIME_FACTOR).
namespace TempoImagens {
double fator();
void setFator(double f);
int ms(int base);
}  // namespace TempoImagens
