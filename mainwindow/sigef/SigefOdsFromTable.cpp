// The official SIGEF data spreadsheet written from a vertex table open on screen: the SIGEF
// perimeter table, a plotted table or the plain perimeter table. Rows are read by header
// text; every row must read, since a spreadsheet short of one vertex describes another area.
#include <QLineEdit>
#include <QTableWidget>

#include <cmath>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/NumeroBr.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/sigef/SigefSheetGaps.h"
#include "mainwindow/sigef/TableCells.h"
#include "mainwindow/stamps/UfDoCarimbo.h"
#include "sigef/SigefExport.h"

namespace {

// Serves as dialog title and also starts some of the command log lines.
const QString kTitle = QStringLiteral("Exportar ODS (SIGEF)");
// A cell is in doubt when it holds any valid value under this role, whatever the value. The code
// that marks the cells must use the same number.
constexpr int kDoubtRole = Qt::UserRole + 41;
// Limits the warning's list, not the check: all rows are still read and counted.
constexpr int kListedInvalidRows = 20;

// The twelve columns of one layout, as table columns (-1 when absent).
struct Columns {
  bool sigef = false;
  int name = -1, lon = -1, lat = -1, h = -1, sLon = -1, sLat = -1, sH = -1;
  int method = -1, limit = -1, cns = -1, matricula = -1, descritivo = -1;
};

// Either of the two SIGEF headings decides the layout for all the columns. If only one of them is
// present, the other stays at -1 and is not sought under its plain name.
Columns columnsOf(const QStringList& headers) {
  Columns c;
  c.sigef = headers.contains(QStringLiteral("E/Long")) || headers.contains(QStringLiteral("N/Lat"));
  // The names hold accents, so the narrow literals are read as UTF-8; indexOf gives -1 for a
  // heading the table lacks.
  auto at = [&](const char* sigef, const char* plain) {
    return int(headers.indexOf(QString::fromUtf8(c.sigef ? sigef : plain)));
  };
  c.name = at("Vértice", "De");
  c.lon = at("E/Long", "Longitude");
  c.lat = at("N/Lat", "Latitude");
  c.h = at("h", "Altitude");
  c.sLon = at("Sigma long", "Sigma X");
  c.sLat = at("Sigma lat", "Sigma Y");
  c.sH = at("Sigma h", "Sigma Z");
  c.method = at("Método Posicionamento", "Método");
  c.limit = at("Tipo Limite", "Tipo Limite");
  c.cns = at("CNS", "CNS Confr.");
  c.matricula = at("Matrícula", "Matrícula Confr.");
  c.descritivo = at("Descritivo", "Descritivo");
  return c;
}

// A missing column and a cell without an item both read as empty text, so callers can pass a -1
// column directly.
QString text(QTableWidget* table, int row, int column) {
  if (column < 0) return QString();
  const QTableWidgetItem* it = table->item(row, column);
  return it ? it->data(Qt::DisplayRole).toString() : QString();
}

// Looks at all the columns, since the mark may sit on any cell of the row.
bool rowHasDoubt(QTableWidget* table, int row) {
  for (int c = 0; c < table->columnCount(); ++c)
    if (const QTableWidgetItem* it = table->item(row, c); it && it->data(kDoubtRole).isValid())
      return true;
  return false;
}

// Judges the whole row, including columns the export does not read: a row with only a note in it
// counts as filled, and its missing coordinates are then reported. Spaces alone count as blank.
bool rowIsEmpty(QTableWidget* table, int row) {
  for (int c = 0; c < table->columnCount(); ++c)
    if (!text(table, row, c).trimmed().isEmpty()) return false;
  return true;
}

// Height and sigmas: an empty cell is 0 (a doubtful vertex left blank); any other text must
// be a finite number.
bool readMeasure(const QTableWidgetItem* cell, double* value) {
  *value = 0;
  if (!cell || cell->text().trimmed().isEmpty()) return true;
  return TypedCells::number(cell, value);
}

// Turns indices into the numbers a user counts: rows 0 and 4 read "1, 5".
QString rowNumbers(const QList<int>& rows) {
  QStringList out;
  for (int r : rows) out << QString::number(r + 1);
  return out.join(QStringLiteral(", "));
}

// "A, B, ... H… (9)": the first eight names and the count when there are more.
QString listed(const QStringList& names) {
  QString s = names.mid(0, 8).join(QStringLiteral(", "));
  if (names.size() > 8) s += QStringLiteral("… (%1)").arg(names.size());
  return s;
}

// The rows the sheet will hold (the blank ones are left out) with the cells it needs.
QList<SigefSheetGaps::Row> gapRows(QTableWidget* table, const Columns& c) {
  QList<SigefSheetGaps::Row> rows;
  for (int r = 0; r < table->rowCount(); ++r) {
    // The same blank test as in collectSigefExportData, so the rows asked about are the rows
    // written.
    if (rowIsEmpty(table, r)) continue;
    SigefSheetGaps::Row g;
    // The row's number in the table, not its place in this list, so it stays right after skipped
    // rows.
    g.number = r + 1;
    g.doubt = rowHasDoubt(table, r);
    g.vertice = text(table, r, c.name);
    g.sigmaLong = text(table, r, c.sLon);
    g.sigmaLat = text(table, r, c.sLat);
    g.h = text(table, r, c.h);
    g.sigmaH = text(table, r, c.sH);
    g.metodo = text(table, r, c.method);
    g.tipoLimite = text(table, r, c.limit);
    rows << g;
  }
  return rows;
}

// The heading pairs repeat those of columnsOf, so that a question names the cells as the open
// table does. The values are given by position: their order must follow the fields of Labels.
SigefSheetGaps::Labels gapLabels(const Columns& c) {
  const auto l = [&](const char* sigef, const char* plain) {
    return QString::fromUtf8(c.sigef ? sigef : plain);
  };
  return {l("Vértice", "De"),
          l("Sigma long", "Sigma X"),
          l("Sigma lat", "Sigma Y"),
          l("h", "Altitude"),
          l("Sigma h", "Sigma Z"),
          l("Método Posicionamento", "Método"),
          l("Tipo Limite", "Tipo Limite")};
}

}  // namespace

