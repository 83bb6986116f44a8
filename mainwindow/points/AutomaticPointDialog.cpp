// The automatic numbering dialog: its cards and minimap, the stretch tools, the list of
// stretches kept in step with the map, and the checks of "Gerar".
#include "mainwindow/points/AutomaticPointDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "base/AppInfo.h"
#include "base/LastFolder.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/points/NumberingPanels.h"
#include "mainwindow/points/PointCodes.h"
#include "mainwindow/points/PointDialogLook.h"

namespace {

const QString kTitle = QStringLiteral("Pontuação Automática");

// The object name is what style sheet rules can select the button by, so it is passed as a plain
// Latin-1 literal. The button starts without a parent and gets one when the layout it is put in
// becomes part of the dialog.
QPushButton* toolButton(const QString& text, const char* name, const QString& tip) {
  auto* b = new QPushButton(text);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(tip);
  return b;
}

// Letters other than M, V and P, the null QChar included, fall through to the green of the default
// case; refreshStretchList() relies on that for stretches shown in plain mode.
QColor stretchColour(QChar letter) {
  switch (letter.unicode()) {
    case 'M':
      return QColor(QStringLiteral("#ff6b5b"));
    case 'V':
      return QColor(QStringLiteral("#4da3ff"));
    case 'P':
      return QColor(QStringLiteral("#f2c94c"));
    default:
      return QColor(QStringLiteral("#9cc31f"));
  }
}

}  // namespace

