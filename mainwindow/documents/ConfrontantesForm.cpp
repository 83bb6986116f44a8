// The form of the selected stretch: its vertices, the kind of division, the neighbour's
// people as cards (one position per person in each person field) and the property.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/MrvdMsg.h"
#include "canvas/ConfrontanteKinds.h"
#include "documents/Memorial.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "mainwindow/documents/ConfrontantesMiniMap.h"

namespace {

// The combo row of a stored kind code: a code outside its table of `linhas` codes means the
// table's first row, as every text of the entry reads it ("any other" is row 0).
int linhaDoCodigo(int codigo, int linhas) {
  // With 3 rows, codes 0 to 2 pass through while -1 or 3 gives row 0, so the combo is never left
  // without a current row.
  return codigo >= 0 && codigo < linhas ? codigo : 0;
}
// Each "#" takes the next character and everything else is copied. It stops as soon as the
// characters run out, so a half-typed number gets no trailing separator: "123" stays "123" and
// "1234" becomes "123.4" under "###.###". Characters beyond the last "#" are dropped, so callers
// cap the length first.
QString fillPattern(const QString& pattern, const QString& chars) {
  QString out;
  int next = 0;
  for (const QChar c : pattern) {
    if (next >= chars.size()) break;
    if (c == QLatin1Char('#'))
      out += chars[next++];
    else
      out += c;
  }
  return out;
}

// Measures a caret position in letters and digits alone, which masking leaves in order while it
// moves the punctuation: position 5 in "123.4" counts 4.
int alnumCount(const QString& text, int upTo) {
  int n = 0;
  for (int i = 0; i < upTo && i < text.size(); ++i)
    if (text[i].isLetterOrNumber()) ++n;
  return n;
}

// A ";" inside one person's value would split the person on reading and shift every
// later owner's data, so it is kept as ",".
QString personValue(const QString& text) {
  return text.trimmed().replace(QLatin1Char(';'), QLatin1Char(','));
}

// Feminine by the documents' rule: ends with "a" and not with "(a)".
bool feminineStatus(const QString& status) {
  const QString s = status.trimmed().toLower();
  return s.endsWith(QLatin1Char('a')) && !s.endsWith(QStringLiteral("(a)"));
}

// Pads with blanks up to the position, since trailing blanks are not stored: setting position 2 of
// an empty list gives two blanks and then the value.
void setPosition(QStringList& list, int position, const QString& value) {
  while (list.size() <= position) list.append(QString());
  list[position] = value;
}

// Relies on makePersonCard giving every card a QFormLayout. With another kind of layout this
// returns null, and updatePersonCardTitles uses the result unchecked.
QFormLayout* formRowsOf(QGroupBox* box) {
  return qobject_cast<QFormLayout*>(box->layout());
}
}  // namespace

// The digit count picks the mask, since no card is known here: 11 digits give "123.456.789-01",
// while a 12th turns the whole into a CNPJ, "12.345.678/9012". Text with any letter comes back
// untouched, digits after the 14th are dropped, and the test against 128 leaves out the non-ASCII
// digits that isDigit also accepts.
QString formatCpfCnpjText(const QString& text) {
  for (const QChar c : text)
    if (c.isLetter()) return text;
  QString digits;
  for (const QChar c : text)
    if (c.isDigit() && c.unicode() < 128 && digits.size() < 14) digits += c;
  return fillPattern(
      digits.size() > 11 ? QStringLiteral("##.###.###/####-##") : QStringLiteral("###.###.###-##"),
      digits);
}

// Here the card decides the mask, not the digit count, so a CPF being typed never turns into a
// CNPJ at its 12th digit. Digits past the limit are cut from the end; text with a letter is
// returned as it is.
QString formatTypedCpfCnpj(const QString& text, bool cnpj) {
  for (const QChar c : text)
    if (c.isLetter()) return text;
  const int most = cnpj ? 14 : 11;
  QString digits;
  for (const QChar c : text)
    if (c.isDigit() && c.unicode() < 128 && digits.size() < most) digits += c;
  return fillPattern(cnpj ? QStringLiteral("##.###.###/####-##") : QStringLiteral("###.###.###-##"),
                     digits);
}

// X is the one letter allowed, as the check character, and only when it comes last: "12345678x"
// becomes "12.345.678-X", while an X in the middle is dropped. Any other letter returns the text
// unchanged. More than 9 characters fit no mask and come back without punctuation.
QString formatRgText(const QString& text) {
  for (const QChar c : text)
    if (c.isLetter() && c != QLatin1Char('X') && c != QLatin1Char('x')) return text;
  QString kept;
  for (const QChar c : text) {
    if (c.isDigit() && c.unicode() < 128)
      kept += c;
    else if (c == QLatin1Char('X') || c == QLatin1Char('x'))
      kept += QLatin1Char('X');
  }
  const bool finalX = kept.endsWith(QLatin1Char('X'));
  kept.remove(QLatin1Char('X'));
  if (finalX) kept += QLatin1Char('X');
  if (kept.size() > 9) return kept;
  return fillPattern(
      kept.size() == 9 ? QStringLiteral("##.###.###-#") : QStringLiteral("##.###.###"), kept);
}

