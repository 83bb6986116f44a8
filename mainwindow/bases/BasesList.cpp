// The parcel list beside the map pane, the marking summary in the footer, and the readers
// of a parcel's details text that the list, the summary and the side panel share.
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QTimer>

#include <cmath>

#include "mainwindow/MainWindow.h"
#include "mainwindow/bases/BasesInterno.h"
#include "mainwindow/bases/BasesJanela.h"
#include "mainwindow/bases/ParcelSelectionPreviewWidget.h"

namespace BasesInterno {

QString detailField(const QString& details, const QString& label) {
  const QRegularExpression re(QStringLiteral("<b>") + QRegularExpression::escape(label) +
                              QStringLiteral(":</b>\\s*([^<]*)"));
  const QRegularExpressionMatch m = re.match(details);
  if (!m.hasMatch()) return QString();
  return QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText().trimmed();
}

QString parcelDisplayName(const SelectablePolygon& polygon) {
  const QString name = detailField(polygon.details, QStringLiteral("Nome da área"));
  return name.isEmpty() ? polygon.label.trimmed() : name;
}

void addDetailRow(QStringList& rows, const QString& label, const QString& value) {
  if (value.isEmpty()) return;
  rows << QStringLiteral("<b>%1:</b> %2").arg(label, value.toHtmlEscaped());
}

double ringArea(const std::vector<QPointF>& ring) {
  const std::size_t n = ring.size();
  if (n <= 2) return 0;
  double s = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& a = ring[i];
    const QPointF& b = ring[(i + 1) % n];
    s += a.x() * b.y() - b.x() * a.y();
  }
  return std::abs(s) / 2;
}

double areaHectares(const SelectablePolygon& polygon, const QLocale& locale) {
  QString text = detailField(polygon.details, QStringLiteral("Área certificada"));
  if (!text.isEmpty()) {
    text.remove(QStringLiteral(" ha"));
    const double ha = locale.toDouble(text);
    if (ha > 0) return ha;
  }
  return ringArea(polygon.utmRing) / 10000.0;
}

QString situacao(const SelectablePolygon& polygon) {
  QString s = detailField(polygon.details, QStringLiteral("Status"));
  if (s.isEmpty()) s = detailField(polygon.details, QStringLiteral("Situação"));
  if (s.isEmpty()) s = polygon.baseName;
  if (polygon.baseName == QLatin1String("SNCI") || s.isEmpty()) return s;
  return s.left(1).toUpper() + s.mid(1).toLower();
}

QFont monoFont() {
  QFont f;
  f.setFamilies({QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"),
                 QStringLiteral("DejaVu Sans Mono")});
  f.setStyleHint(QFont::Monospace);
  return f;
}

}  // namespace BasesInterno

using namespace BasesInterno;

namespace {

QIcon colourSquare(const QColor& color) {
  QPixmap pm(10, 10);
  pm.fill(color);
  return QIcon(pm);
}

QTableWidgetItem* cell(QTableWidget* list, int row, int column) {
  QTableWidgetItem* item = list->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    list->setItem(row, column, item);
  }
  return item;
}

void rebuildRows(const BasesPtr& ctx) {
  ParcelSelectionPreviewWidget* preview = ctx->preview;
  QTableWidget* list = ctx->list;
  const QSignalBlocker block(list);
  const auto& polygons = preview->polygons;
  // The items are updated in place: this may run from inside one of their own signals.
  list->setRowCount(int(polygons.size()));
  const QString filter = ctx->filter ? ctx->filter->text().trimmed() : QString();
  const QFont mono = monoFont();
  for (int i = 0; i < int(polygons.size()); ++i) {
    const SelectablePolygon& p = polygons[std::size_t(i)];
    QTableWidgetItem* check = cell(list, i, 0);
    check->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    check->setCheckState(p.selected ? Qt::Checked : Qt::Unchecked);
    check->setData(Qt::UserRole, i);
    QTableWidgetItem* name = cell(list, i, 1);
    const QString display = parcelDisplayName(p);
    name->setText(display);
    name->setToolTip(Qt::convertFromPlainText(p.baseName + QStringLiteral(" — ") + p.label));
    name->setIcon(colourSquare(p.color));
    QTableWidgetItem* area = cell(list, i, 2);
    area->setText(ctx->locale.toString(areaHectares(p, ctx->locale), 'f', 4));
    area->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    area->setFont(mono);
    cell(list, i, 3)->setText(situacao(p));
    bool hide = false;
    if (!filter.isEmpty())
      hide = !display.contains(filter, Qt::CaseInsensitive) &&
             !p.label.contains(filter, Qt::CaseInsensitive) &&
             !p.details.contains(filter, Qt::CaseInsensitive);
    list->setRowHidden(i, hide);
  }
  if (preview->currentIndex >= 0 && preview->currentIndex < int(polygons.size()))
    list->selectRow(preview->currentIndex);
  if (ctx->badge) ctx->badge->setText(QString::number(polygons.size()));
}

}  // namespace

