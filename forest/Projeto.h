#pragma once
// The forest project: one inventory with the stand rings, their source files, the volume
// equation chosen per material, the UTM zone, the mode, the map background and the budget.
#include <QJsonObject>
#include <QMap>
#include <QString>

#include "forest/Inventario.h"
#include "forest/Modelos.h"

namespace Lumbrasi {

struct Equacao {
  bool schumacher = false;
  bool cubagem = false;
  double fator = 0.45;
  double b0 = 0, b1 = 0, b2 = 0;
  QString fonte;

  QString texto() const;
  Inventario::EquacaoVolume volume() const;
  QJsonObject json() const;
  static Equacao deJson(const QJsonObject& o);
};

// A UTM zone of the program with its hemisphere.
struct Fuso {
  int zona = 0;
  bool norte = false;
  Fuso() = default;
  Fuso(int z, bool n = false) : zona(z), norte(n) {}
};
// "22S", "20N"; "—" for no zone.
QString nomeDoFuso(const Fuso& f);

struct Projeto {
  Projeto();
  Inventario::Dados dados;
  QMap<QString, QString> arquivos;
  QMap<QString, Equacao> equacoes;
  qint32 fuso = 0;
  // The hemisphere the project's coordinates are written in: every output gives northings of
  // the north convention when set. The rings themselves keep the south convention of the
  // program (north of the equator too, a false northing of 10 000 km).
  bool norte = false;
  // The format of the file the zone came from ("SHP", "KML", "KMZ"); empty when a file of an
  // earlier version does not say.
  QString origemFuso;
  bool estratificado = false;
  QString fundo;
  double opacidade = 0.85;
  QJsonObject orcamento;
};

QString chaveMaterial(const Inventario::Estrato& s);
// The project's zone and hemisphere.
inline Fuso fusoDe(const Projeto& p) {
  return {p.fuso, p.norte};
}
// A northing of the rings or plots as the project's outputs write it: without the false
// northing in a project of the north.
double norteEscrito(const Projeto& p, double northing);
QJsonObject paraJson(const Projeto& p);
Projeto deJson(const QJsonObject& o);
bool salvar(const QString& caminho, const Projeto& p, QString* erro = nullptr);
// Refuses, with a sentence naming what is wrong, a file that is not JSON, not an object, of
// another format, of a newer LUMBRASI version, or without its "inventario" object; the
// project is untouched then.
bool abrir(const QString& caminho, Projeto* p, QString* erro = nullptr);

}  // namespace Lumbrasi
