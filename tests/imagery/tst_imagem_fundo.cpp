// Kinds of imagery addresses and the pictures of the background buttons.
#include <QtTest>

#include "imagery/ImagemFundo.h"

using namespace ImagemFundo;

class TstImagemFundo : public QObject {
  Q_OBJECT

  static QImage imagem(const QString& titulo, const QString& endereco) {
    const QIcon i = iconeImagemFundo(titulo, endereco);
    return i.pixmap(QSize(52, 52)).toImage().convertToFormat(QImage::Format_ARGB32);
  }

 private slots:
  void tipos_data() {
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<int>("tipo");
    QTest::newRow("map sheet before street map") << "https://x/carta/osm/{z}" << 6;
    QTest::newRow("orthophoto") << "https://x/OrthoPhoto/{z}" << 7;
    QTest::newRow("labels") << "https://mt1.example/vt?lyrs=y&x={x}" << 1;
    QTest::newRow("relief") << "https://x/hillshade/{z}" << 2;
    QTest::newRow("street") << "https://tile.openstreetmap.org/{z}/{x}/{y}.png" << 5;
    QTest::newRow("quadkey") << "https://x/{q}.jpeg" << 4;
    QTest::newRow("world imagery") << "https://server.arcgisonline.com/World_Imagery/{z}" << 3;
    QTest::newRow("other") << "https://x/{z}/{x}/{y}" << 0;
  }
  void tipos() {
    QFETCH(QString, endereco);
    QFETCH(int, tipo);
    QCOMPARE(tipoImagemFundo(endereco), tipo);
  }

  void semImagem() {
    const QImage a = imagem("Qualquer", "");
    QCOMPARE(a.size(), QSize(52, 52));
    // Red diagonal through the middle, transparent corner inside the dashed frame.
    QCOMPARE(a.pixelColor(26, 26).name(), QString("#c62828"));
    QCOMPARE(a.pixelColor(40, 40).alpha(), 0);
    QCOMPARE(a, imagem("Outro", ""));
  }

  void selos() {
    // Street-map background under the badge corner differs from the badge colour.
    const QImage sp =
        imagem("Zeta", QString("https://%1/geoimage/datageoimg/ORTO/ows").arg(kHostPortalSP));
    QCOMPARE(sp.pixelColor(2 * 14, 2 * 17).name(), QString("#2e7d32"));
    const QImage c = imagem("  cartas", "https://x/{z}/{x}/{y}");
    QCOMPARE(c.pixelColor(44, 35).name(), QString("#455a64"));
    QVERIFY(imagem("  cartas", "https://x/{z}/{x}/{y}") ==
            imagem("Cobre", "https://x/{z}/{x}/{y}"));
    QVERIFY(imagem("", "https://x/{z}/{x}/{y}") != imagem("C", "https://x/{z}/{x}/{y}"));
    QVERIFY(imagem("", "https://x/{z}/{x}/{y}") == imagem("   ", "https://x/{z}/{x}/{y}"));
    // The picture follows the kind: orthophoto ground at (2, 20) units.
    QCOMPARE(imagem("O", "https://x/ortofoto/{z}").pixelColor(2 * 5, 2 * 22).name(),
             QString("#6b7f52"));
  }
};

QTEST_MAIN(TstImagemFundo)
#include "tst_imagem_fundo.moc"