// The build order matters: the cards come first, then the register is read, the map is created,
// the send panel is built from the sites, and only then are signals connected. The sync and
// refresh calls at the end bring everything to a common starting state, because the connected
// signals report changes and not initial values.
AutomaticPointDialog::AutomaticPointDialog(CadCanvas* c, const QList<QPointF>& vertices,
                                           const QPointF& pick, double scale, const QString& site,
                                           QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("pointDialog"));
  setWindowTitle(kTitle + QStringLiteral(" — ") + AppInfo::nomeVersao());
  setModal(true);
  setStyleSheet(pointDialogStyleSheet(MrvdMsg::darkTheme()));
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->setSizeConstraint(QLayout::SetMinimumSize);
  auto* body = new QHBoxLayout;
  body->setContentsMargins(14, 14, 14, 14);
  body->setSpacing(14);
  main->addLayout(body, 1);
  auto* leftWidget = new QWidget;
  leftWidget->setFixedWidth(400);
  auto* left = new QVBoxLayout(leftWidget);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(10);
  auto* right = new QVBoxLayout;
  right->setSpacing(10);
  body->addWidget(leftWidget, 0);
  body->addLayout(right, 1);

  // The card builder receives the callback below before the map exists. The shared holder lets the
  // callback see the map from the moment it is assigned further down; until then `*holder` is null
  // and the name comes from proposalFor().
  auto holder = std::make_shared<QPointer<PontuacaoMiniMap>>();
  const auto nameForLetter = [this, holder](QChar letter) {
    // Only a name given in code mode is a name "for this letter"; the plain start name is
    // kept under its own key and must not come back as a code.
    if (*holder && (*holder)->modoTipos) {
      const QString given = (*holder)->nomeInicialDoTipo(letter);
      if (!given.isEmpty()) return given;
    }
    // Remembering the proposal is what later tells an untouched start name from one the user
    // typed: the site box handler replaces the name only while it still equals `proposed_`.
    proposed_ = proposalFor(letter);
    return proposed_;
  };
  ui_ = buildPointDialogUi(*this, left, true, scale, QStringLiteral("1"), nameForLetter,
                           c->pointMarkerSize, c->pointTextHeight);
  aplicarTamanhoDoDesenho(ui_, c);

  // An unreadable register gives no sites here; registering reads it again and stops.
  sites_ = PointControl::load();
  // The control card goes into the layout of the first card that buildPointDialogUi() made, so
  // `ui_` has to be filled by then; the refresh also needs the sites just loaded.
  control_ = buildControlCard(ui_.firstCardLayout);
  refreshControlCard(control_, ui_, sites_);
  left->addStretch();

  QLayout* header = nullptr;
  QVBoxLayout* card = pointDialogCard(right, 4, QStringLiteral("Trechos"), nullptr, &header);
  if (header) {
    auto* tip =
        new QLabel(QStringLiteral("— clique no vértice inicial e no final · sentido horário"));
    tip->setObjectName(QStringLiteral("ptHint"));
    header->addWidget(tip);
  }
  card->addLayout(addStretchTools());
  card->addLayout(addNameTools());

  // The map gets all the spare height of its card through stretch 1, while the stretch list below
  // it takes only the height its cards need.
  map_ = new PontuacaoMiniMap;
  map_->setMinimumSize(560, 400);
  *holder = map_;
  card->addWidget(map_, 1);
  auto* listWidget = new QWidget;
  list_ = new QVBoxLayout(listWidget);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(5);
  card->addWidget(listWidget);
  // The polyline is given before connectCards() runs, so nothing in the dialog reacts to it yet;
  // the refresh calls at the end of the constructor read the resulting map state instead.
  map_->setPolilinha(vertices, pick);

  // From here on `send_.siteBox` is set, and proposalFor() starts to prefer the chosen site's next
  // code.
  send_ = buildSendPanel(*this, sites_, site, false);
  // Choosing a site proposes its next code at once, unless the user typed a start name.
  connect(send_.siteBox, &QComboBox::editTextChanged, this, [this] {
    // Outside code mode, or when the text differs from the last proposal, the name is the user's
    // and stays. Example: with "X-1" proposed and still in the field, a new site may replace it;
    // once edited to "X-5" it is left alone.
    if (!ui_.codeMode() || ui_.nameEdit->text() != proposed_) return;
    const QString next = proposalFor(ui_.letter());
    if (next == proposed_) return;
    // `proposed_` is updated before the field, so that handlers started by setText() already find
    // the two equal.
    proposed_ = next;
    ui_.nameEdit->setText(next);
  });
  main->addWidget(send_.panel);
  main->addWidget(ui_.footer);
  resize(1240, 780);

  connectStretchTools();
  connectCards();
  // The switch's handler runs only when it is toggled, so the state it starts with is applied here
  // by hand.
  proximo_->setEnabled(ui_.autoPositionSwitch->isChecked());
  counter_->setEnabled(ui_.autoPositionSwitch->isChecked());
  // The style and the start name reach the map first; the counter, list and bar that follow are
  // read back from the map and would otherwise show its state from before them.
  syncLabelStyle();
  syncStartName();
  refreshCounter();
  refreshStretchList();
  refreshBar();

  connect(ui_.goButton, &QPushButton::clicked, this, [this] { confirmGenerate(); });
}

// Tries the site in the send bar with the letter and the chosen status, and falls back to a
// proposal without a site when that gives nothing. While the cards are being built there is no
// site box yet, so the first proposals take the fallback.
QString AutomaticPointDialog::proposalFor(QChar letter) const {
  // The site chosen in the bar works with its own prefix; without one, the last prefix typed.
  if (send_.siteBox) {
    const QString fromSite = proximoDoSitio(sites_, send_.site(), letter, send_.status());
    if (!fromSite.isEmpty()) return fromSite;
  }
  return proximoIncraConferido(letter, QString());
}

QList<PointControl::ParsedPoint> AutomaticPointDialog::codesOf(
    const QList<PontuacaoMiniMap::Ponto>& points) {
  // Names that do not parse as codes are dropped without notice, so the result can be shorter than
  // `points`; the order is kept.
  QList<PointControl::ParsedPoint> out;
  for (const PontuacaoMiniMap::Ponto& p : points)
    if (const std::optional<PointControl::ParsedPoint> c = PointControl::parsePoint(p.nome))
      out << *c;
  return out;
}

