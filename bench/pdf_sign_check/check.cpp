// The signature check of bench_pdf_sign as a program of its own, linked with the PDF library
// alone: the check needs Qt Core and OpenSSL, and a process of the benchmark, linked with the
// whole window, would count the window's libraries in the check's peak memory.
#include <QFile>
#include <QString>

#include <cstdio>

#include "pdf/PdfSign.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QFile f(QString::fromLocal8Bit(argv[1]));
  if (!f.open(QIODevice::ReadOnly)) return 1;
  PdfSign::DocumentInfo info;
  if (!PdfSign::inspectFile(f, &info)) return 1;
  for (const PdfSign::SignatureInfo& s : info.signatures) printf("%d %d\n", s.intact, s.coversFile);
  return info.signatures.size() == 2 ? 0 : 1;
}
