// Steps 5 and 6: the processed inventory (cards, per-stand statistics, the diameter chart,
// observations) and the report header with the three report files.
#include <QBoxLayout>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

#include "base/TextContrast.h"
#include "forest/FilaProcessamento.h"
#include "forest/FonteRelativa.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Motor.h"
#include "forest/Relatorio.h"
#include "forest/RelatorioNum.h"

using namespace JanelaComum;
using Relatorio::num;

namespace {

// Builds the results and report pages, redraws the first from the stored processing and writes the
// report files. passoResultados creates the widgets and keeps them in members; preencherResultados
// later fills them from processamento, projeto and graficoProcessado, so the page must exist
// before it runs. A report takes two trips through fila: gerarRelatorio has a copy of the project
// turned into a package, then gravarRelatorio asks for the destination and queues the writing.
// Each job returns a closure that does the window's part and first checks that the window still
// exists.
QLabel* cartao(QHBoxLayout* linha, const QString& tituloCartao, const QString& nome,
               QLabel** notaCartao = nullptr) {
  auto* quadro = new QFrame;
  quadro->setFrameShape(QFrame::StyledPanel);
  auto* v = new QVBoxLayout(quadro);
  v->addWidget(nota(tituloCartao));
  auto* valor = new QLabel(QStringLiteral("—"));
  valor->setObjectName(nome);
  QFont f = valor->font();
  f = Lumbrasi::fonteRelativa(f, 7);
  f.setWeight(QFont::Bold);
  valor->setFont(f);
  v->addWidget(valor);
  // Only the error card asks for this second line. It starts empty and preencherResultados sets
  // its text.
  if (notaCartao) {
    *notaCartao = nota(QString());
    v->addWidget(*notaCartao);
  }
  linha->addWidget(quadro, 1);
  return valor;
}

QTableWidgetItem* direita(const QString& texto) {
  return fixo(texto, true);
}

}  // namespace

// Builds the page without values: the cards show a dash and the table has no rows until
// preencherResultados runs. The other two tabs are built by their own methods but refreshed in the
// same pass.
QWidget* JanelaDuduridez::passoResultados() {
  auto* pagina = new QWidget;
  auto* v = new QVBoxLayout(pagina);
  v->setContentsMargins(16, 12, 16, 12);
  tituloResultados = titulo(QStringLiteral("Resultados"));
  v->addWidget(tituloResultados);
  abasResultados = new QTabWidget;
  abasResultados->setObjectName(QStringLiteral("abasResultados"));
  auto* volumes = new QWidget;
  auto* vv = new QVBoxLayout(volumes);
  vv->setContentsMargins(8, 8, 8, 8);
  auto* cartoes = new QHBoxLayout;
  kVolume = cartao(cartoes, QStringLiteral("Volume médio"), QStringLiteral("kVolume"));
  kTotal = cartao(cartoes, QStringLiteral("Volume total"), QStringLiteral("kTotal"));
  kErro = cartao(cartoes, QStringLiteral("Erro amostral"), QStringLiteral("kErro"), &notaErro);
  kArvores = cartao(cartoes, QStringLiteral("Árvores / ha"), QStringLiteral("kArvores"));
  vv->addLayout(cartoes);
  // The column order is a contract with preencherResultados, which writes by index: 0 to 12 come
  // from a list of texts and 13 is the situation. Inserting a column means shifting both places
  // and the {0, 13} below.
  tabResultados = novaTabela(
      QStringLiteral("tabResultados"),
      {QStringLiteral("Talhão"), QStringLiteral("Área (ha)"), QStringLiteral("Parcelas"),
       QStringLiteral("N/ha"), QStringLiteral("G (m²/ha)"), QStringLiteral("dg (cm)"),
       QStringLiteral("Hdom (m)"), QStringLiteral("V (m³/ha)"), QStringLiteral("V total (m³)"),
       QStringLiteral("CV (%)"), QStringLiteral("Erro (%)"), QStringLiteral("IC (m³/ha)"),
       QStringLiteral("Necessárias"), QStringLiteral("Situação")});
  tabResultados->setEditTriggers(QAbstractItemView::NoEditTriggers);
  JanelaComum::colunasDeNomes(tabResultados, {0, 13});
  vv->addWidget(tabResultados, 1);
  auto* baixoVol = new QHBoxLayout;
  graficoDiametrica = new QLabel;
  graficoDiametrica->setObjectName(QStringLiteral("graficoDiametrica"));
  graficoDiametrica->setMinimumHeight(220);
  graficoDiametrica->setAlignment(Qt::AlignCenter);
  graficoDiametrica->setFrameShape(QFrame::StyledPanel);
  baixoVol->addWidget(graficoDiametrica, 1);
  observacoesResultados = new QLabel;
  observacoesResultados->setWordWrap(true);
  observacoesResultados->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // The notes keep a fixed width and wrap, so long remarks grow downwards and the chart takes the
  // remaining width.
  observacoesResultados->setFixedWidth(420);
  observacoesResultados->setStyleSheet(TextContrast::hintStyle("#e0a030"));
  baixoVol->addWidget(observacoesResultados);
  vv->addLayout(baixoVol);
  abasResultados->addTab(volumes, QStringLiteral("Volumes"));
  abasResultados->addTab(abaSortimento(), QStringLiteral("Sortimento e valores"));
  abasResultados->addTab(abaImaIca(), QStringLiteral("IMA × ICA"));
  v->addWidget(abasResultados, 1);

  navegacao(v, 3, 5, QStringLiteral("Relatório ›"));
  return pagina;
}

