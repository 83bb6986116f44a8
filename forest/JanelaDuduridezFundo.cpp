// The map background of the forest window.
#include <cmath>

#include <QLabel>
#include <QSlider>

#include "forest/JanelaDuduridez.h"
#include "forest/MapaDuduridez.h"

void JanelaDuduridez::montarBotoesFundo() {}

void JanelaDuduridez::atualizarFundo() {
  carregando = true;
  opacidade->setValue(int(std::lround(projeto.opacidade * 100)));
  rotuloOpacidade->setText(QStringLiteral("%1%").arg(opacidade->value()));
  carregando = false;
}

void JanelaDuduridez::ligarFundo(const QString&, const QString&, int) {}
void JanelaDuduridez::ligarPrimeiroLink() {}
void JanelaDuduridez::importarListaLinks() {
  mensagem(QStringLiteral("Lista de links de imagem — ainda não disponível nesta versão"), false);
}
