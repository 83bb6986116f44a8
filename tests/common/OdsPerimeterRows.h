/*
 * Hands the spreadsheet's path to a Python script run by RunTool, which prints the rows as a JSON
 * array of string arrays, and turns that output back into string lists. The script expands a
 * repeated column up to twelve cells and pads short rows with empty strings, so every list it
 * prints has twelve entries.
 */
#pragma once
// The perimeter sheet ("perimetro_1") of a SIGEF spreadsheet as python3-odf reads it, straight
// from the file's XML: the first twelve columns of every row that holds any text.
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include "tests/common/RunTool.h"

namespace OdsPerimeterRows {

inline QList<QStringList> read(const QString& ods) {
  const RunTool::Result py = RunTool::python(QStringLiteral(R"(
import json, sys
import odf.attrconverters as ac
# The official model's validation sheets hold booleans written as counts ("2"), which
# odfpy's strict check refuses; they are not what is read here.
for k, f in list(ac.attrconverters.items()):
    if f is ac.cnv_boolean:
        ac.attrconverters[k] = lambda attribute, arg, element: str(arg)
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell
from odf import teletype
doc = load(sys.argv[1])
out = []
for t in doc.spreadsheet.getElementsByType(Table):
    if t.getAttribute('name') != 'perimetro_1':
        continue
    for row in t.getElementsByType(TableRow):
        cells = []
        for c in row.getElementsByType(TableCell):
            n = int(c.getAttribute('numbercolumnsrepeated') or 1)
            cells += [teletype.extractText(c)] * min(n, 12)
        cells = cells[:12]
        if any(x.strip() for x in cells):
            out.append(cells + [''] * (12 - len(cells)))
print(json.dumps(out))
)"),
                                             {ods});
  QList<QStringList> out;
  // When the script fails its output does not parse, the array is empty and the loop does not run.
  for (const QJsonValue& r : QJsonDocument::fromJson(py.out).array()) {
    QStringList cells;
    for (const QJsonValue& c : r.toArray()) cells << c.toString();
    out << cells;
  }
  // A sheet without text also ends here, so the logged stderr tells a failure from an empty sheet.
  if (out.isEmpty()) qWarning() << py.err;
  return out;
}

}  // namespace OdsPerimeterRows
