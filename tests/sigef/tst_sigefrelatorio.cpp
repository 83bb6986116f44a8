// Findings of a SIGEF analysis report read from its text.
#include <QtTest>

#include "sigef/SigefRelatorio.h"

using SigefRelatorio::Achado;

Q_DECLARE_METATYPE(QList<Achado>)

class TstSigefRelatorio : public QObject {
  Q_OBJECT
  static Achado a(int tipo, const QString& texto, const QString& v = {}, const QString& d = {},
                  const QString& alt = {}) {
    Achado r;
    r.tipo = tipo;
    r.texto = texto;
    r.vertice = v;
    r.verticeDestino = d;
    r.altitude = alt;
    return r;
  }

 private slots:
  void analisar_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<Achado>>("esperado");
    const QString existe = QStringLiteral("O vértice ABCD-M-0012 já existe na base de dados com altitude de 812,4 m");
    QTest::newRow("existe") << QStringLiteral("Relatório\n[ERRO] %1. 12/03/2025 14:07 Página 1/2").arg(existe)
        << QList<Achado>{a(0, QStringLiteral("[ERRO] ") + existe + QLatin1Char('.'),
                           QStringLiteral("ABCD-M-0012"), {}, QStringLiteral("812,400"))};
    QTest::newRow("sem acentos, maiusculas") << QStringLiteral("[AVISO] O VERTICE X-M-1 JA EXISTE NA BASE DE DADOS COM ALTITUDE DE -3 m")
        << QList<Achado>{a(0, QStringLiteral("[AVISO] O VERTICE X-M-1 JA EXISTE NA BASE DE DADOS COM ALTITUDE DE -3 m"),
                           QStringLiteral("X-M-1"), {}, QStringLiteral("-3,000"))};
    QTest::newRow("seta") << QStringLiteral("[ERRO] O limite A-M-1 \u2192 A-M-2 possui um confrontante\nmalformado (CNS vazio)")
        << QList<Achado>{a(1, QStringLiteral("[ERRO] O limite A-M-1 -> A-M-2 possui um confrontante malformado (CNS vazio)"),
                           QStringLiteral("A-M-1"), QStringLiteral("A-M-2"))};
    QTest::newRow("dois na linha, data") << QStringLiteral(
        "[ALERTA] Sigma alto 01/02/2024 10:00 usuario x [ERRO] Falta CNS. Rodapé da página. Outro")
        << QList<Achado>{a(2, QStringLiteral("[ALERTA] Sigma alto")),
                         a(2, QStringLiteral("[ERRO] Falta CNS."))};
    QTest::newRow("ponto no início") << QStringLiteral("[AVISO] .x y. z")
        << QList<Achado>{a(2, QStringLiteral("[AVISO] .x y."))};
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

QTEST_GUILESS_MAIN(TstSigefRelatorio)
#include "tst_sigefrelatorio.moc"
