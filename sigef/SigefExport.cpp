// Fills a copy of the official SIGEF model spreadsheet with one parcel's data.
#include "sigef/SigefExport.h"

#include <QFile>
#include <algorithm>

#include "base/OdsWriter.h"
#include "sigef/SigefExportInternal.h"

// The model lives in the core library's resources; a static library needs them registered.
static void initSigefResources() {
  // The initialiser of a local static runs once, also when threads race for it. The function
  // stands outside the namespaces because Q_INIT_RESOURCE cannot be used inside one.
  static const bool registered = [] {
    Q_INIT_RESOURCE(sigef);
    return true;
  }();
  Q_UNUSED(registered);
}

namespace SigefExport {

namespace {

// The ":/" path resolves once `initSigefResources` has run; before that the open would fail and
// the export would fall back to the plain sheets.
const char kModelResource[] = ":/sigef/sigef_planilha_modelo.ods";
// The zones of Brazil.
constexpr int kFirstZone = 18;
constexpr int kLastZone = 26;
// Rows above the vertex table, and the row limit of OpenDocument spreadsheet programs.
constexpr int kHeaderRows = 11;
constexpr int kSheetRows = 1048576;
// 1048576 - 11 = 1048565 vertices, one row apiece below the header.
constexpr int kMaxVertices = kSheetRows - kHeaderRows;
// Beyond these a value is a slip or a broken computation, never a survey.
constexpr double kMaxSigma = 1000.0;
constexpr double kMaxHeight = 10000.0;

// An exact match, accent included. Any other text, also an empty one, gets the labels of a natural
// person.
bool juridica(const IdentificationData& d) {
  return d.tipoPessoa == QStringLiteral("Jurídica");
}

// The model's cell, its list and the plain sheet take the label from here, so they agree when the
// type is empty.
QString registrationLabel(const IdentificationData& d) {
  return d.tipoIdentificacao.isEmpty() ? QStringLiteral("Matrícula:") : d.tipoIdentificacao;
}

QString parcelNumber(const IdentificationData& d) {
  return d.parcelaNumero.isEmpty() ? QStringLiteral("001") : d.parcelaNumero;
}

// The plain sheet for when the model cannot be used. Its rows stand at the positions
// `exportFromOfficialTemplate` writes to (the name in row 5, the municipalities in row 16, counted
// from 0), so the empty lists are needed as place holders.
std::vector<QStringList> identificationSheet(const IdentificationData& d) {
  const bool pj = juridica(d);
  return {
      {QStringLiteral("Identificação do Serviço de Georreferenciamento")},
      {QStringLiteral("Natureza do serviço:"), d.naturezaServico},
      {},
      {QStringLiteral("Identificação do Detentor")},
      {QStringLiteral("Tipo pessoa:"), d.tipoPessoa},
      {pj ? QStringLiteral("Razão Social:") : QStringLiteral("Nome:"), d.nome},
      {pj ? QStringLiteral("CNPJ:") : QStringLiteral("CPF:"), d.cpfCnpj},
      {},
      {QStringLiteral("Identificação da Área")},
      {QStringLiteral("Denominação:"), d.denominacao},
      {QStringLiteral("Situação:"), d.situacao},
      {QStringLiteral("Natureza da área:"), d.naturezaArea},
      {QStringLiteral("Código do Imóvel(SNCR/INCRA):"), d.codigoImovel},
      {QStringLiteral("Código do cartório (CNS):"), d.cns},
      {registrationLabel(d), d.valorIdentificacao},
      {QStringLiteral("Município(s):")},
      {QString(), d.municipios},
  };
}

// Ten rows up to "Confrontante" and one of column titles make `kHeaderRows`; the first vertex
// lands in row 11, counted from 0, as in the model. Adding or dropping a row here breaks that
// match.
std::vector<QStringList> perimeterSheet(const IdentificationData& d, const QString& meridian,
                                        const QString& hemisphere,
                                        const QList<QStringList>& vertexRows) {
  std::vector<QStringList> rows{
      {QStringLiteral("Tabela de Perímetro")},
      {},
      {QStringLiteral("Denominação:"), d.denominacao},
      {QStringLiteral("Parcela número:"), parcelNumber(d)},
      {QStringLiteral("Lado:"), d.lado},
      {},
      {QStringLiteral("Sistema de referência SIRGAS2000")},
      {},
      {QStringLiteral("Tipo de Coordenada:"), QStringLiteral("Geográfica"),
       QStringLiteral("Meridiano Central (°):"), meridian, QStringLiteral("Hemisfério:"),
       hemisphere},
  };
  // Eight empty cells push the title to column 8, over "Tipo Limite" and the columns after it.
  QStringList confrontante(8, QString());
  confrontante << QStringLiteral("Confrontante");
  rows.push_back(confrontante);
  // These twelve titles must keep the order of the texts in `vertexRow`, which go into the columns
  // by position alone.
  rows.push_back(QStringList{QStringLiteral("Vértice"), QStringLiteral("E/Long"),
                             QStringLiteral("Sigma long"), QStringLiteral("N/Lat"),
                             QStringLiteral("Sigma lat"), QStringLiteral("h"),
                             QStringLiteral("Sigma h"), QStringLiteral("Método Posicionamento"),
                             QStringLiteral("Tipo Limite"), QStringLiteral("CNS"),
                             QStringLiteral("Matrícula"), QStringLiteral("Descritivo")});
  rows.insert(rows.end(), vertexRows.begin(), vertexRows.end());
  return rows;
}

// Writes `text` into the cell at (row, column) of `table`; a missing row or cell skips it.
void putCell(XmlNode* table, int row, int column, const QString& text) {
  setCellText(cellAt(rowAt(table, row), column), text);
}

// Removes `count` rows from the repeated row groups that follow `after` in `table`, the
// last group first, so that spliced-in rows leave the sheet's row count as it was. False
// when those groups hold fewer rows.
bool shrinkTrailingGroups(XmlNode* table, int after, qint64 count) {
  const QString repeatAttr = QStringLiteral("table:number-rows-repeated");
  // Visits the children from the last down to `after` itself. Going backwards keeps the indexes
  // still to visit valid when a group is taken out.
  for (int i = int(table->children.size()); i-- > after && count > 0;) {
    XmlNode* row = table->children[size_t(i)].get();
    if (row->isText || row->name != QLatin1String("table:table-row")) continue;
    bool ok = false;
    const qint64 repeat = row->attribute(repeatAttr).toLongLong(&ok);
    // A row without the attribute reads as not ok and stays, so single rows are not removed.
    if (!ok || repeat < 2) continue;
    // With 5 rows to remove, a last group of 3 goes whole and a group of 10 before it shrinks to
    // 8. A group left with one row loses the attribute, since a row without it stands for one.
    const qint64 taken = std::min(repeat, count);
    count -= taken;
    if (taken == repeat)
      table->takeChild(i);
    else if (repeat - taken == 1)
      row->removeAttribute(repeatAttr);
    else
      row->setAttribute(repeatAttr, QString::number(repeat - taken));
  }
  // On false the groups already shrunk stay so; the caller gives up the whole tree then.
  return count == 0;
}

// Fills the model in memory and writes `path` as the last step, so a failure before that leaves
// the target untouched. `error` must not be null here, unlike in the public functions.
bool exportFromOfficialTemplate(const QString& modelPath, const QString& path, int meridian,
                                const QString& hemisphere, const IdentificationData& d,
                                const QList<QStringList>& vertexRows, QString* error) {
  initSigefResources();
  QByteArray model;
  {
    QFile f(modelPath);
    if (f.open(QIODevice::ReadOnly)) model = f.readAll();
  }
  // A file that did not open and an empty one end up in the same message.
  if (model.isEmpty()) {
    *error = QStringLiteral("planilha modelo do SIGEF não encontrada no programa");
    return false;
  }
  QString zipError;
  OdsWriter::Members entries = OdsWriter::readZip(model, &zipError);
  if (entries.empty()) {
    *error = zipError;
    return false;
  }
  // Just this member's text is replaced. The others go back as read and in the same order, which
  // matters because an OpenDocument package expects its "mimetype" member first.
  int contentIndex = -1;
  for (int i = 0; i < int(entries.size()); ++i) {
    if (entries[i].first == QLatin1String("content.xml")) {
      contentIndex = i;
      break;
    }
  }
  if (contentIndex < 0) {
    *error = QStringLiteral("modelo sem content.xml");
    return false;
  }
  std::unique_ptr<XmlNode> doc = parseXml(entries[contentIndex].second, error);
  if (!doc) return false;

  const QString tableTag = QStringLiteral("table:table");
  const QString tableName = QStringLiteral("table:name");
  // Both pointers lead into the tree owned by `doc` and must not be used after it is reset.
  XmlNode* ident = findElement(doc.get(), tableTag, tableName, QStringLiteral("identificacao"));
  XmlNode* perim = findElement(doc.get(), tableTag, tableName, QStringLiteral("perimetro_1"));
  if (!ident || !perim) {
    *error = QStringLiteral("modelo sem as abas identificacao/perimetro_1");
    return false;
  }

  const bool pj = juridica(d);
  const QString label = registrationLabel(d);
  // Rows and columns count from 0. Labels in column 0 are rewritten where they depend on the kind
  // of person or of registration, so that label and value match.
  putCell(ident, 1, 1, d.naturezaServico);
  putCell(ident, 4, 1, d.tipoPessoa);
  putCell(ident, 5, 0, pj ? QStringLiteral("Razão Social:") : QStringLiteral("Nome:"));
  putCell(ident, 5, 1, d.nome);
  putCell(ident, 6, 0, pj ? QStringLiteral("CNPJ:") : QStringLiteral("CPF:"));
  putCell(ident, 6, 1, d.cpfCnpj);
  putCell(ident, 9, 1, d.denominacao);
  putCell(ident, 10, 1, d.situacao);
  putCell(ident, 11, 1, d.naturezaArea);
  putCell(ident, 12, 1, d.codigoImovel);
  putCell(ident, 13, 1, d.cns);
  putCell(ident, 14, 0, label);
  putCell(ident, 14, 1, d.valorIdentificacao);
  putCell(ident, 16, 1, d.municipios);
  // The model also carries form controls for some of these values, and they are set apart from the
  // cells; a change to one needs the same change to the other.
  selectListOption(doc.get(), QStringLiteral("lstTipoPessoa"), d.tipoPessoa);
  selectListOption(doc.get(), QStringLiteral("lstTipoIdentificacao"), label);
  setFieldValue(doc.get(), QStringLiteral("fieldCPF"), d.cpfCnpj);

  const QString parcel = parcelNumber(d);
  const QString meridianText = QString::number(meridian);
  const QString geographic = QStringLiteral("Geográfica");
  putCell(perim, 2, 1, d.denominacao);
  putCell(perim, 3, 1, parcel);
  putCell(perim, 4, 1, d.lado);
  putCell(perim, 8, 1, geographic);
  putCell(perim, 8, 3, meridianText);
  putCell(perim, 8, 5, hemisphere);
  setFieldValue(doc.get(), QStringLiteral("fieldParcelNumber"), parcel);
  selectListOption(doc.get(), QStringLiteral("lstTypeSide"), d.lado);
  selectListOption(doc.get(), QStringLiteral("lstTypeCoord"), geographic);
  selectListOption(doc.get(), QStringLiteral("lstMeridianos"), meridianText, true);
  selectListOption(doc.get(), QStringLiteral("lstHemisferio"), hemisphere);

  // Row 11 is the first below the header and serves as the pattern for the vertices.
  XmlNode* dataRow = rowAt(perim, 11);
  if (!dataRow) {
    *error = QStringLiteral("modelo sem a linha de dados do perímetro");
    return false;
  }
  // `at` is a position among the table's children, which need not equal the row number, as other
  // nodes and repeated rows count differently. The pattern leaves the table, so n vertices add n -
  // 1 rows: with 10 vertices, 9 empty rows must go from behind.
  const int at = perim->indexOf(dataRow);
  const std::unique_ptr<XmlNode> rowModel = perim->takeChild(at);
  std::vector<std::unique_ptr<XmlNode>> filled;
  filled.reserve(size_t(vertexRows.size()));
  for (const QStringList& texts : vertexRows) {
    // A copy of the pattern brings along the attributes of its cells; the texts then go in by
    // column.
    auto row = rowModel->clone();
    for (int j = 0; j < texts.size(); ++j) setCellText(cellAt(row.get(), j), texts[j]);
    // Inserting straight into the vector of children does not set the parent, so it is set here.
    row->parent = perim;
    filled.push_back(std::move(row));
  }
  // One splice instead of one shifting insertion per vertex.
  perim->children.insert(perim->children.begin() + at, std::make_move_iterator(filled.begin()),
                         std::make_move_iterator(filled.end()));
  // The model fills the sheet to the spreadsheet's row limit; programs drop the rows
  // past it, so the empty rows behind make room for the vertices.
  if (!shrinkTrailingGroups(perim, at + int(vertexRows.size()), qint64(vertexRows.size()) - 1)) {
    *error =
        QStringLiteral("o modelo não tem linhas vazias para %1 vértices").arg(vertexRows.size());
    // The half-changed tree is dropped with `doc`, and nothing has been written yet.
    return false;
  }

  entries[contentIndex].second = serialize(doc.get());
  // The text is already in `entries`, so the tree's memory can go before the package is written.
  doc.reset();
  // The writer replaces the file only once the whole package is written.
  return OdsWriter::writeZip(path, entries, error);
}

// The first value of the vertices that no spreadsheet should carry, as a sentence.
QString badVertexValue(const QList<Sigef::GeodeticPoint>& vertices,
                       const QList<VertexExtra>& extras) {
  struct Check {
    const char* field;
    double value;
    // Both bounds are allowed values: a longitude of exactly 180 or a sigma of 0 passes.
    double low, high;
  };
  // Needs an extra for each vertex, which the caller has checked by then.
  for (int i = 0; i < vertices.size(); ++i) {
    const Sigef::GeodeticPoint& p = vertices[i];
    const VertexExtra& e = extras[i];
    // In the order of the sheet's columns, so the value reported is the leftmost bad one of the
    // first bad vertex.
    const Check checks[] = {{"longitude", p.longitude, -180, 180},
                            {"sigma long", e.sigmaLong, 0, kMaxSigma},
                            {"latitude", p.latitude, -90, 90},
                            {"sigma lat", e.sigmaLat, 0, kMaxSigma},
                            {"altitude (h)", p.height, -kMaxHeight, kMaxHeight},
                            {"sigma h", e.sigmaH, 0, kMaxSigma}};
    for (const Check& c : checks) {
      if (c.value >= c.low && c.value <= c.high) continue;  // NaN fails both
      const QString name = p.name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(p.name);
      // The three texts go in with one `arg` call, so a vertex name that contains "%3" is not
      // taken for a place marker. A first vertex P1 at latitude 95 reads "O vértice 1 (P1) tem
      // latitude inválido: 95."
      return QStringLiteral(
                 "O vértice %1%2 tem %3 inválido: %4. Corrija-o antes de exportar; nada foi "
                 "gravado.")
          .arg(i + 1)
          .arg(name, QString::fromLatin1(c.field), QString::number(c.value));
    }
  }
  return QString();
}

// The sign of the sum is the sign of the mean: latitudes 0.2, -0.1 and -0.3 add up to -0.2 and
// give "Sul". A sum of zero gives "Norte". The values must have been checked before, since a NaN
// would fall to "Sul".
QString hemisphereOf(const QList<Sigef::GeodeticPoint>& vertices) {
  double sum = 0;
  for (const Sigef::GeodeticPoint& p : vertices) sum += p.latitude;
  return sum >= 0 ? QStringLiteral("Norte") : QStringLiteral("Sul");
}

}  // namespace

// The one place that fixes the column order, used for the model and for the plain sheet alike.
QStringList vertexRow(const Sigef::GeodeticPoint& p, const VertexExtra& e) {
  return {p.name,
          formatDmsSigefOds(p.longitude, 'E', 'W'),
          formatSigma(e.sigmaLong),
          formatDmsSigefOds(p.latitude, 'N', 'S'),
          formatSigma(e.sigmaLat),
          formatHeight(p.height),
          formatSigma(e.sigmaH),
          e.metodoPosicionamento,
          e.tipoLimite,
          e.cns,
          e.matricula,
          e.descritivo};
}

// Judges the input in full before touching the target, then tries the model, and if that fails for
// whatever reason writes plain sheets to the same path. When the model works, `error` is left as
// the caller passed it.
bool exportSpreadsheetWithModel(const QString& modelPath, const QString& path, int utmZone,
                                const IdentificationData& ident,
                                const QList<Sigef::GeodeticPoint>& vertices,
                                const QList<VertexExtra>& extras, QString* error) {
  // Three points are the fewest that enclose an area. The lists must be equally long because they
  // are read in step by index.
  if (vertices.size() < 3 || extras.size() != vertices.size()) {
    if (error)
      *error = QStringLiteral(
          "São necessários ao menos 3 vértices, com dados extras correspondentes, para "
          "exportar.");
    return false;
  }
  auto refuse = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  // Zone 0 gets its own message, asking for a zone to be set instead of calling it outside Brazil.
  if (utmZone < kFirstZone || utmZone > kLastZone)
    return refuse(utmZone == 0 ? QStringLiteral("defina o fuso UTM do desenho")
                               : QStringLiteral("Fuso UTM %1 fora do Brasil: defina o fuso UTM do "
                                                "desenho (18 a 26).")
                                     .arg(utmZone));
  if (vertices.size() > kMaxVertices)
    return refuse(QStringLiteral("A planilha do SIGEF comporta no máximo %1 vértices por "
                                 "perímetro; este tem %2.")
                      .arg(kMaxVertices)
                      .arg(vertices.size()));
  // Must come after the test of the list sizes and before `hemisphereOf`, which relies on sound
  // latitudes.
  const QString bad = badVertexValue(vertices, extras);
  if (!bad.isEmpty()) return refuse(bad);
  // The central meridian of a zone 6 degrees wide: zone 22 gives 132 - 183 = -51, and the allowed
  // range runs from -75 (18) to -27 (26).
  const int meridian = 6 * utmZone - 183;
  const QString meridianText = QString::number(meridian);
  // Each latitude carries its own letter; the sheet's hemisphere is the parcel's.
  const QString hemisphere = hemisphereOf(vertices);
  QList<QStringList> vertexRows;
  vertexRows.reserve(vertices.size());
  for (int i = 0; i < vertices.size(); ++i) vertexRows << vertexRow(vertices[i], extras[i]);

  // Kept apart from `error`, which may be null and should not report a failure while the plain
  // sheets can still succeed.
  QString templateError;
  if (exportFromOfficialTemplate(modelPath, path, meridian, hemisphere, ident, vertexRows,
                                 &templateError))
    return true;

  const std::vector<OdsWriter::Sheet> sheets{
      {QStringLiteral("identificacao"), identificationSheet(ident)},
      {QStringLiteral("perimetro_1"), perimeterSheet(ident, meridianText, hemisphere, vertexRows)}};
  if (!OdsWriter::writeSpreadsheet(path, sheets, error)) return false;
  // True together with a text means a warning: the file exists but was made without the model. A
  // caller that looks at the result alone misses this.
  if (error) *error = QStringLiteral("aviso: gerada sem o modelo oficial (%1)").arg(templateError);
  return true;
}

bool exportSpreadsheet(const QString& path, int utmZone, const IdentificationData& ident,
                       const QList<Sigef::GeodeticPoint>& vertices,
                       const QList<VertexExtra>& extras, QString* error) {
  return exportSpreadsheetWithModel(QString::fromLatin1(kModelResource), path, utmZone, ident,
                                    vertices, extras, error);
}

}  // namespace SigefExport
