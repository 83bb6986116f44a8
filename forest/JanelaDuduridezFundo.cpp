// The map background of the forest window: the buttons of the image links, the source the
// map reads for the project's stands, and the import of a list of links.
#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolButton>

#include <cmath>

#include "base/BoundedRead.h"
#include "base/SettingsFile.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/ListaLinks.h"
#include "forest/MapaDuduridez.h"
#include "imagery/ImagemFundo.h"
#include "raster/Gdal.h"
#include "raster/OnlineSource.h"

using namespace JanelaComum;

namespace {

const QString kServidores = QStringLiteral("CamadasOnline/servidores");

// Read from the settings at each call, so a list just imported is seen without any cached copy to
// refresh.
QList<ListaLinks::Link> linksDeImagem() {
  return ListaLinks::deServidores(ajustes().value(kServidores).toStringList());
}

QString pastaCache() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/Marvendo/camadas-online/2");
}

// The prefix is what ligarFundo searches for, so the buttons built here must be named through this
// function. An empty name, the choice of no image, gives "fundo:sem".
QString nomeDoBotao(const QString& nome) {
  return QStringLiteral("fundo:") + (nome.isEmpty() ? QStringLiteral("sem") : nome);
}

}  // namespace

// Rebuilds the row from the stored links: one button per image, the import button when there are
// none, and the choice of no image at the end. The checked button follows projeto.fundo.
void JanelaDuduridez::montarBotoesFundo() {
  while (QLayoutItem* item = botoesFundo->takeAt(0)) {
    // The layout item can go at once, but the widget may be the import button whose click led to
    // this rebuild, so it is deleted after its signal has returned.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  botoesFundo->addWidget(nota(QStringLiteral("Imagem de fundo:")));
  // One group per row: the previous row's goes with its buttons.
  delete findChild<QButtonGroup*>(QStringLiteral("grupoFundo"));
  auto* grupo = new QButtonGroup(this);
  grupo->setObjectName(QStringLiteral("grupoFundo"));
  grupo->setExclusive(true);
  const QList<ListaLinks::Link> links = linksDeImagem();
  for (const ListaLinks::Link& l : links) {
    auto* b = new QToolButton;
    b->setText(l.nome);
    const QIcon icone = ImagemFundo::iconeImagemFundo(l.nome, l.url);
    b->setIcon(icone);
    b->setToolButtonStyle(icone.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    b->setCheckable(true);
    b->setChecked(l.nome == projeto.fundo);
    b->setObjectName(nomeDoBotao(l.nome));
    b->setAutoRaise(false);
    grupo->addButton(b);
    botoesFundo->addWidget(b);
    // A copy for the lambda, since l refers to a list that ends with this function.
    const QString nome = l.nome;
    connect(b, &QToolButton::clicked, this, [this, nome] { ligarFundo(nome); });
  }
  // This button stays out of the group: it starts an action and is not a choice of background.
  if (links.isEmpty()) {
    auto* importar = new QPushButton(QStringLiteral("Importar lista de links (.txt)..."));
    importar->setObjectName(QStringLiteral("importarLinks"));
    connect(importar, &QPushButton::clicked, this, [this] { importarListaLinks(); });
    botoesFundo->addWidget(importar);
  }
  auto* sem = new QToolButton;
  sem->setText(QStringLiteral("Sem imagem"));
  sem->setToolButtonStyle(Qt::ToolButtonTextOnly);
  sem->setCheckable(true);
  sem->setChecked(projeto.fundo.isEmpty());
  sem->setObjectName(nomeDoBotao(QString()));
  sem->setAutoRaise(false);
  grupo->addButton(sem);
  botoesFundo->addWidget(sem);
  connect(sem, &QToolButton::clicked, this, [this] { ligarFundo(QString()); });
}

// Brings the slider, its label, the map's image and the footer in line with the project. It
// changes nothing in the project, so it can be called after loading as well as after a choice.
void JanelaDuduridez::atualizarFundo() {
  {
    // Moving the slider from code must not look like the user changing the opacity. The block ends
    // with these braces.
    const QSignalBlocker bloqueio(opacidade);
    // Rounded because the product can fall just short: 0.29 * 100 is 28.999999999999996, which
    // truncation would turn into 28.
    opacidade->setValue(int(std::lround(projeto.opacidade * 100)));
  }
  rotuloOpacidade->setText(QStringLiteral("%1%").arg(opacidade->value()));
  const double op = projeto.opacidade;
  // Without an image, a stand or a UTM zone there is nothing to request or no place to put it. The
  // footer names just the first case, as the other two are gaps in the project's data.
  if (projeto.fundo.isEmpty() || projeto.dados.estratos.isEmpty() || projeto.fuso < 1) {
    mapa->setFundo(QString(), 0, op);
    mapa->rodape = projeto.fundo.isEmpty() ? QStringLiteral("Sem imagem de fundo") : QString();
    mapa->update();
    return;
  }
  const QList<ListaLinks::Link> links = linksDeImagem();
  // Points into links, so that list has to stay alive and unchanged until the end of the function.
  const ListaLinks::Link* link = nullptr;
  for (const ListaLinks::Link& l : links)
    if (l.nome == projeto.fundo) {
      link = &l;
      break;
    }
  if (!link) {
    mapa->setFundo(QString(), 0, op);
    mapa->rodape =
        QStringLiteral("Imagem \"%1\" não está mais na lista de links").arg(projeto.fundo);
    return;
  }
  if (!Gdal::available()) {
    mapa->rodape = QStringLiteral(
        "Imagem de fundo indisponível: componente de imagens não encontrado (reinstale o "
        "LUMBRASI).");
    mapa->setFundo(QString(), 0, op);
    return;
  }
  QRectF caixa;
  bool primeiro = true;
  // The outer ring and the further parts are joined in one list, so that a stand made of several
  // pieces is covered whole.
  for (const Inventario::Estrato& e : projeto.dados.estratos)
    for (const QVector<QPointF>& anel : QVector<QVector<QPointF>>{e.anel} + e.partes)
      for (const QPointF& v : anel) {
        // QRectF::united ignores a rectangle of zero width and height, so each vertex counts as a
        // 1 × 1 square. Vertices (0, 0) and (100, 50) give a box from (0, 0) to (101, 51).
        const QRectF r(v, QSizeF(1, 1));
        caixa = primeiro ? r : caixa.united(r);
        primeiro = false;
      }
  // A margin of 3000 m on each side shows the surroundings; the box above becomes (-3000, -3000)
  // to (3101, 3051).
  caixa.adjust(-3000, -3000, 3000, 3000);
  OnlineSource fonte;
  fonte.kind = 2;
  fonte.url = link->url;
  fonte.title = link->nome;
  fonte.maxZoom = link->zoomMaximo;
  fonte.transparent = true;
  const int epsg = Gdal::sirgasUtmEpsg(projeto.fuso, true);
  QString erro;
  const QString texto = Gdal::onlineDescriptor(fonte, caixa, epsg, pastaCache(), &erro);
  // An empty descriptor means failure, with the reason in erro. The map is then left without an
  // image and the footer tells why.
  if (texto.isEmpty()) {
    mapa->rodape = QStringLiteral("Imagem %1: %2").arg(link->nome, erro);
    mapa->setFundo(QString(), 0, op);
  } else {
    mapa->rodape = QStringLiteral("Imagem: %1 · arraste KML/KMZ/SHP para o mapa").arg(link->nome);
    mapa->setFundo(texto, epsg, op);
  }
}

// Makes the named image the project's background, an empty name meaning none, and marks the
// project as changed.
void JanelaDuduridez::ligarFundo(const QString& nome) {
  projeto.fundo = nome;
  alterado = true;
  atualizarTitulo();
  atualizarFundo();
  const QString alvo = nomeDoBotao(nome);
  // Needed because the choice can also come from code, with no click to check the button. In an
  // exclusive group the current button ignores being unchecked, but checking the target releases
  // it, so the order of the loop does not matter.
  for (QToolButton* b : findChildren<QToolButton*>())
    if (b->objectName().startsWith(QLatin1String("fundo:"))) b->setChecked(b->objectName() == alvo);
}

void JanelaDuduridez::ligarPrimeiroLink() {
  const QList<ListaLinks::Link> links = linksDeImagem();
  if (!links.isEmpty()) ligarFundo(links.first().nome);
}

// Reads the list, merges it into the settings, saves them, and then rebuilds the buttons and picks
// an image. Each failure returns before the buttons or the project are touched.
void JanelaDuduridez::importarListaLinks() {
  const QString arquivo =
      escolherArquivo(QStringLiteral("Importar lista de links de imagem"),
                      QStringLiteral("Lista de links (*.txt)"), false, QString());
  // The dialog was cancelled.
  if (arquivo.isEmpty()) return;
  QFile f;
  if (!BoundedRead::open(f, arquivo, QIODevice::ReadOnly | QIODevice::Text)) {
    mensagem(QStringLiteral("Não foi possível abrir o arquivo."), true);
    return;
  }
  // A list of links is a few kilobytes; counted as read, as a device or a FIFO tells no size.
  QByteArray lidos;
  bool passou = false;
  // A false return is a read error; passou tells that the limit was exceeded, which gets its own
  // message.
  if (!BoundedRead::readAll(f, 256ll * 1024 * 1024, &lidos, &passou)) {
    mensagem(QStringLiteral("Não foi possível abrir o arquivo."), true);
    return;
  }
  if (passou) {
    mensagem(QStringLiteral("O arquivo tem mais de 256 MB e não parece uma lista de links."), true);
    return;
  }
  QStringList recusadas;
  const QList<ListaLinks::Link> links =
      ListaLinks::lerArquivo(QString::fromUtf8(lidos), &recusadas);
  // Each line not taken is named: a link that is no web address the map can draw.
  const QString naoLidas =
      recusadas.isEmpty()
          ? QString()
          : QStringLiteral(
                "\n%1 linha(s) sem link válido (um endereço http ou https de mosaico "
                "de imagens), não importada(s): %2")
                .arg(recusadas.size())
                .arg(recusadas.join(QStringLiteral("; ")));
  if (links.isEmpty()) {
    mensagem(
        QStringLiteral("Nenhum link válido no arquivo (formato: Nome | endereço | zoom máximo).") +
            naoLidas,
        true);
    return;
  }
  // The merged list has to be in the settings before montarBotoesFundo runs, since the buttons are
  // built from there.
  QSettings& s = ajustes();
  s.setValue(kServidores, ListaLinks::juntar(links, s.value(kServidores).toStringList()));
  s.setValue(QStringLiteral("ImagemFundo/barra"), true);
  QString motivo;
  if (!SettingsFile::save(s, &motivo)) {
    mensagem(QStringLiteral("Não foi possível gravar a lista de links nas configurações.\n") +
                 SettingsFile::failureText(s.fileName(), motivo),
             true);
    return;
  }
  montarBotoesFundo();
  // If the list brings the image already in use, its address or zoom may have changed, so the map
  // is refreshed and the project stays unmarked. Otherwise the first imported link becomes the
  // background, which does change the project.
  bool mesmo = false;
  for (const ListaLinks::Link& l : links)
    mesmo = mesmo || (!projeto.fundo.isEmpty() && l.nome == projeto.fundo);
  if (mesmo)
    atualizarFundo();
  else
    ligarFundo(links.first().nome);
  statusBar()->showMessage(QStringLiteral("%1 link(s) de imagem importado(s).").arg(links.size()),
                           6000);
  // Refused lines also matter when others were taken: the status text fades after 6 seconds, while
  // this message lists them.
  if (!naoLidas.isEmpty())
    mensagem(QStringLiteral("%1 link(s) de imagem importado(s).").arg(links.size()) + naoLidas,
             true);
}
