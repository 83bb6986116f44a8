// The parcel folder under Downloads/SIGEF, the file-safe parcel name it is named by, and
// the parcel's other files beside a chosen one.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "mainwindow/MainWindow.h"
#include "mainwindow/sigefimport/SigefSiblingPaths.h"

namespace {

bool dispositivoDoWindows(const QString& base) {
  const QString b = base.toUpper();
  static const QStringList nomes{QStringLiteral("CON"), QStringLiteral("PRN"),
                                 QStringLiteral("AUX"), QStringLiteral("NUL")};
  if (nomes.contains(b)) return true;
  // COM1 to COM9 and LPT1 to LPT9; "COM10" has five characters and is an ordinary name. The length
  // test comes first because at(3) needs a fourth character.
  return b.size() == 4 &&
         (b.startsWith(QLatin1String("COM")) || b.startsWith(QLatin1String("LPT"))) &&
         b.at(3) >= QLatin1Char('1') && b.at(3) <= QLatin1Char('9');
}

// Names come from web services and from users: they must name one folder inside
// Downloads/SIGEF and nothing else, on any system the drawing may travel to.
QString nomeSeguro(const QString& start) {
  QString s = start;
  static const QString proibidos = QStringLiteral("\\/:*?\"<>|");
  for (QChar& ch : s)
    if (proibidos.contains(ch)) ch = QLatin1Char('_');
  // Cut before trimming, so a cut that leaves a blank at the end is tidied as well.
  s = s.left(60).trimmed();
  for (QChar& ch : s)
    if (ch.category() == QChar::Other_Control) ch = QLatin1Char('_');
  while (!s.isEmpty() && (s.back() == QLatin1Char('.') || s.back().isSpace())) s.chop(1);
  // "CON", "nul.txt", "com1 .csv" open a device on Windows, not a file.
  const qsizetype ponto = s.indexOf(QLatin1Char('.'));
  QString base = ponto < 0 ? s : s.left(ponto);
  // Blanks before the dot are stepped over: "com1 .csv" is tested as "com1" and becomes "com1_
  // .csv", and "CON" becomes "CON_".
  qsizetype fim = base.size();
  while (fim > 0 && base.at(fim - 1).isSpace()) --fim;
  if (dispositivoDoWindows(base.left(fim))) s.insert(fim, QLatin1Char('_'));
  return s;
}

// True for an empty string too, which is how a name with nothing left after cleaning is caught.
bool soPontos(const QString& s) {
  for (const QChar ch : s)
    if (ch != QLatin1Char('.')) return false;
  return true;
}

QString pastaSigef() {
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) +
                         QStringLiteral("/SIGEF"));
}

}  // namespace

// Tries the name, then the first 8 characters of the code, then "parcela", moving on when cleaning
// leaves nothing. The result is therefore never empty.
QString MainWindow::sigefNomeArquivo(const QString& name, const QString& code) const {
  QString s = nomeSeguro(name.isEmpty() ? code.left(8) : name);
  if (soPontos(s)) s = nomeSeguro(code.left(8));
  if (soPontos(s)) s = QStringLiteral("parcela");
  return s;
}

QString MainWindow::sigefPastaImovel(const QString& name, const QString& code) const {
  const QString sigef = pastaSigef();
  const QString pasta = QDir::cleanPath(sigef + QLatin1Char('/') + sigefNomeArquivo(name, code));
  const QFileInfo info(pasta);
  // The parent must come out as the SIGEF folder itself; both sides have been through cleanPath,
  // so the comparison is between like forms.
  if (info.fileName().isEmpty() || QDir::cleanPath(info.path()) != sigef)
    return sigef + QStringLiteral("/parcela");
  return pasta;
}

// Fills just the paths still empty in `current`, so files already picked keep their place. The
// listing is unsorted: of two candidates for one slot, the first listed wins.
SigefSiblingPaths discoverSigefSiblings(const QString& chosen, SigefSiblingPaths current) {
  const QDir dir = QFileInfo(chosen).absoluteDir();
  if (!dir.exists()) return current;
  const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Unsorted);
  for (const QFileInfo& f : files) {
    const QString path = f.absoluteFilePath();
    if (path == chosen) continue;
    // Decomposition splits "é" into "e" and a combining mark, which is dropped, so "Vértices.csv"
    // matches "vertice".
    QString key;
    for (const QChar ch : f.fileName().normalized(QString::NormalizationForm_D))
      if (ch.category() != QChar::Mark_NonSpacing) key += ch;
    key = key.toLower();
    const bool csv = key.endsWith(QLatin1String(".csv"));
    if (current.verticesCsv.isEmpty() && csv && key.contains(QLatin1String("vertice"))) {
      current.verticesCsv = path;
    } else if (current.limitesCsv.isEmpty() && csv && key.contains(QLatin1String("limite"))) {
      current.limitesCsv = path;
    } else if (current.poligonoCsv.isEmpty() && csv && key.contains(QLatin1String("poligono"))) {
      current.poligonoCsv = path;
    } else if (current.memorialPdf.isEmpty() && key.endsWith(QLatin1String(".pdf"))) {
      // Unlike the CSV files, a PDF needs no keyword in its name.
      current.memorialPdf = path;
    }
  }
  return current;
}
