#pragma once
// Rules of the store of offline copies of online imagery: which layers are worth
// a copy, the key and folder of a copy, and finding stored copies again.
#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace CopiaOnline {

struct Copia {
  QString arquivo;  // absolute path of the GeoTIFF; empty when nothing was found
  QDate data;
  QRectF area;
};

bool valeGuardar(const QString& endereco, const QString& nome);
QString chave(const QString& endereco, const QString& nome);
QString nomeServidor(const QString& endereco);
QString pastaDaCopia(const QString& pastaCopias, const QString& chave, int epsg,
                     const QRectF& area);
QString nomeDoArquivo(const QString& nome, const QDate& data);
double pixelParaGuardar(const QRectF& area, int maxPixels, double minPixel);
Copia procurar(const QString& pastaCopias, const QString& chave, int epsg, const QPointF& ponto);
bool jaCobre(const QString& pastaCopias, const QString& chave, int epsg, const QRectF& area);

}  // namespace CopiaOnline
