// The window frame: menus, step list, page stack, status bar, navigation and the title.
#include "forest/JanelaDuduridez.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>

#include "base/AppInfo.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SettingsFile.h"
#include "base/SupportContact.h"
#include "forest/FilaProcessamento.h"
#include "forest/JanelaComum.h"
#include "forest/MapaDuduridez.h"
#include "forest/Motor.h"
#include "forest/Relatorio.h"
#include "forest/RelatorioNum.h"
#include "forest/RodaSoComFoco.h"

#ifndef LUMBRASI_SUPORTE
// The build may define this itself. It must be a string literal, because sobre() wraps it in
// QStringLiteral, and it serves only as the default for the "LUMBRASI/suporte" setting.
#define LUMBRASI_SUPORTE ""
#endif

namespace {

// The position in this list is the step number used everywhere: the row in `passos`, the page in
// `paginas` and the argument of irPara. A new step also needs its page added in the same place,
// the upper limit in irPara and the array in marcarPassos.
const QStringList& nomesPassos() {
  static const QStringList kNomesPassos = {
      QStringLiteral("1. Projeto"),    QStringLiteral("2. Parcelas"),
      QStringLiteral("3. Orçamento"),  QStringLiteral("4. Medições"),
      QStringLiteral("5. Resultados"), QStringLiteral("6. Relatório")};
  return kNomesPassos;
}

}  // namespace

JanelaDuduridez::JanelaDuduridez(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("janelaDuduridez"));
  new RodaSoComFoco(this);
  // The size the wizard is laid out for, within the screen it opens on: a 1366 × 768 screen
  // without a window manager shows no more than itself.
  QSize tamanho(1360, 860);
  // Each dimension is limited separately: with 1366 × 728 available, the window opens at 1360 ×
  // 728.
  if (const QScreen* tela = screen()) tamanho = tamanho.boundedTo(tela->availableGeometry().size());
  resize(tamanho);
  // A settings write nobody asked for (a remembered folder) that fails is said once: the
  // status bar is the window's history.
  SettingsFile::setTeller(this,
                          [this](const QString& texto) { statusBar()->showMessage(texto, 15000); });

  QMenu* arquivo = menuBar()->addMenu(QStringLiteral("Arquivo"));
  arquivo->addAction(QStringLiteral("Novo"), QKeySequence::New, this, [this] { novo(); });
  arquivo->addAction(QStringLiteral("Abrir..."), QKeySequence::Open, this, [this] { abrir(); });
  arquivo->addAction(QStringLiteral("Salvar"), QKeySequence::Save, this, [this] { salvar(); });
  arquivo->addAction(QStringLiteral("Salvar como..."), QKeySequence::SaveAs, this,
                     [this] { salvarComo(); });
  arquivo->addSeparator();
  arquivo->addAction(QStringLiteral("Sair"), this, [this] { close(); });
  QMenu* menuProjeto = menuBar()->addMenu(QStringLiteral("Projeto"));
  // `i` is captured by value, so each menu entry keeps its own step number after the loop ends.
  for (int i = 0; i < nomesPassos().size(); ++i)
    menuProjeto->addAction(nomesPassos().at(i), this, [this, i] { irPara(i); });
  QMenu* importar = menuBar()->addMenu(QStringLiteral("Importar"));
  importar->addAction(QStringLiteral("Áreas (KML/KMZ/SHP)..."), this,
                      [this] { importarAreasDialogo(); });
  importar->addAction(QStringLiteral("Medições (planilha .csv)..."), this,
                      [this] { importarColeta(); });
  importar->addAction(QStringLiteral("Lista de links de imagem (.txt)..."), this,
                      [this] { importarListaLinks(); });
  QMenu* relatorio = menuBar()->addMenu(QStringLiteral("Relatório"));
  menuRelatorio = relatorio;
  relatorio->addAction(QStringLiteral("Relatório em PDF..."), this,
                       [this] { gerarRelatorio(QStringLiteral("pdf")); });
  relatorio->addAction(QStringLiteral("Planilha (.xlsx)..."), this,
                       [this] { gerarRelatorio(QStringLiteral("xlsx")); });
  relatorio->addAction(QStringLiteral("Word (.docx)..."), this,
                       [this] { gerarRelatorio(QStringLiteral("docx")); });
  QMenu* suporte = menuBar()->addMenu(QStringLiteral("Suporte"));
  suporte->addAction(QStringLiteral("Sobre o LUMBRASI"), this, [this] { sobre(); });

  auto* central = new QWidget;
  auto* linha = new QHBoxLayout(central);
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(0);
  passos = new QListWidget;
  passos->setObjectName(QStringLiteral("passos"));
  passos->setFixedWidth(200);
  passos->setFrameShape(QFrame::NoFrame);
  passos->setStyleSheet(
      QStringLiteral("QListWidget{background:palette(window);border-right:1px solid "
                     "palette(mid);padding-top:8px;} "
                     "QListWidget::item{padding:10px 14px;} "
                     "QListWidget::item:selected{background:#1565c0;color:white;}"));
  passos->addItems(nomesPassos());
  paginas = new QStackedWidget;
  linha->addWidget(passos, 0);
  linha->addWidget(paginas, 1);
  setCentralWidget(central);

  montarFila();
  // Created without a parent because it belongs to no single page: irPara puts it in the layout of
  // the page being shown, which then becomes its parent. The call at the end of this constructor
  // gives it its first one.
  mapa = new MapaDuduridez(nullptr);
  // The order of these calls fixes each page's index and has to follow nomesPassos().
  paginas->addWidget(passoProjeto());
  paginas->addWidget(passoParcelas());
  paginas->addWidget(passoOrcamento());
  paginas->addWidget(passoMedicoes());
  paginas->addWidget(passoResultados());
  paginas->addWidget(passoRelatorio());

  // Connected only after the map and all pages exist, since irPara uses them without checking. The
  // row is -1 when the list has no current item.
  connect(passos, &QListWidget::currentRowChanged, this, [this](int linhaAtual) {
    if (linhaAtual >= 0) irPara(linhaAtual);
  });
  connect(mapa, &MapaDuduridez::clicado, this, [this](const QString& nome) { mapaClicado(nome); });
  connect(mapa, &MapaDuduridez::arquivosSoltos, this,
          [this](const QStringList& caminhos) { importarAreas(caminhos); });

  statusBar()->showMessage(
      QStringLiteral("Comece importando as áreas (KML/KMZ/SHP) do inventário."));
  // The project's data is loaded into the widgets before the first step is shown.
  recarregarTudo();
  irPara(0);
}

