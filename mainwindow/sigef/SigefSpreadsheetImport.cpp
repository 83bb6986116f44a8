/*
 * Converts a SIGEF spreadsheet into a draft for the open SIGEF table and applies it, or refuses
 * and leaves the table alone. A click on the import button asks for a path; importSigefSpreadsheet
 * reads the file, sigefDraftFromSpreadsheet converts and checks the data, and applySigefDraft
 * comes after both have succeeded. The checks run in a fixed order, UTM to degrees, then the
 * vertex codes, then the columns, because the column step relies on the codes already matching. A
 * refusal travels back as a message for refuseImport.
 */
#include "mainwindow/sigef/SigefSpreadsheetImport.h"

#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTableWidget>
#include <cmath>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/ZoneCheckUtm.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/sigef/SigefCode.h"
#include "mainwindow/sigef/SigefColar.h"
#include "mainwindow/sigef/SigefDraft.h"
#include "mainwindow/sigef/SigefTableParts.h"
#include "sigef/SigefExport.h"

namespace {

QString firstSix(const QStringList& codes) {
  QString s = codes.mid(0, 6).join(QStringLiteral(", "));
  if (codes.size() > 6) s += QStringLiteral("…");
  return s;
}

// Returning false lets a caller store the reason and leave in one statement.
bool refuse(QString* message, const QString& text) {
  if (message) *message = text;
  return false;
}

}  // namespace

QString sigefCodeListSummary(const QStringList& codes) {
  QString s = codes.mid(0, 8).join(QStringLiteral(", "));
  if (codes.size() > 8) s += QStringLiteral("… (%1)").arg(codes.size());
  return s;
}

