#pragma once
// The texts of a page that do not show whole: a label, button or check box narrower than its
// text needs or reaching past the part of the page an ancestor shows (a scroll area without a
// horizontal bar clips it), a spin box narrower than its value, and a table header section
// narrower than its title or reaching past the table. One line
// each, naming the text and the widths, for the test's message.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>

namespace TextosInteiros {

inline QStringList cortados(QWidget* raiz) {
  QStringList fora;
  for (QWidget* w : raiz->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(raiz) || w->width() <= 0) continue;
    QString texto;
    int precisa = 0;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText ||
          Qt::mightBeRichText(l->text()))
        continue;
      texto = l->text();
      precisa = l->sizeHint().width();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->text().isEmpty()) continue;
      texto = b->text();
      precisa = b->sizeHint().width();
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
      // A value is whole when its line's room holds its text (the line's own margins of 2 px
      // each side and the frame's).
      const QLineEdit* e = s->findChild<QLineEdit*>();
      if (!e || e->text().isEmpty()) continue;
      const int precisaTexto = e->fontMetrics().horizontalAdvance(e->text()) + 6;
      if (e->width() < precisaTexto) {
        fora << QStringLiteral("valor \"%1\" de %2: %3 px de %4")
                    .arg(e->text(), s->objectName())
                    .arg(e->width())
                    .arg(precisaTexto);
        continue;
      }
      texto = e->text();
      precisa = 0;
    } else if (auto* t = qobject_cast<QTableView*>(w)) {
      QHeaderView* h = t->horizontalHeader();
      for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i)) continue;
        const QString titulo = t->model()->headerData(i, Qt::Horizontal).toString();
        const int m = h->fontMetrics().horizontalAdvance(titulo) + 4;
        if (h->sectionSize(i) < m)
          fora << QStringLiteral("cabeçalho \"%1\": %2 px de %3")
                      .arg(titulo)
                      .arg(h->sectionSize(i))
                      .arg(m);
        if (h->sectionViewportPosition(i) + h->sectionSize(i) > h->viewport()->width() + 1)
          fora << QStringLiteral("coluna \"%1\" além da tabela (%2 + %3 > %4)")
                      .arg(titulo)
                      .arg(h->sectionViewportPosition(i))
                      .arg(h->sectionSize(i))
                      .arg(h->viewport()->width());
      }
      texto = t->objectName();
      precisa = 0;
    } else {
      continue;
    }
    if (w->width() + 1 < precisa) {
      fora << QStringLiteral("\"%1\": %2 px de %3").arg(texto).arg(w->width()).arg(precisa);
      continue;
    }
    // Clipped by an ancestor: the widget reaches past its right or left edge.
    for (QWidget* a = w->parentWidget(); a && a != raiz->parentWidget(); a = a->parentWidget()) {
      const QPoint x = w->mapTo(a, QPoint(0, 0));
      if (x.x() < -1 || x.x() + w->width() > a->width() + 1) {
        fora << QStringLiteral("\"%1\" cortado por %2 (%3 a %4 de %5)")
                    .arg(texto, a->metaObject()->className())
                    .arg(x.x())
                    .arg(x.x() + w->width())
                    .arg(a->width());
        break;
      }
    }
  }
  return fora;
}

}  // namespace TextosInteiros
