/*
 * Builds a dialog that finds satellite scenes over the drawing, or takes a tile link typed by the
 * user, and hands the choice to a callback. A search turns the chosen area into longitude and
 * latitude, asks the catalogue page by page, gathers the answers in allScenes, and filters them by
 * cloud into shownScenes, whose order matches the rows of the list. Thumbnails are then fetched
 * through a short queue. Replies arrive asynchronously, so searches and thumbnails each carry a
 * generation number, and a reply whose number is out of date is dropped. The dialog closes as
 * accepted only when the callback reports success, with saveCropRequested telling the caller
 * whether a crop was asked for too.
 */
#include "imagery/SatelliteDialog.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "base/CoordConvert.h"
#include "base/MrvdMsg.h"
#include "base/MrvdSpinBox.h"
#include "base/NetLimits.h"
#include "imagery/ImageLinks.h"

namespace {

// Shared by the list's icon size, the placeholders and the scaled pictures. The 222 x 196 grid
// cell leaves 22 pixels of width and 60 of height around an icon for the two caption lines, so
// change them together.
constexpr int kThumbW = 200;
constexpr int kThumbH = 136;

// Fills the whole icon area, so a row keeps its shape while its picture is still on the way or
// when it has none.
QPixmap placeholder(const QString& text) {
  QPixmap pm(kThumbW, kThumbH);
  pm.fill(QColor(QStringLiteral("#2b3036")));
  QPainter p(&pm);
  p.setPen(QColor(QStringLiteral("#9aa4ae")));
  p.drawText(pm.rect(), Qt::AlignCenter, text);
  return pm;
}

// Tool tips guess markup from their text; a catalogue's identifier is shown literally.
QString literalTip(const QString& text) {
  // Text without markup goes back untouched. Otherwise the escaped text is wrapped in a paragraph,
  // so an identifier such as <b>x</b> shows its angle brackets, and the pre style keeps its
  // spaces.
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
         QStringLiteral("</p>");
}

// The label has no parent yet; the layout it is added to gives it one. All labels made here share
// one object name, so that name cannot be used to find a single label.
QLabel* mutedLabel(const QString& text) {
  auto* l = new QLabel(text);
  l->setObjectName(QStringLiteral("mrvdMuted"));
  l->setWordWrap(true);
  return l;
}

// The name is taken by value, so the removal edits a copy. A name without the suffix comes back as
// it was.
QString withoutInpe(QString name) {
  return name.remove(QStringLiteral(" (INPE)"));
}

// An address that spells out its default port must equal one that leaves it out: https with no
// port and https with :443 both give 443. Any scheme other than https falls back to 80.
int portOf(const QUrl& u) {
  if (u.port() >= 0) return u.port();
  return u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

}  // namespace

// The perimeters and the view are expected in UTM coordinates of the given zone, since
// areaLonLat() converts them with it. The network manager is only borrowed and may be null, in
// which case search() does nothing. Signals are connected near the end, so the starting values set
// on the way do not run the handlers.
SatelliteDialog::SatelliteDialog(QWidget* parent, bool dark, int zone,
                                 std::vector<QPolygonF> perimeters, const QRectF& view,
                                 QNetworkAccessManager* net, SceneCallback onScene)
    : QDialog(parent),
      zone_(zone),
      perimeters_(std::move(perimeters)),
      view_(view),
      net_(net),
      onScene_(std::move(onScene)),
      today_(QDate::currentDate()) {
  setObjectName(QStringLiteral("satelliteDialog"));
  setWindowTitle(QStringLiteral("Imagens de satélite — Marvendo Nivral"));
  setStyleSheet(
      MrvdMsg::cardStyleSheet(dark) + QStringLiteral("QGroupBox{font-weight:600;}") +
      (dark ? QStringLiteral("QGroupBox,QGroupBox::title,QRadioButton,QCheckBox{color:#e7edf3;}")
            : QStringLiteral("QGroupBox,QGroupBox::title,QRadioButton,QCheckBox{color:#202225;}")));
  resize(1120, 700);
  auto* main = new QVBoxLayout(this);
  MrvdMsg::applyCardMargins(main);
  main->setSpacing(12);
  const MrvdMsg::Header head = MrvdMsg::header(
      MrvdMsg::badge(QMessageBox::Information, dark), QStringLiteral("Imagens de satélite"),
      QStringLiteral(
          "Imagens gratuitas que cobrem o desenho. A escolhida entra atrás do desenho, já no fuso "
          "(SIRGAS 2000 / UTM %1S).")
          .arg(zone));
  main->addWidget(head.widget);

  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  main->addLayout(row, 1);
  auto* left = new QVBoxLayout;
  left->setSpacing(10);
  row->addLayout(left);

  // Satellites and the link choice.
  auto* satBox = new QGroupBox(QStringLiteral("Satélite"));
  auto* satLay = new QVBoxLayout(satBox);
  satLay->setSpacing(2);
  // The group makes the radio buttons exclusive and stores the choice as an id: the satellite's
  // enum value, or kLinkId for the link option. No other field records the mode.
  satGroup_ = new QButtonGroup(this);
  for (const Satellite::Info& info : Satellite::catalog()) {
    auto* r = new QRadioButton(
        QStringLiteral("%1 — %2").arg(info.name, QStringLiteral("%1 m").arg(info.resolution)));
    r->setObjectName(QStringLiteral("satSat%1").arg(int(info.id)));
    // A satellite that is not available yet stays listed but cannot be picked, so its id never
    // reaches a search through a click.
    r->setEnabled(info.available);
    if (!info.available) r->setToolTip(QStringLiteral("Vem na próxima etapa."));
    satGroup_->addButton(r, int(info.id));
    satLay->addWidget(r);
    QLabel* d = mutedLabel(info.description);
    d->setContentsMargins(22, 0, 0, 4);
    satLay->addWidget(d);
  }
  auto* linkRadio = new QRadioButton(QStringLiteral("Meu link de imagem"));
  linkRadio->setObjectName(QStringLiteral("satLink"));
  QFont bold = linkRadio->font();
  bold.setWeight(QFont::Bold);
  linkRadio->setFont(bold);
  // linkMode() recognises this option by its id alone, so a satellite must never be given the same
  // number.
  satGroup_->addButton(linkRadio, kLinkId);
  satLay->addWidget(linkRadio);
  QLabel* linkHint =
      mutedLabel(QStringLiteral("alta resolução pelo link que você recebeu · fica salvo"));
  linkHint->setContentsMargins(22, 0, 0, 4);
  satLay->addWidget(linkHint);
  // Starts on the satellite with id 0, the same one currentSatellite() falls back to when no
  // button is checked.
  if (QAbstractButton* first = satGroup_->button(0)) first->setChecked(true);
  left->addWidget(satBox);

  // Where.
  auto* whereBox = new QGroupBox(QStringLiteral("Onde"));
  auto* whereLay = new QHBoxLayout(whereBox);
  wherePerimeter_ = new QRadioButton(QStringLiteral("Perímetro do desenho"));
  wherePerimeter_->setObjectName(QStringLiteral("satWherePerimeter"));
  whereView_ = new QRadioButton(QStringLiteral("Tela atual"));
  whereView_->setObjectName(QStringLiteral("satWhereView"));
  whereLay->addWidget(wherePerimeter_);
  whereLay->addWidget(whereView_);
  whereLay->addStretch();
  // Without a closed perimeter only the visible area can be searched. The crop button also depends
  // on perimeters_, so it stays disabled for the whole life of the dialog in that case.
  if (perimeters_.empty()) {
    wherePerimeter_->setEnabled(false);
    wherePerimeter_->setToolTip(QStringLiteral("Não há perímetro fechado no desenho."));
    whereView_->setChecked(true);
  } else {
    wherePerimeter_->setChecked(true);
  }
  left->addWidget(whereBox);

  // When.
  whenGroup_ = new QGroupBox(QStringLiteral("Quando"));
  auto* whenLay = new QVBoxLayout(whenGroup_);
  auto* dates = new QHBoxLayout;
  from_ = new QDateEdit;
  from_->setObjectName(QStringLiteral("satFrom"));
  to_ = new QDateEdit;
  to_->setObjectName(QStringLiteral("satTo"));
  for (QDateEdit* e : {from_, to_}) {
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
  }
  dates->addWidget(new QLabel(QStringLiteral("De")));
  dates->addWidget(from_);
  dates->addWidget(new QLabel(QStringLiteral("até")));
  dates->addWidget(to_);
  dates->addStretch();
  whenLay->addLayout(dates);
  quick_ = new QComboBox;
  quick_->setObjectName(QStringLiteral("satQuick"));
  // The order is tied to the month table in updateQuickRange(): entries 0 to 3 stand for 12, 6, 1
  // and 36 months. The last entry leaves the two dates as the user set them.
  quick_->addItems({QStringLiteral("Últimos 12 meses"), QStringLiteral("Últimos 6 meses"),
                    QStringLiteral("Último mês"), QStringLiteral("Últimos 3 anos"),
                    QStringLiteral("Período escolhido acima")});
  whenLay->addWidget(quick_);
  // Matches the first quick period by hand, because the combo box is not connected yet and will
  // not set the dates itself.
  to_->setDate(today_);
  from_->setDate(today_.addMonths(-12));
  left->addWidget(whenGroup_);

  // Clouds.
  cloudGroup_ = new QGroupBox(QStringLiteral("Nuvens até"));
  auto* cloudLay = new QHBoxLayout(cloudGroup_);
  cloud_ = new QSlider(Qt::Horizontal);
  cloud_->setObjectName(QStringLiteral("satCloud"));
  // The slider is a percentage on the same scale as a scene's cloud value, so 100 lets every cloud
  // percentage through.
  cloud_->setRange(0, 100);
  cloud_->setValue(20);
  cloudLabel_ = new QLabel(QStringLiteral("20 %"));
  cloudLabel_->setMinimumWidth(40);
  cloudLay->addWidget(cloud_, 1);
  cloudLay->addWidget(cloudLabel_);
  left->addWidget(cloudGroup_);

  // Colours: only natural colours exist.
  colourGroup_ = new QGroupBox(QStringLiteral("Cores"));
  auto* colourLay = new QHBoxLayout(colourGroup_);
  auto* natural = new QRadioButton(QStringLiteral("Natural"));
  natural->setChecked(true);
  colourLay->addWidget(natural);
  for (const QString& t : {QStringLiteral("Falsa cor"), QStringLiteral("NDVI")}) {
    auto* r = new QRadioButton(t);
    r->setEnabled(false);
    r->setToolTip(QStringLiteral("Vem na próxima etapa."));
    colourLay->addWidget(r);
  }
  colourLay->addStretch();
  left->addWidget(colourGroup_);

  searchButton_ = new QPushButton(QStringLiteral("Buscar imagens"));
  searchButton_->setObjectName(QStringLiteral("primaryButton"));
  // The search and add buttons share the object name primaryButton; this property is what tells
  // them apart.
  searchButton_->setProperty("satRole", QStringLiteral("search"));
  left->addWidget(searchButton_);
  left->addStretch();

  // Pages: scenes, saved links.
  pages_ = new QStackedWidget;
  pages_->setObjectName(QStringLiteral("satPages"));
  row->addWidget(pages_, 1);
  auto* scenePage = new QWidget;
  auto* sceneLay = new QVBoxLayout(scenePage);
  sceneLay->setContentsMargins(0, 0, 0, 0);
  status_ =
      new QLabel(QStringLiteral("Escolha o satélite e o período e clique em Buscar imagens."));
  status_->setObjectName(QStringLiteral("mrvdBody"));
  status_->setWordWrap(true);
  // The status can show error text that comes from the catalogue or the network, so it is kept
  // from being read as markup.
  status_->setTextFormat(Qt::PlainText);
  status_->setProperty("satRole", QStringLiteral("status"));
  sceneLay->addWidget(status_);
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("satList"));
  list_->setViewMode(QListView::IconMode);
  list_->setIconSize(QSize(kThumbW, kThumbH));
  list_->setGridSize(QSize(222, 196));
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setSpacing(4);
  list_->setWordWrap(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setMinimumSize(700, 420);
  sceneLay->addWidget(list_, 1);
  sceneLay->addWidget(mutedLabel(
      QStringLiteral("Imagens: INPE (CBERS-4A) · Copernicus/ESA (Sentinel-2), pelo catálogo "
                     "aberto do INPE. A fonte e a data entram no nome da camada.")));
  pages_->addWidget(scenePage);

  auto* linkPage = new QWidget;
  auto* linkLay = new QVBoxLayout(linkPage);
  linkLay->setContentsMargins(0, 0, 0, 0);
  auto* intro =
      new QLabel(QStringLiteral("Escolha um link salvo ou cole um novo. Depois de carregar uma "
                                "vez, ele fica salvo neste computador."));
  intro->setObjectName(QStringLiteral("mrvdBody"));
  intro->setWordWrap(true);
  linkLay->addWidget(intro);
  auto* form = new QFormLayout;
  form->setSpacing(8);
  auto* savedRow = new QHBoxLayout;
  linkSaved_ = new QComboBox;
  linkSaved_->setObjectName(QStringLiteral("satLinkSaved"));
  auto* remove = new QPushButton(QStringLiteral("Remover"));
  remove->setObjectName(QStringLiteral("satLinkRemove"));
  remove->setToolTip(
      QStringLiteral("Tira o link escolhido da lista de links salvos (as imagens já postas no "
                     "desenho continuam)."));
  auto* import = new QPushButton(QStringLiteral("Importar lista (.txt)..."));
  import->setObjectName(QStringLiteral("satLinkImport"));
  import->setToolTip(QStringLiteral(
      "Um link por linha: Nome | endereço | zoom máximo (linhas com # são ignoradas). "
      "Os links ficam salvos neste computador."));
  savedRow->addWidget(linkSaved_, 1);
  savedRow->addWidget(remove);
  savedRow->addWidget(import);
  form->addRow(QStringLiteral("Link salvo:"), savedRow);
  linkName_ = new QLineEdit;
  linkName_->setObjectName(QStringLiteral("satLinkName"));
  linkName_->setPlaceholderText(QStringLiteral("Nome da imagem"));
  form->addRow(QStringLiteral("Nome:"), linkName_);
  linkUrl_ = new QLineEdit;
  linkUrl_->setObjectName(QStringLiteral("satLinkUrl"));
  linkUrl_->setPlaceholderText(
      QStringLiteral("Cole aqui o link, ex.: https://servidor/{z}/{x}/{y}.png"));
  form->addRow(QStringLiteral("Endereço:"), linkUrl_);
  linkZoom_ = new MrvdSpinBox;
  linkZoom_->setObjectName(QStringLiteral("satLinkZoom"));
  // The spin box clamps what it is given: a saved link with zoom 25 ends up as 22.
  linkZoom_->setRange(1, 22);
  linkZoom_->setValue(19);
  linkZoom_->setMaximumWidth(80);
  form->addRow(QStringLiteral("Zoom máximo:"), linkZoom_);
  linkLay->addLayout(form);
  linkLay->addWidget(
      mutedLabel(QStringLiteral("Aceita {z}/{x}/{y} em qualquer ordem, {-y}, {s} e link copiado do "
                                "navegador; se pedir chave, troque {apikey} "
                                "pela sua. Use só serviços que você tem direito de usar — confira "
                                "os termos do provedor. Em área rural, se a "
                                "imagem ficar cinza, diminua o zoom máximo.")));
  linkMessage_ = new QLabel;
  linkMessage_->setObjectName(QStringLiteral("mrvdBody"));
  linkMessage_->setWordWrap(true);
  // Shows link names and import errors, which may contain markup characters, so they are displayed
  // as typed.
  linkMessage_->setTextFormat(Qt::PlainText);
  linkLay->addWidget(linkMessage_);
  linkLay->addStretch();
  pages_->addWidget(linkPage);

  // Buttons.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  saveButton_ = new QPushButton(QStringLiteral("Salvar recorte (GeoTIFF)..."));
  saveButton_->setObjectName(QStringLiteral("satSave"));
  auto* close = new QPushButton(QStringLiteral("Fechar"));
  close->setObjectName(QStringLiteral("satClose"));
  // With auto-default off, Enter pressed while this button has the focus still goes to the default
  // add button instead of closing the dialog.
  close->setAutoDefault(false);
  addButton_ = new QPushButton(QStringLiteral("Pôr atrás do desenho"));
  addButton_->setObjectName(QStringLiteral("primaryButton"));
  addButton_->setProperty("satRole", QStringLiteral("add"));
  addButton_->setDefault(true);
  buttons->addWidget(saveButton_);
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(addButton_);
  main->addLayout(buttons);
  // Both stay off until there is something to place: a selected scene, or a filled address in link
  // mode.
  saveButton_->setEnabled(false);
  addButton_->setEnabled(false);
  pages_->setCurrentIndex(0);

  connect(quick_, &QComboBox::currentIndexChanged, this, [this] { updateQuickRange(); });
  // Moving the slider filters the scenes already received, with no new catalogue request. While
  // later pages are still loading it lists the scenes gathered so far, and finishSearch() fills
  // the list again.
  connect(cloud_, &QSlider::valueChanged, this, [this](int v) {
    cloudLabel_->setText(QStringLiteral("%1 %").arg(v));
    if (!allScenes.isEmpty()) fillList();
  });
  connect(searchButton_, &QPushButton::clicked, this, [this] { search(); });
  connect(satGroup_, &QButtonGroup::idClicked, this, [this] { updateMode(); });
  // A row number is also the index into shownScenes. Clearing the list reports row -1, which turns
  // both buttons off; saving a crop needs a perimeter as well.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int r) {
    const bool valid = r >= 0 && r < shownScenes.size();
    addButton_->setEnabled(valid);
    saveButton_->setEnabled(valid && !perimeters_.empty());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (addSelected(false)) accept();
  });
  // One path for both buttons and both modes. When placing fails the dialog stays open, so the
  // user can choose another scene or correct the link. The connections below copy this lambda
  // because it goes out of scope with the constructor.
  auto place = [this](bool saveCrop) {
    if (linkMode() ? addLink(saveCrop) : addSelected(saveCrop)) accept();
  };
  connect(addButton_, &QPushButton::clicked, this, [place] { place(false); });
  connect(saveButton_, &QPushButton::clicked, this, [place] { place(true); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  // The saved-link page.
  connect(linkSaved_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Each saved entry carries its address and its zoom as a two-item string list. Entry 0 is the
    // prompt and has no data, so returning to it leaves the typed fields alone.
    const QStringList data = linkSaved_->itemData(index).toStringList();
    if (index <= 0 || data.isEmpty()) return;
    linkName_->setText(linkSaved_->itemText(index));
    linkUrl_->setText(data.at(0));
    bool ok = false;
    const int z = data.value(1).toInt(&ok);
    // A zoom stored as "17" gives 17; a missing, non-numeric or zero one gives the usual 19.
    linkZoom_->setValue(ok && z > 0 ? z : 19);
  });
  // Typing or clearing the address switches the add and crop buttons at once.
  connect(linkUrl_, &QLineEdit::textChanged, this, [this] { updateMode(); });
  connect(remove, &QPushButton::clicked, this, [this] {
    const int index = linkSaved_->currentIndex();
    if (index <= 0 || !links_.removeLink) {
      linkMessage_->setText(QStringLiteral("Escolha em Link salvo o link que quer remover."));
      return;
    }
    // Name and address are read first, because fillLinks() rebuilds the combo box and the index
    // would then point elsewhere.
    const QString name = linkSaved_->itemText(index);
    const QString url = linkSaved_->itemData(index).toStringList().value(0);
    links_.removeLink(url);
    // Goes back to the prompt entry. fillLinks() writes the fields only for a selected link, so
    // the removed link's name and address have to be cleared here.
    fillLinks(QString());
    linkName_->clear();
    linkUrl_->clear();
    linkMessage_->setText(QStringLiteral("\"%1\" removido da lista.").arg(name));
  });
  connect(import, &QPushButton::clicked, this, [this] {
    if (!links_.importList || !links_.pickListFile) return;
    const QString path = links_.pickListFile(this);
    if (path.isEmpty()) return;
    // The prompt counts as an entry, so more than one means links are already saved, and the
    // message subtracts it: four entries are reported as three links. With nothing saved there is
    // no question to ask.
    if (linkSaved_->count() > 1 && links_.clearLinks) {
      QMessageBox box(this);
      box.setWindowTitle(QStringLiteral("Importar lista"));
      box.setText(
          QStringLiteral(
              "Já existem %1 link(s) salvos.\nSubstituir pela lista nova ou acrescentar a ela?")
              .arg(linkSaved_->count() - 1));
      QPushButton* replace = box.addButton(QStringLiteral("Substituir"), QMessageBox::AcceptRole);
      QPushButton* append = box.addButton(QStringLiteral("Acrescentar"), QMessageBox::ActionRole);
      box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
      box.setDefaultButton(replace);
      MrvdMsg::style(&box, QMessageBox::Question);
      MrvdMsg::exec(&box);
      // Only the replace and append buttons lead on to the import; any other way out of the box
      // returns before the file is read.
      if (box.clickedButton() == replace)
        links_.clearLinks();
      else if (box.clickedButton() != append)
        return;
    }
    QString error;
    // A non-empty result counts as success, and its first link is selected and copied into the
    // fields. With an empty result the importer's own error is shown, or a hint about the line
    // format if it gave none.
    const QList<ImageLink> stored = links_.importList(path, &error);
    if (!stored.isEmpty()) {
      fillLinks(stored.first().url);
      linkMessage_->setText(
          QStringLiteral("%1 link(s) salvo(s) neste computador. Escolha em Link salvo e clique em "
                         "Pôr atrás do desenho.")
              .arg(stored.size()));
    } else {
      linkMessage_->setText(
          !error.isEmpty() ? error
                           : QStringLiteral("Nenhum link no arquivo. Um por linha: Nome | endereço "
                                            "com {z} {x} {y} | zoom máximo"));
    }
  });
  // No link callables are set at this point, so this only adds the prompt; setLinkSupport() fills
  // the list again later.
  fillLinks(QString());
}

