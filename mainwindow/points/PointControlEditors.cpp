// Controle de Pontuação: the new-range row of every site card, and the editors of a site's
// data and of one range. Both editors save after Cancel too, as every other change does.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "base/MrvdMsg.h"
#include "base/NumeroBrInteiro.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/ZeroPaddedSpinBox.h"
#include "mainwindow/points/PointControlWindow.h"

namespace {

// First numbers of a range; a larger one is a typing error, not a vertex.
constexpr int kMaxStart = 999999999;

// Trimming and upper-casing give "m" and " M " the same answer as "M". The entry row and the range
// editor both show the status box only while this is true.
bool isM(const QLineEdit* letter) {
  return letter->text().trimmed().toUpper() == QLatin1String("M");
}

// An empty, "?" or unreadable last number leaves the range open.
int endFrom(const QLineEdit* last) {
  // A negative end is the mark of an open range, so "" and "?" both become -1 as long as the
  // reader refuses them. The range editor shows a negative end as an empty field, which is read
  // back here as -1.
  int end = 0;
  return NumeroBr::lerInteiro(last->text(), &end) ? end : -1;
}

// The three-argument arg() fills %1 to %3 in one pass, so a site name that itself contains "%2" is
// shown as it is. The button text differs by caller: "+" in the entry row, "OK" in the range
// editor.
QString conflictText(const PointControl::Conflict& c, const QString& button) {
  return QStringLiteral(
             "⚠ Atenção: esse vértice já foi utilizado — sítio \"%1\", faixa %2. Favor revisar. "
             "Clique em %3 "
             "novamente para confirmar mesmo assim.")
      .arg(c.siteName, PointControl::rangeLabel(c.range), button);
}

}  // namespace

// The second argument is the item data, which is the value stored in a range; the first is only
// what the user reads. Callers select by position, 0 for "materializado" and 1 for
// "nao-materializado", so a change of order here has to be made in their setCurrentIndex calls
// too.
void pointControlFillStatus(QComboBox* box) {
  box->addItem(QStringLiteral("Inserido em campo"), QStringLiteral("materializado"));
  box->addItem(QStringLiteral("Inserido apenas no mapa"), QStringLiteral("nao-materializado"));
}

QLabel* pointControlWarningLabel() {
  auto* warning = new QLabel;
  warning->setTextFormat(Qt::PlainText);  // site names come from the register
  warning->setStyleSheet(
      QStringLiteral("color:#94540A;background:#FDF3E7;border:1px solid #F0C987;"
                     "border-radius:6px;padding:7px 10px;"));
  warning->setObjectName(QStringLiteral("rangeConflictWarning"));
  warning->setWordWrap(true);
  // An explicit hide outlasts the showing of the parent, so the label takes no room until a
  // conflict calls show() on it.
  warning->hide();
  return warning;
}

// The pattern's "?" keeps an empty field acceptable, so the letter can be cleared while typing;
// the save paths test for an empty letter themselves. The field is the validator's parent and
// deletes it.
void pointControlLetterField(QLineEdit* field) {
  field->setMaxLength(1);
  field->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[MPVmpv]?")), field));
}

