#pragma once
// Internals of the SIGEF spreadsheet export, shared with its tests and benchmarks only.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "sigef/SigefExport.h"

class QXmlStreamWriter;

namespace SigefExport {

// One node of the spreadsheet's XML tree; names are kept as written (no namespaces).
struct XmlNode {
  bool isText = false;
  QString name;
  QList<QPair<QString, QString>> attributes;
  QString text;
  std::vector<std::unique_ptr<XmlNode>> children;
  XmlNode* parent = nullptr;

  std::unique_ptr<XmlNode> clone() const;
  // The value of the first attribute of that name, or an empty text.
  QString attribute(const QString& attrName) const;
  bool hasAttribute(const QString& attrName) const;
  void setAttribute(const QString& attrName, const QString& value);
  void removeAttribute(const QString& attrName);
  // Position of `child` among the children, or -1.
  int indexOf(const XmlNode* child) const;
  void insertChild(int index, std::unique_ptr<XmlNode> child);
  std::unique_ptr<XmlNode> takeChild(int index);
};

std::unique_ptr<XmlNode> parseXml(const QByteArray& xml, QString* error);
void writeNode(QXmlStreamWriter& writer, const XmlNode* node);
// The whole tree as content bytes: XML declaration, no indentation.
QByteArray serialize(const XmlNode* document);
XmlNode* findElement(XmlNode* start, const QString& elementName, const QString& attrName,
                     const QString& attrValue);
void setFieldValue(XmlNode* document, const QString& controlName, const QString& value);
// Marks the options whose trimmed label is `optionText`; without one, the list is left
// as it is, or, with `addMissing`, gets such an option (label with a leading blank, as
// the model's meridians) and selects it.
void selectListOption(XmlNode* document, const QString& listName, const QString& optionText,
                      bool addMissing = false);
void setCellText(XmlNode* cell, const QString& text);
XmlNode* splitRepeated(XmlNode* node, const QString& repeatAttr, int offset);
XmlNode* rowAt(XmlNode* table, int index);
XmlNode* cellAt(XmlNode* row, int index);

// The twelve texts of one row of the SIGEF vertex table.
QStringList vertexRow(const Sigef::GeodeticPoint& point, const VertexExtra& extra);

// exportSpreadsheet with the model package read from `modelPath` instead of the
// program's resource.
bool exportSpreadsheetWithModel(const QString& modelPath, const QString& path, int utmZone,
                                const IdentificationData& ident,
                                const QList<Sigef::GeodeticPoint>& vertices,
                                const QList<VertexExtra>& extras, QString* error);

}  // namespace SigefExport