QHBoxLayout* AutomaticPointDialog::addStretchTools() {
  auto* tools = new QHBoxLayout;
  tools->setSpacing(6);
  novo_ = toolButton(
      QStringLiteral("＋ Novo trecho"), "ptToolPrimary",
      QStringLiteral("Começa um trecho novo: clique no vértice inicial e depois no final"));
  umPonto_ = toolButton(
      QStringLiteral("＋ 1 ponto"), "ptTool",
      QStringLiteral("Pontua um vértice só (o que ficou faltando): clique aqui e depois no "
                     "vértice — entra na numeração na ordem certa"));
  // Being checkable makes this button a mode and not an action: its toggled signal switches the
  // map's `modoUmPonto`, and the map's own changes are copied back to it in connectCards().
  umPonto_->setCheckable(true);
  tudo_ = toolButton(QStringLiteral("Tudo"), "ptTool",
                     QStringLiteral("Um trecho só com a polilinha inteira"));
  desfazer_ = toolButton(QStringLiteral("↶ Desfazer trecho"), "ptTool",
                         QStringLiteral("Remove o último trecho"));
  limpar_ = toolButton(QStringLiteral("Limpar trechos"), "ptTool",
                       QStringLiteral("Remove todos os trechos"));
  for (QPushButton* b : {novo_, umPonto_, tudo_, desfazer_, limpar_}) tools->addWidget(b);
  tools->addStretch();
  return tools;
}

QHBoxLayout* AutomaticPointDialog::addNameTools() {
  auto* names = new QHBoxLayout;
  names->setSpacing(6);
  auto* namesCaption = new QLabel(QStringLiteral("Posição dos nomes"));
  namesCaption->setStyleSheet(QStringLiteral("font-weight:700;"));
  names->addWidget(namesCaption);
  anterior_ = toolButton(QStringLiteral("◀ Anterior"), "ptAnterior",
                         QStringLiteral("Volta ao arranjo dos nomes de antes"));
  // "1/1" matches what refreshCounter() writes for arrangement 0 with none seen beyond it.
  counter_ = new QLabel(QStringLiteral("1/1"));
  counter_->setObjectName(QStringLiteral("ptArranjo"));
  counter_->setMinimumWidth(34);
  counter_->setAlignment(Qt::AlignCenter);
  counter_->setToolTip(QStringLiteral("Arranjo atual / arranjos já vistos"));
  proximo_ = toolButton(QStringLiteral("Próximo ▶"), "ptRedefinir",
                        QStringLiteral("Gera outro arranjo dos nomes, sem empilhar"));
  names->addWidget(anterior_);
  names->addWidget(counter_);
  names->addWidget(proximo_);
  names->addStretch();
  zoomIn_ = toolButton(QStringLiteral("＋"), "ptTool", QStringLiteral("Aproximar"));
  zoomOut_ = toolButton(QStringLiteral("－"), "ptTool", QStringLiteral("Afastar"));
  fit_ = toolButton(QStringLiteral("⤢"), "ptTool", QStringLiteral("Ver a polilinha inteira"));
  // One fixed width keeps the three symbol buttons equal although their glyphs differ in width.
  for (QPushButton* b : {zoomIn_, zoomOut_, fit_}) {
    b->setFixedWidth(34);
    names->addWidget(b);
  }
  return names;
}

