// The normal form of help texts and the lookup form of menu captions, beside the same
// rule written with Python's unicodedata.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "help/Acervo.h"
#include "tests/common/RunTool.h"

namespace {
// NFD, non-spacing marks dropped, "²" as "2", letters and numbers lower-cased, everything
// else a blank, blanks collapsed.
const char* kPythonRule = R"(
import json, re, sys, unicodedata
def normal(text):
    out = []
    for c in unicodedata.normalize('NFD', text):
        if unicodedata.category(c) == 'Mn':
            continue
        if c == '\u00b2':
            out.append('2')
        elif ord(c) < 0x80:
            out.append(c.lower() if c.isascii() and c.isalnum() else ' ')
        elif unicodedata.category(c)[0] in 'LN':
            out.append(c.lower())
        else:
            out.append(' ')
    return ' '.join(''.join(out).split())
def menu(text):
    t = text.replace('&', '').replace('...', '').replace('\u2026', '')
    t = re.sub(r'\s*\(\d+\)\s*$', '', t, flags=re.ASCII)
    return normal(t)
texts = json.load(sys.stdin)
print(json.dumps({'normal': [normal(t) for t in texts], 'menu': [menu(t) for t in texts]}))
)";
}  // namespace

// The rule is checked from two sides: a table of fixed answers, which says what the forms should
// be, and a run of the Python rule over a second set of texts, which catches Unicode cases the
// table doesn't list. A change to the rule has to be made in the C++ code and in the Python text,
// or besidePython() fails.
class TstAcervoNormalizar : public QObject {
  Q_OBJECT
 private slots:
  void examples_data();
  void examples();
  void besidePython();
};

void TstAcervoNormalizar::examples_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("normal");
  QTest::addColumn<QString>("menu");
  QTest::newRow("accents") << "Cônjuge"
                           << "conjuge"
                           << "conjuge";
  QTest::newRow("upper case") << "CONFRONTAÇÃO"
                              << "confrontacao"
                              << "confrontacao";
  // The parentheses become blanks and "²" becomes "2". The menu form keeps the group as well,
  // because only digits in parentheses count as a counter.
  QTest::newRow("squared") << "Área (m²)"
                           << "area m2"
                           << "area m2";
  // "³" is a number to Unicode and NFD leaves it alone, so it passes through; "²" is the one
  // superscript that is replaced.
  QTest::newRow("cubed stays") << "m³"
                               << "m³"
                               << "m³";
  QTest::newRow("hyphen") << "E-mail"
                          << "e mail"
                          << "e mail";
  QTest::newRow("path") << "Arquivo › Novo"
                        << "arquivo novo"
                        << "arquivo novo";
  QTest::newRow("punctuation only") << " ;.,- "
                                    << ""
                                    << "";
  QTest::newRow("empty") << ""
                         << ""
                         << "";
  QTest::newRow("tab and blanks") << "Perímetro;  Área\tTotal"
                                  << "perimetro area total"
                                  << "perimetro area total";
  // "º" is in a letter category and has only a compatibility decomposition, which NFD doesn't
  // apply, so it stays as it is.
  QTest::newRow("ordinal is a letter") << "nº"
                                       << "nº"
                                       << "nº";
  QTest::newRow("mnemonic and dots") << "&Salvar como..."
                                     << "salvar como"
                                     << "salvar como";
  QTest::newRow("one-character ellipsis") << "Salvar como…"
                                          << "salvar como"
                                          << "salvar como";
  // The one row where the two forms differ: the normal form keeps the digits, the menu form drops
  // a counter at the end of the caption.
  QTest::newRow("trailing counter") << "Abrir recentes (20)"
                                    << "abrir recentes 20"
                                    << "abrir recentes";
  // A counter is dropped only at the very end, so here "12" survives in both forms.
  QTest::newRow("counter inside") << "Índice (12) de pontos"
                                  << "indice 12 de pontos"
                                  << "indice 12 de pontos";
}

void TstAcervoNormalizar::examples() {
  // QTEST compares with the named column of the current row, so only the input has to be fetched.
  QFETCH(QString, text);
  QTEST(Acervo::normalizar(text), "normal");
  QTEST(Acervo::textoDeMenu(text), "menu");
}

void TstAcervoNormalizar::besidePython() {
  // The texts cover what is easy to get wrong: "№" is a symbol and becomes a blank while "½" is a
  // number and stays, full-width letters are lower-cased but not folded to ASCII, two marks on one
  // letter both go, and "x (3) (4)" loses only its last counter, giving "x 3" for the menu and "x
  // 3 4" for the normal form.
  const QStringList texts{"Salvar como...",
                          "Pergunte ao Marvendo…",
                          "Área (m²)",
                          "Índice (12)",
                          "Exportar TXT para Locação",
                          "Conversor de Coordenadas...",
                          "Pontos com Cota do MDE / DEM...",
                          "Estação Total — Topcon",
                          "Ação № 5 ½",
                          "ǅemal Ǆ",
                          "Ünïcödé façade",
                          "tab\there  ",
                          "emoji 🙂 fim",
                          "Ａｒｑｕｉｖｏ",
                          "Ⅻ capítulo",
                          "a\u0301\u0327b",
                          "x (3) (4)"};
  QJsonArray input;
  for (const QString& t : texts) input.append(t);
  // All texts go to a single Python process as one JSON array on its standard input, and both
  // result lists come back in one object.
  const RunTool::Result py =
      RunTool::python(QString::fromUtf8(kPythonRule), {}, QJsonDocument(input).toJson());
  // Checked before the output is read, so that a Python failure shows up as such and not as a
  // difference between arrays.
  QCOMPARE(py.exitCode, 0);
  const QJsonObject expected = QJsonDocument::fromJson(py.out).object();
  QJsonArray normal, menu;
  for (const QString& t : texts) {
    normal.append(Acervo::normalizar(t));
    menu.append(Acervo::textoDeMenu(t));
  }
  // Whole arrays are compared, so the results must agree in order and number as well as in
  // content.
  QCOMPARE(normal, expected.value(QStringLiteral("normal")).toArray());
  QCOMPARE(menu, expected.value(QStringLiteral("menu")).toArray());
}

QTEST_GUILESS_MAIN(TstAcervoNormalizar)
#include "tst_acervo_normalizar.moc"
