// Step 2: plot shape and sampling, launching and removing plots, the field export.
#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>

#include <cmath>

#include "base/AtomicFile.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdInput.h"
#include "base/MrvdMsg.h"
#include "base/MrvdSpinBox.h"
#include "base/TextContrast.h"
#include "forest/Calculo.h"
#include "forest/Coleta.h"
#include "forest/Interno.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Layout.h"
#include "forest/MapaDuduridez.h"
#include "forest/Operacoes.h"
#include "forest/PosicaoEscrita.h"
#include "forest/RelatorioNum.h"

using namespace JanelaComum;

namespace {

// Made without a parent: the grid in passoParcelas gives it one when the box is added. The object
// name is what findChild and style sheets know it by.
QDoubleSpinBox* caixa(const QString& nome, double minimo, double maximo, int decimais,
                      const QString& sufixo) {
  auto* c = new MrvdDoubleSpinBox;
  c->setObjectName(nome);
  c->setRange(minimo, maximo);
  c->setDecimals(decimais);
  c->setSuffix(sufixo);
  return c;
}

}  // namespace

// Builds the page with the map's place on the left and the controls on the right, and connects the
// signals last. The project's values are not read here: atualizarParcelas writes them into the
// controls.
QWidget* JanelaDuduridez::passoParcelas() {
  auto* pagina = new QWidget;
  auto* v = new QVBoxLayout(pagina);
  v->setContentsMargins(16, 12, 16, 12);
  v->addWidget(titulo(QStringLiteral("Parcelas")));

  auto* meio = new QHBoxLayout;
  // Left empty here and kept in a member so that the map can be put in it. The stretch of 1 gives
  // it the width the right column does not take.
  layoutMapaParcelas = new QVBoxLayout;
  layoutMapaParcelas->setContentsMargins(0, 0, 0, 0);
  meio->addLayout(layoutMapaParcelas, 1);
  auto* coluna = new QWidget;
  // 470 px at the least, wider when the look's fonts and padding need it for the labels and
  // buttons (a fixed width cut "Lado A (retangular)" and "Lançar parcelas piloto").
  coluna->setMinimumWidth(470);
  // Fixed holds the column at its preferred width, so widening the window widens the map and not
  // the controls.
  coluna->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* cv = new QVBoxLayout(coluna);
  cv->setContentsMargins(0, 0, 0, 0);

  auto* grupo = new QGroupBox(QStringLiteral("Parcela e amostragem"));
  auto* g = new QGridLayout(grupo);
  forma = new QComboBox;
  forma->setObjectName(QStringLiteral("forma"));
  // The item order is the stored code: index 0 is circular and 1 rectangular in cfg.forma, as
  // atualizarParcelas and configuracaoMudou both assume.
  forma->addItems({QStringLiteral("Circular"), QStringLiteral("Retangular")});
  areaParcela = caixa(QStringLiteral("areaParcela"), 50, 5000, 0, QStringLiteral(" m²"));
  ladoA = caixa(QStringLiteral("ladoA"), 2, 200, 1, QStringLiteral(" m"));
  erroAdmissivel = caixa(QStringLiteral("erroAdmissivel"), 1, 50, 1, QStringLiteral(" %"));
  probabilidade = new QComboBox;
  probabilidade->setObjectName(QStringLiteral("probabilidade"));
  probabilidade->addItems({QStringLiteral("90%"), QStringLiteral("95%")});
  borda = caixa(QStringLiteral("borda"), 0, 200, 0, QStringLiteral(" m"));
  haPorParcela = caixa(QStringLiteral("haPorParcela"), 0.5, 200, 1, QStringLiteral(" ha"));
  minPiloto = new MrvdSpinBox;
  minPiloto->setObjectName(QStringLiteral("minPiloto"));
  // Two is also the number of measured plots per stand that the message in lancar asks for before
  // the missing ones can be launched.
  minPiloto->setRange(2, 50);
  const QList<QPair<QString, QWidget*>> celulas = {
      {QStringLiteral("Forma:"), forma},
      {QStringLiteral("Área:"), areaParcela},
      {QStringLiteral("Lado A (retangular):"), ladoA},
      {QStringLiteral("Borda:"), borda},
      {QStringLiteral("Erro admissível:"), erroAdmissivel},
      {QStringLiteral("Probabilidade:"), probabilidade},
      {QStringLiteral("Piloto: 1 parcela a cada"), haPorParcela},
      {QStringLiteral("mínimo por talhão:"), minPiloto}};
  // Two pairs to a row, label then field. The sixth entry, i = 5, goes to row 2 with its label in
  // column 2 and its field in column 3.
  for (int i = 0; i < celulas.size(); ++i) {
    g->addWidget(new QLabel(celulas.at(i).first), i / 2, (i % 2) * 2);
    g->addWidget(celulas.at(i).second, i / 2, (i % 2) * 2 + 1);
  }
  cv->addWidget(grupo);

  auto* acoes = new QHBoxLayout;
  QPushButton* piloto =
      botao(QStringLiteral("Lançar parcelas piloto"), QStringLiteral("lancarPiloto"));
  QPushButton* faltantes =
      botao(QStringLiteral("Lançar as que faltam"), QStringLiteral("lancarFaltantes"));
  faltantes->setToolTip(
      QStringLiteral("Depois de medir o piloto: lança as parcelas que faltam para o erro "
                     "admissível (suficiência amostral)."));
  QPushButton* remover = botao(QStringLiteral("Remover parcela"), QStringLiteral("removerParcela"));
  acoes->addWidget(piloto);
  acoes->addWidget(faltantes);
  acoes->addWidget(remover);
  cv->addLayout(acoes);

  auto* exportar = new QHBoxLayout;
  exportar->addWidget(nota(QStringLiteral("Exportar para o campo:")));
  const QList<QPair<QString, QString>> formatos = {
      {QStringLiteral("GPS (.gpx)"), QStringLiteral("gpx")},
      {QStringLiteral("KML (.kml)"), QStringLiteral("kml")},
      {QStringLiteral("Planilha (.csv)"), QStringLiteral("csv")}};
  for (const auto& f : formatos) {
    // The lambda keeps this copy, so each button goes on exporting its own format after the loop
    // and the list are gone.
    const QString ext = f.second;
    QPushButton* b = botao(f.first, QStringLiteral("exportar:") + ext);
    connect(b, &QPushButton::clicked, this, [this, ext] { exportarCampo(ext); });
    exportar->addWidget(b);
  }
  exportar->addStretch();
  cv->addLayout(exportar);

  tabParcelas =
      novaTabela(QStringLiteral("tabParcelas"),
                 {QStringLiteral("Parcela"), QStringLiteral("Talhão"), QStringLiteral("Fuso"),
                  QStringLiteral("E (m)"), QStringLiteral("N (m)"), QStringLiteral("Situação")});
  JanelaComum::colunasDeNomes(tabParcelas, {1, 5});
  cv->addWidget(tabParcelas, 1);
  resumoParcelas = new QLabel;
  resumoParcelas->setWordWrap(true);
  cv->addWidget(resumoParcelas);
  // Filled by preencherOrcamento, not by atualizarParcelas, because the estimate comes from the
  // budget calculation. It stays blank until that has run.
  estimativaParcelas = new QLabel;
  estimativaParcelas->setObjectName(QStringLiteral("estimativaParcelas"));
  estimativaParcelas->setWordWrap(true);
  estimativaParcelas->setStyleSheet(TextContrast::hintStyle("#7cc576"));
  cv->addWidget(estimativaParcelas);
  meio->addWidget(coluna);
  v->addLayout(meio, 1);

  navegacao(v, 0, 2);

  // A figure counts when it is left or stepped (the arrows, ↑ and ↓), not at each keystroke.
  for (QDoubleSpinBox* c : {areaParcela, ladoA, erroAdmissivel, borda, haPorParcela}) {
    c->setKeyboardTracking(false);
    connect(c, &QDoubleSpinBox::valueChanged, this, [this] { configuracaoMudou(); });
  }
  minPiloto->setKeyboardTracking(false);
  connect(minPiloto, &QSpinBox::valueChanged, this, [this] { configuracaoMudou(); });
  // Connected after addItems, which selects the first item and emits this signal. Connected
  // earlier, building the page would call configuracaoMudou and write the controls' starting
  // values over the project's.
  for (QComboBox* c : {forma, probabilidade})
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { configuracaoMudou(); });
  connect(piloto, &QPushButton::clicked, this, [this] { lancar(false); });
  connect(faltantes, &QPushButton::clicked, this, [this] { lancar(true); });
  connect(remover, &QPushButton::clicked, this, [this] { removerParcelaAtual(); });
  // Emptying the table changes the current cell to row -1, and a row just inserted has no items
  // yet; both cases are passed over. The plot's name, not its row, is what the map is given.
  connect(tabParcelas, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
    if (r >= 0 && tabParcelas->item(r, 0)) mapa->setSelecionada(tabParcelas->item(r, 0)->text());
  });
  connect(tabParcelas, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
    if (!tabParcelas->item(r, 0)) return;
    // Set before the page is changed, so that the chosen plot is already in place when the next
    // page is shown.
    parcelaAtual = tabParcelas->item(r, 0)->text();
    irPara(3);
  });
  return pagina;
}