// Sorts each row into one of three outcomes: blank rows go to emptyRows, unreadable ones leave a
// message in invalidRows, and the rest add one entry to vertices and one to extras. Those two
// lists thus stay the same length and in table order, with entry i of both describing one vertex.
// Only emptyRows may be null. The lists are appended to, not cleared.
void MainWindow::collectSigefExportData(QTableWidget* table, const QStringList& headers,
                                        QStringList* invalidRows, QList<int>* emptyRows,
                                        QList<Sigef::GeodeticPoint>* vertices,
                                        QList<SigefExport::VertexExtra>* extras) {
  if (!table) return;
  const Columns c = columnsOf(headers);
  const int rows = table->rowCount();
  vertices->reserve(rows);
  extras->reserve(rows);
  for (int r = 0; r < rows; ++r) {
    // Comes before the coordinates are read, or a spare blank row would be reported as invalid and
    // stop the export.
    if (rowIsEmpty(table, r)) {
      if (emptyRows) emptyRows->append(r);
      continue;
    }
    bool okLon = false, okLat = false;
    double lon = 0, lat = 0;
    // Each layout has its own parser for angles, chosen by the same flag that chose the columns.
    if (c.sigef) {
      lon = parseSigefOdsDms(text(table, r, c.lon), &okLon);
      lat = parseSigefOdsDms(text(table, r, c.lat), &okLat);
    } else {
      lon = parseDegreesMinutesSeconds(text(table, r, c.lon), &okLon);
      lat = parseDegreesMinutesSeconds(text(table, r, c.lat), &okLat);
    }
    // The parser's success is not enough: the value must be finite and within 180 degrees of
    // longitude or 90 of latitude, limits included.
    okLon = okLon && std::isfinite(lon) && std::abs(lon) <= 180;
    okLat = okLat && std::isfinite(lat) && std::abs(lat) <= 90;
    if (!okLon || !okLat) {
      invalidRows->append(
          QStringLiteral("Linha %1: Longitude/Latitude vazia ou em formato inválido.").arg(r + 1));
      continue;
    }
    double h = 0, sLon = 0, sLat = 0, sH = 0;
    // An absent column is passed on as a null cell, which reads as 0 and succeeds. So a failed
    // measure has a real column, and headers.at below never gets -1.
    const std::pair<int, double*> measures[] = {
        {c.h, &h}, {c.sLon, &sLon}, {c.sLat, &sLat}, {c.sH, &sH}};
    // Gathers the bad headings of the row, so one message names them together instead of one
    // message per cell.
    QStringList bad;
    for (const auto& m : measures)
      if (!readMeasure(m.first >= 0 ? table->item(r, m.first) : nullptr, m.second))
        bad << headers.at(m.first);
    if (!bad.isEmpty()) {
      invalidRows->append(QStringLiteral("Linha %1: %2 não é um número.")
                              .arg(r + 1)
                              .arg(bad.join(QStringLiteral(", "))));
      // Leaves before either list grows, which keeps vertices and extras paired.
      continue;
    }
    Sigef::GeodeticPoint p;
    p.latitude = lat;
    p.longitude = lon;
    p.height = h;
    p.name = text(table, r, c.name);
    // Named after the table row, blank rows included: an unnamed vertex in the fifth row becomes
    // V5 even if a row above it was skipped.
    if (p.name.isEmpty()) p.name = QStringLiteral("V%1").arg(r + 1);
    vertices->append(p);
    SigefExport::VertexExtra e;
    e.sigmaLong = sLon;
    e.sigmaLat = sLat;
    e.sigmaH = sH;
    e.metodoPosicionamento = text(table, r, c.method);
    e.tipoLimite = text(table, r, c.limit);
    e.cns = text(table, r, c.cns);
    e.matricula = text(table, r, c.matricula);
    e.descritivo = text(table, r, c.descritivo);
    extras->append(e);
  }
}

