// Decoding 64 MiB of mixed text and binary, deflated by zlib at level 6, with our decoder
// and with zlib's inflate in the same run. Both must give the same bytes.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/Inflate.h"

#ifdef MRVD_HAVE_ZLIB
#include <zlib.h>

namespace {

// Builds one reproducible 64 MiB buffer, packs it as a raw deflate stream, and times three ways of
// unpacking it: zlib, our decoder returning a byte array, and our decoder feeding a callback. The
// benchmarks share a corpus that is generated and cross-checked on first use, ahead of the timed
// loops, so a mismatch aborts the process before any figure is reported. Rates count unpacked
// bytes, which makes the three directly comparable.
constexpr int kSize = 64 << 20;

// Survey-like text lines alternating with binary runs: raster-like 16-bit samples, packed
// doubles and noise.
QByteArray mixedData() {
  QByteArray out;
  // The slack holds the last run, which starts below kSize and may pass it. The longest is a
  // sample run of 20,999 values of 2 bytes, 41,998 bytes, so the buffer never reallocates.
  out.reserve(kSize + 65536);
  // A fixed seed gives the same bytes on every run. It must not be zero: the shifts and xors below
  // would then return zero forever.
  uint64_t s = 0x9e3779b97f4a7c15ULL;
  auto next = [&s] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  };
  char line[160];
  while (out.size() < kSize) {
    const uint64_t pick = next() % 10;
    if (pick < 6) {
      for (int i = 0, n = int(next() % 200) + 20; i < n; ++i) {
        const uint64_t r = next();
        const int len =
            std::snprintf(line, sizeof line, "M-%04u;%.3f;%.3f;%.2f;vertice %s\n",
                          unsigned(r % 10000), 500000.0 + double(r % 100000000) / 1000,
                          7400000.0 + double((r >> 20) % 100000000) / 1000,
                          double((r >> 40) % 100000) / 100, (r & 1) ? "SIGEF" : "confrontante");
        out.append(line, len);
      }
    } else if (pick < 8) {
      int v = int(next() % 4000);
      for (int i = 0, n = int(next() % 20000) + 1000; i < n; ++i) {
        // Each sample moves by -3 to 3 from the previous one, so neighbours stay close as in a
        // raster. The low byte is written first.
        v += int(next() % 7) - 3;
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
      }
    } else if (pick < 9) {
      for (int i = 0, n = int(next() % 2000) + 100; i < n; ++i) {
        const double d = double(next() % 1000000) / 7.0;
        out.append(reinterpret_cast<const char*>(&d), sizeof d);
      }
    } else {
      for (int i = 0, n = int(next() % 8000) + 100; i < n; ++i) out.append(char(next()));
    }
  }
  out.truncate(kSize);
  return out;
}

QByteArray deflateRaw(const QByteArray& in) {
  z_stream z{};
  // Window bits of -15 mean a raw stream without zlib header or checksum; the inflateInit2 call
  // below has to use the same value.
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // The bound is asked after deflateInit2 because it depends on the stream's settings. With that
  // much room a single Z_FINISH call completes the stream.
  QByteArray out(int(deflateBound(&z, uLong(in.size()))), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.truncate(int(z.total_out));
  deflateEnd(&z);
  return out;
}

QByteArray zlibInflate(const QByteArray& in, int size) {
  QByteArray out(size, Qt::Uninitialized);
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  const int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  // Anything short of the stream's end gives an empty array, which the corpus check sees as a
  // difference.
  if (rc != Z_STREAM_END) return {};
  return out;
}

struct Corpus {
  // The order matters: members are initialised as declared, and packed is made from plain.
  QByteArray plain, packed;
  Corpus() : plain(mixedData()), packed(deflateRaw(plain)) {
    if (Inflate::rawDeflate(packed, kSize, 268435456) != plain ||
        zlibInflate(packed, kSize) != plain) {
      std::fprintf(stderr, "inflate outputs differ\n");
      std::abort();
    }
  }
};

const Corpus& corpus() {
  static const Corpus c;
  return c;
}

void BM_InflateOurs(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    QByteArray out = Inflate::rawDeflate(c.packed, kSize, 268435456);
    benchmark::DoNotOptimize(out.constData());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
  state.counters["ratio"] = double(c.packed.size()) / kSize;
}

void BM_InflateZlib(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    QByteArray out = zlibInflate(c.packed, kSize);
    benchmark::DoNotOptimize(out.constData());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_InflateOursToSink(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    qint64 total = 0;
    // The sink adds up the chunk lengths and drops the bytes, so this case assembles no output
    // array of its own.
    Inflate::rawDeflateToSink(
        c.packed, [&total](const char*, qint64 n) { return total += n, true; }, 8589934592LL);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

}  // namespace

BENCHMARK(BM_InflateZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateOursToSink)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
