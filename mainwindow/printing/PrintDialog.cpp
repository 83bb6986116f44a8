// The print dialog's window: its rows built in order, the connections between them, the
// cancel handler and the close step.
#include "mainwindow/printing/PrintDialog.h"
#include "base/TextContrast.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/CrashLog.h"
#include "base/MrvdMsg.h"
#include "base/WheelScrollsArea.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/printing/FitPreview.h"

namespace {
const char* const kScales[] = {"1:100",  "1:200",  "1:250",  "1:500",  "1:1000",
                               "1:2000", "1:2500", "1:5000", "1:10000"};
}  // namespace

// Builds the rows, then connects them, then fills and sizes them, because the handlers and refresh
// calls read the controls made above. The canvas comes through a getter, not a stored pointer,
// since the active drawing can change or close during the dialog's life.
PrintDialog::PrintDialog(std::function<CadCanvas*()> canvasGetter, QWidget* parent)
    : QDialog(parent), canvasOf(std::move(canvasGetter)) {
  setObjectName(QStringLiteral("printDialog"));
  setWindowTitle(QStringLiteral("Imprimir / Plotar — ") + AppInfo::nomeVersao());
  setModal(true);
  setMinimumWidth(540);
  setStyleSheet(panelDialogStyleSheet(MrvdMsg::darkTheme()));

  bool wide = false;
  if (CadCanvas* c = canvas()) {
    const QRectF b = c->drawingBounds();
    // Switched on for as long as the dialog lives; closeStep() switches it off.
    c->setPrintPreviewCache(true);
    // Only the starting orientation depends on this: a drawing of 200 × 100 opens in landscape,
    // while a square one, or one without extent, opens in portrait.
    wide = b.width() > 0 && b.height() > 0 && b.width() > b.height();
  }

  // Everything above the buttons scrolls once the dialog would be taller than the screen:
  // rows keep their height instead of being squeezed over each other.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 14);
  outer->setSpacing(10);
  bodyScroll = new QScrollArea(this);
  bodyScroll->setObjectName(QStringLiteral("printBodyScroll"));
  bodyScroll->setFrameShape(QFrame::NoFrame);
  bodyScroll->setWidgetResizable(true);
  // With no horizontal bar, the area must be at least as wide as its rows; fitToScreen() sees to
  // that.
  bodyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("printBody"));
  auto* main = new QVBoxLayout(body);
  main->setContentsMargins(16, 14, 16, 0);
  main->setSpacing(10);
  // In the dialog from the start: the controls take its style sheet (padding included) when
  // their sizes are first read.
  bodyScroll->setWidget(body);
  outer->addWidget(bodyScroll, 1);

  // Paper and orientation.
  auto* first = new QHBoxLayout;
  auto* paperGroup = new QGroupBox(QStringLiteral("Papel"));
  auto* paperCol = new QVBoxLayout(paperGroup);
  paperBox = new QComboBox;
  paperBox->setObjectName(QStringLiteral("printPaper"));
  for (const Paper& p : papers()) paperBox->addItem(p.name);
  // The same entry is the fallback in paperMm() and pagePoints(), so the paper list needs at least
  // three entries, and a new order must be followed in all three places.
  paperBox->setCurrentIndex(2);  // A2
  paperCol->addWidget(paperBox);
  orientationPicture = new QLabel;
  orientationPicture->setObjectName(QStringLiteral("printOrientationPicture"));
  orientationPicture->setFixedSize(90, 110);
  orientationPicture->setAlignment(Qt::AlignCenter);
  paperCol->addWidget(orientationPicture, 0, Qt::AlignHCenter);
  first->addWidget(paperGroup);
  auto* orientationGroup = new QGroupBox(QStringLiteral("Orientação"));
  auto* orientationCol = new QVBoxLayout(orientationGroup);
  portrait = new QRadioButton(QStringLiteral("Retrato"));
  landscape = new QRadioButton(QStringLiteral("Paisagem"));
  (wide ? landscape : portrait)->setChecked(true);
  orientationCol->addWidget(portrait);
  orientationCol->addWidget(landscape);
  orientationCol->addStretch();
  first->addWidget(orientationGroup);
  main->addLayout(first);

  // Plot area.
  auto* areaGroup = new QGroupBox(QStringLiteral("Área de plotagem"));
  auto* areaCol = new QVBoxLayout(areaGroup);
  wholeDrawing = new QRadioButton(QStringLiteral("Extensão (todo o desenho)"));
  wholeDrawing->setChecked(true);
  areaCol->addWidget(wholeDrawing);
  auto* windowLine = new QHBoxLayout;
  windowChoice = new QRadioButton(QStringLiteral("Janela"));
  pickButton = new QPushButton(QStringLiteral("Selecionar <<"));
  pickButton->setObjectName(QStringLiteral("printPickWindow"));
  pickButton->setEnabled(false);
  // Push buttons in a dialog are auto-default, so Enter could press this one instead of
  // "Imprimir".
  pickButton->setAutoDefault(false);
  windowLine->addWidget(windowChoice);
  windowLine->addWidget(pickButton);
  windowLine->addStretch();
  areaCol->addLayout(windowLine);
  main->addWidget(areaGroup);
  // Both choices end up with the same parent and exclude each other, so returning to "Extensão"
  // also switches the button off.
  connect(windowChoice, &QRadioButton::toggled, pickButton, &QPushButton::setEnabled);

  // Preview.
  auto* previewGroup =
      new QGroupBox(QStringLiteral("Prévia (confira o enquadramento/escala antes de imprimir)"));
  auto* previewCol = new QVBoxLayout(previewGroup);
  preview = new FitPreview;
  preview->setObjectName(QStringLiteral("printPreview"));
  preview->message = QStringLiteral("(gerando prévia...)");
  previewCol->addWidget(preview);
  main->addWidget(previewGroup);

  // Scale, output and resolution.
  auto* form = new QFormLayout;
  scaleBox = new QComboBox;
  scaleBox->setObjectName(QStringLiteral("printScale"));
  // A scale missing from the list can be typed, so the text may be anything.
  scaleBox->setEditable(true);
  scaleBox->addItem(QStringLiteral("Ajustar à Página (automático)"));
  scaleBox->setItemData(0,
                        QStringLiteral("O desenho inteiro na folha, com 10 mm de margem em cada "
                                       "lado (na impressora, ou a margem dela, se for maior)"),
                        Qt::ToolTipRole);
  for (const char* s : kScales) scaleBox->addItem(QString::fromLatin1(s));
  scaleBox->setCurrentIndex(0);
  form->addRow(QStringLiteral("Escala:"), scaleBox);
  scaleHint = new QLabel;
  scaleHint->setObjectName(QStringLiteral("printScaleHint"));
  scaleHint->setStyleSheet(TextContrast::hintStyle("#9aa4ad"));
  scaleHint->setTextFormat(Qt::PlainText);  // it may repeat what was typed
  form->addRow(QString(), scaleHint);
  fitWarning = new QLabel;
  fitWarning->setObjectName(QStringLiteral("printFitWarning"));
  fitWarning->setTextFormat(Qt::PlainText);
  fitWarning->setWordWrap(true);
  fitWarning->setVisible(false);
  form->addRow(QString(), fitWarning);
  // The order of the entries matters: the handlers below test the index, with 0 for PDF, 1 for the
  // printer and 2 and 3 for the image files.
  outputBox = new QComboBox;
  outputBox->setObjectName(QStringLiteral("printOutput"));
  outputBox->addItem(QStringLiteral("Imprimir PDF"));
  outputBox->setItemData(
      0, QStringLiteral("Gera o PDF direto pelo Marvendo: tamanho de papel e escala exatos"),
      Qt::ToolTipRole);
  outputBox->addItem(QStringLiteral("Impressora Wi-Fi"));
  outputBox->addItem(QStringLiteral("Imagem PNG"));
  outputBox->setItemData(2,
                         QStringLiteral("Melhor para mapa de linhas e textos: tudo nítido, arquivo "
                                        "pequeno com fundo branco"),
                         Qt::ToolTipRole);
  outputBox->addItem(QStringLiteral("Imagem JPEG"));
  outputBox->setItemData(3,
                         QStringLiteral("Melhor com ortomosaico ou imagem de satélite ao fundo: "
                                        "arquivo menor (qualidade 92%)"),
                         Qt::ToolTipRole);
  form->addRow(QStringLiteral("Saída:"), outputBox);
  dpiRow = new QWidget;
  auto* dpiLine = new QHBoxLayout(dpiRow);
  dpiLine->setContentsMargins(0, 0, 0, 0);
  dpiBox = new QComboBox;
  dpiBox->setObjectName(QStringLiteral("printImageDpi"));
  // The number travels as item data, so the wording of the entry can change freely.
  dpiBox->addItem(QStringLiteral("300 dpi (padrão de impressão)"), 300);
  dpiBox->addItem(QStringLiteral("600 dpi (textos muito pequenos)"), 600);
  dpiLine->addWidget(dpiBox);
  imageInfo = new QLabel;
  imageInfo->setObjectName(QStringLiteral("printImageInfo"));
  imageInfo->setWordWrap(true);
  imageInfo->setTextFormat(Qt::RichText);  // only our own numbers and the orange span
  dpiLine->addWidget(imageInfo, 1);
  form->addRow(QStringLiteral("Resolução:"), dpiRow);
  // The output starts at PDF, which has no resolution row, and no signal will arrive to hide it.
  form->setRowVisible(dpiRow, false);
  main->addLayout(form);

  buildSignatureGroup(main);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setText(QStringLiteral("Imprimir"));
  ok->setObjectName(QStringLiteral("primaryButton"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  buttons->setContentsMargins(16, 0, 16, 0);
  outer->addWidget(buttons);
  // OK does not accept the dialog directly: askToPrint() comes first, and run() waits for the
  // dialog's own accepted signal.
  connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialog::askToPrint);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Queued, so the work starts from the event loop once accept() has returned and the dialog is
  // hidden. The cancel handler needs no such delay and runs at once.
  connect(this, &QDialog::accepted, this, &PrintDialog::run, Qt::QueuedConnection);
  connect(this, &QDialog::rejected, this, &PrintDialog::cancelled);

  // Index 1, the printer, shows neither the resolution row nor the signature group. Rows that come
  // or go change the height, so the window is measured again.
  connect(outputBox, &QComboBox::currentIndexChanged, this, [this, form](int index) {
    form->setRowVisible(dpiRow, index > 1);
    signGroup->setVisible(index == 0);
    fitToScreen();
  });
  connect(paperBox, &QComboBox::currentIndexChanged, this, [this] { refreshImageInfo(); });
  connect(landscape, &QRadioButton::toggled, this, [this] { refreshImageInfo(); });
  connect(dpiBox, &QComboBox::currentIndexChanged, this, [this] {
    refreshImageInfo();
    refreshPreview();
  });
  // Slots run in the order they were connected, so the rows are already shown or hidden and the
  // window resized when the preview is refreshed.
  connect(outputBox, &QComboBox::currentIndexChanged, this, [this] { refreshPreview(); });
  // The two orientation buttons exclude each other, so this one toggles at each change and a
  // single connection covers both directions.
  connect(portrait, &QRadioButton::toggled, this, [this] { drawOrientation(); });
  connect(paperBox, &QComboBox::currentIndexChanged, this, [this] { refreshPreview(); });
  connect(portrait, &QRadioButton::toggled, this, [this] { refreshPreview(); });
  connect(windowChoice, &QRadioButton::toggled, this, [this] { refreshPreview(); });
  // Follows the text and not the index, because typing a scale changes the text without choosing
  // an entry.
  connect(scaleBox, &QComboBox::currentTextChanged, this, [this] { refreshPreview(); });
  connect(pickButton, &QPushButton::clicked, this, [this] { pickWindow(); });

  // The choices set while building were made before the connections, so no handler saw them; these
  // calls show the starting state.
  drawOrientation();
  refreshImageInfo();
  refreshPreview();
  WheelScrollsArea::installAppWide();
  fitToScreen();
  // Returns at once, with the dialog shown and the event loop left to the caller. The size is
  // settled before this; the position is corrected after it, when the window has a place on the
  // screen.
  open();
  keepOnScreen();
}