// textEdited fires for typing but not for setText, so values that loadForm puts in do not pass
// through here. The formatter runs before anything is changed and may therefore still read the
// caret of the raw text, as the CPF mask does.
void attachMask(QLineEdit* edit, std::function<QString(const QString&)> formatter) {
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, formatter](const QString& text) {
    const QString formatted = formatter(text);
    if (formatted == text) return;
    // Taken before setText, which moves the caret to the end. Typing a fourth digit gives "1234"
    // with the caret at 4; the mask makes it "123.4", and the caret goes after the fourth digit,
    // at 5.
    const int before = alnumCount(text, edit->cursorPosition());
    const QSignalBlocker block(edit);
    edit->setText(formatted);
    int caret = 0;
    if (before > 0) {
      // The end of the text is the fallback for when the mask dropped characters and fewer than
      // `before` are left.
      caret = int(formatted.size());
      int seen = 0;
      for (int i = 0; i < formatted.size(); ++i) {
        if (formatted[i].isLetterOrNumber() && ++seen == before) {
          caret = i + 1;
          break;
        }
      }
    }
    edit->setCursorPosition(caret);
  });
}

// Works position by position and leaves blank ones blank, so every document stays with its own
// person. The kind of document comes from its digit count, whatever the entry's kind of person.
void normalizeDocs(std::vector<DrawingRecords::ConfrontanteEntry>& entries) {
  for (DrawingRecords::ConfrontanteEntry& e : entries) {
    QStringList cpf = ConfrontantesDialog::positional(e.cpfCnpj),
                rg = ConfrontantesDialog::positional(e.rg);
    for (QString& v : cpf)
      if (!v.isEmpty()) v = formatCpfCnpjText(v);
    for (QString& v : rg)
      if (!v.isEmpty()) v = formatRgText(v);
    e.cpfCnpj = ConfrontantesDialog::joinPositional(cpf);
    e.rg = ConfrontantesDialog::joinPositional(rg);
  }
}

// Blanks in the middle are kept, because the index is what ties a value to its person: "Ana; ;
// Rui" gives three parts with the second blank, while "Ana;;" gives one.
QStringList ConfrontantesDialog::positional(const QString& text) {
  if (text.isEmpty()) return {};
  QStringList parts = text.split(QLatin1Char(';'));
  for (QString& p : parts) p = p.trimmed();
  while (!parts.isEmpty() && parts.back().isEmpty()) parts.removeLast();
  return parts;
}

// Takes the list by value, so the caller's copy keeps its trailing blanks. Since the stored text
// loses them, its length can be less than the number of cards.
QString ConfrontantesDialog::joinPositional(QStringList parts) {
  while (!parts.isEmpty() && parts.back().trimmed().isEmpty()) parts.removeLast();
  return parts.join(QStringLiteral("; "));
}

// The prefix covers "Casado", "casada" and "casado(a)" alike. Titles, the property regime row and
// the spouse logic all depend on this one test.
bool ConfrontantesDialog::married(const QString& civilStatus) {
  return civilStatus.trimmed().toLower().startsWith(QStringLiteral("casad"));
}

