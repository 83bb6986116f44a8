// The code editor of the method and limit-type columns, opened and closed as a user does:
// what it shows, what it stores, and how wide it and its list are.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include "mainwindow/sigef/SigefCode.h"
#include "mainwindow/sigef/SigefCodeDelegate.h"
#include "tests/common/TimeScale.h"

namespace {
// Opens the real delegate editor in a small shown table, works it with key presses and reads back
// what lands in the cell. The open helper puts a text in the cell and returns the combo box; the
// close helper presses Return, waits until the editor is gone and returns the stored text. Close
// must follow open, since it reads the current column that open has set. The tests compare shown
// text with stored text, because the editor shows a code with its description while the cell keeps
// the code alone.
struct Table {
  QTableWidget table{1, 2};
  Table() {
    table.setHorizontalHeaderLabels(
        {QStringLiteral("Método Posicionamento"), QStringLiteral("Tipo Limite")});
    // A view does not take ownership of its delegates, so the table is given as their parent and
    // deletes them.
    table.setItemDelegateForColumn(0, new SigefCodeDelegate(kMetodoPosicionamentoCodes, &table));
    table.setItemDelegateForColumn(1, new SigefCodeDelegate(kTipoLimiteCodes, &table));
    table.resize(600, 300);
    table.show();
    QTest::qWaitForWindowExposed(&table);
  }
  QComboBox* open(int column, const QString& text) {
    table.setItem(0, column, new QTableWidgetItem(text));
    table.setCurrentCell(0, column);
    table.editItem(table.item(0, column));
    // The editor is a child of the viewport. The result is null if none was opened, which is why
    // callers verify it first.
    QComboBox* combo = table.viewport()->findChild<QComboBox*>();
    if (combo)
      QTest::qWaitFor([combo] { return combo->lineEdit()->hasFocus(); }, TimeScale::timeout(1000));
    return combo;
  }
  QString close(QComboBox* combo) {
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    // Qt deletes a closed editor later, from the event loop. Without this wait, the next open
    // could find the old combo box.
    QTest::qWaitFor([this] { return !table.viewport()->findChild<QComboBox*>(); },
                    TimeScale::timeout(1000));
    return table.item(0, table.currentColumn())->text();
  }
};
}  // namespace

class TstSigefCodeDelegate : public QObject {
  Q_OBJECT
 private slots:
  void lists();
  void openAndClose_data();
  void openAndClose();
  void typed_data();
  void typed();
  void entriesAndWidths();
};

// Pins the order as well as the content, because the editor's entry numbers follow from it. Index
// 12 is PT4, after nine PG codes and three PT codes; index 7 is LN1, after seven LA codes.
void TstSigefCodeDelegate::lists() {
  QStringList metodo, limite;
  for (const SigefCode& c : kMetodoPosicionamentoCodes) metodo << c.code;
  for (const SigefCode& c : kTipoLimiteCodes) limite << c.code;
  QCOMPARE(metodo, QStringList({"PG1", "PG2", "PG3", "PG4", "PG5", "PG6", "PG7", "PG8",
                                "PG9", "PT1", "PT2", "PT3", "PT4", "PT5", "PT6", "PT7",
                                "PT8", "PA1", "PA2", "PS1", "PS2", "PS3", "PS4"}));
  QCOMPARE(limite, QStringList({"LA1", "LA2", "LA3", "LA4", "LA5", "LA6", "LA7", "LN1", "LN2",
                                "LN3", "LN4", "LN5", "LN6"}));
  QCOMPARE(kMetodoPosicionamentoCodes[12].description, QStringLiteral("Triangulateração"));
  QCOMPARE(kTipoLimiteCodes[7].description, QStringLiteral("Corpo d'água ou curso d'água"));
  QCOMPARE(kNaturezaAreaOptions.size(), 13);
}

