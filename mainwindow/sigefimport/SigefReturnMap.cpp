// "Retorno Mapa SIGEF": the memorial issued by SIGEF drawn into the drawing: its vertices
// as survey points, the closed perimeter, red confrontation texts and the summary block.
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/NumeroBr.h"
#include "base/SettingsFile.h"
#include "base/ZoneCheck.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/sigefimport/SigefConfrontacaoLabel.h"
#include "mainwindow/sigefimport/SigefMemorialPdf.h"
#include "mainwindow/sigefimport/SigefMemorialSummary.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefReturn.h"

namespace {
const QString kPasta = QStringLiteral("RetornoSigef/pasta");
const QString kTitulo = QStringLiteral("Retorno Mapa SIGEF");
const QString kCamada = QStringLiteral("SIGEF_Retorno");
}  // namespace

void MainWindow::importSigefReturnMap() {
  if (!canvas()) return;
  // Starts in the folder of the last memorial chosen, or on the Desktop when none is stored or the
  // folder is gone.
  QString pasta = SettingsFile::Settings(SettingsFile::Settings::Own).value(kPasta).toString();
  if (pasta.isEmpty() || !QDir(pasta).exists())
    pasta = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString path = MrvdFile::getOpenFileName(
      this, QStringLiteral("Retorno Mapa SIGEF — abrir o PDF do Memorial Descritivo"), pasta,
      QStringLiteral("Memorial do SIGEF (*.pdf)"));
  if (path.isEmpty()) return;
  SettingsFile::Settings(SettingsFile::Settings::Own)
      .setValue(kPasta, QFileInfo(path).absolutePath());
  // Zone 0 means not chosen yet: importSigefReturnMapFile settles it.
  importSigefReturnMapFile(path, 0);
}

