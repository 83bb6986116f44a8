// "Memorial Descritivo": the perimeter pick into the vertex table in memorial mode, the
// table's rows read into the memorial record with their neighbour texts, and the dialog.
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QTableWidget>
#include <cmath>

#include "base/MrvdMsg.h"
#include "base/SigefCalculator.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/documents/DadosDoImovelDesenho.h"
#include "mainwindow/documents/MemorialCommand.h"
#include "mainwindow/documents/MemorialDialog.h"
#include "mainwindow/modules/DesenhoHost.h"
#include "mainwindow/sigef/SigefSimulation.h"
#include "mainwindow/sigef/TableStartMode.h"
#include "mainwindow/stamps/Proprietarios.h"
#include "sigef/SigefAutofill.h"
#include "sigef/UfLookup.h"

namespace {

const QString kTitulo = QStringLiteral("Gerar Memorial");

// Guards the automatic filling: a single neighbour text in the table is enough to keep it away, so
// typed texts are not overwritten. An empty list counts as blank.
bool allBlank(const QList<Memorial::Vertex>& vs) {
  for (const Memorial::Vertex& v : vs)
    if (!v.confrontante.trimmed().isEmpty()) return false;
  return true;
}

// Takes the first block with a property name, municipality, total area or owners. When none has
// them it is the first block, and without a drawing or blocks it is a default one.
CadCanvas::PropertyInfoBlock blocoDoMemorial(CadCanvas* c) {
  if (!c || c->infoBlocks.size() == 0) return {};
  const int n = int(c->infoBlocks.size());
  for (int i = 0; i < n; ++i) {
    const CadCanvas::PropertyInfoBlock b = c->infoBlockAt(i);
    if (!b.imovel.trimmed().isEmpty() || !b.municipioComarca.trimmed().isEmpty() ||
        !b.areaTotal.trimmed().isEmpty() || !b.proprietarios.isEmpty())
      return b;
  }
  return c->infoBlockAt(0);
}

// A column that is not in the table (-1) and a cell without an item both read as empty text, so
// callers need no test of their own for optional columns.
QString cellText(QTableWidget* t, int row, int col) {
  if (col < 0) return QString();
  const QTableWidgetItem* it = t->item(row, col);
  return it ? it->text() : QString();
}

// What the drawing knows for the dialog: the SGL area and the state of the table's vertices,
// and, when the user's SIGEF memory says the properties are registered, no "Posse".
MemorialProposals memorialProposals(QTableWidget* table, const QStringList& headers) {
  MemorialProposals p;
  const SigefSimulation::Reading r = SigefSimulation::read(table, headers);
  // Fewer than three vertices enclose no area, so both the area and the state keep their default
  // proposals.
  if (r.vertices.size() >= 3) {
    // Simular SIGEF's computation, with the sheet's rounding: one figure for one property.
    const Sigef::SigefResult sgl = Sigef::SigefCalculator::calculate(r.vertices);
    if (sgl.ok) p.sglAreaM2 = sgl.areaM2;
    double lon = 0, lat = 0;
    for (const Sigef::GeodeticPoint& v : r.vertices) {
      lon += v.longitude;
      lat += v.latitude;
    }
    // The state is looked up at the plain mean of the vertices' coordinates. A two-letter result
    // such as SP is written as "S.P."; any other length leaves the proposal alone.
    const double n = double(r.vertices.size());
    const QString uf = UfLookup::ufAt(lon / n, lat / n);
    if (uf.size() == 2) p.estado = QStringLiteral("%1.%2.").arg(uf.at(0)).arg(uf.at(1));
  }
  const SigefAutofill::Memoria memory = SigefAutofill::Memoria::carregar();
  const QString situacao = memory.ultimos.value(QStringLiteral("situacao"));
  if (situacao == QStringLiteral("Imóvel Registrado")) p.matricula.clear();
  return p;
}

}  // namespace

