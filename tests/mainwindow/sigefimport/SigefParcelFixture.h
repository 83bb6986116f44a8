#pragma once
// Parcels as SIGEF exports them, made at test time by tests/data/sigef/csv/gerar_parcela.py
// (the three CSVs and the memorial's lines), and their memorial as a PDF from the producers
// users meet: reportlab (the layout of tests/data/sigef/pdf/gerar_pdf.py), LibreOffice and
// cairo (pdftocairo rewriting the reportlab file). Oracles: pdftotext and cs2cs.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <vector>

#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

namespace SigefParcelFixture {

// The home (and so Downloads) and the settings in `dir`, also when the program is started
// by hand outside CTest: the tests write into Downloads and clear it.
inline void privateHome(const QString& dir) {
  qputenv("HOME", QFile::encodeName(dir));
  for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    qputenv(v, QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(v)));
}

inline QString script(const char* rel) {
  return TestPaths::data(QStringLiteral("sigef/")) + QLatin1String(rel);
}

// Writes the parcel into `dir` with the generator's options; its parcela.json, or empty.
inline QJsonObject make(const QString& dir, const QStringList& options = {}) {
  const RunTool::Result r =
      RunTool::run(TestPaths::python(), QStringList{script("csv/gerar_parcela.py"), dir} + options);
  if (r.exitCode != 0) {
    qWarning() << "gerar_parcela.py:" << r.err;
    return {};
  }
  QFile f(dir + QStringLiteral("/parcela.json"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

// The memorial pages of `dir` (memorial.json) as a PDF by `producer` ("reportlab",
// "libreoffice", "cairo"); its path, or empty.
inline QString memorialPdf(const QString& dir, const QString& producer,
                           const QString& name = QStringLiteral("Memorial")) {
  const QString rl = dir + QLatin1Char('/') + name + QStringLiteral("_reportlab.pdf");
  const QString out = dir + QLatin1Char('/') + name + QStringLiteral(".pdf");
  if (producer == QLatin1String("libreoffice")) {
    const QString work = dir + QStringLiteral("/lo");
    QDir().mkpath(work);
    const QString txt = work + QLatin1Char('/') + name + QStringLiteral(".txt");
    QFile::remove(txt);
    if (!QFile::copy(dir + QStringLiteral("/memorial.txt"), txt)) return {};
    const RunTool::Result r = RunTool::run(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=file://") + work + QStringLiteral("/perfil"),
         "--headless", "--infilter=Text (encoded):UTF8,LF,,,", "--convert-to", "pdf", "--outdir",
         work, txt});
    const QString made = work + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QFile::remove(out);
    if (!QFile::rename(made, out)) {
      qWarning() << "soffice:" << r.err;
      return {};
    }
    return out;
  }
  const RunTool::Result r = RunTool::run(
      TestPaths::python(),
      {script("pdf/gerar_pdf.py"), "paginas", dir + QStringLiteral("/memorial.json"), rl});
  if (r.exitCode != 0) {
    qWarning() << "gerar_pdf.py:" << r.err;
    return {};
  }
  QFile::remove(out);
  if (producer == QLatin1String("cairo")) {
    const RunTool::Result c = RunTool::run(QStringLiteral("pdftocairo"), {"-pdf", rl, out});
    if (c.exitCode != 0) {
      qWarning() << "pdftocairo:" << c.err;
      return {};
    }
    return out;
  }
  return QFile::copy(rl, out) ? out : QString();
}

// Replaces the memorial's pages (memorial.json and memorial.txt) of `dir`.
inline bool writePages(const QString& dir, const QList<QStringList>& pages) {
  QJsonArray all;
  QStringList lines;
  for (const QStringList& p : pages) {
    all.append(QJsonArray::fromStringList(p));
    lines += p;
  }
  QFile j(dir + QStringLiteral("/memorial.json"));
  QFile t(dir + QStringLiteral("/memorial.txt"));
  if (!j.open(QIODevice::WriteOnly) || !t.open(QIODevice::WriteOnly)) return false;
  j.write(QJsonDocument(all).toJson());
  t.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  return true;
}

inline QList<QStringList> pages(const QString& dir) {
  QFile j(dir + QStringLiteral("/memorial.json"));
  if (!j.open(QIODevice::ReadOnly)) return {};
  QList<QStringList> out;
  for (const QJsonValue& p : QJsonDocument::fromJson(j.readAll()).array()) {
    QStringList lines;
    for (const QJsonValue& l : p.toArray()) lines << l.toString();
    out << lines;
  }
  return out;
}

inline QString pdftotext(const QString& pdf) {
  const RunTool::Result r = RunTool::run(QStringLiteral("pdftotext"), {pdf, "-"});
  return r.exitCode == 0 ? QString::fromUtf8(r.out) : QString();
}

// Longitude/latitude pairs to UTM south by cs2cs from SIRGAS 2000 (EPSG:4674, which takes
// latitude first).
inline std::vector<QPointF> cs2cs(const std::vector<QPointF>& lonLat, int zone) {
  QByteArray in;
  for (const QPointF& p : lonLat)
    in += QByteArray::number(p.y(), 'f', 12) + ' ' + QByteArray::number(p.x(), 'f', 12) + '\n';
  const QString epsg =
      zone == 26 ? QStringLiteral("EPSG:5396") : QStringLiteral("EPSG:%1").arg(31960 + zone);
  const RunTool::Result r =
      RunTool::run(QStringLiteral("cs2cs"), {"-f", "%.6f", "EPSG:4674", epsg}, in);
  std::vector<QPointF> out;
  for (const QByteArray& line : r.out.split('\n')) {
    const QList<QByteArray> w = line.simplified().split(' ');
    if (w.size() >= 2) out.emplace_back(w[0].toDouble(), w[1].toDouble());
  }
  return out;
}

inline std::vector<QPointF> lonLatOf(const QJsonObject& parcel) {
  std::vector<QPointF> out;
  for (const QJsonValue& v : parcel.value(QStringLiteral("vertices")).toArray())
    out.emplace_back(v[QStringLiteral("lon")].toDouble(), v[QStringLiteral("lat")].toDouble());
  return out;
}

}  // namespace SigefParcelFixture
