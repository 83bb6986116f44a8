/*
 * Inspects a window and returns its defects as text: cut or overlapping contents, weak contrast,
 * English texts of Qt, number boxes that depart from the Brazilian form, and fields or buttons
 * that react wrongly to the wheel or Enter. check takes one picture of the window, then walks the
 * visible widgets and hands each to the Walk method for its type. Those methods measure texts with
 * font metrics and read painted colours from that shared picture. The wheel is tried last, because
 * it can change values. All findings gather in one list, which loses its duplicates before it is
 * returned.
 */
#include "tests/common/DialogWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusFrame>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>

#include <cmath>

namespace DialogWalk {

namespace {

// Turns an sRGB component from 0 to 255 into linear light from 0 to 1, with the straight segment
// for dark values: 128 becomes 0.502 and then about 0.216.
double channel(double c) {
  c /= 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& c) {
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Contrast below this counts, with a little room for rounding in the colour names.
constexpr double kMinimum = 4.5 - 0.01;

// Gives the text as it appears without mnemonic marks. A doubled "&" stands for a real one and is
// parked as a private-use character first, since removing single marks would delete it too:
// "&Salvar && sair" becomes "Salvar & sair".
QString shown(QString text) {
  text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0xE000), QLatin1Char('&'));
  return text;
}

// horizontalAdvance measures a single line, so each line is measured by itself and the longest
// counts. Empty text gives 0.
int widest(const QFontMetrics& fm, const QString& text) {
  int w = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

// Names a widget in a finding by class, object name if set, and the first 60 characters of its
// text, as in QLabel#title "Nome".
QString who(const QWidget* w, const QString& text) {
  QString name = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
  return QStringLiteral("%1 \"%2\"").arg(name, text.left(60));
}

// The colour painted most in the rectangle of the window's picture: the background.
QColor mostPainted(const QImage& img, const QRect& r) {
  // Counts exact colours with the alpha forced to opaque. A flat background outnumbers the glyphs
  // and their smoothed edges, which spread over many shades. The rectangle is in window
  // coordinates and is used directly as image pixels. An empty one counts nothing and yields
  // black, so callers leave empty areas out beforehand.
  QHash<QRgb, int> counts;
  const QRect in = r.intersected(img.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) ++counts[img.pixel(x, y) | 0xff000000u];
  QRgb best = 0;
  int most = -1;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it.value() > most) {
      most = it.value();
      best = it.key();
    }
  return QColor(best);
}

// The pixel of the rectangle that stands out most from its background: the text's ink.
QColor strongestInk(const QImage& img, const QRect& r, const QColor& bg) {
  // Smoothed glyph edges lie between ink and background, so the pixel with the highest contrast
  // comes closest to the true text colour. The search starts at 1, the lowest possible ratio; an
  // area of a single colour therefore returns the background itself.
  const QRect in = r.intersected(img.rect());
  QColor best = bg;
  double most = 1;
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) {
      const QColor c(img.pixel(x, y));
      const double k = contrast(c, bg);
      if (k > most) {
        most = k;
        best = c;
      }
    }
  return best;
}

// Colours a rich text names for its spans (style colour, font colour).
QList<QColor> richColours(const QString& html) {
  // Covers both the style form, color:#cc0000, and the attribute form, color="red". Words that
  // QColor does not know as a colour are dropped by the isValid test.
  static const QRegularExpression re(
      QStringLiteral("color\\s*[:=]\\s*['\"]?(#[0-9a-fA-F]{3,8}|[a-zA-Z]+)"));
  QList<QColor> out;
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const QColor c(it.next().captured(1));
    if (c.isValid()) out << c;
  }
  return out;
}

// The value a wheel could turn, as text.
QString valueOf(QWidget* w) {
  // Compared before and after a wheel turn. Widgets of other kinds give an empty text both times
  // and so never count as changed.
  if (auto* c = qobject_cast<QComboBox*>(w)) return QString::number(c->currentIndex());
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
  if (auto* s = qobject_cast<QAbstractSlider*>(w)) return QString::number(s->value());
  return QString();
}