JanelaDuduridez::~JanelaDuduridez() {
  // The worker ends first: a file still being written is finished while the project lives.
  delete fila;
  // closeEvent tests this pointer before asking about a file being written, so it must not be left
  // pointing at the deleted queue.
  fila = nullptr;
  // The widgets outlive this body: a field losing the focus as they close would call a
  // handler over members already gone.
  for (QObject* filho : findChildren<QObject*>()) filho->disconnect(this);
}

// Carries a click on the map over to the tables of stands and plots. Either may be null while its
// page is not built, and a name found in neither leaves the selections as they were.
void JanelaDuduridez::mapaClicado(const QString& nome) {
  for (QTableWidget* tabela : {tabAreas, tabParcelas}) {
    if (!tabela) continue;
    // The name is in the second column of the stands table and in the first of the plots table;
    // moving those columns means changing this line.
    const int coluna = tabela == tabAreas ? 1 : 0;
    // Keeps the table from announcing the selection as if the user had made it there.
    const QSignalBlocker bloqueio(tabela);
    for (int r = 0; r < tabela->rowCount(); ++r) {
      const QTableWidgetItem* it = tabela->item(r, coluna);
      if (it && it->text() == nome) tabela->selectRow(r);
    }
  }
}

// Every change of step passes through here, from the list, the menu and the buttons. It stores
// what the page being left holds, syncs the list, shows the page and refreshes it from the
// project.
void JanelaDuduridez::irPara(int passo) {
  // Page 3 is the measurements. Its trees are stored before anything else, because the refreshes
  // below and the step marks read them from the project.
  if (paginas->currentIndex() == 3) guardarArvores();
  const int n = std::clamp(passo, 0, 5);
  {
    // Without the blocker, setCurrentRow would emit currentRowChanged and call irPara again from
    // inside itself.
    const QSignalBlocker bloqueio(passos);
    passos->setCurrentRow(n);
  }
  if (passo <= 1) {
    // The first two steps share the one map widget, which moves to whichever page is opened.
    QVBoxLayout* alvo = passo == 1 ? layoutMapaParcelas : layoutMapaProjeto;
    if (mapa->parentWidget() != alvo->parentWidget() || alvo->indexOf(mapa) < 0)
      alvo->addWidget(mapa);
    // Qt hides a widget when its parent changes, so after a move it has to be shown again.
    mapa->show();
    paginas->setCurrentIndex(n);
    // The map changes size with its page: it shows the whole project again there, fitted to
    // the size it takes now, instead of the old view cut or shifted.
    if (QLayout* l = paginas->currentWidget()->layout()) l->activate();
    mapa->enquadrar();
    if (passo == 1) {
      atualizarParcelas();
      atualizarOrcamento();
    }
  } else {
    // The other steps refresh after their page is in place; results and report are thus recomputed
    // at each visit rather than kept from the last one.
    paginas->setCurrentIndex(n);
    if (n == 2) {
      atualizarOrcamento();
    } else if (n == 3) {
      atualizarMedicoes();
    } else if (n == 4) {
      atualizarResultados();
    } else {
      // Marks the texts set below as coming from the project and not from the user's typing;
      // lowered again as soon as the fields are filled.
      carregando = true;
      const Relatorio::Info info = Relatorio::infoDeJson(projeto.dados.relatorio);
      // The values follow the order of the fields in `camposRelatorio`, so a field added there
      // needs its value at the same position. Until the report has an inventory name of its own,
      // the project's name is offered.
      const QStringList valores = {info.inventario.isEmpty() ? projeto.dados.nome : info.inventario,
                                   info.fazenda,
                                   info.municipio,
                                   info.proprietario,
                                   info.responsavel,
                                   info.crea,
                                   info.art};
      for (int i = 0; i < camposRelatorio.size() && i < valores.size(); ++i)
        camposRelatorio.at(i)->setText(valores.at(i));
      carregando = false;
      processarProjeto();
    }
  }
  // Comes last so the marks count what this change of step has just stored, such as trees typed on
  // the measurements page.
  marcarPassos(n);
}

