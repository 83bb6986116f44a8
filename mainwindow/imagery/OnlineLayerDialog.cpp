// The online layer dialog: the service tabs and their capabilities, the saved servers and
// the probe of the chosen layer before the window adds it.
#include "mainwindow/imagery/OnlineLayerDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <cmath>

#include "base/CoordConvert.h"
#include "base/LogRedaction.h"
#include "base/MrvdFile.h"
#include "base/MrvdInput.h"
#include "base/MrvdMsg.h"
#include "base/MrvdSpinBox.h"
#include "base/SettingsFile.h"
#include "imagery/ImageLinks.h"
#include "imagery/SavedServer.h"
#include "mainwindow/UtmZone.h"
#include "raster/Gdal.h"

namespace {

// Lets the user pick a layer from a WMS or WMTS server and hands it to the caller as an
// OnlineSource. Each tab keeps the capabilities last read: connectServer fills them and
// addChosenLayer reads them back by row, so a connection has to come first. A WMS source passes
// through probeWms, which may rewrite its url, before support_.addLayer gets it. Replies are
// waited for in nested event loops, so the dialog can be destroyed in the middle of a method; the
// methods that fetch hold a QPointer to the dialog and test it after the wait.
const QString kTitle = QStringLiteral("Adicionar camada online");

// Values copied out of the QNetworkReply, so callers need not manage its lifetime. A status of 0
// means no HTTP answer came. failed is also true for HTTP errors such as 404, whose body can still
// carry the server's explanation.
struct Reply {
  bool finished = false;
  int status = 0;
  QString contentType, redirect, errorString;
  QByteArray body;
  bool failed = false;
};

// One GET waited for in a local event loop; empty when the window or the manager went away.
Reply fetch(QNetworkAccessManager* net, QNetworkRequest req) {
  Reply out;
  QPointer<QNetworkReply> reply = net->get(req);
  QEventLoop loop;
  QObject::connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // User events are still handled during this wait, so the calling dialog may be gone on return
  // and has to be checked there. If the reply itself was deleted meanwhile, the QPointer is null
  // and the default Reply goes back.
  loop.exec();
  if (!reply) return out;
  out.finished = true;
  out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
  out.redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl().toString();
  out.body = reply->readAll();
  out.failed = reply->error() != QNetworkReply::NoError;
  out.errorString = reply->errorString();
  // The caller of get() owns the reply; without this, each request would leave one behind for as
  // long as the manager lives.
  reply->deleteLater();
  return out;
}

QString plainSafe(const QString& t) {
  // Error texts from the network, the capabilities parser and the add callback pass through here
  // before the dialog shows them, since they can quote a full request address.
  return LogRedaction::redactAddresses(t);
}

// The candidate's failure, in one line.
QString failureLine(const QString& scheme, const Reply& r) {
  QString why;
  // The status picks the wording. A 302 names its target, cut to 90 characters; a 200 gets here
  // only when the content is not an image, so the start of the body is quoted, which is where a
  // WMS server puts its exception text; other codes show number and body. Status 0 falls back to
  // Qt's error string.
  if (r.status >= 300 && r.status <= 399)
    why = QStringLiteral("redireciona (HTTP %1) para %2")
              .arg(r.status)
              .arg(r.redirect.isEmpty() ? QStringLiteral("outro endereço") : r.redirect.left(90));
  else if (r.status == 200)
    why = QStringLiteral("o servidor respondeu %1 em vez da imagem — %2")
              .arg(r.contentType.isEmpty() ? QStringLiteral("texto") : r.contentType,
                   QString::fromUtf8(r.body).simplified().left(160));
  else if (r.status > 0)
    why = QStringLiteral("HTTP %1 — %2")
              .arg(r.status)
              .arg(QString::fromUtf8(r.body).simplified().left(160));
  else
    why = r.errorString.isEmpty() ? QStringLiteral("sem resposta") : r.errorString;
  return scheme + QStringLiteral(": ") + why;
}

}  // namespace

