// Image-link lists: the text files users import and the tile entries of the server list
// shared with the CAD program.
#include <QtTest>

#include "forest/ListaLinks.h"

using ListaLinks::Link;
Q_DECLARE_METATYPE(QList<Link>)

namespace {

// Flattens each link to one "name|address|zoom" string, so a failed QCOMPARE prints readable text
// and the tests can write expected links as plain strings.
QStringList textos(const QList<Link>& l) {
  QStringList s;
  for (const Link& k : l) s << QStringLiteral("%1|%2|%3").arg(k.nome, k.url).arg(k.zoomMaximo);
  return s;
}

}  // namespace

// No window is involved: each slot hands literal text or entries to one ListaLinks function and
// compares the result in order. Server entries hold four tab-separated fields (type, name,
// address, zoom), and type 2 marks the tile entries that become links.
class TstListaLinks : public QObject {
  Q_OBJECT

 private slots:
  void arquivo_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("recusadas");  // each line not taken, named
    // The empty second list matters as well: comment and blank lines are dropped without being
    // reported as refused.
    QTest::newRow("full line, CRLF, comments, blanks, spaces around bars")
        << "# lista\r\n\r\n  Satélite |  https://t.example/{z}/{x}/{y}.png  | 18 \r\n"
        << QStringList({"Satélite|https://t.example/{z}/{x}/{y}.png|18"}) << QStringList();
    QTest::newRow("address alone: named after its host, zoom 19")
        << "https://tiles.example.org/{z}/{x}/{y}.jpg\n"
        << QStringList({"tiles.example.org|https://tiles.example.org/{z}/{x}/{y}.jpg|19"})
        << QStringList();
    // An unusable zoom never costs the user the link: all three lines are kept at 19 and none is
    // reported.
    QTest::newRow("zoom 25, 0 or text stays 19")
        << "A|https://a.example/{z}/{x}/{y}|25\nB|https://b.example/{z}/{x}/{y}|0\nC|https://"
           "c.example/{z}/{x}/{y}|x\n"
        << QStringList({"A|https://a.example/{z}/{x}/{y}|19", "B|https://b.example/{z}/{x}/{y}|19",
                        "C|https://c.example/{z}/{x}/{y}|19"})
        << QStringList();
    // Each line fails a different test: F has the placeholders but not http, G has https but no
    // placeholders. Refusals quote the whole line with its number, counted from 1.
    QTest::newRow("no http, no placeholders")
        << "F|ftp://f.example/{z}/{x}/{y}\nG|https://g.example/mapa.png\n"
        << QStringList()
        << QStringList({"linha 1: “F|ftp://f.example/{z}/{x}/{y}”",
                        "linha 2: “G|https://g.example/mapa.png”"});
    QTest::newRow("upper-case scheme, empty name takes the host")
        << " | HTTPS://h.example/{z}/{x}/{y}.png |5"
        << QStringList({"h.example|HTTPS://h.example/{z}/{x}/{y}.png|5"}) << QStringList();
    // The hex escape ends at 01 because "t" is not a hex digit; a letter from a to f there would
    // be swallowed into it.
    QTest::newRow("tabs and controls become spaces")
        << QString("Nome\tcom\x01tab | https://t.example/{z}/{x}/{y}.png")
        << QStringList({"Nome com tab|https://t.example/{z}/{x}/{y}.png|19"}) << QStringList();
  }
  void arquivo() {
    QFETCH(QString, texto);
    QFETCH(QStringList, links);
    QFETCH(QStringList, recusadas);
    QStringList naoLidas;
    QCOMPARE(textos(ListaLinks::lerArquivo(texto, &naoLidas)), links);
    QCOMPARE(naoLidas, recusadas);
    // The list of refused lines is optional, and leaving it out must not change the links
    // returned.
    QCOMPARE(textos(ListaLinks::lerArquivo(texto)), links);
  }

  void servidores() {
    // Only X and Z survive: types 0, 1 and "abc" are not tile entries, and Vazio has no address.
    // X's zoom of 0 becomes 19, as in an imported file.
    const QStringList e = {"0\tWMS do estado\thttps://w.example/wms\t19",
                           "2\tX\thttps://x.example/{z}/{x}/{y}\t0",
                           "1\tWMTS\thttps://m.example/wmts\t18",
                           "2\tVazio\t\t19",
                           "abc\tY\thttps://y/{z}/{x}/{y}\t3",
                           "2\tZ\thttps://z.example/{z}/{x}/{y}\t17"};
    QCOMPARE(
        textos(ListaLinks::deServidores(e)),
        QStringList({"X|https://x.example/{z}/{x}/{y}|19", "Z|https://z.example/{z}/{x}/{y}|17"}));
  }

  void juntar() {
    const QStringList antes = {
        "0\tWMS\thttps://w.example/wms\t19", "2\tAntigo\thttps://a.example/{z}/{x}/{y}\t18",
        "1\tWMTS\thttps://m.example/wmts\t18", "2\tZ\thttps://velho.example/{z}/{x}/{y}\t17"};
    // Z has the name of an older entry but another address, so the match is by name: the new one
    // replaces it, giving 2 + 4 - 1 = 5 entries. New links come first, then the remaining old ones
    // in their order, other types included. The tab in "N\tovo" must become a space, or it would
    // split the name into two fields.
    const QList<Link> novos = {{"Z", "https://novo.example/{z}/{x}/{y}", 19},
                               {"N\tovo", "https://n.example/{z}/{x}/{y}", 12}};
    QCOMPARE(ListaLinks::juntar(novos, antes),
             QStringList({"2\tZ\thttps://novo.example/{z}/{x}/{y}\t19",
                          "2\tN ovo\thttps://n.example/{z}/{x}/{y}\t12",
                          "0\tWMS\thttps://w.example/wms\t19",
                          "2\tAntigo\thttps://a.example/{z}/{x}/{y}\t18",
                          "1\tWMTS\thttps://m.example/wmts\t18"}));
  }
};

QTEST_MAIN(TstListaLinks)
#include "tst_lista_links.moc"