void refreshParcelList(const BasesPtr& ctx) {
  if (!ctx->preview || !ctx->list) return;
  rebuildRows(ctx);
  refreshSummary(ctx);
}

void refreshSummary(const BasesPtr& ctx) {
  if (!ctx->preview) return;
  int total = 0, marked = 0;
  double ha = 0;
  for (const SelectablePolygon& p : ctx->preview->polygons) {
    ++total;
    if (!p.selected) continue;
    ++marked;
    ha += areaHectares(p, ctx->locale);
  }
  if (ctx->insertButton) ctx->insertButton->setEnabled(marked > 0);
  if (!ctx->status) return;
  if (total > 0)
    ctx->status->setText(QStringLiteral("<b>%1</b> de %2 marcada(s) para importar · <b>%3 ha</b>")
                             .arg(marked)
                             .arg(total)
                             .arg(ctx->locale.toString(ha, 'f', 4)));
  else
    ctx->status->setText(
        QStringLiteral("Nenhuma base carregada — marque as bases na barra de cima e clique em "
                       "Carregar."));
}

void clearMarks(const BasesPtr& ctx) {
  for (std::size_t i = 0; ctx->preview && i < ctx->preview->polygons.size(); ++i) {
    if (!ctx->preview->polygons[i].selected) continue;
    ctx->preview->polygons[i].selected = false;
    ctx->preview->update();
    if (ctx->preview->onSelectionChanged) ctx->preview->onSelectionChanged();
  }
  refreshParcelList(ctx);
  showParcelInFocus(ctx, ctx->foco.index);
}

void onListItemChanged(const BasesPtr& ctx, int row, int column) {
  if (column != 0 || !ctx->preview || !ctx->list) return;
  QTableWidgetItem* item = ctx->list->item(row, 0);
  if (!item) return;
  const int i = item->data(Qt::UserRole).toInt();
  const bool checked = item->checkState() == Qt::Checked;
  auto& polygons = ctx->preview->polygons;
  if (i >= 0 && i < int(polygons.size()) && checked != polygons[std::size_t(i)].selected) {
    polygons[std::size_t(i)].selected = checked;
    ctx->preview->update();
    if (ctx->preview->onSelectionChanged) ctx->preview->onSelectionChanged();
  }
  if (i == ctx->foco.index) showParcelInFocus(ctx, i);
}

void onListCurrentCellChanged(const BasesPtr& ctx, int row) {
  if (row < 0 || !ctx->preview || !ctx->list) return;
  QTableWidgetItem* item = ctx->list->item(row, 0);
  if (!item) return;
  const int i = item->data(Qt::UserRole).toInt();
  ParcelSelectionPreviewWidget* preview = ctx->preview;
  if (i < 0) {
    preview->currentIndex = -1;
    preview->update();
  } else {
    const bool valid = i < int(preview->polygons.size());
    preview->currentIndex = valid ? i : -1;
    preview->update();
    if (valid && !preview->polygons[std::size_t(i)].geoRing.empty()) {
      const auto& ring = preview->polygons[std::size_t(i)].geoRing;
      double sx = 0, sy = 0;
      for (const QPointF& q : ring) {
        sx += q.x();
        sy += q.y();
      }
      const QPointF mean(sx / double(ring.size()), sy / double(ring.size()));
      const QRectF visible = preview->visibleGeoRect();
      const bool inside = mean.x() >= visible.left() && mean.x() <= visible.right() &&
                          mean.y() >= visible.top() && mean.y() <= visible.bottom();
      if (!inside) {
        preview->panOffset = mean - preview->geoBounds.center();
        preview->update();
      }
    }
  }
  showParcelInFocus(ctx, i);
}

void onParcelsRemoved(const BasesPtr& ctx, int removed) {
  if (!ctx->preview) return;
  if (removed <= 0) {
    if (ctx->status)
      ctx->status->setText(
          QStringLiteral("Nada marcado para tirar da lista: clique no polígono antes de apertar "
                         "Delete."));
    return;
  }
  refreshParcelList(ctx);
  showParcelInFocus(ctx, -1);
  if (ctx->main)
    ctx->main->appendCommand(
        QStringLiteral("Importar Base SIGEF — ") +
        QStringLiteral("%1 polígono(s) tirado(s) da lista (a base não muda; \"Carregar\" traz de "
                       "volta).")
            .arg(removed));
}
