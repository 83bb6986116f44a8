// Auto-fill of the SIGEF table window's identification fields and cells, its undo, the
// marks that data written later takes away, and the text rules of sides and sigmas.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "mainwindow/sigef/SigefCode.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "tests/common/SigefTableFixture.h"

namespace {
// Drives the SIGEF table dialog's auto-fill functions on a real, shown window and checks what a
// user would see. Each test that needs a window builds its own, so filled fields, undo entries and
// counts don't leak from one data row to the next. A fill goes through a line, combo box or cell
// function, which writes the value, marks the widget and records the change in the shared parts
// object. The undo, the button refresh and the forget functions then work from that same object.
// The last tests call plain text functions and open no window.
struct Window {
  // The destructor body deletes the dialog while this member is still alive, because members are
  // destroyed after the body has run.
  std::shared_ptr<SigefTableParts> p;
  explicit Window(int rows = 4, bool dark = true) : p(SigefTableFixture::make(rows, dark)) {
    p->dialog->resize(900, 600);
    p->dialog->show();
    QTest::qWaitForWindowExposed(p->dialog.data());
  }
  ~Window() { delete p->dialog.data(); }
  // Labels are found by object name anywhere in the dialog. The test is isHidden() rather than
  // isVisible(), so a label counts unless it was itself hidden, whatever the state of its parents.
  // A label that is hidden and one that is deleted look the same to the callers.
  QList<QLabel*> visibleSourceLabels() const {
    QList<QLabel*> out;
    for (QLabel* l : p->dialog->findChildren<QLabel*>(QStringLiteral("sigefAutoOrigem")))
      if (!l->isHidden()) out << l;
    return out;
  }
  // Searches just the direct children of the field's parent, so it relies on the source label
  // being a sibling of the field. The result is null when there is no such label, so check it
  // before use.
  QLabel* sourceLabelOf(QWidget* w) const {
    return w->parentWidget()->findChild<QLabel*>(QStringLiteral("sigefAutoOrigem"),
                                                 Qt::FindDirectChildrenOnly);
  }
};
}  // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// fills the table for the slot of the same name, which then runs once per row, so the two names
// must change together.
class TstSigefAutofill : public QObject {
  Q_OBJECT
 private slots:
  void lineFill_data();
  void lineFill();
  void firstSourceWins();
  void choiceFill_data();
  void choiceFill();
  void undoEverything();
  void blockMarker();
  void personType();
  void identificationLabel();
  void laterWritesAreTheUsers();
  void ccirWarning();
  void descritivo_data();
  void descritivo();
  void groups_data();
  void groups();
  void sigma_data();
  void sigma();
};

// A row gives what is typed before the fill, the value offered, the text expected afterwards and
// whether the line must end up marked as filled.
void TstSigefAutofill::lineFill_data() {
  QTest::addColumn<bool>("cpf");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("marked");
  // A masked line has no empty text: with nothing typed it still returns the separators, "..-".
  // The fill must take that as empty and write the value.
  QTest::newRow("masked line showing only its mask") << true << ""
                                                     << "123.456.789-09"
                                                     << "123.456.789-09" << true;
  // One digit makes the line the user's. The expected text is the display text, in which the mask
  // shows an underscore for each digit still to come.
  QTest::newRow("masked line with one digit") << true << "1"
                                              << "123.456.789-09"
                                              << "1__.___.___-__" << false;
  QTest::newRow("empty plain line") << false << ""
                                    << "FULANO"
                                    << "FULANO" << true;
  // Trimming decides whether there is a value but does not change what is written: " FULANO " goes
  // in with its spaces, while the three spaces of the next row count as nothing to fill.
  QTest::newRow("value kept untrimmed") << false << ""
                                        << " FULANO "
                                        << " FULANO " << true;
  QTest::newRow("blank value") << false << ""
                               << "   "
                               << "" << false;
  QTest::newRow("line holding text") << false << "Beltrano"
                                     << "FULANO"
                                     << "Beltrano" << false;
}

