#pragma once
// The smart perimeter run from its menu entry on the real main window: the steps of a test
// run inside the command's wait once its dialog shows, with the dialog's widgets found by
// their object names and the minimap clicked at drawing points.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "mainwindow/MainWindow.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace PerimetroTeste {

inline QString fixture(const QString& nome) {
  return TestPaths::data(QStringLiteral("perimeter/") + nome);
}

inline QAction* acao(MainWindow& w) {
  return w.acaoDoMenu(QStringLiteral("Georreferenciamento › Perímetro Inteligente"));
}

inline QDialog* dialogoAberto() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top);
        d && d->isVisible() && d->objectName() == QLatin1String("dialogoPerimetroInteligente"))
      return d;
  return nullptr;
}

// Runs the command from its menu entry; `noDialogo` runs inside it once the dialog shows and
// ends it. A dialog still open after a long while is closed, so a failed check cannot hang
// the test. True when the dialog showed and ended without that guard.
inline bool rodar(MainWindow& w, const std::function<void(QDialog*)>& noDialogo) {
  bool visto = false;
  auto guardou = std::make_shared<bool>(false);
  QTimer espera;
  espera.setInterval(10);
  QObject::connect(&espera, &QTimer::timeout, [&] {
    QDialog* d = dialogoAberto();
    if (!d) return;
    espera.stop();
    visto = true;
    QPointer<QDialog> guarda(d);
    QTimer::singleShot(TimeScale::timeout(60000), [guarda, guardou] {
      if (!guarda || !guarda->isVisible()) return;
      *guardou = true;
      guarda->reject();
    });
    noDialogo(d);
  });
  espera.start();
  QAction* a = acao(w);
  if (a) a->trigger();
  espera.stop();
  return visto && !*guardou;
}

inline MinimapaFeicoes* minimapa(QWidget* d) {
  // The map has no meta-object of its own: found by its name.
  return static_cast<MinimapaFeicoes*>(d->findChild<QWidget*>(QStringLiteral("minimapaFeicoes")));
}

template <class T>
T* filho(QWidget* d, const char* nome) {
  return d->findChild<T*>(QLatin1String(nome));
}

inline QPoint naTela(MinimapaFeicoes* m, const QPointF& p) {
  return m->tela(p).toPoint();
}

inline void clicarNoMapa(MinimapaFeicoes* m, const QPointF& p,
                         Qt::MouseButton botao = Qt::LeftButton) {
  QTest::mouseClick(m, botao, Qt::NoModifier, naTela(m, p));
}

}  // namespace PerimetroTeste
