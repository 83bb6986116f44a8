#pragma once
// The memorial's markup building blocks and body models, shared by its DOCX and PDF
// writers and open to the tests and fuzz targets.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "documents/DocxPackage.h"
#include "documents/Memorial.h"

namespace Memorial {

using DocxPackage::paragraph;
using DocxPackage::ParagraphOptions;
using DocxPackage::run;
using DocxPackage::xmlEscape;

struct ConfrontanteGroups {
  QList<int> groupOfVertex;  // -1 for none
  QStringList groupNames;    // trimmed
  QList<int> groupSize, firstVertex, lastVertex;
};

QString buildFieldsTable(const Data& d);
QString buildHeaderTable(const QStringList& headers, const QList<QStringList>& rows,
                         const QList<int>& widths);
QString buildKeyValueTable(const QList<QPair<QString, QString>>& pairs);
ConfrontanteGroups computeConfrontanteGroups(const QList<Vertex>& vertices);
QString sirgasClosingParagraph(const Data& d);
void appendSimpleFooter(QString& body, const Data& d);

QString bodyCorridoSigef(const Data& d, bool withAltitude);
QString bodyTabelaSigef(const Data& d, bool withAltitude);
QString documentBodyXml(const Data& d);

// The body as the HTML the PDF's text layout reads.
QString wordToHtml(const QString& bodyXml);

}  // namespace Memorial
