// The parcel list beside the map pane, the marking summary in the footer, and the readers
// of a parcel's details text that the list, the summary and the side panel share.
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QTimer>

#include <array>
#include <cmath>

#include "mainwindow/MainWindow.h"
#include "mainwindow/bases/BasesInterno.h"
#include "mainwindow/bases/BasesJanela.h"
#include "mainwindow/bases/ParcelSelectionPreviewWidget.h"

namespace BasesInterno {

namespace {

// The HTML entities of a value: those toHtmlEscaped writes, the numeric ones and &nbsp;
// by hand (the list reads three rows of every parcel at each refresh); anything else
// through the HTML reader.
QString plainValue(const QString& html) {
  // First pass: runs of white space shrink to one blank, so "A \n B" becomes "A B". Entities are
  // still encoded here, so a blank written as one is not merged with its neighbours.
  QString text;
  text.reserve(html.size());
  bool space = false;
  for (const QChar ch : html) {  // HTML runs of white space read as one blank
    const bool white = ch == QLatin1Char(' ') || ch == QLatin1Char('\t') ||
                       ch == QLatin1Char('\n') || ch == QLatin1Char('\r') ||
                       ch == QLatin1Char('\f');
    if (white) {
      if (!space) text += QLatin1Char(' ');
      space = true;
    } else {
      text += ch;
      space = false;
    }
  }
  // Without an ampersand there is no entity to decode, and the second pass is skipped.
  if (!text.contains(QLatin1Char('&'))) return text.trimmed();
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      out += text[i];
      continue;
    }
    const int end = text.indexOf(QLatin1Char(';'), i);
    // An ampersand with no semicolon after it is no entity this loop can read. The whole value is
    // read again from the original html, and the partial result in out is dropped.
    if (end < 0) return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
    // The name lies between the ampersand and the semicolon: "&#233;" gives "#233", whose decimal
    // part 233 is the code point of "é".
    const QStringView name = QStringView(text).mid(i + 1, end - i - 1);
    char32_t code = 0;
    bool ok = true;
    if (name == u"amp")
      code = '&';
    else if (name == u"lt")
      code = '<';
    else if (name == u"gt")
      code = '>';
    else if (name == u"quot")
      code = '"';
    else if (name == u"apos")
      code = '\'';
    else if (name == u"nbsp")
      code = ' ';
    else if (name.startsWith(u"#x") || name.startsWith(u"#X"))
      code = name.mid(2).toUInt(&ok, 16);
    else if (name.startsWith(u'#'))
      code = name.mid(1).toUInt(&ok, 10);
    else
      ok = false;
    if (!ok || code == 0 || code > 0x10ffff)
      return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
    // A code point above 0xffff becomes two QChars here, which a plain cast to QChar could not
    // hold.
    out += QString::fromUcs4(&code, 1);
    // Jumping to the semicolon keeps decoding to one level: "&amp;lt;" gives "&", then the
    // untouched "lt;", so the result is the text "&lt;".
    i = end;
  }
  return out.trimmed();
}

}  // namespace

// Reads back one row in the form addDetailRow writes. The label has to match the written one
// letter for letter, accents included. A missing row gives a null string, which callers treat like
// an empty value.
QString detailField(const QString& details, const QString& label) {
  // The row "<b>label:</b>", the blanks after it, and its value up to the next tag.
  const QString key = QStringLiteral("<b>") + label + QStringLiteral(":</b>");
  const int at = details.indexOf(key);
  if (at < 0) return QString();
  int from = at + int(key.size());
  while (from < details.size() && details[from].isSpace()) ++from;
  // A "<" inside a value was escaped when the row was written, so the next literal one starts a
  // tag, such as the <br> between rows. The last row has none and runs to the end.
  int to = details.indexOf(QLatin1Char('<'), from);
  if (to < 0) to = int(details.size());
  return plainValue(details.mid(from, to - from));
}

// The name from the details wins; the polygon's own label stands in when that row is missing or
// blank.
QString parcelDisplayName(const SelectablePolygon& polygon) {
  const QString name = detailField(polygon.details, QStringLiteral("Nome da área"));
  return name.isEmpty() ? polygon.label.trimmed() : name;
}

// The value is escaped here and the label is not, so labels must be plain constants without
// markup. Both go in through one arg call, so a "%1" inside a value stays as text. An empty value
// leaves no row at all.
void addDetailRow(QStringList& rows, const QString& label, const QString& value) {
  if (value.isEmpty()) return;
  rows << QStringLiteral("<b>%1:</b> %2").arg(label, value.toHtmlEscaped());
}

// Shoelace formula, in the square of the ring's unit. A 100 by 100 square sums to 20000 and gives
// 10000. The index wraps round, so open rings work, and a repeated closing vertex adds a zero
// term. The absolute value makes the direction of the ring irrelevant.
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

