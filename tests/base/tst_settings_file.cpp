// The settings files of both programs: the text is Qt's own INI (the same bytes as Qt's
// IniFormat writes, the same values as it reads, a home with earlier settings kept whole),
// and a write is whole or not at all: under a file-size limit, on a full disk and in a
// read-only folder the old file stays byte for byte, a save asked for says why, and a write
// nobody asked for is told once. No product file opens a settings object another way.
#include <QColor>
#include <QDateTime>
#include <QDirIterator>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "base/SettingsFile.h"
#include "base/SettingsIni.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TestPaths.h"
#include "tests/common/WriteFailures.h"

namespace {

using Pairs = QList<QPair<QString, QVariant>>;

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every key and value as a reader takes them from the file's bytes: read from a copy of its
// own, since QSettings answers from what it holds of a file it has open.
QSettings::SettingsMap readCopy(const QString& path, QSettings::Format format) {
  static int n = 0;
  const QString copy = QFileInfo(path).absolutePath() + QStringLiteral("/.copia%1.ini").arg(++n);
  QSettings::SettingsMap m;
  if (!QFile::copy(path, copy)) return m;
  {
    const QSettings s(copy, format);
    for (const QString& k : s.allKeys()) m.insert(k, s.value(k));
  }
  QFile::remove(copy);
  return m;
}

// As Qt's own INI reader takes them.
QSettings::SettingsMap readByQt(const QString& path) {
  return readCopy(path, QSettings::IniFormat);
}

QSettings::SettingsMap readHere(const QString& path) {
  return readCopy(path, SettingsFile::format());
}

// What an earlier version left in a home: keys of both programs as Qt wrote them, and the
// forms a hand edit brings (comments, a continued line, CR LF, blanks, quotes).
const char kEarlier[] =
    "; editado à mão\r\n"
    "[General]\r\n"
    "versao=3\r\n"
    "\r\n"
    "[%General]\r\n"
    "x=1\r\n"
    "\n"
    "[Aparencia]\n"
    "tema=classic\n"
    "corSelecao=#ffaa00\n"
    "mira=  25  \n"
    "\n"
    "[Layout]\n"
    "commandDockHeight=180\n"
    "janela=@ByteArray(\\x1\\xd9\\xd0\\xcb\\0\\x3\\0\\0\\0\\0\\0\\0)\n"
    "tamanho=@Size(1366 768)\n"
    "canto=@Point(10 20)\n"
    "area=@Rect(0 0 800 600)\n"
    "cor=@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\xff\\xff\\0\\0\\0\\0\\0\\0)\n"
    "\n"
    "[Paths]\n"
    "lastDrawingFolder=/home/eng/Área de Trabalho/Fazenda São João\n"
    "\n"
    "[Recentes]\n"
    "arquivos=/home/eng/a.mrvd, \"/home/eng/b, c.mrvd\", /home/eng/d.mrvd\n"
    "vazio=@Invalid()\n"
    "\n"
    "[LUMBRASI]\n"
    "modeloOrcamento=\"@ByteArray({\\\"funcoes\\\":[{\\\"nome\\\":\\\"Motorista\\\",\\\"qtd\\\":1},"
    "{\\\"nome\\\":\\\"Ajudante\\\",\\\"qtd\\\":2}]})\"\n"
    "suporte=\"Fulano; (61) 9999-0000\"\n"
    "\n"
    "[Pontuacao]\n"
    "ultimoCodigo=M\\\n"
    "-\n"
    "sitio\\uf=GO\n"
    "texto=linha1\\nlinha2\\ttab \\\"aspas\\\"\n"
    "arroba=@@nome\n"
    "%U00E7%U00E3o=sim\n";

}  // namespace

class TstSettingsFile : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void sameBytesAsQt_data();
  void sameBytesAsQt();
  void earlierHomeReadsAsBefore();
  void hostileVariantsLeftOut_data();
  void hostileVariantsLeftOut();
  void unreadLinesKept_data();
  void unreadLinesKept();
  void unreadLinesToldOnceTheWindowIsUp();
  void failedSaveKeepsTheOldFile_data();
  void failedSaveKeepsTheOldFile();
  void unaskedFailureToldOnce();
  void folderSwappedForLink_data();
  void folderSwappedForLink();
  void folderOfAnotherAccount_data();
  void folderOfAnotherAccount();
  void ownStoreIsTheDefaultOne();
  void lineBreaksComeBackAsWritten_data();
  void lineBreaksComeBackAsWritten();
  void everyStoreGoesThroughHere();

 private:
  QTemporaryDir tmp_;
};

void TstSettingsFile::initTestCase() {
  QVERIFY(tmp_.isValid());
  // The ordinary account of the read-only case reaches the files.
  QFile::setPermissions(tmp_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther);
}