void TstSigefAutofill::lineFill() {
  QFETCH(bool, cpf);
  QFETCH(QString, typed);
  QFETCH(QString, value);
  QFETCH(QString, text);
  QFETCH(bool, marked);
  Window w;
  QLineEdit* edit = cpf ? w.p->cpfCnpj : w.p->nome;
  if (!typed.isEmpty()) {
    edit->setFocus();
    // The cursor goes to the first mask position, so that the typed digit becomes the first digit
    // of the number.
    edit->home(false);
    QTest::keyClicks(edit, typed);
  }
  // text() leaves out the blank positions but keeps the separators, so a typed "1" reads back as
  // "1..-". This confirms the starting state before the fill is tried.
  if (cpf) QCOMPARE(edit->text(), typed.isEmpty() ? QStringLiteral("..-") : QString("1..-"));
  autofillLineEdit(*w.p, edit, value, QStringLiteral("Bloco de Identificação"));
  QCOMPARE(cpf ? edit->displayText() : edit->text(), cpf && !marked ? text : text);
  if (marked) {
    QCOMPARE(edit->styleSheet(),
             QStringLiteral("QLineEdit{background:#1f3a2a;border:1px solid #3f8f5f;}"));
    QCOMPARE(
        edit->toolTip(),
        QStringLiteral(
            "Preenchido automaticamente — Bloco de Identificação. Confira antes de exportar."));
    // QVERIFY leaves the test when it fails, so the next lines can use the label without a null
    // check.
    QVERIFY(w.sourceLabelOf(edit));
    QCOMPARE(w.sourceLabelOf(edit)->text(), QStringLiteral("Bloco de Identificação"));
    QCOMPARE(w.sourceLabelOf(edit)->styleSheet(), QStringLiteral("color:#7fd19b;font-size:11px;"));
    // The counts are kept per group of sources, not per field. This source text is also the name
    // of its group, so it appears as the key unchanged.
    QCOMPARE(w.p->fillCounts, (QMap<QString, int>{{QStringLiteral("Bloco de Identificação"), 1}}));
    QCOMPARE(w.p->undo.size(), 1);
  } else {
    // A refused fill must leave no trace: a colour, label, count or undo entry here would claim a
    // value that was not written.
    QCOMPARE(edit->styleSheet(), QString());
    QVERIFY(w.visibleSourceLabels().isEmpty());
    QVERIFY(w.p->fillCounts.isEmpty());
    QVERIFY(w.p->undo.isEmpty());
  }
}

// The second fill meets a line that already holds "FULANO" and is refused, so text, label and
// count stay with the first source. The window is built light here, which also checks the other
// set of colours.
void TstSigefAutofill::firstSourceWins() {
  Window w(4, false);
  autofillLineEdit(*w.p, w.p->nome, QStringLiteral("FULANO"),
                   QStringLiteral("Bloco de Identificação"));
  autofillLineEdit(*w.p, w.p->nome, QStringLiteral("CICLANO"),
                   QStringLiteral("nome usado antes com este CPF"));
  QCOMPARE(w.p->nome->text(), QStringLiteral("FULANO"));
  QCOMPARE(w.visibleSourceLabels().size(), 1);
  QCOMPARE(w.visibleSourceLabels().first()->text(), QStringLiteral("Bloco de Identificação"));
  QCOMPARE(w.visibleSourceLabels().first()->styleSheet(),
           QStringLiteral("color:#2e7d32;font-size:11px;"));
  QCOMPARE(w.p->nome->styleSheet(),
           QStringLiteral("QLineEdit{background:#dff3e5;border:1px solid #66bb6a;}"));
  QCOMPARE(w.p->fillCounts, (QMap<QString, int>{{QStringLiteral("Bloco de Identificação"), 1}}));
  // A combo box marked twice keeps one label with the latest source.
  autofillComboBox(*w.p, w.p->lado, QStringLiteral("Interno"), QStringLiteral("último envio"));
  // A combo box has no empty state that could protect an earlier value, so this later fill
  // replaces the first one, unlike the name line above.
  autofillComboBox(*w.p, w.p->lado, QStringLiteral("Externo"),
                   QStringLiteral("usado antes em Goiás-GO"));
  QCOMPARE(w.p->lado->currentText(), QStringLiteral("Externo"));
  // One label belongs to the name line and one to the combo box, although the combo box was filled
  // twice.
  QCOMPARE(w.visibleSourceLabels().size(), 2);
  QCOMPARE(w.sourceLabelOf(w.p->lado)->text(), QStringLiteral("usado antes em Goiás-GO"));
  QCOMPARE(w.p->lado->styleSheet(),
           QStringLiteral("QComboBox{background:#dff3e5;border:1px solid #66bb6a;}"));
}

