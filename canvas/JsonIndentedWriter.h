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
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

class JsonIndentedWriter {
 public:
  explicit JsonIndentedWriter(QIODevice* out);
  // A writer whose bytes continue the elements of a container `depth` levels deep,
  // which holds none yet when `containerEmpty`: pieces of one array written apart (on
  // other threads) and then put in with raw(). End it with flushPiece(), not finish().
  JsonIndentedWriter(QIODevice* out, std::size_t depth, bool containerEmpty);

  // How many containers are open.
  std::size_t depth() const { return empty_.size(); }
  // Bytes a continuation writer wrote for the current container, `elements` telling
  // whether they hold any element.
  void raw(const QByteArray& bytes, bool elements);
  // Writes what is buffered without ending anything; false when any write failed.
  bool flushPiece();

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
  // An array of [x, y] pairs (a vertex list), the same bytes as beginArray, one
  // beginArray, value, value, endArray per point and endArray, written in one step each.
  void pointArray(const QPointF* points, qsizetype count);
  // Whole subtrees kept as QJson values (plug-in data), written as the library writes them.
  void value(const QJsonObject& o);
  void value(const QJsonArray& a);

  // Ends the document and writes what is buffered; false when any write failed.
  bool finish();
  bool failed() const { return failed_; }

  // The library's text for a number (at most 32 bytes) and for a string without the
  // quotes (at most 6 bytes per UTF-16 unit); both return the end of what they wrote.
  static char* putNumber(char* out, double d);
  static char* putEscaped(char* out, const char16_t* s, const char16_t* end);

 private:
  void beforeValue();
  void indent(std::size_t depth);
  // Room for `n` more bytes in the buffer, writing out what it holds when needed.
  char* room(qsizetype n);
  void put(const char* data, qsizetype n);
  void putString(const QString& s);  // quoted and escaped
  void flush();
  void subtree(const QByteArray& text);

  QIODevice* out_;
  std::unique_ptr<char[]> buf_;
  char* at_ = nullptr;
  char* end_ = nullptr;
  std::vector<bool> empty_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
  bool failed_ = false;
};
