#pragma once
// The deed traverse window on a real main window: opened, typed into cell by cell as a user
// would, its table written out whole.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "mainwindow/stamps/TraverseWindow.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace TraverseTest {

inline const QString kWindowTitle = QStringLiteral("Matrícula — Importar / Exportar / Desenhar");
inline const QString kInvalidTip = QStringLiteral(
    "Ângulo inválido — digite graus.MMSS (minutos e segundos até 59), ex.: 10.5345 = 10°53'45\"");

inline std::unique_ptr<TraverseWindow> open(MainWindow& w) {
  auto win = std::make_unique<TraverseWindow>(&w, w.canvas());
  win->show();
  win->activateWindow();
  if (!QTest::qWaitForWindowActive(win.get(), TimeScale::timeout(5000))) return nullptr;
  win->table->setCurrentCell(0, 0);
  win->table->setFocus();
  return win;
}

// One cell: its text, then "{#aarrggbb}" for a background and "{tip}" for the invalid-angle
// tooltip ("{tip:...}" for any other).
inline QString cell(const QTableWidget* t, int r, int c) {
  const QTableWidgetItem* it = t->item(r, c);
  if (!it) return QString();
  QString s = it->text();
  if (it->data(Qt::BackgroundRole).isValid())
    s += QStringLiteral("{%1}").arg(it->background().color().name(QColor::HexArgb));
  if (!it->toolTip().isEmpty())
    s += it->toolTip() == kInvalidTip ? QStringLiteral("{tip}") : "{tip:" + it->toolTip() + "}";
  return s;
}

// Every row as "De|Para|angle|quadrant|distance".
inline QStringList rows(const QTableWidget* t) {
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < 5; ++c) cells << cell(t, r, c);
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

// Puts the rows in as typed cells, left to right (each write runs the table's normalisation);
// empty fields stay without an item.
inline void fill(QTableWidget* t, const QStringList& lines) {
  t->setRowCount(int(lines.size()));
  for (int r = 0; r < lines.size(); ++r) {
    const QStringList f = lines[r].split(QLatin1Char('|'));
    for (int c = 0; c < 5 && c < f.size(); ++c)
      if (!f[c].isEmpty()) t->setItem(r, c, new QTableWidgetItem(f[c]));
  }
}

inline void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Types into the open cell editor, or opens the current cell with F2 first, then Enter.
inline void typeHere(TraverseWindow& win, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!edit || !win.table->isAncestorOf(edit)) {
    win.table->setFocus();
    QTest::keyClick(win.table, Qt::Key_F2);
    (void)QTest::qWaitFor(
        [&] {
          edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
          return edit && win.table->isAncestorOf(edit);
        },
        TimeScale::timeout(2000));
  }
  QVERIFY(edit && win.table->isAncestorOf(edit));
  edit->selectAll();
  if (!text.isEmpty()) WindowTest::keyChars(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
  settle();
}

inline QPoint current(const QTableWidget* t) {
  return QPoint(t->currentRow(), t->currentColumn());
}

// Right click at a viewport position; the entries shown ("text", "text (off)") and the one
// chosen by its text (none: Esc).
inline QStringList rowMenu(TraverseWindow& win, const QPoint& pos, const QString& choose) {
  auto entries = std::make_shared<QStringList>();
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, entries, choose] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    timer->stop();
    timer->deleteLater();
    QAction* pick = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      *entries << (a->isEnabled() ? a->text() : a->text() + " (off)");
      if (a->text() == choose) pick = a;
    }
    if (pick) {
      menu->setActiveAction(pick);
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      menu->close();
    }
  });
  timer->start();
  QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, win.table->viewport()->mapToGlobal(pos));
  QApplication::sendEvent(win.table->viewport(), &ev);
  settle();
  return *entries;
}

inline QPoint rowCentre(const QTableWidget* t, int row) {
  return QPoint(t->columnViewportPosition(0) + 5,
                t->rowViewportPosition(row) + t->rowHeight(row) / 2);
}

}  // namespace TraverseTest