// Only creates and arranges the widgets. wireForm connects them, rebuildPeople fills the empty
// cards container, and loadForm puts in the values of a stretch.
QWidget* ConfrontantesDialog::buildForm() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("confrontanteForm"));
  auto* v = new QVBoxLayout(w);
  // Keeps the form at least as large as its rows need, so added person cards raise its minimum
  // height instead of being squeezed.
  v->setSizeConstraint(QLayout::SetMinimumSize);

  auto* stretch = new QGroupBox(QStringLiteral("Trecho da divisa"), w);
  auto* sRow = new QHBoxLayout(stretch);
  startCombo = new QComboBox(stretch);
  endCombo = new QComboBox(stretch);
  // Row i stands for vertex number i + 1; loadForm, commitForm and the handler of the end combo
  // all convert between the two.
  startCombo->addItems(vertexCodes);
  endCombo->addItems(vertexCodes);
  sRow->addWidget(new QLabel(QStringLiteral("De:"), stretch));
  sRow->addWidget(startCombo, 1);
  sRow->addWidget(new QLabel(QStringLiteral("Até:"), stretch));
  sRow->addWidget(endCombo, 1);
  v->addWidget(stretch);

  auto* division = new QGroupBox(QStringLiteral("Tipo de divisa"), w);
  auto* dForm = new QFormLayout(division);
  divisaTipo = new QComboBox(division);
  // commitForm stores the row index of this combo and of the other kind combos as the code itself.
  // Reordering rows or inserting one before the end would change what stored entries mean.
  divisaTipo->addItems({QStringLiteral("Divisa comum (cerca, marcos)"),
                        QStringLiteral("Córrego / Rio"),
                        QStringLiteral("Estrada municipal / Rodovia")});
  dForm->addRow(divisaTipo);
  cursoPanel = new QWidget(division);
  auto* cForm = new QFormLayout(cursoPanel);
  cForm->setContentsMargins(0, 4, 0, 0);
  cursoTipo = new QComboBox(cursoPanel);
  cursoTipo->addItems(
      {QStringLiteral("Córrego"), QStringLiteral("Rio"), QStringLiteral("Ribeirão")});
  cursoNome = new QLineEdit(cursoPanel);
  cursoNome->setPlaceholderText(QStringLiteral("opcional — ex.: Água Branca"));
  cursoSentido = new QComboBox(cursoPanel);
  cursoSentido->addItems({QStringLiteral("a jusante (descendo, a favor da água)"),
                          QStringLiteral("a montante (subindo, contra a água)")});
  cForm->addRow(QStringLiteral("Curso d'água:"), cursoTipo);
  cForm->addRow(QStringLiteral("Nome:"), cursoNome);
  cForm->addRow(QStringLiteral("Sentido:"), cursoSentido);
  dForm->addRow(cursoPanel);
  viaPanel = new QWidget(division);
  auto* vForm = new QFormLayout(viaPanel);
  vForm->setContentsMargins(0, 4, 0, 0);
  viaTipo = new QComboBox(viaPanel);
  viaTipo->addItems({QStringLiteral("Estrada Municipal"), QStringLiteral("Rodovia")});
  viaNome = new QLineEdit(viaPanel);
  viaNome->setPlaceholderText(QStringLiteral("ex.: SP-288, ITE-010 ou do Bairro dos Pintos"));
  vForm->addRow(QStringLiteral("Via:"), viaTipo);
  vForm->addRow(QStringLiteral("Identificação:"), viaNome);
  dForm->addRow(viaPanel);
  memorialPreview = new QLabel(division);
  memorialPreview->setWordWrap(true);
  // The phrase can contain text the user typed, and plain text keeps a "<" in it from being read
  // as markup.
  memorialPreview->setTextFormat(Qt::PlainText);
  memorialPreview->setTextInteractionFlags(Qt::TextSelectableByMouse);
  memorialPreview->setStyleSheet(
      MrvdMsg::darkTheme() ? QStringLiteral("color:#9fb3c8;font-style:italic;padding-top:4px;")
                           : QStringLiteral("color:#3d4a57;font-style:italic;padding-top:4px;"));
  dForm->addRow(memorialPreview);
  v->addWidget(division);

  confrontanteGroup = new QGroupBox(QStringLiteral("Confrontante"), w);
  auto* pv = new QVBoxLayout(confrontanteGroup);
  auto* kinds = new QHBoxLayout;
  // The two radio buttons share a parent and so exclude each other, which is why wireForm needs
  // the toggled signal of only one of them.
  pessoaFisica = new QRadioButton(QStringLiteral("Pessoa Física"), confrontanteGroup);
  pessoaJuridica = new QRadioButton(QStringLiteral("Pessoa Jurídica (empresa, prefeitura...)"),
                                    confrontanteGroup);
  pessoaFisica->setChecked(true);
  kinds->addWidget(pessoaFisica);
  kinds->addWidget(pessoaJuridica);
  kinds->addStretch();
  pv->addLayout(kinds);
  cardsContainer = new QWidget(confrontanteGroup);
  cardsLayout = new QVBoxLayout(cardsContainer);
  cardsLayout->setContentsMargins(0, 0, 0, 0);
  pv->addWidget(cardsContainer);
  auto* addRow = new QHBoxLayout;
  addOwnerButton = new QPushButton(QStringLiteral("+ Adicionar proprietário"), confrontanteGroup);
  addOwnerButton->setToolTip(
      QStringLiteral("Outro dono do mesmo imóvel confrontante (irmão, herdeiro, sócio...)"));
  addSpouseButton = new QPushButton(QStringLiteral("+ Adicionar cônjuge"), confrontanteGroup);
  addSpouseButton->setToolTip(
      QStringLiteral("Cônjuge do último proprietário: já vem como casado(a), com o mesmo regime de "
                     "bens e endereço"));
  addRow->addWidget(addOwnerButton);
  addRow->addWidget(addSpouseButton);
  addRow->addStretch();
  pv->addLayout(addRow);
  v->addWidget(confrontanteGroup);

  imovelGroup = new QGroupBox(QStringLiteral("Imóvel confrontante"), w);
  auto* iForm = new QFormLayout(imovelGroup);
  imovelTipo = new QComboBox(imovelGroup);
  imovelTipo->addItems(
      {QStringLiteral("Matrícula"), QStringLiteral("Transcrição"), QStringLiteral("Posse")});
  imovelNumero = new QLineEdit(imovelGroup);
  imovelNumero->setPlaceholderText(QStringLiteral("ex.: 4.774"));
  imovelCns = new QLineEdit(imovelGroup);
  imovelCns->setPlaceholderText(QStringLiteral("ex.: 12.096-4 (cartório de Registro de Imóveis)"));
  imovelCns->setToolTip(
      QStringLiteral("CNS do cartório onde está a matrícula/transcrição do confrontante — vai na "
                     "coluna CNS da Planilha SIGEF"));
  mostrarProprietario =
      new QCheckBox(QStringLiteral("Mostrar o nome do proprietário no mapa"), imovelGroup);
  iForm->addRow(QStringLiteral("Tipo:"), imovelTipo);
  iForm->addRow(QStringLiteral("Número:"), imovelNumero);
  iForm->addRow(QStringLiteral("CNS do cartório:"), imovelCns);
  iForm->addRow(mostrarProprietario);
  v->addWidget(imovelGroup);
  v->addStretch();
  return w;
}

// The commit comes first, so that the entry already holds the edit when the list and the minimap
// are redrawn.
void ConfrontantesDialog::refreshAfterEdit() {
  commitForm();
  refreshList();
  refreshMiniMap();
}

