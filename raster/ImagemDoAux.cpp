/*
 * Strips the sidecar suffix from a path and probes the disk for the image, first under the
 * remaining name and then with known raster extensions.
 */
#include "raster/ImagemDoAux.h"

#include <QFileInfo>

QString imagemDoAux(const QString& caminho, QString* erro) {
  QString base;
  if (caminho.endsWith(QLatin1String(".aux.xml"), Qt::CaseInsensitive))
    base = caminho.left(caminho.size() - 8);
  else if (caminho.endsWith(QLatin1String(".aux"), Qt::CaseInsensitive))
    base = caminho.left(caminho.size() - 4);
  else
    return caminho;
  // "foto.ecw.aux.xml" leaves "foto.ecw", found here; "foto.aux" leaves "foto", which still needs
  // an extension.
  if (QFileInfo(base).isFile()) return base;
  static const char* const kExt[] = {"ecw", "tif", "tiff", "img", "jp2", "sid", "jpg", "png"};
  for (const char* e : kExt) {
    const QString ext = QString::fromLatin1(e);
    // File systems that tell case apart need both spellings; a mixed one such as ".Tif" is not
    // tried. When several images exist, the order of kExt decides.
    for (const QString& x : {ext, ext.toUpper()}) {
      const QString c = base + QLatin1Char('.') + x;
      if (QFileInfo(c).isFile()) return c;
    }
  }
  if (erro) {
    *erro = QStringLiteral(
                "\"%1\" é só o arquivo AUXILIAR da imagem (guarda a georreferência e as "
                "estatísticas) — a imagem mesmo é o arquivo de MESMO NOME com outra extensão "
                "(.ecw, .tif, .img, .jp2…), e ele não está nesta pasta.\n\nPeça ao cliente TODOS "
                "os arquivos com o nome \"%2\" (de preferência num .zip) e deixe-os juntos na "
                "mesma pasta.")
                .arg(QFileInfo(caminho).fileName(), QFileInfo(base).fileName());
  }
  return {};
}