SatelliteDialog::~SatelliteDialog() {
  // abort() emits finished right away, so the reply handler runs inside this destructor. It still
  // releases the reply, but the changed generation makes it return before it touches the widgets.
  ++searchGeneration;
  if (QNetworkReply* r = pendingReply.data()) {
    pendingReply = nullptr;
    r->abort();
  }
  dropThumbs();
}

void SatelliteDialog::setToday(const QDate& day) {
  today_ = day;
  updateQuickRange();
}

bool SatelliteDialog::linkMode() const {
  return satGroup_->checkedId() == kLinkId;
}

int SatelliteDialog::currentSatellite() const {
  const int id = satGroup_->checkedId();
  // checkedId() is -1 when nothing is checked. That and the link option both map to 0, so the
  // result can always be cast to a satellite id.
  return id < 0 || id == kLinkId ? 0 : id;
}

// Brings the page and the enabled state of the controls in line with the chosen source. It runs on
// each source click and each edit of the address.
void SatelliteDialog::updateMode() {
  const bool link = linkMode();
  pages_->setCurrentIndex(link ? 1 : 0);
  whenGroup_->setEnabled(!link);
  cloudGroup_->setEnabled(!link);
  colourGroup_->setEnabled(!link);
  if (link) {
    searchButton_->setEnabled(false);
    // Spaces alone do not count as an address; addLink() trims in the same way before it uses the
    // text.
    const bool filled = !linkUrl_->text().trimmed().isEmpty();
    addButton_->setEnabled(filled);
    saveButton_->setEnabled(filled && !perimeters_.empty());
    return;
  }
  const int r = list_->currentRow();
  const bool valid = r >= 0 && r < shownScenes.size();
  addButton_->setEnabled(valid);
  saveButton_->setEnabled(valid && !perimeters_.empty());
  // While a catalogue reply is pending the button stays off, and the reply's handler turns it on
  // again.
  if (!pendingReply) searchButton_->setEnabled(true);
}

