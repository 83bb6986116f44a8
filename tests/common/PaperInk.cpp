/*
 * Runs one Python script that checks two PDFs in stages and stops at the first difference: page
 * count, page pixels, ink of each word, number of words. The script reports by its exit code and
 * stderr, which the C++ side turns into the returned text.
 */
#include "tests/common/PaperInk.h"

#include "tests/common/RunTool.h"

namespace PaperInk {

QString compareThemes(const QString& darkPdf, const QString& classicPdf, int minWords, int dpi,
                      const QStringList& ownColour) {
  // Word boxes come in points, 72 to the inch, and are scaled to pixels and rounded outwards: at
  // 60 dpi, x from 72 to 100 becomes columns 60 to 84. A word passes when its darkest pixel is
  // below grey 110.
  static const char* const kCode = R"py(
import html, os, re, subprocess, sys, tempfile
from PIL import Image
dark, classic, least, dpi = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
own = set(sys.argv[5].split("\n")) if sys.argv[5] else set()
tmp = tempfile.mkdtemp()
def pages(pdf, name):
    subprocess.run(["pdftoppm", "-r", dpi, "-gray", pdf, os.path.join(tmp, name)], check=True)
    return sorted(f for f in os.listdir(tmp) if f.startswith(name + "-"))
a, b = pages(dark, "d"), pages(classic, "c")
if len(a) != len(b) or not a:
    sys.exit("pages: %d under the dark theme, %d under the classic one" % (len(a), len(b)))
for x, y in zip(a, b):
    ia, ib = Image.open(os.path.join(tmp, x)), Image.open(os.path.join(tmp, y))
    if ia.size != ib.size or ia.tobytes() != ib.tobytes():
        sys.exit("page %s differs between the themes" % x)
boxes = subprocess.run(["pdftotext", "-bbox", dark, "-"], check=True,
                       capture_output=True, text=True).stdout
k = int(dpi) / 72.0
words = 0
for n, page in enumerate(boxes.split("<page ")[1:]):
    img = Image.open(os.path.join(tmp, a[n]))
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<', page):
        if html.unescape(m.group(5)) in own:
            continue
        x0, y0, x1, y1 = (float(v) * k for v in m.groups()[:4])
        box = img.crop((int(x0), int(y0), max(int(x0) + 1, int(x1 + 0.999)),
                        max(int(y0) + 1, int(y1 + 0.999))))
        ink = min(box.getdata())
        if ink >= 110:
            sys.exit("the word %r on page %d is inked at grey %d, not dark" % (m.group(5), n + 1, ink))
        words += 1
if words < least:
    sys.exit("%d words found, %d expected at least" % (words, least))
print(words)
)py";
  // The order here must match sys.argv in the script. The own-colour words travel as one argument,
  // split again at the line feeds.
  const RunTool::Result r = RunTool::python(
      QString::fromUtf8(kCode), {darkPdf, classicPdf, QString::number(minWords),
                                 QString::number(dpi), ownColour.join(QLatin1Char('\n'))});
  if (!r.started) return QStringLiteral("python3 did not start");
  // sys.exit with a text writes it to stderr and exits with 1; a Python traceback arrives the same
  // way.
  if (r.exitCode != 0) return QString::fromUtf8(r.err).trimmed();
  return QString();
}

}  // namespace PaperInk
