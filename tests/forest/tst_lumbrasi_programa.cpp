// The built program under a virtual X server, as a user starts it: the window's title names
// the project given on the command line (suffixes compared in lower case, other files
// ignored), the screen shows the step list's blue and the map's ground colour, and no font
// is asked for in a size it cannot have.
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "forest/Projeto.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"
#include "tests/common/VirtualDisplay.h"

namespace {

// Starts the program (its messages into the file $7), waits for its window by title, takes a
// screenshot and ends it by its process id. Prints the window list last.
// xwininfo writes titles in the locale's charset: in a UTF-8 one, or "—" cannot be written
// at all without one (a plain root shell, LANG unset).
const char kRoteiro[] = R"(
QT_QPA_PLATFORM=xcb "$1" "$2" $3 >/dev/null 2>"$7" &
pid=$!
i=0
while [ $i -lt "$5" ]; do
  if LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -F -q "$4"; then break; fi
  sleep 0.2; i=$((i+1))
done
# The first frames may not be painted yet on a busy machine: screenshots until both the
# step list's blue and the map's ground show, within the same number of tries.
i=0
while [ $i -lt "$5" ]; do
  sleep 0.5
  import -window root "$6" 2>/dev/null
  cores=$(convert "$6" -unique-colors txt:- 2>/dev/null)
  if echo "$cores" | grep -qi "#1565C0" && echo "$cores" | grep -qi "#1E2A1C"; then break; fi
  i=$((i+1))
done
LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -F "LUMBRASI"
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit 0
)";

QString programa() {
  return TestPaths::binaryDir() + QStringLiteral("/forest/lumbrasi");
}

bool ha(const QImage& img, const QColor& cor) {
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2)
      if (img.pixelColor(x, y) == cor) return true;
  return false;
}

}  // namespace

class TstLumbrasiPrograma : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void initTestCase() {
    if (!QFileInfo(programa()).isExecutable()) QSKIP("lumbrasi not built");
    Lumbrasi::Projeto p;
    Inventario::Estrato e;
    e.nome = "T1";
    e.anel = {{500000, 7400000}, {500400, 7400000}, {500400, 7400400}, {500000, 7400400}};
    e.area = 16;
    p.dados.estratos << e;
    p.fuso = 23;
    QVERIFY(Lumbrasi::salvar(dir.filePath("pequeno.LMBS"), p));
    QVERIFY(Lumbrasi::salvar(dir.filePath("x.json"), p));
    QVERIFY(Lumbrasi::salvar(dir.filePath("lote.v2.qlvr"), p));
  }

  void janela_data() {
    QTest::addColumn<QString>("argumentos");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("upper-case project suffix") << "pequeno.LMBS"
                                               << "LUMBRASI — pequeno";
    QTest::newRow("another format is ignored") << "x.json"
                                               << "LUMBRASI — Sem título";
    QTest::newRow("several dots, older suffix") << "lote.v2.qlvr"
                                                << "LUMBRASI — lote.v2";
    QTest::newRow("only the first argument counts") << "x.json pequeno.LMBS"
                                                    << "LUMBRASI — Sem título";
  }
  void janela() {
    QFETCH(QString, argumentos);
    QFETCH(QString, titulo);
    QStringList caminhos;
    for (const QString& a : argumentos.split(' ')) caminhos << dir.filePath(a);
    const QString tela = dir.filePath("tela.png");
    QFile::remove(tela);
    const QString mensagens = dir.filePath("mensagens.txt");
    const int tentativas = int(TimeScale::ms(60000) / 200);
    const RunTool::Result r =
        RunTool::run(VirtualDisplay::runner(),
                     VirtualDisplay::xvfbRunArgs("1280x800x24") +
                         QStringList{"sh", "-c", kRoteiro, "sh", programa(), caminhos.at(0),
                                     caminhos.mid(1).join(' '), titulo, QString::number(tentativas),
                                     tela, mensagens},
                     {}, TimeScale::timeout(180000));
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY2(QString::fromUtf8(r.out).contains("\"" + titulo + "\""), r.out.constData());
    const QImage img(tela);
    QVERIFY(!img.isNull());
    QVERIFY(ha(img, QColor("#1565c0")));
    QVERIFY(ha(img, QColor("#1e2a1c")));
    QFile log(mensagens);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    QVERIFY2(!texto.contains("QFont::"), texto.constData());
  }
};

QTEST_MAIN(TstLumbrasiPrograma)
#include "tst_lumbrasi_programa.moc"
