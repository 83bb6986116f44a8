#pragma once
// Writes JSON straight into a device, byte for byte as QJsonDocument::toJson(Indented)
// lays it out (four-space indentation, the library's number and string forms), so that
// large documents are saved without building a QJsonObject tree first. Object members
// must be given in key order (the order of QString comparison), as QJsonObject keeps them.
#include <QByteArray>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>

#include <vector>

class JsonIndentedWriter {
 public:
  explicit JsonIndentedWriter(QIODevice* out);

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // A member name of plain ASCII that needs no escaping (the format's own keys).
  void key(QLatin1StringView name);
  void key(const QString& name);

  void value(double d);
  void value(int i) { value(qint64(i)); }
  void value(qint64 i);
  void value(bool b);
  void value(const QString& s);
  void value(QLatin1StringView s) { value(QString(s)); }
  // Text known to be plain ASCII without quotes, backslashes or control characters
  // (base64), written as it is.
  void asciiValue(const QByteArray& text);
  // Whole subtrees kept as QJson values (plug-in data), written as the library writes them.
  void value(const QJsonObject& o);
  void value(const QJsonArray& a);

  // Ends the document and writes what is buffered; false when any write failed.
  bool finish();
  bool failed() const { return failed_; }

  // The library's text for a number and for a string (without the quotes).
  static void appendNumber(QByteArray& out, double d);
  static void appendEscaped(QByteArray& out, QStringView s);

 private:
  void beforeValue();
  void indent(std::size_t depth);
  void flushIfFull();
  void subtree(const QByteArray& compactless);

  QIODevice* out_;
  QByteArray buf_;
  std::vector<bool> empty_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
  bool failed_ = false;
};
