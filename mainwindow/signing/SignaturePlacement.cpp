// The modal stamp placement dialog.
#include "mainwindow/signing/SignaturePlacement.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "base/NumeroBr.h"
#include "mainwindow/signing/PlacementWidget.h"

namespace SignaturePlacement {

namespace {
const QString kNavigation = QStringLiteral(
    "Rodinha do mouse = zoom; arrastar com a rodinha ou o botão direito = mover a vista; duplo "
    "clique na rodinha = folha inteira.");

// With current 1, step 0 gets the green of a step already passed, step 1 the blue of the current
// one and step 2 the grey. A negative current matches neither test, so every step stays grey.
QString stepStyle(int index, int current) {
  if (index == current)
    return QStringLiteral(
        "QLabel{background:#0e639c;color:white;font-weight:600;border-radius:9px;padding:3px "
        "10px;}");
  if (current >= 0 && index < current)
    return QStringLiteral(
        "QLabel{background:#cfe8d3;color:#1f7a32;border-radius:9px;padding:3px 10px;}");
  return QStringLiteral(
      "QLabel{background:#bdbdbd;color:#202225;border-radius:9px;padding:3px 10px;}");
}

QPushButton* smallButton(const QString& text, const QString& tip) {
  auto* b = new QPushButton(text);
  b->setToolTip(tip);
  b->setMinimumWidth(34);
  // A QPushButton inside a dialog is auto-default unless told otherwise, and Enter could then zoom
  // the view instead of confirming.
  b->setAutoDefault(false);
  return b;
}

// Measures the first stamp on behalf of the whole list, since moving the size slider gives all
// stamps one zoom. A width of 144 points is 144 / 72 * 2.54 = 5.08 cm before formatting.
QString sizeText(const QList<PdfSign::StampInfo>& stamps, const QSizeF& sheet) {
  if (stamps.isEmpty()) return QString();
  const QSizeF s = PdfSign::stampSizeOnPage(stamps.first(), sheet);
  const auto cm = [](double pt) { return NumeroBr::texto(pt / 72.0 * 2.54, 1); };
  return QStringLiteral("%1 x %2 cm").arg(cm(s.width()), cm(s.height()));
}
}  // namespace

// The view edits a working copy of the stamps through a pointer, the lambdas below keep buttons
// and labels in step with it, and exec() blocks until done() supplies the outcome. The stamps
// reach the caller on acceptance alone, but the sheet index and the all-sheets flag are written
// straight into the caller's objects while the dialog is open, so those changes remain after a
// cancel or skip.
Result chooseEx(QWidget* parent, const QPixmap& picture, const QSizeF& sheetSize,
                QList<PdfSign::StampInfo>* stamps, const Options& o) {
  if (!stamps || stamps->isEmpty()) return Cancelled;
  const int n = int(stamps->size());
  // Declared ahead of the dialog because the view keeps a pointer to it: locals are destroyed in
  // reverse order, so the dialog and its child view go first.
  QList<PdfSign::StampInfo> work = *stamps;
  // The size of the sheet on display; goTo lets the renderer overwrite it, and the slider handler
  // reads it by reference to measure on the current sheet.
  QSizeF sheet = sheetSize;

  QDialog dlg(parent);
  dlg.setWindowTitle(!o.title.isEmpty() ? o.title
                     : n == 1
                         ? QStringLiteral("Posição da assinatura — Marvendo v1.0")
                         : QStringLiteral("Posição das %1 assinaturas — Marvendo v1.0").arg(n));
  auto* main = new QVBoxLayout(&dlg);
  main->setContentsMargins(14, 12, 14, 12);

  if (!o.steps.isEmpty()) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (int i = 0; i < o.steps.size(); ++i) {
      auto* l = new QLabel(o.steps.at(i));
      // The labels come from the caller; as plain text, characters such as < and & are shown
      // literally instead of being taken for rich text.
      l->setTextFormat(Qt::PlainText);
      l->setObjectName(QStringLiteral("assinaturaEtapa%1").arg(i));
      l->setStyleSheet(stepStyle(i, o.currentStep));
      row->addWidget(l);
    }
    row->addStretch();
    main->addLayout(row);
  }

  auto* instruction = new QLabel(
      o.chooseSheet
          ? QStringLiteral("Escolha a folha e clique onde o selo deve ficar (depois dá para "
                           "arrastar). Rodinha do mouse = zoom; arrastar com a rodinha ou o botão "
                           "direito = mover a vista.")
      : n == 1 ? QStringLiteral("Arraste o selo verde até onde a assinatura deve aparecer na "
                                "folha (ou clique no lugar). ") +
                     kNavigation
               : QStringLiteral("Arraste cada selo até onde a assinatura deve aparecer (clique "
                                "no selo pra escolher qual mover). ") +
                     kNavigation);
  instruction->setWordWrap(true);
  main->addWidget(instruction);

