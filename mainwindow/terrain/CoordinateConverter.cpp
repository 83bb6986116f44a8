// "Conversor de Coordenadas": one coordinate between SIRGAS 2000 and SAD69, UTM and geographic.
#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/CoordConvert.h"
#include "base/ZoneCheck.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/terrain/ParseBrNumber.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace {

// The item data is cast straight to CoordConvert::Datum when converting, so 0 and 1 must stay
// equal to the enum's values for these two datums.
QComboBox* datumCombo(QWidget* parent, const QString& name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItem(QStringLiteral("SIRGAS 2000"), 0);
  c->addItem(QStringLiteral("SAD69"), 1);
  return c;
}

// Data 0 means UTM and 1 geographic; both the row visibility and the conversion test these
// numbers, not the texts.
QComboBox* typeCombo(QWidget* parent, const QString& name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItem(QStringLiteral("UTM (Este / Norte)"), 0);
  c->addItem(QStringLiteral("Geográfica (latitude / longitude)"), 1);
  return c;
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& placeholder) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setPlaceholderText(placeholder);
  e->setMinimumHeight(28);
  return e;
}

// EPSG code of a southern UTM zone, or 0 for a SAD69 zone outside 18 to 25, which makes the result
// omit the code. SAD69 in zone 23 gives 29170 + 23 = 29193; zone 26, though offered for output,
// gives 0.
int epsgFor(CoordConvert::Datum datum, int zone) {
  if (datum == CoordConvert::Sirgas2000) return epsgOfUtmZone(zone);
  return zone >= 18 && zone <= 25 ? 29170 + zone : 0;
}

}  // namespace