OnlineLayerDialog::OnlineLayerDialog(int zone, QNetworkAccessManager* net, Support support,
                                     QWidget* parent)
    : QDialog(parent),
      zone_(zone),
      epsg_(epsgOfUtmZone(zone)),
      net_(net),
      support_(std::move(support)) {
  // The object names set here and in servicePage are built per service, such as wmsUrl and
  // wmtsUrl, so that findChild can tell the two tabs apart.
  setObjectName(QStringLiteral("onlineLayerDialog"));
  setWindowTitle(kTitle);
  setModal(true);
  resize(560, 520);
  auto* layout = new QVBoxLayout(this);
  tabWidget_ = new QTabWidget;
  tabWidget_->setObjectName(QStringLiteral("onlineTabs"));
  const QList<SavedServer> saved = userServers();
  // k is at once the tab position, the index into tabs_ and the service kind (0 WMS, 1 WMTS).
  // saveServer and addChosenLayer index tabs_ with currentIndex(), so the tabs must stay in this
  // order.
  for (int k = 0; k < 2; ++k)
    tabWidget_->addTab(servicePage(k, saved),
                       k == 0 ? QStringLiteral("WMS") : QStringLiteral("WMTS"));
  layout->addWidget(tabWidget_);
  auto* transparencyRow = new QFormLayout;
  transparency_ = new MrvdSpinBox;
  transparency_->setObjectName(QStringLiteral("onlineTransparency"));
  // Stopping at 90 keeps the layer from becoming fully invisible: the opacity handed over stays
  // between 1.0 and 0.1.
  transparency_->setRange(0, 90);
  transparency_->setSuffix(QStringLiteral(" %"));
  transparency_->setValue(0);
  transparencyRow->addRow(QStringLiteral("Transparência:"), transparency_);
  layout->addLayout(transparencyRow);
  auto* info = new QLabel(
      QStringLiteral(
          "A camada entra em Camadas como “Online - …”, desenhada por baixo, já no fuso do "
          "desenho (SIRGAS 2000 / UTM %1S). Carrega só o trecho da tela e guarda cópia no "
          "computador; precisa de internet.")
          .arg(zone));
  info->setWordWrap(true);
  layout->addWidget(info);
  auto* buttons = new QDialogButtonBox;
  QPushButton* saveButton =
      buttons->addButton(QStringLiteral("Salvar servidor"), QDialogButtonBox::ActionRole);
  saveButton->setObjectName(QStringLiteral("onlineSaveServer"));
  QPushButton* addButton =
      buttons->addButton(QStringLiteral("Adicionar"), QDialogButtonBox::AcceptRole);
  addButton->setObjectName(QStringLiteral("onlineAdd"));
  addButton->setDefault(true);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  // Only the reject role is wired to the dialog itself. Adicionar goes through addChosenLayer,
  // which calls accept() once the layer is in the drawing, so a failed attempt leaves the dialog
  // open with its choices.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(saveButton, &QPushButton::clicked, this, [this] { saveServer(); });
  connect(addButton, &QPushButton::clicked, this, [this] { addChosenLayer(); });
}

