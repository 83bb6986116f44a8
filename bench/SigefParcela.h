#pragma once
// A certified parcel as SIGEF exports it for the SIGEF benchmarks, made by the tests'
// generator (tests/data/sigef/csv/gerar_parcela.py) into a folder, with its memorial laid
// out by tests/data/sigef/pdf/gerar_pdf.py (reportlab).
#include <QProcess>
#include <QString>
#include <QStringList>

namespace SigefParcela {

inline bool python(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), args);
  return p.waitForFinished(600000) && p.exitCode() == 0;
}

// The three CSVs (and memorial.json) of a parcel of `vertices` vertices in `dir`.
inline bool make(const QString& dir, int vertices) {
  return python({QStringLiteral(MRVD_BENCH_DATA "/sigef/csv/gerar_parcela.py"), dir, "--vertices",
                 QString::number(vertices)});
}

// Its memorial as "Memorial.pdf" in `dir`; the path, or empty.
inline QString memorial(const QString& dir) {
  const QString pdf = dir + QStringLiteral("/Memorial.pdf");
  return python({QStringLiteral(MRVD_BENCH_DATA "/sigef/pdf/gerar_pdf.py"), "paginas",
                 dir + QStringLiteral("/memorial.json"), pdf})
             ? pdf
             : QString();
}

}  // namespace SigefParcela
