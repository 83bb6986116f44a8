#include "gis/DxfWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "gis/DxfExport.h"
#include "gis/DxfPairIndex.h"

namespace DxfExport {

// Numbers go through a buffer on the stack: a file of millions of groups would otherwise
// allocate a small array for every one of them.
void DxfWriter::code(int c) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, c);
  *r.ptr = '\n';
  out_.append(buf, qsizetype(r.ptr + 1 - buf));
}

void DxfWriter::str(int c, const QString& value) {
  code(c);
  // A line end inside a value would cut the file into wrong pairs.
  QString v = value;
  if (v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n'))) {
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  }
  if (!r12_) {
    out_ += v.toUtf8();
  } else {
    const qsizetype start = out_.size();
    bool high = false;
    for (const QChar ch : std::as_const(v)) {
      const char16_t u = ch.unicode();
      if (u < 0x80 || (!escapeAll_ && u >= 0xA0 && u <= 0xFF)) {
        out_ += char(u);
        high = high || u >= 0x80;
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\U+%04X", unsigned(u));
        out_ += buf;
      }
    }
    // Values are separated by ASCII line ends: the file is valid UTF-8 exactly when every
    // value with Latin-1 letters is.
    if (high) {
      sawHigh_ = true;
      if (!DxfImport::PairIndex::isUtf8(out_.mid(start))) sawInvalid_ = true;
    }
  }
  out_ += '\n';
}

void DxfWriter::flush() {
  if (!sink_ || out_.isEmpty()) return;
  if (!failed_ && sink_->write(out_) != out_.size()) failed_ = true;
  out_.clear();
}

void DxfWriter::raw(int c, const char* value) {
  code(c);
  out_ += value;
  out_ += '\n';
}

void DxfWriter::num(int c, double value) {
  code(c);
  char buf[40];
  char* end = buf;
  if (!std::isfinite(value) || value == 0)
    *end++ = '0';
  else
    end = std::to_chars(buf, buf + sizeof buf - 1, value).ptr;
  *end++ = '\n';
  out_.append(buf, qsizetype(end - buf));
}

void DxfWriter::integer(int c, long long value) {
  code(c);
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, value);
  *r.ptr = '\n';
  out_.append(buf, qsizetype(r.ptr + 1 - buf));
}

QString DxfWriter::handle() {
  if (r12_) return QString();
  return QString::number(next_++, 16).toUpper();
}

void DxfWriter::head(const char* type, const QString& handle, const QString& owner,
                     int handleCode) {
  raw(0, type);
  if (r12_) return;
  str(handleCode, handle);
  str(330, owner);
}

}  // namespace DxfExport