void TstSettingsFile::sameBytesAsQt_data() {
  QTest::addColumn<Pairs>("pairs");  // keys in name order, as both write them
  QTest::newRow("textos") << Pairs{
      {QStringLiteral("A/aspas"), QStringLiteral("diz \"sim\" e \\ barra")},
      {QStringLiteral("A/brancos"), QStringLiteral("  nas pontas  ")},
      {QStringLiteral("A/controle"), QStringLiteral("a\tb\nc\rd\x01"
                                                    "1\x7f")},
      {QStringLiteral("A/especiais"), QStringLiteral("a;b,c=d")},
      {QStringLiteral("A/nul"), QString::fromLatin1("a\0b", 3)},
      {QStringLiteral("A/unicode"), QStringLiteral("Área São João — ✓ \U0001F332")},
      {QStringLiteral("A/vazio"), QString()},
      {QStringLiteral("A/arroba"), QStringLiteral("@meu")}};
  QTest::newRow("números e marcas") << Pairs{{QStringLiteral("B/bool"), true},
                                             {QStringLiteral("B/double"), 0.1},
                                             {QStringLiteral("B/float"), 1.5f},
                                             {QStringLiteral("B/int"), -42},
                                             {QStringLiteral("B/longo"), qint64(1) << 40}};
  QTest::newRow("listas") << Pairs{
      {QStringLiteral("L/texto1"), QStringList{QStringLiteral("só")}},
      {QStringLiteral("L/textos"), QStringList{QStringLiteral("x, y"), QStringLiteral(" a"),
                                               QStringLiteral("@z"), QStringLiteral("q\"u")}},
      {QStringLiteral("L/vazia"), QStringList{}},
      {QStringLiteral("L/variantes"), QVariantList{1, QStringLiteral("a"), QRect(1, 2, 3, 4)}},
      {QStringLiteral("L/variante1"), QVariantList{QStringLiteral("só")}}};
  QTest::newRow("binários e formas")
      << Pairs{{QStringLiteral("C/bytes"), QByteArray("\x01\xff ab\x00"
                                                      "9",
                                                      7)},
               {QStringLiteral("C/cor"), QColor(255, 170, 0)},
               {QStringLiteral("C/data"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC)},
               {QStringLiteral("C/ponto"), QPoint(-3, 4)},
               {QStringLiteral("C/retangulo"), QRect(0, 0, 1366, 768)},
               {QStringLiteral("C/tamanho"), QSize(1366, 768)},
               {QStringLiteral("C/nada"), QVariant()}};
  // Every type the "@Variant(…)" check walks, nested in maps and lists as Qt writes them.
  QTest::newRow("tipos dentro de @Variant") << Pairs{
      {QStringLiteral("D/char"), QVariant::fromValue(QChar(0x00e7))},
      {QStringLiteral("D/curto"), QVariant::fromValue(short(-7))},
      {QStringLiteral("D/data"), QDate(2024, 5, 6)},
      {QStringLiteral("D/hash"),
       QVariantHash{{QStringLiteral("x"), 1.25}, {QStringLiteral("y"), QVariant()}}},
      {QStringLiteral("D/hora"), QTime(7, 8, 9, 10)},
      {QStringLiteral("D/linhas"), QVariantList{QLine(1, 2, 3, 4), QLineF(0.5, 1, 2, 3)}},
      {QStringLiteral("D/mapa"),
       QVariantMap{{QStringLiteral("cores"), QVariantList{QColor(255, 170, 0), 2.5f}},
                   {QStringLiteral("sitio"), QStringLiteral("Fazenda São João")},
                   {QStringLiteral("textos"), QStringList{"a", QString(), "ç"}},
                   {QStringLiteral("vazio"), QVariantMap{}}}},
      {QStringLiteral("D/numeros"),
       QVariantList{uint(4000000000u), qulonglong(1) << 63, qlonglong(-1),
                    QVariant::fromValue(uchar(200)), QVariant::fromValue(char('a')),
                    QVariant::fromValue(ushort(65535)), false}},
      {QStringLiteral("D/reais"),
       QVariantList{QPointF(1.5, -2), QSizeF(3, 4), QRectF(0.25, 0.5, 10, 20)}},
      {QStringLiteral("D/varios"),
       QVariantList{
           QByteArray::fromHex("00ff61"), QByteArray(), QString(),
           QVariantList{QVariantList{QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC)}}}}};
  // Written by Qt in "@Variant(…)" and read back as they were.
  QTest::newRow("url e uuid") << Pairs{
      {QStringLiteral("E/endereco"), QUrl(QStringLiteral("https://sigef.example/p?a=1&b=ç"))},
      {QStringLiteral("E/id"), QUuid(QStringLiteral("{12345678-9abc-def0-1234-56789abcdef0}"))},
      {QStringLiteral("E/vazio"), QUrl()}};
  QTest::newRow("nomes") << Pairs{{QStringLiteral("General/x"), 1},
                                  {QStringLiteral("Grupo com espaço/chave ç"), 2},
                                  {QStringLiteral("Z/sub/mais/fundo"), 3},
                                  {QStringLiteral("raiz"), 4},
                                  {QStringLiteral("ção/%u"), 5}};
}

void TstSettingsFile::sameBytesAsQt() {
  QFETCH(Pairs, pairs);
  static int n = 0;
  const QString qtPath = tmp_.filePath(QStringLiteral("qt%1.ini").arg(++n));
  QSettings::SettingsMap map;
  {
    QSettings qt(qtPath, QSettings::IniFormat);
    for (const auto& [k, v] : pairs) {
      qt.setValue(k, v);
      map.insert(k, v);
    }
    qt.sync();
    QCOMPARE(qt.status(), QSettings::NoError);
  }
  const QByteArray byQt = readFile(qtPath);
  QCOMPARE(SettingsIni::write(map), byQt);
  // And what Qt reads of its file is what is read here.
  QCOMPARE(SettingsIni::read(byQt), readByQt(qtPath));
}