// A combo box, spin box or slider whose nearest scrolled ancestor is a form's scroll area.
bool inScrolledForm(QWidget* w) {
  // Scroll bars are sliders too, but turning them is what the wheel is for, so they are left out.
  if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w) &&
      !(qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w)))
    return false;
  // The nearest scrolling ancestor decides. A combo box inside a table that itself lies in a form
  // meets the table first, which is not a QScrollArea, and the answer is false.
  for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (auto* view = qobject_cast<QAbstractScrollArea*>(p)) {
      auto* area = qobject_cast<QScrollArea*>(view);
      return area && area->widget() && area->widget()->isAncestorOf(w);
    }
  return false;
}

// A closed combo box or spin box the user has not put the focus in (the focus a dialog gives
// its first field as it opens is not the user's), anywhere: the wheel never turns it.
bool unfocusedField(QWidget* w) {
  // Focus alone is not enough: the field counts as the user's only when it has the focus and its
  // mrvdWheelUserFocus property is true.
  return (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) &&
         !(w->hasFocus() && w->property("mrvdWheelUserFocus").toBool());
}

void wheelOver(QWidget* w, int delta) {
  // The angle is in eighths of a degree, so a delta of 120 is one 15° notch of an ordinary mouse
  // wheel. The event goes to the middle of the widget.
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// Holds what all checks of one window share: the window, the name that starts each finding, the
// picture and the growing list. check initialises it by position, so the order of these fields
// must match the braces there.
struct Walk {
  QWidget* window;
  QString name;
  QImage img;
  QStringList findings;

  // The part of the widget's rectangle that shows (a scroll area clips what lies outside
  // its view), in the window's picture.
  QRect inWindow(const QWidget* w, const QRect& r) const {
    // A widget scrolled fully out of view gives an empty rectangle, which the callers take as no
    // colours to judge. A label 200 px wide with 50 px clipped on the right gives the 150 px that
    // were painted.
    const QRect shown = r.intersected(w->visibleRegion().boundingRect());
    return QRect(w->mapTo(window, shown.topLeft()), shown.size());
  }
  // A finding reads "name | check | detail". The check names contain accented letters, hence the
  // UTF-8 conversion.
  void add(const char* check, const QString& detail) {
    findings << QStringLiteral("%1 | %2 | %3").arg(name, QString::fromUtf8(check), detail);
  }
  void english(const QWidget* w, const QString& text) {
    // The whole text has to equal a list entry, so a longer sentence that merely contains one is
    // not reported. Trailing colons and dots are dropped first: "File name:" is compared as "File
    // name".
    QString t = shown(text).trimmed();
    while (t.endsWith(QLatin1Char(':')) || t.endsWith(QLatin1Char('.'))) t.chop(1);
    if (qtEnglishTexts().contains(t)) add("inglês", who(w, text));
  }
  void legible(const QWidget* w, const QString& text, const QColor& fg, const QColor& bg) {
    // Works in either direction of light and dark. Grey #777777 on white has about 4.48:1 and is
    // reported, while the slightly darker #767676 has about 4.54:1 and passes.
    const double k = contrast(fg, bg);
    if (k < kMinimum)
      add("contraste", QStringLiteral("%1: %2 sobre %3 = %4:1 (%5 × %6 px)")
                           .arg(who(w, text), fg.name(), bg.name())
                           .arg(k, 0, 'f', 2)
                           .arg(w->width())
                           .arg(w->height()));
  }
  // One pixel is allowed for rounding: 101 px in 100 px pass, 102 px are reported. need and room
  // can be widths or heights, as long as both are the same.
  void cut(const QWidget* w, const QString& text, int need, int room) {
    if (need > room + 1)
      add("cortado",
          QStringLiteral("%1: texto %2 px em %3 px").arg(who(w, text)).arg(need).arg(room));
  }

  // Measures in the way the label lays its text out: rich text through a document, wrapped text by
  // the height it needs at the given width, and plain text by its longest line. Labels that are
  // empty or show a pixmap have no text to judge.
  void label(QLabel* l) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return;
    // With AutoText the label decides by the look of the text, so the same Qt test is used here to
    // measure what it will really show.
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    const QRect cr =
        l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    QString plain = l->text();
    if (rich) {
      QTextDocument doc;
      doc.setDefaultFont(l->font());
      // A QTextDocument brings a margin of its own, which would be added to the size needed
      // although the label does not have it.
      doc.setDocumentMargin(0);
      doc.setHtml(l->text());
      plain = doc.toPlainText();
      if (l->wordWrap()) {
        // The width has to be set before the height is read, because it decides where the lines
        // break. The pixel taken off here adds to the one cut allows: a document 40.2 px high
        // counts as 40 and passes in 39 px, but not in 38.
        doc.setTextWidth(cr.width());
        cut(l, plain, int(std::ceil(doc.size().height())) - 1, cr.height());
      } else {
        cut(l, plain, int(std::ceil(doc.idealWidth())), cr.width());
      }
    } else if (l->wordWrap()) {
      const QRect need =
          l->fontMetrics().boundingRect(cr, int(l->alignment()) | Qt::TextWordWrap, l->text());
      cut(l, plain, need.height(), cr.height());
    } else {
      // QLabel treats "&" as a mnemonic mark only when it has a buddy; without one the character
      // is shown and takes up width.
      if (l->buddy()) plain = shown(plain);
      cut(l, plain, widest(l->fontMetrics(), plain), cr.width() - l->indent());
    }
    english(l, plain);
    // Disabled widgets are still checked for cut and English text, but their dimmed colours are
    // not held to the contrast limit.
    if (!l->isEnabled()) return;
    const QRect area = inWindow(l, l->rect());
    if (area.isEmpty()) return;
    const QColor bg = mostPainted(img, area);
    // The Active colour group is named explicitly, so the outcome does not depend on whether the
    // window happens to be active during the check.
    legible(l, plain, l->palette().color(QPalette::Active, l->foregroundRole()), bg);
    if (rich)
      for (const QColor& c : richColours(l->text())) legible(l, plain, c, bg);
  }

  // Compares text plus icon with the width left inside the frame. A 70 px text with a 16 px icon
  // needs 90 px; a button 92 px wide offers 88 px and is reported.
  void button(QAbstractButton* b) {
    const QString text = shown(b->text());
    if (text.isEmpty()) return;
    const QFontMetrics fm = b->fontMetrics();
    int need = widest(fm, text);
    if (!b->icon().isNull()) need += b->iconSize().width() + 4;
    int room = b->width() - 4;
    QRect inkArea = b->rect().adjusted(3, 3, -3, -3);
    // For these the text starts after the indicator and there is no frame, so the full width is
    // available. The indicator is cut out of the ink area, or its colours could be taken for those
    // of the text.
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
      const bool radio = qobject_cast<QRadioButton*>(b);
      const int indicator =
          b->style()->pixelMetric(
              radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b) +
          b->style()->pixelMetric(
              radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr,
              b);
      need += indicator;
      room = b->width();
      inkArea = b->rect().adjusted(indicator, 0, 0, 0);
    } else if (auto* t = qobject_cast<QToolButton*>(b)) {
      if (t->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
      // With the text under the icon, the icon takes height and not width, so the width added for
      // it above is dropped again.
      if (t->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) need = widest(fm, text);
    }
    cut(b, text, need, room);
    english(b, text);
    if (!b->isEnabled()) return;
    const QRect area = inWindow(b, inkArea);
    if (area.isEmpty()) return;
    const QColor bg = mostPainted(img, area);
    // A checked or pressed button paints its text in the colour of that state, which the
    // palette does not hold: the text's ink is read from the picture instead.
    const QColor fg = b->isChecked() || b->isDown()
                          ? strongestInk(img, area, bg)
                          : b->palette().color(QPalette::Active, b->foregroundRole());
    legible(b, text, fg, bg);
  }

  void tabs(QTabBar* bar) {
    // Tabs are measured at this weight whatever the bar's font says, so the result also holds for
    // a tab whose text is drawn heavier.
    QFont bold = bar->font();
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics fm(bold);
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i)) continue;
      const QString text = shown(bar->tabText(i));
      const QRect r = bar->tabRect(i);
      int need = fm.horizontalAdvance(text);
      if (!bar->tabIcon(i).isNull()) need += bar->iconSize().width() + 4;
      cut(bar, text, need, r.width() - 4);
      // A tab can be wide enough for its text and still lie partly beyond the bar, which the
      // measure above does not notice.
      if (!bar->rect().contains(r))
        add("cortado", who(bar, text) + QStringLiteral(": aba fora da barra"));
      english(bar, text);
      if (!bar->isEnabled() || !bar->isTabEnabled(i)) continue;
      const QRect area = inWindow(bar, r.adjusted(3, 3, -3, -4));
      if (area.isEmpty()) continue;
      const QColor bg = mostPainted(img, area);
      // Both colours come from the picture, so this judges what was really painted for the tab's
      // current state.
      legible(bar, text, strongestInk(img, area, bg), bg);
    }
  }

  void header(QHeaderView* h) {
    // Only column headers are judged; row headers and headers without a model are passed over.
    if (h->orientation() != Qt::Horizontal || !h->model()) return;
    // Section texts in the header's own font; the sheets' padding may take a few pixels.
    const QFontMetrics fm(h->font());
    // The size, text and position calls all take logical indexes, so each text stays paired with
    // its section even after columns were moved.
    for (int logical = 0; logical < h->count(); ++logical) {
      if (h->isSectionHidden(logical) || h->sectionSize(logical) <= 0) continue;
      const QString text = h->model()->headerData(logical, Qt::Horizontal).toString();
      if (text.isEmpty()) continue;
      cut(h, text, widest(fm, text), h->sectionSize(logical));
      english(h, text);
      const int x = h->sectionViewportPosition(logical);
      const QRect r(x + 3, 3, h->sectionSize(logical) - 6, h->height() - 6);
      // Colours are read only from sections that lie wholly in the viewport and leave at least 4
      // px after the inset. Width and language have already been checked for the others.
      if (r.width() < 4 || x < 0 || x + h->sectionSize(logical) > h->viewport()->width()) continue;
      const QRect area = inWindow(h->viewport(), r);
      if (area.isEmpty()) continue;
      const QColor bg = mostPainted(img, area);
      legible(h, text, strongestInk(img, area, bg), bg);
    }
  }

  void group(QGroupBox* g) {
    if (g->title().isEmpty()) return;
    QFont bold = g->font();
    bold.setWeight(QFont::Bold);
    // The title is measured in bold with 16 px allowed around it; a checkable box adds its
    // indicator below.
    int need = QFontMetrics(bold).horizontalAdvance(shown(g->title())) + 16;
    if (g->isCheckable())
      need += g->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g) + 4;
    cut(g, shown(g->title()), need, g->width());
    english(g, g->title());
  }

  // Compares the direct children of one parent, each pair once. Their geometries share the
  // parent's coordinates and need no mapping. Hidden, empty and top-level widgets are skipped, as
  // are focus frames, rubber bands and size grips, which lie over others by nature.
  void overlaps(QWidget* parent) {
    QList<QWidget*> kids;
    for (QObject* o : parent->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w->isWindow() || !w->isVisibleTo(window) || w->geometry().isEmpty()) continue;
      if (qobject_cast<QFocusFrame*>(w) || qobject_cast<QRubberBand*>(w) ||
          qobject_cast<QSizeGrip*>(w))
        continue;
      kids << w;
    }
    for (int i = 0; i < kids.size(); ++i)
      for (int j = i + 1; j < kids.size(); ++j) {
        const QRect both = kids[i]->geometry().intersected(kids[j]->geometry());
        // Both dimensions have to exceed 2 px: neighbours that share a 2 px strip along their
        // whole length are not reported.
        if (both.width() > 2 && both.height() > 2)
          add("sobreposto", QStringLiteral("%1 sobre %2 (%3 × %4 px)")
                                .arg(who(kids[i], textOf(kids[i])), who(kids[j], textOf(kids[j])))
                                .arg(both.width())
                                .arg(both.height()));
      }
  }

  // Static because check also calls it without a Walk object. Other kinds of widget give an empty
  // text, which leaves only class and object name in the finding.
  static QString textOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return QString();
  }

  void items(QAbstractItemView* v) {
    const QAbstractItemModel* m = v->model();
    if (!m) return;
    // The language check reads the first column of up to 60 top-level rows from the model, so rows
    // scrolled out of view are covered too.
    const int rows = std::min(m->rowCount(v->rootIndex()), 60);
    for (int r = 0; r < rows; ++r) english(v, m->index(r, 0, v->rootIndex()).data().toString());
    // In icon mode the text does not stand beside the icon, so the width arithmetic in cell would
    // not apply.
    if (auto* list = qobject_cast<QListView*>(v); list && list->viewMode() == QListView::IconMode)
      return;
    // The cells in view: each text whole in its cell and legible on what is painted behind it.
    int budget = 400;
    cells(v, v->rootIndex(), &budget);
  }

  // Visits the cells row by row and goes down into expanded tree rows. budget is shared through
  // the pointer by all levels of the recursion, so it limits the whole view and not each branch.
  void cells(QAbstractItemView* v, const QModelIndex& parent, int* budget) {
    const QAbstractItemModel* m = v->model();
    const QRect view = v->viewport()->rect();
    auto* tree = qobject_cast<QTreeView*>(v);
    for (int r = 0; r < m->rowCount(parent) && *budget > 0; ++r) {
      for (int c = 0; c < m->columnCount(parent) && *budget > 0; ++c) {
        const QModelIndex i = m->index(r, c, parent);
        const QRect rect = v->visualRect(i);
        // A cell that is only partly in view would be judged on a fragment, so it has to fit
        // whole. Cells that hold a widget are left out, since check reaches that widget by itself.
        // Neither kind uses up budget.
        if (rect.isEmpty() || !view.contains(rect) || v->indexWidget(i)) continue;
        --*budget;
        cell(v, i, rect);
      }
      // In a tree the children hang on the first column, so that index is the one asked whether it
      // is expanded.
      const QModelIndex first = m->index(r, 0, parent);
      if (tree && tree->isExpanded(first)) cells(v, first, budget);
    }
  }

  // Works out the width left for the text once margins, check box and icon are taken off, then
  // checks cutting, language and contrast. A 120 px cell with a focus margin of 2 leaves 120 − 2 ×
  // 3 = 114 px; a 14 px check box with its 6 px gap leaves 94.
  void cell(QAbstractItemView* v, const QModelIndex& i, const QRect& rect) {
    const QString text = i.data(Qt::DisplayRole).toString();
    if (text.trimmed().isEmpty()) return;
    const QVariant fontRole = i.data(Qt::FontRole);
    const QFont font = fontRole.canConvert<QFont>() ? fontRole.value<QFont>() : v->font();
    const QFontMetrics fm(font);
    // Qt's item painting pads the text on both sides by this focus margin plus one pixel.
    int room =
        rect.width() - 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    int left = 0;
    if (i.data(Qt::CheckStateRole).isValid()) {
      const int indicator = v->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, v) + 6;
      room -= indicator;
      left += indicator;
    }
    if (!i.data(Qt::DecorationRole).isNull()) {
      // A view without an icon size of its own falls back to the style's small icon size, so the
      // same fallback is used here.
      const int icon = (v->iconSize().isValid()
                            ? v->iconSize().width()
                            : v->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, v)) +
                       4;
      room -= icon;
      left += icon;
    }
    // Row and column are counted from 1 in the message, while the model counts from 0.
    const QString where =
        who(v, text) +
        QStringLiteral(" (linha %1, coluna %2)").arg(i.row() + 1).arg(i.column() + 1);
    auto* table = qobject_cast<QTableView*>(v);
    // The layout gets a height of 1 << 20 px, which is as good as unlimited, so the result shows
    // what the text needs at this width.
    if (table && table->wordWrap()) {
      // A wrapping table: the text's lines at the column's width within the row's height.
      const QRect need =
          fm.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, text);
      // Wrapping breaks between words, so a single long word can still be too wide although the
      // height fits. Both are compared.
      if (need.width() > room + 1 || need.height() > rect.height() + 1)
        add("cortado", QStringLiteral("%1: texto %2 × %3 px em %4 × %5 px")
                           .arg(where)
                           .arg(need.width())
                           .arg(need.height())
                           .arg(room)
                           .arg(rect.height()));
    } else if (const int need = widest(fm, text); need > room + 1) {
      add("cortado", QStringLiteral("%1: texto %2 px em %3 px").arg(where).arg(need).arg(room));
    }
    english(v, text);
    if (!v->isEnabled() || !(i.flags() & Qt::ItemIsEnabled)) return;
    const QRect area = inWindow(v->viewport(), rect.adjusted(left + 2, 2, -2, -2));
    if (area.width() < 4 || area.height() < 4) return;
    const QColor bg = mostPainted(img, area);
    const QVariant fgRole = i.data(Qt::ForegroundRole);
    const bool selected = v->selectionModel() && v->selectionModel()->isSelected(i);
    // A colour set by the model is trusted only while the item is not selected, as selection can
    // paint the text differently. In all other cases the ink is read from the picture.
    const QColor fg = !selected && fgRole.canConvert<QBrush>() ? fgRole.value<QBrush>().color()
                                                               : strongestInk(img, area, bg);
    const double k = contrast(fg, bg);
    if (k < kMinimum)
      add("contraste", QStringLiteral("%1: %2 sobre %3 = %4:1")
                           .arg(where, fg.name(), bg.name())
                           .arg(k, 0, 'f', 2));
  }

  // Numbers a spin box shows: the Brazilian form (decimal comma, a point between thousands
  // where the box shows them), whatever the system's locale.
  void spin(QAbstractSpinBox* s) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QLocale l = s->locale();
    if (l.language() != QLocale::Portuguese || l.territory() != QLocale::Brazil)
      add("número",
          QStringLiteral("%1: localidade %2, não pt_BR").arg(who(s, s->text()), l.name()));
    if (auto* d = qobject_cast<QDoubleSpinBox*>(s)) {
      QLocale form = br;
      // The expected text has to follow the box's own setting: with separators shown 1234.5 is
      // "1.234,50", without them "1234,50", each at two decimals.
      if (!d->isGroupSeparatorShown()) form.setNumberOptions(QLocale::OmitGroupSeparator);
      const QString want = form.toString(d->value(), 'f', d->decimals());
      // At its minimum a box with a special text shows that text in place of the number, so there
      // is no number to compare. cleanText leaves out prefix and suffix, as the expected text
      // does.
      if (d->specialValueText().isEmpty() || d->value() != d->minimum())
        if (d->cleanText() != want)
          add("número", QStringLiteral("%1: mostra \"%2\", na forma brasileira \"%3\"")
                            .arg(who(s, s->text()), d->cleanText(), want));
      typed(d);
    }
  }

  // What is typed into a number box is read by the program's one rule: "2.5" and "2,5" are
  // two and a half, "1.234,5" is 1234,5 (each where the box holds such a value).
  void typed(QDoubleSpinBox* d) {
    // A box without decimals cannot hold 2.5, and nothing can be typed into a read-only one.
    if (d->decimals() < 1 || d->isReadOnly()) return;
    const struct {
      const char* text;
      double value;
    } cases[] = {{"2.5", 2.5}, {"2,5", 2.5}, {"1.234,5", 1234.5}};
    for (const auto& c : cases) {
      // A value outside the range would be refused for that reason alone: a box that ends at 100
      // is tried with the first two texts but not with 1234.5.
      if (c.value < d->minimum() || c.value > d->maximum()) continue;
      QString t = d->prefix() + QString::fromLatin1(c.text) + d->suffix();
      // validate takes text and cursor position by reference and may alter them, so valueFromText
      // reads the text as validation left it. The box's own value is not changed by either call.
      int pos = int(t.size());
      const QValidator::State state = d->validate(t, pos);
      const double v = d->valueFromText(t);
      // The exact comparison is sound here because 2.5 and 1234.5 have exact binary forms.
      if (state != QValidator::Acceptable || v != c.value)
        add("número", QStringLiteral("%1: lê “%2” como %3, não %4")
                          .arg(who(d, d->text()), QString::fromLatin1(c.text),
                               state == QValidator::Invalid ? QStringLiteral("nada")
                                                            : QString::number(v, 'g', 10),
                               QString::number(c.value, 'g', 10)));
    }
  }
};

}  // namespace

