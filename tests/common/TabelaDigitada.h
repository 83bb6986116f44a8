#pragma once
// Typing into table cells of the forest window as a user does, and reading a column back.
#include <QApplication>
#include <QTableWidget>
#include <QtTest>

namespace TabelaDigitada {

// Opens the cell's editor, replaces its text (accented letters too) and presses Enter. The
// rebuild the window schedules after an edit runs from the event loop first, as for a user.
inline void digitar(QTableWidget* t, int r, int c, const QString& texto) {
  QTest::qWait(5);
  t->setCurrentCell(r, c);
  t->editItem(t->item(r, c));
  QWidget* editor = QApplication::focusWidget();
  QVERIFY(editor && editor != t);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  // keyClicks knows only ASCII keys: other letters go as key events carrying their text.
  for (const QChar ch : texto)
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::qWait(5);
  QCoreApplication::processEvents();
}

inline QStringList coluna(const QTableWidget* t, int c) {
  QStringList s;
  for (int r = 0; r < t->rowCount(); ++r)
    s << (t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("<null>"));
  return s;
}

}  // namespace TabelaDigitada