// The pointers are copied into locals so that the lambdas capture them by value and not the
// dialog. With the map as context object, the connections end when the map is destroyed.
void AutomaticPointDialog::connectStretchTools() {
  PontuacaoMiniMap* map = map_;
  QPushButton* umPonto = umPonto_;
  connect(novo_, &QPushButton::clicked, map, [=] {
    // Unchecking fires the toggled handler only if the button was on. The lines after it therefore
    // reset the pending vertex again, for the case where single-point mode was already off.
    umPonto->setChecked(false);
    map->verticePendente = -1;
    map->update();
    map->setFocus();
  });
  connect(umPonto_, &QPushButton::toggled, map, [=](bool on) {
    // A first vertex clicked for a stretch is dropped on each mode change; kept, it would pair
    // with a click made under the other mode.
    map->verticePendente = -1;
    map->modoUmPonto = on;
    map->update();
    map->setFocus();
  });
  connect(tudo_, &QPushButton::clicked, map, [=] {
    // Clearing first leaves the whole polyline as the single stretch, where adding alone would put
    // it after the existing ones.
    map->limpar();
    map->adicionarTudo();
  });
  connect(desfazer_, &QPushButton::clicked, map, [=] {
    // The last index is size minus one, so an empty list would ask for stretch -1; the check
    // prevents that.
    if (!map->trechos.isEmpty()) map->removerTrecho(int(map->trechos.size()) - 1);
  });
  connect(limpar_, &QPushButton::clicked, map, [=] { map->limpar(); });
  connect(anterior_, &QPushButton::clicked, map, [=] { map->arranjoAnterior(); });
  connect(proximo_, &QPushButton::clicked, map, [=] {
    // With no stretch marked, the whole polyline is made one first, so the new arrangement applies
    // to a real stretch.
    if (map->trechos.isEmpty()) map->adicionarTudo();
    map->redefinir();
  });
  connect(zoomIn_, &QPushButton::clicked, map, [=] {
    // The factors 1.25 and 0.8 are reciprocal: one step in and one step out return to the same
    // scale. `vistaManual` records that the user chose this view.
    map->escala *= 1.25;
    map->vistaManual = true;
    map->update();
  });
  connect(zoomOut_, &QPushButton::clicked, map, [=] {
    map->escala *= 0.8;
    map->vistaManual = true;
    map->update();
  });
  connect(fit_, &QPushButton::clicked, map, [=] {
    // The manual mark is removed before framing, so the map is back in its automatic view when
    // enquadrar() works out the fit.
    map->vistaManual = false;
    map->enquadrar();
    map->update();
  });
}

// Qt calls the slots of one signal in the order they were connected, and this method depends on
// it: a new name or letter goes to the map through syncStartName() before refreshBar() and
// refreshStretchList() read the map's points. Moving the bar's connections up would make it show
// the previous names.
void AutomaticPointDialog::connectCards() {
  const auto controlCard = [this] { refreshControlCard(control_, ui_, sites_); };
  const auto startName = [this] { syncStartName(); };
  const auto labelStyle = [this] { syncLabelStyle(); };
  const auto stretchList = [this] { refreshStretchList(); };
  const auto bar = [this] { refreshBar(); };
  connect(ui_.nameEdit, &QLineEdit::textChanged, this, controlCard);
  connect(ui_.incraButton, &QPushButton::toggled, this, controlCard);
  connect(ui_.nameEdit, &QLineEdit::textChanged, this, startName);
  // Only the button turned on counts: while an exclusive pair swaps, the one going off would
  // record the old name under the new mode.
  for (QPushButton* b : {ui_.normalButton, ui_.incraButton, ui_.chipP, ui_.chipV, ui_.chipM})
    connect(b, &QPushButton::toggled, this, [this](bool on) {
      if (on) syncStartName();
    });
  for (QDoubleSpinBox* s : {ui_.pointSizeSpin, ui_.textSizeSpin, ui_.rotationSpin})
    connect(s, &QDoubleSpinBox::valueChanged, this, labelStyle);
  // `on` is used for the back button because the map learns the new state only in the
  // syncLabelStyle() call that ends this handler.
  connect(ui_.autoPositionSwitch, &QCheckBox::toggled, this, [this](bool on) {
    proximo_->setEnabled(on);
    counter_->setEnabled(on);
    anterior_->setEnabled(on && map_->arranjo > 0);
    syncLabelStyle();
  });
  connect(map_, &PontuacaoMiniMap::trechosMudaram, this, [this] { refreshCounter(); });
  connect(map_, &PontuacaoMiniMap::trechosMudaram, this, stretchList);
  connect(map_, &PontuacaoMiniMap::trechosMudaram, this, [this] {
    // Without the blocker, setChecked() would run the toggled handler, which drops the pending
    // vertex and moves the focus to the map. Here the button only follows a mode the map already
    // has.
    const QSignalBlocker block(umPonto_);
    umPonto_->setChecked(map_->modoUmPonto);
  });
  connect(map_, &PontuacaoMiniMap::trechosMudaram, this, bar);
  connect(send_.sendSwitch, &QCheckBox::toggled, this, bar);
  connect(send_.siteBox, &QComboBox::editTextChanged, this, bar);
  // normalButton is left out because it forms an exclusive pair with incraButton: choosing plain
  // mode turns incraButton off, and that already fires toggled.
  for (QPushButton* b : {ui_.incraButton, ui_.chipP, ui_.chipV, ui_.chipM})
    connect(b, &QPushButton::toggled, this, bar);
  connect(ui_.nameEdit, &QLineEdit::textChanged, this, bar);
  // A change of letter recolours the cards of stretches made in plain mode.
  for (QPushButton* b : {ui_.incraButton, ui_.chipP, ui_.chipV, ui_.chipM})
    connect(b, &QPushButton::toggled, this, stretchList);
}

