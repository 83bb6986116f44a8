// Image-link list files: what a line gives, and hostile lines that must store nothing.
#include <QTemporaryDir>
#include <QtTest>

#include "imagery/LinkList.h"
#include "mainwindow/imagery/SatelliteLinks.h"

namespace {

QStringList texts(const QList<LinkList::Entry>& l) {
  QStringList s;
  for (const LinkList::Entry& e : l)
    s << QStringLiteral("%1|%2|%3").arg(e.name, e.url).arg(e.maxZoom);
  return s;
}

}  // namespace

class TstLinkList : public QObject {
  Q_OBJECT

 private slots:
  void lines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");
    const QString t = QStringLiteral("https://t.example/{z}/{x}/{y}.png");
    QTest::newRow("comment, name, template and 20")
        << "# x\nNome | " + t + " | 20" << QStringList({"Nome|" + t + "|20"});
    QTest::newRow("empty name and 30: host, 19")
        << " | " + t + " | 30" << QStringList({"t.example|" + t + "|19"});
    QTest::newRow("address alone") << t << QStringList({"t.example|" + t + "|19"});
    QTest::newRow("WMS link") << "W | https://w.example/wms?service=WMS&layers=orto"
                              << QStringList(
                                     {"W|https://w.example/wms?service=WMS&layers=orto|19"});
    QTest::newRow("template the engine refuses")
        << "N | https://t.example/mapa.png" << QStringList();
    QTest::newRow("a tab in a name becomes a space")
        << "Nome\tnovo | " + t << QStringList({"Nome novo|" + t + "|19"});
    QTest::newRow("a long name is cut at 200")
        << QString(250, 'n') + " | " + t << QStringList({QString(200, 'n') + "|" + t + "|19"});
    // Hostile lines: none of them stores anything.
    QTest::newRow("WMS: prefix") << "A | WMS:http://w.example/wms?layers=x" << QStringList();
    QTest::newRow("/vsi string") << "A | /vsicurl/http://t.example/{z}/{x}/{y}.png"
                                 << QStringList();
    QTest::newRow("file:") << "A | file:///etc/{z}/{x}/{y}" << QStringList();
    QTest::newRow("http:/x") << "A | http:/x/{z}/{x}/{y}" << QStringList();
    QTest::newRow("no host") << "A | http:///{z}/{x}/{y}" << QStringList();
    QTest::newRow("user info") << "A | https://eu:senha@t.example/{z}/{x}/{y}" << QStringList();
    QTest::newRow("XML in the address")
        << "A | https://t.example/<GDAL_WMS><Service/>{z}/{x}/{y}" << QStringList();
    QTest::newRow("blank inside") << "A | https://t.example/a b/{z}/{x}/{y}" << QStringList();
    QTest::newRow("control inside")
        << QStringLiteral("A | https://t.example/a\x01/{z}/{x}/{y}") << QStringList();
    QTest::newRow("10,000 characters")
        << "A | https://t.example/" + QString(10000, 'a') + "/{z}/{x}/{y}" << QStringList();
    QTest::newRow("ftp") << "A | ftp://t.example/{z}/{x}/{y}" << QStringList();
  }
  void lines() {
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    QCOMPARE(texts(LinkList::read(text, SatelliteLinks::usableAddress)), links);
  }

  void files() {
    QTemporaryDir dir;
    QString error;
    QList<LinkList::Entry> got;
    QVERIFY(
        !LinkList::readFile(dir.filePath("nada.txt"), SatelliteLinks::usableAddress, &got, &error));
    QCOMPARE(error, QStringLiteral("Não foi possível abrir o arquivo."));
    // A sparse file past 256 MiB is refused without being read.
    QFile big(dir.filePath("grande.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(LinkList::kMaxFileBytes + 1));
    big.close();
    error.clear();
    QVERIFY(!LinkList::readFile(big.fileName(), SatelliteLinks::usableAddress, &got, &error));
    QCOMPARE(error,
             QStringLiteral("O arquivo tem mais de 256 MB e não parece uma lista de links."));
  }
};

QTEST_MAIN(TstLinkList)
#include "tst_link_list.moc"
