#pragma once
// Raw DEFLATE (RFC 1951) decoding: no zlib or gzip wrapper.
//
// Two ZIP-oriented entry points sit on one decoding core, `Inflate::decode`:
//  - rawDeflate: all or nothing, output in memory;
//  - rawDeflateToSink: output handed to a sink in large chunks, bounded memory.
//
// Other readers with a different error policy use the core directly. It never throws,
// never reads outside the input, stops at the first fault and leaves in `out` every
// complete symbol decoded before it, together with a status. For a decoder that must
// "return whatever it managed to decode" (for example Flate streams inside PDF files):
//
//   QByteArray out;
//   Inflate::Options opt;
//   opt.maxOutput = 64 << 20;          // stop once the output passes 64 MiB
//   opt.strictRepeats = true;          // a length repeat past HLIT+HDIST stops the stream
//   Inflate::decode(body.constData(), body.size(), opt, &out, nullptr);
//   // status ignored: `out` holds what was decoded up to the fault or the limit
//
// Output limit semantics (both policies): before each symbol and after each stored block
// the total output is compared with maxOutput; more is Status::OutputLimit, exactly
// maxOutput is fine. So a Huffman block may overshoot by one copy (<= 258 bytes) and a
// stored block by its own length before the stop; `out` keeps that overshoot.
// Incomplete and over-subscribed code sets are accepted: a code that cannot be decoded
// within 15 bits fails only when it occurs (Status::BadCode).
#include <QByteArray>
#include <QtGlobal>
#include <functional>

namespace Inflate {

enum class Status {
  Ok,             // the final block was decoded completely
  InputEnded,     // input ran out before the final block was complete (also empty input)
  BadBlockType,   // block type 3
  BadCode,        // no symbol within 15 bits
  BadSymbol,      // literal/length 286 or 287, distance 30 or 31
  BadDistance,    // distance farther back than the output produced so far
  BadRepeat,      // code-length repeat (16) with no previous length
  RepeatOverrun,  // a code-length repeat ran past HLIT+HDIST (only with strictRepeats)
  OutputLimit,    // output larger than maxOutput
  SinkStopped,    // the sink returned false
  InputTooLarge,  // more than 2,147,483,647 bytes of compressed input
};

struct Options {
  qint64 maxOutput = 268435456;
  // false: a repeat past HLIT+HDIST is accepted and the surplus lengths belong to the
  // distance code. true: such a repeat stops decoding with RepeatOverrun.
  bool strictRepeats = false;
  // Memory to reserve up front for `out` (memory mode only); clamped to [0, maxOutput].
  qint64 sizeHint = 0;
};

// Called with consecutive output chunks; returns false to stop decoding.
using Sink = std::function<bool(const char*, qint64)>;

// The decoding core. Exactly one of `out` and `sink` is used: with a sink, output is
// handed over whenever more than 4,227,071 bytes are buffered (all but the last 32,768,
// which stay as the window), and the remainder after the final block (never an empty
// call). Without a sink, `out` is replaced by the output decoded so far.
Status decode(const char* data, qint64 size, const Options& options, QByteArray* out,
              const Sink* sink);

// The decoded bytes, or an empty QByteArray on any error (a valid empty stream too).
QByteArray rawDeflate(const QByteArray& compressed, int sizeHint, int maxOutput);

// True when the data decoded to its final block and every sink call returned true.
bool rawDeflateToSink(const QByteArray& compressed,
                      const std::function<bool(const char*, qint64)>& sink, qint64 maxTotalOutput);

}  // namespace Inflate