// Takes the sheet by value because the UTM step rewrites its rows. The results are written at the
// very end, so a false return leaves out and convertedUtm as they were; any of the three pointers
// may be null.
bool sigefDraftFromSpreadsheet(const SigefTableParts& parts, SigefOdsImport::Planilha pl,
                               SigefDraft* out, bool* convertedUtm, QString* message) {
  QTableWidget* t = parts.table;
  if (!t) return refuse(message, QString());
  bool utm = pl.tipoCoordenada.compare(QStringLiteral("UTM"), Qt::CaseInsensitive) == 0;
  if (utm) {
    bool ok = false;
    const int meridian = pl.meridianoCentral.toInt(&ok, 10);
    // A zone's central meridian lies 3° east of its western edge: −51 is zone 22's, −52 is
    // none (the plain division would take it for zone 21).
    const int zone = ok && (meridian + 183) % 6 == 0 ? (meridian + 183) / 6 : 0;
    if (!ok || !isValidUtmZone(zone))
      return refuse(
          message,
          QStringLiteral("A planilha está em UTM, mas o Meridiano Central \"%1\" não é válido. "
                         "Nada foi importado.")
              .arg(pl.meridianoCentral));
    // The northings of the northern hemisphere start at the equator; the drawing's positions
    // are on the southern convention, where the equator is at 10 000 km.
    const QString hemisphere = SigefOdsImport::semAcento(pl.hemisferio);
    const bool north = hemisphere.startsWith(QLatin1Char('n'));
    // An initial n selects north; an empty hemisphere is accepted and treated as south. Other text
    // is refused rather than guessed, since the wrong choice would shift the northings by 10 000
    // km.
    if (!hemisphere.isEmpty() && !north && !hemisphere.startsWith(QLatin1Char('s')))
      return refuse(message,
                    QStringLiteral("A planilha está em UTM, mas o Hemisfério \"%1\" não é Norte "
                                   "nem Sul. Nada foi importado.")
                        .arg(pl.hemisferio));
    for (QStringList& row : pl.vertices) {
      while (row.size() < 4) row << QString();
      bool okE = false, okN = false;
      const double e = QString(row[1]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okE);
      const double n = QString(row[3]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okN);
      if (!okE || !okN || !std::isfinite(e) || !std::isfinite(n))
        return refuse(
            message,
            QStringLiteral("Vértice %1: coordenada UTM \"%2 / %3\" inválida. Nada foi importado.")
                .arg(row[0], row[1], row[3]));
      QPointF geo;
      if (QString why;
          !ZoneCheck::geographicOf(QPointF(e, north ? n + 10000000.0 : n), zone, &geo, &why))
        return refuse(message,
                      QStringLiteral("Vértice %1: %2 Nada foi importado.").arg(row[0], why));
      // Longitude and latitude go back into cells 1 and 3 as degree texts, so from here on a UTM
      // sheet passes through the same column checks as a geographic one.
      row[1] = SigefExport::formatDmsSigefOds(geo.x(), 'E', 'W');
      row[3] = SigefExport::formatDmsSigefOds(geo.y(), 'N', 'S');
    }
  }

  QStringList tableCodes;
  for (int r = 0; r < t->rowCount(); ++r)
    tableCodes << (t->item(r, 0) ? t->item(r, 0)->text().trimmed() : QString());
  // Rows are matched by code, not by position, so the sheet may list the vertices in another order
  // than the table.
  QHash<QString, int> sheetRow;
  for (int i = 0; i < pl.vertices.size(); ++i) sheetRow.insert(pl.vertices[i].value(0), i);
  QStringList notInSheet, notInTable;
  for (const QString& c : tableCodes)
    if (!sheetRow.contains(c)) notInSheet << c;
  const QSet<QString> inTable(tableCodes.cbegin(), tableCodes.cend());
  for (const QStringList& row : pl.vertices)
    if (!inTable.contains(row.value(0))) notInTable << row.value(0);
  // The counts are compared as well as the names: a sheet with A, A, B against a table with A, B
  // has no missing name on either side, but 3 differs from 2.
  if (pl.vertices.size() != tableCodes.size() || !notInSheet.isEmpty() || !notInTable.isEmpty()) {
    QString text = QStringLiteral("A planilha tem %1 vértice(s) e a tabela tem %2.")
                       .arg(pl.vertices.size())
                       .arg(tableCodes.size());
    if (!notInSheet.isEmpty())
      text += QStringLiteral("\n\nNa tabela e não na planilha: ") + firstSix(notInSheet);
    if (!notInTable.isEmpty())
      text += QStringLiteral("\nNa planilha e não na tabela: ") + firstSix(notInTable);
    text += QStringLiteral("\n\nOs vértices precisam ser os mesmos. Nada foi importado.");
    return refuse(message, text);
  }

  QStringList metodos, limites;
  for (const SigefCode& c : kMetodoPosicionamentoCodes) metodos << c.code;
  // These three codes are added to the list for an import; setUpTable hands the paste checks the
  // plain code table.
  metodos << QStringLiteral("PA3") << QStringLiteral("PB1") << QStringLiteral("PB2");
  for (const SigefCode& c : kTipoLimiteCodes) limites << c.code;

  SigefDraft draft;
  draft.vertices.resize(tableCodes.size());
  for (int c = 0; c < t->columnCount() && c < parts.headers.size(); ++c) {
    QStringList values;
    // Puts the column in table order. The lookup depends on the match above: for an unknown code
    // the hash would return 0 and silently supply the first sheet row. Short sheet rows give empty
    // texts through value(c).
    for (const QString& code : tableCodes) values << pl.vertices[sheetRow.value(code)].value(c);
    QStringList normalised;
    const QString problem = SigefColar::conferir(parts.headers[c], values, int(tableCodes.size()),
                                                 metodos, limites, &normalised);
    if (!problem.isEmpty()) {
      QString m = problem;
      // The checker words its messages for pasting. The values were handed over in table order, so
      // a line number in the message is a table row, not a sheet row.
      m.replace(QStringLiteral("Linha "), QStringLiteral("Linha da tabela "));
      m.replace(QStringLiteral("Nada foi colado."), QStringLiteral("Nada foi importado."));
      return refuse(message, QStringLiteral("Planilha: coluna %1\n\n").arg(parts.headers[c]) + m);
    }
    for (int r = 0; r < tableCodes.size(); ++r)
      draft.vertices[r].insert(parts.headers[c], normalised.value(r));
  }

  auto& id = draft.identificacao;
  id.insert(QStringLiteral("naturezaServico"), pl.naturezaServico);
  id.insert(QStringLiteral("tipoPessoa"), pl.tipoPessoa);
  id.insert(QStringLiteral("detentorNome"), pl.detentorNome);
  id.insert(QStringLiteral("cpfCnpj"), pl.cpfCnpj);
  id.insert(QStringLiteral("denominacao"), pl.denominacao);
  id.insert(QStringLiteral("situacao"), pl.situacao);
  id.insert(QStringLiteral("naturezaArea"), pl.naturezaArea);
  id.insert(QStringLiteral("codigoImovel"), pl.codigoImovel);
  id.insert(QStringLiteral("codigoCartorioCns"), pl.codigoCartorioCns);
  // An empty identification type, parcel number or side gets a default here; the other fields are
  // passed on even when empty.
  id.insert(QStringLiteral("tipoIdentificacao"),
            pl.tipoIdentificacao.isEmpty() ? QStringLiteral("Matrícula:") : pl.tipoIdentificacao);
  id.insert(QStringLiteral("matricula"), pl.matricula);
  id.insert(QStringLiteral("municipios"), pl.municipios.join(QStringLiteral("; ")));
  id.insert(QStringLiteral("parcelaNumero"),
            pl.parcelaNumero.isEmpty() ? QStringLiteral("001") : pl.parcelaNumero);
  id.insert(QStringLiteral("lado"), pl.lado.isEmpty() ? QStringLiteral("Externo") : pl.lado);
  if (out) *out = draft;
  if (convertedUtm) *convertedUtm = utm;
  return true;
}

