// Perímetro Inteligente: a run over a points file, or over a session kept in the drawing, in
// its dialog; on closing, the session is stored, the result inserted when asked and the
// property workflow started from it.
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QUuid>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "base/CoordConvert.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/ZoneCheckUtm.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"
#include "mainwindow/perimeter/PerimetroSessoes.h"
#include "mainwindow/points/ImportPontosDialog.h"
#include "mainwindow/points/ImportedPoints.h"

namespace {

const QString kTitulo = QStringLiteral("Perímetro Inteligente");

QPointF noFuso(const QPointF& p, int de, int para) {
  const CoordConvert::Utm u = CoordConvert::toZone({p.x(), p.y(), de}, para);
  return QPointF(u.easting, u.northing);
}

// The survey points of zone `de` written in zone `para`, when every one lies in its strip;
// else `porque` says which zone they are in and nothing changes.
bool levarPontos(std::vector<ImportPontos::Ponto>& pontos, int de, int para, QString* porque) {
  QVector<QPointF> posicoes;
  posicoes.reserve(qsizetype(pontos.size()));
  for (const ImportPontos::Ponto& p : pontos) posicoes.push_back(QPointF(p.e, p.n));
  ZoneCheck::Place fora;
  if (!ZoneCheck::carryToZone(posicoes, de, para, &fora)) {
    *porque = ZoneCheck::outsideZoneUtmText(fora, para);
    return false;
  }
  for (std::size_t i = 0; i < pontos.size(); ++i) {
    pontos[i].e = posicoes[qsizetype(i)].x();
    pontos[i].n = posicoes[qsizetype(i)].y();
  }
  return true;
}

// A session read in another zone than the drawing's, every position in it written in the
// drawing's: its hand-made lines still meet their points, each converted the same way.
bool levarSessao(PerimetroSessoes::SessaoLida& l, int para, QString* porque) {
  const int de = l.fuso;
  if (!levarPontos(l.pontos, de, para, porque)) return false;
  for (Feicoes::Linha& linha : l.manuais)
    for (QPointF& q : linha.pontos) q = noFuso(q, de, para);
  if (l.temClique) l.clique = noFuso(l.clique, de, para);
  for (QPointF& q : l.perimetro) q = noFuso(q, de, para);
  l.fuso = para;
  return true;
}

QString convertidos(std::size_t quantos, int de, int para) {
  return QStringLiteral("Perímetro Inteligente — %1 ponto(s) %2.")
      .arg(qulonglong(quantos))
      .arg(convertedIntoDrawingZoneText(de, para));
}

// The resume list: the position in the stored array of the session chosen, -1 for a new
// session, -2 when the user ended the command.
int escolherSessao(MainWindow* pai, const QJsonArray& sessoes, bool escuro) {
  QDialog d(pai);
  d.setObjectName(QStringLiteral("dialogoRetomarPerimetro"));
  d.setWindowTitle(kTitulo);
  d.setStyleSheet(panelDialogStyleSheet(escuro));
  auto* v = new QVBoxLayout(&d);
  const int n = int(sessoes.size());
  // A session whose workflow was concluded is no longer "em andamento".
  int concluidas = 0;
  for (const QJsonValue& s : sessoes)
    concluidas += s.toObject()
                      .value(QStringLiteral("fluxo"))
                      .toObject()
                      .value(QStringLiteral("concluido"))
                      .toBool();
  QString texto;
  if (concluidas == 0)
    texto = n == 1 ? QStringLiteral("Há um Perímetro Inteligente em andamento neste desenho:")
                   : QStringLiteral(
                         "Há %1 Perímetros Inteligentes em andamento neste desenho — "
                         "escolha um:")
                         .arg(n);
  else if (n == 1)
    texto = QStringLiteral("Há um Perímetro Inteligente neste desenho, com o fluxo concluído:");
  else
    texto = QStringLiteral(
                "Há %1 Perímetros Inteligentes neste desenho (%2 com o fluxo "
                "concluído) — escolha um:")
                .arg(n)
                .arg(concluidas);
  auto* titulo = new QLabel(texto, &d);
  titulo->setTextFormat(Qt::PlainText);
  QFont f = titulo->font();
  f.setWeight(QFont::Bold);
  titulo->setFont(f);
  v->addWidget(titulo);
  auto* lista = new QListWidget(&d);
  lista->setObjectName(QStringLiteral("listaSessoesPerimetro"));
  lista->setWordWrap(true);
  lista->setSpacing(3);
  for (int i = n - 1; i >= 0; --i) {
    auto* item = new QListWidgetItem(PerimetroSessoes::piResumo(sessoes.at(i).toObject()));
    item->setData(Qt::UserRole, i);
    lista->addItem(item);
  }
  lista->setCurrentRow(0);
  lista->setMinimumWidth(480);
  lista->setFixedHeight(std::min(n, 4) * 52 + 8);
  v->addWidget(lista);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  auto* novo = new QPushButton(QStringLiteral("Começar novo"), &d);
  novo->setObjectName(QStringLiteral("perimetroComecarNovo"));
  auto* continuar = new QPushButton(QStringLiteral("Continuar ›"), &d);
  continuar->setObjectName(QStringLiteral("perimetroContinuar"));
  continuar->setDefault(true);
  continuar->setProperty("papel", QStringLiteral("primario"));
  botoes->addWidget(novo);
  botoes->addWidget(continuar);
  v->addLayout(botoes);
  QObject::connect(novo, &QPushButton::clicked, &d, [&d] { d.done(2); });
  QObject::connect(continuar, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(lista, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
  const int r = d.exec();
  if (r == 2) return -1;
  if (r != QDialog::Accepted || !lista->currentItem()) return -2;
  const int posicao = lista->currentItem()->data(Qt::UserRole).toInt();
  return posicao >= 0 && posicao < n ? posicao : -2;
}

}  // namespace

void MainWindow::perimetroInteligente() {
  namespace PI = PerimetroInteligente;
  namespace PS = PerimetroSessoes;
  QPointer<MainWindow> self(this);
  QPointer<CadCanvas> desenho = canvas();
  if (!desenho) return;

  // 1. A stored session, or a new one.
  const QJsonArray sessoes = PS::piSessoes(desenho);
  QJsonObject sessao;
  if (!sessoes.isEmpty()) {
    const int escolha = escolherSessao(this, sessoes, darkTheme);
    if (!self) return;
    if (escolha == -2 || !desenho) {
      if (desenho) focusCommandLine();
      return;
    }
    if (escolha >= 0) sessao = sessoes.at(escolha).toObject();
  }

  EstadoPerimetro e;
  e.desenho = desenho;
  e.sessao = sessao;
  e.retomada = !sessao.isEmpty();
  e.codigos = Feicoes::codigosSalvos();
  PS::SessaoLida lida;

  if (e.retomada) {
    // 2. A workflow that was running goes on without the dialog.
    lida = PS::lerSessao(sessao, e.codigos, 0);
    // A session stored without a zone takes the drawing's, else the zone is asked for:
    // its points are never converted in a guessed one.
    if (!isValidUtmZone(lida.fuso)) {
      lida.fuso = requiredUtmZoneOrCancel(kTitulo);
      if (!self || !desenho) return;
      if (lida.fuso == 0) {
        focusCommandLine();
        return;
      }
    }
    // What the drawing holds stays in its zone: a session of another one comes into it.
    if (const int destino = zoneForImport(lida.fuso); destino != lida.fuso) {
      const int de = lida.fuso;
      QString porque;
      if (!levarSessao(lida, destino, &porque)) {
        appendCommand(kTitulo + QStringLiteral(" — ") + porque);
        MrvdMsg::warning(this, kTitulo, porque);
        focusCommandLine();
        return;
      }
      appendCommand(convertidos(lida.pontos.size(), de, destino));
    }
    e.sessaoId = sessao.value(QStringLiteral("id")).toString();
    if (lida.fluxoAtivo && !lida.fluxoConcluido && lida.perimetro.size() >= 4) {
      appendCommand(QStringLiteral("Perímetro Inteligente — continuando o fluxo de onde parou (%1)")
                        .arg(PS::nomeDoArquivo(lida.arquivo)));
      fluxoIniciar(std::vector<QPointF>(lida.perimetro.begin(), lida.perimetro.end()),
                   lida.fluxoEtapa, e.sessaoId);
      return;
    }
    // 4. The points back from the session.
    PI::carregarSessao(e, lida);
  } else {
    // 3. The points from a file.
    e.sessaoId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString caminho = MrvdFile::getOpenFileName(
        this, QStringLiteral("Perímetro Inteligente — arquivo de pontos"),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        QStringLiteral(
            "Arquivos de pontos (*.txt *.csv *.TXT *.CSV *.dat *.xyz);;Todos os arquivos (*.*)"));
    if (caminho.isEmpty() || !self || !desenho) return;
    QByteArray bytes;
    if (!ImportedPoints::readFile(this, kTitulo, caminho, &bytes)) return;
    e.arquivoPontos = caminho;
    const ImportPontos::Tabela tabela = ImportPontos::ler(bytes);
    const ImportPontos::Mapeamento mapa = ImportPontos::mapearAuto(tabela);
    const auto tem = [&](ImportPontos::Papel p) {
      return std::find(mapa.papeis.begin(), mapa.papeis.end(), p) != mapa.papeis.end();
    };
    // Without a zone from the file or the drawing, the import dialog asks for it: every
    // later step converts to geographic coordinates in this zone. The last zone used may be
    // another survey's: it is only offered there, never taken.
    e.fuso = ImportPontos::fusoDoArquivo(tabela);
    if (e.fuso < 1 && isValidUtmZone(desenho->fusoUtm)) e.fuso = desenho->fusoUtm;
    if (isValidUtmZone(e.fuso) && tem(ImportPontos::Nome) && tem(ImportPontos::Este) &&
        tem(ImportPontos::Norte)) {
      const ImportPontos::Resultado r = ImportPontos::montar(tabela, mapa.papeis, e.fuso);
      // Rows refused for a value that is no finite number or a text that is no number are
      // shown in the import dialog.
      if (r.erro.isEmpty() && !r.trocados && r.naoFinitas == 0 && r.recusadas == 0)
        e.pontosLevantamento = r.pontos;
    }
    if (e.pontosLevantamento.empty()) {
      const int ultimo = isValidUtmZone(e.fuso) ? e.fuso : 0;
      ImportPontosDialog dlg(
          caminho, bytes, ultimo, [](QComboBox* combo, int zona) { fillUtmZoneCombo(combo, zona); },
          this);
      if (ultimo == 0) dlg.sugerirFuso(savedUtmZone());
      dlg.converterParaOFusoDoDesenho(zoneForImport(0));
      const int r = dlg.exec();
      if (!self || !desenho) return;
      if (r != QDialog::Accepted) {
        appendCommand(kTitulo + QStringLiteral(" — cancelado; nenhum ponto importado."));
        focusCommandLine();
        return;
      }
      e.fuso = dlg.fuso();
      e.pontosLevantamento = dlg.pontos();
    }
    // Every later step works in the drawing's zone: points of another come into it here.
    if (const int destino = zoneForImport(e.fuso);
        destino != e.fuso && !e.pontosLevantamento.empty()) {
      QString porque;
      if (!levarPontos(e.pontosLevantamento, e.fuso, destino, &porque)) {
        appendCommand(kTitulo + QStringLiteral(" — ") + porque);
        MrvdMsg::warning(this, kTitulo, porque);
        focusCommandLine();
        return;
      }
      appendCommand(convertidos(e.pontosLevantamento.size(), e.fuso, destino));
      e.fuso = destino;
    }
    e.pontoManual = QList<bool>(qsizetype(e.pontosLevantamento.size()), false);
    e.pontoLigado = QList<bool>(qsizetype(e.pontosLevantamento.size()), false);
  }

  // 5. What follows from the points.
  if (e.pontosLevantamento.empty()) {
    MrvdMsg::warning(this, kTitulo, QStringLiteral("Nenhum ponto válido foi encontrado."));
    return;
  }
  if (lida.manuaisDescartadas > 0)
    appendCommand(QStringLiteral("Perímetro Inteligente — %1 linha(s) manual(is) da sessão "
                                 "ficaram de fora (pontos fora da lista ou feição inexistente)")
                      .arg(lida.manuaisDescartadas));
  if (!e.retomada) {
    for (const ImportPontos::Ponto& p : e.pontosLevantamento) {
      e.nomes.append(p.nome);
      e.posicoes.append(QPointF(p.e, p.n));
      if (Feicoes::ler(p.nome, e.codigos).first < 0) e.semCodigo.append(p.nome);
    }
  }
  if (!e.retomada && !e.semCodigo.isEmpty()) {
    const QStringList primeiros = e.semCodigo.mid(0, 8);
    const QString texto = QStringLiteral(
                              "%1 ponto(s) sem código de feição (estr, corr, cerca...):\n%2\n\n"
                              "Importar também como pontos? (não formam linha)")
                              .arg(QString::number(e.semCodigo.size()),
                                   primeiros.join(QStringLiteral(", ")) +
                                       (e.semCodigo.size() > 8 ? QStringLiteral(" …") : QString()));
    e.importarSemCodigo =
        MrvdMsg::question(this, kTitulo, texto, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::Yes) == QMessageBox::Yes;
    if (!self || !desenho) return;
  }
  // Zone 26 has no SIRGAS 2000 / UTM code of its own series: 5396, as everywhere.
  e.epsg = epsgOfUtmZone(e.fuso);

  // 6. The dialog.
  e.recalcular = [&e] { PI::recalcular(e); };
  e.guardarSessao = [&e] { PI::guardarSessao(e); };
  e.inserirResultado = [&e, self] {
    if (self) PI::inserirResultado(*self, e);
  };
  e.pontuarVertices = [&e, self] {
    if (self) PI::pontuarVertices(*self, e);
  };
  QPointer<QDialog> dialogo = PI::construirJanela(*this, e);
  PI::preencherJanela(e, e.retomada ? &lida : nullptr);
  if (e.retomada)
    appendCommand(QStringLiteral("Perímetro Inteligente — continuando de onde parou (%1)")
                      .arg(PS::nomeDoArquivo(e.arquivoPontos)));

  // The dialog goes before the state it points into, whichever way the run ends.
  struct Fim {
    QPointer<QDialog>& d;
    ~Fim() { delete d.data(); }
  } fim{dialogo};

  {
    QEventLoop laco;
    QObject::connect(dialogo, &QDialog::finished, &laco, &QEventLoop::quit);
    QObject::connect(dialogo, &QObject::destroyed, &laco, &QEventLoop::quit);
    // The drawing closed under the dialog ends the run: there is nothing left to store into.
    QObject::connect(desenho, &QObject::destroyed, &laco, &QEventLoop::quit);
    dialogo->setModal(true);
    dialogo->show();
    dialogo->raise();
    dialogo->activateWindow();
    laco.exec();
  }
  if (!self || !dialogo || !desenho) return;
  if (dialogo->isVisible()) dialogo->hide();

  // 7. Closed.
  const int r = dialogo->result();
  if (r == QDialog::Accepted || r == 6) PI::concluirRecalculo(e);
  if (!self || !dialogo || !desenho) return;
  e.guardarSessao();
  if (r == QDialog::Accepted || r == 6) e.inserirResultado();
  if (r == 6 && e.perimetroInserido.size() >= 4) {
    const QString camada = QStringLiteral("Pontos_Importados");
    if (desenho->layerNames().contains(camada) && desenho->layerVisible.value(camada, true))
      desenho->toggleLayer(camada);
    refreshLayers();
    desenho->update();
    e.guardarSessao();
    const std::vector<QPointF> anel(e.perimetroInserido.begin(), e.perimetroInserido.end());
    const QString id = e.sessaoId;
    delete dialogo.data();
    fluxoIniciar(anel, 1, id);
    return;
  }
  focusCommandLine();
}