void SatelliteDialog::updateQuickRange() {
  static const int months[] = {12, 6, 1, 36};
  const int i = quick_->currentIndex();
  // Index 4 is the free period and -1 means no choice; both keep the dates. Otherwise the start is
  // counted back in calendar months, and a day that does not exist is pulled back: six months
  // before 31 August 2024 is 29 February 2024.
  if (i < 0 || i > 3) return;
  from_->setDate(today_.addMonths(-months[i]));
  to_->setDate(today_);
}

// Returns the search area as polygons with longitude in x and latitude in y. Each perimeter stays
// a separate polygon. An empty result means there is neither a usable perimeter nor a view with a
// size, and search() then stops.
QList<QPolygonF> SatelliteDialog::areaLonLat() const {
  auto toGeo = [this](const QPolygonF& utm) {
    QPolygonF geo;
    geo.reserve(utm.size());
    for (const QPointF& p : utm) {
      const CoordConvert::Geo g =
          CoordConvert::utmToGeo({p.x(), p.y(), zone_}, CoordConvert::Sirgas2000);
      geo << QPointF(g.longitude, g.latitude);
    }
    return geo;
  };
  QList<QPolygonF> out;
  if (wherePerimeter_->isChecked() && !perimeters_.empty()) {
    for (const QPolygonF& p : perimeters_) out << toGeo(p);
    return out;
  }
  if (view_.width() > 0 && view_.height() > 0) {
    const QRectF& v = view_;
    // The four corners go round the view in order, without repeating the first. A view at x 500000
    // with width 1000 has its right-hand corners at x 501000.
    out << toGeo(QPolygonF({QPointF(v.x(), v.y()), QPointF(v.x() + v.width(), v.y()),
                            QPointF(v.x() + v.width(), v.y() + v.height()),
                            QPointF(v.x(), v.y() + v.height())}));
  }
  return out;
}

