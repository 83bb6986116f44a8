// The smart perimeter's window: its layout and widgets, the settings they start from, every
// widget and minimap callable wired to its handler, a resumed session's choices put back,
// the lock of a session already in the drawing, the hand-linking switch and the zoom on an
// adjustment.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "base/AppTheme.h"
#include "base/CoordConvert.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdFile.h"
#include "imagery/ImageLinks.h"
#include "imagery/SavedServer.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"
#include "mainwindow/perimeter/PerimetroSessoes.h"

namespace PerimetroInteligente {

namespace {

QLabel* legenda(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QStringLiteral("mrvdSection"));
  QFont f = l->font();
  f.setWeight(QFont::Bold);
  l->setFont(f);
  return l;
}

QPushButton* botao(const QString& texto, const char* nome, QWidget* pai,
                   const QString& dica = QString()) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QLatin1String(nome));
  if (!dica.isEmpty()) b->setToolTip(dica);
  return b;
}

// The check box is looked for among the children of the cell's widget, so it has to sit inside a
// container. A box set directly as the cell widget would not be found. The result is null for a
// cell without a widget.
QCheckBox* caixaDa(QTableWidget* t, int linha, int coluna) {
  QWidget* w = t->cellWidget(linha, coluna);
  return w ? w->findChild<QCheckBox*>() : nullptr;
}

// The text "abc" fails to convert, while "nan" may convert and is stopped by the finite test; both
// give 50. The range is not checked here: the spin box does that, so a saved 5000 shows as 1000.
double limiteSalvo() {
  bool ok = false;
  const double v =
      MrvdFile::settings()->value(QStringLiteral("Feicoes/limite"), 50.0).toDouble(&ok);
  return ok && std::isfinite(v) ? v : 50.0;
}

const QString kFeito = QStringLiteral(
    "QPushButton{color:#1b5e20;font-weight:bold;border:1px solid #2e7d32;background:#e8f5e9;}");

// The image links offered as background: the user's own, then the state portal's layers when
// the points lie in the state of São Paulo.
void linksDeImagem(EstadoPerimetro& e) {
  // Rebuilt from nothing on each call. The order matters, since the image combo is filled from
  // this list and its index is used to look the link up again.
  e.linksImagem.clear();
  for (const SavedServer& s : userServers())
    if (s.kind == 2) e.linksImagem.append(s);
  if (e.posicoes.isEmpty() || !isValidUtmZone(e.fuso)) return;
  double sx = 0, sy = 0;
  for (const QPointF& p : e.posicoes) {
    sx += p.x();
    sy += p.y();
  }
  const double n = double(e.posicoes.size());
  // The mean of the points stands for the whole survey: eastings 300000 and 300400 are tested as
  // 300200. The division is sound because an empty list has already returned.
  CoordConvert::Utm u;
  u.easting = sx / n;
  u.northing = sy / n;
  u.zone = e.fuso;
  const CoordConvert::Geo g = CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);
  // A plain rectangle of degrees around the state, so strips of its neighbours pass as well.
  // Latitude -23.5 with longitude -46.6 passes; -22.9 with -43.2 fails, as -43.2 is not below
  // -44.1. Written as the negation of the whole test, it also returns when a coordinate is NaN.
  if (!(g.latitude > -25.4 && g.latitude < -19.7 && g.longitude > -53.2 && g.longitude < -44.1))
    return;
  for (const ImagemSP& sp : kImagensSP) {
    SavedServer s;
    s.kind = 2;
    s.name = QString::fromUtf8(sp.title);
    s.address = urlImagemSP(QString::fromUtf8(sp.layer));
    s.maxZoom = 19;
    e.linksImagem.append(s);
  }
}

}  // namespace

