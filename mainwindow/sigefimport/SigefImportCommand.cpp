// "Importar SIGEF": one certified parcel from its CSV exports (and memorial) as survey
// points, its perimeter and red confrontation texts, interactively through the dialog or
// automatically for files fetched through the browser.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/AppTheme.h"
#include "base/MrvdMsg.h"
#include "base/ZoneCheck.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/sigefimport/SigefConfrontacaoLabel.h"
#include "mainwindow/sigefimport/SigefImportDataWindow.h"
#include "mainwindow/sigefimport/SigefImportDialog.h"
#include "mainwindow/sigefimport/SigefMemorialPdf.h"
#include "mainwindow/sigefimport/SigefMemorialSummary.h"
#include "mainwindow/sigefimport/SigefMemorialWait.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefImport.h"
#include "sigef/TempoSigef.h"

namespace {

const QString kTitulo = QStringLiteral("Importar SIGEF");
const QString kCamadaPadrao = QStringLiteral("SIGEF_Importados");

// The choices of one import, filled from the dialog or from the predefined CSV list. The automatic
// path sets just the CSV paths, so these defaults are what it runs with: confrontation texts on,
// no stretch and no memorial.
struct Pedido {
  QString vertices, limites, poligono, memorial;
  QString camada = kCamadaPadrao;
  bool confrontantes = true;
  bool trecho = false;
  QString de, ate;
};

// The zone whose central meridian lies nearest the parcel, within Brazil's zones.
int fusoCalculado(const QVector<SigefImport::Vertex>& vs) {
  // Works on the mean longitude, in zones 6 degrees wide counted from 180° W. A mean of -51.3
  // gives (-51.3 + 180) / 6 = 21.45, floor 21, plus 1 = zone 22. No vertices, or a mean that is
  // not finite, gives 22 as well. That test has to come before the conversion, because std::clamp
  // lets NaN through and turning NaN into an int is undefined.
  if (vs.isEmpty()) return 22;
  double soma = 0;
  for (const SigefImport::Vertex& v : vs) soma += v.longitude;
  const double z = std::floor((soma / double(vs.size()) + 180.0) / 6.0) + 1.0;
  if (!std::isfinite(z)) return 22;
  return int(std::clamp(z, 18.0, 26.0));
}

// Compares names exactly, upper and lower case included. With "Fazenda" and "Fazenda (2)" taken,
// "Fazenda" becomes "Fazenda (3)". The loop ends because the list of taken names is finite.
QString camadaLivre(const QString& nome, const QStringList& existentes) {
  const QSet<QString> usadas(existentes.begin(), existentes.end());
  if (!usadas.contains(nome)) return nome;
  for (int k = 2;; ++k) {
    const QString tentativa = QStringLiteral("%1 (%2)").arg(nome).arg(k);
    if (!usadas.contains(tentativa)) return tentativa;
  }
}

}  // namespace

