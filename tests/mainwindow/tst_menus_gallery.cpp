// Pictures of the menus, the bars, the colour picker and the save question for review
// (build/gallery/window/*.png), in the dark and the classic theme.
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

#include "mainwindow/ColorPicker.h"
#include "mainwindow/SaveChanges.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// Opens a real main window once per theme and saves pictures of its bars, its menus, the colour
// picker and the save question. Nothing is compared with a reference image: a row fails only when
// a widget or picture is missing, a file cannot be written, or the question gives another answer.
// The theme is part of each file name, so the second row does not overwrite the first.
QString galleryFile(const QString& name, bool dark) {
  const QString dir = TestPaths::binaryDir() + QStringLiteral("/gallery/window");
  QDir().mkpath(dir);
  return dir + QStringLiteral("/%1-%2.png")
                   .arg(name, dark ? QStringLiteral("escuro") : QStringLiteral("classico"));
}

// Shows the popup as a user opens it, keeps its picture, closes it.
QImage popupPicture(QMenu* menu, const QPoint& at) {
  menu->popup(at);
  // popup() returns at once, unlike exec(); the wait runs the event loop so the menu is laid out
  // and painted before the grab.
  QTest::qWait(50);
  const QImage img = menu->grab().toImage();
  menu->hide();
  return img;
}
}  // namespace

class TstMenusGallery : public QObject {
  Q_OBJECT
 private slots:
  void pictures_data();
  void pictures();
};

void TstMenusGallery::pictures_data() {
  QTest::addColumn<bool>("dark");
  QTest::newRow("escuro") << true;
  QTest::newRow("classico") << false;
}

void TstMenusGallery::pictures() {
  QFETCH(bool, dark);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->applyDarkTheme(dark);
  QTest::qWait(200);

  const QImage window = w->grab().toImage();
  QVERIFY(window.save(galleryFile(QStringLiteral("barras"), dark)));
  auto* main = w->findChild<QToolBar*>(QStringLiteral("mainToolbar"));
  QVERIFY(main);
  QVERIFY(main->grab().toImage().save(galleryFile(QStringLiteral("barra-principal"), dark)));

  int k = 0;
  for (QAction* top : w->menuBar()->actions()) {
    QMenu* menu = top->menu();
    if (!menu) continue;
    const QPoint at = w->menuBar()->mapToGlobal(w->menuBar()->actionGeometry(top).bottomLeft());
    const QImage img = popupPicture(menu, at);
    QVERIFY(!img.isNull());
    // The counter moves only for entries that have a menu, and the padding (menu-01, menu-02)
    // keeps the files in menu order when sorted by name.
    QVERIFY(
        img.save(galleryFile(QStringLiteral("menu-%1").arg(++k, 2, 10, QLatin1Char('0')), dark)));
  }

  // Declared after w, so the picker is destroyed before the window.
  std::unique_ptr<QMenu> picker(
      buildColorPickerMenu(w.get(), QColor(QStringLiteral("#ff6464")),
                           {QColor(Qt::red), QColor(QStringLiteral("#0080ff"))}, {}));
  QVERIFY(popupPicture(picker.get(), w->mapToGlobal(QPoint(200, 200)))
              .save(galleryFile(QStringLiteral("seletor-cores"), dark)));

  QImage question;
  // Must be set before askSaveChanges, which does not return until its box is closed; the handler
  // takes the picture and then rejects the box.
  WindowTest::onNextModal([&question](QWidget* box) {
    QTest::qWait(50);
    question = box->grab().toImage();
    if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
  });
  // A rejected box has to come back as 2.
  QCOMPARE(
      askSaveChanges(w.get(), dark, QStringLiteral("Sair do Marvendo"), QStringLiteral("Desenho1")),
      2);
  QVERIFY(!question.isNull());
  QVERIFY(question.save(galleryFile(QStringLiteral("pergunta-salvar"), dark)));
}

QTEST_MAIN(TstMenusGallery)
#include "tst_menus_gallery.moc"
