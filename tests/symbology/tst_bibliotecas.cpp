// The two built-in libraries against their entries written out in table notation.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "symbology/Simbologia.h"
#include "tests/common/TestPaths.h"

using namespace Simbologia;

namespace {

// "outline #2e7d32 espessura 0.5 traco 2": kind, optional colour, then the fields
// that differ from a new layer (outlines start at espacamento 4, tamanho 1.6).
Camada lerCamada(const QString& texto) {
  // Collapsing the blanks first keeps empty words out of the list, which would otherwise shift the
  // pairs of key and value.
  QStringList t = texto.simplified().split(' ');
  Camada c;
  const QString kind = t.takeFirst();
  // Any kind other than fill, hatch or marks is read as an outline.
  c.tipo = kind == "fill"    ? Preenchimento
           : kind == "hatch" ? PadraoLinhas
           : kind == "marks" ? PadraoSimbolos
                             : Contorno;
  c.cor = QColor(Qt::black);
  if (c.tipo == Contorno) {
    c.espacamento = 4;
    c.tamanho = 1.6;
  }
  // The colour is recognised by its # and has to follow the kind directly; without one the layer
  // stays black.
  if (!t.isEmpty() && t.first().startsWith('#')) c.cor = QColor(t.takeFirst());
  // A key needs a value, so a single word left at the end is ignored.
  while (t.size() >= 2) {
    const QString k = t.takeFirst();
    // The bracketed list was split at its blanks and is joined again up to the closing bracket:
    // "[2 1.5]" arrives as "[2" and "1.5]" and becomes the values 2 and 1.5.
    if (k == "tracoMm") {
      QString lista;
      while (!t.isEmpty()) {
        lista += ' ' + t.takeFirst();
        if (lista.endsWith(']')) break;
      }
      lista.remove('[').remove(']');
      for (const QString& n : lista.simplified().split(' ')) c.tracoMm.append(n.toDouble());
      continue;
    }
    const double v = t.takeFirst().toDouble();
    // Alpha changes the colour already read, which is why the colour is taken before this loop. An
    // unknown key reaches qFatal at the end of the chain, so a misspelt table aborts the run and
    // does not silently keep a default.
    if (k == "alpha")
      c.cor.setAlphaF(v);
    else if (k == "espessura")
      c.espessura = v;
    else if (k == "angulo")
      c.angulo = v;
    else if (k == "espacamento")
      c.espacamento = v;
    else if (k == "tamanho")
      c.tamanho = v;
    else if (k == "traco")
      c.traco = int(v);
    else if (k == "marca")
      c.marca = Marca(int(v));
    else if (k == "linha")
      c.linha = Linha(int(v));
    else
      qFatal("chave desconhecida %s", qPrintable(k));
  }
  return c;
}

// Each line has the form name|kind|layers, with the layers separated by semicolons and kept in
// that order. A line needs all three fields, and only the exact word "area" makes a polygon
// symbol.
QList<Simbolo> lerTabela(const QString& arquivo, const QString& prefixo) {
  QFile f(TestPaths::data("symbology/" + arquivo));
  if (!f.open(QIODevice::ReadOnly)) qFatal("sem %s", qPrintable(arquivo));
  QList<Simbolo> r;
  for (const QString& linha : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
    const QStringList p = linha.split('|');
    Simbolo s;
    s.nome = prefixo + p.at(0);
    s.poligono = p.at(1) == "area";
    for (const QString& c : p.at(2).split(';')) s.camadas.append(lerCamada(c));
    r.append(s);
  }
  return r;
}

// Used only for the failure text. The colour is printed as hexadecimal ARGB, and of the dash list
// only its length is shown.
QString descrever(const Camada& c) {
  return QStringLiteral(
             "tipo %1 cor %2 esp %3 ang %4 espac %5 tam %6 traco %7 mm %8 marca %9 linha %10")
      .arg(c.tipo)
      .arg(QString::number(c.cor.rgba(), 16))
      .arg(c.espessura)
      .arg(c.angulo)
      .arg(c.espacamento)
      .arg(c.tamanho)
      .arg(c.traco)
      .arg(c.tracoMm.size())
      .arg(c.marca)
      .arg(c.linha);
}

}  // namespace

// The expected entries come from text tables, so the libraries are compared with data kept apart
// from their code. Further tests cover what the tables do not state: the name prefix, relations
// between symbols, and that callers receive lists of their own.
class TstBibliotecas : public QObject {
  Q_OBJECT
 private slots:
  void entradas_data();
  void entradas();
  void prefixoEDistincao();
  void chamadasIndependentes();
};

void TstBibliotecas::entradas_data() {
  QTest::addColumn<int>("qual");
  QTest::newRow("geral") << 0;
  QTest::newRow("NBR 15777") << 1;
}

