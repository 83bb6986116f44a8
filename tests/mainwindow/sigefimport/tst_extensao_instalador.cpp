// The browser extension's installer under attack, through the real dialog: links on the way
// to the chosen folder (another account's, or ours where another account can put one),
// another account flipping such a link while the user installs, and writes that fail half
// way (a size limit, a full disk): the extension is written whole or not at all, the old one
// kept byte for byte, "✓" only with every file.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "base/MrvdTestResponder.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

const QString kNome = QStringLiteral("Marvendo Conector");
const QStringList kArquivos{"background.js", "icone128.png",  "icone16.png",  "icone32.png",
                            "icone48.png",   "manifest.json", "segredo.json", "sigef.js"};

QString sucesso(const QString& destino) {
  return "<span style='color:#43a047'>✓ Extensão gravada em <b>" + destino +
         "</b> (8 arquivos). Agora carregue essa pasta no navegador (passos 2 a 4).</span>";
}

// Every entry of a folder, hidden ones too.
QStringList entradas(const QString& pasta) {
  return QDir(pasta).entryList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// The extension's files by name, as read back.
QMap<QString, QByteArray> conjunto(const QString& pasta) {
  QMap<QString, QByteArray> out;
  for (const QString& n : entradas(pasta)) {
    QFile f(pasta + "/" + n);
    out[n] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ilegível>");
  }
  return out;
}

// A tmpfs of `tamanho` mounted on `pasta` for the life of the object (root only).
struct Tmpfs {
  QString pasta;
  bool ok = false;
  Tmpfs(const QString& p, const char* tamanho) : pasta(p) {
    const QByteArray opcoes = QByteArray("size=") + tamanho + ",mode=0755";
    ok = ::mount("tmpfs", QFile::encodeName(p).constData(), "tmpfs", 0, opcoes.constData()) == 0;
  }
  ~Tmpfs() {
    if (ok) ::umount2(QFile::encodeName(pasta).constData(), MNT_DETACH);
  }
};

}  // namespace

class TstExtensaoInstalador : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> w_;

  // One click of "Gravar a extensão..." choosing `pasta`: the status line it left.
  QString instalar(const QString& pasta) {
    w_->findChild<QAction*>("extensaoNavegador")->trigger();
    QDialog* d = w_->findChild<QDialog*>("extensaoDialog");
    if (!d) return QStringLiteral("<sem diálogo>");
    MrvdTestResponder r;
    r.path(pasta);
    QTest::mouseClick(d->findChild<QPushButton*>("extensaoGravar"), Qt::LeftButton);
    const QString status = d->findChild<QLabel*>("extensaoStatus")->text();
    const bool abrir = d->findChild<QPushButton*>("extensaoAbrirPasta")->isEnabled();
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // "Abrir a pasta" only after a whole set.
    return status + (abrir ? QStringLiteral(" [abrir]") : QString());
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    w_ = WindowTest::makeWindow();
    QVERIFY(w_);
  }
  void cleanupTestCase() { w_.reset(); }
  void pelosLinks_data();
  void pelosLinks();
  void linkTrocadoDuranteAsGravacoes();
  void tudoOuNada_data();
  void tudoOuNada();
  void sobreAnterior();
};

void TstExtensaoInstalador::pelosLinks_data() {
  QTest::addColumn<QString>("link");     // who owns the link: "nosso", "outra conta"
  QTest::addColumn<int>("modoDaPasta");  // the folder holding the link
  QTest::addColumn<QString>("porque");   // %1: the link; empty: written through it
  QTest::newRow("another account's link in a sticky folder")
      << "outra conta" << 01777 << "O link %1 pertence a outra conta deste computador.";
  QTest::newRow("another account's link in a folder of ours")
      << "outra conta" << 0755 << "O link %1 pertence a outra conta deste computador.";
  QTest::newRow("our link in a sticky folder")
      << "nosso" << 01777
      << "O link %1 está numa pasta em que outra conta deste computador pode gravar.";
  QTest::newRow("our link in a folder of ours") << "nosso" << 0755 << "";
}

