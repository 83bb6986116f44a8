// The small XML tree in which the SIGEF export edits the model's content.xml.
#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "base/OdsWriter.h"
#include "sigef/SigefExportInternal.h"

namespace SigefExport {

// Copies the whole subtree. Each copied child gets the copy as its parent, not the source node,
// because splitRepeated climbs through parent. The copy itself belongs to no tree until
// insertChild takes it.
std::unique_ptr<XmlNode> XmlNode::clone() const {
  auto copy = std::make_unique<XmlNode>();
  copy->isText = isText;
  copy->name = name;
  copy->attributes = attributes;
  copy->text = text;
  copy->children.reserve(children.size());
  for (const auto& child : children) {
    auto c = child->clone();
    c->parent = copy.get();
    copy->children.push_back(std::move(c));
  }
  return copy;
}

// A missing attribute gives a null string, which compares equal to an empty one; hasAttribute
// tells the two apart.
QString XmlNode::attribute(const QString& attrName) const {
  for (const auto& a : attributes)
    if (a.first == attrName) return a.second;
  return QString();
}

bool XmlNode::hasAttribute(const QString& attrName) const {
  for (const auto& a : attributes)
    if (a.first == attrName) return true;
  return false;
}

// An existing name is changed in place, which adds no second entry and keeps the order of the
// attributes; a new name goes to the end.
void XmlNode::setAttribute(const QString& attrName, const QString& value) {
  for (auto& a : attributes) {
    if (a.first == attrName) {
      a.second = value;
      return;
    }
  }
  attributes.append({attrName, value});
}

void XmlNode::removeAttribute(const QString& attrName) {
  attributes.removeIf([&](const QPair<QString, QString>& a) { return a.first == attrName; });
}

int XmlNode::indexOf(const XmlNode* child) const {
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].get() == child) return int(i);
  return -1;
}

// Takes ownership of the child, which must not be null. An index out of range, -1 included,
// appends instead of failing.
void XmlNode::insertChild(int index, std::unique_ptr<XmlNode> child) {
  child->parent = this;
  if (index < 0 || size_t(index) > children.size()) index = int(children.size());
  children.insert(children.begin() + index, std::move(child));
}

// Hands ownership to the caller: dropping the result destroys the node with its subtree, which is
// how setCellText and splitRepeated delete. An index out of range gives null.
std::unique_ptr<XmlNode> XmlNode::takeChild(int index) {
  if (index < 0 || size_t(index) >= children.size()) return nullptr;
  std::unique_ptr<XmlNode> out = std::move(children[size_t(index)]);
  children.erase(children.begin() + index);
  out->parent = nullptr;
  return out;
}

// Returns a nameless node that holds the root element as its child. Comments, processing
// instructions and the document type are not kept.
std::unique_ptr<XmlNode> parseXml(const QByteArray& xml, QString* error) {
  QXmlStreamReader reader(xml);
  // With namespaces off, names keep their prefix as written ("table:table-row"), which is what the
  // searches below compare, and the xmlns declarations stay ordinary attributes, so serialize
  // writes them back.
  reader.setNamespaceProcessing(false);
  auto document = std::make_unique<XmlNode>();
  XmlNode* current = document.get();
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        auto element = std::make_unique<XmlNode>();
        element->name = reader.qualifiedName().toString();
        const QXmlStreamAttributes attrs = reader.attributes();
        element->attributes.reserve(attrs.size());
        for (const QXmlStreamAttribute& a : attrs)
          element->attributes.append({a.qualifiedName().toString(), a.value().toString()});
        // The address is taken before the move; it stays valid because only the ownership passes
        // to the parent.
        XmlNode* raw = element.get();
        current->insertChild(int(current->children.size()), std::move(element));
        current = raw;
        break;
      }
      case QXmlStreamReader::EndElement:
        if (current->parent) current = current->parent;
        break;
      case QXmlStreamReader::Characters:
        if (current != document.get()) {
          auto t = std::make_unique<XmlNode>();
          t->isText = true;
          t->text = reader.text().toString();
          current->insertChild(int(current->children.size()), std::move(t));
        }
        break;
      default:
        break;
    }
  }
  // atEnd is also true after an error, so broken XML ends the loop with a partial tree, which is
  // thrown away here.
  if (reader.hasError()) {
    if (error) *error = QStringLiteral("XML do modelo inválido: ") + reader.errorString();
    return nullptr;
  }
  return document;
}