void JanelaDuduridez::atualizarParcelas() {
  // Writing the controls emits the signals tied to configuracaoMudou. Without the flag, the first
  // setValue would copy controls not yet written into the configuration and lose what was stored
  // there.
  carregando = true;
  const Inventario::Config& cfg = projeto.dados.cfg;
  forma->setCurrentIndex(cfg.forma != 0 ? 1 : 0);
  areaParcela->setValue(cfg.area);
  ladoA->setValue(cfg.ladoA);
  erroAdmissivel->setValue(cfg.erro);
  borda->setValue(cfg.borda);
  haPorParcela->setValue(cfg.haPiloto);
  minPiloto->setValue(cfg.minPiloto);
  ladoA->setEnabled(cfg.forma == 1);
  // The project may hold a probability other than the two offered; the cut is halfway between
  // them. 92 is shown as 90%, 93 as 95%.
  probabilidade->setCurrentIndex(cfg.prob >= 92.5 ? 1 : 0);

  const JanelaComum::Preenchimento preencheTabParcelas(tabParcelas);
  tabParcelas->setRowCount(0);
  int medidas = 0;
  // Each plot in its own stand's zone, named on its row, as the field files give it.
  const QVector<Lumbrasi::PosicaoEscrita> posicoes = Lumbrasi::posicoesEscritas(
      projeto.dados.estratos, projeto.dados.parcelas, projeto.fuso, projeto.norte);
  // posicoes was made from this same list and is read with the same index, so the loop must not
  // skip or reorder plots.
  for (qsizetype k = 0; k < projeto.dados.parcelas.size(); ++k) {
    const Inventario::Parcela& pc = projeto.dados.parcelas[k];
    const Lumbrasi::PosicaoEscrita& w = posicoes[k];
    const int r = tabParcelas->rowCount();
    tabParcelas->insertRow(r);
    // The name is the row's key: the map selection, the double click and removerParcelaAtual find
    // the plot by this text.
    tabParcelas->setItem(r, 0, fixo(pc.nome));
    tabParcelas->setItem(r, 1, fixo(pc.talhao));
    tabParcelas->setItem(r, 2, fixo(w.nomeDoFuso()));
    // Rounded as the report rounds (an exact half to the even digit).
    tabParcelas->setItem(r, 3, fixo(Inventario::br(w.campo.x(), 1), true));
    tabParcelas->setItem(r, 4, fixo(Inventario::br(w.campo.y(), 1), true));
    // The field files' one position: the crew's where there is one; the cells say which.
    const QString qual = pc.temCampo ? QStringLiteral("Posição de campo (GPS da equipe)")
                                     : QStringLiteral("Posição planejada");
    tabParcelas->item(r, 3)->setToolTip(qual);
    tabParcelas->item(r, 4)->setToolTip(qual);
    // A plot counts as measured once it has at least one tree; the same test decides whether
    // removing it asks first.
    QTableWidgetItem* sit =
        fixo(pc.arvores.isEmpty() ? QStringLiteral("a medir") : QStringLiteral("medida"));
    if (!pc.arvores.isEmpty()) {
      sit->setForeground(TextContrast::hintColour("#7cc576"));
      ++medidas;
    }
    tabParcelas->setItem(r, 5, sit);
  }
  double soma = 0;
  // Stands switched off add no area to the intensity.
  for (const Inventario::Estrato& s : projeto.dados.estratos)
    if (s.usar) soma += s.area;
  const QString formato =
      cfg.forma != 0 ? QStringLiteral("%1 × %2 m")
                           .arg(Relatorio::num(cfg.ladoA, 1), Relatorio::num(cfg.ladoB(), 1))
                     : QStringLiteral("raio %1 m").arg(Relatorio::num(cfg.raio(), 2));
  const int n = int(projeto.dados.parcelas.size());
  // Area over plots: 60 ha with 12 plots reads 1 plot per 5 ha. Left out when either is zero,
  // which also avoids dividing by zero.
  const QString intensidade =
      n > 0 && soma > 0
          ? QStringLiteral(" · intensidade 1 parcela / %1 ha").arg(Relatorio::num(soma / n, 1))
          : QString();
  // The sampled area is the configured plot area times the number of plots, measured or not: 12
  // plots of 400 m² give 4800 m².
  resumoParcelas->setText(
      QStringLiteral("%1 parcela(s) · %2 medida(s) · %3 m² amostrados · parcela de %4 m² (%5)%6")
          .arg(n)
          .arg(medidas)
          .arg(Relatorio::num(cfg.area * n, 0), Relatorio::num(cfg.area, 0), formato, intensidade));
  carregando = false;
}

