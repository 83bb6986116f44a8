#pragma once
// A value Qt's settings files keep as "@Variant(…)": a QDataStream (version Qt 4.0) of one
// QVariant. Qt's reader makes room for as many items as a count in those bytes says before
// it reads them, so a few changed bytes ask for gigabytes; the bytes are walked here first.
// Only the types a settings file holds are walked (numbers, texts, bytes, dates, lists,
// maps, geometry, colours, urls, uuids); any other is refused.
#include <QByteArrayView>

namespace VariantStream {

// True when the bytes are one whole value of a walked type and nothing after it, every count
// and length in it within the bytes that follow it and its lists nested at most 64 deep.
bool bounded(QByteArrayView bytes);

// True when the bytes of a "@DateTime(…)" (the stream of a later version) start with the
// date-and-time type: that type holds no count, only numbers and short texts read piecewise.
bool isDateTime(QByteArrayView bytes);

}  // namespace VariantStream