// The order of the two colours does not matter. The result runs from 1 for equal colours to 1.05 /
// 0.05 = 21 for black on white.
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const QStringList& qtEnglishTexts() {
  static const QStringList texts{"OK",
                                 "Cancel",
                                 "Open",
                                 "Save",
                                 "Close",
                                 "Apply",
                                 "Reset",
                                 "Help",
                                 "Yes",
                                 "No",
                                 "Yes to All",
                                 "No to All",
                                 "Discard",
                                 "Abort",
                                 "Retry",
                                 "Ignore",
                                 "Restore Defaults",
                                 "Save All",
                                 "File name",
                                 "File Name",
                                 "Look in",
                                 "Files of type",
                                 "Date Modified",
                                 "Name",
                                 "Size",
                                 "Type",
                                 "Kind",
                                 "Computer",
                                 "My Computer",
                                 "Folder",
                                 "Drive",
                                 "File",
                                 "Back",
                                 "Forward",
                                 "Detail View",
                                 "List View",
                                 "Parent Directory",
                                 "Create New Folder",
                                 "New Folder",
                                 "Recent Places",
                                 "Directory",
                                 "Choose",
                                 "Select All",
                                 "Undo",
                                 "Redo",
                                 "Cut",
                                 "Copy",
                                 "Paste",
                                 "Delete",
                                 "Show hidden files",
                                 "Rename",
                                 "Print",
                                 "Printer",
                                 "Properties",
                                 "Options",
                                 "Find",
                                 "Warning",
                                 "Error",
                                 "Information",
                                 "Question",
                                 "Select Color",
                                 "Basic colors",
                                 "Custom colors",
                                 "Add to Custom Colors",
                                 "Pick Screen Color",
                                 "Select Font",
                                 "Font",
                                 "Font style",
                                 "Sample",
                                 "Effects",
                                 "Writing System",
                                 "Show Details...",
                                 "Hide Details...",
                                 "Unknown"};
  // "OK" is also the Portuguese text of that button: it stays out of the check.
  static const QStringList checked = [] {
    // The full list is const, so the entry is removed from a copy. Both lists are static and built
    // once, which makes the returned reference valid for the rest of the run.
    QStringList t = texts;
    t.removeAll(QStringLiteral("OK"));
    return t;
  }();
  return checked;
}

