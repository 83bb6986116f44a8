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

struct Projeto {
  Projeto();
  Inventario::Dados dados;
  QMap<QString, QString> arquivos;
  QMap<QString, Equacao> equacoes;
  qint32 fuso = 0;
  bool estratificado = false;
  QString fundo;
  double opacidade = 0.85;
  QJsonObject orcamento;
};

QString chaveMaterial(const Inventario::Estrato& s);
QJsonObject paraJson(const Projeto& p);
Projeto deJson(const QJsonObject& o);
bool salvar(const QString& caminho, const Projeto& p, QString* erro = nullptr);
// Refuses, with a sentence naming what is wrong, a file that is not JSON, not an object, of
// another format, of a newer LUMBRASI version, or without its "inventario" object; the
// project is untouched then.
bool abrir(const QString& caminho, Projeto* p, QString* erro = nullptr);

}  // namespace Lumbrasi