void TstSigefCodeDelegate::openAndClose_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("cell");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("entry");
  // Entry 0 is the blank one, so a code sits one place later than in its list: PG6 has list index
  // 5 and entry 6.
  QTest::newRow("code in the list") << 0 << "PG6" << QStringLiteral("PG6 — RTK convencional") << 6;
  QTest::newRow("empty cell") << 0 << ""
                              << "" << 0;
  // "PG10" begins with the listed code PG1 but must not match it. The text is shown as it is while
  // the index stays on the blank entry.
  QTest::newRow("code not in the list") << 0 << "PG10"
                                        << "PG10" << 0;
  QTest::newRow("limit type") << 1 << "LN1" << QStringLiteral("LN1 — Corpo d'água ou curso d'água")
                              << 8;
  QTest::newRow("other letter case is not a code") << 1 << "la1"
                                                   << "la1" << 0;
}

void TstSigefCodeDelegate::openAndClose() {
  QFETCH(int, column);
  QFETCH(QString, cell);
  QFETCH(QString, shown);
  QFETCH(int, entry);
  Table t;
  QComboBox* combo = t.open(column, cell);
  QVERIFY(combo);
  QCOMPARE(combo->currentText(), shown);
  QCOMPARE(combo->currentIndex(), entry);
  // Opening and closing without an edit must not change the cell: "PG6 — RTK convencional" goes
  // back as "PG6", and an unlisted text is kept.
  QCOMPARE(t.close(combo), cell);
}

void TstSigefCodeDelegate::typed_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  // The part before the dash is stored and the description is not compared with the list.
  QTest::newRow("code and anything") << "PG6" << QStringLiteral("LN3 — anything") << "LN3";
  QTest::newRow("spaces, lower case kept") << ""
                                           << " la2 "
                                           << "la2";
  QTest::newRow("whole entry pasted") << "" << QStringLiteral("LA1 — Cerca") << "LA1";
  // The list is an aid and not a check: text that is no code is stored as typed.
  QTest::newRow("unknown text") << "LA1"
                                << "xyz"
                                << "xyz";
  QTest::newRow("emptied") << "LA1"
                           << ""
                           << "";
}

void TstSigefCodeDelegate::typed() {
  QFETCH(QString, before);
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  Table t;
  QComboBox* combo = t.open(1, before);
  QVERIFY(combo);
  // The old text is removed first so that the new one replaces it. In the row that types nothing,
  // this is the whole edit.
  combo->lineEdit()->selectAll();
  QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
  // QTest types Latin-1 only: the em dash arrives as a paste does.
  if (typed.toLatin1() == typed.toUtf8())
    QTest::keyClicks(combo->lineEdit(), typed);
  else
    combo->lineEdit()->insert(typed);
  QCOMPARE(t.close(combo), stored);
}

void TstSigefCodeDelegate::entriesAndWidths() {
  Table t;
  for (int column : {0, 1}) {
    QComboBox* combo = t.open(column, QString());
    QVERIFY(combo);
    const QList<SigefCode>& codes = column == 0 ? kMetodoPosicionamentoCodes : kTipoLimiteCodes;
    // Both expected lists begin with an empty string for the blank entry that lets a user clear
    // the cell.
    QStringList expectTexts{QString()}, texts, expectData{QString()}, data;
    for (const SigefCode& c : codes) {
      expectTexts << c.code + QStringLiteral(" — ") + c.description;
      expectData << c.code;
    }
    int w = 0;
    for (int i = 0; i < combo->count(); ++i) {
      texts << combo->itemText(i);
      data << combo->itemData(i, Qt::UserRole).toString();
      w = std::max(w, QFontMetrics(combo->font()).horizontalAdvance(combo->itemText(i)));
    }
    QCOMPARE(texts, expectTexts);
    QCOMPARE(data, expectData);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->view()->textElideMode(), Qt::ElideNone);
    // The popup is as wide as its longest entry plus 40, without a limit, while the editor stops
    // at 420. A longest entry of 500 would give a popup of 540 and an editor of 420.
    QCOMPARE(combo->view()->minimumWidth(), w + 40);
    QCOMPARE(combo->minimumWidth(), std::min(w + 40, 420));
    // Closes this editor before the other column is opened, so that the next search finds the new
    // one.
    t.close(combo);
  }
}

QTEST_MAIN(TstSigefCodeDelegate)
#include "tst_sigef_code_delegate.moc"