QStringList check(QWidget* window, const QString& name) {
  // The picture is taken before anything is sent to the window, so all colour checks see the
  // window as it was handed in.
  Walk walk{window, name, window->grab().toImage(), {}};
  walk.english(window, window->windowTitle());
  walk.overlaps(window);
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // Widgets a scroll area keeps out of view count too, but for their colours.
    if (w->isWindow() || !w->isVisibleTo(window)) continue;
    // Called for the window above and for each visible widget here, so every group of visible
    // siblings is compared by its own parent.
    walk.overlaps(w);
    if (auto* l = qobject_cast<QLabel*>(w))
      walk.label(l);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      walk.button(b);
    else if (auto* t = qobject_cast<QTabBar*>(w))
      walk.tabs(t);
    else if (auto* h = qobject_cast<QHeaderView*>(w))
      walk.header(h);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      walk.group(g);
    // A form in a scroll area that needs a sideways scroll bar does not fit its column.
    if (auto* a = qobject_cast<QScrollArea*>(w);
        a && a->widget() && a->horizontalScrollBar()->isVisible()) {
      // The innermost widget that asks for more than the view: where the width comes from.
      QString widest;
      // Depth is the number of parent steps up to the scroll area. The deepest widget that asks
      // for too much is the likely cause, since its ancestors are wide only because they contain
      // it. At equal depth the first one found is kept.
      int depth = -1;
      for (QWidget* in : a->widget()->findChildren<QWidget*>()) {
        if (!in->isVisibleTo(a) || in->minimumSizeHint().width() <= a->viewport()->width())
          continue;
        int d = 0;
        for (QWidget* p = in; p && p != a; p = p->parentWidget()) ++d;
        if (d > depth) {
          depth = d;
          widest = QStringLiteral(" (%1 pede %2 px)")
                       .arg(who(in, Walk::textOf(in)))
                       .arg(in->minimumSizeHint().width());
        }
      }
      walk.add("cortado", QStringLiteral("%1: conteúdo de %2 px numa área de %3 px%4")
                              .arg(who(a, QString()))
                              .arg(a->widget()->width())
                              .arg(a->viewport()->width())
                              .arg(widest));
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) walk.english(e, e->placeholderText());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < std::min(c->count(), 60); ++i) walk.english(c, c->itemText(i));
    // A header is an item view as well, but its sections have already been checked by header.
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !qobject_cast<QHeaderView*>(w))
      walk.items(v);
    // Date and time editors share the base class but hold no plain number, so only the two numeric
    // boxes are passed on.
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w);
        s && (qobject_cast<QSpinBox*>(w) || qobject_cast<QDoubleSpinBox*>(w)))
      walk.spin(s);
  }
  // Enter and the wheel in a dialog (message and file boxes keep Qt's own rules): no button
  // but the save one takes Enter from a field, and the wheel over a closed field of a scrolled
  // form scrolls it, never turning the value, as it never turns a combo box or spin box
  // without the focus anywhere else.
  const auto qtOwn = [](const QDialog* d) {
    // inherits compares class names along the whole chain, so classes derived from these dialogs
    // are recognised as well.
    for (const char* name : {"QMessageBox", "QFileDialog", "QInputDialog", "QColorDialog",
                             "QFontDialog", "QProgressDialog", "QErrorMessage", "QPrintDialog",
                             "QPageSetupDialog", "QPrintPreviewDialog", "QWizard"})
      if (d->inherits(name)) return true;
    return false;
  };
  if (auto* dialog = qobject_cast<QDialog*>(window); dialog && !qtOwn(dialog)) {
    // A QPushButton inside a QDialog is auto-default unless told otherwise, so every button but
    // the default one has to switch it off to pass.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->window() == dialog && b->isVisibleTo(dialog) && !b->isDefault() && b->autoDefault())
        walk.add("Enter", QStringLiteral("%1: auto-default, Enter num campo pode apertá-lo")
                              .arg(who(b, b->text())));
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(dialog) || !w->isEnabled() || !(inScrolledForm(w) || unfocusedField(w)))
        continue;
      const QString before = valueOf(w);
      auto* combo = qobject_cast<QComboBox*>(w);
      const QString label = who(w, combo ? combo->currentText() : Walk::textOf(w));
      // Both directions are tried because a value at one end of its range can only move the other
      // way: a combo box on its first entry ignores an upward turn. After a change the loop stops,
      // as the value noted before no longer serves as the starting point.
      for (int delta : {-120, 120}) {
        wheelOver(w, delta);
        if (valueOf(w) == before) continue;
        walk.add("roda", QStringLiteral("%1: a roda muda o valor (%2 → %3) %4")
                             .arg(label, before, valueOf(w),
                                  inScrolledForm(w) ? QStringLiteral("num formulário rolado")
                                                    : QStringLiteral("sem o foco")));
        break;
      }
    }
  }
  // One widget can yield the same line twice, for example when a rich text names the same weak
  // colour for two spans. The first occurrence keeps its place.
  walk.findings.removeDuplicates();
  // For review: MRVD_WALK_PICTURES names a folder that gets the picture of each window with
  // a finding.
  const QString pictures = qEnvironmentVariable("MRVD_WALK_PICTURES");
  if (!pictures.isEmpty() && !walk.findings.isEmpty()) {
    QString file = name;
    // Each run of characters other than word characters becomes one underscore, so the window name
    // can serve as a file name: "Camadas: nova" gives "Camadas_nova". Names that agree in their
    // first 80 characters after this share one file.
    file.replace(QRegularExpression(QStringLiteral("[^\\w]+")), QStringLiteral("_"));
    walk.img.save(pictures + QLatin1Char('/') + file.left(80) + QStringLiteral(".png"));
  }
  return walk.findings;
}

}  // namespace DialogWalk