// Builds the widgets, prefills them and only then connects the signals, so the prefilling sets off
// none of the handlers. The row's state sits in a shared_ptr because the handlers outlive this
// call.
void PointControlWindow::addEntryRow(QVBoxLayout* v, QWidget* owner, int si) {
  auto row = std::make_shared<PointControlEntryRow>();
  auto* entry = new QHBoxLayout;
  row->prefix = new QLineEdit;
  row->prefix->setPlaceholderText(QStringLiteral("Prefixo (ex.: ABCD)"));
  row->letter = new QLineEdit;
  row->letter->setPlaceholderText(QStringLiteral("Letra (M/P/V)"));
  pointControlLetterField(row->letter);
  row->first = new QLineEdit;
  row->first->setPlaceholderText(QStringLiteral("Início"));
  row->last = new QLineEdit;
  row->last->setPlaceholderText(QStringLiteral("Fim (ou ?)"));
  row->status = new QComboBox;
  pointControlFillStatus(row->status);
  auto* add = new QPushButton;
  add->setObjectName(QStringLiteral("primaryButton"));
  add->setToolTip(QStringLiteral("Adicionar faixa"));
  add->setAccessibleName(QStringLiteral("+"));
  add->setIcon(icon(QStringLiteral("plus"), QColor(0xff, 0xff, 0xff)));
  add->setIconSize(QSize(16, 16));
  add->setFixedSize(38, 30);
  add->setCursor(Qt::PointingHandCursor);
  add->setStyleSheet(QStringLiteral(
      "QPushButton{background:#0e639c;border:1px solid #1683c5;border-radius:4px;padding:0;}"
      "QPushButton:hover{background:#1177b7;}QPushButton:pressed{background:#0b5283;}"));
  entry->addWidget(row->prefix, 2);
  entry->addWidget(row->letter, 1);
  entry->addWidget(row->first, 1);
  entry->addWidget(row->last, 1);
  entry->addWidget(row->status, 2);
  entry->addWidget(add, 0);
  v->addLayout(entry);
  row->warning = pointControlWarningLabel();
  v->addWidget(row->warning);

  PointControlEntryRow* r = row.get();
  // Proposes the next first number for the prefix, letter and status now in the row. Without force
  // it fills only an empty field, so a typed number is kept; a negative result means no proposal
  // and leaves the field alone. It holds a bare pointer, so each connection that uses it also
  // captures row.
  auto suggestStart = [this, r](bool force) {
    r->status->setVisible(isM(r->letter));
    const QString p = r->prefix->text().trimmed().toUpper(),
                  l = r->letter->text().trimmed().toUpper();
    if (p.isEmpty() || l.isEmpty()) return;
    if (!force && !r->first->text().trimmed().isEmpty()) return;
    const int next = PointControl::suggestedStart(sites, p, l, r->status->currentData().toString());
    if (next >= 0) r->first->setText(PointControl::formatNumber(next));
  };
  const PointControl::Site& site = sites[si];
  // The last added range is shared by the whole window, so it takes precedence over the site's own
  // last range in every card. After adding "ABCD" M to one site, the rows of the others also start
  // with "ABCD" M and a fresh suggested number.
  if (!lastAdded.prefix.isEmpty()) {
    r->prefix->setText(lastAdded.prefix);
    r->letter->setText(lastAdded.letter);
    r->status->setCurrentIndex(lastAdded.status == QLatin1String("nao-materializado") ? 1 : 0);
    suggestStart(true);
  } else if (!site.ranges.isEmpty()) {
    // With nothing added yet, only the prefix, letter and status are taken over. The first number
    // stays empty until the letter field is left or the status changes. The visibility is set by
    // hand because suggestStart, which does it otherwise, is not called.
    r->prefix->setText(site.ranges.last().prefix);
    r->letter->setText(site.ranges.last().letter);
    r->status->setCurrentIndex(site.ranges.last().status == QLatin1String("materializado") ? 0 : 1);
    r->status->setVisible(isM(r->letter));
  } else {
    r->status->hide();
  }
  // The lambdas below keep the row alive as long as the card that owns them.
  QObject::connect(r->letter, &QLineEdit::textChanged, owner,
                   [row] { row->status->setVisible(isM(row->letter)); });
  // editingFinished comes on Enter or loss of focus, so the number is proposed once the letter is
  // settled and not at each keystroke.
  QObject::connect(r->letter, &QLineEdit::editingFinished, owner,
                   [suggestStart, row] { suggestStart(false); });
  QObject::connect(r->status, &QComboBox::currentIndexChanged, owner,
                   [suggestStart, row] { suggestStart(false); });
  // textEdited reports typing only, not setText. Any typed change withdraws the pending
  // confirmation, since the warning was about the old values. The status is left out because the
  // conflict search does not use it.
  for (QLineEdit* e : {r->prefix, r->letter, r->first, r->last})
    QObject::connect(e, &QLineEdit::textEdited, owner, [row] {
      row->armed = false;
      row->warning->hide();
    });
  QObject::connect(add, &QPushButton::clicked, owner,
                   [this, si, row] { pointControlAddRange(si, *row); });
}