  // Stamps that come with a position (the batch run's free spot beside the signatures already
  // there) stand on the sheet shown first, also in choose-sheet mode: the user may sign at once.
  bool standing = true;
  // Must be worked out before arrangeDefaults, which marks every stamp as placed. One stamp
  // without a position is enough to make it false.
  for (const PdfSign::StampInfo& st : work) standing = standing && st.placed;
  arrangeDefaults(&work, sheet);
  auto* view = new PlacementWidget(picture, sheet, &work);
  view->active = 0;
  view->viewZoom = 1;
  view->setMinimumSize(560, 400);
  view->setMouseTracking(true);
  view->setCursor(Qt::OpenHandCursor);
  view->setObjectName(QStringLiteral("assinaturaFolha"));
  view->clampInside();
  PageSource* pages = o.pages;
  if (o.chooseSheet) {
    // In choose-sheet mode a false value keeps the accept button disabled until the view reports a
    // chosen spot. The default places from arrangeDefaults don't count as a choice.
    view->sheetChosen = standing;
    view->stampSheet = view->shownSheet = pages ? pages->current : 0;
  } else {
    view->sheetChosen = true;
    view->stampSheet = view->shownSheet = 0;
  }
  view->allSheets = o.allSheets ? *o.allSheets : false;
  if (pages && pages->renderAt) view->redraw = pages->renderAt;
  main->addWidget(view, 1);