// Builds the whole dialog on the stack and wires it with lambdas. They copy pointers to widgets
// owned by the dialog and use it as connection context, so none of them outlives what it points
// to.
void MainWindow::openCoordinateConverter() {
  QDialog dlg(this);
  dlg.setObjectName(QStringLiteral("coordConverterDialog"));
  dlg.setWindowTitle(QStringLiteral("Conversor de Coordenadas — ") + AppInfo::nomeVersao());
  dlg.setMinimumWidth(560);
  dlg.setStyleSheet(panelDialogStyleSheet(darkTheme));
  auto* v = new QVBoxLayout(&dlg);

  auto* inBox = new QGroupBox(QStringLiteral("Entrada"), &dlg);
  auto* inForm = new QFormLayout(inBox);
  QComboBox* inDatum = datumCombo(inBox, QStringLiteral("convInDatum"));
  QComboBox* inType = typeCombo(inBox, QStringLiteral("convInType"));
  QLineEdit* inE = edit(inBox, QStringLiteral("convInE"), QStringLiteral("ex.: 712345,67"));
  QLineEdit* inN = edit(inBox, QStringLiteral("convInN"), QStringLiteral("ex.: 7345678,90"));
  // The drawing's zone, or the last one used marked as not read from the drawing and waiting
  // for the user's word, as every question about a zone offers it.
  auto* zoneCell = new QWidget(inBox);
  auto* zoneLayout = new QVBoxLayout(zoneCell);
  zoneLayout->setContentsMargins(0, 0, 0, 0);
  auto* inZone = new QComboBox(zoneCell);
  inZone->setObjectName(QStringLiteral("convInZone"));
  const UtmZoneOffer zoneOffer = offeredUtmZone(knownUtmZone());
  fillUtmZoneCombo(inZone, zoneOffer.zone);
  // The conversion asks this object whether the zone was confirmed before it uses a UTM input.
  const UtmZoneConfirmation zoneConfirm = confirmOfferedUtmZone(inZone, zoneCell, zoneOffer, {});
  zoneLayout->addWidget(inZone);
  zoneLayout->addWidget(zoneConfirm.mark);
  zoneLayout->addWidget(zoneConfirm.confirm);
  QLineEdit* inLat =
      edit(inBox, QStringLiteral("convInLat"), QStringLiteral("ex.: -24,0995 ou 24°05'58,25\" S"));
  QLineEdit* inLon =
      edit(inBox, QStringLiteral("convInLon"), QStringLiteral("ex.: -48,8995 ou 48°53'58,29\" W"));
  inForm->addRow(QStringLiteral("Datum:"), inDatum);
  inForm->addRow(QStringLiteral("Tipo:"), inType);
  inForm->addRow(QStringLiteral("Este (E):"), inE);
  inForm->addRow(QStringLiteral("Norte (N):"), inN);
  inForm->addRow(QStringLiteral("Fuso:"), zoneCell);
  inForm->addRow(QStringLiteral("Latitude:"), inLat);
  inForm->addRow(QStringLiteral("Longitude:"), inLon);
  v->addWidget(inBox);

  auto* outBox = new QGroupBox(QStringLiteral("Saída"), &dlg);
  auto* outForm = new QFormLayout(outBox);
  QComboBox* outDatum = datumCombo(outBox, QStringLiteral("convOutDatum"));
  QComboBox* outType = typeCombo(outBox, QStringLiteral("convOutType"));
  // Input starts as UTM, so output starts as geographic and the first conversion does something
  // useful without touching the combos.
  outType->setCurrentIndex(1);
  auto* outZone = new QComboBox(outBox);
  outZone->setObjectName(QStringLiteral("convOutZone"));
  // 0 stands for "take the zone from the longitude"; the other entries carry their own zone
  // number.
  outZone->addItem(QStringLiteral("Automático (pela longitude)"), 0);
  for (int z = 18; z <= 26; ++z) outZone->addItem(QStringLiteral("UTM %1S").arg(z), z);
  outForm->addRow(QStringLiteral("Datum:"), outDatum);
  outForm->addRow(QStringLiteral("Tipo:"), outType);
  outForm->addRow(QStringLiteral("Fuso:"), outZone);
  v->addWidget(outBox);

  auto* result = new QPlainTextEdit(&dlg);
  result->setObjectName(QStringLiteral("convResult"));
  result->setReadOnly(true);
  result->setMinimumHeight(110);
  v->addWidget(result);

  auto* row = new QHBoxLayout;
  auto* convert = new QPushButton(QStringLiteral("Converter"), &dlg);
  convert->setObjectName(QStringLiteral("convConvert"));
  convert->setDefault(true);
  auto* copy = new QPushButton(QStringLiteral("Copiar resultado"), &dlg);
  copy->setObjectName(QStringLiteral("convCopy"));
  copy->setEnabled(false);
  auto* plot = new QPushButton(QStringLiteral("Criar ponto no desenho"), &dlg);
  plot->setObjectName(QStringLiteral("convPlot"));
  plot->setEnabled(false);
  auto* close = new QPushButton(QStringLiteral("Fechar"), &dlg);
  row->addWidget(convert);
  row->addWidget(copy);
  row->addWidget(plot);
  row->addStretch();
  row->addWidget(close);
  v->addLayout(row);

  // The numbers are positions in the order of the addRow calls above: in the input form 2 to 4 are
  // E, N and zone, 5 and 6 latitude and longitude; in the output form 2 is the zone. A row
  // inserted before them shifts these indices.
  auto rows = [=] {
    const bool utmIn = inType->currentData().toInt() == 0;
    inForm->setRowVisible(2, utmIn);
    inForm->setRowVisible(3, utmIn);
    inForm->setRowVisible(4, utmIn);
    inForm->setRowVisible(5, !utmIn);
    inForm->setRowVisible(6, !utmIn);
    outForm->setRowVisible(2, outType->currentData().toInt() == 0);
  };
  // The initial choices were made before the connections below, so the first layout has to be set
  // by hand.
  rows();
  connect(inType, &QComboBox::currentIndexChanged, &dlg, rows);
  connect(outType, &QComboBox::currentIndexChanged, &dlg, rows);

  // The last UTM result, written by "Converter" and read by "Criar ponto". It is shared through a
  // pointer because each lambda copies its captures: a plain optional would give each button its
  // own value.
  auto last = std::make_shared<std::optional<CoordConvert::Utm>>();
  connect(convert, &QPushButton::clicked, &dlg, [=] {
    // Cleared before any input is read, so each early return below leaves both buttons off and no
    // earlier result can be plotted beside an error message.
    last->reset();
    copy->setEnabled(false);
    plot->setEnabled(false);
    const auto from = static_cast<CoordConvert::Datum>(inDatum->currentData().toInt());
    const auto to = static_cast<CoordConvert::Datum>(outDatum->currentData().toInt());
    CoordConvert::Geo g;
    // Both kinds of input end in g, latitude and longitude in the source datum, so the steps after
    // this branch don't depend on how the coordinate was typed.
    if (inType->currentData().toInt() == 1) {
      double lat = 0, lon = 0;
      // The range tests come after both parses in the same condition, so they see values that were
      // actually read. The limits themselves, 90 and 180, are accepted.
      if (!CoordConvert::parseAngle(inLat->text(), &lat) ||
          !CoordConvert::parseAngle(inLon->text(), &lon) || std::fabs(lat) > 90 ||
          std::fabs(lon) > 180) {
        result->setPlainText(
            QStringLiteral("Informe latitude e longitude (decimal, ex.: -24,0995, ou "
                           "graus/min/seg, ex.: 24°05'58,25\" S)."));
        return;
      }
      g.latitude = lat;
      g.longitude = lon;
    } else {
      const int zone = inZone->currentData().toInt();
      double e = 0, n = 0;
      QString why;
      // The evaluation stops at the first field that fails, so `why` explains Este when both are
      // wrong.
      if (!parseBrNumber(inE->text(), &e, &why) || !parseBrNumber(inN->text(), &n, &why)) {
        why[0] = why.at(0).toUpper();
        result->setPlainText(QStringLiteral("Informe Este e Norte (números, ex.: 712345,67).\n") +
                             why);
        return;
      }
      // Tested before the confirmation, so a combo without a zone asks for one instead of asking
      // to confirm zone 0.
      if (zone == 0) {
        result->setPlainText(QStringLiteral("Selecione o fuso da coordenada de entrada."));
        return;
      }
      // A wrong zone would still give a plausible coordinate, about 6 degrees of longitude away
      // per zone, so an offered zone has to be confirmed first.
      if (!zoneConfirm.confirmed()) {
        result->setPlainText(
            QStringLiteral(
                "Confira o fuso da coordenada de entrada: o UTM %1S é o último usado, não lido do "
                "desenho. Marque \"Confirmo este fuso\" ou escolha o fuso.")
                .arg(zone));
        return;
      }
      g = CoordConvert::utmToGeo({e, n, zone}, from);
    }
    // The datum change works on latitude and longitude, hence its place between leaving the input
    // projection and entering the output one. UTM SAD69 to UTM SIRGAS 2000 goes UTM, geographic,
    // shifted geographic, UTM.
    if (from != to) g = CoordConvert::transformDatum(g, from, to);
    QString text;
    if (outType->currentData().toInt() == 1) {
      text = QStringLiteral("%1 — geográfica\nLatitude: %2  (%3)\nLongitude: %4  (%5)")
                 .arg(CoordConvert::datumName(to), CoordConvert::formatDms(g.latitude, true, 3),
                      brGrouped(g.latitude, 9), CoordConvert::formatDms(g.longitude, false, 3),
                      brGrouped(g.longitude, 9));
    } else {
      // An explicit zone is used as chosen, even when the longitude belongs to another. Automatic
      // finds it from the already transformed coordinate: longitude -48,8995 falls in zone 22.
      int zone = outZone->currentData().toInt();
      if (zone == 0) {
        // The zone of the longitude itself: one outside Brazil's is said, never clamped.
        const ZoneCheck::Place place = ZoneCheck::placeOf(g.longitude, g.latitude);
        if (!ZoneCheck::isProgramZone(place)) {
          result->setPlainText(
              QStringLiteral("A coordenada está no fuso UTM %1, fora dos fusos do Brasil (18 a "
                             "26): escolha um fuso de saída.")
                  .arg(ZoneCheck::name(place)));
          return;
        }
        zone = place.zone;
      }
      // Projected in the target datum, since g is expressed in it by now.
      const CoordConvert::Utm u = CoordConvert::geoToUtm(g, to, zone);
      const int epsg = epsgFor(to, u.zone);
      text = QStringLiteral("%1 / UTM %2S%3\nE: %4 m\nN: %5 m")
                 .arg(CoordConvert::datumName(to))
                 .arg(u.zone)
                 .arg(epsg ? QStringLiteral(" (EPSG:%1)").arg(epsg) : QString())
                 .arg(brGrouped(u.easting, 3), brGrouped(u.northing, 3));
      *last = u;
      // Read again at each conversion and not taken from the offer made when the dialog was built.
      const int drawingZone = knownUtmZone();
      // A point is created from bare E and N, so they must already be in the drawing's own system.
      // With a drawing in 22S, a result in 23S or in SAD69 keeps the button off; a geographic
      // output never reaches this line and leaves it off too.
      const bool fits =
          to == CoordConvert::Sirgas2000 && isValidUtmZone(drawingZone) && u.zone == drawingZone;
      plot->setEnabled(fits && canvas() != nullptr);
      plot->setToolTip(
          fits ? QString()
          : isValidUtmZone(drawingZone)
              ? QStringLiteral(
                    "Disponível quando a saída for SIRGAS 2000 no fuso do desenho (UTM %1S).")
                    .arg(drawingZone)
              : QStringLiteral("Disponível quando o desenho tiver fuso UTM (comando FUSO)."));
    }
    // Added for both output types, and left out when the datums are equal because no shift was
    // applied.
    if (from != to)
      text += QStringLiteral(
          "\n\nTransformação SAD69 ↔ SIRGAS 2000 pelos parâmetros oficiais do IBGE (precisão de "
          "cerca de 1 m).");
    result->setPlainText(text);
    copy->setEnabled(true);
  });
  connect(copy, &QPushButton::clicked, &dlg,
          [result] { QApplication::clipboard()->setText(result->toPlainText()); });
  connect(plot, &QPushButton::clicked, &dlg, [this, last] {
    // Checked again at the click, although the button is enabled only with a result and a canvas:
    // the two dereferences below depend on it.
    if (!last->has_value() || !canvas()) return;
    const CoordConvert::Utm u = **last;
    const QString name = createSurveyPointAt({u.easting, u.northing});
    // An empty name is taken as no point created, so nothing is logged.
    if (name.isEmpty()) return;
    appendCommand(
        QStringLiteral("Conversor de Coordenadas — %1 criado em E %2  N %3 (SIRGAS 2000 / UTM %4S)")
            .arg(name, brGrouped(u.easting, 3), brGrouped(u.northing, 3))
            .arg(u.zone));
  });
  connect(close, &QPushButton::clicked, &dlg, &QDialog::reject);
  // Set before the dialog runs, so the command counts as the last one even if the user closes it
  // without converting.
  lastCommand = QStringLiteral("CC");
  execOverCanvas(dlg);
  focusCommandLine();
}