void TstSettingsFile::earlierHomeReadsAsBefore() {
  const QString earlier = tmp_.filePath(QStringLiteral("anterior.ini"));
  QVERIFY(writeFile(earlier, kEarlier));
  const QSettings::SettingsMap byQt = readByQt(earlier);
  QVERIFY(byQt.size() > 20);
  QCOMPARE(readHere(earlier), byQt);

  // The shared file of a home with those settings: one key more, every other kept.
  const QString home = tmp_.filePath(QStringLiteral("casa"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
  QVERIFY(QDir().mkpath(home + QStringLiteral("/Marvendo")));
  const QString shared = home + QStringLiteral("/Marvendo/Marvendo.ini");
  QVERIFY(writeFile(shared, kEarlier));
  {
    SettingsFile::Settings s;
    QCOMPARE(s.fileName(), shared);
    QCOMPARE(s.value(QStringLiteral("Paths/lastDrawingFolder")).toString(),
             QStringLiteral("/home/eng/Área de Trabalho/Fazenda São João"));
    QCOMPARE(s.value(QStringLiteral("Recentes/arquivos")).toStringList(),
             (QStringList{QStringLiteral("/home/eng/a.mrvd"), QStringLiteral("/home/eng/b, c.mrvd"),
                          QStringLiteral("/home/eng/d.mrvd")}));
    QCOMPARE(
        s.value(QStringLiteral("LUMBRASI/modeloOrcamento")).toByteArray(),
        QByteArray(R"({"funcoes":[{"nome":"Motorista","qtd":1},{"nome":"Ajudante","qtd":2}]})"));
    s.setValue(QStringLiteral("Fuso/ultimo"), 22);
    QString cause;
    QVERIFY2(SettingsFile::save(s, &cause), qPrintable(cause));
  }
  QSettings::SettingsMap expected = byQt;
  expected.insert(QStringLiteral("Fuso/ultimo"), QStringLiteral("22"));
  QCOMPARE(readByQt(shared), expected);
}

// "@Variant(…)" bytes Qt's reader would make room for before reading: a count of gigabytes
// in a few bytes, a type no settings file holds, lists nested past any use. The key is left
// out and counted (the program says so once); the keys around it are read.
void TstSettingsFile::hostileVariantsLeftOut_data() {
  QTest::addColumn<QByteArray>("value");  // as it stands after "k="
  const auto tagged = [](const char* hex) {
    QByteArray out = "@Variant(";
    for (const char b : QByteArray::fromHex(hex)) out += "\\x" + QByteArray::number(uchar(b), 16);
    return out + ')';
  };
  QTest::newRow("lista de 2^29 valores") << tagged("0000000920000000");
  QTest::newRow("lista de 2^30 textos") << tagged("0000000b40000000");
  QTest::newRow("mapa de 2^31 pares") << tagged("0000000880000000");
  QTest::newRow("hash de 2^28 pares") << tagged("0000001c10000000");
  QTest::newRow("texto de 2 GiB") << tagged("0000000a7ffffffe0041");
  QTest::newRow("bytes de 4 GiB") << tagged("0000000cfffffffe");
  QTest::newRow("bits: tipo que não se guarda") << tagged("0000000dffffffff");
  QTest::newRow("tipo do usuário") << tagged("0000007f00000005517461746f");
  QTest::newRow("cor cortada") << tagged("0000004301ffff");
  QByteArray deep;
  for (int i = 0; i < 100; ++i) deep += "0000000900000001";
  deep += "0000000200000007";
  QTest::newRow("listas 100 vezes aninhadas") << tagged(deep.constData());
  QTest::newRow("num item de lista") << "1, " + tagged("0000000920000000");
  QByteArray list = tagged("000000090020000000");
  QTest::newRow("lista sob @DateTime") << list.replace("@Variant(", "@DateTime(");
}

void TstSettingsFile::hostileVariantsLeftOut() {
  QFETCH(QByteArray, value);
  int skipped = -1;
  const QSettings::SettingsMap read = SettingsIni::read(
      "[A]\nantes=1\nk=" + value + "\ndepois=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x7)\n", &skipped);
  QCOMPARE(read, (QSettings::SettingsMap{{QStringLiteral("A/antes"), QStringLiteral("1")},
                                         {QStringLiteral("A/depois"), 7}}));
  QCOMPARE(skipped, 1);
}

// A file with lines no key is read from: a save keeps each byte for byte in its section,
// after the key it followed; the keys around them are read, and a key the program sets
// comes in at its place. Qt's own writer drops them, and cuts a section at a cut list.
void TstSettingsFile::unreadLinesKept_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QByteArray>("after");  // once "Fuso/ultimo" is set to 22 and saved
  QTest::addColumn<int>("unread");
  QTest::addColumn<Pairs>("read");  // keys read besides "Fuso/ultimo"
  const QByteArray url = "endereco=@Variant(\\0\\0\\0\\x11\\0\\0\\0\\rhttps://a.b/c)\n";
  const QByteArray uuid =
      "id=@Variant("
      "\\0\\0\\0\\x7f\\0\\0\\0\\x6QUuid\\0\\x12\\x34Vx\\x9a\\xbc\\xde\\xf0\\x12\\x34Vx\\x9a\\xbc\\x"
      "de\\xf0)"
      "\n";
  // The date and time of 2024-05-06 07:08:09 UTC without its last byte (12 of its 13).
  const QByteArray cutDate =
      "quando=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0\\x25\\x8b\\x15\\x1\\x87\\xfb\\xa8)\n";
  const QByteArray cutList = "arquivos=/home/eng/a.mrvd, \"/home/eng/b, c\n";
  QTest::newRow("url e uuid de Qt: lidos")
      << "[Extra]\n" + url + uuid + "\n[Layout]\ncommandDockHeight=180\n"
      << "[Extra]\n" + url + uuid + "\n[Fuso]\nultimo=22\n\n[Layout]\ncommandDockHeight=180\n"
      << 0
      << Pairs{{QStringLiteral("Extra/endereco"), QUrl(QStringLiteral("https://a.b/c"))},
               {QStringLiteral("Extra/id"),
                QUuid(QStringLiteral("{12345678-9abc-def0-1234-56789abcdef0}"))},
               {QStringLiteral("Layout/commandDockHeight"), QStringLiteral("180")}};
  QTest::newRow("lista cortada entre aspas")
      << "[Recentes]\n" + cutList + "pasta=/home/eng\nultimo=/home/eng/d.mrvd\n"
      << "[Fuso]\nultimo=22\n\n[Recentes]\n" + cutList +
             "pasta=/home/eng\nultimo=/home/eng/d.mrvd\n"
      << 1
      << Pairs{{QStringLiteral("Recentes/pasta"), QStringLiteral("/home/eng")},
               {QStringLiteral("Recentes/ultimo"), QStringLiteral("/home/eng/d.mrvd")}};
  QTest::newRow("data cortada, bytes a mais, linha sem =")
      << "[A]\nantes=1\n" + cutDate +
             "url=@Variant(\\0\\0\\0\\x11\\0\\0\\0\\x1\\x61\\x62)\n  linha solta ; nota\n"
             "depois=2\n"
      << "[A]\nantes=1\n" + cutDate +
             "url=@Variant(\\0\\0\\0\\x11\\0\\0\\0\\x1\\x61\\x62)\n  linha solta ; nota\n"
             "depois=2\n\n[Fuso]\nultimo=22\n"
      << 3
      << Pairs{{QStringLiteral("A/antes"), QStringLiteral("1")},
               {QStringLiteral("A/depois"), QStringLiteral("2")}};
  QTest::newRow("chave \"/\"") << QByteArray("[General]\n/=barra\n\n[S]\nx/=1\n")
                               << QByteArray(
                                      "[General]\n/=barra\n\n[Fuso]\nultimo=22\n\n[S]\nx/=1\n")
                               << 0
                               << Pairs{{QStringLiteral("/"), QStringLiteral("barra")},
                                        {QStringLiteral("S/x/"), QStringLiteral("1")}};
  // A line continued by a "\\" before a lone "\r" keeps that break: written with "\n" after
  // it, the two would read as one break and carry the next key into the line.
  QTest::newRow("linha com \\ e CR CR CR")
      << QByteArray("[A]\nantes=1\nsolta\\\r\r\rdepois=2\nlastDrawingFolder=\"\"\n")
      << QByteArray("[A]\nantes=1\nsolta\\\r\rdepois=2\nlastDrawingFolder=\n\n[Fuso]\nultimo=22\n")
      << 1
      << Pairs{{QStringLiteral("A/antes"), QStringLiteral("1")},
               {QStringLiteral("A/depois"), QStringLiteral("2")},
               {QStringLiteral("A/lastDrawingFolder"), QString()}};
  // A hand-edited file's breaks: a kept line ends on its own CR LF or lone CR.
  QTest::newRow("CR LF e CR sozinho")
      << QByteArray("[A]\r\nantes=1\r\nsolta 1\r\ndepois=2\r\nsolta 2\rfim=3\r\n; nota\r")
      << QByteArray("[A]\nantes=1\nsolta 1\r\ndepois=2\nsolta 2\rfim=3\n\n[Fuso]\nultimo=22\n") << 2
      << Pairs{{QStringLiteral("A/antes"), QStringLiteral("1")},
               {QStringLiteral("A/depois"), QStringLiteral("2")},
               {QStringLiteral("A/fim"), QStringLiteral("3")}};
  // The key it followed gone, a line goes after the one before it; a line naming a key the
  // program sets gives way to it.
  QTest::newRow("chave de antes removida, chave refeita")
      << "[Fuso]\nantigo=1\nzona=@Variant(\\0\\0\\0\\x2\\0)\nultimo=@Variant(\\0\\0\\0\\x2)\n" +
             cutList
      << "[Fuso]\nzona=@Variant(\\0\\0\\0\\x2\\0)\n" + cutList + "ultimo=22\n"
      << 3 << Pairs{{QStringLiteral("Fuso/antigo"), QStringLiteral("1")}};
}

void TstSettingsFile::unreadLinesKept() {
  QFETCH(QByteArray, before);
  QFETCH(QByteArray, after);
  QFETCH(int, unread);
  QFETCH(Pairs, read);
  static int n = 0;
  const QString home = tmp_.filePath(QStringLiteral("ilegiveis%1").arg(++n));
  QVERIFY(QDir().mkpath(home + QStringLiteral("/Marvendo")));
  const QString path = home + QStringLiteral("/Marvendo/Marvendo.ini");
  QVERIFY(writeFile(path, before));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
  int skipped = -1;
  QSettings::SettingsMap expected;
  for (const auto& [k, v] : read) expected.insert(k, v);
  QCOMPARE(SettingsIni::read(before, &skipped), expected);
  QCOMPARE(skipped, unread);
  {
    SettingsFile::Settings s;
    // A key beginning or ending with "/" is none QSettings can name: read above only.
    for (const auto& [k, v] : read)
      if (!k.startsWith(QLatin1Char('/')) && !k.endsWith(QLatin1Char('/'))) QCOMPARE(s.value(k), v);
    if (QTest::currentDataTag() == QByteArrayLiteral("chave de antes removida, chave refeita"))
      s.remove(QStringLiteral("Fuso/antigo"));
    s.setValue(QStringLiteral("Fuso/ultimo"), 22);
    QString cause;
    QVERIFY2(SettingsFile::save(s, &cause), qPrintable(cause));
  }
  QCOMPARE(readFile(path), after);
  // Saved again with nothing changed: the same bytes.
  {
    SettingsFile::Settings s;
    s.setValue(QStringLiteral("Fuso/ultimo"), 22);
    QVERIFY(SettingsFile::save(s));
  }
  QCOMPARE(readFile(path), after);
}

// Read before the window is up (the theme at the start), the notice waits for the window's
// teller and is told once there, for each file, while the program runs; the log has it too.
void TstSettingsFile::unreadLinesToldOnceTheWindowIsUp() {
  const QString home = tmp_.filePath(QStringLiteral("aviso"));
  QVERIFY(QDir().mkpath(home + QStringLiteral("/Marvendo")));
  const QString path = home + QStringLiteral("/Marvendo/Marvendo.ini");
  QVERIFY(writeFile(path, "[A]\nsem igual\nk=@Variant(\\0\\0\\0\\x2)\nb=1\n"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
  {
    // The notices of the files read before this case, told and gone.
    QObject before;
    SettingsFile::setTeller(&before, [](const QString&) {});
    QCoreApplication::processEvents();
  }
  SettingsFile::setTeller(nullptr, {});
  {
    const SettingsFile::Settings atStart;
    QCOMPARE(atStart.value(QStringLiteral("A/b")).toString(), QStringLiteral("1"));
  }
  QStringList told;
  {
    QObject window;
    SettingsFile::setTeller(&window, [&told](const QString& t) { told << t; });
    QVERIFY(told.isEmpty());  // told once the window's event loop runs
    QCoreApplication::processEvents();
    const QString line = QStringLiteral(
                             "Configurações: 2 linha(s) ilegível(is) em %1 deixada(s) de lado; "
                             "ficam no arquivo como estavam.")
                             .arg(path);
    QCOMPARE(told, QStringList{line});
    // Written, changed outside and read again: not told again.
    {
      SettingsFile::Settings s;
      s.setValue(QStringLiteral("A/c"), 2);
      QVERIFY(SettingsFile::save(s));
    }
    QCOMPARE(readFile(path), QByteArray("[A]\nsem igual\nk=@Variant(\\0\\0\\0\\x2)\nb=1\nc=2\n"));
    QVERIFY(writeFile(path, readFile(path) + "d=3\n"));
    {
      const SettingsFile::Settings s;
      QCOMPARE(s.value(QStringLiteral("A/d")).toString(), QStringLiteral("3"));
    }
    QCoreApplication::processEvents();
    QCOMPARE(told, QStringList{line});
    SettingsFile::setTeller(nullptr, {});
  }
}

enum class Cause { SizeLimit, FullDisk, ReadOnlyFolder, ReadOnlyFile };
Q_DECLARE_METATYPE(Cause)

void TstSettingsFile::failedSaveKeepsTheOldFile_data() {
  QTest::addColumn<Cause>("cause");
  QTest::addColumn<QString>("text");
  QTest::newRow("limite de tamanho")
      << Cause::SizeLimit << QStringLiteral("arquivo maior que o limite permitido");
  QTest::newRow("disco cheio") << Cause::FullDisk << QStringLiteral("disco cheio");
  QTest::newRow("pasta somente leitura")
      << Cause::ReadOnlyFolder << QStringLiteral("sem permissão na pasta");
  QTest::newRow("arquivo somente leitura")
      << Cause::ReadOnlyFile << QStringLiteral("sem permissão para gravar no arquivo existente");
}

void TstSettingsFile::failedSaveKeepsTheOldFile() {
  QFETCH(Cause, cause);
  QFETCH(QString, text);
  static int n = 0;
  const QString home = tmp_.filePath(QStringLiteral("falha%1").arg(++n));
  WriteFailures::SmallDisk disk(home, "size=64k");
  if (cause == Cause::FullDisk && !disk.mounted) QSKIP(qPrintable(disk.why));
  const QString folder = home + QStringLiteral("/Marvendo");
  QVERIFY(QDir().mkpath(folder));
  const QString path = folder + QStringLiteral("/Marvendo.ini");
  const QByteArray old = "[Paths]\nlastDrawingFolder=/home/eng/Desktop\n";
  QVERIFY(writeFile(path, old));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
  // A budget model of some kilobytes, as the forest program keeps.
  QByteArray model = "{\"funcoes\":[";
  for (int i = 0; i < 60; ++i) model += "{\"nome\":\"Ajudante de campo\",\"qtd\":1},";
  model += "{}]}";
  SettingsFile::Settings s;
  QCOMPARE(s.fileName(), path);
  if (cause == Cause::FullDisk) QVERIFY(disk.fill());
  if (cause == Cause::ReadOnlyFolder)
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                              QFile::ExeOther | QFile::ReadGroup |
                                              QFile::ExeGroup));
  if (cause == Cause::ReadOnlyFile) {
    // Root writes any file whatever its mode (and a borrowed file-system identity would be
    // taken by the writer's own checks for another account working in the folder).
    if (::geteuid() == 0)
      QSKIP("como root todo arquivo aceita gravação: o caso vale para uma conta comum");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
  }
  QString why;
  bool saved = true;
  {
    std::optional<FileSizeLimit> limit;
    if (cause == Cause::SizeLimit) limit.emplace(1024);
    std::optional<WriteFailures::OrdinaryFileAccess> ordinary;
    if (cause == Cause::ReadOnlyFolder) ordinary.emplace();
    if (cause == Cause::ReadOnlyFolder && !QFile(path).open(QIODevice::ReadOnly))
      QSKIP("a conta comum não alcança a pasta de teste (casa 0700)");
    s.setValue(QStringLiteral("LUMBRASI/modeloOrcamento"), model);
    saved = SettingsFile::save(s, &why);
  }
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  QVERIFY(!saved);
  QCOMPARE(why, text);
  QCOMPARE(
      SettingsFile::failureText(path, why),
      QStringLiteral("Não foi possível gravar as configurações:\n%1\nMotivo: %2.").arg(path, text));
  QCOMPARE(readFile(path), old);
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
           QStringList{QStringLiteral("Marvendo.ini")});
  // The change was kept: once the cause is gone, the next save writes it with the rest.
  if (cause == Cause::FullDisk) QVERIFY(QFile::remove(home + QStringLiteral("/.enchimento")));
  QVERIFY2(SettingsFile::save(s, &why), qPrintable(why));
  const QSettings::SettingsMap now = readByQt(path);
  QCOMPARE(now.value(QStringLiteral("LUMBRASI/modeloOrcamento")).toByteArray(), model);
  QCOMPARE(now.value(QStringLiteral("Paths/lastDrawingFolder")).toString(),
           QStringLiteral("/home/eng/Desktop"));
}

