/*
 * Settles which UTM zone a question uses and whether the user still has to vouch for it. A valid
 * zone from the data is taken as known, while the one read from the settings is only offered, and
 * confirmOfferedUtmZone() turns that difference into a mark, a check box and a predicate.
 * pickUtmZone() ties these to its OK button and stores the answer, which becomes the next offer.
 * Zone 0 stands for "none" throughout. The state boxes at the end are a separate, approximate test
 * on longitude and latitude.
 */
#include "mainwindow/UtmZone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>

#include "base/SettingsFile.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

const char* const kUtmZonePlaceholder = "Selecione o fuso UTM...";

const QList<UtmZoneInfo>& brazilUtmZones() {
  // A table and not a formula, because the last entry breaks the run: 31960 plus the zone gives
  // 31978 for 18 and 31985 for 25, but 26 has 5396.
  static const QList<UtmZoneInfo> zones = {{18, 31978}, {19, 31979}, {20, 31980},
                                           {21, 31981}, {22, 31982}, {23, 31983},
                                           {24, 31984}, {25, 31985}, {26, 5396}};
  return zones;
}

int epsgOfUtmZone(int zone) {
  for (const UtmZoneInfo& z : brazilUtmZones())
    if (z.zone == zone) return z.epsg;
  return 0;
}

bool isValidUtmZone(int zone) {
  return epsgOfUtmZone(zone) != 0;
}

namespace {
// One settings object, created on first use and shared by the read and the write below.
QSettings& utmZoneSettings() {
  static SettingsFile::Settings s;
  return s;
}
}  // namespace

int savedUtmZone() {
  QSettings& s = utmZoneSettings();
  s.sync();  // another settings object of the process may have written it
  const int z = s.value(QStringLiteral("Fuso/ultimo"), 0).toInt();
  // A stored number outside the table, such as 17, counts as nothing stored.
  return isValidUtmZone(z) ? z : 0;
}

void rememberUtmZone(int zone) {
  if (!isValidUtmZone(zone)) return;
  QSettings& s = utmZoneSettings();
  s.setValue(QStringLiteral("Fuso/ultimo"), zone);
  s.sync();
}

QString utmZoneLabel(int zone) {
  if (!isValidUtmZone(zone)) return QStringLiteral("SIRGAS 2000 / UTM %1S").arg(zone);
  return QStringLiteral("SIRGAS 2000 / UTM %1S (EPSG:%2)").arg(zone).arg(epsgOfUtmZone(zone));
}

// Each item carries its zone as data, and the placeholder carries 0, so callers read currentData()
// and not the index, which shifts by one when the placeholder is there. Filling changes the
// current index, so it has to come before confirmOfferedUtmZone() connects to the combo, or it
// would count as the user's pick.
void fillUtmZoneCombo(QComboBox* combo, int zone) {
  if (!combo) return;
  combo->clear();
  if (!isValidUtmZone(zone)) combo->addItem(QString::fromUtf8(kUtmZonePlaceholder), 0);
  for (const UtmZoneInfo& z : brazilUtmZones()) combo->addItem(utmZoneLabel(z.zone), z.zone);
  const int at = combo->findData(isValidUtmZone(zone) ? zone : 0);
  combo->setCurrentIndex(at >= 0 ? at : 0);
}

