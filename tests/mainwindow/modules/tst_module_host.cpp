// Icons registered by modules through the host.
#include <QtTest>

#include "mainwindow/IconSet.h"
#include "mainwindow/modules/ModuleHost.h"

namespace {
QImage image40(const QString& name) {
  return icon(name, QColor("#454b52")).pixmap(40, 40).toImage();
}

// A module painter: one filled square in its own colour.
IconPainter square(const QColor& fill) {
  return [fill](QPainter& p, const QColor&) { p.fillRect(QRect(2, 2, 6, 6), fill); };
}
}  // namespace

class TstModuleHost : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { gIconesDePlugin.clear(); }

  void registeredPainterReplacesEarlier() {
    const QImage builtIn = image40("measure");
    ModuleHost(nullptr).registrarIcone("meu_icone", square(Qt::red));
    ModuleHost(nullptr).registrarIcone("meu_icone", square(Qt::green));
    QCOMPARE(gIconesDePlugin.size(), std::size_t(1));
    QImage expected(40, 40, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
      QPainter p(&expected);
      p.fillRect(QRect(2, 2, 6, 6), Qt::green);
    }
    QCOMPARE(image40("meu_icone").convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    // Another name is untouched, and the exact name is the key.
    QCOMPARE(image40("measure"), builtIn);
    QVERIFY(image40("Meu_Icone") != image40("meu_icone"));
  }

  void picturesCannotBeReplaced() {
    const QImage before = image40("print");
    ModuleHost(nullptr).registrarIcone("print", square(Qt::red));
    QCOMPARE(image40("print"), before);
  }
};

QTEST_MAIN(TstModuleHost)
#include "tst_module_host.moc"