void AutomaticPointDialog::refreshCounter() {
  // `arranjo` counts from 0 and the label from 1, and `seen_` only grows. Example: at arrangement
  // 2 the label reads "3/3"; one step back gives "2/3", so the user sees that a later arrangement
  // exists.
  seen_ = std::max(seen_, map_->arranjo);
  counter_->setText(QStringLiteral("%1/%2").arg(map_->arranjo + 1).arg(seen_ + 1));
  anterior_->setEnabled(map_->arranjo > 0 && map_->rotulosInteligentes);
}

// Rebuilds all cards from the map's stretches. The index each remove button captures is valid only
// for the list it was built from, so the whole list has to be made anew whenever the stretches
// change.
void AutomaticPointDialog::refreshStretchList() {
  while (QLayoutItem* item = list_->takeAt(0)) {
    // A "✕" of a card being removed is still inside its own click.
    if (QWidget* w = item->widget()) {
      // Hiding and detaching take the old card off the dialog at once, while its deletion waits
      // for the event loop.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    // takeAt() hands over the layout item, which is separate from the widget it holds, so it is
    // deleted on its own.
    delete item;
  }
  for (int i = 0; i < map_->trechos.size(); ++i) {
    const PontuacaoMiniMap::Trecho& t = map_->trechos[i];
    QString badge = QStringLiteral("#");
    QColor colour = stretchColour(QChar());
    if (ui_.codeMode()) {
      // A stretch of type N has no letter of its own and follows the one selected now. Example:
      // with M selected it shows "M" in #ff6b5b, and selecting V turns it to "V" in #4da3ff; a
      // stretch made as P stays "P" in both cases.
      const QChar letter = t.tipo == QLatin1Char('N') ? ui_.letter() : t.tipo;
      badge = letter;
      colour = stretchColour(letter);
    }
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("ptCard"));
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(8, 4, 6, 4);
    h->setSpacing(9);
    auto* bar = new QLabel;
    bar->setFixedSize(5, 22);
    bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(colour.name()));
    auto* tag = new QLabel(badge);
    tag->setTextFormat(Qt::PlainText);
    tag->setFixedSize(22, 18);
    tag->setAlignment(Qt::AlignCenter);
    tag->setStyleSheet(
        QStringLiteral("background:%1;color:white;border-radius:8px;font-weight:700;")
            .arg(colour.darker(115).name()));
    // The summary is escaped before the separators get their markup; the other way round the
    // inserted tags would be escaped too. The bold ends at the first separator, so only the
    // leading part stands out.
    auto* text = new QLabel(QStringLiteral("<b>%1</b>")
                                .arg(map_->resumoTrecho(i).toHtmlEscaped().replace(
                                    QStringLiteral(" · "), QStringLiteral("</b> &nbsp;·&nbsp; "))));
    text->setTextFormat(Qt::RichText);
    text->setObjectName(QStringLiteral("ptStretchText"));
    auto* remove = new QToolButton;
    remove->setText(QStringLiteral("✕"));
    remove->setAutoRaise(true);
    remove->setStyleSheet(QStringLiteral("color:#c0392b;font-weight:700;"));
    remove->setToolTip(QStringLiteral("Remover este trecho"));
    // The guarded pointer covers the time between the click and the queued call, in which the map
    // may have been destroyed.
    QPointer<PontuacaoMiniMap> m(map_);
    // Queued: the rebuild that follows deletes this very button.
    QObject::connect(remove, &QToolButton::clicked, map_, [m, i] {
      QTimer::singleShot(0, m, [m, i] {
        if (m) m->removerTrecho(i);
      });
    });
    h->addWidget(bar);
    h->addWidget(tag);
    h->addWidget(text, 1);
    h->addWidget(remove);
    list_->addWidget(frame);
  }
  // pontos() can give points with no stretch marked; the summary then says that they come from the
  // whole polyline.
  const QList<PontuacaoMiniMap::Ponto> pts = map_->pontos();
  ui_.goButton->setText(QStringLiteral("Gerar %1 pontos").arg(pts.size()));
  if (pts.isEmpty()) {
    ui_.summaryLabel->setText(QString());
  } else {
    // The three texts go in through a single arg() call, which replaces them in one pass, so a
    // "%1" inside a point name is not taken for a placeholder. The names are escaped because the
    // label receives markup.
    ui_.summaryLabel->setText(
        QStringLiteral("<b>%1 pontos</b> %2 · %3 → %4 · camada Pontuacao_SIGEF")
            .arg(pts.size())
            .arg(map_->trechos.isEmpty() ? QStringLiteral("— polilinha inteira")
                                         : QStringLiteral("serão criados"),
                 pts.first().nome.toHtmlEscaped(), pts.last().nome.toHtmlEscaped()));
  }
}