// One handler for the whole group: whichever control changed, all of them are read into the
// configuration. That is sound because atualizarParcelas has brought them in line with the project
// beforehand.
void JanelaDuduridez::configuracaoMudou() {
  // True while atualizarParcelas writes the controls; it also ends the round when that function is
  // called from here.
  if (carregando) return;
  Inventario::Config& cfg = projeto.dados.cfg;
  cfg.forma = forma->currentIndex() != 0 ? 1 : 0;
  cfg.area = areaParcela->value();
  cfg.ladoA = ladoA->value();
  cfg.erro = erroAdmissivel->value();
  // The two choices are stored as the percentage itself, which is what atualizarParcelas compares
  // with its halfway cut.
  cfg.prob = probabilidade->currentIndex() == 1 ? 95 : 90;
  cfg.borda = borda->value();
  cfg.haPiloto = haPorParcela->value();
  cfg.minPiloto = minPiloto->value();
  ladoA->setEnabled(cfg.forma == 1);
  // The project is marked as changed before the views are redrawn from it.
  alterou();
  atualizarParcelas();
  atualizarMapa();
  atualizarOrcamento();  // the estimate under the list depends on every one of these
}

// faltantes chooses between the pilot plots and those still missing after it was measured. Both
// cases share the refresh and end in one of three messages: some did not fit, all were placed, or
// there was nothing to place.
void JanelaDuduridez::lancar(bool faltantes) {
  if (projeto.dados.estratos.isEmpty()) {
    mensagem(
        QStringLiteral("Importe as áreas (KML/KMZ/SHP) no passo 1 antes de lançar as parcelas."),
        false);
    return;
  }
  QVector<Lumbrasi::SemEspaco> semEspaco;
  bool pelaEstratificada = false;
  // The plots are added to projeto inside this call. n is how many were placed, semEspaco lists
  // the stands that came out short, and pelaEstratificada is needed for the wording below.
  const int n = Lumbrasi::lancarParcelas(projeto, faltantes, &semEspaco, &pelaEstratificada);
  // The plots still missing are counted for a precision: said with them.
  const QString para = faltantes
                           ? QStringLiteral(" para ") +
                                 Lumbrasi::precisaoDaContagem(projeto.dados.cfg, pelaEstratificada)
                           : QString();
  // With nothing placed the project is unchanged, so it is not marked and no view is redrawn. The
  // measurements and the budget follow the list because both depend on the plots.
  if (n > 0) {
    alterou();
    atualizarParcelas();
    atualizarMapa();
    atualizarMedicoes();
    atualizarOrcamento();
  }
  // Tested before n, because plots may have been placed in some stands and not in others, and a
  // plain success message would hide the shortage.
  if (!semEspaco.isEmpty()) {
    // Each stand that could not take them all, with how many, and the rule that kept them out.
    int faltam = 0;
    QStringList talhoes;
    for (const Lumbrasi::SemEspaco& f : semEspaco) {
      // A stand that wanted 5 plots and took 3 adds 2 here and is listed as “A (2 de 5)”.
      faltam += f.querem - f.lancadas;
      talhoes
          << QStringLiteral("%1 (%2 de %3)").arg(f.talhao).arg(f.querem - f.lancadas).arg(f.querem);
    }
    const Inventario::Config& cfg = projeto.dados.cfg;
    // The last arg call fills %3 to %6 in the order given, so para comes last although its marker
    // stands in the first sentence. The border loses its decimal when it is whole: 10 stays 10,
    // 7.5 keeps one place.
    mensagem(QStringLiteral("%1 parcela(s) lançada(s)%6. %2 não couberam com a borda de %3 m e "
                            "os centros a pelo menos %4 m uns dos outros: %5.")
                 .arg(n)
                 .arg(faltam)
                 .arg(Relatorio::num(cfg.borda, cfg.borda == std::round(cfg.borda) ? 0 : 1),
                      Relatorio::num(Inventario::espacamentoMinimo(cfg), 2),
                      talhoes.join(QStringLiteral(", ")), para),
             false);
  } else if (n > 0) {
    statusBar()->showMessage(QStringLiteral("%1 parcela(s) lançada(s)%2.").arg(n).arg(para), 8000);
  } else {
    // For the missing plots, nothing placed has two possible causes, and the message names both,
    // as the count alone does not tell them apart.
    mensagem(faltantes ? QStringLiteral(
                             "Nenhum talhão precisa de mais parcelas%1 (ou ainda falta medir o "
                             "piloto: mínimo de 2 parcelas medidas por talhão).")
                             .arg(para)
                       : QStringLiteral("O piloto já está lançado em todos os talhões."),
             false);
  }
}

