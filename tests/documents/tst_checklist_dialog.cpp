// The checklist window clicked through: its default list, the check box, the state button,
// adding and removing, stored states read back, extra groups.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "mainwindow/documents/ChecklistDialog.h"

namespace {
// Group headers and item rows as shown: "#GROUP", then "name:state" per row.
QStringList shown(ChecklistDialog& d) {
  // Widgets handed to deleteLater stay children of the body until their DeferredDelete event runs.
  // Sending those events first keeps rows of an earlier state out of the list; without this a
  // clicked row could be listed twice.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QStringList out;
  // Just the direct children are walked, in the order of children(), so the result shows the order
  // in which headers, rows and add buttons became children of the body. Anything with another
  // object name is left out.
  QWidget* body = d.findChild<QWidget*>("ckCorpo");
  for (QObject* o : body->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) continue;
    if (w->objectName() == "ckGrupo") out << "#" + static_cast<QLabel*>(w)->text();
    if (w->objectName() == "ckLinha") {
      // A row's name is its first QLabel, the same rule rowOf uses. A label placed before the name
      // in the row would break both helpers.
      const QString name = w->findChildren<QLabel*>().first()->text();
      out << name + ":" + w->findChild<QPushButton*>("ckEstado")->text();
    }
    if (w->objectName() == "ckAdicionar") out << "+" + static_cast<QPushButton*>(w)->text();
  }
  return out;
}

// Finds a row by its shown name and returns null when none matches. The tests call it again for
// each click instead of keeping the pointer, since a click may replace the rows and leave an old
// pointer dangling.
QWidget* rowOf(ChecklistDialog& d, const QString& name) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : d.findChild<QWidget*>("ckCorpo")->findChildren<QWidget*>("ckLinha"))
    if (w->findChildren<QLabel*>().first()->text() == name) return w;
  return nullptr;
}

QString progress(ChecklistDialog& d) {
  return d.findChild<QLabel*>("ckSub")->text();
}
}  // namespace

class TstChecklistDialog : public QObject {
  Q_OBJECT
 private slots:
  void defaults();
  void clicks();
  void stored_data();
  void stored();
};

void TstChecklistDialog::defaults() {
  ChecklistDialog d(QJsonArray{}, "Sítio <b> · Matrícula 1", true);
  QStringList expected{"#DADOS DO IMÓVEL"};
  for (const char* n :
       {"RG", "CPF", "Certidão de Casamento", "Matrícula", "ITR/CND", "CCIR", "CAR"})
    expected << QString::fromUtf8(n) + ":Pendente";
  expected << "+＋ Adicionar item em Dados do Imóvel"
           << "#CARTÓRIO (CRI)";
  for (const char* n : {"Requerimento", "Mapa SIGEF", "Memorial SIGEF", "ART/TRT", "Anuências",
                        "Reconstituição da Poligonal"})
    expected << QString::fromUtf8(n) + ":Pendente";
  expected << "+＋ Adicionar item em Cartório (CRI)";
  // The order is fixed too: header, seven rows, add button, then header, six rows, add button.
  // That makes the 13 items counted in the progress text, none of them ready.
  QCOMPARE(shown(d), expected);
  // The title is shown as rich text, so its own "<b>" has to come out escaped while the counter's
  // tag stays live. The colour goes with the third constructor argument: #e7edf3 for true here,
  // #202225 for false in clicks().
  QCOMPARE(progress(d),
           QStringLiteral(
               "Sítio &lt;b&gt; · Matrícula 1 · <b style='color:#e7edf3'>0 de 13 prontas</b>"));
  QCOMPARE(ChecklistDialog::paraJson(d.itens),
           ChecklistDialog::paraJson(ChecklistDialog::padrao()));
}

