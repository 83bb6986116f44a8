// Offline copies of online imagery: keys, names, folders and finding stored copies.
#include <QtTest>

#include "raster/CopiaOnline.h"

namespace {
// Checks how a layer's address and name become a key, how key, system and area become a folder
// name, and how a search finds the stored copies again from those names. touch creates the folders
// and a three-byte file that is no real raster, so the search tests rest on paths and times alone.
// It sets the modification time after the writing is finished, since a later write would replace
// it. A QVERIFY that fails inside touch leaves only touch: the failure is recorded, but the
// calling test goes on.
void touch(const QString& path, const QDateTime& when = QDateTime()) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("tif");
  f.close();
  if (when.isValid()) {
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
  }
}
}  // namespace

class TstCopiaOnline : public QObject {
  Q_OBJECT
 private slots:
  void worthCopying_data();
  void worthCopying();
  void key();
  void server_data();
  void server();
  void names();
  void resolution();
  void findAndCover();
};

void TstCopiaOnline::worthCopying_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("worth");
  // The host alone is enough here, whatever its capitals, as the name "Mosaico" has no word or
  // year that counts.
  QTest::newRow("datageo") << "https://DataGeo.ambiente.sp.gov.br/wms"
                           << "Mosaico" << true;
  QTest::newRow("ortofoto") << "https://h/wms"
                            << "Ortofoto Municipal" << true;
  QTest::newRow("ortoimagem") << "https://h/wms"
                              << "ORTOIMAGEM rural" << true;
  QTest::newRow("year") << "https://h/wms"
                        << "Voo 2019" << true;
  // The year 2019 would make the layer worth copying, but "atual" in the name overrides it.
  QTest::newRow("year and atual") << "https://h/wms"
                                  << "Mosaico 2019 atual" << false;
  // A year counts only when it stands alone: 201905 contains 2019 but has further digits attached.
  QTest::newRow("glued digits") << "https://h/wms"
                                << "Voo 201905" << false;
  QTest::newRow("base map") << "https://h/{z}/{x}/{y}"
                            << "Satélite" << false;
}
void TstCopiaOnline::worthCopying() {
  QFETCH(QString, url);
  QFETCH(QString, name);
  QFETCH(bool, worth);
  QCOMPARE(CopiaOnline::valeGuardar(url, name), worth);
}

void TstCopiaOnline::key() {
  const QString k = CopiaOnline::chave("https://h/wms", "Voo 2019");
  QCOMPARE(k.size(), 12);
  QVERIFY(QRegularExpression("^[0-9a-f]{12}$").match(k).hasMatch());
  // Spaces around both parts and the capitals of the address make no difference, while the
  // capitals of the name do, as the next check shows. Since the key begins the folder name, a
  // change in these rules would leave copies already stored unfound.
  QCOMPARE(CopiaOnline::chave("  HTTPS://H/WMS ", " Voo 2019 "), k);
  QVERIFY(CopiaOnline::chave("https://h/wms", "voo 2019") != k);
  // SHA-1 of "https://h/wms|Voo 2019"
  QCOMPARE(k, QString::fromLatin1(
                  QCryptographicHash::hash("https://h/wms|Voo 2019", QCryptographicHash::Sha1)
                      .toHex()
                      .left(12)));
}

void TstCopiaOnline::server_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("phrase");
  QTest::newRow("datageo") << "https://datageo.ambiente.sp.gov.br/geoserver"
                           << "do DataGeo (Governo de SP)";
  QTest::newRow("ibge") << " https://geoservicos.IBGE.gov.br/wms "
                        << "do IBGE";
  QTest::newRow("incra") << "https://acervofundiario.incra.gov.br/x"
                         << "do INCRA";
  QTest::newRow("inpe") << "http://terrabrasilis.dpi.inpe.br/wms"
                        << "do INPE";
  QTest::newRow("embrapa") << "https://geoinfo.cnps.embrapa.br/"
                           << "da Embrapa";
  // A host without a phrase of its own is shown in lower case, and text with no host falls back to
  // "da camada". The phrase includes its preposition, so it can be put straight into a sentence.
  QTest::newRow("other") << "https://Tiles.Example.com/{z}"
                         << "do servidor tiles.example.com";
  QTest::newRow("no host") << "não é endereço"
                           << "da camada";
}
void TstCopiaOnline::server() {
  QFETCH(QString, url);
  QFETCH(QString, phrase);
  QCOMPARE(CopiaOnline::nomeServidor(url), phrase);
}

void TstCopiaOnline::names() {
  // The sides are rounded outwards so that the name never claims less than the area: left -10.5
  // gives -11, top 20.2 gives 20, right 89.6 gives 90 and bottom 70.2 gives 71.
  QCOMPARE(CopiaOnline::pastaDaCopia("F", "K", 31983, QRectF(-10.5, 20.2, 100.1, 50)),
           QString("F/K_31983_-11_20_90_71"));
  // Characters not allowed in file names become dashes and outer spaces go, while inner spaces
  // stay.
  QCOMPARE(CopiaOnline::nomeDoArquivo(" Voo/2019: sul ", QDate(2024, 3, 5)),
           QString("Voo-2019- sul (cópia de 05-03-2024).tif"));
  // When nothing but forbidden characters and spaces is left, a general name replaces the row of
  // dashes. One ordinary character is enough to keep the name, as "a/" shows below.
  QCOMPARE(CopiaOnline::nomeDoArquivo(" \\/:*?\"<>| ", QDate(2024, 3, 5)),
           QString("Imagem online (cópia de 05-03-2024).tif"));
  QCOMPARE(CopiaOnline::nomeDoArquivo("a/", QDate(2024, 3, 5)),
           QString("a- (cópia de 05-03-2024).tif"));
  QCOMPARE(CopiaOnline::nomeDoArquivo("   ", QDate(2024, 3, 5)),
           QString("Imagem online (cópia de 05-03-2024).tif"));
}