// Adds a range in up to two clicks. A click that meets a conflict shows the warning, arms the row
// and stores nothing; the next click, with the fields untouched, skips the search and stores the
// range. The required fields are checked on both clicks.
void PointControlWindow::pointControlAddRange(int si, PointControlEntryRow& row) {
  if (si < 0 || si >= sites.size()) return;
  PointControl::Range r;
  r.id = PointControl::newId();
  r.prefix = row.prefix->text().trimmed().toUpper();
  r.letter = row.letter->text().trimmed().toUpper().left(1);
  const bool ok = NumeroBr::lerInteiro(row.first->text(), &r.start);
  r.end = endFrom(row.last);
  // The box is read even when it is hidden, so P and V ranges also carry the status selected in
  // it.
  r.status = row.status->currentData().toString();
  if (r.prefix.isEmpty() || r.letter.isEmpty() || !ok || r.start < 0 || r.start > kMaxStart) {
    MrvdMsg::warning(dialog, QStringLiteral("Adicionar Faixa"),
                     QStringLiteral("Informe o prefixo, a letra (M/P/V) e o número de início."));
    return;
  }
  if (!row.armed) {
    if (const auto c = PointControl::findConflict(sites, r.prefix, r.letter, r.start, r.end)) {
      row.warning->setText(conflictText(*c, QStringLiteral("+")));
      row.warning->show();
      row.armed = true;
      return;
    }
  }
  // Must be set before the commit: the commit rebuilds the cards, and their new entry rows read
  // lastAdded for prefilling. The commit stays last, as row belongs to a card that is being
  // replaced.
  lastAdded = r;
  sites[si].ranges.append(r);
  pointControlCommit();
}

// The dialog lives on the stack and owns its fields, so their texts can still be read after it
// closes, up to the end of this method.
void PointControlWindow::pointControlEditSite(int si) {
  if (si < 0 || si >= sites.size()) return;
  QDialog d(dialog);
  d.setWindowTitle(QStringLiteral("Dados do Sítio"));
  d.setModal(true);
  d.setStyleSheet(panelDialogStyleSheet(dark));
  auto* v = new QVBoxLayout(&d);
  auto* form = new QFormLayout;
  const PointControl::Site& site = sites[si];
  auto* name = new QLineEdit(site.name);
  auto* town = new QLineEdit(site.location);
  auto* matricula = new QLineEdit(site.matricula);
  auto* date = new QLineEdit(site.date);
  date->setPlaceholderText(QStringLiteral("DD/MM/AAAA"));
  form->addRow(QStringLiteral("Nome do sítio:"), name);
  form->addRow(QStringLiteral("Município:"), town);
  form->addRow(QStringLiteral("Matrícula:"), matricula);
  form->addRow(QStringLiteral("Data:"), date);
  v->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  v->addWidget(buttons);
  const bool accepted = execOverCanvas(d) == QDialog::Accepted;
  // The dialog runs its own event loop, during which the list may change. The index is therefore
  // tested again and the site fetched anew, instead of using the reference taken before.
  if (si >= sites.size()) return;
  if (accepted) {
    PointControl::Site& s = sites[si];
    s.name = name->text().trimmed();
    s.location = town->text().trimmed();
    s.matricula = matricula->text().trimmed();  // an identifier: kept as typed
    s.date = date->text().trimmed();
  }
  pointControlCommit();
}