void writeNode(QXmlStreamWriter& writer, const XmlNode* node) {
  // Iterative, so a deeply nested outside document cannot exhaust the stack.
  struct Frame {
    const XmlNode* node;
    size_t next;
  };
  std::vector<Frame> stack;
  auto open = [&](const XmlNode* n) {
    if (n->isText) {
      writer.writeCharacters(n->text);
      return;
    }
    writer.writeStartElement(n->name);
    for (const auto& a : n->attributes) writer.writeAttribute(a.first, a.second);
    stack.push_back({n, 0});
  };
  open(node);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.node->children.size()) {
      // The child is fetched and next advanced before open runs, because its push_back may move
      // the frames and leave f dangling.
      const XmlNode* child = f.node->children[f.next++].get();
      open(child);
    } else {
      writer.writeEndElement();
      stack.pop_back();
    }
  }
}

QByteArray serialize(const XmlNode* document) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QXmlStreamWriter writer(&buffer);
  // Indentation would add white space that becomes text between the elements.
  writer.setAutoFormatting(false);
  writer.writeStartDocument(QStringLiteral("1.0"));
  for (const auto& child : document->children) writeNode(writer, child.get());
  writer.writeEndDocument();
  return out;
}

// Walks in document order and returns the first match, or null. An empty attrName matches by
// element name alone.
XmlNode* findElement(XmlNode* start, const QString& elementName, const QString& attrName,
                     const QString& attrValue) {
  if (!start) return nullptr;
  std::vector<XmlNode*> stack{start};
  while (!stack.empty()) {
    XmlNode* n = stack.back();
    stack.pop_back();
    if (!n->isText && n->name == elementName &&
        (attrName.isEmpty() || n->attribute(attrName) == attrValue))
      return n;
    // Pushed in reverse, so that the first child is popped first.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

void setFieldValue(XmlNode* document, const QString& controlName, const QString& value) {
  XmlNode* field = findElement(document, QStringLiteral("form:formatted-text"),
                               QStringLiteral("form:name"), controlName);
  // An attribute holds no paragraphs: line breaks become blanks there.
  if (field)
    field->setAttribute(QStringLiteral("form:current-value"),
                        OdsWriter::cellParagraphs(value).join(QLatin1Char(' ')));
}

void selectListOption(XmlNode* document, const QString& listName, const QString& optionText,
                      bool addMissing) {
  XmlNode* list =
      findElement(document, QStringLiteral("form:listbox"), QStringLiteral("form:name"), listName);
  if (!list) return;
  const QString wanted = optionText.trimmed();
  const QString label = QStringLiteral("form:label");
  const QString current = QStringLiteral("form:current-selected");
  std::vector<XmlNode*> options;
  bool any = false;
  for (const auto& child : list->children) {
    if (child->isText || child->name != QLatin1String("form:option")) continue;
    options.push_back(child.get());
    if (child->attribute(label).trimmed() == wanted) any = true;
  }
  if (!any) {
    // Without a match and without leave to add, the list keeps its old selection; a list with no
    // options has nothing to copy.
    if (!addMissing || options.empty()) return;
    // A choice the model does not offer: a copy of its last option, so the list shows
    // what the cell says instead of a stale selection.
    auto added = options.back()->clone();
    added->setAttribute(label, QLatin1Char(' ') + wanted);
    added->removeAttribute(QStringLiteral("form:selected"));
    options.push_back(added.get());
    // The copy is already in options, so the former last option is now second from the end: with
    // three options at first, it is index 2 of four.
    list->insertChild(list->indexOf(options[options.size() - 2]) + 1, std::move(added));
  }
  for (XmlNode* o : options) {
    if (o->attribute(label).trimmed() == wanted)
      o->setAttribute(current, QStringLiteral("true"));
    else
      o->removeAttribute(current);
  }
}

// Turns the cell into plain text. Its repeat count is not touched, so a cell standing for several
// columns would show the text in all of them; cellAt gives a cell that stands for one.
void setCellText(XmlNode* cell, const QString& text) {
  if (!cell || cell->isText || cell->name != QLatin1String("table:table-cell")) return;
  static const char* const kValueAttrs[] = {
      "office:value",        "office:date-value", "office:time-value",  "office:boolean-value",
      "office:string-value", "table:formula",     "calcext:value-type", "office:value-type"};
  // A leftover formula, number or date would contradict the new text.
  for (const char* a : kValueAttrs) cell->removeAttribute(QLatin1String(a));
  // Runs backwards, so a removal does not shift the children still to be visited. Only the
  // paragraphs go; other child elements of the cell stay.
  for (size_t i = cell->children.size(); i-- > 0;) {
    const XmlNode* c = cell->children[i].get();
    if (!c->isText && c->name == QLatin1String("text:p")) cell->takeChild(int(i));
  }
  cell->setAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
  cell->setAttribute(QStringLiteral("calcext:value-type"), QStringLiteral("string"));
  // A line break of the text is a paragraph of the cell, as LibreOffice writes it.
  for (const QString& paragraph : OdsWriter::cellParagraphs(text)) {
    auto p = std::make_unique<XmlNode>();
    p->name = QStringLiteral("text:p");
    auto t = std::make_unique<XmlNode>();
    t->isText = true;
    t->text = paragraph;
    p->insertChild(0, std::move(t));
    cell->insertChild(int(cell->children.size()), std::move(p));
  }
}

namespace {

// A repeat count as stored: not a number or outside 32 bits reads as 0.
int repeatCount(const XmlNode* node, const QString& attr, int missing) {
  // The caller chooses what an absent attribute means: 1 when nthSpanning counts positions, 0 when
  // splitRepeated looks for something to split.
  if (!node->hasAttribute(attr)) return missing;
  bool ok = false;
  const int n = node->attribute(attr).toInt(&ok, 10);
  return ok ? n : 0;
}

// A count of one is the format's default and is stored as no attribute.
void setRepeat(XmlNode* node, const QString& attr, qint64 count) {
  if (count == 1)
    node->removeAttribute(attr);
  else
    node->setAttribute(attr, QString::number(count));
}

// Finds the direct child that covers a zero-based position, counting repeats. With spans 1, 5 and
// 1, index 3 falls in the second child: position is 1, 3 < 1 + 5, and the split is made at offset
// 2. A child whose count reads as zero or less covers no position.
XmlNode* nthSpanning(XmlNode* parent, int index, const QString& repeatAttr,
                     const QLatin1String& name1, const QLatin1String& name2) {
  if (!parent || index < 0) return nullptr;
  qint64 position = 0;
  for (const auto& child : parent->children) {
    if (child->isText || !(child->name == name1 || (name2.size() && child->name == name2)))
      continue;
    const int span = repeatCount(child.get(), repeatAttr, 1);
    if (span <= 0) continue;
    // It must return at once, since the split changes the children this loop runs over.
    if (index < position + span)
      return splitRepeated(child.get(), repeatAttr, int(index - position));
    position += span;
  }
  return nullptr;
}

}  // namespace

// Replaces a repeated node by up to three nodes, so that the copy at offset can be edited alone.
// Count 5 with offset 2 gives a repeat of 2, the single target and another repeat of 2; count 2
// with offset 1 gives two single nodes. After a split the old node is gone, so the caller must go
// on with the result and drop pointers into the old one.
XmlNode* splitRepeated(XmlNode* node, const QString& repeatAttr, int offset) {
  const int count = repeatCount(node, repeatAttr, 0);
  if (count <= 1) return node;
  XmlNode* parent = node->parent;
  if (!parent || offset < 0 || offset >= count) return node;
  const int at = parent->indexOf(node);
  if (at < 0) return node;
  std::unique_ptr<XmlNode> before, after;
  if (offset >= 1) {
    before = node->clone();
    setRepeat(before.get(), repeatAttr, offset);
  }
  auto target = node->clone();
  target->removeAttribute(repeatAttr);
  if (qint64(count) - offset >= 2) {
    after = node->clone();
    setRepeat(after.get(), repeatAttr, qint64(count) - offset - 1);
  }
  XmlNode* result = target.get();
  parent->takeChild(at);  // destroys the split node
  int pos = at;
  if (before) parent->insertChild(pos++, std::move(before));
  parent->insertChild(pos++, std::move(target));
  if (after) parent->insertChild(pos, std::move(after));
  return result;
}

// The row returned stands for one line of the sheet, so edits in it leave its former repeats
// alone. Past the last row the result is null.
XmlNode* rowAt(XmlNode* table, int index) {
  return nthSpanning(table, index, QStringLiteral("table:number-rows-repeated"),
                     QLatin1String("table:table-row"), QLatin1String());
}

// Cells covered by a merge take up columns too, so index is the column of the sheet. The row
// should come from rowAt, or a change would show in every line that the row repeats.
XmlNode* cellAt(XmlNode* row, int index) {
  return nthSpanning(row, index, QStringLiteral("table:number-columns-repeated"),
                     QLatin1String("table:table-cell"), QLatin1String("table:covered-table-cell"));
}

}  // namespace SigefExport
