/*
 * Builds the two register panels of the numbering dialogs and keeps them in step with the typed
 * code. The build functions create the widgets once and hand back structs of plain pointers; the
 * refresh functions take such a struct with the dialog's widgets and the register list, and change
 * only texts, tool tips, visibility and enabled state. Last numbers and codes come from
 * PointControl, while the send switch and the marker status start from the settings. Nothing here
 * writes the settings or the register.
 */
#include "mainwindow/points/NumberingPanels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>

#include <climits>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/points/PointDialogLook.h"
#include "mainwindow/points/PointDialogUi.h"

namespace {

// The shared object name lets one style sheet rule reach every label made here. The label has no
// parent until a layout of some widget adopts it.
QLabel* hint(const QString& text) {
  auto* l = new QLabel(text);
  l->setObjectName(QStringLiteral("ptHint"));
  l->setTextFormat(Qt::PlainText);
  return l;
}

// Tool tips guess markup from the text: one holding a site name is shown literally.
QString plainTip(const QString& text) {
  // Escaping alone would not do: the tip must be markup for the entities to be decoded, hence the
  // paragraph around it. A site called "Lote <b>1</b>" then shows its tags as typed, and
  // white-space:pre keeps its spaces. Text Qt takes for plain goes through untouched, as escaping
  // would make entities visible in it.
  return Qt::mightBeRichText(text)
             ? QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped())
             : text;
}

}  // namespace

QString SendPanel::site() const {
  // The box is editable, so this is the typed text, whether or not it is in the list. Blanks alone
  // count as no site, and so does a panel whose widgets were not built.
  return siteBox ? siteBox->currentText().trimmed() : QString();
}
bool SendPanel::sending() const {
  return sendSwitch && sendSwitch->isChecked();
}
QString SendPanel::status() const {
  // Testing one button is enough because the group is exclusive. A panel without buttons gives
  // "materializado", the same default as in the settings lookup of buildSendPanel.
  return notMaterialized && notMaterialized->isChecked() ? QStringLiteral("nao-materializado")
                                                         : QStringLiteral("materializado");
}

// The switch is not looked at here: with sending off an empty site would still warn and return
// false, so the caller has to test sending() beforehand. The panel must come from buildSendPanel,
// since the focus call uses siteBox directly.
bool checkSiteGiven(QWidget* dialog, const QString& title, const SendPanel& panel) {
  if (!panel.site().isEmpty()) return true;
  MrvdMsg::warning(
      dialog, title,
      QStringLiteral(
          "Informe o nome do sítio para enviar ao Controle de Pontuação\n(ou desligue a chave "
          "\"Enviar ao Controle de Pontuação\")."));
  panel.siteBox->setFocus();
  return false;
}

// The widgets belong to the widget that owns the layout passed in; the returned struct only points
// at them and must not be used after that widget is gone. The title and the next codes stay blank
// until refreshControlCard fills them.
ControlCard buildControlCard(QVBoxLayout* into) {
  ControlCard cc;
  cc.card = new QFrame;
  cc.card->setObjectName(QStringLiteral("ptControle"));
  auto* v = new QVBoxLayout(cc.card);
  v->setContentsMargins(10, 7, 10, 8);
  v->setSpacing(4);
  auto* head = new QHBoxLayout;
  cc.title = new QLabel;
  cc.title->setObjectName(QStringLiteral("ptCtlTitle"));
  cc.title->setTextFormat(Qt::PlainText);
  head->addWidget(cc.title);
  head->addStretch();
  v->addLayout(head);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(3);
  // Only the caption column takes spare width, which keeps both code columns together at the
  // right.
  grid->setColumnStretch(1, 1);
  grid->addWidget(hint(QStringLiteral("Último")), 0, 2);
  grid->addWidget(hint(QStringLiteral("Próximo")), 0, 3);
  struct RowLook {
    const char* letter;
    const char* status;
    const char* caption;
    const char* colour;
  };
  // Letter and status go unchanged to PointControl::lastUsed, so they must be spelled as the
  // register spells them. M has two rows because markers are numbered per status here; P and V
  // carry an empty status.
  const RowLook looks[4] = {{"P", "", "Ponto", "#d4a92a"},
                            {"V", "", "Vértice", "#3d8be0"},
                            {"M", "materializado", "Materializado", "#e0564a"},
                            {"M", "nao-materializado", "Não materializado", "#8a949e"}};
  // Row 0 holds the column headings.
  int row = 1;
  for (const RowLook& s : looks) {
    auto* tag = new QLabel(QString::fromLatin1(s.letter));
    tag->setObjectName(QStringLiteral("ptCtlTag"));
    tag->setAlignment(Qt::AlignCenter);
    tag->setFixedSize(20, 16);
    tag->setStyleSheet(QStringLiteral("background:%1;").arg(QLatin1String(s.colour)));
    // The braces fill the members in their declared order: letter, status, last, next. Swapping
    // the two labels in the struct would swap the columns without a compile error.
    ControlCard::Row r{QString::fromLatin1(s.letter), QString::fromLatin1(s.status),
                       hint(QStringLiteral("—")), new QLabel};
    r.next->setObjectName(QStringLiteral("ptCtlNext"));
    r.next->setTextFormat(Qt::PlainText);
    grid->addWidget(tag, row, 0);
    // Captions hold accented letters and need UTF-8; the other texts of the table are ASCII.
    grid->addWidget(new QLabel(QString::fromUtf8(s.caption)), row, 1);
    grid->addWidget(r.last, row, 2);
    grid->addWidget(r.next, row, 3);
    cc.rows << r;
    ++row;
  }
  v->addLayout(grid);
  into->addWidget(cc.card);
  return cc;
}

