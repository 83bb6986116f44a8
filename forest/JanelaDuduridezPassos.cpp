// Steps 2 to 6 as far as this version has them: each page with its title, its map slot
// (step 2) and its navigation row; commands that are not here yet say so.
#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"

using namespace JanelaComum;

namespace {

QString indisponivel(const QString& comando) {
  return QStringLiteral("%1 — ainda não disponível nesta versão").arg(comando);
}

}  // namespace

// Title, body and the "‹ Voltar" / "Próximo ›" row of a step page.
static QWidget* paginaPasso(JanelaDuduridez* janela, int indice, const QString& textoTitulo, QLayout* corpo) {
  auto* pagina = new QWidget;
  auto* v = new QVBoxLayout(pagina);
  v->setContentsMargins(16, 12, 16, 12);
  v->addWidget(titulo(textoTitulo));
  if (corpo) v->addLayout(corpo, 1);
  else v->addStretch(1);
  auto* baixo = new QHBoxLayout;
  baixo->addStretch();
  QPushButton* voltar = botao(QStringLiteral("‹ Voltar"), QStringLiteral("voltar"));
  baixo->addWidget(voltar);
  QObject::connect(voltar, &QPushButton::clicked, janela, [janela, indice] { janela->irPara(indice - 1); });
  if (indice < 5) {
    QPushButton* proximo = botao(QStringLiteral("Próximo ›"), QStringLiteral("proximo"), true);
    baixo->addWidget(proximo);
    QObject::connect(proximo, &QPushButton::clicked, janela, [janela, indice] { janela->irPara(indice + 1); });
  }
  v->addLayout(baixo);
  return pagina;
}


void JanelaDuduridez::atualizarEquacoes() {}

QWidget* JanelaDuduridez::abaCubagem() {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->addWidget(nota(indisponivel(QStringLiteral("Cubagem rigorosa"))));
  v->addStretch();
  return w;
}
void JanelaDuduridez::preencherCubagem() {}

QWidget* JanelaDuduridez::passoResultados() { return paginaPasso(this, 4, QStringLiteral("Resultados"), nullptr); }
void JanelaDuduridez::atualizarResultados() {}

QWidget* JanelaDuduridez::passoRelatorio() {
  auto* corpo = new QVBoxLayout;
  auto* form = new QFormLayout;
  const QStringList rotulos = {QStringLiteral("Inventário:"), QStringLiteral("Fazenda:"), QStringLiteral("Município:"),
                               QStringLiteral("Proprietário:"), QStringLiteral("Responsável técnico:"),
                               QStringLiteral("CREA:"), QStringLiteral("ART:")};
  for (const QString& r : rotulos) {
    auto* campo = new QLineEdit;
    camposRelatorio << campo;
    form->addRow(r, campo);
  }
  corpo->addLayout(form);
  resumoRelatorio = new QLabel;
  corpo->addWidget(resumoRelatorio);
  corpo->addStretch(1);
  return paginaPasso(this, 5, QStringLiteral("Relatório"), corpo);
}

void JanelaDuduridez::gerarRelatorio(const QString& formato) {
  mensagem(indisponivel(QStringLiteral("Relatório (%1)").arg(formato)), false);
}
