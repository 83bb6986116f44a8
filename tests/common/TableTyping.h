#pragma once
// Typing into a table cell as a user does: open the editor, replace the text, press Enter.
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QtTest>

#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace TableTyping {

inline void type(QTableWidget* t, int row, int col, const QString& text) {
  if (!t->item(row, col)) t->setItem(row, col, new QTableWidgetItem);
  t->setCurrentCell(row, col);
  t->editItem(t->item(row, col));
  QLineEdit* editor = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        editor = t->viewport()->findChild<QLineEdit*>();
        return editor && editor->hasFocus();
      },
      TimeScale::timeout(1000));
  QVERIFY(editor);
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Backspace);
  WindowTest::keyChars(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The code editor's inline completion takes the first Enter, as it does for a user.
  QPointer<QLineEdit> open(editor);
  QTest::qWait(10);
  if (open) QTest::keyClick(open, Qt::Key_Return);
  (void)QTest::qWaitFor([&] { return !t->viewport()->findChild<QLineEdit*>(); },
                        TimeScale::timeout(1000));
}

}  // namespace TableTyping