// Plots are counted from the project, while stands and volume come from `processamento`; the
// sentence agrees with itself only after the project has been processed. Does nothing while the
// label does not exist.
void JanelaDuduridez::resumirRelatorio() {
  if (!resumoRelatorio) return;
  int medidas = 0;
  for (const Inventario::Parcela& pc : projeto.dados.parcelas)
    if (!pc.arvores.isEmpty()) ++medidas;
  resumoRelatorio->setText(
      medidas > 0
          ? QStringLiteral("%1 parcela(s) medida(s) em %2 talhão(ões) · volume total %3 m³.")
                .arg(medidas)
                .arg(processamento.talhoes.size())
                .arg(Relatorio::num(processamento.volumeTotal, 1))
          : QStringLiteral("Ainda não há parcelas medidas."));
}

// Adds the row of back and next buttons at the foot of a page. A negative step number leaves that
// button out, as the first page has nowhere to go back to and the last nothing after it.
void JanelaDuduridez::navegacao(QBoxLayout* pagina, int anterior, int seguinte,
                                const QString& textoSeguinte) {
  auto* linhaBotoes = new QHBoxLayout;
  linhaBotoes->addStretch();
  if (anterior >= 0) {
    auto* voltar = new QPushButton(QStringLiteral("‹ Voltar"));
    linhaBotoes->addWidget(voltar);
    connect(voltar, &QPushButton::clicked, this, [this, anterior] { irPara(anterior); });
  }
  if (seguinte >= 0) {
    QPushButton* proximo = JanelaComum::botao(textoSeguinte, QStringLiteral("proximo"), true);
    linhaBotoes->addWidget(proximo);
    connect(proximo, &QPushButton::clicked, this, [this, seguinte] { irPara(seguinte); });
  }
  pagina->addLayout(linhaBotoes);
}

