// What a SIGEF memorial brings to an imported parcel: the neighbours' registry numbers in
// the confrontation texts already drawn, and the summary block at the property's centre.
#include <QFileInfo>
#include <QHash>

#include <vector>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/SurveyPointGrid.h"
#include "mainwindow/sigefimport/SigefMemorialPdf.h"
#include "mainwindow/sigefimport/SigefMemorialSummary.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefReturn.h"

// Finds each memorial row's two vertices among the layer's survey points, then the label at the
// middle of that side, and puts the row's text into it. Returns how many label changes were made,
// not how many registry numbers were found; it is 0 without a canvas or when the PDF gives no
// rows. Without a target it works on the current canvas.
int MainWindow::sigefMatriculasDoMemorial(const QString& pdfPath, const QString& layer,
                                          CadCanvas* target) {
  CadCanvas* c = target ? target : canvas();
  if (!c) return 0;
  const SigefReturn::Result memorial = SigefReturn::parsePdf(pdfPath);
  if (memorial.rows.isEmpty()) return 0;
  // Points of other layers are left out, since another parcel may carry the same vertex codes.
  // Within the layer, the last point of a repeated name counts.
  QHash<QString, QPointF> posicao;
  for (const CadCanvas::SurveyPoint& p : std::as_const(c->surveyPoints))
    if (p.layer == layer) posicao.insert(p.name, QPointF(p.x, p.y));
  // The same suffix importSigef gives the layer of its confrontation texts; a change to one must
  // be made to the other.
  const QString confrontantes = layer + QStringLiteral("_Confrontantes");

  // The labels of the confrontation layer in a grid: the first one (lowest index) within
  // 1 cm of a stretch's midpoint is the stretch's.
  std::vector<int> indices;
  // Runs parallel to indices: the grid answers with a position in this list, and indices turns it
  // into a position in textLabels.
  std::vector<QPointF> lugares;
  for (int i = 0; i < int(c->textLabels.size()); ++i) {
    const CadCanvas::TextLabel& t = std::as_const(c->textLabels).at(std::size_t(i));
    if (t.layer != confrontantes) continue;
    indices.push_back(i);
    lugares.emplace_back(t.x, t.y);
  }
  const SurveyPointGrid grade(lugares, 1.0);
  // The new texts are gathered in copies, so the drawing is not touched until the edit step below.
  std::vector<QString> textos(indices.size());
  std::vector<bool> mudou(indices.size(), false);
  for (std::size_t k = 0; k < indices.size(); ++k)
    textos[k] = std::as_const(c->textLabels).at(std::size_t(indices[k])).text;

  int alterados = 0, comMatricula = 0;
  for (const SigefReturn::Row& row : memorial.rows) {
    if (posicao.isEmpty()) break;
    const auto a = posicao.constFind(row.code);
    const auto b = posicao.constFind(row.nextCode);
    if (a == posicao.constEnd() || b == posicao.constEnd()) continue;
    // For ends at (100, 200) and (110, 204) the label is looked for at (105, 202). One that was
    // moved more than 1 cm away is not found and keeps its text.
    const QPointF meio = (*a + *b) / 2.0;
    const QString t = SigefBase::textoTrechoMemorial(row.confrontation);
    if (t.isEmpty()) continue;
    const std::vector<int> perto = grade.within(meio, 0.01);
    if (!perto.empty()) {
      const std::size_t k = std::size_t(perto.front());
      // A label that already holds this text is not marked, and when none is marked no undo step
      // is opened.
      if (textos[k] != t) {
        textos[k] = t;
        mudou[k] = true;
        ++alterados;
      }
    }
    // Counts memorial rows, whether or not their label changed, so the message can report more
    // rows than the method returns.
    if (t.startsWith(QStringLiteral("Matrícula nº")) ||
        t.startsWith(QStringLiteral("Transcrição nº")))
      ++comMatricula;
  }
  // One undo step for the whole rewrite: a memorial of hundreds of sides must not push the
  // import itself off the undo stack.
  if (alterados > 0) {
    const CadCanvas::Edit step(*c);
    for (std::size_t k = 0; k < indices.size(); ++k)
      if (mudou[k]) c->textLabels[std::size_t(indices[k])].text = textos[k];
  }
  c->update();
  appendCommand(QStringLiteral("Importar SIGEF — Memorial Descritivo lido (%1): %2 trecho(s) com a "
                               "matrícula do confrontante (sem matrícula, a descrição).")
                    .arg(QFileInfo(pdfPath).fileName(), QString::number(comMatricula)));
  return alterados;
}

// Takes the memorial text by reference so that importSigef can pass the one it has already used.
// The reading by fonts is tried when the plain text gives no summary lines, and if both give none
// just a message is written.
void inserirResumoDoMemorial(MainWindow& window, SigefMemorialTexto& texto,
                             const std::vector<QPointF>& vertices, const QString& layer,
                             double textHeight) {
  CadCanvas* c = window.canvas();
  if (!c) return;
  QStringList lines = sigefPdfSummaryLines(texto.plain());
  if (lines.isEmpty()) lines = sigefPdfSummaryLines(texto.porFontes());
  if (lines.isEmpty()) {
    window.appendCommand(
        QStringLiteral("Importar SIGEF — memorial descritivo (PDF) selecionado, mas nenhum campo "
                       "reconhecido foi encontrado nele; use-o para conferência manual."));
    return;
  }
  CadCanvas::TextLabel label;
  // The mean of the vertices, not the centroid of the area, so it leans towards the side where
  // vertices are dense. The caller must leave out a repeated closing vertex, which would pull it
  // towards the first corner.
  QPointF centro(0, 0);
  for (const QPointF& p : vertices) centro += p;
  if (!vertices.empty()) centro /= double(vertices.size());
  label.x = centro.x();
  label.y = centro.y();
  // One label holds the whole summary, a line per field, so it moves and is undone as one piece.
  label.text = lines.join(QLatin1Char('\n'));
  label.height = 1.4 * textHeight;
  label.rotation = 0;
  label.layer = layer;
  label.color = QColor(QStringLiteral("#d7dde5"));
  label.horizontalAlign = 1;
  label.verticalAlign = 2;
  c->addTextLabels({label});
  window.appendCommand(QStringLiteral("Importar SIGEF — %1 campo(s) lido(s) do memorial descritivo "
                                      "(PDF) e inserido(s) no centro da propriedade.")
                           .arg(lines.size()));
}

// The entry for a caller that has just the PDF's path: it builds the memorial text itself and then
// takes the same route as importSigef.
void MainWindow::applySigefPdfSummary(const QString& pdfPath, const std::vector<QPointF>& vertices,
                                      const QString& layer, double textHeight) {
  if (!canvas()) return;
  SigefMemorialTexto texto(pdfPath);
  inserirResumoDoMemorial(*this, texto, vertices, layer, textHeight);
}