// Prefers the area written in the details and falls back to the ring. The locale must be the one
// that formatted the text, as onSigefThemeResult does with ctx->locale; text that does not parse
// gives 0 and also leads to the fallback. The division turns square metres into hectares.
double areaHectares(const SelectablePolygon& polygon, const QLocale& locale) {
  QString text = detailField(polygon.details, QStringLiteral("Área certificada"));
  if (!text.isEmpty()) {
    text.remove(QStringLiteral(" ha"));
    const double ha = locale.toDouble(text);
    if (ha > 0) return ha;
  }
  return ringArea(polygon.utmRing) / 10000.0;
}

// Takes "Status", then "Situação", then the base's name. Except for SNCI, whose text stays as it
// came, only the first letter is kept in capitals: "CERTIFICADA" becomes "Certificada".
QString situacao(const SelectablePolygon& polygon) {
  QString s = detailField(polygon.details, QStringLiteral("Status"));
  if (s.isEmpty()) s = detailField(polygon.details, QStringLiteral("Situação"));
  if (s.isEmpty()) s = polygon.baseName;
  if (polygon.baseName == QLatin1String("SNCI") || s.isEmpty()) return s;
  return s.left(1).toUpper() + s.mid(1).toLower();
}

// The families are tried in order; the style hint steers the choice to another fixed-width font
// when none of them is installed.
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

// The first, middle and last vertices: with the storage's address and size they tell a
// ring from another that took its freed storage.
std::array<QPointF, 3> ringSample(const std::vector<QPointF>& ring) {
  // An empty ring has no front or back to read, so it gives three zero points. For five vertices
  // the middle one is index 2.
  if (ring.empty()) return {};
  return {ring.front(), ring[ring.size() / 2], ring.back()};
}

// Needs a type with ==, and calls the setter only on a difference. The getter reads the live item,
// so the comparison is with what the table holds now.
template <typename T, typename Get, typename Set>
void setIfChanged(const T& value, Get get, Set set) {
  if (!(get() == value)) set(value);
}

// Rows added by setRowCount have no items yet, so they are created on first use. setItem hands the
// new item over to the table, which deletes it.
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
  // Without this, setting a text or check state would call onListItemChanged, and selectRow would
  // call onListCurrentCellChanged, which can pan the map. The view still repaints, because the
  // table's model is not blocked.
  const QSignalBlocker block(list);
  const auto& polygons = preview->polygons;
  // The items are updated in place: this may run from inside one of their own signals.
  list->setRowCount(int(polygons.size()));
  const QString filter = ctx->filter ? ctx->filter->text().trimmed() : QString();
  const QFont mono = monoFont();
  // Every value is set only when it changed: each change makes the view measure its
  // columns again, and a click changes one check box.
  QHash<QRgb, QIcon> icons;
  // ItemIsEditable is left out, so the cells cannot be typed over.
  const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
  // Row i of the table, listRows[i] and polygons[i] describe the same parcel. A row not yet filled
  // is recognised by its null display text.
  ctx->listRows.resize(polygons.size());
  for (int i = 0; i < int(polygons.size()); ++i) {
    const SelectablePolygon& p = polygons[std::size_t(i)];
    ListRow& row = ctx->listRows[std::size_t(i)];
    // Texts the row took are shared with the parcel's: equal storage is equal text.
    const auto sameText = [](const QString& a, const QString& b) {
      return a.constData() == b.constData() || a == b;
    };
    // The stored ring address is only compared, never followed, so it does no harm here if that
    // storage has been freed.
    const bool same = row.ring == p.utmRing.data() && row.ringSize == p.utmRing.size() &&
                      row.ringSample == ringSample(p.utmRing) && row.color == p.color.rgba() &&
                      !row.display.isNull() && sameText(row.details, p.details) &&
                      sameText(row.label, p.label) && sameText(row.baseName, p.baseName);
    if (!same) {
      QTableWidgetItem* check = cell(list, i, 0);
      QTableWidgetItem* name = cell(list, i, 1);
      QTableWidgetItem* area = cell(list, i, 2);
      QTableWidgetItem* state = cell(list, i, 3);
      row.baseName = p.baseName;
      row.label = p.label;
      row.details = p.details;
      row.color = p.color.rgba();
      row.ring = p.utmRing.data();
      row.ringSize = p.utmRing.size();
      row.ringSample = ringSample(p.utmRing);
      row.display = parcelDisplayName(p);
      // Null is the mark of an unfilled row. A parcel with no name gets an empty but non-null
      // string, or its row would be rebuilt at every refresh.
      if (row.display.isNull()) row.display = QLatin1String("");
      // The conversion escapes the text, so markup characters in a label show as typed in the
      // tooltip.
      row.tooltip = Qt::convertFromPlainText(p.baseName + QStringLiteral(" — ") + p.label);
      row.area = ctx->locale.toString(areaHectares(p, ctx->locale), 'f', 4);
      row.situation = situacao(p);
      // No check state, index or hidden flag equals -1, so the three comparisons further down all
      // write their value once for a refilled row.
      row.shownIndex = row.shownCheck = row.shownHidden = -1;
      setIfChanged(
          flags, [check] { return check->flags(); },
          [check](Qt::ItemFlags f) { check->setFlags(f); });
      setIfChanged(
          row.display, [name] { return name->text(); },
          [name](const QString& t) { name->setText(t); });
      setIfChanged(
          row.tooltip, [name] { return name->toolTip(); },
          [name](const QString& t) { name->setToolTip(t); });
      // Icons have no useful comparison, so the colour is stored beside the icon and compared in
      // its place.
      const QVariant colourKey(row.color);
      if (name->data(Qt::UserRole + 1) != colourKey) {
        // Parcels of one colour share a single icon during this pass.
        auto icon = icons.find(row.color);
        if (icon == icons.end()) icon = icons.insert(row.color, colourSquare(p.color));
        name->setIcon(*icon);
        name->setData(Qt::UserRole + 1, colourKey);
      }
      setIfChanged(
          row.area, [area] { return area->text(); },
          [area](const QString& t) { area->setText(t); });
      setIfChanged(
          int(Qt::AlignRight | Qt::AlignVCenter), [area] { return area->textAlignment(); },
          [area](int a) { area->setTextAlignment(a); });
      setIfChanged(
          mono, [area] { return area->font(); }, [area](const QFont& f) { area->setFont(f); });
      setIfChanged(
          row.situation, [state] { return state->text(); },
          [state](const QString& t) { state->setText(t); });
    }
    // A click on the check box itself is noted by the list's handler.
    const Qt::CheckState want = p.selected ? Qt::Checked : Qt::Unchecked;
    if (row.shownCheck != int(want)) {
      cell(list, i, 0)->setCheckState(want);
      row.shownCheck = int(want);
    }
    if (row.shownIndex != i) {
      // The index travels in the check cell; onListItemChanged and onListCurrentCellChanged read
      // it from there.
      cell(list, i, 0)->setData(Qt::UserRole, i);
      row.shownIndex = i;
    }
    const QString& display = row.display;
    bool hide = false;
    // The details are searched too, so fields without a column, such as "Matrícula", can be found.
    // An empty filter hides nothing.
    if (!filter.isEmpty())
      hide = !display.contains(filter, Qt::CaseInsensitive) &&
             !p.label.contains(filter, Qt::CaseInsensitive) &&
             !p.details.contains(filter, Qt::CaseInsensitive);
    if (row.shownHidden != int(hide)) {
      list->setRowHidden(i, hide);
      row.shownHidden = int(hide);
    }
  }
  if (preview->currentIndex >= 0 && preview->currentIndex < int(polygons.size()))
    list->selectRow(preview->currentIndex);
  // The count covers every parcel, including rows the filter hides.
  if (ctx->badge) ctx->badge->setText(QString::number(polygons.size()));
}

}  // namespace