void TstSettingsFile::folderSwappedForLink_data() {
  QTest::addColumn<QString>("leadsTo");  // "attacker": the other account's folder; "home": a
                                         // private folder of the user's
  QTest::newRow("link to the other account's folder") << "attacker";
  QTest::newRow("link to the user's private folder") << "home";
}

// The settings home, a folder of the user's in a folder every account writes, moved aside by
// another account and its link put in its place: the save is refused naming the link, and the
// settings files where it leads and the user's own stay byte for byte.
void TstSettingsFile::folderSwappedForLink() {
  QFETCH(QString, leadsTo);
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString common = place.folder(QStringLiteral("comum"), 0777);
  const QString theirs = place.folder(QStringLiteral("deles"), 0755);
  const QString privateHome = place.folder(QStringLiteral("casa"), 0700);
  QVERIFY(!common.isEmpty() && !theirs.isEmpty() && !privateHome.isEmpty());
  const QString home = common + QStringLiteral("/cfg");
  const QByteArray mine = "[Paths]\nlastDrawingFolder=/home/eng/Desktop\n",
                   theirText = "[Paths]\nlastDrawingFolder=/deles\n",
                   homeText = "[Paths]\nlastDrawingFolder=/casa\n";
  for (const auto& [folder, text] :
       {std::pair{home, mine}, std::pair{theirs, theirText}, std::pair{privateHome, homeText}}) {
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Marvendo")));
    QVERIFY(writeFile(folder + QStringLiteral("/Marvendo/Marvendo.ini"), text));
  }
  for (const QString& f : {theirs, theirs + QStringLiteral("/Marvendo"),
                           theirs + QStringLiteral("/Marvendo/Marvendo.ini")})
    QVERIFY(::chown(QFile::encodeName(f).constData(), other.uid(), other.gid()) == 0);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
  SettingsFile::Settings s;
  QCOMPARE(s.fileName(), home + QStringLiteral("/Marvendo/Marvendo.ini"));
  // Under a folder every account writes the file counts for nothing: the defaults are read.
  QCOMPARE(s.value(QStringLiteral("Paths/lastDrawingFolder")), QVariant());
  QVERIFY(SharedFolders::swapForLink(home, leadsTo == "attacker" ? theirs : privateHome, other));
  s.setValue(QStringLiteral("Paths/lastDrawingFolder"), QStringLiteral("/novo"));
  QString why;
  QVERIFY(!SettingsFile::save(s, &why));
  QCOMPARE(why, QStringLiteral("“%1” é um link simbólico de outra conta").arg(home));
  QCOMPARE(readFile(home + QStringLiteral(".antiga/Marvendo/Marvendo.ini")), mine);
  QCOMPARE(readFile(theirs + QStringLiteral("/Marvendo/Marvendo.ini")), theirText);
  QCOMPARE(readFile(privateHome + QStringLiteral("/Marvendo/Marvendo.ini")), homeText);
  for (const QString& f : {theirs, privateHome, home + QStringLiteral(".antiga")})
    QCOMPARE(QDir(f + QStringLiteral("/Marvendo"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Marvendo.ini")});
  // The folder put back: the change still pending goes there when the object does.
  QVERIFY(::unlink(QFile::encodeName(home).constData()) == 0);
  QVERIFY(QFile::rename(home + QStringLiteral(".antiga"), home));
}

void TstSettingsFile::folderOfAnotherAccount_data() {
  QTest::addColumn<QString>("setup");    // "open home": the settings home is open to all;
                                         // "their folder": the program's folder in it is
                                         // another account's; "their file": the file alone
                                         // is; "open file": the user's own file, mode 666
  QTest::addColumn<QString>("reading");  // why the reader refuses (%1 the home, %2 the
                                         // other account's name)
  QTest::addColumn<QString>("writing");  // why the writer does, empty: it writes
  QTest::newRow("home open to all") << "open home"
                                    << "Outra conta deste computador pode gravar na pasta %1."
                                    << "Outra conta deste computador pode gravar na pasta %1.";
  QTest::newRow("another account's program folder")
      << "their folder"
      << "A pasta %1/Marvendo pertence a outra conta deste computador (%2)."
      << "A pasta %1/Marvendo pertence a outra conta deste computador (%2).";
  QTest::newRow("another account's file")
      << "their file"
      << "O arquivo %1/Marvendo/Marvendo.ini pertence a outra conta deste computador (%2)."
      << "";
  QTest::newRow("the user's file open to all")
      << "open file"
      << "Outra conta deste computador pode gravar no arquivo %1/Marvendo/Marvendo.ini."
      << "";
}

// Settings under a folder that is not this account's alone, or in a file another account
// owns or may write: read as the defaults (nothing they name is used), the cause told once,
// naming the folder's owner; never written into a folder another account can change, the file
// then byte for byte.
void TstSettingsFile::folderOfAnotherAccount() {
  QFETCH(QString, setup);
  QFETCH(QString, reading);
  QFETCH(QString, writing);
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString home = place.folder(QStringLiteral("casa"), setup == "open home" ? 0777 : 0755);
  QVERIFY(!home.isEmpty());
  const QString folder = home + QStringLiteral("/Marvendo");
  const QString path = folder + QStringLiteral("/Marvendo.ini");
  QVERIFY(QDir().mkpath(folder));
  const QByteArray text =
      "[Paths]\nlastDrawingFolder=/home/eng/Desktop\n[Assinatura]\nmoduloPkcs11=/deles/mal.so\n";
  QVERIFY(writeFile(path, text));
  if (setup == "their folder")
    QVERIFY(::chown(QFile::encodeName(folder).constData(), other.uid(), other.gid()) == 0);
  if (setup == "their folder" || setup == "their file")
    QVERIFY(::chown(QFile::encodeName(path).constData(), other.uid(), other.gid()) == 0);
  if (setup == "open file") QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
  {
    // The notices of the files read before this case, told and gone.
    QObject before;
    SettingsFile::setTeller(&before, [](const QString&) {});
    QCoreApplication::processEvents();
  }
  QStringList told;
  QObject window;
  SettingsFile::setTeller(&window, [&told](const QString& t) { told << t; });
  const auto named = [&](QString t) {
    return t.replace(QLatin1String("%2"), other.name()).arg(home);
  };
  const QString line =
      QStringLiteral("As configurações em %1 não foram usadas (valem as de fábrica): %2")
          .arg(path, named(reading));
  {
    SettingsFile::Settings s;
    QCOMPARE(s.value(QStringLiteral("Paths/lastDrawingFolder")), QVariant());
    QCOMPARE(s.value(QStringLiteral("Assinatura/moduloPkcs11")), QVariant());
    QCOMPARE(s.allKeys(), QStringList());
    if (writing.isEmpty()) {
      QCoreApplication::processEvents();
      QCOMPARE(told, QStringList{line});
      SettingsFile::setTeller(nullptr, {});
      return;
    }
    s.setValue(QStringLiteral("Paths/lastDrawingFolder"), QStringLiteral("/novo"));
    QString why;
    QVERIFY(!SettingsFile::save(s, &why));
    QCOMPARE(why, named(writing));
  }
  QCoreApplication::processEvents();
  QCOMPARE(told, QStringList{line});
  SettingsFile::setTeller(nullptr, {});
  QCOMPARE(readFile(path), text);
  QCOMPARE(
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{QStringLiteral("Marvendo.ini")});
}

void TstSettingsFile::lineBreaksComeBackAsWritten_data() {
  QTest::addColumn<QVariant>("value");
  QTest::newRow("CR sozinho") << QVariant(QStringLiteral("linha 1\rlinha 2"));
  QTest::newRow("CR LF") << QVariant(QStringLiteral("linha 1\r\nlinha 2"));
  QTest::newRow("LF CR") << QVariant(QStringLiteral("linha 1\n\rlinha 2"));
  QTest::newRow("CR no fim") << QVariant(QStringLiteral("fim\r"));
  QTest::newRow("CR LF no fim e no começo") << QVariant(QStringLiteral("\r\nmeio\r\n"));
  QTest::newRow("misturados") << QVariant(QStringLiteral("a\rb\nc\r\nd\r\re"));
  QTest::newRow("bytes") << QVariant(QByteArray("a\rb\r\nc"));
  QTest::newRow("mapa") << QVariant(
      QVariantMap{{QStringLiteral("t"), QStringLiteral("a\rb\r\nc")}});
}

// A text with lone CRs and CR LFs (a letter's paragraph, a stamp's lines) comes back as it was
// written, from the object that wrote it and from the file.
void TstSettingsFile::lineBreaksComeBackAsWritten() {
  QFETCH(QVariant, value);
  static int n = 0;
  const QString home = tmp_.filePath(QStringLiteral("quebras%1").arg(++n));
  QVERIFY(QDir().mkpath(home + QStringLiteral("/Marvendo")));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
  const QVariantList list{value, QStringLiteral("outro"), value};
  {
    SettingsFile::Settings s;
    s.setValue(QStringLiteral("Carta/texto"), value);
    s.setValue(QStringLiteral("Carta/lista"), list);
    QString why;
    QVERIFY2(SettingsFile::save(s, &why), qPrintable(why));
    QCOMPARE(s.value(QStringLiteral("Carta/texto")), value);
    s.setValue(QStringLiteral("Carta/outra"), 1);
    QVERIFY2(SettingsFile::save(s, &why), qPrintable(why));
  }
  const QString path = home + QStringLiteral("/Marvendo/Marvendo.ini");
  const QSettings::SettingsMap read = readHere(path);
  QCOMPARE(read.value(QStringLiteral("Carta/texto")), value);
  // A list of texts reads back as texts.
  const QVariant back = read.value(QStringLiteral("Carta/lista"));
  QCOMPARE(value.typeId() == QMetaType::QString ? QVariant(back.toList()) : back, QVariant(list));
}

void TstSettingsFile::unaskedFailureToldOnce() {
  const QString home = tmp_.filePath(QStringLiteral("fundo"));
  QVERIFY(QDir().mkpath(home + QStringLiteral("/Marvendo")));
  const QString path = home + QStringLiteral("/Marvendo/Marvendo.ini");
  QByteArray old = "[Layout]\ncommandDockHeight=180\n[Paths]\nlastDrawingFolder=/x\n";
  QVERIFY(writeFile(path, old));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
  QStringList told;
  QObject window;
  SettingsFile::setTeller(&window, [&told](const QString& t) { told << t; });
  const QString line =
      QStringLiteral(
          "Configurações não gravadas em %1 — motivo: arquivo maior que o limite permitido. As "
          "mudanças valem até fechar o programa; o arquivo anterior ficou como estava.")
          .arg(path);
  const QByteArray big(1500, 'r');
  {
    SettingsFile::Settings s;
    const FileSizeLimit limit(1024);
    // Three of Qt's own writes from the event loop, and one of an object that goes.
    for (int i = 0; i < 3; ++i) {
      s.setValue(QStringLiteral("Recentes/arquivos%1").arg(i), big);
      QCoreApplication::processEvents();
    }
    {
      SettingsFile::Settings other;
      other.setValue(QStringLiteral("Layout/commandDockHeight"), 200);
    }
    QCOMPARE(told, QStringList{line});
    QCOMPARE(readFile(path), old);
  }
  // Written once the limit is gone (the object's end); a later failure is told again.
  QCOMPARE(told.size(), 1);
  QCOMPARE(readByQt(path).value(QStringLiteral("Layout/commandDockHeight")).toString(),
           QStringLiteral("200"));
  old = readFile(path);
  {
    SettingsFile::Settings s;
    const FileSizeLimit limit(1024);
    s.setValue(QStringLiteral("Recentes/outro"), big);
    QCoreApplication::processEvents();
  }
  QCOMPARE(told, (QStringList{line, line}));
  // A save whose caller takes no cause (a link removed, a server list) is told the same way.
  {
    SettingsFile::Settings s;
    const FileSizeLimit limit(1024);
    s.setValue(QStringLiteral("Recentes/terceiro"), big);
    QVERIFY(!SettingsFile::save(s));
  }
  SettingsFile::setTeller(nullptr, {});
  QCOMPARE(told, (QStringList{line, line, line}));
}

void TstSettingsFile::ownStoreIsTheDefaultOne() {
  // The folder the earlier functions moved the files to, back where a program has it.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  QCoreApplication::setOrganizationName(QString());
  QCoreApplication::setApplicationName(QStringLiteral("Marvendo"));
  const QSettings byDefault;
  const SettingsFile::Settings own(SettingsFile::Settings::Own);
  QCOMPARE(own.fileName(), byDefault.fileName());
  QVERIFY(own.fileName().endsWith(QLatin1String("/Marvendo.conf")));
  QCoreApplication::setOrganizationName(QStringLiteral("Cordavin Tecnologias"));
  QCoreApplication::setApplicationName(QStringLiteral("LUMBRASI"));
  QCOMPARE(SettingsFile::Settings(SettingsFile::Settings::Own).fileName(), QSettings().fileName());
}

// A settings object made any other way would write with Qt's own INI writer, which reports a
// cut file as saved.
void TstSettingsFile::everyStoreGoesThroughHere() {
  const QRegularExpression made(
      QStringLiteral(R"((new\s+QSettings\b|\bQSettings\s*\(|\bQSettings\s+\w+\s*[({;=]|)"
                     R"(Q_GLOBAL_STATIC\w*\s*\(\s*QSettings\b|QSettings::(Ini|Native)Format))"));
  QStringList found;
  int files = 0;
  for (const char* folder :
       {"app", "base", "canvas", "documents", "forest", "gis", "help", "imagery", "mainwindow",
        "pdf", "perimeter", "points", "raster", "sigef", "symbology", "terrain"}) {
    QDirIterator it(TestPaths::sourceDir() + QLatin1Char('/') + QLatin1String(folder),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      if (file.endsWith(QLatin1String("/base/SettingsFile.cpp"))) continue;
      ++files;
      const QStringList lines = QString::fromUtf8(readFile(file)).split(QLatin1Char('\n'));
      for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString code = lines[i].section(QStringLiteral("//"), 0, 0);
        if (made.match(code).hasMatch())
          found << QStringLiteral("%1:%2: %3")
                       .arg(file.mid(TestPaths::sourceDir().size() + 1))
                       .arg(i + 1)
                       .arg(lines[i].trimmed());
      }
    }
  }
  QVERIFY(files > 500);
  QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TstSettingsFile)
#include "tst_settings_file.moc"