void MainWindow::importSigef() {
  CadCanvas* c = canvas();
  if (!c) return;
  const bool automatico = usarCsvsPreDefinidos;
  // Read before the dialog opens, so it marks the start of the whole command and not the moment
  // the wait for the memorial begins further down.
  const QDateTime inicio = TempoSigef::agora();
  Pedido p;
  if (automatico) {
    // The order polygon, vertices, limits is the one sigefImportarCsvs builds the list in; the two
    // must change together.
    if (csvsSigefPreDefinidos.size() == 3) {
      p.poligono = csvsSigefPreDefinidos.at(0);
      p.vertices = csvsSigefPreDefinidos.at(1);
      p.limites = csvsSigefPreDefinidos.at(2);
    }
    // Emptied as soon as it is read, so a later import cannot pick up these paths. The flag and
    // the name are reset by sigefImportarCsvs after this method returns.
    csvsSigefPreDefinidos.clear();
  } else {
    SigefImportDialog d(this);
    d.setStyleSheet(panelDialogStyleSheet(darkTheme));
    if (execOverCanvas(d) != QDialog::Accepted) {
      focusCommandLine();
      return;
    }
    p.vertices = d.vertices->text();
    p.limites = d.limites->text();
    p.poligono = d.poligono->text();
    p.memorial = d.memorial->text();
    p.camada = d.camada->text();
    p.confrontantes = d.confrontantes->isChecked();
    // The lists stay empty when the vertices file could not be read, and the stretch is then
    // dropped even if its box is ticked.
    p.trecho = d.trecho->isChecked() && d.de->count() > 0 && d.ate->count() > 0;
    p.de = d.de->currentText();
    p.ate = d.ate->currentText();
  }

  SigefImport::Result r;
  QString erro;
  // Both files are required, and the || stops at the first failure, so erro speaks of the file
  // that failed. The polygon is optional: its failure becomes a warning in the history. Nothing
  // has been drawn yet, so returning here leaves the drawing as it was.
  if (!SigefImport::parseVerticesCsv(p.vertices, r, &erro) ||
      !SigefImport::parseLimitesCsv(p.limites, r, &erro)) {
    MrvdMsg::critical(this, kTitulo, erro, QMessageBox::Ok, QMessageBox::NoButton);
    focusCommandLine();
    return;
  }
  if (!p.poligono.isEmpty() && !SigefImport::parsePoligonoCsv(p.poligono, r, &erro))
    r.avisos << QStringLiteral("Polígono.csv: %1").arg(erro);

  // A stretch runs between the last occurrences of its two codes, in file order.
  QVector<SigefImport::Vertex> vertices = r.vertices;
  QVector<SigefImport::Edge> edges = r.limites;
  bool trecho = false;
  if (p.trecho) {
    // There is no break in the loop, which is what makes the last occurrence win. If either code
    // is not found, the whole parcel is imported.
    int i = -1, j = -1;
    for (int k = 0; k < r.vertices.size(); ++k) {
      if (r.vertices[k].codigo == p.de) i = k;
      if (r.vertices[k].codigo == p.ate) j = k;
    }
    if (i >= 0 && j >= 0) {
      trecho = true;
      // The order in which the two ends were chosen does not matter. From index 7 to index 3 this
      // is mid(3, 5), the vertices 3 to 7. The stretch stays in file order and does not wrap round
      // the end of the list.
      vertices = r.vertices.mid(std::min(i, j), std::abs(i - j) + 1);
      QSet<QString> codigos;
      for (const SigefImport::Vertex& v : vertices) codigos.insert(v.codigo);
      // A side stays when both its ends are in the stretch. For B to D in a parcel A to F, B-C and
      // C-D stay, while A-B and D-E go.
      edges.clear();
      for (const SigefImport::Edge& e : r.limites)
        if (codigos.contains(e.doVertice) && codigos.contains(e.aoVertice)) edges.push_back(e);
    }
  }

  // The computed zone is the last resort: the drawing's own zone comes first, then, in the
  // interactive import, the user's answer with the computed zone as the suggestion. The automatic
  // import takes the computed zone without asking.
  int zona = fusoCalculado(vertices);
  if (const int doDesenho = zoneForImport(0); isValidUtmZone(doDesenho)) {
    // A drawing with content keeps its zone: the parcel's coordinates go into it, unasked.
    zona = doDesenho;
  } else if (!automatico) {
    zona = pickUtmZone(this, QStringLiteral("Importar SIGEF — confirmar fuso"),
                       QStringLiteral("Fuso para converter as coordenadas geográficas:"), zona);
    if (zona == 0) {
      appendCommand(QStringLiteral("Importar SIGEF — cancelado (fuso não escolhido)."));
      focusCommandLine();
      return;
    }
  }

  // A parcel beyond the zone's widened strip would land hundreds of kilometres off its own
  // zone's figures: refused as the shapefile and point imports refuse it, both zones named.
  QVector<QPointF> lonLat;
  // Longitude goes in x and latitude in y, the same order geographicToUtmSouth is given below. The
  // check runs on the chosen stretch, before anything is drawn.
  lonLat.reserve(vertices.size());
  for (const SigefImport::Vertex& v : vertices) lonLat.push_back(QPointF(v.longitude, v.latitude));
  if (ZoneCheck::Place fora; !ZoneCheck::fitsZone(lonLat, zona, &fora)) {
    const QString porque = ZoneCheck::outsideZoneText(fora, zona);
    appendCommand(QStringLiteral("Importar SIGEF — ") + porque);
    MrvdMsg::warning(this, kTitulo, porque);
    focusCommandLine();
    return;
  }

  QString camada = p.camada.trimmed();
  if (camada.isEmpty()) camada = kCamadaPadrao;
  // The automatic import ignores the layer in the request: it takes the name handed over, else the
  // one read from the CSVs, else the default. A name already in use gets a number, so two parcels
  // of the same name stay on separate layers; the default and a layer typed in the dialog are used
  // as they are.
  if (automatico) {
    QString nome = textoSigefPreDefinido.trimmed();
    if (nome.isEmpty()) nome = r.nome.trimmed();
    camada = nome.isEmpty() ? kCamadaPadrao : camadaLivre(nome.simplified(), c->layerNames());
  }

  std::vector<QPointF> utm;
  utm.reserve(std::size_t(vertices.size()));
  for (const SigefImport::Vertex& v : vertices)
    utm.push_back(geographicToUtmSouth(QPointF(v.longitude, v.latitude), zona));
  // The diagonal of the parcel's bounding box in metres, from which the drawing sizes follow. It
  // stays 0 for a single vertex, and the lower limits below then apply.
  double d = 0;
  if (!utm.empty()) {
    double x0 = utm[0].x(), x1 = x0, y0 = utm[0].y(), y1 = y0;
    for (const QPointF& q : utm) {
      x0 = std::min(x0, q.x());
      x1 = std::max(x1, q.x());
      y0 = std::min(y0, q.y());
      y1 = std::max(y1, q.y());
    }
    d = std::hypot(x1 - x0, y1 - y0);
  }
  // A diagonal of 1000 m gives markers of 1.5 m and texts of 2 m. At 100 m the lower limits of 0.3
  // and 0.4 apply, and at 5000 m the upper limits of 5 and 6.
  const double markerSize = std::clamp(0.0015 * d, 0.3, 5.0);
  const double textHeight = std::clamp(0.002 * d, 0.4, 6.0);

  std::vector<CadCanvas::SurveyPoint> pontos;
  pontos.reserve(utm.size());
  // utm was filled in the order of vertices, so the index k means the same vertex in both.
  for (int k = 0; k < vertices.size(); ++k) {
    const SigefImport::Vertex& v = vertices[k];
    CadCanvas::SurveyPoint s;
    s.name = v.codigo;
    s.x = utm[std::size_t(k)].x();
    s.y = utm[std::size_t(k)].y();
    s.elevation = v.altitude;
    s.markerSize = markerSize;
    s.textHeight = textHeight;
    s.layer = camada;
    s.sigmaX = v.sigmaX;
    s.sigmaY = v.sigmaY;
    s.sigmaZ = v.sigmaZ;
    pontos.push_back(s);
  }
  // The points, the perimeter, the texts and the summary are a step each; the zone they
  // were read in joins the points' step, so undoing the whole import gives the zone back.
  {
    CadCanvas::Edit step(*c);
    setImportedUtmZone(zona);
    c->addSurveyPoints(pontos);
  }
  std::vector<QPointF> perimetro = utm;
  // A whole parcel is closed by repeating its first vertex, while a stretch stays an open line.
  if (!trecho && !perimetro.empty()) perimetro.push_back(perimetro.front());
  c->addPolylines({perimetro}, camada, true);

  // Finds a side's ends by vertex code. When a code is repeated, insert replaces the earlier
  // position, so the last one counts.
  QHash<QString, QPointF> porCodigo;
  porCodigo.reserve(vertices.size());
  for (int k = 0; k < vertices.size(); ++k)
    porCodigo.insert(vertices[k].codigo, utm[std::size_t(k)]);
  const QString camadaConfrontantes = camada + QStringLiteral("_Confrontantes");
  std::optional<SigefMemorialTexto> memorial;
  // Built once and used twice: for the confrontation rows here and for the summary at the end.
  if (!p.memorial.isEmpty()) memorial.emplace(p.memorial);
  std::vector<CadCanvas::TextLabel> textos;
  int comMatricula = 0;
  bool semMemorial = true;
  if (p.confrontantes) {
    QVector<PdfConfrontacaoRow> rows;
    // The plain text is tried first; the reading by fonts is asked for when the plain one yields
    // no rows.
    if (memorial) {
      rows = sigefPdfConfrontacoes(memorial->plain());
      if (rows.isEmpty()) rows = sigefPdfConfrontacoes(memorial->porFontes());
    }
    // True also when a PDF was chosen but gave no rows, so that case starts the wait for a
    // memorial below as well.
    semMemorial = rows.isEmpty();
    const SigefConfrontacaoBusca busca(rows);
    for (const SigefImport::Edge& e : edges) {
      QString t;
      if (!rows.isEmpty()) {
        // Rows are matched by azimuth and length, not by vertex code. Without a match, or with an
        // empty row text, the side falls back to the description from Limites.csv, and a side with
        // neither gets no label.
        const int k = busca.melhor(e.azimute, e.comprimento);
        if (k >= 0 && !rows[k].texto.isEmpty()) t = SigefBase::textoTrechoMemorial(rows[k].texto);
      }
      if (t.isEmpty()) t = SigefBase::textoConfrontante(e.confrontante, QString(), QString());
      if (t.isEmpty()) continue;
      if (t.startsWith(QStringLiteral("Matrícula nº")) ||
          t.startsWith(QStringLiteral("Transcrição nº")))
        ++comMatricula;
      const auto a = porCodigo.constFind(e.doVertice);
      const auto b = porCodigo.constFind(e.aoVertice);
      if (a == porCodigo.constEnd() || b == porCodigo.constEnd()) continue;
      textos.push_back(rotuloDeConfrontacao(*a, *b, t, textHeight, camadaConfrontantes));
    }
    if (!textos.empty()) c->addTextLabels(textos);
  }

  c->setCurrentLayer(QStringLiteral("0"));
  refreshLayers();
  if (layerCombo) layerCombo->setCurrentIndex(layerCombo->findText(QStringLiteral("0")));
  c->zoomExtents();

  appendCommand(
      QStringLiteral("Importar SIGEF — %1 vértice(s), %2 segmento(s), camada %3, UTM %4S, pontos "
                     "%5 m / texto %6 m%7%8")
          .arg(QString::number(vertices.size()), QString::number(edges.size()), camada,
               QString::number(zona), fmtBr(markerSize, 2), fmtBr(textHeight, 2),
               r.nome.isEmpty() ? QString() : QStringLiteral(" — ") + r.nome,
               trecho ? QStringLiteral(" — trecho de %1 até %2").arg(p.de, p.ate) : QString()));
  appendCommand(
      QStringLiteral("Importar SIGEF — tamanho do ponto/texto ajustado automaticamente "
                     "pela extensão da área; use Formatar > Estilo do Ponto para mudar."));
  if (!textos.empty())
    appendCommand(
        QStringLiteral("Importar SIGEF — %1 confrontante(s) inserido(s) em vermelho na camada "
                       "\"%2\"")
            .arg(QString::number(textos.size()), camadaConfrontantes) +
        (semMemorial ? QStringLiteral(" — por enquanto a descrição; a matrícula entra quando o "
                                      "Memorial Descritivo (.pdf) chegar na pasta do imóvel.")
                     : QStringLiteral(", %1 com a matrícula (sem matrícula, a descrição).")
                           .arg(comMatricula)));
  // The wait starts when there are labels to improve and no memorial rows were found. The folder
  // watched over is the one Limites.csv lies in.
  if (!textos.empty() && semMemorial)
    startSigefMemorialWait(*this, c, QFileInfo(p.limites).absolutePath(), camada, inicio,
                           automatico);
  if (memorial && !utm.empty()) {
    // The repeated closing vertex comes off because the summary is placed at the mean of the
    // points. For a square of side 10 at the origin the mean is (5, 5), but with the first corner
    // counted twice it would be (4, 4).
    std::vector<QPointF> anel = perimetro;
    if (!trecho) anel.pop_back();
    inserirResumoDoMemorial(*this, *memorial, anel, camada, textHeight);
  }
  for (const QString& aviso : std::as_const(r.avisos))
    appendCommand(QStringLiteral("Importar SIGEF — aviso: ") + aviso);

  if (automatico) {
    appendCommand(
        QStringLiteral("Carregar SIGEF — %1 vértice(s) e %2 limite(s) na camada \"%3\" (fuso %4S). "
                       "Ctrl+Z desfaz.")
            .arg(QString::number(vertices.size()), QString::number(edges.size()), camada,
                 QString::number(zona)));
  } else {
    // Shows what was imported, so after a stretch it lists that stretch and not the whole file.
    // The automatic import opens no window.
    SigefImportDataWindow dados(this, camada, vertices, edges, darkTheme);
    execOverCanvas(dados);
  }
  focusCommandLine();
}
