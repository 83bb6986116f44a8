// The memorial's Word files read by outside readers: zipfile (members, order, stored, CRCs),
// PIL (the letterhead stored as PNG), python-docx (every paragraph and cell in reading
// order against the expected texts, the runs' look, the page), lxml (the schema's element
// order), xmllint, and LibreOffice converting every file to A4 pages with the same words.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "documents/Memorial.h"
#include "tests/common/DocumentFixtures.h"
#include "tests/common/DocxOracle.h"
#include "tests/common/TestPaths.h"

namespace {

QStringList expected(const QString& name) {
  QFile f(TestPaths::data(QStringLiteral("documents/expected/") + name));
  if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("(sem arquivo esperado %1)").arg(name)};
  QString t = QString::fromUtf8(f.readAll());
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
  return t.split(QLatin1Char('\n'));
}

QStringList sixNames() {
  return {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
          QStringLiteral("word/document.xml"),   QStringLiteral("word/_rels/document.xml.rels"),
          QStringLiteral("word/styles.xml"),     QStringLiteral("word/settings.xml")};
}

QStringList toList(const QJsonValue& v) {
  QStringList l;
  for (const QJsonValue& x : v.toArray()) l << x.toString();
  return l;
}

// A run's look as the reader reports it: [text, bold, italic, underline, pt, colour].
QJsonArray look(const QString& t, bool b, bool i, bool u, double pt,
                const QJsonValue& color = QJsonValue()) {
  return QJsonArray{t, b, i, u, pt, color};
}

}  // namespace

class TstMemorialDocx : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString jpeg;
  QStringList written;  // for the one LibreOffice run

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    jpeg = DocumentFixtures::letterheadJpeg(dir.path());
    QVERIFY(!jpeg.isEmpty());
  }

  void documento_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<bool>("timbrado");
    for (const char* fx : {"memorial_3", "memorial_12"})
      for (int m : {0, 4, 1, 2, 5, 3})
        for (bool t : {false, true})
          QTest::addRow("%s modelo %d %s", fx, m, t ? "timbrado" : "simples")
              << QString::fromLatin1(fx) << m << t;
  }
  void documento() {
    QFETCH(QString, fixture);
    QFETCH(int, modelo);
    QFETCH(bool, timbrado);
    Memorial::Data d = DocumentFixtures::memorial(fixture + QStringLiteral(".json"));
    d.modelo = modelo;
    d.timbrado = timbrado ? jpeg : QString();
    const QString path = dir.filePath(QStringLiteral("%1_m%2%3.docx")
                                          .arg(fixture)
                                          .arg(modelo)
                                          .arg(timbrado ? QStringLiteral("_t") : QString()));
    QString err;
    QVERIFY2(Memorial::generateDocx(path, d, &err), qPrintable(err));
    written << path;

    const QJsonObject r = DocxOracle::read(path);
    QVERIFY(!r.isEmpty());
    QStringList names = sixNames();
    if (timbrado)
      names << QStringLiteral("word/header1.xml") << QStringLiteral("word/_rels/header1.xml.rels")
            << QStringLiteral("word/media/image1.png");
    QCOMPARE(toList(r.value(QStringLiteral("names"))), names);
    QVERIFY(r.value(QStringLiteral("stored")).toBool());
    QVERIFY(r.value(QStringLiteral("crcOk")).toBool());
    QCOMPARE(r.value(QStringLiteral("image")).toString(),
             timbrado ? QStringLiteral("PNG") : QString());
    QCOMPARE(r.value(QStringLiteral("headerImage")).toBool(), timbrado);
    QCOMPARE(toList(r.value(QStringLiteral("orderErrors"))), QStringList());
    QCOMPARE(DocxOracle::xmllint(r.value(QStringLiteral("documentXml")).toString().toUtf8()),
             QString());
    QCOMPARE(r.value(QStringLiteral("page")).toArray(),
             (QJsonArray{11906, 16838, 1985, 707, 567, 851}));

    const QStringList got = DocxOracle::lines(r);
    const QString name = QStringLiteral("%1_m%2.txt").arg(fixture).arg(modelo);
    const QStringList want = expected(name);
    if (got != want) {
      QFile out(dir.filePath(name));
      if (out.open(QIODevice::WriteOnly)) out.write(got.join(QLatin1Char('\n')).toUtf8() + '\n');
      qWarning("lido gravado em %s", qPrintable(out.fileName()));
    }
    QCOMPARE(got, want);

    // The look of the title, the field lines and the stretch headings.
    const QJsonArray body = r.value(QStringLiteral("body")).toArray();
    QCOMPARE(
        body[0][QStringLiteral("runs")].toArray(),
        QJsonArray{QJsonValue(look(QStringLiteral("MEMORIAL DESCRITIVO"), true, false, true, 14))});
    QCOMPARE(body[0][QStringLiteral("align")].toString(), QStringLiteral("CENTER (1)"));
    if (modelo == 0 || modelo == 1 || modelo == 4) {
      const QJsonArray fields = body[2][QStringLiteral("looks")].toArray();
      QCOMPARE(fields[0][0].toArray()[0].toArray(),
               look(QStringLiteral("Imóvel: "), true, false, false, 0));
      QCOMPARE(fields[0][0].toArray()[1].toArray(), look(d.imovel, false, false, false, 0));
      const QJsonArray desc = body[5][QStringLiteral("runs")].toArray();
      bool heading = false;
      for (const QJsonValue& v : desc)
        if (v[0].toString().startsWith(QStringLiteral("deste, segue"))) {
          QCOMPARE(v.toArray(),
                   look(v[0].toString(), true, true, true, 0, QStringLiteral("FF0000")));
          heading = true;
        }
      QVERIFY(heading);
    }
  }

  // LibreOffice opens every file as A4 portrait pages whose text, in order, is what
  // python-docx read (the table header repeated on later pages set aside; a layout may
  // break lines anywhere, so white space is left out of the comparison).
  void libreOffice() {
    QVERIFY(!written.isEmpty());
    QCOMPARE(DocxOracle::libreOfficeDisagrees(written, dir.filePath(QStringLiteral("perfil"))),
             QString());
  }
};

QTEST_MAIN(TstMemorialDocx)
#include "tst_memorial_docx.moc"
