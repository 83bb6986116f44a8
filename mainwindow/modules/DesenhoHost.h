#pragma once
// The drawing access handed to plug-in modules (`MarvDesenho`) over one drawing and the main
// window. The module host keeps one and binds it anew at every `desenho` call; the window
// keeps another for the program's own use (`MainWindow::desenhoForTesting`).
//
// Both pointers are guarded: a module may keep this object past the drawing it was bound
// to. Without a drawing every slot does nothing and answers its empty value (0, empty
// lists, "0" for a layer, true for `camadaVisivel`, false from the updating slots), and a
// pick calls its cancel callback at once.
//
// Sources: DesenhoHost.cpp (binding, reading, module data), DesenhoHostAdding.cpp (content
// and tables), DesenhoHostPicks.cpp (picks, highlights, previews), DesenhoHostProperty.cpp
// (owners, neighbours, identification block, checklist).
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include "canvas/CadCanvas.h"
#include "mainwindow/modules/MarvModulo.h"

class MainWindow;

class DesenhoHost : public MarvDesenho {
 public:
  DesenhoHost() = default;
  void bind(MainWindow* window, CadCanvas* canvas);
  MainWindow* window() const;
  CadCanvas* canvas() const { return canvas_.data(); }

  // ---- reading and module data ------------------------------------------------------
  std::vector<MarvPonto> pontos() override;
  int numObjetos() override;
  std::vector<QPointF> geometria(int indice) override;
  QString camadaDoObjeto(int indice) override;
  QStringList camadas() override;
  bool camadaVisivel(const QString& nome) override;
  QString camadaAtual() override;
  void setCamadaAtual(const QString& nome) override;
  // The module data stored under `key` in the drawing; empty when absent or without a drawing.
  QJsonObject dados(const QString& key) override;
  // Stores `value` under `key` in the drawing's data (replacing an earlier one) and marks
  // the drawing modified; nothing without a drawing.
  void setDados(const QString& key, const QJsonObject& value) override;
  std::vector<MarvTexto> textos() override;
  std::vector<MarvImagem> imagens() override;
  std::vector<int> selecionados() override;
  QStringList titulosDosQuadros() override;
  QStringList areasDosCarimbos() override;

  // ---- content and tables -----------------------------------------------------------
  void apagarCamada(const QString& nome) override;
  void garantirCamada(const QString& nome, const QColor& cor) override;
  void adicionarLinhas(const std::vector<MarvLinha>& linhas) override;
  void adicionarTextos(const std::vector<MarvTexto>& textos) override;
  void adicionarHachuras(const std::vector<MarvHachura>& hachuras) override;
  void adicionarImagem(const QImage& imagem, const QPointF& centro, double largura, double altura,
                       const QString& camada) override;
  void inserirQuadro(const QString& titulo, const QList<QString>& cabecalhos,
                     const std::vector<QList<QString>>& linhas, double alturaTexto) override;
  void adicionarPontos(const std::vector<MarvPontoNovo>& pontos) override;
  std::vector<int> adicionarPoligonos(const std::vector<std::vector<QPointF>>& poligonos,
                                      const QString& camada,
                                      const std::vector<std::vector<QPointF>>& linhas,
                                      const QString& camadaLinhas) override;
  bool atualizarQuadro(const QString& titulo, const QList<QString>& cabecalhos,
                       const std::vector<QList<QString>>& linhas) override;

  // ---- picks, highlights and previews -----------------------------------------------
  void clicarPonto(std::function<void(const QPointF&)> resultado,
                   std::function<void()> cancelado) override;
  void clicarPoligono(std::function<void(const std::vector<QPointF>&)> resultado,
                      std::function<void()> cancelado) override;
  void clicarPolilinha(std::function<void(const std::vector<QPointF>&)> resultado,
                       std::function<void()> cancelado) override;
  void destacar(const std::vector<std::vector<QPointF>>& contornos, const QColor& cor,
                bool enquadrar) override;
  void previaDeLotes(const MarvPreviaLotes& previa) override;
  void limparPrevia() override;
  void clicarPoligonoNoPonto(
      std::function<void(const std::vector<QPointF>&, const QPointF&)> resultado,
      std::function<void()> cancelado) override;
  void limparDestaque() override;
  void selecionar(const std::vector<int>& indices, bool enquadrar) override;
  void desenharTracado(std::function<void(const std::vector<QPointF>&)> resultado,
                       const QColor& cor, const QString& aviso, double largura, bool opcao1,
                       bool opcao2) override;
  void referenciaDoTracado(const std::vector<std::vector<QPointF>>& linhas,
                           const std::vector<QPointF>& tracado, double distancia) override;
  void desenharEstrada(
      std::function<void(const std::vector<QPointF>&, const std::vector<int>&)> resultado) override;

  // ---- property data ------------------------------------------------------------------
  QJsonArray proprietarios() override;
  void gravarProprietarios(const QJsonArray& detentores) override;
  QJsonArray confrontantes() override;
  // A module's edit of neighbour entry `indice`: the texts and numbers it names replace
  // the entry's, the perimeter's entries are stored again (at the end of the list) with
  // the label places the user left, and its labels are rewritten. False, with nothing
  // changed, for an index outside the list or without a drawing.
  bool atualizarConfrontante(int indice, const QJsonObject& dados) override;
  QJsonObject bloco() override;
  bool atualizarBloco(const QJsonObject& dados) override;
  QJsonArray checklistPecas() override;
  void gravarChecklistPecas(const QJsonArray& itens) override;

 private:
  QPointer<QObject> window_;
  QPointer<CadCanvas> canvas_;
};