void JanelaDuduridez::removerParcelaAtual() {
  const int r = tabParcelas->currentRow();
  if (r < 0 || !tabParcelas->item(r, 0)) return;
  // Taken as a copy of the text: the item it comes from is deleted when the table is rebuilt
  // below.
  const QString nome = tabParcelas->item(r, 0)->text();
  bool medida = false;
  // The whole list is searched, since the removal below takes out each plot with this name; one of
  // them with trees is enough to ask.
  for (const Inventario::Parcela& pc : projeto.dados.parcelas)
    if (pc.nome == nome && !pc.arvores.isEmpty()) medida = true;
  // A plot without trees goes without a question, as it can be launched again. The default button
  // is No.
  if (medida && MrvdMsg::question(
                    this, QStringLiteral("Remover parcela"),
                    QStringLiteral("A parcela %1 já tem medições. Remover mesmo assim?").arg(nome),
                    QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No) != QMessageBox::Yes)  // Enter keeps the trees
    return;
  auto& lista = projeto.dados.parcelas;
  // remove_if moves the plots to keep to the front in their order and erase cuts off the rest;
  // without the erase the list would keep its old length.
  lista.erase(std::remove_if(lista.begin(), lista.end(),
                             [&](const Inventario::Parcela& pc) { return pc.nome == nome; }),
              lista.end());
  // Marked first, then each view that shows plots is rebuilt, the budget last; a view left out
  // would go on showing the removed plot.
  alterou();
  atualizarParcelas();
  atualizarMapa();
  atualizarMedicoes();
  atualizarOrcamento();
}

