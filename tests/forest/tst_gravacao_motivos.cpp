// Every file the forest program writes (the project, the report as PDF, DOCX and XLSX) says
// why a write failed, in Portuguese and from the first failing call, and keeps the old file
// byte for byte: a file-size limit, a full disk, a read-only folder, a missing folder.
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <optional>

#include "forest/Projeto.h"
#include "forest/Relatorio.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/ProjetoFloresta.h"
#include "tests/common/WriteFailures.h"

namespace {

// Runs four writers against four causes of failure, sixteen rows in all, and checks that each call
// returns false, gives the exact message and leaves the earlier file untouched. The data slot
// composes the expected message for each pair. The test slot then prepares a folder, plants an old
// file where the folder exists, and brings the cause about. Limits on the process itself last only
// for the writer's call, and the folder's permissions are restored before the results are checked.
enum class Causa { Limite, DiscoCheio, SomenteLeitura, PastaInexistente };

using Escritor = std::function<bool(const QString&, QString*)>;

// Gives the writers one common signature. The sample data are static: built on the first call,
// shared by all rows, and usable in the lambdas without a capture. Any name other than the first
// three gets the xlsx writer.
Escritor escritor(const QString& qual) {
  static const Relatorio::Pacote pacote = ProjetoFloresta::pacote(ProjetoFloresta::Tamanho{});
  static const Lumbrasi::Projeto projeto = ProjetoFloresta::gerar(ProjetoFloresta::Tamanho{});
  if (qual == QLatin1String("projeto"))
    return [](const QString& c, QString* e) { return Lumbrasi::salvar(c, projeto, e); };
  if (qual == QLatin1String("pdf"))
    return [](const QString& c, QString* e) { return Relatorio::pdf(c, pacote, e); };
  if (qual == QLatin1String("docx"))
    return [](const QString& c, QString* e) { return Relatorio::docx(c, pacote, e); };
  return [](const QString& c, QString* e) { return Relatorio::xlsx(c, pacote, e); };
}

// The marker text keeps a missing file from looking like an empty one when compared with the old
// content.
QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}

}  // namespace

Q_DECLARE_METATYPE(Causa)

class TstGravacaoMotivos : public QObject {
  Q_OBJECT
 private slots:
  // By default SIGXFSZ ends the process when a write passes the file-size limit. Ignored, it lets
  // the write return an error that the writer can report.
  void initTestCase() { std::signal(SIGXFSZ, SIG_IGN); }
  void falhaDizOMotivo_data();
  void falhaDizOMotivo();
};

void TstGravacaoMotivos::falhaDizOMotivo_data() {
  QTest::addColumn<QString>("qual");
  QTest::addColumn<Causa>("causa");
  QTest::addColumn<QString>("mensagem");  // %1, where there is one: the path
  const QString projeto = QStringLiteral("Não foi possível gravar:\n%1\nMotivo: %2.");
  const QString pdf = QStringLiteral("Não foi possível criar o PDF:\n%1\nMotivo: %2.");
  // The workbook and the document name no path (the window shows it beside).
  const QString abrir = QStringLiteral("Não foi possível criar o arquivo: %1");
  const QString gravar = QStringLiteral("Falha ao gravar o conteúdo do arquivo: %1.");
  const struct {
    Causa causa;
    const char* nome;
    const char* motivo;
    bool naAbertura;  // the failure comes when the file is created, not while it is written
  } causas[] = {{Causa::Limite, "limite", "arquivo maior que o limite permitido", false},
                {Causa::DiscoCheio, "disco cheio", "disco cheio", false},
                {Causa::SomenteLeitura, "pasta somente leitura", "sem permissão na pasta", true},
                {Causa::PastaInexistente, "pasta inexistente", "pasta inexistente", true}};
  for (const auto& c : causas) {
    const QString motivo = QString::fromUtf8(c.motivo);
    // The two-string arg replaces both places in one pass, so putting "%1" back for itself keeps
    // that place open for the path, known only when the test runs.
    QTest::newRow(QByteArray("projeto, ") + c.nome)
        << "projeto" << c.causa << projeto.arg(QStringLiteral("%1"), motivo);
    QTest::newRow(QByteArray("pdf, ") + c.nome)
        << "pdf" << c.causa << pdf.arg(QStringLiteral("%1"), motivo);
    // Here the wording depends on the moment of failure: abrir when the file cannot be created,
    // gravar when its content cannot be written.
    for (const char* zip : {"docx", "xlsx"})
      QTest::newRow(QByteArray(zip) + ", " + c.nome)
          << zip << c.causa << (c.naAbertura ? abrir : gravar).arg(motivo);
  }
}

void TstGravacaoMotivos::falhaDizOMotivo() {
  QFETCH(QString, qual);
  QFETCH(Causa, causa);
  QFETCH(QString, mensagem);
  QTemporaryDir dir;
  // Declared after dir, so it is destroyed first, while the folder that holds it still exists.
  WriteFailures::SmallDisk disco(dir.filePath(QStringLiteral("pequeno")), "size=64k");
  if (causa == Causa::DiscoCheio && !disco.mounted) QSKIP(qPrintable(disco.why));
  QString pasta = causa == Causa::DiscoCheio ? disco.path : dir.filePath(QStringLiteral("saida"));
  if (causa == Causa::PastaInexistente)
    pasta = dir.filePath(QStringLiteral("nao/existe"));
  else
    QVERIFY(QDir().mkpath(pasta));
  const QString caminho = pasta + QStringLiteral("/inventario.") + qual;
  const QByteArray antigo("o arquivo anterior, que deve ficar como está");
  if (causa != Causa::PastaInexistente) {
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(antigo), antigo.size());
  }
  // The disk is filled only after the old file is in place, which would otherwise find no room.
  if (causa == Causa::DiscoCheio) QVERIFY(disco.fill());
  if (causa == Causa::SomenteLeitura)
    QVERIFY(QFile::setPermissions(
        pasta, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
  QString erro;
  bool ok = true;
  {
    // Each optional is filled only for its own cause, and both end with this block, so the checks
    // below run without the limits.
    std::optional<FileSizeLimit> limite;
    if (causa == Causa::Limite) limite.emplace(1024);
    std::optional<WriteFailures::OrdinaryFileAccess> comum;
    if (causa == Causa::SomenteLeitura) comum.emplace();
    ok = escritor(qual)(caminho, &erro);
  }
  // Done before the first check, because a failed QVERIFY returns at once and the temporary folder
  // could then not be emptied.
  QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QVERIFY(!ok);
  QCOMPARE(erro, mensagem.contains(QLatin1String("%1")) ? mensagem.arg(caminho) : mensagem);
  if (causa != Causa::PastaInexistente) {
    QCOMPARE(ler(caminho), antigo);
    // Hidden files are listed too, so a temporary file left by a failed write makes the row fail.
    QStringList ficou = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    ficou.removeAll(QStringLiteral(".enchimento"));
    QCOMPARE(ficou, QStringList{QStringLiteral("inventario.") + qual});
  } else {
    // The writer must not create the missing folder on its own.
    QVERIFY(!QFileInfo::exists(pasta));
  }
}

QTEST_MAIN(TstGravacaoMotivos)
#include "tst_gravacao_motivos.moc"