// Makes the window as tall as its rows, or as tall as the screen allows, with the rows scrolling.
// On a screen with 768 free, a frame of 40, 70 for margins and buttons and no edge, 658 is left:
// rows of 500 fit without a bar, rows of 900 get a view of 658 and a bar. It measures afresh at
// each call, so it can be repeated whenever rows change.
void PrintDialog::fitToScreen() {
  QWidget* body = bodyScroll->widget();
  // A box that just got its entries tells the rows above it on a later turn: measured now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // Brings the rows' layout up to date, so that the size hint read next counts the rows visible
  // now.
  body->layout()->activate();
  const QSize hint = body->sizeHint();
  const QScreen* on = screen();
  // Without a screen to ask, a small one is assumed, so the arithmetic below still has limits.
  const QRect room = on ? on->availableGeometry() : QRect(0, 0, 1366, 768);
  // As wide as the rows ask (a long certificate entry), never wider than the screen.
  const int width = std::min(hint.width(), room.width() - 60);
  // Word-wrapped lines are as tall as the width they get.
  const int want = body->hasHeightForWidth() ? std::max(hint.height(), body->heightForWidth(width))
                                             : hint.height();
  // Before the first show the window has no frame yet: a title bar's worth is kept free.
  const int frame = std::max(frameGeometry().height() - height(), 40);
  // The search stays among the dialog's direct children, so a button box nested in the rows would
  // not be measured by mistake.
  QDialogButtonBox* buttons = findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  const QMargins m = layout()->contentsMargins();
  const int around =
      m.top() + m.bottom() + layout()->spacing() + (buttons ? buttons->sizeHint().height() : 0);
  // The area's own frame (a style sheet may give it one) and, once it scrolls, its bar.
  bodyScroll->ensurePolished();
  const int edge = 2 * bodyScroll->frameWidth();
  // The floor of 120 wins even when a very low screen leaves less.
  const int view = std::max(std::min(want, room.height() - frame - around - edge), 120);
  // The bar's width is added only when the rows really scroll; otherwise the bar would take its
  // space from them and cut off their right edge.
  const int bar =
      view < want
          ? bodyScroll->verticalScrollBar()->sizeHint().width() +
                std::max(0, bodyScroll->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing,
                                                             nullptr, bodyScroll))
          : 0;
  // The rows keep their heights and the view scrolls over them: squeezed into the view, they
  // would leave the last ones out of the wheel's reach.
  body->setMinimumHeight(want);
  bodyScroll->setMinimumSize(width + bar + edge, view + edge);
  // The area cannot grow past its rows, so a taller window shows no empty space inside it.
  bodyScroll->setMaximumHeight(want + edge);
  // Makes the dialog take the new minimum sizes first; an old, larger minimum would hold back the
  // resize after rows were hidden. The current width is among the maxima below, so the window
  // never narrows here.
  layout()->activate();
  // Not adjustSize(), which caps a window at two thirds of the screen: the dialog is as tall
  // as its rows, up to the screen's free height, and grows back when rows come back.
  resize(std::max({minimumWidth(), width + bar + edge + m.left() + m.right(), this->width()}),
         view + edge + around);
  // Before the first show the position is not settled; the constructor calls keepOnScreen() itself
  // after opening.
  if (isVisible()) keepOnScreen();
}

