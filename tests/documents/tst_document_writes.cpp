// Failed writes of the property documents: a missing folder and a write cut by the
// file-size limit give the documents' messages and leave the old file byte for byte.
#include <sys/resource.h>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "documents/Anuencia.h"
#include "documents/ConfrontantesIO.h"
#include "documents/Memorial.h"
#include "documents/Requerimento.h"
#include "tests/common/DocumentFixtures.h"

namespace {

// Writes through `write` under a file-size limit of `limit` bytes; the old file must stay.
struct SizeLimit {
  rlimit old{};
  // The limit belongs to the whole process, so while this object lives a write to any regular file
  // is cut at the same size. Keep its scope to the one call under test.
  explicit SizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit l = old;
    // Only the soft limit moves. The hard limit stays as read, so the destructor can raise the
    // soft one again without privileges.
    l.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~SizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

using Writer = std::function<bool(const QString&, QString*)>;

// Each returned function builds its data afresh on every call, so the three writes in failures()
// share nothing but the path and the error string.
Writer writer(int kind) {
  switch (kind) {
    case 0:
      return [](const QString& p, QString* e) {
        Memorial::Data d = DocumentFixtures::memorial(QStringLiteral("memorial_12.json"));
        d.modelo = 2;
        return Memorial::generateDocx(p, d, e);
      };
    case 1:
      return [](const QString& p, QString* e) {
        Memorial::Data d = DocumentFixtures::memorial(QStringLiteral("memorial_12.json"));
        return Memorial::generatePdf(p, d, e);
      };
    case 2:
      return [](const QString& p, QString* e) {
        return Anuencia::generateDocx(p, DocumentFixtures::anuencia(QStringLiteral("viuva")), e);
      };
    case 3:
      return [](const QString& p, QString* e) {
        return Requerimento::generateDocx(
            p, DocumentFixtures::requerimento(QStringLiteral("casal")), e);
      };
    default:
      return [](const QString& p, QString* e) {
        // The names alone come to 200 × 30 = 6000 characters, well past the 2048 bytes that
        // failures() allows.
        std::vector<DrawingRecords::ConfrontanteEntry> v(200);
        for (auto& x : v) x.nome = QStringLiteral("Fulano de Tal; Beltrana de Tal");
        return ConfrontantesIO::exportCsv(p, v, {QStringLiteral("M-1")}, e);
      };
  }
}

}  // namespace

class TstDocumentWrites : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with
  // EFBIG instead, and the writer can report it.
  void initTestCase() { std::signal(SIGXFSZ, SIG_IGN); }

  // The number in each row selects the case in writer() and also names the row's file, so it must
  // be unique.
  void failures_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("missingFolder");  // the message; %1 the system's reason
    QTest::addColumn<QString>("cutShort");
    // Each names the cause of the first failing call.
    const QString create = QStringLiteral("Não foi possível criar o arquivo: pasta inexistente");
    const QString fail = QStringLiteral(
        "Falha ao gravar o conteúdo do arquivo: arquivo maior que o limite permitido.");
    QTest::newRow("memorial DOCX") << 0 << create << fail;
    QTest::newRow("memorial PDF") << 1
                                  << QStringLiteral(
                                         "não foi possível criar o PDF: pasta inexistente")
                                  << QStringLiteral(
                                         "não foi possível criar o PDF: arquivo maior que o limite "
                                         "permitido");
    QTest::newRow("consent letter") << 2 << create << fail;
    QTest::newRow("registry request") << 3 << create << fail;
    QTest::newRow("neighbours sheet")
        << 4 << QStringLiteral("Não foi possível criar o arquivo: pasta inexistente.")
        << QStringLiteral("Erro ao gravar o arquivo: arquivo maior que o limite permitido.");
  }
  void failures() {
    QFETCH(int, kind);
    QFETCH(QString, missingFolder);
    QFETCH(QString, cutShort);
    const Writer w = writer(kind);
    QString err;
    QVERIFY(!w(dir.filePath(QStringLiteral("nao/existe/doc")), &err));
    if (missingFolder.contains(QLatin1String("%1"))) {
      QVERIFY2(err.startsWith(missingFolder.left(missingFolder.indexOf(QLatin1String("%1")))),
               qPrintable(err));
      QVERIFY(err.size() > missingFolder.size());
    } else {
      QCOMPARE(err, missingFolder);
    }

    const QString path = dir.filePath(QStringLiteral("doc%1").arg(kind));
    const QByteArray old("conteúdo anterior, que deve ficar");
    {
      // The inner scope closes the file, which flushes the old bytes to disk before the writer
      // meets them.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(old);
    }
    // Clears the missing-folder message, so the later comparison sees only what the second write
    // reports.
    err.clear();
    bool ok;
    {
      // The limit ends with this block, before the checks run, so the test's own output and the
      // final write are not cut.
      SizeLimit limit(2048);
      ok = w(path, &err);
    }
    QVERIFY(!ok);
    QCOMPARE(err, cutShort);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    // The folder is shared by all rows, hence the filter. It matches substrings, so a partial file
    // such as doc2.tmp left beside doc2 would show up; a kind of 10 would also make doc10 match
    // doc1.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("doc%1").arg(kind)),
             QStringList{QStringLiteral("doc%1").arg(kind)});

    // And without the limit the write succeeds over it.
    f.close();
    // Success with the same path and data shows that the limit alone caused the failure above.
    QVERIFY2(w(path, &err), qPrintable(err));
  }
};

QTEST_MAIN(TstDocumentWrites)
#include "tst_document_writes.moc"