QWidget* OnlineLayerDialog::servicePage(int k, const QList<SavedServer>& saved) {
  // The reference points into the fixed-size tabs_ array. Page and widgets are created without a
  // parent; the layouts and the tab widget take ownership when they are added.
  ServiceTab& t = tabs_[std::size_t(k)];
  t.kind = k;
  const QString p = k == 0 ? QStringLiteral("wms") : QStringLiteral("wmts");
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  t.saved = new QComboBox;
  t.saved->setObjectName(p + QStringLiteral("Saved"));
  // Entry 0 is a prompt without an address, which the activated handler below ignores. The other
  // entries carry their address as item data, so the visible text can differ from it.
  t.saved->addItem(QStringLiteral("— escolha ou digite o endereço abaixo —"));
  if (k == 0) t.saved->addItem(QStringLiteral("IBGE — Geoserviços (WMS)"), ibgeWmsAddress());
  for (const SavedServer& s : saved)
    if (s.kind == k)
      t.saved->addItem(QString(s.name).replace(QLatin1Char('&'), QStringLiteral("&&")), s.address);
  form->addRow(QStringLiteral("Servidor salvo:"), t.saved);
  auto* row = new QHBoxLayout;
  t.address = new QLineEdit;
  t.address->setObjectName(p + QStringLiteral("Url"));
  t.address->setPlaceholderText(
      k == 0 ? QStringLiteral("https://servidor/geoserver/ows")
             : QStringLiteral("https://servidor/wmts/1.0.0/WMTSCapabilities.xml"));
  auto* connectButton = new QPushButton(QStringLiteral("Conectar"));
  connectButton->setObjectName(p + QStringLiteral("Connect"));
  row->addWidget(t.address, 1);
  row->addWidget(connectButton);
  form->addRow(QStringLiteral("Endereço:"), row);
  v->addLayout(form);
  v->addWidget(new QLabel(QStringLiteral("Camadas do servidor:")));
  t.layers = new QListWidget;
  t.layers->setObjectName(p + QStringLiteral("Layers"));
  v->addWidget(t.layers, 1);
  t.status = new QLabel;
  t.status->setObjectName(p + QStringLiteral("Status"));
  t.status->setWordWrap(true);
  t.status->setTextFormat(Qt::PlainText);
  v->addWidget(t.status);

  // activated fires for choices made by the user, not for changes made in code, so filling the
  // list starts no connection. Picking a server copies its address to the edit and connects
  // through the same button as a typed one.
  connect(t.saved, &QComboBox::activated, this, [this, k, connectButton](int i) {
    ServiceTab& tab = tabs_[std::size_t(k)];
    if (i <= 0) return;
    tab.address->setText(tab.saved->itemData(i).toString());
    connectButton->click();
  });
  connect(t.address, &QLineEdit::returnPressed, connectButton, &QPushButton::click);
  connect(connectButton, &QPushButton::clicked, this, [this, k] { connectServer(k); });
  return page;
}

void OnlineLayerDialog::connectServer(int kind) {
  ServiceTab& tab = tabs_[std::size_t(kind)];
  QPointer<OnlineLayerDialog> guard(this);
  // The old list and capabilities go before anything can fail, so after a failed connection
  // addChosenLayer finds no layers and cannot add one from the previous server.
  tab.layers->clear();
  tab.caps = OnlineCaps::Capabilities{};
  const QString address = tab.address->text().trimmed();
  if (address.isEmpty()) {
    tab.status->setText(QStringLiteral("Digite o endereço do servidor."));
    return;
  }
  tab.status->setText(QStringLiteral("Conectando..."));
  // Gives the label a chance to repaint before the request. Handling events here can also close
  // the dialog or remove the manager, hence the check that follows.
  QApplication::processEvents();
  if (!guard || !net_) return;
  QNetworkRequest req{QUrl(OnlineCaps::capabilitiesUrl(tab.kind, address))};
  req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Marvendo"));
  req.setTransferTimeout(TempoImagens::ms(20000));
  const Reply r = fetch(net_, req);
  if (!guard) return;
  // Only a failure without a body ends here. An HTTP error that brought a body goes on to the
  // parser, whose error then reaches the status line.
  if (r.failed && r.body.isEmpty()) {
    tab.status->setText(QStringLiteral("Não foi possível conectar: ") + plainSafe(r.errorString));
    return;
  }
  tab.caps = OnlineCaps::parse(r.body);
  // The kind is compared only when parsing worked, so the parser's own error is not overwritten. A
  // WMS document read in the WMTS tab becomes an error that names the other tab.
  if (tab.caps.error.isEmpty() && tab.caps.kind != tab.kind)
    tab.caps.error = tab.kind == 1
                         ? QStringLiteral("Esse endereço é de um servidor WMS — use a aba WMS.")
                         : QStringLiteral("Esse endereço é de um servidor WMTS — use a aba WMTS.");
  if (!tab.caps.error.isEmpty()) {
    tab.status->setText(plainSafe(tab.caps.error));
    // addChosenLayer looks at caps.layers, not at the error, so layers of the wrong service have
    // to be removed here.
    tab.caps.layers.clear();
    return;
  }
  // Rows are added in the order of caps.layers, because addChosenLayer passes the row number as
  // the layer index; sorting or filtering the list alone would add the wrong layer. The name is
  // appended only when it differs from the title.
  for (const OnlineCaps::Layer& l : std::as_const(tab.caps.layers))
    tab.layers->addItem(l.title == l.name ? l.title
                                          : QStringLiteral("%1  (%2)").arg(l.title, l.name));
  if (tab.layers->count() > 0) tab.layers->setCurrentRow(0);
  tab.status->setText(QStringLiteral("%1 camada(s). Escolha uma e clique em Adicionar.")
                          .arg(tab.caps.layers.size()));
}