void PointControlWindow::pointControlEditRange(int si, int ri) {
  if (si < 0 || si >= sites.size() || ri < 0 || ri >= sites[si].ranges.size()) return;
  // A copy, not a reference, so it stays valid whatever happens to the list while the dialog is
  // open.
  const PointControl::Range original = sites[si].ranges[ri];
  QDialog d(dialog);
  d.setWindowTitle(QStringLiteral("Faixa de Pontos"));
  d.setModal(true);
  d.setStyleSheet(panelDialogStyleSheet(dark));
  auto* v = new QVBoxLayout(&d);
  auto* form = new QFormLayout;
  auto* prefix = new QLineEdit(original.prefix);
  auto* letter = new QLineEdit;
  pointControlLetterField(letter);
  letter->setText(original.letter);  // a stored letter outside M, P, V still shows
  auto* start = new ZeroPaddedSpinBox;
  // The range has to come before the value, because setValue clamps to the limits in force at that
  // moment.
  start->setRange(0, kMaxStart);
  start->setValue(original.start);
  auto* last =
      new QLineEdit(original.end < 0 ? QString() : PointControl::formatNumber(original.end));
  last->setPlaceholderText(QStringLiteral("? (em aberto)"));
  auto* status = new QComboBox;
  pointControlFillStatus(status);
  // Any stored status other than "materializado" shows as the second entry and is saved as that
  // entry's value on OK.
  status->setCurrentIndex(original.status == QLatin1String("materializado") ? 0 : 1);
  form->addRow(QStringLiteral("Prefixo:"), prefix);
  form->addRow(QStringLiteral("Letra (M/P/V):"), letter);
  form->addRow(QStringLiteral("Início:"), start);
  form->addRow(QStringLiteral("Fim:"), last);
  form->addRow(QStringLiteral("Status:"), status);
  v->addLayout(form);
  QLabel* warning = pointControlWarningLabel();
  v->addWidget(warning);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  v->addWidget(buttons);

  bool armed = false;
  // Hides the whole form row, label included. It is called once by hand because the letter was set
  // before the signal is connected.
  auto followLetter = [form, status, letter] { form->setRowVisible(status, isM(letter)); };
  followLetter();
  QObject::connect(letter, &QLineEdit::textChanged, &d, followLetter);
  auto disarm = [&armed, warning] {
    armed = false;
    warning->hide();
  };
  for (QLineEdit* e : {prefix, letter, last})
    QObject::connect(e, &QLineEdit::textEdited, &d, disarm);
  QObject::connect(start, &QSpinBox::valueChanged, &d, disarm);
  // Starts from the original so that the id is kept, then overlays the fields. It serves twice:
  // for the check on OK and, after the dialog has closed, for the value to store.
  auto candidate = [&] {
    PointControl::Range r = original;
    r.prefix = prefix->text().trimmed().toUpper();
    r.letter = letter->text().trimmed().toUpper().left(1);
    r.start = start->value();
    r.end = endFrom(last);
    r.status = status->currentData().toString();
    return r;
  };
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  // OK is not tied straight to accept() as in the site editor. An empty prefix or letter keeps the
  // dialog open, and a first conflict shows the warning and arms; a second OK without edits goes
  // through. The range's own id goes into the search so that it can be told apart from the others.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&] {
    const PointControl::Range r = candidate();
    if (r.prefix.isEmpty() || r.letter.isEmpty()) return;
    if (!armed) {
      if (const auto c =
              PointControl::findConflict(sites, r.prefix, r.letter, r.start, r.end, r.id)) {
        warning->setText(conflictText(*c, QStringLiteral("OK")));
        warning->show();
        armed = true;
        return;
      }
    }
    d.accept();
  });
  const bool accepted = execOverCanvas(d) == QDialog::Accepted;
  // Both indices are tested again after the dialog's event loop; if either no longer fits, nothing
  // is stored or committed.
  if (si >= sites.size() || ri >= sites[si].ranges.size()) return;
  if (accepted) sites[si].ranges[ri] = candidate();
  pointControlCommit();
}