void SatelliteDialog::search() {
  if (!net_) return;
  // This check and the area check come before the list is cleared, so a refused search leaves the
  // earlier scenes on screen. Equal dates are accepted as a period of one day.
  if (to_->date() < from_->date()) {
    status_->setText(QStringLiteral("O período está ao contrário (De depois de até)."));
    return;
  }
  // The area and the satellite are kept as members because pages are parsed later, when the user
  // may already have changed the controls.
  searchArea = areaLonLat();
  if (searchArea.isEmpty()) {
    status_->setText(QStringLiteral(
        "Desenhe o perímetro ou mostre na tela a área do imóvel (em UTM) antes de buscar."));
    return;
  }
  QRectF box;
  for (const QPolygonF& p : searchArea) {
    // A box with no size means no polygon has been added yet. Areas spanning -47.20 to -47.10 and
    // -47.05 to -47.00 in longitude give one box from -47.20 to -47.00, gap included; the parser
    // receives the separate polygons.
    if (box.width() == 0 && box.height() == 0)
      box = p.boundingRect();
    else
      box = box.united(p.boundingRect());
  }
  searchSatellite = Satellite::Id(currentSatellite());
  // The scene lists are emptied before the widget, so the row change that clearing sets off finds
  // no scene to enable the buttons for.
  allScenes.clear();
  shownScenes.clear();
  dropThumbs();
  list_->clear();
  addButton_->setEnabled(false);
  saveButton_->setEnabled(false);
  // Must come before the abort below, which runs the old reply's handler at once: that handler has
  // to see a newer number, or it would report an error for the search being replaced.
  ++searchGeneration;
  if (QNetworkReply* r = pendingReply.data()) {
    pendingReply = nullptr;
    r->abort();
  }
  searchButton_->setEnabled(false);
  status_->setText(QStringLiteral("Buscando no catálogo do INPE (%1)...")
                       .arg(Satellite::info(searchSatellite).name));
  // Four pages of 50 scenes put the ceiling of one search at 200 scenes.
  fetchPage(Satellite::searchUrl(searchSatellite, box, from_->date(), to_->date(), kPageSize),
            kMaxPages);
}