// With a path provider set, the refusal is left in lastSigefOdsNotice and no box opens; without
// one, or without a window, the user gets the box.
static void refuseImport(SigefTableParts& parts, MainWindow* window, const QString& message) {
  if (window) window->lastSigefOdsNotice = message;
  if (!window || !window->sigefOdsPathProvider)
    MrvdMsg::warning(parts.dialog, QStringLiteral("Importar ODS (SIGEF)"), message);
  if (window) window->appendCommand(QStringLiteral("Importar ODS (SIGEF) — não importado"));
}

bool importSigefSpreadsheet(SigefTableParts& parts, MainWindow* window, const QString& path) {
  SigefOdsImport::Planilha pl;
  QString error;
  if (!SigefOdsImport::ler(path, pl, &error)) {
    refuseImport(parts, window, error);
    return false;
  }
  SigefDraft draft;
  bool utm = false;
  if (!sigefDraftFromSpreadsheet(parts, pl, &draft, &utm, &error)) {
    refuseImport(parts, window, error);
    return false;
  }
  applySigefDraft(parts, draft);
  const QString name = QFileInfo(path).fileName();
  QTableWidget* t = parts.table;
  {
    // setBackground and setToolTip emit itemChanged, to which the dialog connects the gap filling
    // and the unsaved-edit mark. Blocking keeps the tinting from being taken for typing.
    const QSignalBlocker block(t);
    const QColor tint = SigefColar::corColado(t);
    for (int r = 0; r < t->rowCount(); ++r)
      for (int c = 0; c < t->columnCount(); ++c)
        if (QTableWidgetItem* it = t->item(r, c)) {
          it->setBackground(QBrush(tint));
          it->setToolTip(QStringLiteral("Importado da planilha ") + name);
        }
  }
  if (window) {
    window->lastSigefOdsNotice.clear();
    // The row count is filled in first, then the three texts in one call: a multi-argument arg
    // does not substitute again inside inserted text, so a file name containing %3 stays as it is.
    window->appendCommand(
        QStringLiteral("Importar ODS (SIGEF) — %1 vértice(s) e a aba Identificação lidos de %2%3%4")
            .arg(t->rowCount())
            .arg(name, utm ? QStringLiteral(" (UTM convertido para geográficas)") : QString(),
                 pl.abasPerimetro > 1
                     ? QStringLiteral(
                           " — a planilha tem %1 abas de perímetro; só a perimetro_1 foi lida")
                           .arg(pl.abasPerimetro)
                     : QString()));
  }
  return true;
}

void installSpreadsheetImport(const std::shared_ptr<SigefTableParts>& parts, MainWindow* window) {
  if (!parts->importarOds) return;
  std::weak_ptr<SigefTableParts> weak = parts;
  QPointer<MainWindow> mw(window);
  // The handler holds the parts weakly and locks them for the length of the call, so they stay
  // alive while the file is being chosen; once they are gone a click does nothing.
  QObject::connect(parts->importarOds, &QPushButton::clicked, parts->importarOds, [weak, mw] {
    auto p = weak.lock();
    if (!p) return;
    const QString path = askSigefOpenPath(
        p->dialog, mw ? mw->sigefOdsPathProvider : nullptr, QStringLiteral("Importar ODS (SIGEF)"),
        QStringLiteral("Planilha SIGEF (*.ods);;Todos os arquivos (*.*)"),
        QStringLiteral("Planilha SIGEF (*.ods)"));
    if (path.isEmpty()) return;
    importSigefSpreadsheet(*p, mw, path);
  });
}