// Combos, the check box and the radio button also signal when code sets them, so their handlers go
// through `guarded`. Line edits use textEdited, which only typing raises, and need no guard.
void ConfrontantesDialog::wireForm() {
  // Wraps a handler so that it does nothing while loadForm is filling the widgets.
  auto guarded = [this](std::function<void()> f) {
    return [this, f] {
      if (!loadingForm) f();
    };
  };
  auto listAndMap = [this] { refreshAfterEdit(); };
  // updateDivisaUi builds its preview from the stored entry, so it has to come after the commit or
  // it would show the previous phrase.
  auto withPreview = [this] {
    commitForm();
    updateDivisaUi();
    refreshList();
    refreshMiniMap();
  };
  connect(startCombo, &QComboBox::currentIndexChanged, this, guarded(listAndMap));
  connect(imovelTipo, &QComboBox::currentIndexChanged, this, guarded(listAndMap));
  connect(endCombo, &QComboBox::currentIndexChanged, this, guarded([this] {
            // Keeps the boundary continuous: when stretch 0 is set to end at row 4, vertex 5,
            // stretch 1 is made to start at vertex 5 too. The last stretch has no successor, and
            // the first one is not touched from here. This writes to another entry directly, past
            // the check in commitForm, so the guard around it matters.
            const int next = currentTrecho + 1;
            if (currentTrecho >= 0 && next < int(trechoEntries.size()))
              trechoEntries[std::size_t(next)].vertexStart = endCombo->currentIndex() + 1;
            refreshAfterEdit();
          }));
  for (QComboBox* c : {divisaTipo, cursoTipo, cursoSentido, viaTipo})
    connect(c, &QComboBox::currentIndexChanged, this, guarded(withPreview));
  for (QLineEdit* e : {cursoNome, viaNome}) connect(e, &QLineEdit::textEdited, this, withPreview);
  connect(imovelNumero, &QLineEdit::textEdited, this, listAndMap);
  connect(imovelCns, &QLineEdit::textEdited, this, [this] { commitForm(); });
  // Shapes the number only once editing ends, so the caret is not disturbed while typing. Six
  // digits such as "120964" become "12.096-4"; any other count stays as typed.
  connect(imovelCns, &QLineEdit::editingFinished, this, [this] {
    QString digits;
    for (const QChar c : imovelCns->text())
      if (c.isDigit()) digits += c;
    if (digits.size() != 6) return;
    const QString shaped =
        digits.left(2) + QLatin1Char('.') + digits.mid(2, 3) + QLatin1Char('-') + digits.right(1);
    if (shaped == imovelCns->text()) return;
    // setText raises no textEdited, so the shaped text has to be committed by hand.
    imovelCns->setText(shaped);
    commitForm();
  });
  connect(mostrarProprietario, &QCheckBox::toggled, this, guarded([this] {
            commitForm();
            refreshMiniMap();
          }));
  connect(pessoaFisica, &QRadioButton::toggled, this, guarded([this] {
            if (currentTrecho < 0 || currentTrecho >= int(trechoEntries.size())) return;
            // Commits under the kind of person just chosen. On a switch to a company this blanks
            // the first position of RG, nationality, profession, civil status and regime in the
            // entry, as the company's card has no such rows.
            commitForm();
            const DrawingRecords::ConfrontanteEntry& e = trechoEntries[std::size_t(currentTrecho)];
            int count = std::max<int>(
                {1, int(positional(e.nome).size()), int(positional(e.cpfCnpj).size())});
            // A company has its own card plus at least one for a legal representative, the same
            // minimum that loadForm applies.
            if (pessoaJuridica->isChecked()) count = std::max(count, 2);
            rebuildPeople(count);
            loadForm();
            refreshList();
            refreshMiniMap();
          }));
  connect(addOwnerButton, &QPushButton::clicked, this, [this] { addPerson(false); });
  connect(addSpouseButton, &QPushButton::clicked, this, [this] { addPerson(true); });
}

