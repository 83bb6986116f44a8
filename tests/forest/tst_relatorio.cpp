// The report number text under other default locales, and the report header JSON.
#include <QJsonObject>
#include <QLocale>
#include <QtTest>
#include <cmath>

#include "forest/Interno.h"
#include "forest/Relatorio.h"

// Holds report numbers to one way of writing, a dot between thousands and a comma before decimals,
// under whichever default locale is set, and takes the report header to JSON and back. numero()
// runs once for each locale row of numero_data(), sets that locale before its first comparison and
// ends by putting the C locale back. info() works on the header struct, then on the table heading
// counts and the defaults of an empty package.
class TstRelatorio : public QObject {
  Q_OBJECT
 private slots:
  void numero_data() {
    QTest::addColumn<QString>("local");
    for (const char* l : {"C", "de_DE", "pt_BR", "en_US"})
      QTest::newRow(l) << QString::fromLatin1(l);
  }
  void numero() {
    QFETCH(QString, local);
    QLocale::setDefault(QLocale(local));
    QCOMPARE(Relatorio::num(1234.5, 2), QStringLiteral("1.234,50"));
    QCOMPARE(Relatorio::num(1234.5, 1), QStringLiteral("1.234,5"));
    QCOMPARE(Relatorio::num(1080, 0), QStringLiteral("1.080"));
    QCOMPARE(Relatorio::num(6.2, 2), QStringLiteral("6,20"));
    QCOMPARE(Relatorio::num(-2.5, 1), QStringLiteral("-2,5"));
    QCOMPARE(Relatorio::num(12.4, 0), QStringLiteral("12"));
    QCOMPARE(Relatorio::num(0, 0), QStringLiteral("0"));
    // Exact halves go to the even figure, as printf (and Python's "%.0f") round them.
    QCOMPARE(Relatorio::num(562.5, 0), QStringLiteral("562"));
    QCOMPARE(Relatorio::num(563.5, 0), QStringLiteral("564"));
    QCOMPARE(Relatorio::num(-2.5, 0), QStringLiteral("-2"));
    QCOMPARE(Relatorio::num(0.125, 2), QStringLiteral("0,12"));
    QCOMPARE(Relatorio::num(0.25, 1), QStringLiteral("0,2"));
    QCOMPARE(Relatorio::num(2.675, 2), QStringLiteral("2,67"));  // below its half in binary
    // A value that is not finite prints as a dash, so neither "nan" nor "inf" reaches the text.
    QCOMPARE(Relatorio::num(std::nan(""), 3), QStringLiteral("—"));
    QCOMPARE(Relatorio::num(-INFINITY, 0), QStringLiteral("—"));
    // br() writes the decimal comma without grouping: 1234.5 gives 1234,5 here and 1.234,5 from
    // num().
    QCOMPARE(Inventario::br(1234.5, 1), QStringLiteral("1234,5"));
    QCOMPARE(Inventario::br(2.0, 0), QStringLiteral("2"));
    QCOMPARE(Lumbrasi::rs(1234.5), QStringLiteral("R$ 1.234,50"));
    QLocale::setDefault(QLocale::c());
  }

  void info() {
    const Relatorio::Info vazio = Relatorio::infoDeJson({});
    QVERIFY(vazio.inventario.isEmpty() && vazio.art.isEmpty());
    // A number where a string is expected reads as an empty field.
    QCOMPARE(Relatorio::infoDeJson(QJsonObject{{QStringLiteral("crea"), 5}}).crea, QString());
    // Seven different letters, so that a field read from another field's key would show.
    Relatorio::Info i{"a", "b", "c", "d", "e", "f", "g"};
    const QJsonObject o = Relatorio::infoParaJson(i);
    QCOMPARE(o.size(), 7);
    const Relatorio::Info j = Relatorio::infoDeJson(o);
    QCOMPARE(QStringList({j.inventario, j.fazenda, j.municipio, j.proprietario, j.responsavel,
                          j.crea, j.art}),
             (QStringList{"a", "b", "c", "d", "e", "f", "g"}));
    // The fallback "?" would come back if the key were left out: an empty header still writes
    // "art", as an empty string.
    QCOMPARE(Relatorio::infoParaJson({}).value(QStringLiteral("art")).toString(QStringLiteral("?")),
             QString());
    QCOMPARE(Relatorio::kCabTalhoes.size(), 15);
    QCOMPARE(Relatorio::kCabEstat.size(), 9);
    QCOMPARE(Relatorio::kCabParcelas.size(), 11);
    QCOMPARE(Relatorio::Pacote{}.criador, QStringLiteral("LUMBRASI"));
    QCOMPARE(Relatorio::Pacote{}.entrada.cfg.area, 400.0);
  }
};

QTEST_GUILESS_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