void TstSigefAutofill::choiceFill_data() {
  QTest::addColumn<QString>("picked");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("current");
  QTest::addColumn<bool>("counted");
  // This is where a choice differs from a line: a line holding text is left alone, but an entry
  // the user picked is replaced by the fill.
  QTest::newRow("user's choice is replaced")
      << QStringLiteral("Área não Titulada") << QStringLiteral("Imóvel Registrado")
      << QStringLiteral("Imóvel Registrado") << true;
  // Choosing the entry that is already current changes nothing, so it is neither coloured nor
  // counted.
  QTest::newRow("value equal to the current text")
      << QString() << QStringLiteral("Imóvel Registrado") << QStringLiteral("Imóvel Registrado")
      << false;
  // The value must match an item letter for letter. "área não titulada" differs in case from the
  // item, so the current choice stays.
  QTest::newRow("other letter case") << QString() << QStringLiteral("área não titulada")
                                     << QStringLiteral("Imóvel Registrado") << false;
  QTest::newRow("not an item") << QString() << QStringLiteral("Posse")
                               << QStringLiteral("Imóvel Registrado") << false;
  QTest::newRow("empty") << QString() << QString() << QStringLiteral("Imóvel Registrado") << false;
}

void TstSigefAutofill::choiceFill() {
  QFETCH(QString, picked);
  QFETCH(QString, value);
  QFETCH(QString, current);
  QFETCH(bool, counted);
  Window w;
  if (!picked.isEmpty()) w.p->situacao->setCurrentText(picked);
  // Taken after the user's pick, so the undo has to bring back that pick and not the entry the
  // dialog opened with.
  const QString before = w.p->situacao->currentText();
  autofillComboBox(*w.p, w.p->situacao, value, QStringLiteral("tem matrícula"));
  QCOMPARE(w.p->situacao->currentText(), current);
  // The source "tem matrícula" is counted under the group "Bloco de Identificação", so that group
  // is the key to look up.
  QCOMPARE(w.p->fillCounts.value(QStringLiteral("Bloco de Identificação")), counted ? 1 : 0);
  QCOMPARE(w.p->situacao->styleSheet().isEmpty(), !counted);
  // This also runs for the rows where nothing was filled, and there the undo must change nothing.
  undoAutofill(*w.p);
  QCOMPARE(w.p->situacao->currentText(), before);
  QCOMPARE(w.p->situacao->styleSheet(), QString());
}