// The box owns every widget of the card through Qt parenting, and the returned struct only points
// at them. The connections capture widget pointers rather than `card`, which is a local that is
// gone once the method returns.
ConfrontantesDialog::PersonCard ConfrontantesDialog::makePersonCard(int) {
  PersonCard card;
  card.box = new QGroupBox(cardsContainer);
  card.box->setObjectName(QStringLiteral("personCard"));
  auto* f = new QFormLayout(card.box);
  f->setLabelAlignment(Qt::AlignRight);
  auto line = [&card](const QString& name, const QString& placeholder) {
    auto* e = new QLineEdit(card.box);
    e->setObjectName(name);
    e->setPlaceholderText(placeholder);
    return e;
  };
  card.nome = line(QStringLiteral("nome"), QStringLiteral("Nome completo"));
  card.cpf = line(QStringLiteral("cpf"), QStringLiteral("000.000.000-00"));
  card.rg = line(QStringLiteral("rg"), QStringLiteral("00.000.000-0 (opcional)"));
  card.nacionalidade = line(QStringLiteral("nacionalidade"), QStringLiteral("ex.: brasileiro"));
  // Default for a person not yet filled in; loadForm replaces it with the stored value, or with a
  // blank for a named person who has none.
  card.nacionalidade->setText(QStringLiteral("Brasileiro"));
  card.profissao = line(QStringLiteral("profissao"), QStringLiteral("ex.: agricultor"));
  card.estadoCivil = new QComboBox(card.box);
  card.estadoCivil->setObjectName(QStringLiteral("estadoCivil"));
  // Editable so that a stored text that is not among the choices can still be shown and saved;
  // setCurrentText would ignore it in a fixed list.
  card.estadoCivil->setEditable(true);
  // The blank first row lets the field stay empty instead of starting on the first real choice.
  card.estadoCivil->addItem(QString());
  card.estadoCivil->addItems(kEstadosCivis);
  card.regimeBens = new QComboBox(card.box);
  card.regimeBens->setObjectName(QStringLiteral("regimeBens"));
  card.regimeBens->setEditable(true);
  card.regimeBens->addItem(QString());
  card.regimeBens->addItems(kRegimes);
  card.endereco = line(QStringLiteral("endereco"), QStringLiteral("Rua, nº, bairro, cidade/UF"));
  card.removePersonButton = new QPushButton(QStringLiteral("Remover esta pessoa"), card.box);
  card.removePersonButton->setObjectName(QStringLiteral("removePersonButton"));
  f->addRow(QStringLiteral("Nome:"), card.nome);
  f->addRow(QStringLiteral("CPF:"), card.cpf);
  f->addRow(QStringLiteral("RG:"), card.rg);
  f->addRow(QStringLiteral("Nacionalidade:"), card.nacionalidade);
  f->addRow(QStringLiteral("Profissão:"), card.profissao);
  f->addRow(QStringLiteral("Estado civil:"), card.estadoCivil);
  f->addRow(QStringLiteral("Regime de bens:"), card.regimeBens);
  f->addRow(QStringLiteral("Endereço:"), card.endereco);
  f->addRow(card.removePersonButton);

  // A person's card takes a CPF, the company's its CNPJ: the mask and the digits follow the card.
  QLineEdit* cpf = card.cpf;
  // A digit past the document's last is refused: the ones just typed before the caret go,
  // never one typed earlier.
  attachMask(cpf, [cpf](const QString& text) {
    // Read at each keystroke because updatePersonCardTitles changes it when the kind of person
    // changes. Until it is set it reads as false, which means a CPF.
    const bool cnpj = cpf->property("cnpj").toBool();
    const auto isDigit = [](QChar c) { return c.isDigit() && c.unicode() < 128; };
    int digits = 0;
    for (const QChar c : text) {
      if (c.isLetter()) return text;
      digits += isDigit(c);
    }
    QString kept = text;
    // Walks back from the caret, which still belongs to the raw text. Typing 5 after the first
    // digit of the full "123.456.789-01" gives "1523.456.789-01" with 12 digits; the 5 is removed
    // and the old number remains. Cutting from the end instead would keep the 5 and lose the final
    // 1. Separators are stepped over.
    for (int at = cpf->cursorPosition(); digits > (cnpj ? 14 : 11) && at > 0; --at)
      if (isDigit(kept[at - 1])) {
        kept.remove(at - 1, 1);
        --digits;
      }
    return formatTypedCpfCnpj(kept, cnpj);
  });
  attachMask(card.rg, formatRgText);
  // Connected after the masks on purpose: Qt calls slots in the order of connection, so the commit
  // reads the text already masked.
  for (QLineEdit* e :
       {card.nome, card.cpf, card.rg, card.nacionalidade, card.profissao, card.endereco})
    connect(e, &QLineEdit::textEdited, this, [this] { refreshAfterEdit(); });
  for (QComboBox* c : {card.estadoCivil, card.regimeBens})
    connect(c, &QComboBox::currentTextChanged, this, [this] {
      // currentTextChanged also fires when loadForm sets the text. The titles are refreshed below
      // because the civil status decides both the spouse title and whether the regime row shows.
      if (loadingForm) return;
      commitForm();
      updatePersonCardTitles();
      refreshMiniMap();
    });
  // The box identifies the card, and removePerson looks up its position at the time of the click.
  QGroupBox* box = card.box;
  connect(card.removePersonButton, &QPushButton::clicked, this, [this, box] { removePerson(box); });
  return card;
}

// Throws away all cards with whatever was typed in them and makes blank ones; the entry is not
// touched. Anything unsaved has to be committed before this, and loadForm has to fill the new
// cards afterwards.
void ConfrontantesDialog::rebuildPeople(int count) {
  for (const PersonCard& c : personCards) {
    cardsLayout->removeWidget(c.box);
    // The click on a card's own remove button can lead here, so the box must outlive that signal:
    // it leaves the form at once and is deleted later by the event loop.
    c.box->hide();
    c.box->setParent(nullptr);
    c.box->deleteLater();
  }
  personCards.clear();
  for (int i = 0; i < count; ++i) {
    personCards.append(makePersonCard(i));
    cardsLayout->addWidget(personCards.back().box);
  }
  // Gives the new cards their titles, visible rows and "cnpj" property, which the CPF mask needs
  // before the first keystroke.
  updatePersonCardTitles();
}