void TstBibliotecas::entradas() {
  QFETCH(int, qual);
  const QList<Simbolo> real = qual == 0 ? biblioteca() : bibliotecaNbr15777();
  const QList<Simbolo> esperado = qual == 0 ? lerTabela("biblioteca-geral.txt", QString())
                                            : lerTabela("biblioteca-nbr.txt", kPrefixoNbr);
  // The fixed numbers catch an entry removed from both the library and its table, which the next
  // comparison would miss.
  QCOMPARE(real.size(), qual == 0 ? 35 : 36);
  QCOMPARE(real.size(), esperado.size());
  // Entries are compared by position, so the order of the library is part of what is checked.
  for (int i = 0; i < real.size(); ++i) {
    const Simbolo& a = real.at(i);
    const Simbolo& e = esperado.at(i);
    QCOMPARE(a.nome, e.nome);
    QCOMPARE(a.poligono, e.poligono);
    QCOMPARE(a.camadas.size(), e.camadas.size());
    for (int k = 0; k < a.camadas.size(); ++k) {
      const Camada& x = a.camadas.at(k);
      const Camada& y = e.camadas.at(k);
      QVERIFY2(x == y, qPrintable(a.nome + ": " + descrever(x) + " / " + descrever(y)));
      // Transparency lives in the colour's alpha, kept at 16 bits.
      QCOMPARE(x.cor.alphaF(), y.cor.alphaF());
      // The table notation has no words for these fields, so they must hold their neutral values
      // in every layer.
      QVERIFY(!x.espessuraMetros && !x.espacamentoMetros && x.deslocamento == 0 &&
              x.opacidade == 1 && x.visivel && !x.travada);
    }
  }
  // The general library has its areas first, at indices 0 to 7; the other has them last, at 22 to
  // 35 of its 36 entries.
  const int areas = qual == 0 ? 8 : 14;
  for (int i = 0; i < real.size(); ++i)
    QCOMPARE(real.at(i).poligono, qual == 0 ? i < areas : i >= real.size() - areas);
}

void TstBibliotecas::prefixoEDistincao() {
  // Counted in bytes: ten for "NBR 15777 ", two for the middle dot in UTF-8 and one for the final
  // blank.
  QCOMPARE(kPrefixoNbr.toUtf8().size(), 13);
  QCOMPARE(kPrefixoNbr, QString::fromUtf8("NBR 15777 \xc2\xb7 "));
  const QList<Simbolo> g = biblioteca(), n = bibliotecaNbr15777();
  for (const Simbolo& s : g) QVERIFY(!s.nome.startsWith(kPrefixoNbr));
  for (const Simbolo& s : n) QVERIFY(s.nome.startsWith(kPrefixoNbr));
  // An unknown name gives a default symbol, which is why the layers of both results are checked
  // for being present before they are compared.
  auto achar = [](const QList<Simbolo>& l, const QString& nome) {
    for (const Simbolo& s : l)
      if (s.nome == nome) return s;
    return Simbolo();
  };
  const Simbolo fg = achar(g, "Ferrovia"), fn = achar(n, kPrefixoNbr + "Ferrovia");
  QVERIFY(!fg.camadas.isEmpty() && !fn.camadas.isEmpty());
  // The same name exists in both libraries with different drawings; the prefix tells them apart.
  QVERIFY(fg.camadas != fn.camadas);
  const Simbolo duto = achar(g, "Duto / adutora");
  // This dash is given by its number alone, with no lengths in millimetres.
  QCOMPARE(duto.camadas.first().traco, 6);
  QVERIFY(duto.camadas.first().tracoMm.isEmpty());
  const Simbolo min = achar(n, kPrefixoNbr + "Mineração");
  for (const char* outro : {"Areia", "Afloramento rochoso", "Jardim da praça"})
    QVERIFY(achar(n, kPrefixoNbr + QString::fromUtf8(outro)).camadas == min.camadas);
}

void TstBibliotecas::chamadasIndependentes() {
  QList<Simbolo> a = biblioteca();
  QVERIFY(a == biblioteca());
  QVERIFY(bibliotecaNbr15777() == bibliotecaNbr15777());
  // Changes to the returned list must stay in that copy: later calls still give the first entry
  // its own name and colour.
  a[0].camadas[0].cor = Qt::red;
  a[0].nome = "x";
  QCOMPARE(biblioteca().first().nome, QStringLiteral("APP"));
  QCOMPARE(biblioteca().first().camadas.first().cor.rgb(), QColor("#7cc576").rgb());
}

QTEST_GUILESS_MAIN(TstBibliotecas)
#include "tst_bibliotecas.moc"
