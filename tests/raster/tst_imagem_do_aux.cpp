// The image an auxiliary sidecar belongs to.
#include <QtTest>

#include "raster/ImagemDoAux.h"

// Qt Test calls resolve_data() first and then resolve() once per row. The directory d lives as
// long as the test object, so files from earlier rows are still there; each row and test uses its
// own base name (a, b, c...) to keep them from matching.
class TstImagemDoAux : public QObject {
  Q_OBJECT
  QTemporaryDir d;
  // Creates an empty file, as only names matter here. A failed QVERIFY returns from this helper
  // alone, not from the test that called it.
  void touch(const QString& name) {
    QFile f(d.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
 private slots:
  void resolve_data();
  void resolve();
  void missingImage();
};

void TstImagemDoAux::resolve_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("given");
  QTest::addColumn<QString>("result");
  // No file is created for this row: a path that is not a sidecar comes back unchanged, without
  // having to exist.
  QTest::newRow("not a sidecar") << QStringList() << "foto.ecw"
                                 << "foto.ecw";
  // Dropping .aux.xml leaves a.tif, which exists, so a.ecw is not considered.
  QTest::newRow("image carries its extension")
      << QStringList{"a.tif", "a.tif.aux.xml", "a.ecw"} << "a.tif.aux.xml"
      << "a.tif";
  QTest::newRow("aux beside ecw") << QStringList{"b.ecw", "b.tif", "b.aux"} << "b.aux"
                                  << "b.ecw";
  QTest::newRow("upper case") << QStringList{"c.JP2", "c.AUX"} << "c.AUX"
                              << "c.JP2";
  QTest::newRow("lower before upper") << QStringList{"e.IMG", "e.img", "e.aux"} << "e.aux"
                                      << "e.img";
  QTest::newRow("order tif before png") << QStringList{"f.png", "f.tif", "f.aux.xml"} << "f.aux.xml"
                                        << "f.tif";
}

void TstImagemDoAux::resolve() {
  QFETCH(QStringList, files);
  QFETCH(QString, given);
  QFETCH(QString, result);
  for (const QString& f : files) touch(f);
  // A sentinel, to show that success leaves the caller's message unwritten.
  QString e = "intocado";
  QCOMPARE(imagemDoAux(d.filePath(given), &e), d.filePath(result));
  QCOMPARE(e, QString("intocado"));
}

void TstImagemDoAux::missingImage() {
  touch("g.aux");
  QString e;
  QCOMPARE(imagemDoAux(d.filePath("g.aux"), &e), QString());
  QCOMPARE(e, QString("\"g.aux\" é só o arquivo AUXILIAR da imagem (guarda a georreferência e as "
                      "estatísticas) — a "
                      "imagem mesmo é o arquivo de MESMO NOME com outra extensão (.ecw, .tif, "
                      ".img, .jp2…), e ele não "
                      "está nesta pasta.\n\nPeça ao cliente TODOS os arquivos com o nome \"g\" (de "
                      "preferência num "
                      ".zip) e deixe-os juntos na mesma pasta."));
  // The message pointer may be omitted; failure is then just the empty string.
  QCOMPARE(imagemDoAux(d.filePath("h.aux.xml")), QString());
}

QTEST_GUILESS_MAIN(TstImagemDoAux)
#include "tst_imagem_do_aux.moc"
