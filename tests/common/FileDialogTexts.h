#pragma once
// What Qt's own file dialog shows: its labels, buttons and list heading, and the texts of the
// list's row for one file, once the folder has been read.
#include <QAbstractButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QtTest>

#include "tests/common/TimeScale.h"

namespace FileDialogTexts {

// The visible labels' and buttons' texts, then the list's headings, in widget order.
inline QStringList chrome(QFileDialog& d) {
  QStringList out;
  for (QLabel* l : d.findChildren<QLabel*>())
    if (l->isVisibleTo(&d) && !l->text().isEmpty()) out << l->text();
  for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
    if (b->isVisibleTo(&d) && !b->text().isEmpty()) out << b->text();
  if (auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView")))
    for (int c = 0; c < tree->model()->columnCount(tree->rootIndex()); ++c)
      out << tree->model()->headerData(c, Qt::Horizontal).toString();
  return out;
}

// The detail list's texts for the row named `name` (empty when it never shows).
inline QStringList row(QFileDialog& d, const QString& name) {
  auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return {};
  QStringList out;
  QTest::qWaitFor(
      [&] {
        const QAbstractItemModel* m = tree->model();
        const QModelIndex root = tree->rootIndex();
        for (int r = 0; r < m->rowCount(root); ++r) {
          if (m->index(r, 0, root).data().toString() != name) continue;
          out.clear();
          for (int c = 0; c < m->columnCount(root); ++c)
            out << m->index(r, c, root).data().toString();
          return true;
        }
        return false;
      },
      TimeScale::timeout(5000));
  return out;
}

}  // namespace FileDialogTexts