// Settles what can be exported and in which zone before asking for a file name, so a refusal comes
// before the user has chosen where to save.
void JanelaDuduridez::exportarCampo(const QString& ext) {
  if (projeto.dados.parcelas.isEmpty()) {
    mensagem(QStringLiteral("Lance as parcelas antes de exportar."), false);
    return;
  }
  // The stands switched off are out of the inventory, as the map shows: their plots are left
  // out of the field files, and said.
  QSet<QString> desligados;
  // Collected by name because a plot knows its stand by name. A plot whose stand is not in the
  // list is therefore kept.
  for (const Inventario::Estrato& s : projeto.dados.estratos)
    if (!s.usar) desligados.insert(s.nome);
  // The filtering is done on a copy: the project keeps its plots, and the copy brings along the
  // stands and zone that the conversion to degrees needs.
  Lumbrasi::Projeto exportado = projeto;
  exportado.dados.parcelas.clear();
  QStringList foraDosDesligados;
  for (const Inventario::Parcela& pc : projeto.dados.parcelas)
    if (desligados.contains(pc.talhao)) {
      // A stand is named once however many of its plots are left out; the number of plots comes
      // from the difference in list sizes.
      if (!foraDosDesligados.contains(pc.talhao)) foraDosDesligados << pc.talhao;
    } else {
      exportado.dados.parcelas << pc;
    }
  const int deixadas = int(projeto.dados.parcelas.size() - exportado.dados.parcelas.size());
  const QString nota =
      deixadas == 0 ? QString()
                    : QStringLiteral(" (%1 parcela(s) de talhão desligado deixada(s) de fora: %2)")
                          .arg(deixadas)
                          .arg(foraDosDesligados.join(QStringLiteral(", ")));
  const auto& parcelas = exportado.dados.parcelas;
  // Differs from the empty project tested at the start: there are plots, but none in a stand that
  // is switched on.
  if (parcelas.isEmpty()) {
    mensagem(QStringLiteral("Nada foi exportado: todas as parcelas são de talhões desligados "
                            "(%1).")
                 .arg(foraDosDesligados.join(QStringLiteral(", "))),
             false);
    return;
  }
  const QString filtro = ext == QLatin1String("gpx")   ? QStringLiteral("GPS (*.gpx)")
                         : ext == QLatin1String("kml") ? QStringLiteral("KML (*.kml)")
                                                       : QStringLiteral("Planilha (*.csv)");
  // GPX and KML hold longitude and latitude, so they need a known zone. The CSV is written with
  // posicoesEscritas and can go out without one.
  const bool graus = ext == QLatin1String("gpx") || ext == QLatin1String("kml");
  int fusoSemProjeto = 0;
  if (graus && projeto.fuso <= 0) {
    // A project of an earlier version without a zone: its positions go to degrees only in the
    // zone the user names, none being offered as read from the project.
    QStringList fusos{QStringLiteral("(escolha o fuso)")};
    for (int z = 18; z <= 26; ++z)
      fusos << QStringLiteral("SIRGAS 2000 / UTM %1").arg(Lumbrasi::nomeDoFuso({z, false}));
    bool ok = false;
    // The list is not editable and opens on its first line, which is a prompt and no zone, so
    // confirming without choosing gives index 0.
    const int escolha = int(fusos.indexOf(MrvdInput::getItem(
        this, QStringLiteral("Exportar parcelas para o campo"),
        QStringLiteral("O projeto não tem fuso UTM. Em qual fuso estão as coordenadas das "
                       "parcelas?"),
        fusos, 0, false, &ok)));
    // Covers both a cancelled dialog and one confirmed on the prompt line.
    if (!ok || escolha <= 0) {
      mensagem(QStringLiteral("Nada foi exportado: o projeto não tem fuso UTM e nenhum foi "
                              "escolhido."),
               false);
      return;
    }
    // The zones start at 18 on index 1, after the prompt, so the index plus 17 is the zone: the
    // fifth choice is 22. If the loop's first zone changes, this number has to change with it.
    fusoSemProjeto = 17 + escolha;
  }
  QString semLugar;
  const QVector<QPointF> lonLat = Lumbrasi::lonLatDasParcelas(exportado, fusoSemProjeto, &semLugar);
  // A plot that cannot be placed stops the whole export in the formats that use degrees. For the
  // CSV the reason is ignored, since lonLat is not used there.
  if (graus && !semLugar.isEmpty()) {
    mensagem(QStringLiteral("Nada foi exportado: ") + semLugar, true);
    return;
  }
  QString destino =
      escolherArquivo(QStringLiteral("Exportar parcelas para o campo"), filtro, true,
                      nomeDeArquivo(projeto.dados.nome) + QStringLiteral(" - parcelas.") + ext);
  if (destino.isEmpty()) return;
  // A name without the ending gets it, while “.GPX” typed in capitals is taken as it is.
  if (!destino.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive))
    destino += QLatin1Char('.') + ext;
  const QString texto =
      ext == QLatin1String("gpx") ? Inventario::gpx(parcelas, lonLat)
      : ext == QLatin1String("kml")
          ? Inventario::kml(parcelas, lonLat)
          : Inventario::csvParaCampo(
                parcelas, Lumbrasi::posicoesEscritas(projeto.dados.estratos, parcelas, projeto.fuso,
                                                     projeto.norte));
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failure part way
  // leaves an existing file as it was.
  QSaveFile f(destino);
  const QByteArray dados = texto.toUtf8();
  // Each step runs only if the one before it worked, and a failed commit is reported like a failed
  // write: until it succeeds there is no new file under the chosen name.
  if (!AtomicFile::open(f, QIODevice::WriteOnly) || !AtomicFile::write(f, dados) ||
      !AtomicFile::commit(f)) {
    mensagem(QStringLiteral("Não foi possível gravar:\n%1\nMotivo: %2.")
                 .arg(destino, AtomicFile::errorText(f)),
             true);
    return;
  }
  // The count is of the plots written, and nota adds those left out, so a shorter file than
  // expected is explained at once.
  statusBar()->showMessage(QStringLiteral("%1 parcela(s) exportada(s): %2%3")
                               .arg(parcelas.size())
                               .arg(QFileInfo(destino).fileName(), nota),
                           8000);
}