// A step counts as done once it has any content: one stand, one plot, a budget, or one plot with
// at least one tree.
void JanelaDuduridez::marcarPassos(int atual) {
  const Inventario::Dados& d = projeto.dados;
  bool medida = false;
  for (const Inventario::Parcela& pc : d.parcelas) medida = medida || !pc.arvores.isEmpty();
  // The results and report steps are never marked: they have nothing to finish.
  const bool feito[6] = {!d.estratos.isEmpty(),
                         !d.parcelas.isEmpty(),
                         !projeto.orcamento.isEmpty(),
                         medida,
                         false,
                         false};
  // Each text is rebuilt from the plain name, so ticks do not pile up and one disappears when its
  // data is removed. The current step shows none even if done: on step 2 with stands and plots
  // present, the list reads "✓ 1. Projeto" and "2. Parcelas".
  for (int i = 0; i < 6 && i < passos->count(); ++i)
    passos->item(i)->setText(feito[i] && i != atual ? QStringLiteral("✓ ") + nomesPassos().at(i)
                                                    : nomesPassos().at(i));
}

void JanelaDuduridez::atualizarTitulo() {
  const QString nome =
      caminho.isEmpty() ? QStringLiteral("Sem título") : QFileInfo(caminho).completeBaseName();
  // Both texts go in one arg() call, which replaces them in a single pass: a file name containing
  // "%2" stays as it is. completeBaseName drops only the last extension, so "sul.v2.abc" shows as
  // "sul.v2".
  setWindowTitle(
      QStringLiteral("LUMBRASI — %1%2").arg(nome, alterado ? QStringLiteral(" *") : QString()));
}

// To be called after a change to the project; the flag is set first because the title's asterisk
// is drawn from it.
void JanelaDuduridez::alterou() {
  alterado = true;
  atualizarTitulo();
}

// Shown twice on purpose of use: the dialog for attention now, and the status bar for ten seconds
// as a trace of it.
void JanelaDuduridez::mensagem(const QString& texto, bool aviso) {
  statusBar()->showMessage(texto, 10000);
  if (aviso)
    MrvdMsg::warning(this, QStringLiteral("LUMBRASI"), texto, QMessageBox::Ok);
  else
    MrvdMsg::information(this, QStringLiteral("LUMBRASI"), texto, QMessageBox::Ok);
}

QString JanelaDuduridez::escolherArquivo(const QString& tituloDialogo, const QString& filtro,
                                         bool paraSalvar, const QString& nomeProposto) {
  // The proposed name matters only for saving; opening ignores it.
  if (paraSalvar) return MrvdFile::getSaveFileName(this, tituloDialogo, nomeProposto, filtro);
  return MrvdFile::getOpenFileName(this, tituloDialogo, QString(), filtro);
}

void JanelaDuduridez::sobre() {
  // A contact in the shared settings wins over the one built in. Trimming makes a setting of
  // blanks count as no contact.
  QString contato = JanelaComum::ajustes()
                        .value(QStringLiteral("LUMBRASI/suporte"), QStringLiteral(LUMBRASI_SUPORTE))
                        .toString()
                        .trimmed();
  // Without a contact of its own the program gives the maker's support record.
  if (contato.isEmpty()) {
    const ContatoSuporte& c = contatoSuporte();
    contato =
        QStringLiteral("%1 (%2)\nTelefone / WhatsApp: %3 · E-mail: %4\nResponsável: %5 — %6 — %7")
            .arg(c.empresa, c.cnpj, c.telefone, c.email, c.responsavel, c.profissao, c.registro);
  }
  MrvdMsg::information(
      this, QStringLiteral("Sobre o LUMBRASI"),
      QStringLiteral("LUMBRASI %1\nInventário florestal em seis passos\nCordavin Tecnologias\n"
                     "Suporte: %2")
          .arg(AppInfo::versao(), contato),
      QMessageBox::Ok);
}

// Closing may take two passes. The first asks podeFechar and, if a file is being written, ignores
// the event and leaves both flags raised; a later close finds `fechamentoAceito` set and does not
// ask the user again.
void JanelaDuduridez::closeEvent(QCloseEvent* evento) {
  if (!fechamentoAceito && !podeFechar()) {
    evento->ignore();
    return;
  }
  if (fila && fila->gravando()) {
    // The file being written is finished first; the window closes when it is.
    fechamentoAceito = true;
    // Records that the window still owes a close once the queue has finished writing.
    fecharAoTerminar = true;
    statusBar()->showMessage(QStringLiteral("Aguardando o término da gravação para fechar…"));
    evento->ignore();
    return;
  }
  evento->accept();
}