// Runs as a chain of gates, each returning false: doubtful altitudes, readable rows, at least
// three vertices, the zone, then the questions on content and place, and last the file name. The
// file is written only after them, so a refusal at any gate leaves nothing on disk. Returns true
// only when the spreadsheet was written.
bool MainWindow::exportSigefOdsFromTable(QTableWidget* table, const QStringList& headers,
                                         const SigefExport::IdentificationData& data) {
  if (!table) return false;
  // Counts rows, not cells: two marked cells in one row are one doubtful vertex.
  int doubtful = 0;
  for (int r = 0; r < table->rowCount(); ++r)
    if (rowHasDoubt(table, r)) ++doubtful;
  if (doubtful > 0 &&
      MrvdMsg::question(
          this, QStringLiteral("Exportar planilha SIGEF"),
          QStringLiteral(
              "%1 vértice(s) V estão com a altitude em dúvida (em branco, destacados na tabela).\n"
              "Clique com o botão direito na linha para escolher a altitude antes.\n\n"
              "Exportar mesmo assim, com esses valores em branco?")
              .arg(doubtful),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return false;
  CadCanvas* drawing = canvas();
  if (!drawing) return false;

  const Columns c = columnsOf(headers);
  QStringList messages;
  QList<int> emptyRows;
  QList<Sigef::GeodeticPoint> vertices;
  QList<SigefExport::VertexExtra> extras;
  // With a coordinate column missing no row is read. The message waits in the list and is shown by
  // the check for three vertices, which an empty list cannot pass.
  if (c.lon < 0 || c.lat < 0) {
    messages << QStringLiteral(
        "A tabela precisa ter as colunas Longitude e Latitude (ou E/Long e N/Lat) visíveis para "
        "exportar a planilha SIGEF.");
  } else {
    collectSigefExportData(table, headers, &messages, &emptyRows, &vertices, &extras);
    if (!messages.isEmpty()) {
      // A row that does not read stops the export: the file would describe another area.
      QStringList shown = messages.mid(0, kListedInvalidRows);
      // With 25 bad rows the first 20 are shown, followed by "… e mais 5 linha(s)".
      if (messages.size() > kListedInvalidRows)
        shown << QStringLiteral("… e mais %1 linha(s)").arg(messages.size() - kListedInvalidRows);
      MrvdMsg::warning(
          this, kTitle,
          QStringLiteral("A planilha não foi gerada: corrija estas linhas da tabela.\n\n") +
              shown.join(QLatin1Char('\n')));
      appendCommand(
          QStringLiteral(
              "Exportar ODS (SIGEF) — %1 linha(s) com dados inválidos; planilha não gerada")
              .arg(messages.size()));
      return false;
    }
  }
  // Three vertices are the least that enclose an area. Messages left at this point can only be the
  // one about missing columns, as bad rows have already returned.
  if (vertices.size() < 3) {
    MrvdMsg::warning(
        this, kTitle,
        !messages.isEmpty()
            ? messages.join(QLatin1Char('\n'))
            : QStringLiteral("São necessários ao menos 3 vértices com Longitude e Latitude "
                             "preenchidas para exportar a planilha SIGEF."));
    appendCommand(QStringLiteral("Exportar ODS (SIGEF) — dados insuficientes na tabela"));
    return false;
  }
  // The sheet names the zone's central meridian.
  const int zone = requiredUtmZone(kTitle);
  // Zone 0 stands for no choice made, and ends the export.
  if (zone == 0) {
    appendCommand(kTitle + QStringLiteral(" — cancelado (fuso não escolhido)."));
    return false;
  }

  // These checks look for SIGEF headings by name, so they run only for that layout.
  if (c.sigef) {
    // What SIGEF refuses or wants exact, asked before the file exists.
    const int cName = int(headers.indexOf(QStringLiteral("Vértice"))),
              cH = int(headers.indexOf(QStringLiteral("h")));
    const int cCns = int(headers.indexOf(QStringLiteral("CNS"))),
              cMat = int(headers.indexOf(QStringLiteral("Matrícula")));
    QStringList noCns, noMatricula, shortH;
    // Goes back to the table's text instead of the collected vertices: a height held as a double
    // no longer tells how many decimals were typed. Blank rows add nothing, since none of the
    // three conditions holds for empty cells.
    for (int r = 0; r < table->rowCount(); ++r) {
      const QString name = text(table, r, cName).trimmed();
      const QString mat = text(table, r, cMat).trimmed(), cns = text(table, r, cCns).trimmed();
      const QString h = text(table, r, cH).trimmed();
      // Registry code and registration number belong together, and each list catches one half
      // without the other.
      if (!mat.isEmpty() && cns.isEmpty()) noCns << name;
      if (!cns.isEmpty() && mat.isEmpty()) noMatricula << name;
      // The decimals typed, whatever the mark: "1234.567" has three, "1.234" none.
      double value = 0;
      int decimals = 0;
      // An empty height is not listed here. "836,64" has two decimals and is listed, "836,647"
      // passes, and text that does not read as a number is listed too.
      if (!h.isEmpty() && (!NumeroBr::ler(h, &value, &decimals, nullptr) || decimals < 3))
        shortH << name;
    }
    // The three lists share one question, so the user decides once; No is the default button.
    if (!noCns.isEmpty() || !noMatricula.isEmpty() || !shortH.isEmpty()) {
      QString q = QStringLiteral("Antes de exportar, confira:");
      if (!noCns.isEmpty())
        q += QStringLiteral(
                 "\n\n• Matrícula sem CNS (o SIGEF recusa: \"confrontante malformado (CNS "
                 "vazio)\"): ") +
             listed(noCns);
      if (!noMatricula.isEmpty())
        q += QStringLiteral("\n\n• CNS sem matrícula: ") + listed(noMatricula);
      if (!shortH.isEmpty())
        q += QStringLiteral(
                 "\n\n• h com menos de 3 casas (vértice que já existe no SIGEF precisa da altitude "
                 "exata, ex.: "
                 "836,647): ") +
             listed(shortH);
      q += QStringLiteral("\n\nExportar a planilha mesmo assim?");
      if (MrvdMsg::question(this, kTitle, q, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
          QMessageBox::Yes) {
        appendCommand(QStringLiteral(
            "Exportar ODS (SIGEF) — cancelado para conferir CNS/matrícula/altitudes"));
        return false;
      }
    }
  }

  // Nothing goes to SIGEF blank or as a measurement it never was without the user's word.
  const SigefSheetGaps::Found gaps = SigefSheetGaps::find(gapRows(table, c), gapLabels(c));
  if (!gaps.question.isEmpty() &&
      MrvdMsg::question(this, kTitle, gaps.question, QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No) != QMessageBox::Yes) {
    appendCommand(
        QStringLiteral("Exportar ODS (SIGEF) — cancelado: células obrigatórias em branco ou "
                       "vértices sem medição"));
    return false;
  }

  const QString uf = ufDoCarimbo(drawing);
  // Without a state in the stamp there is nothing to compare with, and the check is skipped.
  if (!uf.isEmpty()) {
    double lon = 0, lat = 0;
    for (const Sigef::GeodeticPoint& p : vertices) {
      lon += p.longitude;
      lat += p.latitude;
    }
    // The check above guarantees at least three vertices, so the division has a nonzero count. The
    // mean stands for the whole area: a few vertices across a state border do not raise the
    // question by themselves.
    lon /= double(vertices.size());
    lat /= double(vertices.size());
    if (!dentroDaUf(uf, lon, lat)) {
      // Asked only to word the message; an empty answer is worded as outside Brazil.
      const QString state = estadoDaLongLat(lon, lat);
      const QString where =
          state.isEmpty() ? QStringLiteral("fora do Brasil") : QStringLiteral("em ") + state;
      const QString q =
          QStringLiteral(
              "O carimbo diz %1, mas as coordenadas da tabela caem %2 (%3, %4).\n\n"
              "Provável fuso trocado: digite FUSO, escolha o fuso certo e gere a Tabela SIGEF de "
              "novo.\n\nExportar a planilha mesmo assim?")
              .arg(uf, where, SigefExport::formatDmsSigefOds(lon, 'E', 'W'),
                   SigefExport::formatDmsSigefOds(lat, 'N', 'S'));
      if (MrvdMsg::question(this, kTitle, q, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
          QMessageBox::Yes) {
        appendCommand(QStringLiteral(
            "Exportar ODS (SIGEF) — cancelado: coordenadas fora do estado do carimbo"));
        return false;
      }
    }
  }

  // Asked last, so nobody picks a file name for an export that a later question would cancel.
  const QString path = MrvdFile::getSaveFileName(
      this, QStringLiteral("Exportar planilha SIGEF (ODS)"), QStringLiteral("planilha_sigef.ods"),
      QStringLiteral("Planilha ODS (*.ods)"));
  // Closing the dialog ends quietly, with no log entry, and gives the keyboard back to the command
  // line.
  if (path.isEmpty()) {
    commandLine->setFocus(Qt::OtherFocusReason);
    return false;
  }
  QString error;
  // The error text serves both outcomes: the reason when writing fails, with a general message if
  // it is empty, and a notice that may be set even on success.
  if (!SigefExport::exportSpreadsheet(path, zone, data, vertices, extras, &error)) {
    MrvdMsg::critical(this, kTitle,
                      error.isEmpty() ? QStringLiteral("Falha ao gravar a planilha.") : error);
    appendCommand(QStringLiteral("Exportar ODS (SIGEF) — falha ao gravar arquivo"));
    return false;
  }
  // Skipped rows are logged only now, once there is a file they are missing from.
  if (!emptyRows.isEmpty())
    appendCommand(QStringLiteral("Exportar ODS (SIGEF) — %1 linha(s) em branco ignorada(s): %2")
                      .arg(emptyRows.size())
                      .arg(rowNumbers(emptyRows)));
  // A question that is not empty means the user answered Yes to it above, so the log records what
  // was accepted.
  if (!gaps.question.isEmpty())
    appendCommand(QStringLiteral("Exportar ODS (SIGEF) — gravada como estava: %1 linha(s) com "
                                 "célula obrigatória em branco, %2 vértice(s) sem medição")
                      .arg(gaps.incompleteRows)
                      .arg(gaps.unmeasuredRows));
  // The writer's notice (the built-in model stood in for the official one) is kept, not lost.
  if (!error.isEmpty()) appendCommand(QStringLiteral("Exportar ODS (SIGEF) — ") + error);
  MrvdMsg::information(
      this, kTitle,
      QStringLiteral(
          "Planilha gerada com %1 vértice(s):\n%2\n\nEsta planilha reproduz a aba de perímetro "
          "confirmada em memoriais reais do SIGEF. Antes do primeiro envio real, confira-a com "
          "a planilha oficial do SIGEF.")
          .arg(vertices.size())
          .arg(path));
  appendCommand(QStringLiteral("Exportar ODS (SIGEF) — planilha gravada em %1").arg(path));
  commandLine->setFocus(Qt::OtherFocusReason);
  return true;
}
