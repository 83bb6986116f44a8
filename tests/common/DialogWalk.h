#pragma once
// Checks of a shown window as a user at 1366 × 768 reads it: every text whole (no label,
// button, tab, heading, group title or table cell in view narrower than its text), no two
// sibling widgets over each other, every text (cells included) against the colour painted
// behind it at 4.5:1 or more, none of Qt's own English texts, and every spin box writing its
// number in the Brazilian form. One line per finding: "window | check | widget: detail".
#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

namespace DialogWalk {

// The contrast of two colours as the accessibility guidelines define it (1 to 21).
double contrast(const QColor& a, const QColor& b);

// Qt's default texts in English, as its dialogs and buttons show them untranslated.
const QStringList& qtEnglishTexts();

// The findings of one shown top-level window; `name` starts each line.
QStringList check(QWidget* window, const QString& name);

}  // namespace DialogWalk
