// The inventory report on a generated project (25 stands, 500 plots, 20,000 trees, one in five
// with a height, three materials with 40 felled trees each, so that every sheet, section and
// chart appears; the package is built outside the timing): our PDF, DOCX and workbook beside
// LibreOffice converting the DOCX just written to PDF (first run on a fresh profile, then a
// second on the same profile); the charts alone at 1400 × 760; and our PDF interleaved with a
// bare QPdfWriter pass painting the same pages' texts (each word where pdftotext -bbox-layout
// finds it in our file, in a font of its height) and tables (each text block's box stroked,
// standing in for the cells' rules). Each writer also reports the
// growth of the peak resident memory it caused (VmHWM, reset before the call).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "bench/PdfPages.h"
#include "bench/WriterBench.h"
#include "forest/Motor.h"
#include "forest/Relatorio.h"
#include "tests/common/ProjetoFloresta.h"

namespace {

const Relatorio::Pacote& pacote() {
  static const Relatorio::Pacote p = ProjetoFloresta::pacote(ProjetoFloresta::grande(), 25);
  return p;
}

// The same project with 500 stands (one plot each): the long report, 46 pages.
const Relatorio::Pacote& pacoteLongo() {
  static const Relatorio::Pacote p = [] {
    ProjetoFloresta::Tamanho t = ProjetoFloresta::grande();
    t.talhoes = 500;
    return ProjetoFloresta::pacote(t, 25);
  }();
  return p;
}

QTemporaryDir& pasta() {
  static QTemporaryDir d;
  return d;
}

template <typename F>
void escritor(benchmark::State& st, const QString& nome, F escrever) {
  const Relatorio::Pacote& p = pacote();
  const QString caminho = pasta().filePath(nome);
  writerBench(st, caminho, [&](QString* erro) { return escrever(caminho, p, erro); });
}

void BM_Pdf(benchmark::State& st) {
  escritor(st, QStringLiteral("r.pdf"), Relatorio::pdf);
  st.counters["paginas"] = pdfPages(pasta().filePath(QStringLiteral("r.pdf")));
}
void BM_Docx(benchmark::State& st) {
  escritor(st, QStringLiteral("r.docx"), Relatorio::docx);
}
void BM_Xlsx(benchmark::State& st) {
  escritor(st, QStringLiteral("r.xlsx"), Relatorio::xlsx);
}

// LibreOffice converting the DOCX of BM_Docx: iteration 1 on a fresh profile, then the same.
void BM_LibreOfficeDocxParaPdf(benchmark::State& st) {
  const QString docx = pasta().filePath(QStringLiteral("r.docx"));
  if (!QFile::exists(docx)) Relatorio::docx(docx, pacote());
  const QString perfil =
      QStringLiteral("-env:UserInstallation=file://") + pasta().filePath(QStringLiteral("perfil"));
  const QString saida = pasta().filePath(QStringLiteral("lo"));
  for (auto _ : st) {
    QProcess lo;
    lo.start(QStringLiteral("soffice"),
             {perfil, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
              QStringLiteral("pdf"), QStringLiteral("--outdir"), saida, docx});
    if (!lo.waitForFinished(600000)) st.SkipWithError("soffice não terminou");
  }
  st.counters["paginas"] = pdfPages(saida + QStringLiteral("/r.pdf"));
}

void BM_Graficos(benchmark::State& st) {
  const Relatorio::Pacote& p = pacote();
  int n = 0;
  for (auto _ : st) n = Relatorio::graficos(p, QSize(1400, 760)).size();
  st.counters["graficos"] = n;
}

// What pdftotext reads in each page of a PDF: the page size in points, its words and boxes.
struct PaginaLida {
  QSizeF tamanho;
  std::vector<std::pair<QRectF, QString>> palavras;
  std::vector<QRectF> blocos;
};

std::vector<PaginaLida> paginasLidas(const QString& pdf) {
  QProcess t;
  t.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
  t.waitForFinished(600000);
  const QString html = QString::fromUtf8(t.readAllStandardOutput());
  std::vector<PaginaLida> out;
  static const QRegularExpression tag(
      QStringLiteral("<(page|block|word) ([^>]*)>(?:([^<]*)</word>)?"));
  static const QRegularExpression num(QStringLiteral("(\\w+)=\"([-0-9.]+)\""));
  for (auto m = tag.globalMatch(html); m.hasNext();) {
    const auto e = m.next();
    double v[4] = {0, 0, 0, 0}, w = 0, h = 0;
    for (auto a = num.globalMatch(e.captured(2)); a.hasNext();) {
      const auto k = a.next();
      const double x = k.captured(2).toDouble();
      const QString n = k.captured(1);
      if (n == QLatin1String("xMin")) v[0] = x;
      if (n == QLatin1String("yMin")) v[1] = x;
      if (n == QLatin1String("xMax")) v[2] = x;
      if (n == QLatin1String("yMax")) v[3] = x;
      if (n == QLatin1String("width")) w = x;
      if (n == QLatin1String("height")) h = x;
    }
    const QRectF box(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
    if (e.captured(1) == QLatin1String("page")) {
      out.push_back({QSizeF(w, h), {}, {}});
    } else if (!out.empty() && e.captured(1) == QLatin1String("block")) {
      out.back().blocos.push_back(box);
    } else if (!out.empty()) {
      QString texto = e.captured(3);
      texto.replace(QLatin1String("&amp;"), QLatin1String("&"))
          .replace(QLatin1String("&lt;"), QLatin1String("<"))
          .replace(QLatin1String("&gt;"), QLatin1String(">"))
          .replace(QLatin1String("&quot;"), QLatin1String("\""));
      out.back().palavras.push_back({box, texto});
    }
  }
  return out;
}

bool pdfNu(const QString& caminho, const std::vector<PaginaLida>& paginas) {
  QPdfWriter w(caminho);
  w.setResolution(72);  // the points pdftotext gives
  if (!paginas.empty()) w.setPageSize(QPageSize(paginas[0].tamanho, QPageSize::Point));
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&w);
  if (!p.isActive()) return false;
  QFont f(QStringLiteral("DejaVu Sans"));
  const QPen borda(Qt::black, 0.5);
  for (std::size_t i = 0; i < paginas.size(); ++i) {
    const PaginaLida& pg = paginas[i];
    if (i > 0) {
      w.setPageSize(QPageSize(pg.tamanho, QPageSize::Point));
      w.newPage();
    }
    p.setPen(borda);
    for (const QRectF& b : pg.blocos) p.drawRect(b);
    for (const auto& [caixa, texto] : pg.palavras) {
      f.setPointSizeF(std::max(1.0, caixa.height() * 0.75));
      p.setFont(f);
      p.drawText(caixa, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, texto);
    }
  }
  return p.end();
}

// Ours and the bare pass by turns, medians of each.
// Argument 1: the 500-stand project.
void BM_PdfAoLadoDoNu(benchmark::State& st) {
  const Relatorio::Pacote& p = st.range(0) ? pacoteLongo() : pacote();
  const QString nosso = pasta().filePath(QStringLiteral("lado.pdf")),
                nu = pasta().filePath(QStringLiteral("nu.pdf"));
  QString erro;
  if (!Relatorio::pdf(nosso, p, &erro)) return st.SkipWithError(qPrintable(erro));
  const std::vector<PaginaLida> paginas = paginasLidas(nosso);
  std::size_t palavras = 0;
  for (const PaginaLida& pg : paginas) palavras += pg.palavras.size();
  std::vector<double> a, b;
  for (auto _ : st) {
    QElapsedTimer t;
    t.start();
    if (!Relatorio::pdf(nosso, p, &erro)) return st.SkipWithError(qPrintable(erro));
    a.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    if (!pdfNu(nu, paginas)) return st.SkipWithError("QPdfWriter falhou");
    b.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  st.counters["nosso_ms"] = a[a.size() / 2];
  st.counters["nu_ms"] = b[b.size() / 2];
  st.counters["razao"] = a[a.size() / 2] / b[b.size() / 2];
  st.counters["paginas"] = double(paginas.size());
  st.counters["paginas_nu"] = pdfPages(nu);
  st.counters["palavras"] = double(palavras);
}

}  // namespace

BENCHMARK(BM_PdfAoLadoDoNu)
    ->ArgName("talhoes500")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Docx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Xlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibreOfficeDocxParaPdf)
    ->Name("BM_LibreOfficeDocxParaPdf/primeira")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LibreOfficeDocxParaPdf)
    ->Name("BM_LibreOfficeDocxParaPdf/segunda")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Graficos)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