// Works from the cards and the radio buttons, not from the entry, so it can follow a change that
// is still on screen. Card 0 of a company is the special case: it shows name, CNPJ and address and
// hides the personal rows.
void ConfrontantesDialog::updatePersonCardTitles() {
  const bool company = pessoaJuridica->isChecked();
  for (int i = 0; i < personCards.size(); ++i) {
    const PersonCard& c = personCards[i];
    QFormLayout* f = formRowsOf(c.box);
    const bool companyCard = company && i == 0;
    QString title;
    if (company) {
      // Numbering starts with the second representative: card 1 has no number and card 2 is
      // "Representante legal 2".
      title = i == 0   ? QStringLiteral("Empresa")
              : i == 1 ? QStringLiteral("Representante legal")
                       : QStringLiteral("Representante legal %1").arg(i);
    } else {
      const bool spouse = i >= 1 && married(personCards[i - 1].estadoCivil->currentText()) &&
                          (i == 1 || !married(personCards[i - 2].estadoCivil->currentText()));
      title = spouse ? QStringLiteral("Proprietário %1 — cônjuge do anterior").arg(i + 1)
                     : QStringLiteral("Proprietário %1").arg(i + 1);
    }
    c.box->setTitle(title);
    if (auto* label = qobject_cast<QLabel*>(f->labelForField(c.nome)))
      label->setText(companyCard ? QStringLiteral("Razão social:") : QStringLiteral("Nome:"));
    if (auto* label = qobject_cast<QLabel*>(f->labelForField(c.cpf)))
      label->setText(companyCard ? QStringLiteral("CNPJ:") : QStringLiteral("CPF:"));
    c.nome->setPlaceholderText(companyCard ? QStringLiteral("Razão social da empresa")
                                           : QStringLiteral("Nome completo"));
    c.cpf->setPlaceholderText(companyCard ? QStringLiteral("00.000.000/0000-00")
                                          : QStringLiteral("000.000.000-00"));
    c.cpf->setProperty("cnpj", companyCard);
    for (QWidget* w :
         std::initializer_list<QWidget*>{c.rg, c.nacionalidade, c.profissao, c.estadoCivil})
      f->setRowVisible(w, !companyCard);
    // commitForm stores a blank regime for anyone not married, so a value left in the hidden row
    // does not reach the entry.
    f->setRowVisible(c.regimeBens, !companyCard && married(c.estadoCivil->currentText()));
    // Keeps the minimum number of cards: a company's first two cards cannot be removed, nor can
    // the only owner.
    c.removePersonButton->setVisible(company ? i >= 2 : personCards.size() > 1);
  }
  addSpouseButton->setVisible(!company);
  addOwnerButton->setText(company ? QStringLiteral("+ Adicionar representante")
                                  : QStringLiteral("+ Adicionar proprietário"));
}

// Copies the selected entry into the widgets, the reverse of commitForm. With no valid selection
// the form is only disabled and its old contents stay. It does not save pending edits, so callers
// commit first where there may be some.
void ConfrontantesDialog::loadForm() {
  if (currentTrecho < 0 || currentTrecho >= int(trechoEntries.size())) {
    form->setEnabled(false);
    return;
  }
  form->setEnabled(true);
  // Set before the first widget changes. `e` refers to the stored entry itself, so a commit
  // triggered halfway would overwrite values still to be read with those of the form's previous
  // contents.
  loadingForm = true;
  const DrawingRecords::ConfrontanteEntry& e = trechoEntries[std::size_t(currentTrecho)];
  const int last = int(vertexCodes.size()) - 1;
  // A vertex number outside the codes shows as the nearest row: with 6 codes, 9 shows row 5.
  // std::clamp requires `last` to be at least 0, so there must be at least one code.
  startCombo->setCurrentIndex(std::clamp(e.vertexStart - 1, 0, last));
  endCombo->setCurrentIndex(std::clamp(e.vertexEnd - 1, 0, last));
  if (e.tipoPessoa == ConfrontanteKinds::Juridica)
    pessoaJuridica->setChecked(true);
  else
    pessoaFisica->setChecked(true);
  const QStringList nome = positional(e.nome), cpf = positional(e.cpfCnpj), rg = positional(e.rg),
                    nac = positional(e.nacionalidade), prof = positional(e.profissao),
                    civil = positional(e.estadoCivil), regime = positional(e.regimeBens),
                    endereco = positional(e.endereco);
  // The longest of the eight lists decides, since each drops its trailing blanks: two names and
  // three addresses make three cards.
  int count = 1;
  for (const QStringList* l : {&nome, &cpf, &rg, &nac, &prof, &civil, &regime, &endereco})
    count = std::max(count, int(l->size()));
  if (e.tipoPessoa == ConfrontanteKinds::Juridica) count = std::max(count, 2);
  // With the right number of cards already there, they are reused and only their contents change.
  if (count != personCards.size()) rebuildPeople(count);
  for (int i = 0; i < personCards.size(); ++i) {
    const PersonCard& c = personCards[i];
    c.nome->setText(nome.value(i));
    c.cpf->setText(formatCpfCnpjText(cpf.value(i)));
    c.rg->setText(formatRgText(rg.value(i)));
    const bool companyCard = e.tipoPessoa == ConfrontanteKinds::Juridica && i == 0;
    // A missing position is ambiguous, because trailing blanks are not stored. For a named person
    // it stays blank, so that the next commit does not record a nationality nobody entered; only a
    // nameless person's card gets the default.
    if (i < nac.size())
      c.nacionalidade->setText(nac[i]);
    else
      c.nacionalidade->setText(
          !nome.value(i).isEmpty() || companyCard ? QString() : QStringLiteral("Brasileiro"));
    c.profissao->setText(prof.value(i));
    c.estadoCivil->setCurrentText(civil.value(i));
    c.regimeBens->setCurrentText(regime.value(i));
    c.endereco->setText(endereco.value(i));
  }
  imovelTipo->setCurrentIndex(linhaDoCodigo(e.imovelTipo, 3));
  imovelNumero->setText(e.imovelNumero);
  imovelCns->setText(e.cns);
  imovelNumero->setEnabled(e.imovelTipo != ConfrontanteKinds::Posse);
  imovelCns->setEnabled(e.imovelTipo != ConfrontanteKinds::Posse);
  mostrarProprietario->setChecked(e.mostrarProprietarioNoMapa);
  divisaTipo->setCurrentIndex(linhaDoCodigo(e.divisaTipo, 3));
  cursoTipo->setCurrentIndex(linhaDoCodigo(e.cursoTipo, 3));
  cursoNome->setText(e.cursoNome);
  cursoSentido->setCurrentIndex(linhaDoCodigo(e.cursoSentido, 2));
  viaTipo->setCurrentIndex(linhaDoCodigo(e.viaTipo, 2));
  viaNome->setText(e.viaNome);
  loadingForm = false;
  // Both read the widgets just filled, so they come last.
  updatePersonCardTitles();
  updateDivisaUi();
}

