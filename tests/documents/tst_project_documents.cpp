// The per-project documents folder (keys checked against Python's hashlib), the INCRA
// credential code, the technician the memorial's credential lines name and the property data
// kept for a drawing.
#include <QDir>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "documents/ProjectDocuments.h"
#include "tests/common/RunTool.h"

// Feeds fixed inputs to the free functions of ProjectDocuments.h and compares what they return. A
// slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. folder and technician also write to the shared MrvdFile::settings(), so each must set up
// the keys it relies on.
class TstProjectDocuments : public QObject {
  Q_OBJECT
 private slots:
  // The identity column holds the text that gets hashed, not the finished key. A drawing with a
  // file is known by "arquivo:" and its normalised path; the name counts only when the file is
  // empty, so the "x" of the first row leaves no trace.
  void key_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("identity");  // what Python hashes
    QTest::newRow("Windows path") << QStringLiteral("C:\\Obras\\Fazenda.mrvd")
                                  << QStringLiteral("x")
                                  << QStringLiteral("arquivo:c:/obras/fazenda.mrvd");
    // Must hash the same text as the row above, so that two spellings of one path share one
    // remembered folder.
    QTest::newRow("same file, other spelling")
        << QStringLiteral("c:/obras/./fazenda.mrvd") << QString()
        << QStringLiteral("arquivo:c:/obras/fazenda.mrvd");
    // The doubled slash collapses and "a/.." cancels out, leaving /home/u/obra.mrvd once the path
    // is lowercased.
    QTest::newRow("dot-dot and doubled slashes")
        << QStringLiteral("/home/u//a/../Obra.MRVD") << QString()
        << QStringLiteral("arquivo:/home/u/obra.mrvd");
    // Unlike a path, a name keeps its capitals; only the blanks around it go.
    QTest::newRow("unsaved, name trimmed")
        << QString() << QStringLiteral("  Desenho1 ") << QStringLiteral("nome:Desenho1");
    // Unsaved drawings without a name all share this one key.
    QTest::newRow("unsaved, no name") << QString() << QString() << QStringLiteral("nome:");
  }
  void key() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, identity);
    // Python computes the SHA-1 so that the expected key does not come from the code under test.
    // The identity travels as a command argument, which spares it any quoting inside the script.
    const RunTool::Result r =
        RunTool::python(QStringLiteral("import hashlib, sys\nprint('PastaDocumentosPorProjeto/' + "
                                       "hashlib.sha1(sys.argv[1].encode('utf-8')).hexdigest())"),
                        {identity});
    QCOMPARE(projectDocumentsKey(file, name), QString::fromUtf8(r.out).trimmed());
  }

  // The steps build on one another: nothing usable stored, a folder stored, an empty path given,
  // and at last the stored folder deleted.
  void folder() {
    QTemporaryDir dir;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString file = QStringLiteral("/obras/a.mrvd");
    QCOMPARE(projectDocumentsFolder(file, QString()), desktop);
    // A document path goes in and its folder is kept. memorial.docx is never created, so the
    // document itself need not exist.
    setProjectDocumentsFolder(file, QString(), dir.filePath(QStringLiteral("memorial.docx")));
    QCOMPARE(projectDocumentsFolder(file, QString()), dir.path());
    // With a file present the name "outro" is ignored, and the other spelling leads to the same
    // key.
    QCOMPARE(projectDocumentsFolder(QStringLiteral("/OBRAS/./a.mrvd"), QStringLiteral("outro")),
             dir.path());
    // An empty path must neither clear nor replace the folder already stored.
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
    // A stored folder that no longer exists gives way to the desktop, but only in the answer: the
    // setting keeps the old path, as the next check shows.
    QCOMPARE(projectDocumentsFolder(file, QString()), desktop);
    QCOMPARE(MrvdFile::settings()->value(projectDocumentsKey(file, QString())).toString(), gone);
  }

  void incra_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    // A code that is found comes back in capitals, abc1 as ABC1, while the next row gets its text
    // back trimmed and in its own case.
    QTest::newRow("after the word código")
        << QStringLiteral("Credenciado no INCRA - código abc1") << QStringLiteral("ABC1");
    QTest::newRow("the whole text") << QStringLiteral(" abc ") << QStringLiteral("abc");
    QTest::newRow("the last run wins")
        << QStringLiteral("código 123 ou 4567") << QStringLiteral("4567");
    // Without a code the whole text is returned, trimmed, rather than an empty string.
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

  // The technician the memorial's credential lines name, as the letters and the request
  // take him when their own settings are blank.
  void credentials_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("found");  // title, CREA, INCRA code
    // The title is what stands before " - CREA", and the number loses its colon.
    QTest::newRow("the memorial's placeholder form")
        << "Engenheiro Agrimensor - CREA: 1234567890/D\nCredenciado no INCRA - código T6AB"
        << QStringList{"Engenheiro Agrimensor", "1234567890/D", "T6AB"};
    // A comma also ends the title; the state "-MG" and the "nº" are left out of the number.
    QTest::newRow("state after CREA, nº, code after the word")
        << "Eng. Civil, CREA-MG nº 5060708090\nCódigo INCRA: XK9"
        << QStringList{"Eng. Civil", "5060708090", "XK9"};
    QTest::newRow("only the INCRA line")
        << "  \nCredenciado INCRA - código AB1 " << QStringList{"", "", "AB1"};
    // Another council's line gives neither title nor number. An INCRA line without a code gives an
    // empty code here, whereas codigoIncraLimpo alone would hand back the text.
    QTest::newRow("another council's registration, INCRA without code")
        << "Técnico em Agrimensura - CFT 123\nCredenciado no INCRA" << QStringList{"", "", ""};
    // The first line settles the registration even though it has no title, so "Agrimensor" from
    // the second line is not borrowed.
    QTest::newRow("the first registration wins")
        << "CREA 111/D\nAgrimensor - CREA 222/D" << QStringList{"", "111/D", ""};
    QTest::newRow("nothing") << QString() << QStringList{"", "", ""};
  }
  void credentials() {
    QFETCH(QString, lines);
    QFETCH(QStringList, found);
    const Profissional p = profissionalDasCredenciais(lines);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{p.titulo, p.crea, p.codigoIncra}), found);
  }

  // The letters' and the request's own settings first; the memorial's lines fill the blanks.
  void technician() {
    QSettings& s = *MrvdFile::settings();
    // Removes every key of the group, so that values left by an earlier run cannot fill the
    // blanks.
    s.remove(QStringLiteral("Profissional"));
    s.setValue(QStringLiteral("Profissional/credenciais"),
               QStringLiteral("Engenheiro Agrimensor - CREA: 1234567890/D\nCredenciado no INCRA "
                              "- código T6AB"));
    s.setValue(QStringLiteral("Profissional/nome"), QStringLiteral("Ana Prado"));
    Profissional p = profissionalLembrado();
    QCOMPARE((QStringList{p.titulo, p.nome, p.crea, p.codigoIncra}),
             (QStringList{"Engenheiro Agrimensor", "Ana Prado", "1234567890/D", "T6AB"}));
    // Each setting overrides only its own field: crea and codigoIncra now win, while the title
    // still comes from the credential lines.
    s.setValue(QStringLiteral("Profissional/crea"), QStringLiteral("MG-99/D"));
    // The setting may hold a whole phrase; only the code QWE1 is taken from it.
    s.setValue(QStringLiteral("Profissional/codigoIncra"), QStringLiteral("Código INCRA: QWE1"));
    p = profissionalLembrado();
    QCOMPARE((QStringList{p.titulo, p.crea, p.codigoIncra}),
             (QStringList{"Engenheiro Agrimensor", "MG-99/D", "QWE1"}));
  }

  // The property data kept for a drawing: blank texts never replace kept ones, the block wins.
  void propertyData() {
    DadosDoImovel kept;
    kept.imovel = QStringLiteral("Sítio A");
    kept.matricula = QStringLiteral("1");
    DadosDoImovel typed;
    typed.imovel = QStringLiteral("  ");
    typed.matricula = QStringLiteral(" 2 ");
    typed.bairro = QStringLiteral("Centro");
    // The blank imovel leaves "Sítio A" in place, " 2 " replaces "1" after trimming, and bairro is
    // added. The JSON leaves out fields that are empty.
    const DadosDoImovel joined = juntarDadosDoImovel(kept, typed);
    QCOMPARE(dadosDoImovelJson(joined),
             (QJsonObject{{"imovel", "Sítio A"}, {"matricula", "2"}, {"bairro", "Centro"}}));
    // A number where a text is expected is dropped, not converted, so matricula 3 disappears.
    QCOMPARE(dadosDoImovelJson(dadosDoImovelDeJson(
                 QJsonObject{{"imovel", "B"}, {"matricula", 3}, {"estado", "MG"}})),
             (QJsonObject{{"imovel", "B"}, {"estado", "MG"}}));
    DadosDoImovel block;
    block.imovel = QStringLiteral("Fazenda do bloco");
    // The block comes first and the joined data only fills its gaps, so "Sítio A" does not replace
    // the block's own name.
    QCOMPARE(
        dadosDoImovelJson(completarDadosDoImovel(block, joined)),
        (QJsonObject{{"imovel", "Fazenda do bloco"}, {"matricula", "2"}, {"bairro", "Centro"}}));
  }

  // The list starts at index 0 with janeiro, so month number m is found at m - 1.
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