// Gives each side of the table the neighbour whose stretch contains that segment, and returns how
// many descriptions were written. The table knows its vertices by code only, so the survey points
// supply the positions. Without a drawing, neighbours or three vertices it changes nothing and
// returns 0.
int fillMemorialConfrontantesFromDrawing(CadCanvas* c, QList<Memorial::Vertex>& vertices) {
  const int n = int(vertices.size());
  if (!c || n < 3 || c->confrontantes.empty()) return 0;
  QHash<QString, QPointF> at;
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints) {
    const QString k = p.name.trimmed();
    // When several points share a name, the first one gives the position.
    if (!at.contains(k)) at.insert(k, QPointF(p.x, p.y));
  }
  const auto near = [](const QPointF& a, const QPointF& b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= 0.5;
  };
  // previous is the entry of the side before: -2 before any side was seen, -1 after a side without
  // a neighbour, otherwise an index. The difference keeps the first side from being treated as the
  // end of a run.
  int previous = -2, count = 0;
  for (int k = 0; k < n; ++k) {
    const auto a = at.constFind(vertices[k].codigo.trimmed());
    // The modulo pairs the last vertex with the first, so the closing side is looked up as well.
    const auto b = at.constFind(vertices[(k + 1) % n].codigo.trimmed());
    int found = -1;
    if (a != at.constEnd() && b != at.constEnd()) {
      // The search stops at the first entry that holds the segment, so earlier entries win where
      // two share a side.
      for (int e = 0; e < int(c->confrontantes.size()) && found < 0; ++e) {
        const QList<QPointF>& pts = c->confrontantes[std::size_t(e)].trechoVertexPositions;
        for (int i = 1; i < int(pts.size()); ++i) {
          // Both directions are tried, because the table may run around the perimeter opposite to
          // the stored stretch.
          if ((near(pts[i - 1], *a) && near(pts[i], *b)) ||
              (near(pts[i - 1], *b) && near(pts[i], *a))) {
            found = e;
            break;
          }
        }
      }
    }
    if (found < 0) {
      // A blank side continues the run above it: a side no neighbour holds says so, or the
      // memorial would give it to the neighbour of the side before.
      if (previous >= 0) vertices[k].confrontante = QStringLiteral("confrontante não cadastrado");
      // Recorded so that only the first side of a gap gets the words and the following ones
      // continue it.
      previous = -1;
      continue;
    }
    // Text is written only where the neighbour changes. Sides held by A, A, none, none, B become
    // A, blank, "confrontante não cadastrado", blank, B, and the count is 2.
    if (found != previous) {
      vertices[k].confrontante = c->confrontantes[std::size_t(found)].memorialDescricao();
      ++count;
    }
    previous = found;
  }
  // The first side has no run above it: without a neighbour it says so too, or the memorial
  // would describe it with none and no word.
  if (count > 0 && vertices[0].confrontante.isEmpty())
    vertices[0].confrontante = QStringLiteral("confrontante não cadastrado");
  return count;
}

void MainWindow::generateMemorialStep() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("GT");
  bool startAtClick = false;
  if (!promptTableStartMode(this, startAtClick)) {
    focusCommandLine();
    return;
  }
  // The canvas is fetched again because the drawing may have been closed or changed while the
  // prompt was open.
  QPointer<CadCanvas> drawing = canvas();
  if (!drawing) return;
  appendCommand(
      startAtClick
          ? QStringLiteral(
                "MEMORIAL DESCRITIVO — clique no perímetro fechado (início no ponto clicado)")
          : QStringLiteral("MEMORIAL DESCRITIVO — clique no perímetro fechado (início no vértice "
                           "mais ao norte)"));
  drawing->startOpenPolylinePick(
      [this, startAtClick](const std::vector<QPointF>& points, const QPointF& click) {
        // The flag is up only while this one table is created, so a table made later by another
        // command does not start in memorial mode.
        memorialEmAndamento = true;
        createEditableTable(points, click, startAtClick);
        memorialEmAndamento = false;
      },
      [] {});
  drawing->setFocus(Qt::OtherFocusReason);
}

