// The worker queue alone: asks waiting behind a running job coalesce into the latest, only
// the newest result of a kind is delivered, file jobs are never merged nor dropped, every
// result arrives on the GUI thread, and the end waits for the file jobs still queued.
#include <QThread>
#include <QtTest>

#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "forest/FilaProcessamento.h"
#include "tests/forest/EsperaJanela.h"

using Tipo = FilaProcessamento::Tipo;

namespace {

// What ran on the worker and what was delivered on the GUI thread, in order.
struct Registro {
  std::mutex trava;
  QStringList rodou;
  QStringList entregue;
  bool foraDaGui = false;
};

FilaProcessamento::Trabalho trabalho(const std::shared_ptr<Registro>& reg, const QString& nome) {
  return [reg, nome]() -> std::function<void()> {
    {
      std::lock_guard<std::mutex> b(reg->trava);
      reg->rodou << nome;
    }
    return [reg, nome] {
      if (QThread::currentThread() != qApp->thread()) reg->foraDaGui = true;
      reg->entregue << nome;
    };
  };
}

QStringList rodou(const std::shared_ptr<Registro>& reg) {
  std::lock_guard<std::mutex> b(reg->trava);
  return reg->rodou;
}

}  // namespace

class TstFilaProcessamento : public QObject {
  Q_OBJECT

 private slots:
  void juntaEEntrega_data() {
    QTest::addColumn<QStringList>(
        "pedidos");  // "p:name" processing, "o:name" budget, "a:name" file
    QTest::addColumn<QStringList>("rodam");
    QTest::addColumn<QStringList>("entregues");
    QTest::newRow("processing asks behind a running one become one run of the latest")
        << QStringList({"p:1", "p:2", "p:3", "p:4"}) << QStringList({"1", "4"})
        << QStringList({"4"});
    QTest::newRow("a lone ask runs and is delivered")
        << QStringList({"p:1"}) << QStringList({"1"}) << QStringList({"1"});
    QTest::newRow("budget and processing coalesce each on its own")
        << QStringList({"p:1", "o:a", "p:2", "o:b", "p:3"}) << QStringList({"1", "b", "3"})
        << QStringList({"b", "3"});
    QTest::newRow("file jobs are all written, in order")
        << QStringList({"a:x", "a:y", "a:z"}) << QStringList({"x", "y", "z"})
        << QStringList({"x", "y", "z"});
    QTest::newRow("a file job between two processing asks")
        << QStringList({"p:1", "a:x", "p:2", "p:3"}) << QStringList({"1", "x", "3"})
        << QStringList({"x", "3"});
  }
  void juntaEEntrega() {
    QFETCH(QStringList, pedidos);
    QFETCH(QStringList, rodam);
    QFETCH(QStringList, entregues);
    auto reg = std::make_shared<Registro>();
    Portao portao;
    FilaProcessamento fila;
    fila.definirGancho([&portao](Tipo) { portao.esperar(); });
    bool primeiro = true;
    for (const QString& p : pedidos) {
      const Tipo tipo = p.startsWith("p:")   ? Tipo::Processamento
                        : p.startsWith("o:") ? Tipo::Orcamento
                                             : Tipo::Arquivo;
      fila.pedir(tipo, trabalho(reg, p.mid(2)));
      QVERIFY(!fila.ocioso());
      // The first job is held at the gate before the others are asked.
      if (primeiro) QTRY_COMPARE_WITH_TIMEOUT(portao.chegaram(), 1, TimeScale::timeout(20000));
      primeiro = false;
    }
    QCOMPARE(fila.gravando(), pedidos.join(',').contains("a:"));
    portao.abrir();
    QTRY_VERIFY_WITH_TIMEOUT(fila.ocioso(), TimeScale::timeout(20000));
    QCOMPARE(rodou(reg), rodam);
    QCOMPARE(reg->entregue, entregues);
    QVERIFY(!reg->foraDaGui);
    QVERIFY(!fila.gravando());
  }

  void estado() {
    // Outstanding work is announced once when it begins and once when it ends.
    auto reg = std::make_shared<Registro>();
    FilaProcessamento fila;
    QSignalSpy spy(&fila, &FilaProcessamento::estadoMudou);
    QVERIFY(fila.ocioso());
    fila.pedir(Tipo::Processamento, trabalho(reg, "1"));
    QCOMPARE(spy.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(fila.ocioso(), TimeScale::timeout(20000));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(reg->entregue, QStringList({"1"}));
  }

  void trabalhoQueLanca_data() {
    QTest::addColumn<bool>("memoria");
    QTest::addColumn<QString>("porque");
    QTest::newRow("memory") << true << "memória insuficiente";
    QTest::newRow("anything else") << false << "falha interna";
  }
  void trabalhoQueLanca() {
    // A job that throws ends as a failure said on the GUI thread, the worker goes on with the
    // next job, and the queue ends idle.
    QFETCH(bool, memoria);
    QFETCH(QString, porque);
    auto reg = std::make_shared<Registro>();
    FilaProcessamento fila;
    QList<QPair<Tipo, QString>> falhas;
    bool naGui = true;
    connect(&fila, &FilaProcessamento::falhou, this, [&](Tipo tipo, const QString& texto) {
      naGui = naGui && QThread::currentThread() == qApp->thread();
      falhas.append({tipo, texto});
    });
    fila.pedir(Tipo::Arquivo, [memoria]() -> std::function<void()> {
      if (memoria) throw std::bad_alloc();
      throw std::runtime_error("x");
    });
    fila.pedir(Tipo::Arquivo, trabalho(reg, "depois"));
    QTRY_VERIFY_WITH_TIMEOUT(fila.ocioso(), TimeScale::timeout(20000));
    QCOMPARE(falhas.size(), 1);
    QCOMPARE(falhas.first().first, Tipo::Arquivo);
    QCOMPARE(falhas.first().second, porque);
    QVERIFY(naGui);
    QCOMPARE(reg->entregue, QStringList({"depois"}));
  }

  void fimEsperaArquivos() {
    // Ended with a file job running and more queued: every file is still written and
    // nothing is delivered to a queue that is gone.
    auto reg = std::make_shared<Registro>();
    Portao portao;
    {
      auto fila = std::make_unique<FilaProcessamento>();
      fila->definirGancho([&portao](Tipo) { portao.esperar(); });
      fila->pedir(Tipo::Arquivo, trabalho(reg, "x"));
      QTRY_COMPARE_WITH_TIMEOUT(portao.chegaram(), 1, TimeScale::timeout(20000));
      fila->pedir(Tipo::Processamento, trabalho(reg, "1"));
      fila->pedir(Tipo::Arquivo, trabalho(reg, "y"));
      portao.abrir();
      fila.reset();
    }
    // The processing may have started before the end came; the files never miss.
    QStringList arquivos = rodou(reg);
    arquivos.removeAll("1");
    QCOMPARE(arquivos, QStringList({"x", "y"}));
    QCoreApplication::processEvents();
    QCOMPARE(reg->entregue, QStringList());
  }
};

QTEST_MAIN(TstFilaProcessamento)
#include "tst_fila_processamento.moc"