// Writes the whole form into the selected entry, the reverse of loadForm, and runs on nearly every
// edit. It does nothing while loading or without a valid selection.
void ConfrontantesDialog::commitForm() {
  if (loadingForm || currentTrecho < 0 || currentTrecho >= int(trechoEntries.size())) return;
  DrawingRecords::ConfrontanteEntry& e = trechoEntries[std::size_t(currentTrecho)];
  // A vertex number beyond the codes shows as the last code; it is kept until the user
  // chooses another vertex, so the stretch is not shortened by merely being looked at.
  const int last = int(vertexCodes.size()) - 1;
  // With 6 codes a stored 9 shows as row 5. As long as the combo stays there the 9 is kept;
  // choosing row 3 stores 4.
  if (startCombo->currentIndex() != std::clamp(e.vertexStart - 1, 0, last))
    e.vertexStart = startCombo->currentIndex() + 1;
  if (endCombo->currentIndex() != std::clamp(e.vertexEnd - 1, 0, last))
    e.vertexEnd = endCombo->currentIndex() + 1;
  e.tipoPessoa =
      pessoaJuridica->isChecked() ? ConfrontanteKinds::Juridica : ConfrontanteKinds::Fisica;
  QStringList nome, cpf, rg, nac, prof, civil, regime, endereco;
  for (int k = 0; k < personCards.size(); ++k) {
    const PersonCard& c = personCards[k];
    // The company's card adds blanks to the personal lists rather than skipping them, so the
    // representative stays at position 1 in every field.
    const bool companyCard = e.tipoPessoa == ConfrontanteKinds::Juridica && k == 0;
    nome << personValue(c.nome->text());
    cpf << personValue(c.cpf->text());
    rg << (companyCard ? QString() : personValue(c.rg->text()));
    nac << (companyCard ? QString() : personValue(c.nacionalidade->text()));
    prof << (companyCard ? QString() : personValue(c.profissao->text()));
    const QString status = companyCard ? QString() : personValue(c.estadoCivil->currentText());
    civil << status;
    regime << (!companyCard && married(status) ? personValue(c.regimeBens->currentText())
                                               : QString());
    endereco << personValue(c.endereco->text());
  }
  // Gives a married person with a blank regime that of the married person just before, so a couple
  // needs it entered once. With statuses "casado" and "casada" and a regime only on the first,
  // both end up with it. Only the entry is filled in; the card shows the value at the next
  // loadForm.
  for (int k = 1; k < regime.size(); ++k) {
    if (!regime[k].isEmpty() || regime[k - 1].isEmpty() || !married(civil[k]) ||
        !married(civil[k - 1]))
      continue;
    // Here the previous person already shares a regime with the one before, which makes those two
    // the couple. Going upwards matters: once position 1 has been filled from 0, a married person
    // at 2 with a blank regime does not inherit it as well.
    if (k >= 2 && married(civil[k - 2]) && regime[k - 2] == regime[k - 1]) continue;
    regime[k] = regime[k - 1];
  }
  e.nome = joinPositional(nome);
  e.cpfCnpj = joinPositional(cpf);
  e.rg = joinPositional(rg);
  e.nacionalidade = joinPositional(nac);
  e.profissao = joinPositional(prof);
  e.estadoCivil = joinPositional(civil);
  e.regimeBens = joinPositional(regime);
  e.endereco = joinPositional(endereco);
  e.imovelTipo = imovelTipo->currentIndex();
  // The entry loses number and CNS, but the edits, disabled below, keep their text. If another
  // kind is chosen before loadForm runs again, the commit stores that text once more.
  if (e.imovelTipo == ConfrontanteKinds::Posse) {
    e.imovelNumero.clear();
    e.cns.clear();
  } else {
    e.imovelNumero = imovelNumero->text().trimmed();
    e.cns = imovelCns->text().trimmed();
  }
  imovelNumero->setEnabled(e.imovelTipo != ConfrontanteKinds::Posse);
  imovelCns->setEnabled(e.imovelTipo != ConfrontanteKinds::Posse);
  e.mostrarProprietarioNoMapa = mostrarProprietario->isChecked();
  // Unlike the vertex numbers, a code outside its table is not preserved: it was shown as row 0,
  // and 0 is what gets stored.
  e.divisaTipo = divisaTipo->currentIndex();
  e.cursoTipo = cursoTipo->currentIndex();
  e.cursoSentido = cursoSentido->currentIndex();
  e.viaTipo = viaTipo->currentIndex();
  e.cursoNome = cursoNome->text().trimmed();
  e.viaNome = viaNome->text().trimmed();
}

