/*
 * Turns the text of vertex tables into numbers and row stations, and gives those tables their
 * Delete and Enter keys. tableRowStations finds its columns by header text and reads cells through
 * TypedCells or parseDmsCell; NaN means unreadable and sends it to a weaker source for the
 * stations. parseSigefOdsDms is the strict counterpart of the lenient parseDmsCell and reports
 * failure through a flag instead of NaN. The two key behaviours are event filters owned by the
 * table they serve, and MainWindow's testing methods just forward to their installers.
 */
#include "mainwindow/sigef/TableCells.h"

#include <QEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTableWidget>

#include <cmath>
#include <limits>

#include "base/MrvdMsg.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TypedCells.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Column of the first header with one of the texts, -1 when none.
int columnOf(QTableWidget* t, std::initializer_list<const char*> names) {
  // Columns form the outer loop, so the leftmost match wins whatever the order of the names. A
  // column whose header was never set has a null item and is passed over.
  for (int c = 0; c < t->columnCount(); ++c) {
    const QTableWidgetItem* h = t->horizontalHeaderItem(c);
    if (!h) continue;
    for (const char* n : names)
      if (h->text() == QLatin1String(n)) return c;
  }
  return -1;
}

QString cellText(QTableWidget* t, int r, int c) {
  // Column -1 from columnOf and a cell without an item both give an empty text, which parseDmsCell
  // turns into NaN.
  const QTableWidgetItem* it = c >= 0 ? t->item(r, c) : nullptr;
  return it ? it->text() : QString();
}

double cellNumber(QTableWidget* t, int r, int c) {
  return TypedCells::numberOrNaN(c >= 0 ? t->item(r, c) : nullptr);
}

class DeleteClearsCellsFilter : public QObject {
 public:
  using QObject::QObject;
  ~DeleteClearsCellsFilter() override = default;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* table = qobject_cast<QTableWidget*>(watched);
    // False hands the event on to the table, so every other key and event keeps its usual effect.
    if (!table || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Delete && key->key() != Qt::Key_Backspace) ||
        key->modifiers() != Qt::NoModifier)
      return false;
    const QList<QTableWidgetItem*> items = table->selectedItems();
    if (items.isEmpty()) return false;
    // Read-only cells in the selection keep their text. Cells already empty are skipped, so they
    // raise no itemChanged.
    for (QTableWidgetItem* it : items)
      if ((it->flags() & Qt::ItemIsEditable) && !it->text().isEmpty()) it->setText(QString());
    return true;
  }
};

class EnterMovesDownFilter : public QObject {
 public:
  using QObject::QObject;
  ~EnterMovesDownFilter() override = default;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* table = qobject_cast<QTableWidget*>(watched);
    // While a cell's editor is open it holds the focus, not the table, so Enter there is left to
    // the editor.
    if (!table || event->type() != QEvent::KeyPress || !table->hasFocus()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Enter on the numeric keypad carries KeypadModifier; without this mask it would be taken for
    // a modified key and ignored.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const int row = table->currentRow(), col = table->currentColumn();
    if (row < 0 || col < 0) return false;
    if (row + 1 < table->rowCount()) table->setCurrentCell(row + 1, col);
    // Consumed on the last row too, where the current cell simply stays put.
    return true;
  }
};

// Sign of the hemisphere a word names: -1, +1, or 0 for no hemisphere.
int hemisphereSign(const QString& word) {
  static const QStringList negative{QStringLiteral("s"), QStringLiteral("w"), QStringLiteral("o"),
                                    QStringLiteral("sul"), QStringLiteral("oeste")};
  static const QStringList positive{QStringLiteral("n"), QStringLiteral("e"), QStringLiteral("l"),
                                    QStringLiteral("norte"), QStringLiteral("leste")};
  const QString w = word.toLower();
  if (negative.contains(w)) return -1;
  if (positive.contains(w)) return 1;
  return 0;
}

}  // namespace

double parseDmsCell(const QString& text) {
  static const QRegularExpression number(QStringLiteral("\\d+(?:[.,]\\d+)?"));
  static const QRegularExpression word(QStringLiteral("\\p{L}+"));
  double parts[3] = {0, 0, 0};
  int count = 0;
  for (auto it = number.globalMatch(text); it.hasNext() && count < 3;) {
    parts[count++] = it.next().captured(0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
  }
  if (count == 0) return kNaN;
  double v = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
  int sign = 0;
  // Words that name no hemisphere give 0 and leave the sign found so far.
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // A letter glued to the seconds names the hemisphere too ("55,620s" is south).
    if (const int s = hemisphereSign(m.captured(0))) sign = s;
  }
  // The minus counts only when no hemisphere was named, so "-48 W" is -48 and not +48.
  if (sign == 0) sign = text.trimmed().startsWith(QLatin1Char('-')) ? -1 : 1;
  return sign < 0 ? -v : v;
}

double parseSigefOdsDms(const QString& text, bool* ok) {
  static const QRegularExpression re(
      QStringLiteral("^\\s*(\\d+)\\s+(\\d+)\\s+([0-9]+(?:[.,][0-9]+)?)\\s*([NSEWnsew])?\\s*$"));
  if (ok) *ok = false;
  const QRegularExpressionMatch m = re.match(text);
  // The 0 returned on failure is also a valid angle, so callers must look at ok to tell them
  // apart.
  if (!m.hasMatch()) return 0;
  const double d = m.captured(1).toDouble(), mi = m.captured(2).toDouble();
  const double s = m.captured(3).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
  // A mistyped vertex must not move silently: out-of-range parts do not read.
  if (d > 180 || mi >= 60 || s >= 60) return 0;
  double v = d + mi / 60.0 + s / 3600.0;
  // "48 41 44,967 W" gives -48.695824; without a letter the angle stays positive.
  const QString h = m.captured(4).toUpper();
  if (h == QLatin1String("S") || h == QLatin1String("W")) v = -v;
  if (ok) *ok = true;
  return v;
}