void TstChecklistDialog::clicks() {
  ChecklistDialog d(QJsonArray{}, QString(), false);
  rowOf(d, "RG")->findChild<QPushButton*>("ckEstado")->click();  // Pronto
  rowOf(d, "CPF")->findChild<QPushButton*>("ckEstado")->click();
  rowOf(d, "CPF")->findChild<QPushButton*>("ckEstado")->click();  // Não se aplica
  rowOf(d, "CAR")->findChild<QPushButton*>("ckEstado")->click();
  rowOf(d, "CAR")->findChild<QPushButton*>("ckEstado")->click();
  // Items marked "Não se aplica" leave the total. Of 13 items CPF and CAR are out, so 13 - 2 = 11
  // remain, and RG alone is ready: 1 of 11. The bar has to carry the same two numbers.
  QCOMPARE(progress(d), QStringLiteral("<b style='color:#202225'>1 de 11 prontas</b>"));
  auto* bar = d.findChild<QProgressBar*>("ckBarra");
  QCOMPARE(bar->maximum(), 11);
  QCOMPARE(bar->value(), 1);
  rowOf(d, "CAR")->findChild<QToolButton*>("ckCaixa")->click();  // n/a -> Pronto
  QCOMPARE(rowOf(d, "CAR")->findChild<QToolButton*>("ckCaixa")->text(), QStringLiteral("✓"));
  QCOMPARE(rowOf(d, "CAR")->findChild<QToolButton*>("ckCaixa")->property("feito").toBool(), true);
  rowOf(d, "CAR")->findChild<QToolButton*>("ckCaixa")->click();  // -> Pendente
  QCOMPARE(rowOf(d, "CAR")->findChild<QPushButton*>("ckEstado")->text(),
           QStringLiteral("Pendente"));
  MrvdTestResponder r;
  // The two replies are used up in order: the first add gets a name with blanks around it, which
  // is stored trimmed as "Planta", and the second gets blanks alone, which adds no item.
  r.text("  Planta  ").text("   ");
  QList<QPushButton*> adds = d.findChildren<QPushButton*>("ckAdicionar");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The buttons are looked up again after the deferred deletes, so that the list holds none that
  // the earlier clicks discarded. Groups are shown in order, which makes the last button that of
  // "Cartório (CRI)".
  adds = d.findChild<QWidget*>("ckCorpo")->findChildren<QPushButton*>("ckAdicionar");
  adds.last()->click();
  QCOMPARE(r.calls()[0].title, QStringLiteral("Adicionar item"));
  QCOMPARE(r.calls()[0].text, QStringLiteral("Novo item em Cartório (CRI):"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  d.findChild<QWidget*>("ckCorpo")
      ->findChildren<QPushButton*>("ckAdicionar")
      .first()
      ->click();  // blanks: nothing
  // 13 default items plus "Planta" give 14; the blank reply left the count as it was.
  QCOMPARE(d.itens.size(), 14);
  QCOMPARE(d.itens.last().nome, QStringLiteral("Planta"));
  QCOMPARE(d.itens.last().grupo, QStringLiteral("Cartório (CRI)"));
  for (const char* n :
       {"RG", "CPF", "Certidão de Casamento", "Matrícula", "ITR/CND", "CCIR", "CAR"})
    rowOf(d, QString::fromUtf8(n))->findChild<QToolButton*>("ckRemover")->click();
  // With its seven items removed one by one, the first group still shows its header and its add
  // button, so an emptied group can be filled again.
  QStringList s = shown(d);
  QCOMPARE(s.mid(0, 3), (QStringList{"#DADOS DO IMÓVEL", "+＋ Adicionar item em Dados do Imóvel",
                                     "#CARTÓRIO (CRI)"}));
}

void TstChecklistDialog::stored_data() {
  QTest::addColumn<QJsonValue>("estado");
  QTest::addColumn<int>("read");
  // A stored state is brought into 0..2: 7 reads as 2 and -1 as 0. A string reads as 0 even when
  // its text is a number, so "1" does not become "Pronto".
  QTest::newRow("7") << QJsonValue(7) << 2;
  QTest::newRow("-1") << QJsonValue(-1) << 0;
  QTest::newRow("a string") << QJsonValue("1") << 0;
  QTest::newRow("1") << QJsonValue(1) << 1;
}

void TstChecklistDialog::stored() {
  QFETCH(QJsonValue, estado);
  QFETCH(int, read);
  // The extra group is stored first but shown after the two default ones, while d.itens keeps the
  // stored order: "Foto" is at index 0 and "ART" at 1. The default items are not added to a list
  // that has stored entries.
  const QJsonArray a{QJsonObject{{"grupo", "Extras"}, {"nome", "Foto"}, {"estado", estado}},
                     QJsonObject{{"grupo", "Cartório (CRI)"}, {"nome", "ART"}, {"estado", 0}}};
  ChecklistDialog d(a, QString(), true);
  QCOMPARE(d.itens[0].estado, read);
  const QStringList states{"Pendente", "Pronto", "Não se aplica"};
  QCOMPARE(shown(d),
           (QStringList{"#DADOS DO IMÓVEL", "+＋ Adicionar item em Dados do Imóvel",
                        "#CARTÓRIO (CRI)", "ART:Pendente", "+＋ Adicionar item em Cartório (CRI)",
                        "#EXTRAS", "Foto:" + states[read], "+＋ Adicionar item em Extras"}));
  d.adicionar("Cartório (CRI)", "Planta");
  QCOMPARE(d.itens[2].nome, QStringLiteral("Planta"));
}

QTEST_MAIN(TstChecklistDialog)
#include "tst_checklist_dialog.moc"