void PrintDialog::keepOnScreen() {
  const QScreen* on = screen();
  if (!on) return;
  // A dialog that grew (a signer row more), or was centred on a tall window, is moved up
  // rather than left below the screen.
  const QRect room = on->availableGeometry();
  const QRect g = frameGeometry();
  // The inner min gives the shift back from the right edge, 0 if nothing sticks out; the outer max
  // stops it at the left edge. A frame ending 40 past the right moves by -40.
  const int dx = std::max(room.left() - g.left(), std::min(0, room.right() - g.right()));
  // If the window is taller than the room, the top edge wins: with the room from 0 to 767 and a
  // frame from 50 to 900, max(-50, -133) moves it up by 50, which keeps the title bar on the
  // screen.
  const int dy = std::max(room.top() - g.top(), std::min(0, room.bottom() - g.bottom()));
  // x() and y() include the window frame, as frameGeometry() does, so the shift applies to them
  // directly.
  if (dx || dy) move(x() + dx, y() + dy);
}

// Asks again at each call, and the answer may be null; callers test it before use.
CadCanvas* PrintDialog::canvas() const {
  return canvasOf ? canvasOf() : nullptr;
}

// Decides whether there is something to print before a dialog exists. The reason may be null and
// is written only when the answer is false.
bool PrintDialog::canPrint(CadCanvas* canvas, QString* reason) {
  if (!canvas) {
    if (reason) *reason = QStringLiteral("Imprimir — nenhum desenho ativo");
    return false;
  }
  if (!canvas->holdsContent()) {
    if (reason) *reason = QStringLiteral("Imprimir — desenho vazio, nada para imprimir");
    return false;
  }
  return true;
}

