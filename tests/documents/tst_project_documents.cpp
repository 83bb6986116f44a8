// The per-project documents folder (keys checked against Python's hashlib) and the INCRA
// credential code.
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "documents/ProjectDocuments.h"
#include "tests/common/RunTool.h"

class TstProjectDocuments : public QObject {
  Q_OBJECT
 private slots:
  void key_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("identity");  // what Python hashes
    QTest::newRow("Windows path") << QStringLiteral("C:\\Obras\\Fazenda.mrvd")
                                  << QStringLiteral("x")
                                  << QStringLiteral("arquivo:c:/obras/fazenda.mrvd");
    QTest::newRow("same file, other spelling")
        << QStringLiteral("c:/obras/./fazenda.mrvd") << QString()
        << QStringLiteral("arquivo:c:/obras/fazenda.mrvd");
    QTest::newRow("dot-dot and doubled slashes")
        << QStringLiteral("/home/u//a/../Obra.MRVD") << QString()
        << QStringLiteral("arquivo:/home/u/obra.mrvd");
    QTest::newRow("unsaved, name trimmed")
        << QString() << QStringLiteral("  Desenho1 ") << QStringLiteral("nome:Desenho1");
    QTest::newRow("unsaved, no name") << QString() << QString() << QStringLiteral("nome:");
  }
  void key() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, identity);
    const RunTool::Result r =
        RunTool::python(QStringLiteral("import hashlib, sys\nprint('PastaDocumentosPorProjeto/' + "
                                       "hashlib.sha1(sys.argv[1].encode('utf-8')).hexdigest())"),
                        {identity});
    QCOMPARE(projectDocumentsKey(file, name), QString::fromUtf8(r.out).trimmed());
  }

  void folder() {
    QTemporaryDir dir;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString file = QStringLiteral("/obras/a.mrvd");
    QCOMPARE(projectDocumentsFolder(file, QString()), desktop);
    setProjectDocumentsFolder(file, QString(), dir.filePath(QStringLiteral("memorial.docx")));
    QCOMPARE(projectDocumentsFolder(file, QString()), dir.path());
    QCOMPARE(projectDocumentsFolder(QStringLiteral("/OBRAS/./a.mrvd"), QStringLiteral("outro")),
             dir.path());
    setProjectDocumentsFolder(file, QString(), QString());
    QCOMPARE(projectDocumentsFolder(file, QString()), dir.path());
    QCOMPARE(MrvdFile::settings()->value(projectDocumentsKey(file, QString())).toString(),
             dir.path());
    // Saved later under its file, the drawing no longer finds what its name remembered.
    setProjectDocumentsFolder(QString(), QStringLiteral("Desenho3"),
                              dir.filePath(QStringLiteral("x.pdf")));
    QCOMPARE(projectDocumentsFolder(QString(), QStringLiteral("Desenho3")), dir.path());
    QCOMPARE(projectDocumentsFolder(QStringLiteral("/obras/d3.mrvd"), QStringLiteral("Desenho3")),
             desktop);
    const QString gone = dir.path();
    dir.remove();
    QCOMPARE(projectDocumentsFolder(file, QString()), desktop);
    QCOMPARE(MrvdFile::settings()->value(projectDocumentsKey(file, QString())).toString(), gone);
  }

  void incra_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::newRow("after the word código")
        << QStringLiteral("Credenciado no INCRA - código abc1") << QStringLiteral("ABC1");
    QTest::newRow("the whole text") << QStringLiteral(" abc ") << QStringLiteral("abc");
    QTest::newRow("the last run wins")
        << QStringLiteral("código 123 ou 4567") << QStringLiteral("4567");
    QTest::newRow("no run") << QStringLiteral("  Credenciado INCRA  ")
                            << QStringLiteral("Credenciado INCRA");
    QTest::newRow("empty") << QStringLiteral("   ") << QString();
    QTest::newRow("accented neighbour")
        << QStringLiteral("códigoé ABCé X1Y2") << QStringLiteral("X1Y2");
  }
  void incra() {
    QFETCH(QString, text);
    QTEST(codigoIncraLimpo(text), "code");
  }

  void months() {
    QCOMPARE(
        mesesPortugues(),
        (QStringList{QStringLiteral("janeiro"), QStringLiteral("fevereiro"),
                     QStringLiteral("março"), QStringLiteral("abril"), QStringLiteral("maio"),
                     QStringLiteral("junho"), QStringLiteral("julho"), QStringLiteral("agosto"),
                     QStringLiteral("setembro"), QStringLiteral("outubro"),
                     QStringLiteral("novembro"), QStringLiteral("dezembro")}));
  }
};

QTEST_MAIN(TstProjectDocuments)
#include "tst_project_documents.moc"
