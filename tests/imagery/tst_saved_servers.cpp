// The shared list of the user's image servers and links: reading, saving over an older entry,
// removing image links, and the tabs that the stored form cannot hold.
#include <QSettings>
#include <QtTest>

#include "base/MrvdFile.h"
#include "imagery/SavedServer.h"

namespace {
// Reads the raw entries without parsing them, so the saving and removing tests can compare order
// and exact text, malformed entries included.
QStringList stored() {
  return MrvdFile::settings()->value("CamadasOnline/servidores").toStringList();
}
// Replaces the whole list, so no row depends on what an earlier one left behind.
void store(const QStringList& l) {
  MrvdFile::settings()->setValue("CamadasOnline/servidores", l);
}
// Flattens the parsed list to kind|name|address|maxZoom joined by semicolons, so one string
// comparison covers count, order and all four fields.
QString text(const QList<SavedServer>& list) {
  QStringList out;
  for (const SavedServer& s : list)
    out << QStringLiteral("%1|%2|%3|%4").arg(s.kind).arg(s.name, s.address).arg(s.maxZoom);
  return out.join(QLatin1Char(';'));
}
}  // namespace

class TestSavedServers : public QObject {
  Q_OBJECT
 private slots:
  void reading_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("want");
    QTest::newRow("quatro partes") << QStringList{"2\tGoogle\thttps://t/{z}/{x}/{y}\t18"}
                                   << "2|Google|https://t/{z}/{x}/{y}|18";
    QTest::newRow("três partes: zoom 19")
        << QStringList{"0\tIBGE\thttps://w/ows"} << "0|IBGE|https://w/ows|19";
    QTest::newRow("tipo não numérico: WMS") << QStringList{"x\tA\thttps://a"} << "0|A|https://a|19";
    // A zoom that is missing gives 19, but one that is present and unreadable gives 0.
    QTest::newRow("zoom não numérico: 0")
        << QStringList{"2\tA\thttps://a\tmuito"} << "2|A|https://a|0";
    // A short entry is dropped alone; the valid one after it is still read.
    QTest::newRow("menos de três partes: pulada")
        << QStringList{"2\tA", "1\tB\thttps://b"} << "1|B|https://b|19";
    QTest::newRow("nada é aparado")
        << QStringList{"1\t  B \thttps://b \t3"} << "1|  B |https://b |3";
    // Two empty fields between tabs still count as parts, so this entry has four and is kept.
    QTest::newRow("partes vazias mantidas") << QStringList{"2\t\t\t5"} << "2|||5";
  }
  void reading() {
    QFETCH(QStringList, entries);
    QFETCH(QString, want);
    store(entries);
    QCOMPARE(text(userServers()), want);
  }

  void saving_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("after");
    // An older entry is replaced only when kind and address both match: Velho goes, while W, of
    // kind 1 at the same address, stays. The new entry goes to the front.
    QTest::newRow("mesmo endereço WMS, outro nome")
        << QStringList{"1\tW\thttps://s/ows\t19", "0\tVelho\thttps://s/ows\t19",
                       "2\tL\thttps://l\t18"}
        << 0 << "Novo"
        << "https://s/ows"
        << QStringList{"0\tNovo\thttps://s/ows\t19", "1\tW\thttps://s/ows\t19",
                       "2\tL\thttps://l\t18"};
    // The address comparison is exact, so a capital S or a trailing space makes another server and
    // nothing is replaced.
    QTest::newRow("caixa e espaço contam")
        << QStringList{"0\tA\thttps://S/ows\t19", "0\tB\thttps://s/ows \t19"} << 0 << "C"
        << "https://s/ows"
        << QStringList{"0\tC\thttps://s/ows\t19", "0\tA\thttps://S/ows\t19",
                       "0\tB\thttps://s/ows \t19"};
    // Reading would skip this two-part entry, yet saving carries its raw text over behind the new
    // one.
    QTest::newRow("entrada malformada fica")
        << QStringList{"0\tsó dois"} << 1 << "T"
        << "https://t" << QStringList{"1\tT\thttps://t\t19", "0\tsó dois"};
    // Tab separates the stored fields, so one inside a name would shift those after it. Each such
    // character becomes one space, and the trailing one is kept.
    QTest::newRow("tabulação e controle viram espaço")
        << QStringList{} << 2 << "Meu\tlink\n"
        << "https://a/\t{z}" << QStringList{"2\tMeu link \thttps://a/ {z}\t19"};
  }
  void saving() {
    QFETCH(QStringList, before);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QStringList, after);
    store(before);
    saveUserServer({kind, name, address, 19});
    QCOMPARE(stored(), after);
    // The settings file itself holds the list (written, not only cached).
    QSettings file(QSettings::IniFormat, QSettings::UserScope, "Marvendo", "Marvendo");
    QCOMPARE(file.value("CamadasOnline/servidores").toStringList(), after);
  }

  void removing_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("address");  // empty: every image link
    QTest::addColumn<QStringList>("after");
    const QStringList mixed{"0\tW\thttps://a\t19", "2\tL1\thttps://a\t19", "1\tT\thttps://a\t19",
                            "2\tL2\thttps://b\t17", "2\tcurta"};
    // Only L1 has both kind 2 and this address.
    QTest::newRow("um endereço: WMS e WMTS ficam")
        << mixed << "https://a"
        << QStringList{"0\tW\thttps://a\t19", "1\tT\thttps://a\t19", "2\tL2\thttps://b\t17",
                       "2\tcurta"};
    // Here kind 2 alone decides, so the short entry goes too, though removal by address left it.
    QTest::newRow("todos os links")
        << mixed << QString() << QStringList{"0\tW\thttps://a\t19", "1\tT\thttps://a\t19"};
    // The three-part entry comes back without a zoom added: kept entries are not rewritten.
    QTest::newRow("sem links: a mesma lista")
        << QStringList{"0\tW\thttps://a\t19", "1\tT\thttps://a"} << QString()
        << QStringList{"0\tW\thttps://a\t19", "1\tT\thttps://a"};
  }
  void removing() {
    QFETCH(QStringList, before);
    QFETCH(QString, address);
    QFETCH(QStringList, after);
    store(before);
    if (address.isEmpty())
      removeAllImageLinks();
    else
      removeImageLink(address);
    QCOMPARE(stored(), after);
  }
};

QTEST_MAIN(TestSavedServers)
#include "tst_saved_servers.moc"
