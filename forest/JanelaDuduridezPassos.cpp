// The tabs of steps 4 and 5 that this version does not have yet: each says so.
#include <QBoxLayout>
#include <QLabel>

#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"

using namespace JanelaComum;

namespace {

QString indisponivel(const QString& comando) {
  return QStringLiteral("%1 — ainda não disponível nesta versão").arg(comando);
}

}  // namespace

QWidget* JanelaDuduridez::abaCubagem() {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->addWidget(nota(indisponivel(QStringLiteral("Cubagem rigorosa"))));
  v->addStretch();
  return w;
}
void JanelaDuduridez::preencherCubagem() {}

QWidget* JanelaDuduridez::abaSortimento() {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->addWidget(nota(indisponivel(QStringLiteral("Sortimento e valores"))));
  v->addStretch();
  return w;
}
void JanelaDuduridez::preencherSortimento() {}