// Used for both catalogue pages and thumbnails. The caller takes over the reply and must release
// it, which the finished handlers do with deleteLater().
QNetworkReply* SatelliteDialog::get(const QUrl& url) {
  QNetworkRequest req(url);
  req.setRawHeader("User-Agent", "Marvendo");
  req.setTransferTimeout(TempoImagens::ms(kTransferTimeoutMs));
  // Redirects are followed, but never from https down to http.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
  return net_->get(req);
}

// A next page is asked only of the catalogue the search began with: a page cannot send the
// dialog to another host.
bool SatelliteDialog::followable(const QUrl& next) const {
  // Scheme, host and port must all match, while path and query are free. An http address on the
  // same host is refused.
  const QUrl base(Satellite::stacBase());
  return next.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0 &&
         next.host().compare(base.host(), Qt::CaseInsensitive) == 0 && portOf(next) == portOf(base);
}

// Requests one page; its finished handler either calls this method again for the next page or ends
// the search. pagesLeft counts the current page, so a start of 4 allows at most four requests.
void SatelliteDialog::fetchPage(const QUrl& url, int pagesLeft) {
  QNetworkReply* reply = get(url);
  NetLimits::limit(reply, kPageMaxBytes);
  pendingReply = reply;
  QPointer<SatelliteDialog> self(this);
  // The number is copied into the handler. If another search starts meanwhile, the values differ
  // and the late answer is released without being used.
  const quint64 generation = searchGeneration;
  connect(reply, &QNetworkReply::finished, this, [self, reply, generation, pagesLeft] {
    reply->deleteLater();
    if (!self || self->searchGeneration != generation) return;
    // Cleared before a next page is requested, because fetchPage() stores the new reply in the
    // same member.
    self->pendingReply = nullptr;
    const bool tooLarge = NetLimits::tooLarge(reply);
    const QByteArray body = tooLarge ? QByteArray() : reply->readAll();
    // An error reply that brings a body is not treated as a connection failure: the body is
    // parsed, so the catalogue's own error text can reach the user.
    if (tooLarge || (reply->error() != QNetworkReply::NoError && body.isEmpty())) {
      self->status_->setText(
          QStringLiteral("Não foi possível falar com o catálogo do INPE: ") +
          (tooLarge ? NetLimits::tooLargeText(kPageMaxBytes) : reply->errorString()) +
          QStringLiteral("\nConfira a internet e tente de novo."));
      self->searchButton_->setEnabled(true);
      return;
    }
    Satellite::Page page = Satellite::parse(body, self->searchSatellite, self->searchArea);
    // A parse error ends the search with a message only while nothing has been gathered. On a
    // later page the scenes already received are kept.
    if (!page.error.isEmpty() && self->allScenes.isEmpty()) {
      self->status_->setText(page.error);
      self->searchButton_->setEnabled(true);
      return;
    }
    // A page longer than asked for counts only its first page-size scenes.
    if (page.scenes.size() > kPageSize) page.scenes.resize(kPageSize);
    self->allScenes += page.scenes;
    // A page without scenes ends the chain even if it names a next one, and so does an address
    // outside the catalogue. What has been gathered up to then is shown.
    if (page.next.isValid() && !page.next.isEmpty() && pagesLeft > 1 && !page.scenes.isEmpty() &&
        self->followable(page.next))
      self->fetchPage(page.next, pagesLeft - 1);
    else
      self->finishSearch();
  });
}