// Reads and checks everything before the first layer or point is added, so the returns of false
// leave no part of the map in the drawing. `geo`, `pts` and memorial.rows run in parallel: index i
// is the same vertex in all three.
bool MainWindow::importSigefReturnMapFile(const QString& pdfPath, int zone) {
  CadCanvas* c = canvas();
  if (!c) return false;
  // The text is read once, for the rows and for the summary block.
  SigefMemorialTexto texto(pdfPath);
  SigefReturn::Result memorial = SigefReturn::parseText(texto.plain());
  // The reading through the fonts is tried only when the plain one gives no rows, and replaces it
  // only when it finds some.
  if (memorial.rows.isEmpty()) {
    SigefReturn::Result porFontes = SigefReturn::parseText(texto.porFontes());
    if (!porFontes.rows.isEmpty()) memorial = std::move(porFontes);
  }
  std::vector<QPointF> geo;
  geo.reserve(std::size_t(memorial.rows.size()));
  bool legivel = true;
  for (const SigefReturn::Row& row : memorial.rows) {
    const double lon = sigefGrausDms(row.longitude);
    const double lat = sigefGrausDms(row.latitude);
    // One unreadable coordinate gives up the whole memorial. Skipping the vertex would shift the
    // indexes against memorial.rows and join two sides into one.
    if (std::isnan(lon) || std::isnan(lat)) {
      legivel = false;
      break;
    }
    // x is longitude and y latitude; the zone proposal below averages x.
    geo.emplace_back(lon, lat);
  }
  if (!legivel || geo.size() < 3) {
    MrvdMsg::warning(
        this, kTitulo,
        QStringLiteral("Não encontrei os vértices (DESCRIÇÃO DA PARCELA) no PDF:\n%1\n\n"
                       "Use o PDF do Memorial Descritivo gerado pelo SIGEF.")
            .arg(QFileInfo(pdfPath).fileName()),
        QMessageBox::Ok, QMessageBox::NoButton);
    return false;
  }
  // A drawing that holds content keeps its zone: the memorial's coordinates go into it.
  zone = zoneForImport(zone);
  if (zone <= 0) {
    double soma = 0;
    for (const QPointF& g : geo) soma += g.x();
    // UTM zones are 6° wide and counted eastwards from 180° W: a mean longitude of -47.5 gives
    // 132.5 / 6 = 22.08, floored to 22, plus 1 is zone 23. The proposal is held to 18–26, with 22
    // when the mean is not finite.
    const double z = std::floor((soma / double(geo.size()) + 180.0) / 6.0) + 1.0;
    const int proposta = std::isfinite(z) ? int(std::clamp(z, 18.0, 26.0)) : 22;
    zone = pickUtmZone(this, QStringLiteral("Retorno Mapa SIGEF — confirmar fuso"),
                       QStringLiteral("Fuso para converter as coordenadas geográficas:"), proposta);
    // A zone of 0 from the dialog ends the import without a message.
    if (zone == 0) return false;
  }
  // Beyond the zone's widened strip the memorial's vertices would land far from their own
  // zone's figures: refused with both zones named, as the other imports refuse them.
  if (ZoneCheck::Place fora;
      !ZoneCheck::fitsZone(QVector<QPointF>(geo.begin(), geo.end()), zone, &fora)) {
    const QString porque = ZoneCheck::outsideZoneText(fora, zone);
    appendCommand(kTitulo + QStringLiteral(" — ") + porque);
    MrvdMsg::warning(this, kTitulo, porque);
    return false;
  }
  std::vector<QPointF> pts;
  pts.reserve(geo.size() + 1);
  for (const QPointF& g : geo) pts.push_back(geographicToUtmSouth(g, zone));
  double x0 = pts[0].x(), x1 = x0, y0 = pts[0].y(), y1 = y0;
  for (const QPointF& q : pts) {
    x0 = std::min(x0, q.x());
    x1 = std::max(x1, q.x());
    y0 = std::min(y0, q.y());
    y1 = std::max(y1, q.y());
  }
  // Text and marker sizes follow the diagonal of the vertices' bounding box. A diagonal of 1000 m
  // gives text of 2.0 and markers of 1.5; at 100 m the lower limits of 0.4 and 0.3 take over.
  const double d = std::hypot(x1 - x0, y1 - y0);
  const double h = std::clamp(0.002 * d, 0.4, 6.0);
  const double s = std::clamp(0.0015 * d, 0.3, 5.0);

  std::vector<CadCanvas::SurveyPoint> pontos;
  pontos.reserve(pts.size());
  QStringList semCota;
  for (int i = 0; i < memorial.rows.size(); ++i) {
    const SigefReturn::Row& row = memorial.rows[i];
    CadCanvas::SurveyPoint p;
    p.name = row.code;
    p.x = pts[std::size_t(i)].x();
    p.y = pts[std::size_t(i)].y();
    // The memorial prints its altitudes in the Brazilian form ("1.234,56").
    double z = 0;
    // A blank altitude becomes 0 without remark. One that is present but cannot be read also
    // becomes 0, and its vertex is listed for the message at the end.
    if (!row.altitude.trimmed().isEmpty() && !NumeroBr::ler(row.altitude, &z)) {
      z = 0;
      semCota << row.code;
    }
    p.elevation = z;
    p.markerSize = s;
    p.textHeight = h;
    p.layer = kCamada;
    pontos.push_back(p);
  }
  // The points, the perimeter, the texts and the summary are a step each; the zone they
  // were read in joins the points' step, so undoing the whole map gives the zone back.
  c->addLayer(kCamada);
  {
    // The inner braces end this Edit before the perimeter is added.
    CadCanvas::Edit step(*c);
    setImportedUtmZone(zone);
    c->addSurveyPoints(pontos);
  }
  std::vector<QPointF> anel = pts;
  // The first vertex is repeated only in `anel`. `pts` keeps one entry per vertex, which the side
  // loop below needs for its modulo.
  anel.push_back(pts.front());
  c->addPolylines({anel}, kCamada, true);

  const QString camadaConfrontantes = kCamada + QStringLiteral("_Confrontantes");
  std::vector<CadCanvas::TextLabel> textos;
  const std::size_t n = pts.size();
  // Row i describes the side from vertex i to the next one. With four vertices, i = 3 wraps round
  // to vertex 0 and labels the closing side. Sides whose text comes out empty get no label.
  for (std::size_t i = 0; i < n; ++i) {
    const QString t = SigefBase::textoTrechoMemorial(memorial.rows[int(i)].confrontation);
    if (t.isEmpty()) continue;
    textos.push_back(rotuloDeConfrontacao(pts[i], pts[(i + 1) % n], t, h, camadaConfrontantes));
  }
  if (!textos.empty()) c->addTextLabels(textos);
  inserirResumoDoMemorial(*this, texto, pts, kCamada, h);

  // Layer "0" is made current again in both the canvas and the combo box, so that later drawing
  // does not start on an import layer. The layer list is refreshed before the combo box is
  // searched.
  c->setCurrentLayer(QStringLiteral("0"));
  refreshLayers();
  if (layerCombo) layerCombo->setCurrentIndex(layerCombo->findText(QStringLiteral("0")));
  c->zoomExtents();
  // The values go in through a single arg() call, which replaces all the markers in one pass, so a
  // file name that contains "%3" is left as it is.
  appendCommand(QStringLiteral("Retorno Mapa SIGEF — %1 vértice(s) de %2, camada %3, UTM %4S%5")
                    .arg(QString::number(memorial.rows.size()), QFileInfo(pdfPath).fileName(),
                         kCamada, QString::number(zone),
                         memorial.denominacao.isEmpty()
                             ? QString()
                             : QStringLiteral(" — ") + memorial.denominacao));
  // Up to eight vertex codes are named; an ellipsis stands for the rest, while the count covers
  // them all.
  if (!semCota.isEmpty())
    appendCommand(QStringLiteral("Retorno Mapa SIGEF — %1 altitude(s) do memorial não lida(s), "
                                 "pontos com altitude 0: %2")
                      .arg(QString::number(semCota.size()),
                           semCota.mid(0, 8).join(QStringLiteral(", ")) +
                               (semCota.size() > 8 ? QStringLiteral("…") : QString())));
  if (!textos.empty())
    appendCommand(QStringLiteral("Retorno Mapa SIGEF — %1 confrontante(s) em vermelho na camada "
                                 "\"%2\".")
                      .arg(QString::number(textos.size()), camadaConfrontantes));
  return true;
}
