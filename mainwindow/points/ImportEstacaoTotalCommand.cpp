// Importar Estação Total: a Topcon GTS raw file through the total-station dialog into the
// active drawing: computed points on code layers, stations, typed known points and lines by code.
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>

#include "base/CoordConvert.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/points/EstacaoTotalDialog.h"
#include "mainwindow/points/ImportedPoints.h"

namespace {

// Field raw files are small; these bound memory and the dialog's cards and field book.
constexpr qint64 kMaxBytes = qint64(64) * 1024 * 1024;
constexpr int kMaxSetups = 2000;
constexpr int kMaxReadings = 100000;

// Trims the code, so " CERCA " and "CERCA" share one layer, and a blank code goes to "Pontos - sem
// código". The points and the lines by code both take their layer name from here, which keeps a
// line on the layer of its points.
QString camadaDoCodigo(const QString& codigo, bool porCodigo) {
  if (!porCodigo) return QStringLiteral("Pontos_Estacao_Total");
  const QString c = codigo.trimmed();
  return c.isEmpty() ? QStringLiteral("Pontos - sem código") : QStringLiteral("Pontos - %1").arg(c);
}

}  // namespace

void MainWindow::importEstacaoTotal() {
  CadCanvas* c = canvas();
  if (!c) return;
  const QString titulo = QStringLiteral("Importar Estação Total");
  const QString caminho = MrvdFile::getOpenFileName(
      this, titulo, QString(),
      QStringLiteral(
          "Topcon GTS — dados brutos (*.m21 *.M21 *.gt7 *.GT7 *.raw *.RAW *.txt *.TXT);;Todos os "
          "arquivos (*.*)"));
  if (caminho.isEmpty()) return;

  // The size is taken before opening, so an oversized file is refused without being read into
  // memory.
  const qint64 tamanho = QFileInfo(caminho).size();
  if (tamanho > kMaxBytes) {
    // The size is rounded up to whole MiB: a file of 64 MiB plus one byte is reported as 65, never
    // as 64 against a limit of 64.
    MrvdMsg::warning(
        this, titulo,
        QStringLiteral("O arquivo tem %1 MiB; o limite para importar dados brutos é 64 MiB.")
            .arg((tamanho + 1024 * 1024 - 1) / (1024 * 1024)));
    return;
  }
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) {
    MrvdMsg::critical(this, titulo,
                      QStringLiteral("Não foi possível abrir o arquivo selecionado."));
    return;
  }
  // Asks for one byte more than the limit. A file of exactly 64 MiB gives 64 MiB and passes; a
  // longer one gives that extra byte, which the next test sees.
  const QByteArray bytes = f.read(kMaxBytes + 1);
  f.close();
  if (bytes.size() > kMaxBytes) {  // grew after the size was taken
    MrvdMsg::warning(
        this, titulo,
        QStringLiteral("O arquivo passa de 64 MiB, o limite para importar dados brutos."));
    return;
  }

  // This reading only decides whether the dialog opens: errors and the two count limits are
  // settled on it. The dialog is given the raw bytes, not this result.
  const EstacaoTotal::Levantamento lido = EstacaoTotal::lerTopcon(bytes, 0);
  if (!lido.erro.isEmpty()) {
    MrvdMsg::warning(
        this, titulo,
        lido.erro +
            QStringLiteral(
                "\n\nPor enquanto o Marvendo lê os dados brutos da Topcon (GTS-100N/102N, formato "
                ".m21/.gt7). Se o arquivo tem só coordenadas (Nome, E, N, Cota), use Ferramentas "
                "> Importar Pontos."));
    return;
  }
  if (int(lido.estacionamentos.size()) > kMaxSetups) {
    MrvdMsg::warning(
        this, titulo,
        QStringLiteral("O arquivo tem %1 estacionamentos; o limite para importar é 2.000.")
            .arg(lido.estacionamentos.size()));
    return;
  }
  if (lido.totalLeituras() > kMaxReadings) {
    MrvdMsg::warning(this, titulo,
                     QStringLiteral("O arquivo tem %1 leituras; o limite para importar é 100.000.")
                         .arg(lido.totalLeituras()));
    return;
  }

  // The dialog gets its own list of the drawing's points, with positions, elevations and sigmas,
  // moved into it and independent of the canvas vector.
  std::vector<EstacaoTotalDialog::PontoDesenho> doDesenho;
  doDesenho.reserve(c->surveyPoints.size());
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints)
    doDesenho.push_back({p.name, p.x, p.y, p.elevation, p.sigmaX, p.sigmaY, p.sigmaZ});
  const UtmZoneOffer oferta = offeredUtmZone(c->fusoUtm);
  EstacaoTotalDialog dlg(
      caminho, bytes, oferta.zone,
      [](QComboBox* combo, int zona) { fillUtmZoneCombo(combo, zona); }, std::move(doDesenho),
      this);
  dlg.definirFusoDoDesenho(zoneForImport(0));
  if (oferta.lastUsed) dlg.oferecerUltimoFuso(oferta.zone);
  if (dlg.exec() != QDialog::Accepted) {
    appendCommand(QStringLiteral("Importar Estação Total — cancelado; nenhum ponto importado."));
    focusCommandLine();
    return;
  }

  const EstacaoTotal::Resultado& r = dlg.resultadoAtual();
  const bool sigma = dlg.calcularSigma();
  const bool porCodigo = dlg.camadaPorCodigo();
  const QString estacoes = QStringLiteral("Estações");
  const bool local = dlg.sistemaLocal();
  const int zona = dlg.fuso();
  // Computed in the dialog's zone, the points go into the drawing's: converted when it has
  // another, so what is drawn already never changes zone.
  const int destino = local ? zona : zoneForImport(zona);
  // Converts a position in place. A local system has destino equal to zona, so its coordinates
  // leave here untouched and never go through a UTM conversion.
  const auto levar = [&](double* x, double* y) {
    if (destino == zona) return;
    const CoordConvert::Utm u = CoordConvert::toZone({*x, *y, zona}, destino);
    *x = u.easting;
    *y = u.northing;
  };
  std::vector<CadCanvas::SurveyPoint> novos;
  // Typed known points come first, on the stations' layer. One without a level goes in at
  // elevation 0, and its typed sigmas are kept whatever the sigma option says.
  for (const auto& [nome, k] : dlg.digitadosNovos()) {
    CadCanvas::SurveyPoint s;
    s.name = nome;
    s.x = k.este;
    s.y = k.norte;
    s.elevation = k.temCota ? k.cota : 0;
    s.layer = estacoes;
    s.sigmaX = k.sigmaE;
    s.sigmaY = k.sigmaN;
    s.sigmaZ = k.sigmaZ;
    levar(&s.x, &s.y);
    novos.push_back(s);
  }
  // Typed points are in neither counter. With 2 typed, 3 calculated stations and 40 radiated
  // points, the summary says 40 and 3, while the conversion message counts all 45 in novos.
  int irradiados = 0, apoios = 0;
  for (const EstacaoTotal::PontoCalculado& p : r.pontos) {
    CadCanvas::SurveyPoint s;
    s.name = p.nome;
    s.x = p.este;
    s.y = p.norte;
    s.elevation = p.cota;
    // A calculated station goes to the stations' layer even when it carries a code.
    s.layer = p.apoio ? estacoes : camadaDoCodigo(p.codigo, porCodigo);
    if (sigma) {
      s.sigmaX = p.sigmaE;
      s.sigmaY = p.sigmaN;
      s.sigmaZ = p.sigmaZ;
    }
    (p.apoio ? apoios : irradiados)++;
    levar(&s.x, &s.y);
    novos.push_back(s);
  }
  // Up to here the drawing has not been changed, so returning needs nothing undone.
  if (novos.empty()) {
    MrvdMsg::warning(this, titulo, QStringLiteral("Nenhum ponto foi calculado."));
    return;
  }

  // Styling comes before the points are added, while they are still in novos; the returned names
  // are listed as layers in the summary.
  const QStringList camadas = ImportedPoints::style(novos, dlg.nomeAoNorte(), dlg.cotaAoSul());
  // The points and each line by code are a step each; the zone they were computed in joins
  // the points' step, so undoing the whole import gives the zone back.
  {
    // The enclosing braces end this edit before any line is drawn, which is what keeps the lines
    // out of the points' step.
    CadCanvas::Edit step(*c);
    if (!local) setImportedUtmZone(destino);
    c->addSurveyPoints(novos);
  }

  int linhas = 0;
  if (dlg.ligarPorCodigo()) {
    // QHash has no defined order, so ordem keeps the codes as first met and the lines are created
    // in the same sequence on every import.
    QStringList ordem;
    QHash<QString, std::vector<QPointF>> grupos;
    for (const EstacaoTotal::PontoCalculado& p : r.pontos) {
      const QString codigo = p.codigo.trimmed();
      if (p.apoio || codigo.isEmpty()) continue;
      if (!grupos.contains(codigo)) ordem << codigo;
      // Vertices start from the computed coordinates, not from novos, so they need the same
      // conversion to fall on the points drawn.
      double x = p.este, y = p.norte;
      levar(&x, &y);
      grupos[codigo].push_back(QPointF(x, y));
    }
    for (const QString& codigo : ordem) {
      const std::vector<QPointF>& pts = grupos[codigo];
      // One point makes no line. Codes met as CERCA, POSTE, CERCA, CERCA give one line of three
      // vertices for CERCA and none for POSTE.
      if (pts.size() < 2) continue;
      c->addPolylines({pts}, camadaDoCodigo(codigo, porCodigo), true);
      ++linhas;
    }
  }

  c->setCurrentLayer(QStringLiteral("0"));
  refreshLayers();
  if (layerCombo) layerCombo->setCurrentIndex(layerCombo->findText(QStringLiteral("0")));

  // The texts for %2 to %6 go in through a single arg call, which replaces them in one pass: a
  // "%1" inside a layer name taken from a field code is not filled in by a later argument.
  appendCommand(
      QStringLiteral("Importar Estação Total: %1 ponto(s) irradiado(s)%2%3 — %4; camadas %5%6")
          .arg(irradiados)
          .arg(apoios > 0 ? QStringLiteral(" + %1 estação(ões) calculada(s)").arg(apoios)
                          : QString(),
               linhas > 0 ? QStringLiteral(", %1 linha(s) por código").arg(linhas) : QString(),
               local ? QStringLiteral("SISTEMA LOCAL (oriente depois)")
                     : QStringLiteral("SIRGAS 2000 / UTM %1S").arg(destino),
               camadas.join(QStringLiteral(", ")),
               sigma ? QStringLiteral(", com sigma") : QString()));
  if (destino != zona)
    appendCommand(QStringLiteral("Importar Estação Total — %1 ponto(s) %2.")
                      .arg(novos.size())
                      .arg(convertedIntoDrawingZoneText(zona, destino)));
  int avisos = 0;
  // Adds one for each check whose alerta is exactly 1; other values are not counted as warnings.
  for (const EstacaoTotal::Conferencia& k : r.conferencias) avisos += k.alerta == 1;
  if (avisos > 0)
    appendCommand(
        QStringLiteral(
            "Importar Estação Total — %1 aviso(s) na conferência; use \"Salvar caderneta\" na "
            "janela para guardar o relatório.")
            .arg(avisos));
  focusCommandLine();
}
