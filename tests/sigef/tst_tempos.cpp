// The two named waits and clocks of the SIGEF code: each reads its own environment variable at
// its first call, and a factor or clock set on one leaves the other's as it was.
#include <QtTest>

#include "sigef/TempoBases.h"
#include "sigef/TempoSigef.h"

namespace {

struct Tempo {
  double (*fator)();
  void (*setFator)(double);
  int (*ms)(int);
  QDateTime (*agora)();
  void (*setRelogio)(std::function<QDateTime()>);
};

Tempo tempo(const QString& nome) {
  if (nome == QLatin1String("bases"))
    return {&TempoBases::fator, &TempoBases::setFator, &TempoBases::ms, &TempoBases::agora,
            &TempoBases::setRelogio};
  return {&TempoSigef::fator, &TempoSigef::setFator, &TempoSigef::ms, &TempoSigef::agora,
          &TempoSigef::setRelogio};
}

}  // namespace

class TstTempos : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Before any call, as a test run sets them in the environment.
    qputenv("MRVD_BASES_TIME_FACTOR", "0.25");
    qputenv("MRVD_SIGEF_TIME_FACTOR", "0.5");
  }

  void variavel_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<double>("fator");
    QTest::addColumn<QList<int>>("ms");  // of 1000, 3 and 1 ms
    QTest::newRow("bases") << "bases" << 0.25 << QList<int>{250, 1, 1};
    QTest::newRow("sigef") << "sigef" << 0.5 << QList<int>{500, 2, 1};
  }

  void variavel() {
    QFETCH(QString, nome);
    QFETCH(double, fator);
    QFETCH(QList<int>, ms);
    const Tempo t = tempo(nome);
    QCOMPARE(t.fator(), fator);
    QCOMPARE((QList<int>{t.ms(1000), t.ms(3), t.ms(1)}), ms);
  }

  void separados_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("outro");
    QTest::newRow("bases") << "bases"
                           << "sigef";
    QTest::newRow("sigef") << "sigef"
                           << "bases";
  }

  void separados() {
    QFETCH(QString, nome);
    QFETCH(QString, outro);
    const Tempo t = tempo(nome), o = tempo(outro);
    const double antes = t.fator(), antesOutro = o.fator();
    t.setFator(2.0);
    t.setFator(0.0);  // outside (0, 100]: left as it was
    t.setFator(101.0);
    QCOMPARE((QList<double>{t.fator(), o.fator()}), (QList<double>{2.0, antesOutro}));
    t.setFator(antes);

    const QDateTime fixo(QDate(2025, 3, 1), QTime(12, 0));
    t.setRelogio([fixo] { return fixo; });
    QCOMPARE(t.agora(), fixo);
    QVERIFY(o.agora() != fixo);
    t.setRelogio({});
    QVERIFY(t.agora() != fixo);
  }
};

QTEST_GUILESS_MAIN(TstTempos)
#include "tst_tempos.moc"