// The list holds upright sheets, so landscape swaps the sides: 420 × 594 becomes 594 × 420. An
// index of -1, with nothing selected, falls back to entry 2.
QSizeF PrintDialog::paperMm() const {
  const QSizeF mm = papers().value(paperBox->currentIndex(), papers().at(2)).mm;
  return landscape->isChecked() ? mm.transposed() : mm;
}

QSizeF PrintDialog::pagePoints() const {
  const QSize pt =
      QPageSize(papers().value(paperBox->currentIndex(), papers().at(2)).id).sizePoints();
  const QSizeF s(pt.width(), pt.height());
  return landscape->isChecked() ? s.transposed() : s;
}

// An empty rectangle means that no window applies: "Extensão" is chosen, or "Janela" is chosen
// without a picked area of some width and height. The picked area itself is kept, so going back to
// "Janela" brings it into force again.
QRectF PrintDialog::plotWindow() const {
  if (windowChoice->isChecked() && windowRect.width() > 0 && windowRect.height() > 0)
    return windowRect;
  return QRectF();
}

// Shows the orientation only; the paper size does not change the picture.
void PrintDialog::drawOrientation() {
  QPixmap pic(90, 110);
  pic.fill(Qt::transparent);
  QPainter p(&pic);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(QStringLiteral("#aab3bc")), 1));
  p.setBrush(Qt::white);
  p.drawRect(portrait->isChecked() ? QRectF(9.5, 5, 71, 100) : QRectF(-5, 19.5, 100, 71));
  // The painter must let go of the pixmap before the label takes it.
  p.end();
  orientationPicture->setPixmap(pic);
}

// Cancel, Esc and the window's close button all arrive here through rejected(). The close step
// comes last because it schedules the dialog's deletion.
void PrintDialog::cancelled() {
  if (CadCanvas* c = canvas()) c->cancelCommand();
  CrashLog::log(QStringLiteral("Imprimir — diálogo cancelado"));
  closeStep();
}

// Undoes what the constructor switched on, and asks for the focus to go back while the dialog
// still exists. deleteLater() waits for the event loop, so the handler that called this can still
// return through the object.
void PrintDialog::closeStep() {
  if (CadCanvas* c = canvas()) c->setPrintPreviewCache(false);
  emit focusReturnRequested();
  deleteLater();
}