void OnlineLayerDialog::saveServer() {
  QPointer<OnlineLayerDialog> guard(this);
  ServiceTab& tab = tabs_[std::size_t(tabWidget_->currentIndex())];
  const QString address = tab.address->text().trimmed();
  if (address.isEmpty()) return;
  bool ok = false;
  const QString name = MrvdInput::getText(this, QStringLiteral("Salvar servidor"),
                                          QStringLiteral("Nome do servidor:"), QLineEdit::Normal,
                                          QUrl(address).host(), &ok)
                           .trimmed();
  if (!guard || !ok || name.isEmpty()) return;
  QString cause;
  if (!saveUserServer({tab.kind, name, address, 19}, &cause)) {
    MrvdMsg::warning(this, QStringLiteral("Salvar servidor"),
                     QStringLiteral("O servidor não foi salvo.\n") +
                         SettingsFile::failureText(MrvdFile::settings()->fileName(), cause));
    tab.status->setText(QStringLiteral("Servidor não salvo: %1.").arg(cause));
    return;
  }
  // Both pages read the saved servers once, in the constructor, so a new one is added to the open
  // list by hand to be usable at once.
  tab.saved->addItem(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")), address);
  tab.status->setText(QStringLiteral("Servidor salvo."));
}

void OnlineLayerDialog::addChosenLayer() {
  QPointer<OnlineLayerDialog> guard(this);
  ServiceTab& tab = tabs_[std::size_t(tabWidget_->currentIndex())];
  if (tab.caps.layers.isEmpty()) {
    MrvdMsg::warning(this, kTitle, QStringLiteral("Conecte no servidor e escolha uma camada."));
    return;
  }
  // With no current row the first layer is taken; the check above ensures that there is one.
  const int row = tab.layers->currentRow() < 0 ? 0 : tab.layers->currentRow();
  OnlineSource source = OnlineCaps::sourceFor(tab.caps, row, tab.address->text(), epsg_, true);
  const QRectF area = support_.area();
  // Only WMS sources (kind 0) are probed, and only with an area to take the middle of and a living
  // manager; the rest go straight to addLayer. On false, probeWms has already told the user why or
  // the user declined, so nothing more is shown.
  if (source.kind == 0 && !area.isEmpty() && net_ && !probeWms(source, area)) return;
  QString error;
  // Transparency is turned into opacity: 30 % gives 1.0 - 0.30 = 0.70.
  const bool ok = support_.addLayer(source, 1.0 - transparency_->value() / 100.0, &error);
  if (!guard) return;
  if (ok)
    accept();
  else
    MrvdMsg::warning(this, kTitle, plainSafe(error));
}

bool OnlineLayerDialog::probeWms(OnlineSource& source, const QRectF& area) {
  QPointer<OnlineLayerDialog> guard(this);
  const int crs = Gdal::epsgFromText(source.crs);
  const CoordConvert::Geo g = CoordConvert::utmToGeo({area.center().x(), area.center().y(), zone_});
  const QString version =
      source.version == QLatin1String("1.3.0") ? QStringLiteral("1.3.0") : QStringLiteral("1.1.1");
  // CRS:84 is tested by its text and kept out of the EPSG branches, because it is longitude first
  // in every WMS version.
  const bool crs84 = source.crs.compare(QLatin1String("CRS:84"), Qt::CaseInsensitive) == 0;
  auto four = [](double a, double b, double c, double d, int dec) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(a, 0, 'f', dec)
        .arg(b, 0, 'f', dec)
        .arg(c, 0, 'f', dec)
        .arg(d, 0, 'f', dec);
  };
  QString bbox;
  const double x = area.center().x(), y = area.center().y();
  // In the drawing's own system the box is 300 m wide around the centre: x 500000 and y 7400000
  // give 499850.00,7399850.00,500150.00,7400150.00.
  if (crs == epsg_ && !crs84) {
    bbox = four(x - 150, y - 150, x + 150, y + 150, 2);
  } else if (crs == 3857 && !crs84) {
    // Spherical Web Mercator from degrees: longitude -45 gives X = -5009377.09, and latitude 0
    // gives Y = ln(tan(45°)) = 0.
    const double X = g.longitude * 20037508.342789 / 180;
    const double Y = 6378137 * std::log(std::tan((g.latitude + 90) * M_PI / 360));
    bbox = four(X - 150, Y - 150, X + 150, Y + 150, 2);
  } else if ((crs == 4674 || crs == 4326) && version == QLatin1String("1.3.0") && !crs84) {
    // WMS 1.3.0 puts latitude first for these geographic systems, while 1.1.1 and CRS:84 put
    // longitude first. For latitude -23.5 and longitude -46.6 this box starts with
    // -23.5015000,-46.6015000 and the next branch's with -46.6015000,-23.5015000. The 0.003
    // degrees span about 330 m of latitude.
    bbox = four(g.latitude - 0.0015, g.longitude - 0.0015, g.latitude + 0.0015,
                g.longitude + 0.0015, 7);
  } else if (crs84 || crs == 4674 || crs == 4326) {
    bbox = four(g.longitude - 0.0015, g.latitude - 0.0015, g.longitude + 0.0015,
                g.latitude + 0.0015, 7);
  }
  // Any other system has no box here, so the layer goes on unprobed and its url stays as it was.
  if (bbox.isEmpty()) return true;
  QUrl first(source.url.trimmed());
  if ((first.scheme() == QLatin1String("http") && first.port() == 80) ||
      (first.scheme() == QLatin1String("https") && first.port() == 443))
    first.setPort(-1);
  QUrl second = first;
  second.setScheme(first.scheme() == QLatin1String("https") ? QStringLiteral("http")
                                                            : QStringLiteral("https"));
  // The plain-http fallback asks the same server the user named, on its own port: a
  // server on another port of that host is someone else. The https candidate goes to
  // the standard port.
  if (second.scheme() == QLatin1String("https")) second.setPort(-1);
  QStringList lines;
  QString chosen;
  bool downgrade = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The address as given is tried first and the other scheme second; the first image ends the
  // loop, so the second request is made only after a failure.
  for (const QUrl& candidate : {first, second}) {
    // Parameters already in the address are kept, except SERVICE, REQUEST and VERSION, which would
    // clash with the ones added below. Their names are matched in any letter case but removed by
    // the exact spelling found, and the walk is over a separate copy because q changes.
    QUrlQuery q(candidate);
    for (const QString& key :
         {QStringLiteral("SERVICE"), QStringLiteral("REQUEST"), QStringLiteral("VERSION")})
      for (const auto& [k, v] : QUrlQuery(candidate).queryItems())
        if (k.toUpper() == key) q.removeAllQueryItems(k);
    q.addQueryItem(QStringLiteral("SERVICE"), QStringLiteral("WMS"));
    q.addQueryItem(QStringLiteral("VERSION"), version);
    q.addQueryItem(QStringLiteral("REQUEST"), QStringLiteral("GetMap"));
    q.addQueryItem(QStringLiteral("LAYERS"), source.layer);
    q.addQueryItem(QStringLiteral("STYLES"), QString());
    q.addQueryItem(
        version == QLatin1String("1.3.0") ? QStringLiteral("CRS") : QStringLiteral("SRS"),
        source.crs);
    q.addQueryItem(QStringLiteral("BBOX"), bbox);
    q.addQueryItem(QStringLiteral("WIDTH"), QStringLiteral("256"));
    q.addQueryItem(QStringLiteral("HEIGHT"), QStringLiteral("256"));
    q.addQueryItem(QStringLiteral("FORMAT"),
                   source.format.isEmpty() ? QStringLiteral("image/png") : source.format);
    q.addQueryItem(QStringLiteral("TRANSPARENT"), QStringLiteral("TRUE"));
    QUrl u = candidate;
    u.setQuery(q);
    QNetworkRequest req(u);
    req.setHeader(QNetworkRequest::UserAgentHeader, Gdal::userAgentPara(u));
    // A redirect is not followed: it comes back as a 3xx status, counts as a failure and is listed
    // with its target, so the address kept is one that delivered the image itself.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(TempoImagens::ms(15000));
    const Reply r = fetch(net_, req);
    if (!guard) {
      // The override cursor belongs to the application, not to the dialog, so it has to be
      // restored even when the dialog is gone.
      QApplication::restoreOverrideCursor();
      return false;
    }
    // Status 200 alone is not enough, because WMS servers can send an XML exception with it; the
    // content type has to be an image too.
    if (r.status == 200 && r.contentType.startsWith(QLatin1String("image/"), Qt::CaseInsensitive)) {
      // The candidate is kept, not u, so the GetMap parameters of the probe stay out of the
      // layer's address.
      QUrl kept = candidate;
      chosen = kept.toString();
      downgrade =
          candidate.scheme() == QLatin1String("http") && first.scheme() == QLatin1String("https");
      QImage img;
      if (img.loadFromData(r.body)) {
        img = img.convertToFormat(QImage::Format_ARGB32);
        // The image counts as empty when each sampled pixel equals the corner one; two fully
        // transparent pixels are equal whatever colour they hide. Every fourth pixel both ways
        // makes 64 x 64 samples of a 256 x 256 image. An empty one only leaves a note in the
        // command history, and the layer is still accepted.
        const QRgb ref = img.pixel(0, 0);
        bool differs = false;
        for (int yy = 0; yy < img.height() && !differs; yy += 4)
          for (int xx = 0; xx < img.width(); xx += 4) {
            const QRgb p = img.pixel(xx, yy);
            if (p != ref && !(qAlpha(p) == 0 && qAlpha(ref) == 0)) {
              differs = true;
              break;
            }
          }
        if (!differs)
          support_.note(
              QStringLiteral("Camada online — aviso: %1")
                  .arg(QStringLiteral("o servidor devolveu a imagem VAZIA no centro do desenho — o "
                                      "desenho pode estar fora da área que essa camada cobre")));
      }
      break;
    }
    lines << plainSafe(failureLine(candidate.scheme(), r));
  }
  QApplication::restoreOverrideCursor();
  if (chosen.isEmpty()) {
    MrvdMsg::warning(
        this, kTitle,
        QStringLiteral("O servidor não devolveu a imagem da camada \"%1\" no centro do "
                       "desenho.\n\n%2\n\nSe "
                       "o desenho estiver fora da área que o servidor cobre, a camada vem vazia.")
            .arg(source.title, lines.join(QLatin1Char('\n'))));
    return false;
  }
  if (downgrade) {
    // The images would travel without encryption: only the user's Yes allows it.
    const auto answer =
        MrvdMsg::question(this, kTitle,
                          QStringLiteral("O servidor só entregou a imagem pelo endereço "
                                         "sem criptografia (http).\n\nAs imagens e o "
                                         "que vai no endereço (chaves de acesso, "
                                         "inclusive) viajariam sem proteção pela rede. "
                                         "Usar assim mesmo?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (!guard || answer != QMessageBox::Yes) return false;
    support_.note(QStringLiteral("Camada online — aviso: %1 usada sem criptografia "
                                 "(http), a pedido do usuário.")
                      .arg(source.title));
  }
  // source is the caller's object, so addChosenLayer goes on with the address that answered, which
  // may have the other scheme.
  source.url = chosen;
  return true;
}