void SatelliteDialog::finishSearch() {
  searchButton_->setEnabled(true);
  fillList();
}

// Rebuilds the rows from allScenes, after a search and on each slider move. It can run any number
// of times because allScenes itself is never filtered.
void SatelliteDialog::fillList() {
  const double limit = cloud_->value();
  shownScenes = Satellite::select(allScenes, limit);
  // Both counts go through the same selection and differ only in the cloud limit, so the
  // difference is what cloud alone hides: 12 scenes at 100 % and 9 at the current limit give 3.
  const qsizetype hidden = Satellite::select(allScenes, 100).size() - shownScenes.size();
  dropThumbs();
  list_->clear();
  if (!shownScenes.isEmpty()) {
    status_->setText(QStringLiteral("%1 cena(s) cobrem a área — mais recente primeiro.%2 Clique "
                                    "numa e em Pôr atrás do desenho.")
                         .arg(shownScenes.size())
                         .arg(hidden > 0
                                  ? QStringLiteral(" (%1 escondida(s) por nuvem.)").arg(hidden)
                                  : QString()));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (int i = 0; i < shownScenes.size(); ++i) {
      const Satellite::Scene& s = shownScenes.at(i);
      // The warning sign uses the rounded figure the user sees: 98.6 becomes 99 and has no sign,
      // 98.4 becomes 98 and gets one.
      const long covered = std::lround(s.coverage);
      const QString text =
          QStringLiteral("%1 · %2\n%3 · cobre %4 %%5")
              .arg(s.datetime.toUTC().toString(QStringLiteral("dd/MM/yyyy")),
                   withoutInpe(Satellite::info(s.satellite).name),
                   s.cloud >= 0 ? QStringLiteral("nuvem %1 %").arg(br.toString(s.cloud, 'f', 0))
                                : QStringLiteral("nuvem —"),
                   QString::number(covered), covered < 99 ? QStringLiteral(" \u26A0") : QString());
      // Passing the list as parent appends the item, so its row equals i. It has to exist before
      // fetchThumb(i), which may replace its icon straight away.
      auto* item =
          new QListWidgetItem(QIcon(placeholder(QStringLiteral("carregando..."))), text, list_);
      item->setToolTip(literalTip(s.id));
      fetchThumb(i);
    }
    // Selecting the newest scene also enables the add button, through the row-change handler.
    list_->setCurrentRow(0);
  } else if (!allScenes.isEmpty()) {
    // The two empty results are told apart because the way out differs: here a higher cloud limit
    // helps, below only another period or area can.
    status_->setText(QStringLiteral("%1 cena(s) encontrada(s), mas todas com mais de %2 % de "
                                    "nuvem. Aumente o limite de nuvens.")
                         .arg(allScenes.size())
                         .arg(limit));
  } else {
    status_->setText(
        QStringLiteral("Nenhuma cena de %1 cobre a área nesse período. Tente um período maior.")
            .arg(Satellite::info(searchSatellite).name));
  }
}