// Only the first match is tried: "UTM 23S" gives 23, while "15S 23S" gives `fallback`, since 15 is
// not in the table. The word boundary keeps "123S" from being read as 23. The S must be a capital.
int utmZoneFromText(const QString& text, int fallback) {
  static const QRegularExpression re(QStringLiteral("(?:UTM\\s*)?\\b(\\d{2})S\\b"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return fallback;
  const int z = m.captured(1).toInt();
  return isValidUtmZone(z) ? z : fallback;
}

UtmZoneOffer offeredUtmZone(int readZone) {
  UtmZoneOffer offer;
  if (isValidUtmZone(readZone)) {
    offer.zone = readZone;
    return offer;
  }
  const int last = savedUtmZone();
  offer.zone = last;
  offer.lastUsed = last != 0;
  return offer;
}

// A drawing without a valid zone falls back to the last one used. An empty drawing's own zone is
// returned with both flags false, so it is preselected without a mark and can still be changed.
UtmZoneOffer offeredDrawingZone(const CadCanvas* canvas) {
  if (!canvas || !isValidUtmZone(canvas->fusoUtm)) return offeredUtmZone(0);
  UtmZoneOffer offer;
  offer.zone = canvas->fusoUtm;
  offer.drawingOwn = canvas->holdsContent();
  return offer;
}

QString lastUsedUtmZoneText(int zone) {
  return QStringLiteral("UTM %1S — o último usado, não lido do desenho: confira").arg(zone);
}

QString drawingOwnUtmZoneText(int zone) {
  return QStringLiteral(
             "UTM %1S — o fuso do desenho, que já tem conteúdo (para mudá-lo: comando FUSO)")
      .arg(zone);
}

QString convertedIntoDrawingZoneText(int readZone, int drawingZone) {
  return QStringLiteral(
             "lidos em SIRGAS 2000 / UTM %1S e convertidos para UTM %2S, o fuso do "
             "desenho")
      .arg(readZone)
      .arg(drawingZone);
}

// Creates the two widgets but places them in no layout; the caller does that. `confirmed` does not
// look at the zone itself: with the placeholder showing and nothing offered it is already true, so
// callers must also test that the zone is valid. It holds a plain pointer to the check box and
// must not be called once `parent` is gone.
UtmZoneConfirmation confirmOfferedUtmZone(QComboBox* combo, QWidget* parent,
                                          const UtmZoneOffer& offer,
                                          const std::function<void()>& changed) {
  UtmZoneConfirmation out;
  const bool own = offer.drawingOwn && isValidUtmZone(offer.zone);
  // The drawing's own zone wins over the last one used, so at most one of the two flags is true.
  const bool offered = !own && offer.lastUsed && isValidUtmZone(offer.zone);
  const QString markText =
      own       ? drawingOwnUtmZoneText(offer.zone)
      : offered ? (offer.source.isEmpty() ? lastUsedUtmZoneText(offer.zone) : offer.source)
                : QString();
  auto* mark = new QLabel(markText, parent);
  mark->setObjectName(QStringLiteral("utmZoneMark"));
  mark->setTextFormat(Qt::PlainText);
  mark->setWordWrap(true);
  QFont bold = mark->font();
  bold.setBold(true);
  mark->setFont(bold);
  auto* confirm = new QCheckBox(QStringLiteral("Confirmo este fuso"), parent);
  confirm->setObjectName(QStringLiteral("utmZoneConfirm"));
  out.mark = mark;
  out.confirm = confirm;
  if (own) {
    // What is drawn lies in this zone: another one here would relabel it, not convert it.
    if (combo) combo->setEnabled(false);
    confirm->setVisible(false);
    out.confirmed = [] { return true; };
    return out;
  }
  // A zone picked in the combo is a zone answered; until then only the box confirms.
  auto picked = std::make_shared<bool>(!offered);
  // Shared by both signal handlers. `picked` sits behind a shared pointer because the handlers and
  // `confirmed` go on using it after this function returns. Ticking the box hides the mark but
  // leaves the box, so the tick can be taken back.
  const auto show = [mark, confirm, picked] {
    mark->setVisible(!*picked && !confirm->isChecked());
    confirm->setVisible(!*picked);
  };
  show();
  // Any change of the index counts as a pick, one made by code included, and `picked` never
  // returns to false.
  if (combo)
    QObject::connect(combo, &QComboBox::currentIndexChanged, confirm, [picked, show, changed] {
      *picked = true;
      show();
      if (changed) changed();
    });
  QObject::connect(confirm, &QCheckBox::toggled, mark, [show, changed] {
    show();
    if (changed) changed();
  });
  out.confirmed = [picked, confirm] { return *picked || confirm->isChecked(); };
  return out;
}

// Leaves `lastUsed` false, which is what makes the zone count as known and need no confirmation.
int pickUtmZone(QWidget* parent, const QString& title, const QString& prompt, int zone) {
  UtmZoneOffer offer;
  offer.zone = zone;
  return pickUtmZone(parent, title, prompt, offer);
}

int pickUtmZone(QWidget* parent, const QString& title, const QString& prompt,
                const UtmZoneOffer& offer) {
  QDialog dlg(parent);
  dlg.setWindowTitle(title);
  auto* lay = new QVBoxLayout(&dlg);
  auto* label = new QLabel(prompt, &dlg);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  lay->addWidget(label);
  auto* combo = new QComboBox(&dlg);
  combo->setObjectName(QStringLiteral("utmZonePicker"));
  combo->setMinimumWidth(380);
  fillUtmZoneCombo(combo, offer.zone);
  lay->addWidget(combo);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // OK waits for a zone, and for the user's word on a zone only offered: Enter alone never
  // takes the last zone used.
  std::function<bool()> confirmed;
  // Captures `confirmed` by reference because it is still empty here: the predicate comes out of
  // the very call that receives this lambda.
  auto updateOk = [combo, ok, &confirmed] {
    ok->setEnabled(combo->currentData().toInt() > 0 && (!confirmed || confirmed()));
  };
  const UtmZoneConfirmation confirmation = confirmOfferedUtmZone(combo, &dlg, offer, updateOk);
  confirmed = confirmation.confirmed;
  lay->addWidget(confirmation.mark);
  lay->addWidget(confirmation.confirm);
  lay->addWidget(buttons);
  updateOk();  // the confirmation runs it again at every change of the answer
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  if (dlg.exec() != QDialog::Accepted) return 0;
  const int chosen = combo->currentData().toInt();
  // Tested again after the dialog closes, so that only a listed and confirmed zone is stored. The
  // dialog still exists here, as `confirmed` needs its check box.
  if (!isValidUtmZone(chosen) || !confirmed()) return 0;
  rememberUtmZone(chosen);
  return chosen;
}

namespace {
// Bounds in degrees, west and south negative.
struct UfBox {
  const char* uf;
  double west, east, south, north;
};
// Small states first: the first box that holds a point names it.
constexpr UfBox kCaixasUf[] = {
    {"DF", -48.29, -47.30, -16.06, -15.49}, {"SE", -38.25, -36.39, -11.57, -9.51},
    {"AL", -38.24, -35.15, -10.50, -8.81},  {"RN", -38.59, -34.95, -6.99, -4.83},
    {"PB", -38.77, -34.79, -8.31, -6.02},   {"ES", -41.88, -39.66, -21.31, -17.89},
    {"RJ", -44.89, -40.95, -23.37, -20.76}, {"PE", -41.36, -32.38, -9.49, -3.82},
    {"SC", -53.84, -48.33, -29.36, -25.95}, {"CE", -41.42, -37.25, -7.86, -2.78},
    {"PI", -45.99, -40.37, -10.93, -2.74},  {"PR", -54.62, -48.02, -26.72, -22.52},
    {"SP", -53.11, -44.16, -25.31, -19.78}, {"RS", -57.65, -49.69, -33.75, -27.08},
    {"TO", -50.74, -45.70, -13.47, -5.17},  {"AP", -54.88, -49.87, -1.24, 4.44},
    {"RR", -64.83, -58.89, -1.58, 5.27},    {"RO", -66.81, -59.77, -13.69, -7.97},
    {"AC", -73.99, -66.62, -11.15, -7.11},  {"MS", -58.17, -50.92, -24.07, -17.17},
    {"GO", -53.25, -45.91, -19.50, -12.40}, {"MA", -48.76, -41.80, -10.26, -1.04},
    {"BA", -46.62, -37.34, -18.35, -8.53},  {"MG", -51.05, -39.86, -22.92, -14.23},
    {"MT", -61.63, -50.22, -18.04, -7.35},  {"PA", -58.90, -46.06, -9.84, 2.59},
    {"AM", -73.80, -56.10, -9.82, 2.25},
};
// Degrees added on each side, so that a point just past a rounded bound still counts: the DF box,
// starting at -48.29, reaches to about -48.34.
constexpr double kWiden = 0.05;

bool inBox(const UfBox& b, double lon, double lat) {
  return lon >= b.west - kWiden && lon <= b.east + kWiden && lat >= b.south - kWiden &&
         lat <= b.north + kWiden;
}
}  // namespace

// Tests one state's box only, so a point where boxes overlap is inside more than one state. The
// abbreviation is compared with its case, and one not in the table gives true.
bool dentroDaUf(const QString& uf, double longitude, double latitude) {
  for (const UfBox& b : kCaixasUf)
    if (uf == QLatin1String(b.uf)) return inBox(b, longitude, latitude);
  return true;
}

// Longitude -47.9, latitude -15.8 lies in the boxes of both DF and GO; DF comes first in the table
// and is returned. A point outside every box gives an empty string.
QString MainWindow::estadoDaLongLat(double longitude, double latitude) {
  for (const UfBox& b : kCaixasUf)
    if (inBox(b, longitude, latitude)) return QString::fromLatin1(b.uf);
  return QString();
}