void refreshControlCard(const ControlCard& cc, const PointDialogUi& ui,
                        const QList<PointControl::Site>& sites) {
  cc.card->setVisible(ui.codeMode());
  // The digits may still be missing, so the card follows the user while typing: "abcd-v-" is
  // raised to "ABCD-V-" and already gives the prefix ABCD. The middle letter may be any letter,
  // since each row supplies its own.
  static const QRegularExpression re(QStringLiteral("^([A-Za-z]+)-[A-Za-z]-\\d*$"));
  const QRegularExpressionMatch m = re.match(ui.nameEdit->text().trimmed().toUpper());
  const QString prefix = m.hasMatch() ? m.captured(1) : QString();
  cc.title->setText(prefix.isEmpty() ? QStringLiteral("Controle de Pontuação")
                                     : QStringLiteral("Controle de Pontuação · %1").arg(prefix));
  for (const ControlCard::Row& r : cc.rows) {
    PointControl::LastUsed last;
    if (!prefix.isEmpty()) last = PointControl::lastUsed(sites, prefix, r.letter, r.status);
    // A number below zero means the series has no use yet, which leads to the branch that proposes
    // number 1.
    if (!prefix.isEmpty() && last.number >= 0) {
      r.last->setText(PointControl::pointCode(prefix, r.letter, last.number));
      // A series ending at the last 32-bit number has no next code.
      const QString next = last.number < INT_MAX
                               ? PointControl::pointCode(prefix, r.letter, last.number + 1)
                               : QStringLiteral("—");
      r.next->setText(next + (last.open ? QStringLiteral(" ⚠") : QString()));
      // Both values go into one arg() call, so a "%2" inside a site name is not taken for a
      // placeholder. The name is free text, hence plainTip.
      r.next->setToolTip(plainTip(
          QStringLiteral("Último no sítio \"%1\"%2")
              .arg(last.siteName, last.open ? QStringLiteral(" — faixa em aberto: confira em campo")
                                            : QString())));
    } else {
      // With a prefix but no earlier use the next code is number 1; with no prefix it is left
      // blank. The tip is cleared because it may still name the site of the prefix typed before.
      r.last->setText(QStringLiteral("—"));
      r.next->setText(prefix.isEmpty() ? QString() : PointControl::pointCode(prefix, r.letter, 1));
      r.next->setToolTip(QString());
    }
  }
}

