// Work run off the GUI thread lets no exception out: the wrapper's failed results, in the
// shapes the workers hand back, and the fan-out that throws again only on its caller.
#include <QtTest>

#include <atomic>
#include <new>
#include <stdexcept>

#include "base/SemExcecao.h"

namespace {
struct ComError {
  bool ok = false;
  QString error;
  int n = 7;
};
struct ComErro {
  QString erro;
};
struct ComResultado {
  struct {
    QString error;
  } result;
};
[[noreturn]] void lancar(bool memoria) {
  if (memoria) throw std::bad_alloc();
  throw std::runtime_error("x");
}
}  // namespace

class TstSemExcecao : public QObject {
  Q_OBJECT
 private slots:
  void failedResults_data();
  void failedResults();
  void helperThreads();
};

void TstSemExcecao::failedResults_data() {
  QTest::addColumn<bool>("memoria");
  QTest::addColumn<QString>("texto");
  QTest::newRow("memory") << true << "memória insuficiente";
  QTest::newRow("anything else") << false << "falha interna";
}

// Each shape of result carries the sentence where its failure goes; work that does not throw
// gives its own value.
void TstSemExcecao::failedResults() {
  QFETCH(bool, memoria);
  QFETCH(QString, texto);
  const ComError e = SemExcecao::valor([&]() -> ComError { lancar(memoria); });
  QCOMPARE(e.error, texto);
  QCOMPARE(e.ok, false);
  QCOMPARE(e.n, 7);  // the rest as a default one
  QCOMPARE(SemExcecao::valor([&]() -> ComErro { lancar(memoria); }).erro, texto);
  QCOMPARE(SemExcecao::valor([&]() -> ComResultado { lancar(memoria); }).result.error, texto);
  QCOMPARE(SemExcecao::valor([&]() -> QString { lancar(memoria); }), QString());
  QCOMPARE(SemExcecao::valorOu([&]() -> int { lancar(memoria); },
                               [](const QString& t) { return int(t.size()); }),
           int(texto.size()));
  QString erro = QStringLiteral("antes");
  QVERIFY(!SemExcecao::executar([&] { lancar(memoria); }, &erro));
  QCOMPARE(erro, texto);
  erro = QStringLiteral("antes");
  QVERIFY(SemExcecao::executar([] {}, &erro));
  QCOMPARE(erro, QStringLiteral("antes"));
  QCOMPARE(SemExcecao::valor([] { return ComErro{QStringLiteral("dele")}; }).erro,
           QStringLiteral("dele"));
}

// A throw on a helper thread or on the caller's own share comes back on the caller once every
// thread has ended; without one, every share ran.
void TstSemExcecao::helperThreads() {
  for (const int quem : {0, 3}) {
    std::atomic<int> feitos{0};
    bool lancou = false;
    try {
      SemExcecao::emFios(6, [&](int k) {
        if (k == quem) throw std::bad_alloc();
        QThread::msleep(20);
        ++feitos;
      });
    } catch (const std::bad_alloc&) {
      lancou = true;
    }
    QVERIFY(lancou);
    QCOMPARE(feitos.load(), 5);  // the others had ended by then
  }
  std::atomic<int> soma{0};
  SemExcecao::emFios(4, [&](int k) { soma += 1 << k; });
  QCOMPARE(soma.load(), 15);
  SemExcecao::emFios(0, [&](int k) { soma += 100 + k; });  // at least the caller's share
  QCOMPARE(soma.load(), 115);
}

QTEST_GUILESS_MAIN(TstSemExcecao)
#include "tst_sem_excecao.moc"
