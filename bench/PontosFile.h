#pragma once
// The benchmarks' point file: 1,000,000 UTF-8 CRLF rows "Nome;Este;Norte;Cota;Descrição" with
// decimal commas (about 48 MB), the same bytes on every run.
#include <QByteArray>
#include <QString>
#include <random>

namespace PontosFile {
inline constexpr int kRows = 1000000;

inline const QByteArray& file() {
  static const QByteArray bytes = [] {
    std::mt19937_64 rng(20261226);
    std::uniform_real_distribution<double> e(300000, 400000), n(7300000, 7500000), z(500, 1200);
    QByteArray b = QString("Nome;Este;Norte;Cota;Descrição\r\n").toUtf8();
    b.reserve(50 << 20);
    const char* codes[] = {"CERCA", "MARCO", "DIVISA", "RIO"};
    for (int i = 0; i < kRows; ++i) {
      QByteArray line = "P" + QByteArray::number(i + 1) + ';' + QByteArray::number(e(rng), 'f', 3) +
                        ';' + QByteArray::number(n(rng), 'f', 3) + ';' +
                        QByteArray::number(z(rng), 'f', 3) + ';' + codes[i % 4] + "\r\n";
      line.replace('.', ',');
      b += line;
    }
    return b;
  }();
  return bytes;
}

}  // namespace PontosFile