void ConfrontantesDialog::updateDivisaUi() {
  // The rows of the division box are in the order of the codes.
  const int k = divisaTipo->currentIndex();
  // Hiding a panel or group clears nothing. commitForm still stores the fields in it, so they are
  // back when the kind of division is changed again.
  cursoPanel->setVisible(k == ConfrontanteKinds::CursoDagua);
  viaPanel->setVisible(k == ConfrontanteKinds::EstradaRodovia);
  imovelGroup->setVisible(k != ConfrontanteKinds::EstradaRodovia);
  confrontanteGroup->setTitle(k == ConfrontanteKinds::EstradaRodovia
                                  ? kResponsavelPelaVia
                                  : QStringLiteral("Confrontante"));
  // The phrase comes from the stored entry, so typed changes have to be committed before this
  // call. Without a valid selection the previous text stays.
  if (currentTrecho >= 0 && currentTrecho < int(trechoEntries.size())) {
    const QString phrase = Memorial::withConfrontandoCom(
        trechoEntries[std::size_t(currentTrecho)].memorialDescricao());
    memorialPreview->setText(
        QStringLiteral("Memorial: \"deste, segue %1, com os seguintes azimutes e distâncias...\"")
            .arg(phrase));
  }
}

// Makes the change in the entry and then rebuilds the cards from it, which is why the form is
// committed first: text still only on screen would be lost with the old cards.
void ConfrontantesDialog::addPerson(bool spouse) {
  if (currentTrecho < 0 || currentTrecho >= int(trechoEntries.size())) return;
  commitForm();
  DrawingRecords::ConfrontanteEntry& e = trechoEntries[std::size_t(currentTrecho)];
  const int n = int(personCards.size());
  QStringList nac = positional(e.nacionalidade);
  // This also makes the list n + 1 long. loadForm counts cards by the longest list, so without a
  // value at position n it would count the still blank person out and drop the new card.
  setPosition(nac, n, QStringLiteral("Brasileiro"));
  e.nacionalidade = joinPositional(nac);
  if (spouse && n > 0) {
    // The spouse belongs to the last person in the form, whose position is n - 1; the new one
    // takes position n, right after.
    const int p = n - 1;
    QStringList civil = positional(e.estadoCivil), regime = positional(e.regimeBens),
                endereco = positional(e.endereco);
    QString s = civil.value(p);
    if (!married(s)) {
      // The owner's own grammatical gender is kept: a "solteira" marries as "casada".
      s = feminineStatus(s) ? QStringLiteral("casada") : QStringLiteral("casado");
      setPosition(civil, p, s);
    }
    // The spouse gets the other gender: "casada" leads to "casado", and anything else, "casado(a)"
    // included, to "casada".
    setPosition(civil, n,
                s.toLower() == QStringLiteral("casada") ? QStringLiteral("casado")
                                                        : QStringLiteral("casada"));
    // Copied only when the owner has such a position; otherwise the spouse's stays unset as well.
    if (p < regime.size()) setPosition(regime, n, regime[p]);
    if (p < endereco.size()) setPosition(endereco, n, endereco[p]);
    e.estadoCivil = joinPositional(civil);
    e.regimeBens = joinPositional(regime);
    e.endereco = joinPositional(endereco);
  }
  // The new card exists even when every one of its positions is still blank.
  rebuildPeople(n + 1);
  loadForm();
  refreshList();
  refreshMiniMap();
  if (!personCards.isEmpty()) personCards.back().nome->setFocus();
}

// Finds the card by its box, then removes that one position from all eight fields together.
// Removing person 1 from "Ana; Rui; Eva" leaves "Ana; Eva", and Eva's documents and address move
// up with her name.
void ConfrontantesDialog::removePerson(QGroupBox* card) {
  int p = -1;
  for (int i = 0; i < personCards.size(); ++i)
    if (personCards[i].box == card) p = i;
  if (p < 0 || currentTrecho < 0 || currentTrecho >= int(trechoEntries.size())) return;
  commitForm();
  DrawingRecords::ConfrontanteEntry& e = trechoEntries[std::size_t(currentTrecho)];
  for (QString* field : {&e.nome, &e.cpfCnpj, &e.rg, &e.nacionalidade, &e.profissao, &e.estadoCivil,
                         &e.regimeBens, &e.endereco}) {
    QStringList list = positional(*field);
    // A shorter list holds nothing for this person, as its trailing blanks were dropped, and is
    // left as it is.
    if (p < list.size()) list.removeAt(p);
    *field = joinPositional(list);
  }
  // personCards still has the removed card here, hence the minus one, and at least one card always
  // remains. loadForm then settles the final number from the entry.
  rebuildPeople(std::max(1, int(personCards.size()) - 1));
  loadForm();
  refreshList();
  refreshMiniMap();
}
