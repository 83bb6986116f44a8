// The map's background read: one job on the global pool per settled view; only the newest
// request's image is ever applied, and none after the map is gone.
#include <QCoreApplication>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "forest/MapaDuduridez.h"
#include "raster/RasterReader.h"

void MapaDuduridez::pedirFundo() {
  if (fundo.isEmpty() || width() < 10 || height() < 10) return;
  const QRectF rect = vista();
  const double r = devicePixelRatioF();
  const int g = geracao->fetch_add(1) + 1;
  QPointer<MapaDuduridez> eu(this);
  std::shared_ptr<std::atomic<int>> contador = geracao;
  std::shared_ptr<std::atomic<int>> correndo = emCurso;
  const QString fonte = fundo;
  const int codigo = epsg;
  const QSize tamanho(int(width() * r), int(height() * r));
  correndo->fetch_add(1);
  WorkerPool::shared()->start(
      [eu, contador, correndo, g, fonte, codigo, rect, tamanho] {
        // An image that cannot be read (memory) is none: the map stays without it.
        SemExcecao::executar([&] {
          if (contador->load() != g) return;
          const QImage img = SemExcecao::valor([&] {
            std::shared_ptr<RasterReader> leitor = RasterReader::shared(fonte, codigo);
            return leitor && leitor->ok ? leitor->read(rect, tamanho) : QImage();
          });
          QMetaObject::invokeMethod(
              QCoreApplication::instance(),
              [eu, contador, g, img, rect] {
                if (eu && contador->load() == g) eu->receberFundo(g, img, rect);
              },
              Qt::QueuedConnection);
        });
        correndo->fetch_sub(1);
      },
      0);
}