// Fills lines, a combo box and cells from several sources, undoes them with one click, and checks
// that each is back to its state before the fill.
void TstSigefAutofill::undoEverything() {
  Window w(3);
  SigefTableParts& p = *w.p;
  autofillLineEdit(p, p.nome, QStringLiteral("FULANO"), QStringLiteral("Bloco de Identificação"));
  autofillLineEdit(p, p.cpfCnpj, QStringLiteral("123.456.789-09"), QStringLiteral("pelo CPF"));
  autofillLineEdit(p, p.cns, QStringLiteral("026054"), QStringLiteral("usado antes em Goiás-GO"));
  autofillComboBox(p, p.naturezaServico, kNaturezaServicoOptions.first(),
                   QStringLiteral("último envio"));
  // The marking function takes no value, so the text has to be in the line before it is called.
  // The undo still has to clear that text.
  p.municipios->setText(QStringLiteral("Goiás-GO"));
  markMunicipiosFromBlock(p, QStringLiteral("Bloco de Identificação"));
  autofillCell(p, 0, QStringLiteral("Método Posicionamento"), QStringLiteral("PG6"),
               QStringLiteral("último envio"));
  autofillCell(p, 1, QStringLiteral("Tipo Limite"), QStringLiteral("LA1"),
               QStringLiteral("camada Cerca no trecho"));
  autofillCell(p, 2, QStringLiteral("CNS"), QStringLiteral("026054"),
               QStringLiteral("Inserir Confrontantes"));
  // A row colour on an auto-filled cell stays through the undo.
  p.table->item(1, p.column(QStringLiteral("Tipo Limite")))->setBackground(QColor("#3794ff"));
  // Eight fills fall into four groups. The name, the CPF ("pelo CPF") and the municipalities make
  // 3 for the block. The CNS line ("usado antes"), the service nature and the method cell ("último
  // envio") make 3 for earlier exports. The layer and the neighbours add one each.
  QCOMPARE(p.fillCounts, (QMap<QString, int>{{QStringLiteral("Bloco de Identificação"), 3},
                                             {QStringLiteral("envios anteriores"), 3},
                                             {QStringLiteral("camadas do desenho"), 1},
                                             {QStringLiteral("Inserir Confrontantes"), 1}}));
  // Column 7 is the positioning method. A filled cell shows its origin by background and tooltip.
  QCOMPARE(p.table->item(0, 7)->background().color(), QColor("#1f3a2a"));
  QCOMPARE(p.table->item(0, 7)->toolTip(),
           QStringLiteral("Preenchido automaticamente — último envio. Confira antes de exportar."));
  QCOMPARE(p.table->item(0, 7)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
  // Four line edits and one combo box carry a label. The three filled cells add none.
  QCOMPARE(w.visibleSourceLabels().size(), 5);
  // The button is refreshed before the click because a disabled button ignores the mouse, and the
  // undo would not run.
  refreshAutofillUndoButton(p);
  QVERIFY(p.undoButton->isEnabled());

  // The undo must blank the cells without sending itemChanged, so that code listening for edits
  // does not take it for the user typing.
  QSignalSpy changes(p.table, &QTableWidget::itemChanged);
  QTest::mouseClick(p.undoButton, Qt::LeftButton);
  QCOMPARE(changes.count(), 0);
  for (int r = 0; r < 3; ++r) {
    for (int c = 7; c <= 9; ++c) {
      const QTableWidgetItem* it = p.table->item(r, c);
      // A cell that was not filled may have no item at all, and then there is nothing to check.
      if (!it) continue;
      QCOMPARE(it->text(), QString());
      // An invalid value under this role means that the cell no longer counts as auto-filled.
      QVERIFY(!it->data(kSigefAutofillRole).isValid());
      QCOMPARE(it->toolTip(), QString());
      // Row 1, column 8 is the limit-type cell that was given its own colour after the fill. It
      // loses text, tooltip and mark like the others but must keep its brush.
      const bool coloured = r == 1 && c == 8;
      QCOMPARE(it->background().style() == Qt::NoBrush, !coloured);
    }
  }
  QCOMPARE(p.table->item(1, 8)->background().color(), QColor("#3794ff"));
  for (QLineEdit* e : {p.nome, p.cns, p.municipios}) {
    QCOMPARE(e->text(), QString());
    QCOMPARE(e->styleSheet(), QString());
    QCOMPARE(e->toolTip(), QString());
    QVERIFY(!e->property("sigefDoBloco").isValid());
  }
  // For the masked line, cleared means "..-", so it can't join the loop above that expects an
  // empty string.
  QCOMPARE(p.cpfCnpj->text(), QStringLiteral("..-"));
  QCOMPARE(p.naturezaServico->currentText(), QStringLiteral("Particular"));
  QVERIFY(w.visibleSourceLabels().isEmpty());
  QCOMPARE(
      p.summary->text(),
      QStringLiteral("Preenchimento automático desfeito — os campos voltaram a ficar em branco."));
  QVERIFY(!p.undoButton->isEnabled());
  QVERIFY(p.undo.isEmpty());
  // The undo empties the undo list but leaves the counts, which record what was filled and not
  // what is still in place.
  QCOMPARE(p.fillCounts.value(QStringLiteral("Bloco de Identificação")), 3);
}

// The property marks a line whose value came from the block. The CNS line, filled from an earlier
// use, must not get it. Typing removes the mark but setText() does not; in Qt, textEdited is sent
// for typing alone, while textChanged is sent for both.
void TstSigefAutofill::blockMarker() {
  Window w;
  autofillLineEdit(*w.p, w.p->denominacao, QStringLiteral("FAZENDA"),
                   QStringLiteral("Bloco de Identificação"));
  autofillLineEdit(*w.p, w.p->cns, QStringLiteral("026054"),
                   QStringLiteral("usado antes em Goiás-GO"));
  QCOMPARE(w.p->denominacao->property("sigefDoBloco"), QVariant(true));
  QVERIFY(!w.p->cns->property("sigefDoBloco").isValid());
  w.p->denominacao->setText(QStringLiteral("FAZENDA X"));  // the program's own change keeps it
  QCOMPARE(w.p->denominacao->property("sigefDoBloco"), QVariant(true));
  w.p->denominacao->setFocus();
  QTest::keyClicks(w.p->denominacao, QStringLiteral("Y"));
  QVERIFY(!w.p->denominacao->property("sigefDoBloco").isValid());
}

// Changing the person type swaps the labels and the input mask and clears the number, since 11 CPF
// digits and 14 CNPJ digits don't fit the same mask.
void TstSigefAutofill::personType() {
  Window w;
  QLineEdit* doc = w.p->cpfCnpj;
  autofillLineEdit(*w.p, doc, QStringLiteral("123.456.789-09"), QStringLiteral("pelo CPF"));
  w.p->tipoPessoa->setCurrentText(QStringLiteral("Jurídica"));
  QCOMPARE(w.p->nomeLabel->text(), QStringLiteral("Razão Social:"));
  QCOMPARE(w.p->cpfLabel->text(), QStringLiteral("CNPJ:"));
  QCOMPARE(doc->inputMask(), QStringLiteral("00.000.000/0000-00;_"));
  // "../-" is an empty CNPJ line: the separators of the new mask and none of the old digits.
  QCOMPARE(doc->text(), QStringLiteral("../-"));
  // The 14 digits fill the whole mask, so the switch back to a CPF has something to clear.
  doc->setText(QStringLiteral("12345678000190"));
  w.p->tipoPessoa->setCurrentText(QStringLiteral("Física"));
  QCOMPARE(w.p->nomeLabel->text(), QStringLiteral("Nome:"));
  QCOMPARE(w.p->cpfLabel->text(), QStringLiteral("CPF:"));
  QCOMPARE(doc->inputMask(), QStringLiteral("000.000.000-00;_"));
  QCOMPARE(doc->text(), QStringLiteral("..-"));
  // The cleared mask line counts as empty again.
  autofillLineEdit(*w.p, doc, QStringLiteral("98765432100"), QStringLiteral("pelo CPF"));
  // The mask adds the separators: the bare digits 98765432100 read back as 987.654.321-00.
  QCOMPARE(doc->text(), QStringLiteral("987.654.321-00"));
}

// Setting a combo box to its current text sends no change signal. With two different entries in
// turn, at least the second is a real change, whichever entry the dialog starts with.
void TstSigefAutofill::identificationLabel() {
  Window w;
  w.p->tipoIdentificacao->setCurrentText(QStringLiteral("Transcrição:"));
  QCOMPARE(w.p->valorIdentificacaoLabel->text(), QStringLiteral("Transcrição:"));
  w.p->tipoIdentificacao->setCurrentText(QStringLiteral("Matrícula:"));
  QCOMPARE(w.p->valorIdentificacaoLabel->text(), QStringLiteral("Matrícula:"));
}

// A draft or a spreadsheet written over filled fields and cells makes them the user's:
// the undo then leaves them, and the button stays on only while something is left.
void TstSigefAutofill::laterWritesAreTheUsers() {
  Window w(2);
  SigefTableParts& p = *w.p;
  autofillLineEdit(p, p.nome, QStringLiteral("FULANO"), QStringLiteral("Bloco de Identificação"));
  autofillCell(p, 0, QStringLiteral("CNS"), QStringLiteral("026054"),
               QStringLiteral("último envio"));
  p.nome->setText(QStringLiteral("DO RASCUNHO"));
  // The new text is written first and the mark dropped afterwards. Forgetting removes the colour,
  // tooltip, block property and label as well as the undo entry, but leaves the text alone.
  forgetFieldAutofill(p, p.nome);
  QTableWidgetItem* cell = p.table->item(0, p.column(QStringLiteral("CNS")));
  cell->setText(QStringLiteral("111111"));
  forgetCellAutofill(p, cell);
  QCOMPARE(p.nome->styleSheet(), QString());
  QCOMPARE(p.nome->toolTip(), QString());
  QVERIFY(!p.nome->property("sigefDoBloco").isValid());
  QVERIFY(w.visibleSourceLabels().isEmpty());
  QVERIFY(!cell->data(kSigefAutofillRole).isValid());
  QCOMPARE(cell->background().style(), Qt::NoBrush);
  QCOMPARE(cell->toolTip(), QString());
  refreshAutofillUndoButton(p);
  QVERIFY(!p.undoButton->isEnabled());
  // Called directly because the button is disabled by now. With both entries forgotten, the undo
  // has nothing to put back and the later texts must survive.
  undoAutofill(p);
  QCOMPARE(p.nome->text(), QStringLiteral("DO RASCUNHO"));
  QCOMPARE(cell->text(), QStringLiteral("111111"));
}

void TstSigefAutofill::ccirWarning() {
  Window w;
  // The value has outer spaces and a tag on purpose: the spaces must be trimmed and the tag must
  // not act as markup.
  putCcirWarning(*w.p, QStringLiteral(" 950<b>123 "), 9);
  QLineEdit* e = w.p->codigoImovel;
  QCOMPARE(e->styleSheet(),
           QStringLiteral("QLineEdit{background:#3a2a12;border:1px solid #c77c1e;}"));
  QCOMPARE(
      e->placeholderText(),
      QStringLiteral("CCIR do Bloco: 950<b>123 — 9 dígitos; o código do imóvel (SNCR) tem 13"));
  // A tooltip can be read as rich text, so the angle brackets must arrive escaped there. The
  // placeholder is plain text and shows them as they are.
  QVERIFY(e->toolTip().contains(QStringLiteral("(950&lt;b&gt;123) tem 9 dígitos")));
  // Spaces alone do not count as an answer, so the warning colour stays until real text is
  // entered.
  e->setText(QStringLiteral("  "));
  QVERIFY(!e->styleSheet().isEmpty());
  e->setText(QStringLiteral("950.123.456.789-0"));
  QCOMPARE(e->styleSheet(), QString());
  QCOMPARE(e->toolTip(), QString());
  // The placeholder may stay, since Qt shows it just while the line is empty.
  QVERIFY(!e->placeholderText().isEmpty());
}

void TstSigefAutofill::descritivo_data() {
  QTest::addColumn<int>("imovelTipo");
  QTest::addColumn<int>("divisaTipo");
  QTest::addColumn<int>("cursoTipo");
  QTest::addColumn<QString>("nome");
  QTest::addColumn<QString>("cursoNome");
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("text");
  // Property type 2 wins over the boundary type and the limit code, both of which are set here.
  // The names are split at semicolons, blank ones are dropped and the rest joined by commas: "A; ;
  // B" becomes "A, B".
  QTest::newRow("possession") << 2 << 1 << 1 << "A; ; B"
                              << ""
                              << "LA1" << QStringLiteral("Posse | A, B");
  // With no name left after the split, not even the word "Posse" is written.
  QTest::newRow("possession without names") << 2 << 0 << 0 << " ; "
                                            << ""
                                            << "LA1"
                                            << "";
  // Boundary type 1 is a watercourse, and the course type picks the word: 0 Córrego, 1 Rio, 2
  // Ribeirão. The name is trimmed, and the code LA1 does not override it.
  QTest::newRow("brook") << 0 << 1 << 2 << ""
                         << " Lajeado "
                         << "LA1" << QStringLiteral("Por Ribeirão Lajeado");
  QTest::newRow("river") << 0 << 1 << 1 << ""
                         << "Verde"
                         << "" << QStringLiteral("Pelo Rio Verde");
  // Without a name the text ends at the word, with no trailing space.
  QTest::newRow("stream without a name") << 0 << 1 << 0 << ""
                                         << ""
                                         << "" << QStringLiteral("Por Córrego");
  // Unlike the code editor, which needs the exact case, this lookup trims and ignores case, so "
  // ln3 " is read as LN3.
  QTest::newRow("limit type trimmed, any case") << 0 << 0 << 0 << ""
                                                << ""
                                                << " ln3 " << QStringLiteral("Pela Grota");
  QTest::newRow("watercourse limit") << 0 << 0 << 0 << ""
                                     << ""
                                     << "LN1" << QStringLiteral("Por Curso d'Água");
  QTest::newRow("foot of slope") << 0 << 3 << 0 << ""
                                 << ""
                                 << "LN5" << QStringLiteral("Pelo Pé de Encosta");
  // An unknown code gives an empty text instead of being copied into the description.
  QTest::newRow("unknown code") << 0 << 0 << 0 << ""
                                << ""
                                << "XX"
                                << "";
  QTest::newRow("no code") << 0 << 0 << 0 << ""
                           << ""
                           << ""
                           << "";
}

void TstSigefAutofill::descritivo() {
  QFETCH(int, imovelTipo);
  QFETCH(int, divisaTipo);
  QFETCH(int, cursoTipo);
  QFETCH(QString, nome);
  QFETCH(QString, cursoNome);
  QFETCH(QString, code);
  QFETCH(QString, text);
  CadCanvas::ConfrontanteEntry e;
  e.imovelTipo = imovelTipo;
  e.divisaTipo = divisaTipo;
  e.cursoTipo = cursoTipo;
  e.nome = nome;
  e.cursoNome = cursoNome;
  QCOMPARE(stretchDescritivo(e, code), text);
}

// The group is decided by how the source text begins. Text that fits none of the known beginnings
// falls into "envios anteriores", so a reworded source would change group without any error.
void TstSigefAutofill::groups_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("group");
  QTest::newRow("CNPJ") << "pelo CNPJ" << QStringLiteral("Bloco de Identificação");
  QTest::newRow("registration") << QStringLiteral("tem matrícula")
                                << QStringLiteral("Bloco de Identificação");
  QTest::newRow("CCIR") << "CCIR do Bloco" << QStringLiteral("Bloco de Identificação");
  // "usado antes" also occurs in this text, but later on, so the beginning decides and the fill
  // counts for the neighbours.
  QTest::newRow("neighbours") << QStringLiteral("Inserir Confrontantes + CNS usado antes para X")
                              << "Inserir Confrontantes";
  QTest::newRow("layer") << "camada Cerca no trecho"
                         << "camadas do desenho";
  QTest::newRow("last export") << QStringLiteral("último envio") << "envios anteriores";
  QTest::newRow("case matters") << QStringLiteral("bloco de Identificação") << "envios anteriores";
  // The space belongs to the prefix: "tem matrícula" is a block source, "temido" is not.
  QTest::newRow("tem without space") << "temido"
                                     << "envios anteriores";
}

void TstSigefAutofill::groups() {
  QFETCH(QString, source);
  QFETCH(QString, group);
  QCOMPARE(autofillGroup(source), group);
}

// The text has a decimal comma and two decimals in every row, so 0.126 is rounded to "0,13" and
// zero is written out instead of left blank.
void TstSigefAutofill::sigma_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("one") << 1.0 << "1,00";
  QTest::newRow("half") << 0.5 << "0,50";
  QTest::newRow("zero") << 0.0 << "0,00";
  QTest::newRow("rounded") << 0.126 << "0,13";
}

void TstSigefAutofill::sigma() {
  QFETCH(double, value);
  QFETCH(QString, text);
  QCOMPARE(sigefSigmaText(value), text);
}

// The tests need widgets, so this main creates a QApplication. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstSigefAutofill)
#include "tst_sigef_autofill.moc"