void AutomaticPointDialog::refreshBar() {
  refreshSendBar(send_, ui_, map_->pontos(), sites_);
}

void AutomaticPointDialog::syncStartName() {
  // The letter is set before the name, so that the map already holds the letter the name belongs
  // to when it receives it.
  map_->tipoAtual = ui_.letter();
  map_->setNomeInicial(ui_.nameEdit->text(), ui_.codeMode());
}

void AutomaticPointDialog::syncLabelStyle() {
  map_->setEstiloRotulo(ui_.textSizeSpin->value(), ui_.pointSizeSpin->value(),
                        ui_.rotationSpin->value(), ui_.autoPositionSwitch->isChecked());
}

// A failed check leaves the dialog open as it was.
void AutomaticPointDialog::confirmGenerate() {
  if (ui_.nameEdit->text().trimmed().isEmpty()) {
    MrvdMsg::warning(this, kTitle, QStringLiteral("Informe o nome/código inicial."));
    return;
  }
  // The prefix is stored before the register checks, so it is remembered even when one of them
  // keeps the dialog open.
  guardarPrefixoPontuacao(ui_.nameEdit->text());
  // Codes of other sites matter only if these points will be sent to the register; plain names and
  // unsent codes go straight to accept().
  if (ui_.codeMode() && send_.sending()) {
    if (!checkSiteGiven(this, kTitle, send_)) return;
    // The comparison uses the sites loaded when the dialog was opened.
    const QList<PointControl::PointConflict> conflicts =
        PointControl::conflictsWithOtherSites(sites_, send_.site(), codesOf(map_->pontos()));
    if (!conflicts.isEmpty()) {
      QStringList lines;
      // At most six conflicts are listed and the rest are counted. Example: nine conflicts give
      // six lines and "• … e mais 3".
      for (int k = 0; k < conflicts.size() && k < 6; ++k)
        lines << QStringLiteral("• %1 já está no sítio \"%2\" (%3)")
                     .arg(conflicts[k].code, conflicts[k].siteName,
                          PointControl::rangeLabel(conflicts[k].range));
      if (conflicts.size() > 6) lines << QStringLiteral("• … e mais %1").arg(conflicts.size() - 6);
      const auto answer = MrvdMsg::question(
          this, QStringLiteral("Código já usado"),
          QStringLiteral("%1 código(s) desta pontuação já estão em outro sítio do Controle de "
                         "Pontuação:\n\n%2\n\n"
                         "Gerar mesmo assim? (Não = voltar e trocar o Nome inicial)")
              .arg(conflicts.size())
              .arg(lines.join(QLatin1Char('\n'))),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
      // Only an explicit Yes continues. No is the default button, so pressing Enter returns to the
      // dialog to change the start name.
      if (answer != QMessageBox::Yes) return;
    }
  }
  accept();
}