QList<double> tableRowStations(QTableWidget* table) {
  QList<double> st;
  if (!table) return st;
  const int n = table->rowCount();
  st.fill(0.0, n);
  const int cx = columnOf(table, {"Coord. X (E)"}), cy = columnOf(table, {"Coord. Y (N)"});
  const int clon = columnOf(table, {"E/Long", "Longitude"}),
            clat = columnOf(table, {"N/Lat", "Latitude"});
  const int cd = columnOf(table, {"Dist. (m)"});
  // A pair of coordinates is used only when both of its columns exist; the projected pair goes
  // first.
  const bool projected = cx >= 0 && cy >= 0, geographic = clon >= 0 && clat >= 0;
  std::vector<QPointF> pos(static_cast<std::size_t>(n));
  auto fromGeo = [&](int r) {
    const double lon = parseDmsCell(cellText(table, r, clon)),
                 lat = parseDmsCell(cellText(table, r, clat));
    if (std::isnan(lon) || std::isnan(lat)) return false;
    // Degrees become approximate metres on a flat plane, with the longitude shrinking by the
    // cosine of the latitude: at 60 degrees one degree of longitude counts 55660 m.
    const double x = lon * 111320.0 * std::cos(lat * 3.14159265358979 / 180.0);
    if (std::isnan(x)) return false;
    pos[std::size_t(r)] = QPointF(x, lat * 110540.0);
    return true;
  };
  // One row without a readable position is enough to drop the positions of the whole table, since
  // every later station builds on the earlier ones.
  bool fallback = false;
  if (projected) {
    for (int r = 0; r < n && !fallback; ++r) {
      const double x = cellNumber(table, r, cx), y = cellNumber(table, r, cy);
      if (std::isnan(x) || std::isnan(y)) {
        fallback = !geographic || !fromGeo(r);
      } else {
        pos[std::size_t(r)] = QPointF(x, y);
      }
    }
  } else if (geographic) {
    for (int r = 0; r < n && !fallback; ++r) fallback = !fromGeo(r);
  } else {
    fallback = n > 0;
  }
  if (!fallback) {
    for (int i = 1; i < n; ++i)
      st[i] = st[i - 1] + std::hypot(pos[std::size_t(i)].x() - pos[std::size_t(i - 1)].x(),
                                     pos[std::size_t(i)].y() - pos[std::size_t(i - 1)].y());
    return st;
  }
  auto byIndex = [&] {
    for (int i = 0; i < n; ++i) st[i] = i;
  };
  // Without a distance column the stations are just 0, 1, 2, so they still rise from row to row.
  if (cd < 0) {
    byIndex();
    return st;
  }
  // The distance on a row leads to the next one: 10, 5, 7 give stations 0, 10, 15. The last row's
  // distance is not read, as it has no following row here.
  for (int i = 0; i + 1 < n; ++i) {
    const double d = cellNumber(table, i, cd);
    if (std::isnan(d)) {
      // Overwrites the sums made so far, so metres and row indices never mix in one list.
      byIndex();
      return st;
    }
    st[i + 1] = st[i] + d;
  }
  return st;
}

QString nextVertexName(const QString& name) {
  // The lazy prefix leaves the whole final run of digits to the second group: "P07" splits into
  // "P" and "07", which keeps the leading zero. A greedy one would leave only "7".
  static const QRegularExpression re(QStringLiteral("^(.*?)([0-9]+)$"));
  const QRegularExpressionMatch m = re.match(name.trimmed());
  if (!m.hasMatch()) return QString();
  // Counted as text, so a run longer than any integer type still goes up by one.
  QString digits = m.captured(2);
  qsizetype i = digits.size() - 1;
  for (; i >= 0; --i) {
    if (digits[i] == QLatin1Char('9')) {
      digits[i] = QLatin1Char('0');
    } else {
      digits[i] = QChar(digits[i].unicode() + 1);
      break;
    }
  }
  // The index passes below zero only when every digit was a 9: "99" has become "00" and now turns
  // into "100".
  if (i < 0) digits.prepend(QLatin1Char('1'));
  return m.captured(1) + digits;
}

QString tabelaTituloCss(int fontPx) {
  // The theme is read at each call, so a title styled earlier needs a new call to follow a theme
  // change.
  if (MrvdMsg::darkTheme())
    return QStringLiteral(
               "font-size:%1px;font-weight:600;padding:8px;border:1px solid "
               "#59636d;background:#090b0d;color:#e7edf3;")
        .arg(fontPx);
  return QStringLiteral(
             "font-size:%1px;font-weight:600;padding:8px;border:1px solid "
             "#8f8f8f;background:#ffffff;color:#202225;")
      .arg(fontPx);
}

void installDeleteClearsCells(QTableWidget* table) {
  // The table is the filter's parent, so the filter is destroyed with it.
  if (table) table->installEventFilter(new DeleteClearsCellsFilter(table));
}

void installEnterMovesDown(QTableWidget* table) {
  if (table) table->installEventFilter(new EnterMovesDownFilter(table));
}

void MainWindow::installDeleteClearsCellsForTesting(QTableWidget* table) {
  installDeleteClearsCells(table);
}
void MainWindow::installEnterMovesDownForTesting(QTableWidget* table) {
  installEnterMovesDown(table);
}