void TstCopiaOnline::resolution() {
  // The longer side divided by the pixel limit gives the size, but never finer than the third
  // argument: 2000 / 6000 = 0.33 is raised to 0.5, and 12000 / 6000 gives 2.0.
  QCOMPARE(CopiaOnline::pixelParaGuardar(QRectF(0, 0, 2000, 1000), 6000, 0.5), 0.5);
  QCOMPARE(CopiaOnline::pixelParaGuardar(QRectF(0, 0, 5000, 12000), 6000, 0.5), 2.0);
  // A limit of 0 counts as 1 pixel, which avoids a division by zero: 30 / 1 = 30.
  QCOMPARE(CopiaOnline::pixelParaGuardar(QRectF(0, 0, 30, 10), 0, 0.5), 30.0);
}

void TstCopiaOnline::findAndCover() {
  QTemporaryDir d;
  const QString F = d.path(), K = CopiaOnline::chave("https://h/wms", "Voo 2019");
  // b spans 900 to 1900 by 1900 to 2900 and wholly contains a, so a point inside a has two
  // candidates and the later date must win.
  const QRectF a(1000, 2000, 500, 400), b(900, 1900, 1000, 1000);
  touch(CopiaOnline::pastaDaCopia(F, K, 31983, a) + "/" +
        CopiaOnline::nomeDoArquivo("Voo 2019", QDate(2023, 2, 1)));
  touch(CopiaOnline::pastaDaCopia(F, K, 31983, b) + "/" +
        CopiaOnline::nomeDoArquivo("Voo 2019", QDate(2024, 1, 10)));
  // This copy has the latest date and a huge area, but belongs to another system, so it must never
  // be chosen.
  touch(CopiaOnline::pastaDaCopia(F, K, 31982, QRectF(0, 0, 1e6, 1e7)) +
        "/x (cópia de 01-01-2030).tif");
  // The folder has the right key and system but no four numbers after them, and the search must
  // pass over it.
  touch(F + "/" + K + "_31983_bad/x.tif");
  QDir().mkpath(
      CopiaOnline::pastaDaCopia(F, K, 31983, QRectF(0, 0, 1e6, 1e7)));  // still being written
  touch(CopiaOnline::pastaDaCopia(F, K, 31983, QRectF(0, 0, 1e6, 1e7)) + "/parcial.tif.tmp");

  CopiaOnline::Copia c = CopiaOnline::procurar(F, K, 31983, QPointF(1200, 2100));
  QVERIFY(c.arquivo.contains("10-01-2024"));
  QCOMPARE(c.data, QDate(2024, 1, 10));
  QCOMPARE(c.area, b);
  QVERIFY(QFileInfo(c.arquivo).isAbsolute());
  c = CopiaOnline::procurar(F, K, 31983, QPointF(1500, 2400));  // corner of a: edges count
  QCOMPARE(c.data, QDate(2024, 1, 10));
  // The point lies outside a and b but inside the folder that holds only parcial.tif.tmp, so an
  // empty result shows that an unfinished copy doesn't count.
  QVERIFY(CopiaOnline::procurar(F, K, 31983, QPointF(5000, 5000)).arquivo.isEmpty());
  QVERIFY(CopiaOnline::procurar(F, "outra", 31983, QPointF(1200, 2100)).arquivo.isEmpty());
  QVERIFY(CopiaOnline::procurar(F + "/nada", K, 31983, QPointF(1200, 2100)).arquivo.isEmpty());
  QVERIFY(CopiaOnline::jaCobre(F, K, 31983, a));
  QVERIFY(CopiaOnline::jaCobre(F, K, 31983, b));
  // One metre more on the right moves the edge from 1900 to 1901, beyond b, and partial cover is
  // not cover.
  QVERIFY(!CopiaOnline::jaCobre(F, K, 31983, b.adjusted(0, 0, 1, 0)));
  QVERIFY(!CopiaOnline::jaCobre(F, K, 31984, a));

  // A renamed file without the date falls back to its modification time.
  const QString g = CopiaOnline::pastaDaCopia(F, "abc", 31983, a);
  // The time is set explicitly, because a freshly written file would carry today's date. Noon
  // keeps it well away from a change of day.
  touch(g + "/renomeado.tif", QDateTime(QDate(2022, 6, 7), QTime(12, 0)));
  QCOMPARE(CopiaOnline::procurar(F, "abc", 31983, QPointF(1200, 2100)).data, QDate(2022, 6, 7));
}

QTEST_GUILESS_MAIN(TstCopiaOnline)
#include "tst_copia_online.moc"
