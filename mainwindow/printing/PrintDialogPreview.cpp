// The print dialog's live preview, its image-size line and the window picked on the drawing.
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "base/CrashLog.h"
#include "base/EscalaTexto.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/printing/FitPreview.h"
#include "mainwindow/printing/PrintDialog.h"

namespace {
QString shortest(double v) {
  return QString::number(v, 'g', QLocale::FloatingPointShortest);
}
}  // namespace

QString PrintDialog::pickedWindowText(const QRectF& window) {
  return QStringLiteral("Selecionar << (%1 x %2 m)")
      .arg(brGrouped(window.width(), 1), brGrouped(window.height(), 1));
}

void PrintDialog::refreshPreview() {
  CadCanvas* c = canvas();
  if (!c) return;
  const QSizeF mm = paperMm();
  const QSize pixels = previewPixelSize(mm);
  QString scaleError;
  const double scale = scaleDenominator(scaleBox->currentText(), &scaleError);
  const QRectF window = plotWindow();
  const QString key =
      QStringLiteral("%1|%2|%3|%4,%5,%6,%7")
          .arg(shortest(mm.width()), shortest(mm.height()), shortest(scale), shortest(window.x()),
               shortest(window.y()), shortest(window.width()), shortest(window.height()));
  // The line under the box says which scale was read, or why the text was not.
  const auto hint = [&] {
    if (!scaleError.isEmpty())
      return scaleError.left(1).toUpper() + scaleError.mid(1) +
             QStringLiteral(" — a prévia fica ajustada à página");
    if (scale > 0) return QStringLiteral("Escala lida: ") + escalaLidaTexto(scale);
    if (previewEffective > 0)
      return QStringLiteral("Nessa página/enquadramento, isso dá aproximadamente 1:%1")
          .arg(qint64(std::llround(previewEffective)));
    return QString();
  };
  if (key == previewKey) {
    scaleHint->setText(hint());
    return;
  }
  previewKey = key;
  double effective = 0;
  const QPixmap image = c->renderPrintPreview(pixels, mm, scale, window, &effective);
  previewEffective = scale == 0 ? effective : 0;
  if (image.isNull()) {
    preview->image = QPixmap();
    preview->message = QStringLiteral("(prévia indisponível)");
  } else {
    preview->image = image;
    preview->message.clear();
  }
  preview->update();
  scaleHint->setText(hint());
}

void PrintDialog::refreshImageInfo() {
  imageInfo->setText(imageSizeLine(paperMm(), dpiBox->currentData().toInt()));
}

void PrintDialog::pickWindow() {
  CadCanvas* c = canvas();
  if (!c) return;
  hide();
  CrashLog::log(QStringLiteral("Imprimir — Janela: seleção iniciada"));
  emit logMessage(
      QStringLiteral("Imprimir — Área de plotagem: clique e arraste no desenho pra escolher a "
                     "janela a imprimir; Esc cancela"));
  QPointer<PrintDialog> self(this);
  c->pickPrintWindow([self](QRectF rect, bool ok) {
    CrashLog::log(QStringLiteral("Imprimir — Janela: seleção terminou (ok=%1, %2 x %3)")
                      .arg(ok ? 1 : 0)
                      .arg(shortest(rect.width()), shortest(rect.height())));
    if (!self) return;
    if (ok && rect.width() > 1e-6 && rect.height() > 1e-6) {
      self->windowRect = rect;
      self->pickButton->setText(pickedWindowText(rect));
    }
    self->show();
    self->raise();
    self->activateWindow();
    QTimer::singleShot(0, self, [self] {
      if (self) self->refreshPreview();
    });
  });
}