// Starts a new processing instead of drawing anything; the drawing is done by preencherResultados
// from the stored result. Callers put their edit into projeto before calling this.
void JanelaDuduridez::atualizarResultados() {
  processarProjeto();
}

// Redraws every tab of the step from the stored processing. The statistics arrive computed; only
// the area-weighted tree count, the overall mean and the largest error are worked out here.
void JanelaDuduridez::preencherResultados() {
  const Inventario::Processamento& pr = processamento;
  const Inventario::Config& cfg = projeto.dados.cfg;
  tituloResultados->setText(
      projeto.estratificado
          ? QStringLiteral("Resultados — Amostragem Estratificada (estratos = talhões)")
          : QStringLiteral("Resultados — Amostragem Casual Simples (por talhão)"));
  const JanelaComum::Preenchimento preencheTabResultados(tabResultados);
  // Each refresh starts from no rows, since the loops below only append.
  tabResultados->setRowCount(0);
  bool algum = false;
  // The -1 means that no stand has an error yet, and it is tested further down as a negative
  // value. A start of 0 would look like a perfect sample.
  double areaComParcelas = 0, arvoresArea = 0, maiorErro = -1;
  for (const Inventario::ResumoTalhao& t : pr.talhoes) {
    const int r = tabResultados->rowCount();
    tabResultados->insertRow(r);
    const Inventario::Estatistica& e = t.estatistica;
    // With fewer than two plots there is no variance, hence no CV, error, interval or number of
    // plots needed. Those cells get a dash so that a meaningless zero is not read as a result.
    const bool poucas = e.n < 2;
    // Thirteen texts, in the order of columns 0 to 12. The situation is added apart because it
    // carries its own colour.
    const QStringList textos = {
        t.talhao,
        num(t.area, 2),
        QString::number(t.parcelas),
        num(t.nha, 0),
        num(t.gha, 2),
        num(t.dg, 1),
        num(t.hdom, 1),
        num(t.vha, 1),
        num(t.vTotal, 1),
        poucas ? QStringLiteral("—") : num(e.cv, 1),
        poucas ? QStringLiteral("—") : num(e.erroPct, 2),
        poucas ? QStringLiteral("—")
               : QStringLiteral("%1 a %2").arg(num(e.icMin, 1), num(e.icMax, 1)),
        poucas ? QStringLiteral("—") : QString::number(e.necessarias)};
    for (int c = 0; c < textos.size(); ++c)
      tabResultados->setItem(r, c, c == 0 ? fixo(textos.at(c)) : direita(textos.at(c)));
    QTableWidgetItem* situacao;
    if (poucas) {
      // Both cases have too few plots for statistics: a stand with one plot is told the minimum, a
      // stand with none is shown as not measured.
      situacao = fixo(t.parcelas != 0 ? QStringLiteral("mínimo 2 parcelas")
                                      : QStringLiteral("sem medição"));
      situacao->setForeground(TextContrast::hintColour("#9a9a9a"));
    } else if (e.suficiente) {
      situacao = fixo(QStringLiteral("suficiente"));
      situacao->setForeground(TextContrast::hintColour("#7cc576"));
    } else {
      // The shortfall is at least 1. A stand that needs 9 plots and has 6 shows 3; one that needs
      // 6 and has 6 but is still not sufficient shows 1, not 0.
      situacao = fixo(QStringLiteral("faltam %1").arg(std::max(1, e.necessarias - t.parcelas)));
      situacao->setForeground(TextContrast::hintColour("#e0a030"));
    }
    tabResultados->setItem(r, 13, situacao);
    // Stands without plots stay out of the tree average. With 10 ha at 1000 trees/ha and 30 ha at
    // 1200, the sums are 40 ha and 46000 trees, which gives 1150; an unmeasured third stand does
    // not pull that down.
    if (t.parcelas != 0) {
      algum = true;
      areaComParcelas += t.area;
      arvoresArea += t.nha * t.area;
    }
    if (!poucas) maiorErro = std::max(maiorErro, e.erroPct);
  }
  const Inventario::EstatisticaEstratificada& ee = pr.estratificada;
  // With a single stand there is nothing to combine, so neither this row nor its explanation below
  // is added.
  if (ee.ok && pr.talhoes.size() >= 2) {
    const int r = tabResultados->rowCount();
    tabResultados->insertRow(r);
    // Fourteen texts this time, the situation included. The empty ones hold the place of the
    // columns that have no pooled value, so removing one would shift all that follow.
    const QStringList textos = {
        QStringLiteral("Estratificada (todos)"), num(pr.areaTotal, 2), QString::number(ee.n),
        QString(), QString(), QString(), QString(), num(ee.media, 1), num(pr.volumeTotal, 1),
        QString(), num(ee.erroPct, 2),
        QStringLiteral("%1 a %2").arg(num(ee.icMin, 1), num(ee.icMax, 1)), QString(),
        // Sufficiency is judged by the design chosen: in simple random sampling each stand is
        // judged alone, and this row is only a reference beside them.
        !projeto.estratificado   ? QStringLiteral("referência (o plano é por talhão)")
        : cfg.erro >= ee.erroPct ? QStringLiteral("suficiente")
                                 : QStringLiteral("acima do limite")};
    for (int c = 0; c < textos.size(); ++c) {
      QTableWidgetItem* it = c == 0 ? fixo(textos.at(c)) : direita(textos.at(c));
      QFont f = it->font();
      f.setWeight(QFont::Bold);
      it->setFont(f);
      tabResultados->setItem(r, c, it);
    }
  } else if (pr.talhoes.size() >= 2) {
    // No stratified estimate where a stratum has a single plot (no variance in it): the row
    // says so and names the strata, instead of missing without a word.
    QStringList uma;
    // Only stands with exactly one plot are named; those with none are not. If no stand has a
    // single plot, the list stays empty and no row is added.
    for (const Inventario::ResumoTalhao& t : pr.talhoes)
      if (t.estatistica.n == 1) uma << t.talhao;
    if (!uma.isEmpty()) {
      const int r = tabResultados->rowCount();
      tabResultados->insertRow(r);
      tabResultados->setItem(r, 0, fixo(QStringLiteral("Estratificada (todos)")));
      QTableWidgetItem* porque = fixo(
          QStringLiteral("não calculada: %1 com 1 parcela medida (são precisas 2 em cada talhão)")
              .arg(uma.join(QStringLiteral(", "))));
      porque->setForeground(TextContrast::hintColour("#e0a030"));
      // Columns 1 to 12 of this row have no item at all, so code that walks the table must expect
      // a null from item().
      tabResultados->setItem(r, 13, porque);
    }
  }

  if (algum) {
    // The stratified mean is used only when that design is chosen and could be computed. Otherwise
    // it is total volume over total area, for example 5000 m³ over 40 ha gives 125 m³/ha, with 0
    // when there is no area to divide by.
    const double media = projeto.estratificado && ee.ok
                             ? ee.media
                             : (pr.areaTotal > 0 ? pr.volumeTotal / pr.areaTotal : 0);
    kVolume->setText(QStringLiteral("%1 m³/ha").arg(num(media, 1)));
    kTotal->setText(QStringLiteral("%1 m³").arg(num(pr.volumeTotal, 0)));
  } else {
    kVolume->setText(QStringLiteral("—"));
    kTotal->setText(QStringLiteral("—"));
  }
  // The weighted sums are divided only when some measured area exists, which also covers a project
  // without plots.
  kArvores->setText(areaComParcelas > 0 ? num(arvoresArea / areaComParcelas, 0)
                                        : QStringLiteral("—"));
  // In simple random sampling the card shows the worst stand, so a good stand cannot hide a poor
  // one. For the stratified design the value counts only if ok is set, which the next test checks
  // first.
  const double erroMostrado = projeto.estratificado ? ee.erroPct : maiorErro;
  if ((projeto.estratificado && !ee.ok) || erroMostrado < 0) {
    kErro->setText(QStringLiteral("—"));
    // Clears the colour left by an earlier refresh, or the dash would stay green or red.
    kErro->setStyleSheet(QString());
    notaErro->setText(QStringLiteral("mínimo de 2 parcelas medidas"));
  } else {
    // The limit itself passes. The comparison uses the unrounded error, so 10.04 against a limit
    // of 10 fails although the card prints one decimal.
    const bool dentro = erroMostrado <= cfg.erro;
    kErro->setText(QStringLiteral("%1 % %2").arg(
        num(erroMostrado, 1), dentro ? QStringLiteral("✓") : QStringLiteral("✗")));
    kErro->setStyleSheet(TextContrast::hintStyle(dentro ? "#7cc576" : "#ef5350"));
    // The third placeholder warns that the figure is the largest of several errors. It is left
    // empty for the stratified design and for a single stand.
    notaErro->setText(QStringLiteral("limite %1% · %2% de probabilidade%3")
                          .arg(num(cfg.erro, 0), num(cfg.prob, 0))
                          .arg(!projeto.estratificado && pr.talhoes.size() >= 2
                                   ? QStringLiteral(" · maior erro entre os talhões")
                                   : QString()));
  }

  // Removes the previous chart first, so an old picture cannot remain when there are no diameters
  // or the image is null.
  graficoDiametrica->clear();
  if (pr.daps.isEmpty()) {
    graficoDiametrica->setText(
        QStringLiteral("Distribuição diamétrica aparece depois das medições."));
  } else {
    // The image is fitted inside the label's width less 8, but at least 300, by 240 high, keeping
    // its proportions. A 1200 × 480 image in a label 808 wide gets a box of 800 × 240 and ends up
    // 600 × 240.
    if (!graficoProcessado.isNull())
      graficoDiametrica->setPixmap(QPixmap::fromImage(
          graficoProcessado.scaled(std::max(300, graficoDiametrica->width() - 8), 240,
                                   Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  observacoesResultados->setText(pr.avisos.isEmpty() ? QString()
                                                     : QStringLiteral("Observações:\n• ") +
                                                           pr.avisos.join(QStringLiteral("\n• ")));
  // These two tabs are refilled from the same processing, so all tabs agree with each other.
  preencherSortimento();
  preencherImaIca();
}

QWidget* JanelaDuduridez::passoRelatorio() {
  auto* pagina = new QWidget;
  auto* v = new QVBoxLayout(pagina);
  v->setContentsMargins(16, 12, 16, 12);
  v->addWidget(titulo(QStringLiteral("Relatório")));
  auto* grupo = new QGroupBox(QStringLiteral("Dados do relatório"));
  grupo->setMaximumWidth(720);
  auto* form = new QFormLayout(grupo);
  // The order matters: the fields enter camposRelatorio in this sequence and cabecalhoMudou reads
  // them back by index, 0 for the inventory up to 6 for the ART.
  const QList<QPair<QString, QString>> campos = {
      {QStringLiteral("rInventario"), QStringLiteral("Inventário:")},
      {QStringLiteral("rFazenda"), QStringLiteral("Imóvel / fazenda:")},
      {QStringLiteral("rMunicipio"), QStringLiteral("Município:")},
      {QStringLiteral("rProprietario"), QStringLiteral("Proprietário:")},
      {QStringLiteral("rResponsavel"), QStringLiteral("Responsável técnico:")},
      {QStringLiteral("rCrea"), QStringLiteral("CREA:")},
      {QStringLiteral("rArt"), QStringLiteral("ART nº:")}};
  for (const auto& c : campos) {
    auto* campo = new QLineEdit;
    campo->setObjectName(c.first);
    camposRelatorio << campo;
    form->addRow(c.second, campo);
    connect(campo, &QLineEdit::editingFinished, this, [this] { cabecalhoMudou(); });
  }
  v->addWidget(grupo);
  auto* botoes = new QHBoxLayout;
  const QList<QPair<QString, QString>> formatos = {
      {QStringLiteral("Gerar relatório em PDF..."), QStringLiteral("pdf")},
      {QStringLiteral("Gerar planilha (.xlsx)..."), QStringLiteral("xlsx")},
      {QStringLiteral("Gerar Word (.docx)..."), QStringLiteral("docx")}};
  for (const auto& f : formatos) {
    auto* b = new QPushButton(f.first);
    b->setObjectName(QStringLiteral("gerar:") + f.second);
    botoesArquivo << b;
    // Copied by value because f refers to a list that is gone when the button is clicked.
    const QString ext = f.second;
    connect(b, &QPushButton::clicked, this, [this, ext] { gerarRelatorio(ext); });
    botoes->addWidget(b);
  }
  botoes->addStretch();
  v->addLayout(botoes);
  v->addWidget(nota(QStringLiteral(
      "O PDF traz: área inventariada, metodologia, resultados por talhão, estatística (ACS por "
      "talhão e estratificada), gráficos, parcelas e assinatura. A planilha traz todos os "
      "cálculos (por talhão, estatística, parcelas e árvores).")));
  resumoRelatorio = new QLabel;
  resumoRelatorio->setWordWrap(true);
  v->addWidget(resumoRelatorio);
  v->addStretch();
  navegacao(v, 4, -1);
  return pagina;
}

void JanelaDuduridez::cabecalhoMudou() {
  // While carregando is set, the fields are not read back, so a refill in progress cannot
  // overwrite the stored header.
  if (carregando) return;
  auto texto = [this](int i) { return camposRelatorio.at(i)->text().trimmed(); };
  Relatorio::Info info;
  info.inventario = texto(0);
  info.fazenda = texto(1);
  info.municipio = texto(2);
  info.proprietario = texto(3);
  info.responsavel = texto(4);
  info.crea = texto(5);
  info.art = texto(6);
  projeto.dados.relatorio = Relatorio::infoParaJson(info);
  // The project takes the inventory's name, but an emptied field leaves the old name in place.
  // gravarRelatorio falls back on it for the file name.
  if (!info.inventario.isEmpty()) projeto.dados.nome = info.inventario;
  alterou();
}

void JanelaDuduridez::gerarRelatorio(const QString& ext) {
  // Must come before the copy below, or whatever it stores from page 3 would be absent from the
  // report.
  if (paginas->currentIndex() == 3) guardarArvores();
  // The package is processed on the worker, the file name asked here, the file written
  // on the worker again; the buttons stay off from the click to the written file.
  const Lumbrasi::Projeto copia = projeto;
  // Turns null when the window is destroyed, so a job that ends later has nothing to call.
  const QPointer<JanelaDuduridez> janela(this);
  fila->pedir(FilaProcessamento::Tipo::Arquivo, [copia, janela, ext]() -> std::function<void()> {
    // The job reads only its own copy of the project, so edits made meanwhile do not reach it. The
    // shared pointer lets the closure and the writing job use one package without copying it.
    auto pacote = std::make_shared<Relatorio::Pacote>(Lumbrasi::pacote(copia));
    pacote->criador = QStringLiteral("LUMBRASI — Cordavin Tecnologias");
    return [janela, pacote, ext] {
      if (janela) janela->gravarRelatorio(ext, pacote);
    };
  });
}

void JanelaDuduridez::gravarRelatorio(const QString& ext,
                                      const std::shared_ptr<const Relatorio::Pacote>& pacote) {
  // Checked before the dialog, so nobody picks a file name for a report that has no content.
  if (pacote->resultado.parcelas.isEmpty() || pacote->resultado.talhoes.isEmpty()) {
    mensagem(QStringLiteral("Ainda não há parcelas medidas para o relatório."), false);
    return;
  }
  const QString filtro = ext == QLatin1String("pdf")    ? QStringLiteral("PDF (*.pdf)")
                         : ext == QLatin1String("xlsx") ? QStringLiteral("Planilha Excel (*.xlsx)")
                                                        : QStringLiteral("Word (*.docx)");
  const QString inventario =
      pacote->info.inventario.isEmpty() ? projeto.dados.nome : pacote->info.inventario;
  QString destino = escolherArquivo(
      QStringLiteral("Salvar relatório"), filtro, true,
      nomeDeArquivo(QStringLiteral("Inventário Florestal - %1.%2").arg(inventario, ext)));
  // An empty path ends the request here, with nothing queued.
  if (destino.isEmpty()) return;
  // The extension is compared without regard to case: "relatorio.PDF" stays as typed, while
  // "dados.v2" becomes "dados.v2.pdf".
  if (!destino.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive))
    destino += QLatin1Char('.') + ext;
  const QPointer<JanelaDuduridez> janela(this);
  fila->pedir(
      FilaProcessamento::Tipo::Arquivo, [janela, pacote, ext, destino]() -> std::function<void()> {
        QString erro;
        // Whatever is neither pdf nor xlsx is written as docx, the same fallback as the filter
        // above. Another format has to be added in both places.
        const bool ok = ext == QLatin1String("pdf")    ? Relatorio::pdf(destino, *pacote, &erro)
                        : ext == QLatin1String("xlsx") ? Relatorio::xlsx(destino, *pacote, &erro)
                                                       : Relatorio::docx(destino, *pacote, &erro);
        return [janela, ok, erro, destino] {
          // If the window was closed meanwhile, only the messages are dropped; the writer has
          // already finished.
          if (!janela) return;
          if (ok) {
            janela->statusBar()->showMessage(
                QStringLiteral("Relatório gerado: %1").arg(QFileInfo(destino).fileName()), 10000);
            janela->resumoRelatorio->setText(QStringLiteral("Relatório gerado: %1").arg(destino));
          } else {
            // The last report's line would read as if this one had been written.
            janela->resumoRelatorio->setText(
                QStringLiteral("Relatório não gerado: %1").arg(destino));
            janela->mensagem(
                erro.isEmpty() ? QStringLiteral("Não foi possível gerar o relatório.") : erro,
                true);
          }
        };
      });
}