void refreshParcelList(const BasesPtr& ctx) {
  if (!ctx->preview || !ctx->list) return;
  rebuildRows(ctx);
  refreshSummary(ctx);
}

// Counts from the polygons, not from the table, so marked parcels hidden by the filter are
// included in the total and the area. It replaces the footer text, so a message meant to stay must
// be written after this call.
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
  // The callback runs the list refresh between turns, so the pointer and the size are read again
  // on each turn.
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
  // The user's click already changed the box, so this is recorded before the callback reaches
  // rebuildRows. With a stale value of 0, clearing the mark later would find 0 equal to 0 and
  // leave the box ticked.
  if (row >= 0 && row < int(ctx->listRows.size()))
    ctx->listRows[std::size_t(row)].shownCheck = int(item->checkState());
  auto& polygons = ctx->preview->polygons;
  // Acting only on a real difference avoids a second callback when the item changed for another
  // reason.
  if (i >= 0 && i < int(polygons.size()) && checked != polygons[std::size_t(i)].selected) {
    polygons[std::size_t(i)].selected = checked;
    ctx->preview->update();
    if (ctx->preview->onSelectionChanged) ctx->preview->onSelectionChanged();
  }
  if (i == ctx->foco.index) showParcelInFocus(ctx, i);
}

void onListCurrentCellChanged(const BasesPtr& ctx, int row) {
  // Qt reports row -1 when the table loses its current cell.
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
      // The plain mean of the vertices is enough to decide whether the parcel is in view; it is
      // not the centroid of its area.
      const QPointF mean(sx / double(ring.size()), sy / double(ring.size()));
      const QRectF visible = preview->visibleGeoRect();
      const bool inside = mean.x() >= visible.left() && mean.x() <= visible.right() &&
                          mean.y() >= visible.top() && mean.y() <= visible.bottom();
      if (!inside) {
        // The pan is an offset from the centre of geoBounds: a mean of (-47.90, -15.80) with the
        // centre at (-48.00, -15.75) gives (0.10, -0.05).
        preview->panOffset = mean - preview->geoBounds.center();
        preview->update();
      }
    }
  }
  showParcelInFocus(ctx, i);
}

// Runs after the polygons have been taken out. Indexes may have shifted by then, so the list is
// rebuilt first and the focus dropped with -1 instead of kept on a number that may mean another
// parcel.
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