SendPanel buildSendPanel(QDialog& dialog, const QList<PointControl::Site>& sites,
                         const QString& site, bool inBox) {
  QSettings* s = MrvdFile::settings();
  SendPanel sp;
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("ptEnviar"));
  sp.sendSwitch = pointDialogSwitch(QStringLiteral("Enviar ao Controle de Pontuação"));
  sp.sendSwitch->setObjectName(QStringLiteral("ptEnviarControle"));
  // The switch starts on when the setting has never been stored.
  sp.sendSwitch->setChecked(s->value(QStringLiteral("Pontuacao/enviarControle"), true).toBool());
  sp.sendSwitch->setToolTip(inBox ? QStringLiteral("Cada ponto com código INCRA criado vai para o "
                                                   "Controle de Pontuação, no sítio deste desenho")
                                  : QStringLiteral("Ao gerar, grava todos os pontos (P, V e M) no "
                                                   "Controle de Pontuação, no sítio escolhido"));
  sp.siteCaption = hint(QStringLiteral("Sítio"));
  sp.siteBox = new QComboBox;
  sp.siteBox->setObjectName(QStringLiteral("ptSitio"));
  sp.siteBox->setEditable(true);
  // Without this, pressing Enter would add the typed name to the list, which is meant to hold the
  // register's sites only.
  sp.siteBox->setInsertPolicy(QComboBox::NoInsert);
  for (const PointControl::Site& st : sites) sp.siteBox->addItem(st.name);
  // Has to follow the filling: the first item added to an empty box becomes the current one, and
  // this replaces it with the given site, even an empty one.
  sp.siteBox->setEditText(site);
  sp.siteBox->lineEdit()->setPlaceholderText(
      QStringLiteral("Nome do sítio (novo ou já cadastrado)"));
  sp.markersCaption = hint(QStringLiteral("Marcos"));
  sp.materialized = new QPushButton(QStringLiteral("Materializado"));
  sp.notMaterialized = new QPushButton(QStringLiteral("Não materializado"));
  for (QPushButton* b : {sp.materialized, sp.notMaterialized}) {
    b->setObjectName(QStringLiteral("ptSeg"));
    b->setCheckable(true);
  }
  // Outer corners are rounded and the inner border is dropped, so that the two buttons, laid side
  // by side without spacing, look like one two-part control.
  sp.materialized->setStyleSheet(
      QStringLiteral("border-top-left-radius:4px;border-bottom-left-radius:4px;padding:4px 10px;"));
  sp.notMaterialized->setStyleSheet(
      QStringLiteral("border-top-right-radius:4px;border-bottom-right-radius:4px;border-left:none;"
                     "padding:4px 10px;"));
  // A button group is no widget and no layout adopts it, so the dialog is made its owner.
  sp.statusGroup = new QButtonGroup(&dialog);
  sp.statusGroup->setExclusive(true);
  sp.statusGroup->addButton(sp.materialized);
  sp.statusGroup->addButton(sp.notMaterialized);
  // Anything but the exact text "nao-materializado", a missing setting included, selects the first
  // button, so one of the two is always checked from the start.
  const bool nao = s->value(QStringLiteral("Pontuacao/statusMarco")).toString() ==
                   QLatin1String("nao-materializado");
  (nao ? sp.notMaterialized : sp.materialized)->setChecked(true);
  auto* seg = new QHBoxLayout;
  seg->setSpacing(0);
  seg->addWidget(sp.materialized);
  seg->addWidget(sp.notMaterialized);

  if (inBox) {
    auto* g = new QGridLayout(frame);
    g->setContentsMargins(10, 6, 10, 6);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    g->setColumnStretch(1, 1);
    g->addWidget(sp.sendSwitch, 0, 0, 1, 2);
    g->addWidget(sp.siteCaption, 1, 0);
    g->addWidget(sp.siteBox, 1, 1);
    g->addWidget(sp.markersCaption, 2, 0);
    seg->addStretch();
    g->addLayout(seg, 2, 1);
    sp.panel = frame;
  } else {
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(10, 6, 10, 6);
    h->setSpacing(10);
    h->addWidget(sp.sendSwitch);
    h->addSpacing(6);
    h->addWidget(sp.siteCaption);
    sp.siteBox->setMinimumWidth(240);
    h->addWidget(sp.siteBox);
    // Created in this branch alone. refreshSendBar uses it without a test, so that function is for
    // panels built with inBox false.
    sp.siteHint = hint(QString());
    h->addWidget(sp.siteHint);
    h->addStretch();
    h->addWidget(sp.markersCaption);
    h->addLayout(seg);
    // The outer widget carries the margins around the frame. It is the one returned as panel, so
    // hiding it in refreshSendBar takes the margins away too.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("ptEnviarBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    auto* outer = new QHBoxLayout(bar);
    outer->setContentsMargins(14, 0, 14, 10);
    outer->addWidget(frame);
    sp.panel = bar;
  }
  return sp;
}

void refreshSendBar(const SendPanel& bar, const PointDialogUi& ui,
                    const QList<PontuacaoMiniMap::Ponto>& points,
                    const QList<PointControl::Site>& sites) {
  bar.panel->setVisible(ui.codeMode());
  const bool on = bar.sending();
  bar.siteCaption->setEnabled(on);
  bar.siteBox->setEnabled(on);
  bar.siteHint->setEnabled(on);
  bool marker = false;
  // One marker among the points is enough. Names that do not parse as a code are passed over.
  for (const PontuacaoMiniMap::Ponto& p : points) {
    const std::optional<PointControl::ParsedPoint> code = PointControl::parsePoint(p.nome);
    if (code && code->letter == QLatin1String("M")) {
      marker = true;
      break;
    }
  }
  // The marker status matters only when codes are sent and at least one of them is an M; with P
  // and V points alone the buttons stay grey.
  for (QWidget* w :
       {static_cast<QWidget*>(bar.markersCaption), static_cast<QWidget*>(bar.materialized),
        static_cast<QWidget*>(bar.notMaterialized)})
    w->setEnabled(on && marker);
  const QString site = bar.site();
  bar.siteHint->setText(site.isEmpty() ? QString()
                        : PointControl::findSiteByName(sites, site) < 0
                            ? QStringLiteral("sítio novo")
                            : QStringLiteral("já cadastrado · soma nas faixas dele"));
}
