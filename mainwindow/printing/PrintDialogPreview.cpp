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
#include "base/MrvdMsg.h"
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

QString PrintDialog::overflowLine(const QSizeF& areaMm, const QSizeF& sheetMm, const QString& scale,
                                  const QString& paper) {
  const double overW = areaMm.width() - sheetMm.width();
  const double overH = areaMm.height() - sheetMm.height();
  // Half a millimetre is within what the sheet shows of a line's own width.
  if (!(overW > 0.5) && !(overH > 0.5)) return QString();
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const auto mm = [&br](double v) { return br.toString(qint64(std::llround(v))); };
  QStringList over;
  if (overW > 0.5) over << mm(overW) + QStringLiteral(" mm na largura");
  if (overH > 0.5) over << mm(overH) + QStringLiteral(" mm na altura");
  return QStringLiteral(
             "⚠ Em %1 a área de plotagem mede %2 × %3 mm e não cabe na folha %4 "
             "(%5 × %6 mm): passa %7. Escolha uma escala menor, um papel maior ou "
             "Ajustar à Página.")
      .arg(scale, mm(areaMm.width()), mm(areaMm.height()), paper, mm(sheetMm.width()),
           mm(sheetMm.height()), over.join(QStringLiteral(" e ")));
}

void PrintDialog::refreshFitWarning() {
  CadCanvas* c = canvas();
  const double scale = scaleDenominator(scaleBox->currentText());
  const QRectF window = plotWindow();
  QString line;
  if (c && scale > 0) {
    const QRectF area = window.isEmpty() ? c->drawingBounds() : window.normalized();
    const QSizeF areaMm(area.width() * 1000 / scale, area.height() * 1000 / scale);
    line =
        overflowLine(areaMm, paperMm(), scaleBox->currentText().trimmed(), paperBox->currentText());
  }
  if (sheetBlank && !line.isEmpty())
    line += QStringLiteral(" Nessa escala a folha sai em branco.");
  else if (sheetBlank && !window.isEmpty())
    line = QStringLiteral(
        "⚠ A janela escolhida não tem nada do desenho para imprimir. Escolha outra janela ou "
        "Extensão (todo o desenho).");
  else if (sheetBlank)
    line = QStringLiteral(
        "⚠ Nada do desenho aparece na folha. Confira se as camadas a imprimir estão visíveis.");
  fitWarning->setText(line);
  fitWarning->setVisible(!line.isEmpty());
}

void PrintDialog::askToPrint() {
  // A scale text that was not read is never printed at some other scale.
  QString error;
  scaleDenominator(scaleBox->currentText(), &error);
  if (!error.isEmpty()) {
    MrvdMsg::warning(
        this, QStringLiteral("Imprimir"),
        error.left(1).toUpper() + error.mid(1) + QStringLiteral(". Nada foi impresso."));
    return;
  }
  // A sheet with no ink is no print: say so and leave the dialog open for another choice. The
  // sheet judged is the drawing as it is now, the one the print copies.
  redrawFromDrawing();
  if (sheetBlank) {
    CrashLog::log(QStringLiteral("Imprimir — folha em branco, impressão recusada"));
    MrvdMsg::warning(this, QStringLiteral("Imprimir"),
                     QStringLiteral("A folha sairia em branco.\n\n") + fitWarning->text().mid(2));
    return;
  }
  accept();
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
  // The sheet is judged blank or not at the resolution of the output chosen, by what that
  // output paints: a preview shrinks a sheet until small texts leave it.
  const int dpi = outputBox->currentIndex() == 0   ? 1200
                  : outputBox->currentIndex() == 1 ? 300
                                                   : dpiBox->currentData().toInt();
  const QString ink = key + QStringLiteral("|%1").arg(dpi);
  if (ink != inkKey) {
    inkKey = ink;
    sheetBlank = c->printSheetBlank(mm, dpi, scale, window);
  }
  if (key == previewKey) {
    scaleHint->setText(hint());
    // The same sheet, but the warning quotes the boxes' texts as they read now ("1/2000" typed
    // over "1:2000").
    refreshFitWarning();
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
  refreshFitWarning();
  scaleHint->setText(hint());
}

void PrintDialog::redrawFromDrawing() {
  // The preview's copy of the drawing is made when the dialog opens, and the drawing may have
  // changed since (a layer switched off while a window was picked on it): a new copy.
  if (CadCanvas* c = canvas()) {
    c->setPrintPreviewCache(false);
    c->setPrintPreviewCache(true);
  }
  previewKey.clear();
  inkKey.clear();
  refreshPreview();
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
      if (self) self->redrawFromDrawing();
    });
  });
}
