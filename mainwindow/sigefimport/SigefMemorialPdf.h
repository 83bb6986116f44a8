#pragma once
// Reading a SIGEF memorial's text for the parcel import: a field after its label, the
// confrontation stretches, the text itself (through the fonts' maps when the plain reading
// gives nothing), and the stretch that matches one boundary side.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

#include "mainwindow/sigefimport/PdfConfrontacaoRow.h"

// The trimmed value after the first of `labels` that starts a line and has one (a colon or
// hyphen after at most 40 more characters); null when none has.
QString sigefPdfField(const QString& text, const QStringList& labels);
// Azimuth, distance and description of every stretch, footers removed.
QVector<PdfConfrontacaoRow> sigefPdfConfrontacoes(const QString& text);

// SigefReturn::dmsToDegrees of a text, the form the memorial's rows hold read by hand
// (a memorial of thousands of vertices has twice as many).
double sigefGrausDms(const QString& text);

// The summary lines ("Denominação: …", "Área: …" …) of the fields found, in their order.
QStringList sigefPdfSummaryLines(const QString& text);

// The text of one memorial file, read at most once each way: the plain reading, and the
// page text through the fonts' character maps, which files with subset fonts (a memorial
// saved again by LibreOffice) need.
class SigefMemorialTexto {
 public:
  explicit SigefMemorialTexto(QString path) : path_(std::move(path)) {}
  const QString& path() const { return path_; }
  const QString& plain();
  const QString& porFontes();
  // The plain text when `serve` accepts it, else the text through the fonts.
  const QString& usable(const std::function<bool(const QString&)>& serve);

 private:
  QString path_;
  std::optional<QString> plain_, fontes_;
};

// The memorial stretch of one boundary side: azimuth within 0.03° round the circle and
// length within 0.5 m, the smallest |Δazimuth| × 1000 + |Δlength|, the first of equal
// scores. Rows are kept sorted by azimuth and searched in a window.
class SigefConfrontacaoBusca {
 public:
  explicit SigefConfrontacaoBusca(const QVector<PdfConfrontacaoRow>& rows);
  // The row index, or -1.
  int melhor(double azimute, double comprimento) const;

 private:
  const QVector<PdfConfrontacaoRow>& rows_;
  std::vector<std::pair<double, int>> porAzimute_;  // azimuth in [0, 360), row
};