void SatelliteDialog::fetchThumb(int row) {
  if (row < 0 || row >= shownScenes.size()) return;
  const Satellite::Scene& s = shownScenes.at(row);
  const QUrl url(s.thumbnail);
  const QString scheme = url.scheme().toLower();
  // The address comes from the catalogue, so only http and https with a host are requested.
  // Anything else, an empty address included, gets the no-thumbnail picture instead of waiting on
  // the loading one.
  if (!s.thumbnail.isEmpty() && net_ && url.isValid() && !url.host().isEmpty() &&
      (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
    thumbQueue_.append({s.id, s.thumbnail});
    pumpThumbs();
    return;
  }
  if (QListWidgetItem* item = list_->item(row))
    item->setIcon(QIcon(placeholder(QStringLiteral("sem miniatura"))));
}

// Aborts the thumbnails asked and forgets the queue; their answers are ignored.
void SatelliteDialog::dropThumbs() {
  // Raised before the aborts, whose handlers run at once: with the old number they would take part
  // in the queue again and start further downloads.
  ++thumbGeneration_;
  thumbQueue_.clear();
  // The member is emptied before the first abort, so the loop walks a list nothing else can
  // change. The guarded pointers skip replies that have already been deleted.
  const QList<QPointer<QNetworkReply>> flying = std::exchange(thumbsInFlight_, {});
  for (const QPointer<QNetworkReply>& r : flying)
    if (r) r->abort();
}

// Fills the free download slots from the front of the queue. With 20 scenes, 6 requests go out and
// 14 wait, and each answer makes room for one more.
void SatelliteDialog::pumpThumbs() {
  while (thumbsInFlight_.size() < kThumbsInFlight && !thumbQueue_.isEmpty()) {
    const ThumbAsk ask = thumbQueue_.takeFirst();
    QNetworkReply* reply = get(QUrl(ask.url));
    NetLimits::limit(reply, kThumbMaxBytes);
    thumbsInFlight_.append(reply);
    QPointer<SatelliteDialog> self(this);
    const quint64 generation = thumbGeneration_;
    const QString sceneId = ask.sceneId;
    connect(reply, &QNetworkReply::finished, this, [self, reply, generation, sceneId] {
      reply->deleteLater();
      if (!self || self->thumbGeneration_ != generation) return;
      // Frees the slot before pumpThumbs() runs again; otherwise the count would stay at the limit
      // and the queue would stand still. Failed downloads free theirs too.
      self->thumbsInFlight_.removeAll(reply);
      const bool ok = !NetLimits::tooLarge(reply) && reply->error() == QNetworkReply::NoError;
      self->showThumb(sceneId, ok ? reply->readAll() : QByteArray(), ok);
      self->pumpThumbs();
    });
  }
}

// Finds the row by scene id, not by a remembered row number. The loop does not stop at the first
// match, so rows sharing an id all receive the picture.
void SatelliteDialog::showThumb(const QString& sceneId, const QByteArray& body, bool ok) {
  QImage image;
  if (ok && !body.isEmpty()) {
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asks for the declared size before decoding the pixels, so a small download cannot unfold
    // into a huge image. A side of 4096 is accepted and 4097 is not; an unknown size is refused as
    // well.
    const QSize size = reader.size();
    // Only a picture whose declared size is sane is decoded.
    if (size.isValid() && size.width() <= kThumbMaxSide && size.height() <= kThumbMaxSide)
      image = reader.read();
  }
  // A failed download, an empty body, a refused size and a decoding error all end in the same
  // placeholder. Scaling keeps the proportions: 1000 x 500 becomes 200 x 100.
  const QPixmap pm = image.isNull()
                         ? placeholder(QStringLiteral("sem miniatura"))
                         : QPixmap::fromImage(image.scaled(kThumbW, kThumbH, Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
  for (int i = 0; i < shownScenes.size(); ++i)
    if (shownScenes.at(i).id == sceneId)
      if (QListWidgetItem* item = list_->item(i)) item->setIcon(QIcon(pm));
}

bool SatelliteDialog::addSelected(bool saveCrop) {
  // Checked here as well as in the button state, because a double click does not pass through the
  // buttons.
  const int r = list_->currentRow();
  if (r < 0 || r >= shownScenes.size()) return false;
  QString error;
  // The crop request is recorded only after the callback has accepted the scene, so a failed try
  // leaves the flag as it was. With no callback set, the general warning below is shown.
  if (onScene_ && onScene_(shownScenes.at(r), &error)) {
    saveCropRequested = saveCrop;
    return true;
  }
  MrvdMsg::warning(
      this, QStringLiteral("Imagens de satélite"),
      error.isEmpty() ? QStringLiteral("Não foi possível pôr a imagem atrás do desenho.") : error);
  return false;
}

void SatelliteDialog::setLinkSupport(const LinkSupport& support) {
  links_ = support;
  fillLinks(QString());
}

// Reloads the combo box from the caller's list and selects the link whose address equals select.
// Without a match the prompt is selected and the text fields keep their content.
void SatelliteDialog::fillLinks(const QString& select) {
  // Clearing and refilling would otherwise run the index handler and overwrite what the user
  // typed. The earlier blocking state is put back afterwards, and a selected link's fields are
  // filled by hand.
  const bool wasBlocked = linkSaved_->blockSignals(true);
  linkSaved_->clear();
  linkSaved_->addItem(QStringLiteral("— escolha ou cole o link abaixo —"));
  int chosen = 0;
  if (links_.listLinks) {
    for (const ImageLink& l : links_.listLinks()) {
      linkSaved_->addItem(l.name, QStringList{l.url, QString::number(l.maxZoom)});
      // The index is that of the entry just added; the prompt takes 0, so the first saved link is
      // 1. If two links share the address, the later one wins.
      if (!select.isEmpty() && l.url == select) chosen = linkSaved_->count() - 1;
    }
  }
  linkSaved_->setCurrentIndex(chosen);
  linkSaved_->blockSignals(wasBlocked);
  if (chosen > 0) {
    const QStringList data = linkSaved_->itemData(chosen).toStringList();
    linkName_->setText(linkSaved_->itemText(chosen));
    linkUrl_->setText(data.value(0));
    linkZoom_->setValue(data.value(1).toInt());
  }
}

bool SatelliteDialog::addLink(bool saveCrop) {
  ImageLink link;
  link.url = linkUrl_->text().trimmed();
  link.name = linkName_->text().trimmed();
  link.maxZoom = linkZoom_->value();
  // An empty address returns without a warning, and the dialog simply stays open.
  if (link.url.isEmpty()) return false;
  // An unnamed link takes the host of its address as its name.
  if (link.name.isEmpty()) link.name = QUrl(link.url).host(QUrl::FullyDecoded);
  QString error;
  // As with scenes, the crop flag is set only on success, and a missing callable leads to the
  // general warning.
  if (links_.placeLink && links_.placeLink(link, &error)) {
    saveCropRequested = saveCrop;
    return true;
  }
  MrvdMsg::warning(
      this, QStringLiteral("Meu link de imagem"),
      error.isEmpty() ? QStringLiteral("Não foi possível carregar a imagem desse link.") : error);
  return false;
}
