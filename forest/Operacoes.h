#pragma once
// Operations on the project as a whole: removing and renaming stands with what refers to
// them, launching plots, plot positions in longitude/latitude and the list of materials.
#include <QPointF>
#include <QStringList>
#include <QVector>

#include "forest/Projeto.h"

namespace Lumbrasi {

void removerArea(Projeto& p, const QString& nome);
bool renomearArea(Projeto& p, const QString& atual, const QString& novo);
// faltantes false: pilot plots; true: the plots still missing by the statistics.
int lancarParcelas(Projeto& p, bool faltantes, QStringList* semEspaco = nullptr);
QVector<QPointF> lonLatDasParcelas(const Projeto& p);
QStringList materiais(const Projeto& p);

}  // namespace Lumbrasi
