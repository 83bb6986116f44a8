/*
 * Shows the imported vertices in a table, one row each, joined with the side that starts at the
 * vertex. The constructor does all the work: it indexes the sides by their starting code, then
 * fills each row with the vertex's values followed by the side's. Nothing is written back to the
 * drawing or the files.
 */
#include "mainwindow/sigefimport/SigefImportDataWindow.h"

#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "mainwindow/NumberTexts.h"

namespace {
// Fixed decimals with a comma and no thousands separator: 1812.5 with two decimals becomes
// "1812,50".
QString fixo(double v, int decimals) {
  return QString::number(v, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}
}  // namespace

SigefImportDataWindow::SigefImportDataWindow(QWidget* parent, const QString& layer,
                                             const QVector<SigefImport::Vertex>& vertices,
                                             const QVector<SigefImport::Edge>& edges, bool dark)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Dados Importados — %1").arg(layer));
  resize(1240, 640);
  setStyleSheet(panelDialogStyleSheet(dark));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(
      QStringLiteral("%1 vértice(s) importado(s) do SIGEF para a camada \"%2\" — dados completos "
                     "de Vértices.csv e Limites.csv, somente leitura.")
          .arg(vertices.size())
          .arg(layer),
      this);
  // The layer name comes from the user or a file. Left to guess the format, QLabel would render a
  // name that looks like HTML as markup.
  caption->setTextFormat(Qt::PlainText);
  caption->setWordWrap(true);
  caption->setStyleSheet(QStringLiteral("color:%1;padding:3px;").arg(mutedCaptionColor(dark)));
  layout->addWidget(caption);

  // The first ten columns come from the vertex and the last four from its side. The order has to
  // match the cells built below, which are placed by position.
  const QStringList headers{"Vértice",     "Método",   "Tipo",      "Lado",        "Longitude",
                            "Latitude",    "Altitude", "Sigma X",   "Sigma Y",     "Sigma Z",
                            "Tipo Limite", "Azimute",  "Dist. (m)", "Confrontante"};
  table = new QTableWidget(int(vertices.size()), int(headers.size()), this);
  table->setObjectName(QStringLiteral("sigefDadosImportados"));
  table->setHorizontalHeaderLabels(headers);
  // The side of a vertex is the first one that starts at it.
  QHash<QString, int> lado;
  lado.reserve(edges.size());
  // Walking backwards lets insert overwrite later sides with earlier ones. If sides 5 and 0 both
  // start at the same vertex, 5 is stored first and 0 replaces it.
  for (int i = int(edges.size()) - 1; i >= 0; --i) lado.insert(edges[i].doVertice, i);
  for (int r = 0; r < vertices.size(); ++r) {
    const SigefImport::Vertex& v = vertices[r];
    QStringList cells{v.codigo,
                      v.metodoPosicionamento,
                      v.tipoVertice,
                      v.lado,
                      degreesMinutesSeconds(v.longitude, QLatin1Char('E'), QLatin1Char('W')),
                      degreesMinutesSeconds(v.latitude, QLatin1Char('N'), QLatin1Char('S')),
                      fixo(v.altitude, 2),
                      fixo(v.sigmaX, 3),
                      fixo(v.sigmaY, 3),
                      fixo(v.sigmaZ, 3)};
    const auto it = lado.constFind(v.codigo);
    if (it != lado.constEnd()) {
      const SigefImport::Edge& e = edges[*it];
      cells << e.tipo << fixo(e.azimute, 4) << fixo(e.comprimento, 2) << e.confrontante;
    } else {
      // No side starts at the last vertex of an open stretch, for example. Four blanks keep the
      // row as wide as the headers.
      cells << QString() << QString() << QString() << QString();
    }
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignCenter);
      // The table takes ownership of the item.
      table->setItem(r, c, item);
    }
  }
  table->setAlternatingRowColors(true);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->verticalHeader()->setDefaultSectionSize(28);
  // Runs after the rows are filled, since the widths are measured from the contents. The last
  // column then takes up the remaining width.
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role in a QDialogButtonBox, so it arrives as rejected.
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}