  QPushButton* prev = nullptr;
  QPushButton* next = nullptr;
  QLabel* sheetLabel = nullptr;
  // With sheet choosing on, even a single-sheet document gets the row, because its next button
  // doubles as the accept button on the last sheet.
  const bool sheetRow = pages && pages->render && (pages->count > 1 || o.chooseSheet);
  // Captures the label by reference, so it can be defined before the label exists; without a sheet
  // row it returns before touching pages, which may be null. Sheet indexes start at 0, so index 0
  // of 3 reads "Folha 1 de 3".
  const auto writeSheetLabel = [&] {
    if (!sheetLabel) return;
    const bool all = o.allSheets && *o.allSheets;
    sheetLabel->setText((all ? QStringLiteral("Folha %1 de %2 — o selo vai em TODAS as folhas")
                             : QStringLiteral("Folha %1 de %2 — o selo vai nesta folha"))
                            .arg(pages->current + 1)
                            .arg(pages->count));
  };
  if (sheetRow) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    prev = new QPushButton(dlg.style()->standardIcon(QStyle::SP_ArrowLeft),
                           QStringLiteral(" Folha anterior"));
    prev->setObjectName(QStringLiteral("assinaturaFolhaAnterior"));
    prev->setAutoDefault(false);
    sheetLabel = new QLabel;
    sheetLabel->setObjectName(QStringLiteral("assinaturaFolhaNumero"));
    sheetLabel->setAlignment(Qt::AlignCenter);
    sheetLabel->setMinimumWidth(170);
    QFont bold = sheetLabel->font();
    bold.setWeight(QFont::Bold);
    sheetLabel->setFont(bold);
    next = new QPushButton(dlg.style()->standardIcon(QStyle::SP_ArrowRight),
                           QStringLiteral(" Próxima folha"));
    next->setObjectName(QStringLiteral("assinaturaFolhaProxima"));
    // Mirrors the button so that its arrow stands to the right of the text, pointing onwards.
    next->setLayoutDirection(Qt::RightToLeft);
    next->setAutoDefault(false);
    row->addWidget(prev);
    row->addWidget(sheetLabel);
    row->addWidget(next);
    if (o.allSheets) {
      row->addSpacing(16);
      auto* all = new QPushButton(QStringLiteral("Todas as folhas"));
      all->setObjectName(QStringLiteral("assinaturaTodasFolhas"));
      all->setToolTip(QStringLiteral("O selo sai em todas as folhas, no mesmo lugar"));
      all->setStyleSheet(QStringLiteral(
          "QPushButton:checked{background:#0e639c;border-color:#1683c5;color:white;}"));
      all->setCheckable(true);
      all->setChecked(*o.allSheets);
      all->setAutoDefault(false);
      row->addWidget(all);
      // The caller's flag is written before the label is rebuilt, because writeSheetLabel reads
      // that flag and not the view's copy.
      QObject::connect(all, &QPushButton::toggled, &dlg, [&, view](bool on) {
        *o.allSheets = on;
        view->allSheets = on;
        view->update();
        writeSheetLabel();
      });
    }
    row->addStretch();
    main->addLayout(row);
    writeSheetLabel();
    prev->setEnabled(pages->current > 0);
  }

  auto* zoomRow = new QHBoxLayout;
  zoomRow->addWidget(new QLabel(QStringLiteral("Zoom:")));
  QPushButton* zoomOut =
      smallButton(QStringLiteral("\u2212"), QStringLiteral("Afastar (zoom out)"));
  QPushButton* zoomIn = smallButton(QStringLiteral("+"), QStringLiteral("Aproximar (zoom in)"));
  QPushButton* whole =
      smallButton(QStringLiteral("Folha inteira"), QStringLiteral("Mostra a folha toda"));
  QPushButton* focus =
      smallButton(QStringLiteral("Ver o selo"),
                  QStringLiteral("Aproxima no selo escolhido pra conferir de perto"));
  auto* zoomLabel = new QLabel;
  zoomLabel->setMinimumWidth(50);
  for (QWidget* w :
       {static_cast<QWidget*>(zoomOut), static_cast<QWidget*>(zoomIn), static_cast<QWidget*>(whole),
        static_cast<QWidget*>(focus), static_cast<QWidget*>(zoomLabel)})
    zoomRow->addWidget(w);
  zoomRow->addStretch();
  main->addLayout(zoomRow);

  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(new QLabel(QStringLiteral("Tamanho:")));
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName(QStringLiteral("assinaturaTamanho"));
  slider->setRange(50, 200);
  // Set before valueChanged is connected, so opening the dialog changes no stamp: a stored zoom of
  // 0.3 shows as 50 but stays 0.3 until the slider is moved.
  slider->setValue(int(std::lround(100 * qBound(0.5, work.first().zoom, 2.0))));
  sizeRow->addWidget(slider, 1);
  auto* sizeLabel = new QLabel(sizeText(work, sheet));
  sizeLabel->setMinimumWidth(130);
  sizeRow->addWidget(sizeLabel);
  main->addLayout(sizeRow);

  auto* box = new QDialogButtonBox;
  auto* accept = box->addButton(!o.acceptText.isEmpty() ? o.acceptText
                                : n == 1                ? QStringLiteral("Assinar")
                                                        : QStringLiteral("Assinar todos"),
                                QDialogButtonBox::AcceptRole);
  accept->setObjectName(QStringLiteral("primaryButton"));
  const bool skip = !o.skipText.isEmpty();
  // With a skip button present, this one takes the destructive role, for which the button box
  // emits no rejected signal; its click is therefore connected by hand further down.
  auto* reject =
      box->addButton(!o.rejectText.isEmpty() ? o.rejectText : QStringLiteral("Não assinar"),
                     skip ? QDialogButtonBox::DestructiveRole : QDialogButtonBox::RejectRole);
  reject->setObjectName(QStringLiteral("assinaturaCancelar"));
  QPushButton* skipButton = nullptr;
  if (skip) {
    skipButton = box->addButton(o.skipText, QDialogButtonBox::ActionRole);
    skipButton->setObjectName(QStringLiteral("assinaturaPular"));
  }
  main->addWidget(box);
  dlg.resize(900, 700);

  // Runs after each sheet change and each stamp change. On the last of 3 sheets (index 2), next
  // turns into the accept button in choose-sheet mode, enabled once a spot is chosen; otherwise it
  // is just disabled.
  const auto refreshButtons = [&, view] {
    accept->setEnabled(!o.chooseSheet || view->sheetChosen);
    // next exists only together with the sheet row, which requires pages, so this test also guards
    // the dereferences below.
    if (!next) return;
    if (pages->current < pages->count - 1) {
      next->setText(QStringLiteral(" Próxima folha"));
      next->setEnabled(true);
    } else if (o.chooseSheet) {
      next->setText(QLatin1Char(' ') +
                    (o.lastSheetText.isEmpty() ? QStringLiteral("Assinar") : o.lastSheetText));
      next->setEnabled(view->sheetChosen);
    } else {
      next->setText(QStringLiteral(" Próxima folha"));
      next->setEnabled(false);
    }
  };
  view->onChanged = refreshButtons;
  view->onViewChanged = [view, zoomLabel] {
    zoomLabel->setText(QStringLiteral("%1%").arg(std::lround(100 * view->viewZoom)));
  };
  // Called once by hand because the label has no text until the first zoom change.
  view->onViewChanged();

  const auto goTo = [&, view](int wanted) {
    // The inner qMax keeps the upper bound at 0 for an empty source, since qBound needs its
    // minimum not to exceed its maximum.
    const int to = qBound(0, wanted, qMax(0, pages->count - 1));
    pages->current = to;
    // sheet goes in with the previous sheet's size and comes back with the new one, so picture and
    // size must be handed to the view together, ahead of the two clamps that depend on them.
    const QPixmap pic = pages->render(to, &sheet);
    view->pagePicture = pic;
    view->pageSize = sheet;
    view->clampInside();
    view->clampPan();
    view->update();
    // Browsing changes the shown sheet and leaves stampSheet alone. Setting it after update() is
    // fine, as update() merely schedules the repaint.
    view->shownSheet = to;
    writeSheetLabel();
    prev->setEnabled(to > 0);
    refreshButtons();
    if (view->onChanged) view->onChanged();
  };
  if (sheetRow) {
    QObject::connect(prev, &QPushButton::clicked, &dlg, [&] { goTo(pages->current - 1); });
    QObject::connect(next, &QPushButton::clicked, &dlg, [&] {
      // Tests the same condition as refreshButtons, so the click does what the button's text says:
      // go on, or accept on the last sheet.
      if (pages->current < pages->count - 1)
        goTo(pages->current + 1);
      else if (o.chooseSheet)
        dlg.done(Accepted);
    });
  }
  // 2/3 and 1.5 are reciprocal, so one step in and one step out cancel: 1.0 to 1.5 and back to
  // 1.0.
  QObject::connect(zoomOut, &QPushButton::clicked, view, [view] { view->zoomBy(2.0 / 3.0); });
  QObject::connect(zoomIn, &QPushButton::clicked, view, [view] { view->zoomBy(1.5); });
  QObject::connect(whole, &QPushButton::clicked, view, [view] { view->resetView(); });
  QObject::connect(focus, &QPushButton::clicked, view, [view] { view->focusStamp(); });
  // One value goes to all stamps, so differing zooms become equal at the first move; 150 gives
  // 1.5. A stamp that grows near an edge can overhang it, hence the clamp before repainting.
  QObject::connect(slider, &QSlider::valueChanged, view, [&, view](int v) {
    for (PdfSign::StampInfo& st : work) st.zoom = v / 100.0;
    view->clampInside();
    view->update();
    sizeLabel->setText(sizeText(work, sheet));
  });
  QObject::connect(box, &QDialogButtonBox::accepted, &dlg, [&] { dlg.done(Accepted); });
  QObject::connect(box, &QDialogButtonBox::rejected, &dlg, [&] { dlg.done(Cancelled); });
  if (skipButton) {
    QObject::connect(reject, &QPushButton::clicked, &dlg, [&] { dlg.done(Cancelled); });
    // The action role triggers neither accepted nor rejected, so the skip outcome is delivered
    // here.
    QObject::connect(skipButton, &QPushButton::clicked, &dlg, [&] { dlg.done(Skipped); });
  }
  // Needed before exec(): the sheet row has set up just the previous button, and the accept
  // button's state hasn't been set yet.
  refreshButtons();

  // Escape or closing the window yields QDialog's rejected code 0, the same value as Cancelled.
  const int outcome = dlg.exec();
  if (outcome == Skipped) return Skipped;
  if (outcome != Accepted) return Cancelled;
  // The user may have browsed on after placing the stamp: dropped on index 1 with index 4 on
  // display, the caller gets 1.
  if (o.chooseSheet && pages) pages->current = view->stampSheet;
  for (PdfSign::StampInfo& st : work) st.placed = true;
  *stamps = work;
  return Accepted;
}

bool choose(QWidget* parent, const QPixmap& picture, const QSizeF& sheetSize,
            QList<PdfSign::StampInfo>* stamps, const QString& acceptText, PageSource* pages) {
  Options o;
  o.currentStep = -1;
  o.acceptText = acceptText;
  o.pages = pages;
  // A caller with its own accept text gets a neutral cancel label, as "Não assinar" may not suit
  // that action. No skip text is set, so the comparison below separates accepting from cancelling.
  if (!acceptText.isEmpty()) o.rejectText = QStringLiteral("Cancelar");
  return chooseEx(parent, picture, sheetSize, stamps, o) == Accepted;
}

}  // namespace SignaturePlacement
