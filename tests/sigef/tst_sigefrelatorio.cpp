// Findings of a SIGEF analysis report read from its text.
#include <QtTest>

#include "sigef/SigefRelatorio.h"
#include "tests/common/RunTool.h"

using SigefRelatorio::Achado;

// QFETCH and addColumn carry QList<Achado> through QVariant, which needs the type declared as a
// metatype, at global scope and ahead of its first use in the class.
Q_DECLARE_METATYPE(QList<Achado>)

class TstSigefRelatorio : public QObject {
  Q_OBJECT
  static Achado a(int tipo, const QString& texto, const QString& v = {}, const QString& d = {},
                  const QString& alt = {}) {
    // Fields a case leaves out stay null strings; QCOMPARE takes null and empty QString as equal,
    // so the cases need not tell them apart.
    Achado r;
    r.tipo = tipo;
    r.texto = texto;
    r.vertice = v;
    r.verticeDestino = d;
    r.altitude = alt;
    return r;
  }

 private slots:
  // A report printed to PDF by LibreOffice: found through the fonts' character maps,
  // with the findings that pdftotext's text of the same file gives.
  void reportPrintedByLibreOffice() {
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("relatorio.txt"));
    QFile f(txt);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One finding for each tipo the table below uses: an existing vertex (0), a malformed
    // neighbour on a limit (1) and plain text (2).
    f.write(QStringLiteral(
                "Relatório de análise do SIGEF\n"
                "[ERRO] O vértice QXZA-M-0012 já existe na base de dados com altitude de 812,4 m.\n"
                "[ALERTA] O limite QXZA-M-0012 -> QXZA-M-0013 possui um confrontante malformado "
                "(CNS vazio).\n[AVISO] Confrontação com o córrego Água Limpa.\n")
                .toUtf8());
    // Closing flushes QFile's buffer; soffice would otherwise read a short or empty file.
    f.close();
    // A profile inside the temporary directory keeps this run apart from a LibreOffice already
    // open, which would otherwise take over the request.
    const RunTool::Result c = RunTool::run(
        QStringLiteral("soffice"),
        {QStringLiteral("--headless"),
         QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
         dir.path(), txt});
    QCOMPARE(c.exitCode, 0);
    // The converter keeps the base name and changes only the suffix.
    const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
    const QList<Achado> achados = SigefRelatorio::analisarPdf(pdf);
    const RunTool::Result o =
        RunTool::run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // Both sides end in the same finding rules, so a difference points at the text extraction. The
    // fixed count of 3 stops two empty lists from passing as equal.
    const QList<Achado> esperado = SigefRelatorio::analisar(QString::fromUtf8(o.out));
    QCOMPARE(esperado.size(), 3);
    QCOMPARE(achados.size(), esperado.size());
    for (int i = 0; i < achados.size(); ++i) {
      QCOMPARE(achados[i].tipo, esperado[i].tipo);
      QCOMPARE(achados[i].vertice, esperado[i].vertice);
      QCOMPARE(achados[i].verticeDestino, esperado[i].verticeDestino);
      QCOMPARE(achados[i].altitude, esperado[i].altitude);
      QCOMPARE(achados[i].texto, esperado[i].texto);
    }
    // A path with no file gives an empty list.
    QVERIFY(SigefRelatorio::analisarPdf(dir.filePath(QStringLiteral("nada.pdf"))).isEmpty());
  }

  void analisar_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<Achado>>("esperado");
    const QString existe =
        QStringLiteral("O vértice ABCD-M-0012 já existe na base de dados com altitude de 812,4 m");
    // The heading before the tag and the date and page after the full stop are dropped, the full
    // stop stays, and 812,4 is written with three decimals as 812,400.
    QTest::newRow("existe")
        << QStringLiteral("Relatório\n[ERRO] %1. 12/03/2025 14:07 Página 1/2").arg(existe)
        << QList<Achado>{a(0, QStringLiteral("[ERRO] ") + existe + QLatin1Char('.'),
                           QStringLiteral("ABCD-M-0012"), {}, QStringLiteral("812,400"))};
    // The sentence is recognised without accents and in capitals, but the text keeps its own case.
    // With no full stop the finding runs to the end, and -3 becomes -3,000.
    QTest::newRow("sem acentos, maiusculas")
        << QStringLiteral("[AVISO] O VERTICE X-M-1 JA EXISTE NA BASE DE DADOS COM ALTITUDE DE -3 m")
        << QList<Achado>{
               a(0,
                 QStringLiteral(
                     "[AVISO] O VERTICE X-M-1 JA EXISTE NA BASE DE DADOS COM ALTITUDE DE -3 m"),
                 QStringLiteral("X-M-1"), {}, QStringLiteral("-3,000"))};
    // The arrow character is rewritten as -> and the line break as one blank, so the wrapped
    // sentence still matches and yields both vertices.
    QTest::newRow("seta")
        << QStringLiteral(
               "[ERRO] O limite A-M-1 \u2192 A-M-2 possui um confrontante\nmalformado (CNS vazio)")
        << QList<Achado>{a(
               1,
               QStringLiteral(
                   "[ERRO] O limite A-M-1 -> A-M-2 possui um confrontante malformado (CNS vazio)"),
               QStringLiteral("A-M-1"), QStringLiteral("A-M-2"))};
    // Without a full stop the first finding is cut at the date, which also drops "usuario x"; the
    // next tag opens a new finding on the same line, and that one ends at its full stop.
    QTest::newRow("dois na linha, data")
        << QStringLiteral(
               "[ALERTA] Sigma alto 01/02/2024 10:00 usuario x [ERRO] Falta CNS. Rodapé da página. "
               "Outro")
        << QList<Achado>{a(2, QStringLiteral("[ALERTA] Sigma alto")),
                         a(2, QStringLiteral("[ERRO] Falta CNS."))};
    // A full stop right after the tag does not end the finding; the one after y does.
    QTest::newRow("ponto no início") << QStringLiteral("[AVISO] .x y. z")
                                     << QList<Achado>{a(2, QStringLiteral("[AVISO] .x y."))};
    // Tags count only in capitals, unlike the sentences after them.
    QTest::newRow("minusculas") << QStringLiteral("[erro] nada [Aviso] nada") << QList<Achado>{};
    QTest::newRow("vazio") << QString() << QList<Achado>{};
  }
  void analisar() {
    QFETCH(QString, texto);
    QFETCH(QList<Achado>, esperado);
    const QList<Achado> r = SigefRelatorio::analisar(texto);
    QCOMPARE(r.size(), esperado.size());
    for (int i = 0; i < r.size(); ++i) {
      QCOMPARE(r[i].tipo, esperado[i].tipo);
      QCOMPARE(r[i].texto, esperado[i].texto);
      QCOMPARE(r[i].vertice, esperado[i].vertice);
      QCOMPARE(r[i].verticeDestino, esperado[i].verticeDestino);
      QCOMPARE(r[i].altitude, esperado[i].altitude);
    }
  }
};

// Q_OBJECT sits in a .cpp here, so the generated meta-object code has to be included after the
// class.
QTEST_GUILESS_MAIN(TstSigefRelatorio)
#include "tst_sigefrelatorio.moc"