// Reads the table into memorial vertices, completes blank neighbours from the stored SIGEF texts
// or else from the drawing, then offers the property data in the dialog. Nothing is written unless
// the dialog is accepted.
void MainWindow::activateGenerateMemorial(QTableWidget* table, const QStringList& headers,
                                          double area, double perimeter) {
  if (!table) return;
  const int cDe = headers.indexOf(QStringLiteral("De"));
  const int cAz = headers.indexOf(QStringLiteral("Azimute"));
  int cDist = headers.indexOf(QStringLiteral("Dist. (m)"));
  // The distance column may carry any of three headings, tried in this order. Which one is present
  // matters again when the SIGEF texts are considered.
  if (cDist < 0) cDist = headers.indexOf(QStringLiteral("Distância (m)"));
  if (cDist < 0) cDist = headers.indexOf(QStringLiteral("Distância"));
  const int cLon = headers.indexOf(QStringLiteral("Longitude"));
  const int cLat = headers.indexOf(QStringLiteral("Latitude"));
  const int cAlt = headers.indexOf(QStringLiteral("Altitude"));
  // Confrontante and Altitude are not among the required columns: without them the neighbour
  // starts blank and the altitude is "0,00".
  const int cConf = headers.indexOf(QStringLiteral("Confrontante"));
  if (cDe < 0 || cAz < 0 || cDist < 0 || cLon < 0 || cLat < 0) {
    MrvdMsg::warning(this, kTitulo,
                     QStringLiteral("A tabela precisa ter as colunas De, Azimute, Dist. (m), "
                                    "Longitude e Latitude marcadas (veja os "
                                    "quadradinhos no cabeçalho) para gerar o memorial."));
    return;
  }
  QList<Memorial::Vertex> vertices;
  for (int r = 0; r < table->rowCount(); ++r) {
    const QTableWidgetItem* de = table->item(r, cDe);
    // Rows without a code are left out, so positions in vertices need not equal table rows.
    if (!de || de->text().isEmpty()) continue;
    Memorial::Vertex v;
    v.codigo = de->text();
    v.confrontante = cellText(table, r, cConf);
    v.azimute = cellText(table, r, cAz);
    v.distancia = cellText(table, r, cDist);
    v.longitude = cellText(table, r, cLon);
    v.latitude = cellText(table, r, cLat);
    if (cAlt < 0) {
      v.altitude = QStringLiteral("0,00");
    } else {
      // The altitude as typed (or as the table wrote it), not re-read from what it shows.
      const QTableWidgetItem* it = table->item(r, cAlt);
      const QString shown = it ? it->data(Qt::DisplayRole).toString() : QString();
      double z = 0;
      // A cell that reads as a number is written with two decimals; any other content is passed on
      // as shown.
      v.altitude = TypedCells::number(it, &z) ? fmtBr(z, 2) : shown;
    }
    vertices.append(v);
  }
  if (vertices.size() < 3) {
    MrvdMsg::warning(this, kTitulo,
                     QStringLiteral("A tabela precisa ter pelo menos 3 vértices preenchidos "
                                    "(coluna De) para gerar o memorial."));
    return;
  }
  // The memorial names its zone and central meridian: asked for here, before the dialog.
  const int zone = requiredUtmZone(kTitulo);
  // Zone 0 means that no zone was chosen, and the memorial cannot be written without one.
  if (zone == 0) {
    appendCommand(kTitulo + QStringLiteral(" — cancelado (fuso não escolhido)."));
    return;
  }
  CadCanvas* c = canvas();
  // The stored SIGEF texts are used only for a table headed "Distância (m)" and not "Dist. (m)",
  // and only while no neighbour is filled in. They are found by trimmed vertex code, and codes
  // without a text stay blank.
  if (c && !headers.contains(QStringLiteral("Dist. (m)")) &&
      headers.contains(QStringLiteral("Distância (m)")) && allBlank(vertices)) {
    DesenhoHost host;
    host.bind(this, c);
    const QJsonObject conf = host.dados(QStringLiteral("sigefRetorno"))
                                 .value(QStringLiteral("confrontantes"))
                                 .toObject();
    int filled = 0;
    for (Memorial::Vertex& v : vertices) {
      const QString t = conf.value(v.codigo.trimmed()).toString();
      if (!t.isEmpty()) {
        v.confrontante = t;
        ++filled;
      }
    }
    if (filled > 0)
      appendCommand(
          QStringLiteral(
              "Gerar Memorial — %1 confrontação(ões) do memorial do SIGEF (Retorno SIGEF)")
              .arg(filled));
  }
  // Tested again because the step above may have filled some sides. The two sources are never
  // mixed: one SIGEF text is enough to skip the drawing's neighbours.
  if (c && allBlank(vertices)) {
    const int n = fillMemorialConfrontantesFromDrawing(c, vertices);
    if (n > 0)
      appendCommand(
          QStringLiteral("Gerar Memorial — %1 confrontante(s) trazido(s) do Inserir Confrontantes")
              .arg(n));
  }

  const CadCanvas::PropertyInfoBlock block = blocoDoMemorial(c);
  QStringList names;
  if (c)
    for (const CadCanvas::PropertyInfoOwner& o : donosParaDocumentos(c, block))
      if (!o.nome.trimmed().isEmpty()) names << o.nome.trimmed();
  // A blank identification block: what was typed for this drawing before is offered.
  CadCanvas::PropertyInfoBlock offered = block;
  if (c) {
    DadosDoImovel fromBlock = dadosDoBloco(block);
    // The names must be set before completing, since dadosDoBloco leaves the owner blank and a
    // remembered owner is meant only for a block that names none.
    fromBlock.proprietario = names.join(QStringLiteral(", "));
    const DadosDoImovel d = completarDadosDoImovel(fromBlock, dadosDoImovelLembrados(c));
    // Only the copy shown in the dialog receives the remembered values; block stays as read and is
    // what writeMemorialOutputs gets.
    aplicarAoBloco(&offered, d);
    if (names.isEmpty() && !d.proprietario.trimmed().isEmpty()) names << d.proprietario.trimmed();
  }
  MemorialDialog dialog(offered, names.join(QStringLiteral(", ")), area, perimeter,
                        memorialProposals(table, headers), darkTheme, this);
  // The drawing may go away while the dialog is open. c is a plain pointer and is not used after
  // this line; the vertices, the zone and the block are copies.
  if (execOverCanvas(dialog) != QDialog::Accepted) return;
  Memorial::Data data;
  data.vertices = vertices;
  // The central meridian follows from the zone: 22 gives 6 * 22 - 183 = -51, written as 51°00'
  // because the sign is dropped.
  data.meridianoCentral = QStringLiteral("%1°00'").arg(std::abs(6 * zone - 183));
  data.fuso = QStringLiteral("%1 S").arg(zone);
  writeMemorialOutputs(*this, dialog, data, block);
}
