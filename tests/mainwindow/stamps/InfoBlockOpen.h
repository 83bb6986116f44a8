#pragma once
// The identification block editor opened as a user opens it: a double click on the block's
// mark at `at`; the editor shown, or null when none showed in time.
#include <QApplication>
#include <QTest>

#include "mainwindow/stamps/InfoBlockEditor.h"
#include "tests/common/TimeScale.h"

namespace InfoBlockOpen {

inline InfoBlockEditor* at(CadCanvas* c, const QPointF& at) {
  QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(at).toPoint());
  InfoBlockEditor* e = nullptr;
  const bool shown = QTest::qWaitFor(
      [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<InfoBlockEditor*>(top); d && d->isVisible()) e = d;
        return e != nullptr;
      },
      TimeScale::timeout(5000));
  return shown ? e : nullptr;
}

}  // namespace InfoBlockOpen
