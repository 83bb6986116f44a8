// The import's automatic entry: the CSV exports of a parcel fetched through the browser go
// into the parcel folder under their fixed names and are imported without the dialog.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include "base/LinkRule.h"
#include "mainwindow/MainWindow.h"

namespace {

// The path the file has from now on: `target` once it replaced what was there in one
// step, else where it lies. A target that is the file itself under another spelling (a
// link, "..") is left alone, and a failed move never costs the file already at the target.
QString moverParaPasta(const QString& path, const QString& target) {
  const QFileInfo de(path);
  const QFileInfo para(target);
  const QString deCanonico = de.canonicalFilePath();
  if (deCanonico.isEmpty()) return path;
  const QString pastaCanonica = QFileInfo(para.absolutePath()).canonicalFilePath();
  if (pastaCanonica.isEmpty()) return path;
  if (deCanonico == pastaCanonica + QLatin1Char('/') + para.fileName()) return path;
  if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0)
    return target;
  // Another file system: a whole copy beside the target first, then one rename over it.
  QTemporaryFile copia(para.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + para.fileName() +
                       QStringLiteral(".XXXXXX"));
  QFile origem(path);
  if (!copia.open() || !origem.open(QIODevice::ReadOnly)) return path;
  char buf[1 << 16];
  for (;;) {
    const qint64 n = origem.read(buf, sizeof buf);
    if (n < 0) return path;
    if (n == 0) break;
    if (copia.write(buf, n) != n) return path;
  }
  if (!copia.flush()) return path;
  copia.close();
  if (std::rename(QFile::encodeName(copia.fileName()).constData(),
                  QFile::encodeName(target).constData()) != 0)
    return path;
  copia.setAutoRemove(false);
  origem.close();
  QFile::remove(path);
  return target;
}

}  // namespace

void MainWindow::sigefImportarCsvs(QString poligono, QString vertices, QString limites,
                                   const QString& name, const QString& code,
                                   const QString& baseFolder) {
  const QString folder = baseFolder + QStringLiteral("/SIGEF/") + sigefNomeArquivo(name, code);
  // Moved only into a folder of this account's alone, whose path no other account can turn
  // elsewhere; else the files are read where they lie, and the history says why.
  QString porque;
  const bool mover = LinkRule::makeFolder(folder, &porque);
  if (!mover)
    appendCommand(QStringLiteral("SIGEF — os arquivos ficam onde foram baixados: ") + porque);
  const std::pair<QString*, const char*> arquivos[] = {
      {&poligono, "Poligono.csv"}, {&vertices, "Vertices.csv"}, {&limites, "Limites.csv"}};
  for (const auto& [path, fixo] : arquivos)
    if (mover && !path->isEmpty())
      *path = moverParaPasta(*path, folder + QLatin1Char('/') + QLatin1String(fixo));
  usarCsvsPreDefinidos = true;
  textoSigefPreDefinido = name;
  csvsSigefPreDefinidos = QStringList{poligono, vertices, limites};
  importSigef();
  usarCsvsPreDefinidos = false;
  textoSigefPreDefinido.clear();
}