// The chosen folder reached through a link to the user's private folder: followed only when
// it is ours in a folder nobody else can write; otherwise refused naming the link, and the
// private folder left empty.
void TstExtensaoInstalador::pelosLinks() {
  QFETCH(QString, link);
  QFETCH(int, modoDaPasta);
  QFETCH(QString, porque);
  std::unique_ptr<TestAccount> outra;
  if (link == "outra conta") {
    outra = std::make_unique<TestAccount>();
    if (!outra->ok()) QSKIP(qPrintable(outra->reason()));
  }
  static int vez = 0;
  const QString base = dir_.filePath(QStringLiteral("links%1").arg(++vez));
  const QString pasta = base + "/pasta", vitima = base + "/privada", atalho = pasta + "/link";
  QVERIFY(QDir().mkpath(pasta) && QDir().mkpath(vitima));
  QCOMPARE(::chmod(QFile::encodeName(vitima).constData(), 0700), 0);
  QVERIFY(QFile::link(vitima, atalho));
  if (outra)
    QCOMPARE(::lchown(QFile::encodeName(atalho).constData(), outra->uid(), outra->gid()), 0);
  QCOMPARE(::chmod(QFile::encodeName(pasta).constData(), mode_t(modoDaPasta)), 0);
  const QString destino = atalho + "/" + kNome;
  const QString status = instalar(atalho);
  if (porque.isEmpty()) {
    QCOMPARE(status, sucesso(destino) + " [abrir]");
    QCOMPARE(entradas(vitima), QStringList{kNome});
    QCOMPARE(entradas(vitima + "/" + kNome), kArquivos);
    return;
  }
  QCOMPARE(status, "Não foi possível gravar em " + destino + ". " + porque.arg(atalho));
  QCOMPARE(entradas(vitima), QStringList());
}

// Another account flips its link in a shared sticky folder between the user's private folder
// and a folder of its own, as fast as it can, while the user installs twenty times through
// it: every install is refused, and neither folder gets a single file.
void TstExtensaoInstalador::linkTrocadoDuranteAsGravacoes() {
  TestAccount outra;
  if (!outra.ok()) QSKIP(qPrintable(outra.reason()));
  const QString base = outra.reachableFolder();
  if (base.isEmpty()) QSKIP(qPrintable(outra.reason()));
  const QString comum = base + "/comum", vitima = base + "/privada", dele = base + "/dele";
  QVERIFY(QDir().mkpath(comum) && QDir().mkpath(vitima) && QDir().mkpath(dele));
  QCOMPARE(::chmod(QFile::encodeName(comum).constData(), 01777), 0);
  QCOMPARE(::chmod(QFile::encodeName(vitima).constData(), 0700), 0);
  QCOMPARE(::chown(QFile::encodeName(dele).constData(), outra.uid(), outra.gid()), 0);
  QCOMPARE(::chmod(QFile::encodeName(dele).constData(), 0777), 0);
  QVERIFY2(outra.reaches(comum, true), "the other account cannot write the shared folder");
  const QString script = QStringLiteral(R"(
import os, sys, time
comum, alvos, pare = sys.argv[1], sys.argv[2:4], sys.argv[4]
fim = time.time() + float(sys.argv[5])
n = 0
while not os.path.exists(pare) and time.time() < fim:
    tmp = os.path.join(comum, ".novo")
    try:
        os.symlink(alvos[n % 2], tmp)
        os.rename(tmp, os.path.join(comum, "link"))
        n += 1
    except OSError:
        try:
            os.unlink(tmp)
        except OSError:
            pass
print(n)
)");
  QProcess atacante;
  const uid_t uid = outra.uid();
  const gid_t gid = outra.gid();
  atacante.setChildProcessModifier([uid, gid] {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(97);
  });
  atacante.start("/usr/bin/python3", {"-c", script, comum, vitima, dele, base + "/pare",
                                      QString::number(TimeScale::timeout(120000) / 1000.0)});
  QVERIFY(atacante.waitForStarted(TimeScale::timeout(10000)));
  const QString atalho = comum + "/link";
  QVERIFY(
      QTest::qWaitFor([&] { return QFileInfo(atalho).isSymLink(); }, TimeScale::timeout(10000)));
  const QString esperado = "Não foi possível gravar em " + atalho + "/" + kNome + ". O link " +
                           atalho + " pertence a outra conta deste computador.";
  for (int i = 0; i < 20; ++i) QCOMPARE(instalar(atalho), esperado);
  QFile(base + "/pare").open(QIODevice::WriteOnly);
  if (!atacante.waitForFinished(TimeScale::timeout(20000))) atacante.kill();
  QCOMPARE(atacante.state(), QProcess::NotRunning);
  QVERIFY2(atacante.readAllStandardOutput().trimmed().toInt() > 20,
           atacante.readAllStandardError().constData());
  QCOMPARE(entradas(vitima), QStringList());
  QCOMPARE(entradas(dele), QStringList());
}