// Works in three stages that must keep their order: the widgets, then their starting values, then
// the signals. Connected earlier, the starting values would already set off recomputes and image
// requests. The handlers hold the state by reference, so it must outlive the dialog; the dialog is
// the context of the connections, which end with it.
QDialog* construirJanela(MainWindow& janela, EstadoPerimetro& e) {
  auto* d = new QDialog(&janela);
  d->setObjectName(QStringLiteral("dialogoPerimetroInteligente"));
  d->setWindowTitle(QStringLiteral("Perímetro Inteligente — %1 (%2 pontos)")
                        .arg(PerimetroSessoes::nomeDoArquivo(e.arquivoPontos),
                             QString::number(e.pontosLevantamento.size())));
  d->setStyleSheet(panelDialogStyleSheet(janela.darkTheme));
  d->resize(1400, 760);
  e.dialogo = d;
  e.temaEscuro = janela.darkTheme;

  // Widgets are made in layout order, each with the dialog as parent: Tab follows that order.
  auto* raiz = new QVBoxLayout(d);
  auto* topo = new QHBoxLayout;
  raiz->addLayout(topo, 1);
  auto* esquerda = new QVBoxLayout;
  topo->addLayout(esquerda, 5);
  auto* barra = new QHBoxLayout;
  esquerda->addLayout(barra, 0);
  e.sateliteMinimapa = botao(QStringLiteral("Satélite"), "sateliteMinimapa", d,
                             QStringLiteral("Imagem de fundo no minimapa (as imagens online da "
                                            "barra Imagem de fundo); recarrega com mais detalhe "
                                            "no zoom"));
  e.sateliteMinimapa->setCheckable(true);
  e.sateliteMinimapa->setStyleSheet(
      QStringLiteral("QPushButton:checked{background:#2e7d32;color:white;border-color:#1b5e20;}"));
  barra->addWidget(e.sateliteMinimapa);
  e.imagemMinimapa = new QComboBox(d);
  e.imagemMinimapa->setObjectName(QStringLiteral("imagemMinimapa"));
  e.imagemMinimapa->setPlaceholderText(QStringLiteral("nenhum link de imagem cadastrado"));
  e.imagemMinimapa->setMinimumWidth(180);
  barra->addWidget(e.imagemMinimapa);
  barra->addWidget(new QLabel(QStringLiteral("Opacidade"), d));
  e.opacidadeMinimapa = new QSlider(Qt::Horizontal, d);
  e.opacidadeMinimapa->setObjectName(QStringLiteral("opacidadeMinimapa"));
  // The slider stops at 10, so the image can be faint but not invisible. The minimap receives the
  // value divided by 100, here from 0.1 to 1.0.
  e.opacidadeMinimapa->setRange(10, 100);
  e.opacidadeMinimapa->setFixedWidth(110);
  barra->addWidget(e.opacidadeMinimapa);
  e.opacidadeRotulo = new QLabel(d);
  barra->addWidget(e.opacidadeRotulo);
  barra->addStretch(1);
  e.minimapa = new MinimapaFeicoes(d);
  esquerda->addWidget(e.minimapa, 1);

  auto* direita = new QVBoxLayout;
  topo->addLayout(direita, 4);
  direita->addWidget(legenda(QStringLiteral("FEIÇÕES"), d));
  // preencherJanela reads these columns by number: 0 the inclusion box, 1 the name, 3 the layer, 4
  // the offset and 5 the extension box. Moving a column here means changing it there, and wherever
  // else the rows are filled or read.
  e.tabelaFeicoes = new QTableWidget(0, 6, d);
  QTableWidget* tf = e.tabelaFeicoes;
  tf->setObjectName(QStringLiteral("tabelaFeicoes"));
  tf->setHorizontalHeaderLabels({QString(), QStringLiteral("Feição"), QStringLiteral("Pts"),
                                 QStringLiteral("Camada"), QStringLiteral("Offset/lado"),
                                 QStringLiteral("Alongar")});
  tf->verticalHeader()->hide();
  tf->verticalHeader()->setDefaultSectionSize(36);
  tf->setSelectionMode(QAbstractItemView::NoSelection);
  tf->horizontalHeader()->setStretchLastSection(true);
  // Tab leaves the tables for the buttons instead of walking through their cells.
  tf->setTabKeyNavigation(false);
  direita->addWidget(tf, 2);
  direita->addWidget(legenda(QStringLiteral("AJUSTES — confira cada um"), d));
  // Row n of this table stands for entry n of resultado.ajustes; focarAjuste uses the clicked row
  // as that index. Sorting the table would break the match.
  e.tabelaAjustes = new QTableWidget(0, 3, d);
  QTableWidget* ta = e.tabelaAjustes;
  ta->setObjectName(QStringLiteral("tabelaAjustes"));
  ta->horizontalHeader()->hide();
  ta->verticalHeader()->hide();
  ta->setSelectionBehavior(QAbstractItemView::SelectRows);
  ta->setSelectionMode(QAbstractItemView::SingleSelection);
  ta->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ta->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  ta->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  ta->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
  ta->setWordWrap(true);
  ta->setTabKeyNavigation(false);
  direita->addWidget(ta, 1);
  auto* linhaEstado = new QHBoxLayout;
  e.estadoAjustes = new QLabel(d);
  e.estadoAjustes->setObjectName(QStringLiteral("estadoAjustes"));
  // Without this the label guesses the format, and a text that looks like markup would be rendered
  // instead of shown as written.
  e.estadoAjustes->setTextFormat(Qt::PlainText);
  linhaEstado->addWidget(e.estadoAjustes, 1);
  e.confirmarTodosAjustes = botao(QStringLiteral("Confirmar todos"), "confirmarTodosAjustes", d);
  linhaEstado->addWidget(e.confirmarTodosAjustes, 0);
  direita->addLayout(linhaEstado);
  auto* linhaLimite = new QHBoxLayout;
  linhaLimite->addWidget(new QLabel(QStringLiteral("Alongar/aparar até"), d));
  e.limiteAlongar = new MrvdDoubleSpinBox(d);
  e.limiteAlongar->setObjectName(QStringLiteral("limiteAlongar"));
  // The range comes before the value. With the default maximum of 99.99, a saved limit of 250
  // would be cut down on entry.
  e.limiteAlongar->setRange(1.0, 1000.0);
  e.limiteAlongar->setDecimals(1);
  e.limiteAlongar->setSuffix(QStringLiteral(" m"));
  e.limiteAlongar->setValue(limiteSalvo());
  linhaLimite->addWidget(e.limiteAlongar);
  linhaLimite->addStretch(1);
  direita->addLayout(linhaLimite);
  direita->addWidget(legenda(QStringLiteral("PERÍMETRO"), d));
  e.infoPerimetro = new QLabel(d);
  e.infoPerimetro->setObjectName(QStringLiteral("infoPerimetro"));
  e.infoPerimetro->setTextFormat(Qt::PlainText);
  e.infoPerimetro->setWordWrap(true);
  direita->addWidget(e.infoPerimetro);

  auto* baixo = new QHBoxLayout;
  raiz->addLayout(baixo, 0);
  e.editarCodigos = botao(QStringLiteral("Editar códigos..."), "editarCodigos", d);
  e.inserirPontoCoordenada = botao(QStringLiteral("Inserir Ponto..."), "inserirPontoCoordenada", d);
  e.ligarPontos = botao(QStringLiteral("Ligar Pontos"), "ligarPontos", d,
                        QStringLiteral("Delimita à mão: clique nos pontos em ordem no minimapa e "
                                       "escolha a feição (cerca, estrada, córrego, divisa...)"));
  e.ligarPontos->setCheckable(true);
  e.ligarAutomatico =
      botao(QStringLiteral("Ligar Automático"), "ligarAutomatico", d,
            QStringLiteral("Liga sozinho os pontos sem código: na ordem do arquivo, pulando para o "
                           "ponto mais perto quando o próximo está longe; fecha a linha quando "
                           "volta ao começo"));
  e.inserirVerticesPerimetro =
      botao(QStringLiteral("Inserir Vértices"), "inserirVerticesPerimetro", d,
            QStringLiteral("Insere no desenho, desliga a camada Pontos_Importados e abre a "
                           "Pontuação Automática (Normal ou SIGEF) no perímetro"));
  e.inserirConfrontantePerimetro =
      botao(QStringLiteral("Inserir Confrontante"), "inserirConfrontantePerimetro", d,
            QStringLiteral("Insere no desenho e abre o Inserir Confrontantes no perímetro (use "
                           "depois do Inserir Vértices para os códigos dos vértices aparecerem)"));
  e.inserirTabelaPerimetro =
      botao(QStringLiteral("Inserir Tabela"), "inserirTabelaPerimetro", d,
            QStringLiteral("Insere no desenho e abre a tabela do perímetro (Gerar Tabela), "
                           "começando no vértice mais ao norte"));
  e.inserirCarimboPerimetro = botao(
      QStringLiteral("Inserir Carimbo"), "inserirCarimboPerimetro", d,
      QStringLiteral("Insere no desenho e abre o Inserir Carimbo (modelo e escala da folha)"));
  e.inserirPerimetroInteligente =
      botao(QStringLiteral("Inserir no Desenho"), "inserirPerimetroInteligente", d);
  e.iniciarFluxoPerimetro =
      botao(QStringLiteral("Iniciar fluxo ›"), "iniciarFluxoPerimetro", d,
            QStringLiteral("Insere no desenho e segue as etapas uma depois da outra: Vértices › "
                           "Confrontantes › Tabela › Carimbo"));
  e.iniciarFluxoPerimetro->setStyleSheet(QStringLiteral(
      "QPushButton{background:#2e7d32;color:white;border:1px solid #1b5e20;font-weight:bold;}"
      "QPushButton:disabled{background:#9fbfa1;color:#eef3ee;}"));
  for (QPushButton* b :
       {e.editarCodigos, e.inserirPontoCoordenada, e.ligarPontos, e.ligarAutomatico})
    baixo->addWidget(b);
  baixo->addStretch(1);
  for (QPushButton* b :
       {e.inserirVerticesPerimetro, e.inserirConfrontantePerimetro, e.inserirTabelaPerimetro,
        e.inserirCarimboPerimetro, e.inserirPerimetroInteligente, e.iniciarFluxoPerimetro})
    baixo->addWidget(b);
  // Only the two marked buttons answer Enter: a button that takes the focus (the satellite
  // switch first of all) must not become the default.
  for (QPushButton* b : d->findChildren<QPushButton*>()) b->setAutoDefault(false);
  e.iniciarFluxoPerimetro->setDefault(true);
  e.inserirVerticesPerimetro->setDefault(true);

  // The settings the widgets start from, before any signal is connected.
  linksDeImagem(e);
  for (const SavedServer& s : e.linksImagem) e.imagemMinimapa->addItem(s.name);
  if (!e.linksImagem.isEmpty()) {
    // The first link is the fallback. A saved name that is no longer in the list gives -1 and
    // leaves it chosen; of two links with the same name the first is taken.
    e.imagemMinimapa->setCurrentIndex(0);
    const int salvo = e.imagemMinimapa->findText(
        MrvdFile::settings()->value(QStringLiteral("Feicoes/sateliteImagem")).toString(),
        Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (salvo >= 0) e.imagemMinimapa->setCurrentIndex(salvo);
  }
  e.imagemMinimapa->setEnabled(!e.linksImagem.isEmpty());
  e.opacidadeMinimapa->setValue(
      MrvdFile::settings()->value(QStringLiteral("Feicoes/sateliteOpacidade"), 70).toInt());
  // The slider's signal is not connected yet, so the label and the minimap are brought in line by
  // hand: 70 gives "70%" and 0.7. A stored value outside the slider's range has already been
  // pulled into it, which is why it is read back from the slider.
  e.opacidadeRotulo->setText(QStringLiteral("%1%").arg(e.opacidadeMinimapa->value()));
  e.minimapa->opacidadeImagem = e.opacidadeMinimapa->value() / 100.0;

  // Single shot, so one pause gives one recompute. The timer belongs to the dialog and cannot fire
  // after it is gone.
  e.adiamento = new QTimer(d);
  e.adiamento->setSingleShot(true);
  e.adiamento->setInterval(200);
  QObject::connect(e.adiamento, &QTimer::timeout, d, [&e] {
    if (e.recalcular) e.recalcular();
  });

  // The handlers reach the main window through this guarded pointer and test it on each click,
  // since it turns null if the window is destroyed.
  QPointer<MainWindow> pj(&janela);
  // This button and the next only close the dialog; nothing is inserted in their handlers. accept
  // ends with result 1 and the flow button with 6, so whoever opened the dialog can tell which way
  // it was left.
  QObject::connect(e.inserirPerimetroInteligente, &QPushButton::clicked, d, &QDialog::accept);
  QObject::connect(e.iniciarFluxoPerimetro, &QPushButton::clicked, d, [d] { d->done(6); });
  QObject::connect(e.inserirVerticesPerimetro, &QPushButton::clicked, d, [&e] {
    // A click can come inside the 200 ms pause. If the limit goes from 50 to 80 and the button is
    // pressed 100 ms later, the result still belongs to 50 until this call finishes the recompute.
    concluirRecalculo(e);
    if (e.pontuarVertices) e.pontuarVertices();
  });
  // Builds the click handler of a follow-up step. Number, button and label are copied into the
  // returned closure, because the parameters are gone by the time of the click. The numbers are
  // those executarEtapa expects and do not follow the order of the buttons: the table is 5 and the
  // stamp 4.
  const auto etapa = [&e, pj](int tipo, QPushButton* b, const QString& rotulo) {
    return [&e, pj, tipo, b, rotulo] {
      concluirRecalculo(e);
      if (pj && e.dialogo) executarEtapa(*pj, e, tipo, b, rotulo);
    };
  };
  QObject::connect(
      e.inserirConfrontantePerimetro, &QPushButton::clicked, d,
      etapa(3, e.inserirConfrontantePerimetro, QStringLiteral("Confrontantes inseridos")));
  QObject::connect(e.inserirTabelaPerimetro, &QPushButton::clicked, d,
                   etapa(5, e.inserirTabelaPerimetro, QStringLiteral("Tabela inserida")));
  QObject::connect(e.inserirCarimboPerimetro, &QPushButton::clicked, d,
                   etapa(4, e.inserirCarimboPerimetro, QStringLiteral("Carimbo inserido")));
  QObject::connect(e.confirmarTodosAjustes, &QPushButton::clicked, d, [&e] { confirmarTodos(e); });
  QObject::connect(e.tabelaAjustes, &QTableWidget::cellClicked, d,
                   [&e](int linha, int coluna) { focarAjuste(e, linha, coluna); });
  // Reports changes to the table's items, such as an edited layer name. The check boxes and spin
  // boxes are cell widgets, which do not emit this signal and need connections of their own.
  QObject::connect(e.tabelaFeicoes, &QTableWidget::itemChanged, d, [&e] {
    if (e.recalcular) e.recalcular();
  });
  // Typing "120" is three changes: the recompute waits for the last one.
  QObject::connect(e.limiteAlongar, &QDoubleSpinBox::valueChanged, d,
                   [&e] { agendarRecalculo(e); });
  QObject::connect(e.opacidadeMinimapa, &QSlider::valueChanged, d, [&e](int v) {
    e.opacidadeRotulo->setText(QStringLiteral("%1%").arg(v));
    e.minimapa->opacidadeImagem = v / 100.0;
    e.minimapa->update();
  });
  // Connected to toggled and not to clicked, so that setChecked from code runs the handler as
  // well. The saved switch put back at the end of this function depends on it.
  QObject::connect(e.sateliteMinimapa, &QPushButton::toggled, d,
                   [&e](bool ligado) { alternarSatelite(e, ligado); });
  // With the satellite off, a new choice fetches nothing; switching it on applies the link chosen
  // by then. With it on, a source that fails schedules no read.
  QObject::connect(e.imagemMinimapa, &QComboBox::currentIndexChanged, d, [&e] {
    if (e.sateliteMinimapa->isChecked() && aplicarFonteImagem(e)) e.minimapa->agendarImagem();
  });
  QObject::connect(e.editarCodigos, &QPushButton::clicked, d, [&e, pj] {
    if (pj) editorCodigos(*pj, e);
  });
  QObject::connect(e.inserirPontoCoordenada, &QPushButton::clicked, d, [&e, pj] {
    if (pj) inserirPontoPorCoordenadas(*pj, e);
  });
  // The toggled signal also covers the button being released from code, so ending the linking has
  // one entry point.
  QObject::connect(e.ligarPontos, &QPushButton::toggled, d,
                   [&e](bool ligado) { alternarLigacao(e, ligado); });
  QObject::connect(e.ligarAutomatico, &QPushButton::clicked, d, [&e, pj] {
    if (pj) ligacaoAutomatica(*pj, e);
  });
  MinimapaFeicoes* m = e.minimapa;
  m->aoClicar = [&e](const QPointF& p) { cliqueMinimapa(e, p); };
  m->aoTerminar = [&e] { terminarLigacao(e, false); };
  m->aoDesfazer = [&e] { desfazerClique(e); };
  m->aoCancelar = [&e] { pararLigacao(e); };
  QPointer<MinimapaFeicoes> pm(m);
  // The guarded pointer goes along with the request because the read ends later, when the minimap
  // may no longer exist. The generation comes back with the result and is compared there.
  m->pedirImagem = [&e, pm](const QRectF& area, const QSize& pixels, int geracao) {
    buscarImagemFundo(e, pm, area, pixels, geracao);
  };
  // accept, reject and done all emit finished, so the settings are kept whichever way the dialog
  // is closed.
  QObject::connect(d, &QDialog::finished, d, [&e] { guardarSatelite(e); });

  // Checked from the event loop, after this function has returned and the caller can have filled
  // the dialog. Done here, the source would be prepared before the first content is in place. The
  // dialog is the timer's context, so nothing runs if it is destroyed first.
  if (MrvdFile::settings()->value(QStringLiteral("Feicoes/satelite"), false).toBool() &&
      !e.linksImagem.isEmpty())
    QTimer::singleShot(0, d, [&e] {
      if (e.sateliteMinimapa) e.sateliteMinimapa->setChecked(true);
    });
  return d;
}

// A resumed session goes back in a fixed order. The limit, decisions and click come before
// reagruparFeicoes, whose recompute uses them. The row values come after it, since it rebuilds the
// table and would wipe them. A second recompute then takes the rows in, and the marks and the lock
// come last.
void preencherJanela(EstadoPerimetro& e, const PerimetroSessoes::SessaoLida* sessao) {
  if (!sessao) {
    reagruparFeicoes(e);
    return;
  }
  const PerimetroSessoes::SessaoLida& s = *sessao;
  if (e.limiteAlongar && s.temLimite) {
    // Blocked so that the stored limit does not schedule a recompute of its own; the regrouping
    // below computes with it anyway.
    const bool antes = e.limiteAlongar->blockSignals(true);
    e.limiteAlongar->setValue(s.limite);
    e.limiteAlongar->blockSignals(antes);
  }
  for (auto it = s.ajustes.cbegin(); it != s.ajustes.cend(); ++it)
    e.decisoesAjustes.insert(it.key(), it.value());
  if (s.temClique) {
    e.clique = s.clique;
    e.temClique = true;
  }
  reagruparFeicoes(e);

  if (QTableWidget* t = e.tabelaFeicoes) {
    // Without the block each layer name written would emit itemChanged and recompute the whole
    // result, once per row. A single recompute follows the loop.
    const bool antes = t->blockSignals(true);
    // Rows are matched by position and stop at the shorter list: with 6 rows and 4 stored, the
    // last two keep what the regrouping gave them.
    for (int r = 0; r < t->rowCount() && r < s.linhas.size(); ++r) {
      const QJsonObject o = s.linhas.at(r).toObject();
      // A row whose feature was renamed since is another line now.
      if (const QTableWidgetItem* nome = t->item(r, 1);
          nome && nome->text() != o.value(QStringLiteral("nome")).toString())
        continue;
      if (QCheckBox* c = caixaDa(t, r, 0)) {
        const bool b = c->blockSignals(true);
        // A row stored without this value counts as included. The layer and the extension box fall
        // back to what the rebuilt row already shows.
        c->setChecked(o.value(QStringLiteral("incluir")).toBool(true));
        c->blockSignals(b);
      }
      if (QTableWidgetItem* camada = t->item(r, 3))
        camada->setText(o.value(QStringLiteral("camada")).toString(camada->text()));
      double offset = 0;
      if (auto* s4 = qobject_cast<QDoubleSpinBox*>(t->cellWidget(r, 4))) {
        const bool b = s4->blockSignals(true);
        const QJsonValue v = o.value(QStringLiteral("offset"));
        if (v.isDouble() && std::isfinite(v.toDouble())) s4->setValue(v.toDouble());
        s4->blockSignals(b);
      }
      // Read again apart from the spin box, which may be missing or may limit the number to its
      // range. Here the stored number itself counts, and 0 stands for a missing or non-finite one.
      if (const QJsonValue v = o.value(QStringLiteral("offset"));
          v.isDouble() && std::isfinite(v.toDouble()))
        offset = v.toDouble();
      if (QCheckBox* c = caixaDa(t, r, 5)) {
        const bool b = c->blockSignals(true);
        c->setChecked(o.value(QStringLiteral("alongar")).toBool(c->isChecked()));
        // A line with an offset cannot be extended: an offset of 3.5 disables the box, while 0
        // leaves it as the regrouping set it. The second condition keeps a box that was already
        // disabled from being enabled here.
        c->setEnabled(!(offset > 0) && c->isEnabled());
        c->blockSignals(b);
      }
    }
    t->blockSignals(antes);
  }
  // Runs before the steps are marked, because the recompute also sets texts and buttons and could
  // overwrite the marks and the lock below.
  if (e.recalcular) e.recalcular();

  if (s.feitoVertices) {
    e.feitoVertices = true;
    if (e.inserirVerticesPerimetro) {
      e.inserirVerticesPerimetro->setText(QStringLiteral("✓ Vértices inseridos"));
      e.inserirVerticesPerimetro->setStyleSheet(kFeito);
    }
  }
  if (s.feitoConfrontante) {
    e.feitoConfrontante = true;
    marcarFeito(e.inserirConfrontantePerimetro, QStringLiteral("Confrontantes inseridos"));
  }
  if (s.feitoTabela) {
    e.feitoTabela = true;
    marcarFeito(e.inserirTabelaPerimetro, QStringLiteral("Tabela inserida"));
  }
  if (s.feitoCarimbo) {
    e.feitoCarimbo = true;
    marcarFeito(e.inserirCarimboPerimetro, QStringLiteral("Carimbo inserido"));
  }
  // Four points are the smallest closed ring: a triangle with its first point repeated at the end.
  // The stored ring is taken back as it was inserted, so the follow-up steps work on that one and
  // not on a newly computed area.
  if (s.inserido && s.perimetro.size() >= 4) {
    e.inserido = true;
    e.perimetroInserido = s.perimetro;
    for (QWidget* w :
         std::initializer_list<QWidget*>{e.tabelaFeicoes, e.tabelaAjustes, e.limiteAlongar,
                                         e.editarCodigos, e.inserirPontoCoordenada, e.ligarPontos,
                                         e.ligarAutomatico, e.confirmarTodosAjustes, e.minimapa})
      if (w) w->setEnabled(false);
    if (QPushButton* b = e.inserirPerimetroInteligente) {
      b->setText(QStringLiteral("Finalizar"));
      b->setToolTip(
          QStringLiteral("Já está no desenho — fecha o Perímetro Inteligente (o andamento "
                         "fica guardado para continuar depois)"));
      b->setEnabled(true);
    }
    // Enabled explicitly, since the recompute above may have left them disabled; the follow-up
    // steps must stay within reach after the insertion.
    for (QPushButton* b :
         {e.inserirVerticesPerimetro, e.inserirConfrontantePerimetro, e.inserirTabelaPerimetro,
          e.inserirCarimboPerimetro, e.iniciarFluxoPerimetro})
      if (b) b->setEnabled(true);
    if (e.infoPerimetro)
      e.infoPerimetro->setText(e.infoPerimetro->text() +
                               QStringLiteral(" · ✓ já inserido no desenho"));
  }
}

// Handles both ends of hand linking. Switching on starts from an empty line and gives the minimap
// the focus, so that key presses go there and not to the button. Switching off keeps what was
// clicked if it can form a line.
void alternarLigacao(EstadoPerimetro& e, bool ligado) {
  MinimapaFeicoes* m = e.minimapa;
  if (ligado) {
    e.cliquesLigacao.clear();
    if (m) {
      m->modoLigacao = true;
      m->caminhoLigacao.clear();
      m->setFocus(Qt::OtherFocusReason);
      m->update();
    }
    return;
  }
  // One click makes no line and is dropped. Two or more go on as an open line, for which
  // terminarLigacao asks the feature.
  if (e.cliquesLigacao.size() < 2)
    pararLigacao(e);
  else
    terminarLigacao(e, false);
}

void focarAjuste(EstadoPerimetro& e, int linha, int coluna) {
  Q_UNUSED(coluna);
  MinimapaFeicoes* m = e.minimapa;
  // The table can briefly show rows of an earlier result while a newer one has fewer adjustments,
  // so the row is checked against the current list.
  if (!m || linha < 0 || linha >= e.resultado.ajustes.size()) return;
  const QList<QPointF>& trecho = e.resultado.ajustes[linha].trecho;
  if (trecho.isEmpty()) return;
  double x0 = trecho.first().x(), x1 = x0, y0 = trecho.first().y(), y1 = y0;
  for (const QPointF& p : trecho) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  m->ajusteDestacado = linha;
  // Marks the view as the user's own before centre and scale are set, in the place of the fitted
  // one.
  m->vistaDoUsuario = true;
  m->centro = QPointF((x0 + x1) / 2, (y0 + y1) / 2);
  // Fits 2.5 times the longer side of the stretch, and at least 120 m, into the shorter side of
  // the minimap. On 800 by 600 pixels, a stretch of 100 by 40 m gives 600 / 250 = 2.4 pixels per
  // metre. One of 10 m would give 25 m, so 120 counts and the scale is 5. The minimum also avoids
  // dividing by zero when all the points coincide.
  m->escala = MinimapaFeicoes::escalaValida(std::min(m->width(), m->height()) /
                                            std::max(2.5 * std::max(x1 - x0, y1 - y0), 120.0));
  m->update();
  // The background belongs to the previous view, so a read for the new one is scheduled after the
  // repaint.
  m->agendarImagem();
}

}  // namespace PerimetroInteligente
