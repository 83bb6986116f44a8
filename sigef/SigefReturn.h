#pragma once
// Reader of the descriptive memorial that SIGEF issues as a PDF: the vertex table and
// the parcel's name, area and perimeter.
#include <QString>
#include <QStringList>
#include <QVector>

namespace SigefReturn {

struct Row {
  QString code;
  QString longitude;
  QString latitude;
  QString altitude;
  QString nextCode;
  QString azimuth;
  QString distance;
  QString confrontation;
};

struct Result {
  QVector<Row> rows;
  QString denominacao;
  QString areaText;
  QString perimeterText;
  double areaHa = 0;
  double perimeterM = 0;
};

// The memorial's text by the plain extractor, or by the page extractor (through the
// fonts' character maps) when the plain one gives no vertex row.
Result parsePdf(const QString& path);
Result parseText(const QString& text);
// `text` without SIGEF's page footers ("Este Memorial Descritivo foi gerado automaticamente
// pelo Sigef … Página n/m"), so that a row or a text broken over a page reads as one: each
// footer sentence is cut up to the first page number after it; one with none stays.
QString semRodapes(const QString& text);
// Signed decimal degrees of a degrees-minutes-seconds text; a quiet NaN when it is not one.
double dmsToDegrees(const QString& text);
QStringList headers();
QStringList rowCells(const Row& row);

}  // namespace SigefReturn