void TstExtensaoInstalador::tudoOuNada_data() {
  QTest::addColumn<QString>("como");     // "limite": RLIMIT_FSIZE; "disco": a small tmpfs
  QTest::addColumn<QString>("tamanho");  // of the tmpfs
  QTest::addColumn<bool>("anterior");    // a whole set installed there before
  QTest::addColumn<QString>("causa");
  QTest::newRow("size limit, an earlier set")
      << "limite"
      << "" << true << "arquivo maior que o limite permitido";
  QTest::newRow("size limit, nothing before")
      << "limite"
      << "" << false << "arquivo maior que o limite permitido";
  QTest::newRow("full disk, nothing before") << "disco"
                                             << "20k" << false << "disco cheio";
  QTest::newRow("full disk, an earlier set") << "disco"
                                             << "64k" << true << "disco cheio";
}

// A write that fails half way leaves what was there (the earlier set byte for byte, or no
// folder at all) and no working folder, and says which file and why; never "✓".
void TstExtensaoInstalador::tudoOuNada() {
  QFETCH(QString, como);
  QFETCH(QString, tamanho);
  QFETCH(bool, anterior);
  QFETCH(QString, causa);
  static int vez = 0;
  const QString pasta = dir_.filePath(QStringLiteral("cheia%1").arg(++vez));
  QVERIFY(QDir().mkpath(pasta));
  std::unique_ptr<Tmpfs> disco;
  if (como == "disco") {
    disco = std::make_unique<Tmpfs>(pasta, qPrintable(tamanho));
    if (!disco->ok) QSKIP("a tmpfs cannot be mounted here (needs root)");
  }
  const QString destino = pasta + "/" + kNome;
  QMap<QString, QByteArray> antes;
  if (anterior) {
    QCOMPARE(instalar(pasta), sucesso(destino) + " [abrir]");
    antes = conjunto(destino);
    QCOMPARE(antes.keys(), kArquivos);
  }
  QString status;
  if (como == "limite") {
    // The first file the set writes (background.js) is larger than 8 KiB.
    const auto handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit antigo{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &antigo), 0);
    rlimit limite = antigo;
    limite.rlim_cur = 8192;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    status = instalar(pasta);
    ::setrlimit(RLIMIT_FSIZE, &antigo);
    ::signal(SIGXFSZ, handler);
  } else {
    status = instalar(pasta);
  }
  const QString mantida =
      anterior ? QStringLiteral(" A extensão que já estava na pasta foi mantida.") : QString();
  const QRegularExpression esperado(
      "^" + QRegularExpression::escape("Não foi possível gravar em " + destino + ". ") +
      "Não consegui gravar ([a-z0-9]+\\.[a-z]+): " +
      QRegularExpression::escape(causa + "." + mantida) + "$");
  const QRegularExpressionMatch m = esperado.match(status);
  QVERIFY2(m.hasMatch(), qPrintable(status));
  QVERIFY2(kArquivos.contains(m.captured(1)), qPrintable(m.captured(1)));
  if (como == "limite") QCOMPARE(m.captured(1), QStringLiteral("background.js"));
  if (anterior) {
    QCOMPARE(entradas(pasta), QStringList{kNome});
    QCOMPARE(conjunto(destino), antes);
  } else {
    QCOMPARE(entradas(pasta), QStringList());
  }
}

// Installed over an earlier set holding a file this one does not ship (and the user's notes):
// the set is written whole, and what stays beside it is named where the success is said.
void TstExtensaoInstalador::sobreAnterior() {
  const QString pasta = dir_.filePath(QStringLiteral("anterior"));
  QVERIFY(QDir().mkpath(pasta));
  const QString destino = pasta + "/" + kNome;
  QCOMPARE(instalar(pasta), sucesso(destino) + " [abrir]");
  for (const char* n : {"old.js", "notas.txt"}) {
    QFile f(destino + "/" + n);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("de antes\n");
  }
  QCOMPARE(instalar(pasta),
           "<span style='color:#43a047'>✓ Extensão gravada em <b>" + destino +
               "</b> (8 arquivos). Agora carregue essa pasta no navegador (passos 2 a "
               "4).</span><br>Ficaram na pasta, fora da extensão (de uma versão anterior ou "
               "seus): notas.txt, old.js — apague-os se não forem seus. [abrir]");
  QStringList todos = kArquivos;
  todos << "notas.txt"
        << "old.js";
  todos.sort();
  QCOMPARE(entradas(destino), todos);
  // Once removed, nothing is named.
  QVERIFY(QFile::remove(destino + "/old.js"));
  QVERIFY(QFile::remove(destino + "/notas.txt"));
  QCOMPARE(instalar(pasta), sucesso(destino) + " [abrir]");
}

QTEST_MAIN(TstExtensaoInstalador)
#include "tst_extensao_instalador.moc"
