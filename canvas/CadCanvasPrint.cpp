// Printing, image export and print preview never paint the live canvas: each saves a
// temporary copy of the drawing, reads it into an invisible canvas in print mode, sets
// that canvas's view for the paper and paints it. The copy holds owners' names and
// documents, so it goes into a private temporary folder and is removed on every path.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "base/AtomicFile.h"
#include "base/CrashLog.h"
#include "base/NumeroBr.h"
#include "base/StagedFile.h"
#include "base/WorkFolder.h"
#include "base/WriteCause.h"
#include "canvas/CadCanvas.h"
#include "canvas/DrawingFile.h"
#include "canvas/InkProbe.h"
#include "canvas/SheetImageFile.h"

namespace {
enum class CopyFailure { None, Save, Load };

struct PrintCopy {
  std::unique_ptr<CadCanvas> canvas;
  QString tempPath;
  CopyFailure failure = CopyFailure::None;
  QString cause;  // why the copy failed, for the user: "a cópia temporária do desenho …"
};

// The drawing file's own writer (that of saveToFile), keeping the cause of a failure.
bool writeCopy(CadCanvas& live, const QString& path, QString* cause) {
  QSaveFile f(path);
  if (!AtomicFile::open(f, QIODevice::WriteOnly | QIODevice::Text)) {
    *cause = AtomicFile::errorText(f);
    return false;
  }
  AtomicFile::Sink sink(f);
  if (!MrvdDrawingFile::write(live, &sink, QFileInfo(path).absoluteDir()) ||
      !AtomicFile::commit(f)) {
    *cause = AtomicFile::errorText(f);
    f.cancelWriting();
    return false;
  }
  return true;
}

PrintCopy makePrintCopy(CadCanvas& live, const QString& kind) {
  PrintCopy out;
  const bool savedModified = live.modified;
  // Owner-only, where no other account can swap it for a folder of its own (whose drawing
  // would then be printed, the user's written where it reads): removed with everything in it
  // on return.
  const WorkFolder dir(QStringLiteral("marvendo_impressao"));
  out.tempPath = (dir.ok() ? dir.path() : QDir::tempPath()) + QLatin1Char('/') +
                 QStringLiteral("marvendo_%1_%2.mrvd")
                     .arg(kind, QUuid::createUuid().toString(QUuid::WithoutBraces));
  QString cause;
  bool saved = false;
  if (dir.ok(&cause)) saved = writeCopy(live, out.tempPath, &cause);
  live.modified = savedModified;
  if (!saved) {
    QFile::remove(out.tempPath);
    out.failure = CopyFailure::Save;
    out.cause = QStringLiteral("a cópia temporária do desenho não pôde ser gravada em %1: %2")
                    .arg(QDir::toNativeSeparators(QDir::tempPath()), cause);
    return out;
  }
  auto copy = std::make_unique<CadCanvas>(nullptr);
  copy->setAttribute(Qt::WA_DontShowOnScreen, true);
  QString loadError;
  const bool loaded = copy->loadFromFile(out.tempPath, &loadError);
  QFile::remove(out.tempPath);
  if (!loaded) {
    out.failure = CopyFailure::Load;
    out.cause = QStringLiteral("a cópia temporária do desenho não pôde ser lida de volta") +
                (loadError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(loadError));
    return out;
  }
  copy->printRendering = true;
  copy->scenePainter = live.scenePainter;
  out.canvas = std::move(copy);
  return out;
}

// What "Ajustar à Página" leaves blank around the drawing on a sheet printed whole (PDF,
// image, preview): a printer prints only inside its own margins, this stands for them.
constexpr double kFitMarginMm = 10;

// View of the copy for `pixelsPerInch` render pixels per inch of paper; fitting to the page
// keeps `marginMm` clear on every side.
void setPaperView(CadCanvas& c, double pixelsPerInch, double denominator, const QRectF& window,
                  double marginMm) {
  c.pixelsPerMm = pixelsPerInch / 25.4;
  const double margin = std::max(0.0, marginMm * c.pixelsPerMm);
  const double scaleFor =
      pixelsPerInch > 0 && denominator > 0 ? pixelsPerInch / (denominator * 0.0254) : 1.0;
  const double W = c.width(), H = c.height();
  const QRectF w = window.normalized();
  if (window.width() > 0 && window.height() > 0) {
    double s;
    if (denominator > 0) {
      s = scaleFor;
    } else {
      const double clear = std::max(20.0, 2 * margin);
      s = std::min((H - clear) / std::max(w.height(), 1.0), (W - clear) / std::max(w.width(), 1.0));
      s = std::clamp(s, 0.00001, 1000000.0);
    }
    c.viewScale = s;
    c.panX = -(w.left() + w.width() / 2) * s;
    c.panY = (w.top() + w.height() / 2) * s;
  } else if (denominator > 0) {
    // The sheet is centred on the content: one text or point is bounds of no size, still a
    // place; a drawing of images or rasters alone has the extents' centre, where the window
    // shows them.
    const QRectF b = c.drawingBounds();
    QPointF centre = b.center();
    if (b == QRectF(0, 0, 0, 0) && c.holdsContent()) {
      c.zoomExtents();
      if (c.viewScale > 0) centre = QPointF(-c.panX / c.viewScale, c.panY / c.viewScale);
    }
    c.viewScale = scaleFor;
    c.panX = -centre.x() * scaleFor;
    c.panY = centre.y() * scaleFor;
  } else {
    c.zoomExtents();
    // The extents fill the view less 10 pixels a side, about its centre: shrunk about it,
    // they clear the margin exactly.
    const double f = std::min((W - 2 * margin) / std::max(W - 20, 1.0),
                              (H - 2 * margin) / std::max(H - 20, 1.0));
    if (f > 0 && f < 1) {
      c.viewScale *= f;
      c.panX *= f;
      c.panY *= f;
    }
  }
}

long long roundAway(double v) {
  return (long long)std::llround(v);
}
}  // namespace

bool CadCanvas::printDrawing(QPrinter& printer, double scaleDenominator, const QRectF& window,
                             QString* error) {
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
  const bool hasWindow = window.width() > 0 && window.height() > 0;
  CrashLog::log(
      QStringLiteral("printDrawing — início (saída %1, escala 1:%2, janela %3)")
          .arg(pdf ? QStringLiteral("PDF interno") : QStringLiteral("impressora do Windows"),
               QString::number(scaleDenominator, 'g', QLocale::FloatingPointShortest),
               hasWindow ? QStringLiteral("sim") : QStringLiteral("não")));
  PrintCopy pc = makePrintCopy(*this, QStringLiteral("print"));
  if (pc.failure != CopyFailure::None && error) *error = pc.cause;
  if (pc.failure == CopyFailure::Save) {
    CrashLog::log(QStringLiteral("printDrawing — FALHOU ao gravar a cópia temporária em ") +
                  pc.tempPath);
    return false;
  }
  if (pc.failure == CopyFailure::Load) {
    CrashLog::log(QStringLiteral("printDrawing — FALHOU ao recarregar a cópia temporária"));
    return false;
  }
  CadCanvas& copy = *pc.canvas;
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const double PW = page.width(), PH = page.height();
  const int dpi = printer.resolution();
  CrashLog::log(QStringLiteral("printDrawing — página %1 x %2 px do dispositivo, %3 dpi")
                    .arg(roundAway(PW))
                    .arg(roundAway(PH))
                    .arg(dpi));
  if (!(PW >= 10) || !(PH >= 10)) {
    CrashLog::log(
        QStringLiteral("printDrawing — FALHOU: página da impressora com tamanho inválido"));
    return false;
  }
  const bool raster = printer.outputFormat() == QPrinter::NativeFormat;
  const QSize rs = printRenderSize(PW, PH, raster, dpi);
  copy.resize(rs);
  const int W = rs.width(), H = rs.height();
  const double k = W / PW;
  // A printer's page is its printable area, inside margins of its own: the fitted drawing keeps
  // the margin the preview shows from the sheet's edges, less what the printer already leaves.
  double ownMm = 0;
  if (!printer.fullPage()) {
    const QRectF sheet = printer.paperRect(QPrinter::Millimeter);
    const QRectF area = printer.pageRect(QPrinter::Millimeter);
    ownMm = std::min({area.left() - sheet.left(), area.top() - sheet.top(),
                      sheet.right() - area.right(), sheet.bottom() - area.bottom()});
  }
  setPaperView(copy, dpi * k, scaleDenominator, window,
               std::isfinite(ownMm) ? std::max(0.0, kFitMarginMm - ownMm) : 0.0);
  CrashLog::log(QStringLiteral("printDrawing — renderizando %1 x %2 px").arg(W).arg(H));

  QPainter painter;
  if (!painter.begin(&printer)) {
    CrashLog::log(QStringLiteral(
        "printDrawing — FALHOU: não consegui começar a desenhar na impressora/PDF (arquivo aberto "
        "em outro programa? impressora indisponível?)"));
    return false;
  }
  if (!raster) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(PW / W, PH / H);
    painter.setClipRect(QRectF(0, 0, W, H));
    copy.paintScene(painter);
    const bool ok = painter.end();
    CrashLog::log(
        QStringLiteral("printDrawing — fim, PDF vetorial (%1)")
            .arg(ok ? QStringLiteral("ok") : QStringLiteral("falhou ao finalizar o arquivo")));
    return ok;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const int B = std::min(H, std::max(64, int(16000000LL / std::max(W, 1))));
  for (int y = 0; y < H; y += B) {
    const int h = std::min(B, H - y);
    QImage band(W, h, QImage::Format_RGB32);
    if (band.isNull()) {
      CrashLog::log(QStringLiteral("printDrawing — FALHOU: sem memória pra uma faixa"));
      painter.end();
      return false;
    }
    CrashLog::log(QStringLiteral("printDrawing — faixa %1..%2").arg(y).arg(y + h));
    band.fill(Qt::white);
    copy.render(&band, QPoint(0, 0), QRegion(0, y, W, h),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const double rowH = PH / H;
    const bool last = y + h >= H;
    painter.drawImage(QRectF(0, y * rowH, PW, h * rowH + (last ? 0 : rowH)), band);
  }
  const bool ok = painter.end();
  CrashLog::log(
      QStringLiteral("printDrawing — fim (%1)")
          .arg(ok ? QStringLiteral("ok")
                  : QStringLiteral("falhou ao finalizar o arquivo/trabalho de impressão")));
  return ok;
}

bool CadCanvas::exportDrawingImage(const QString& path, const QSizeF& paperMm, int dpi, int quality,
                                   double scaleDenominator, const QRectF& window, QString* error) {
  const QImage img = renderDrawingImage(paperMm, dpi, scaleDenominator, window, error);
  if (img.isNull()) return false;
  // The image writer opens its file by name: it writes in a private folder, and the finished
  // file takes the name.
  StagedFile staged(path);
  QString why;
  if (!staged.open(&why)) {
    reportExportFailure(error, QStringLiteral("Não foi possível gravar a imagem: %1.").arg(why));
    return false;
  }
  if (!SheetImageFile::write(img, staged.tempPath(), quality, &why)) {
    reportExportFailure(error, why);
    return false;
  }
  if (!staged.commit(&why)) {
    reportExportFailure(error, QStringLiteral("Não foi possível gravar a imagem: %1.").arg(why));
    return false;
  }
  CrashLog::log(QStringLiteral("exportDrawingImage — %1 (%2 x %3 px, %4 dpi)")
                    .arg(path)
                    .arg(img.width())
                    .arg(img.height())
                    .arg(dpi));
  return true;
}

QImage CadCanvas::renderDrawingImage(const QSizeF& paperMm, int dpi, double scaleDenominator,
                                     const QRectF& window, QString* error) {
  // Sizes in double first: a huge dpi is refused by the checks, never wrapped.
  const double iwD = std::round(paperMm.width() / 25.4 * dpi);
  const double ihD = std::round(paperMm.height() / 25.4 * dpi);
  if (!(iwD >= 10) || !(ihD >= 10)) {
    reportExportFailure(error, QStringLiteral("Tamanho de papel inválido."));
    return QImage();
  }
  if (iwD * ihD / 1000000.0 > 150) {
    reportExportFailure(
        error,
        QStringLiteral("A imagem ficaria com %1 × %2 pixels — grande demais para gerar e para "
                       "abrir nos outros programas. Use 300 dpi ou um papel menor.")
            .arg(NumeroBr::texto(iwD, 0), NumeroBr::texto(ihD, 0)));
    return QImage();
  }
  const int IW = int(iwD), IH = int(ihD);
  PrintCopy pc = makePrintCopy(*this, QStringLiteral("img"));
  if (pc.failure != CopyFailure::None) {
    reportExportFailure(error,
                        QStringLiteral("Não foi possível preparar o desenho: %1.").arg(pc.cause));
    return QImage();
  }
  CadCanvas& copy = *pc.canvas;
  const QSize rs = printRenderSize(IW, IH, false, dpi);
  copy.resize(rs);
  const int W = rs.width(), H = rs.height();
  const double k = double(W) / IW;
  setPaperView(copy, dpi * k, scaleDenominator, window, kFitMarginMm);

  QImage img(IW, IH, QImage::Format_RGB888);
  if (img.isNull()) {
    reportExportFailure(error,
                        QStringLiteral("Sem memória para uma imagem de %1 × %2 pixels. Use 300 "
                                       "dpi ou um papel menor.")
                            .arg(IW)
                            .arg(IH));
    return QImage();
  }
  img.fill(Qt::white);
  const int dpm = int(std::llround(dpi / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(double(IW) / W, double(IH) / H);
    p.setClipRect(QRectF(0, 0, W, H));
    copy.paintScene(p);
  }
  return img;
}

CadCanvas* CadCanvas::previewCopy(std::unique_ptr<CadCanvas>& owned) {
  if (printPreviewCacheEnabled && printPreviewCanvas) return printPreviewCanvas.get();
  PrintCopy pc = makePrintCopy(*this, QStringLiteral("preview"));
  if (pc.failure != CopyFailure::None) return nullptr;
  if (printPreviewCacheEnabled) {
    printPreviewCanvas = std::move(pc.canvas);
    return printPreviewCanvas.get();
  }
  owned = std::move(pc.canvas);
  return owned.get();
}

bool CadCanvas::printSheetBlank(const QSizeF& paperMm, int dpi, double scaleDenominator,
                                const QRectF& window) {
  // The output's page in device pixels, painted through the same view and scale as
  // printDrawing and renderDrawingImage give it: a text or line the output draws at its
  // resolution is ink here too, however small the preview shows it.
  const double dw = std::round(paperMm.width() / 25.4 * dpi);
  const double dh = std::round(paperMm.height() / 25.4 * dpi);
  if (!(dw >= 10) || !(dh >= 10) || dw > 1e6 || dh > 1e6) return false;
  std::unique_ptr<CadCanvas> owned;
  CadCanvas* copy = previewCopy(owned);
  if (!copy) return false;
  const QSize rs = printRenderSize(dw, dh, false, dpi);
  copy->resize(rs);
  setPaperView(*copy, dpi * rs.width() / dw, scaleDenominator, window, kFitMarginMm);
  InkProbe probe(QSize(int(dw), int(dh)), dpi);
  QPainter p(&probe);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.scale(dw / rs.width(), dh / rs.height());
  p.setClipRect(QRectF(0, 0, rs.width(), rs.height()));
  copy->paintScene(p);
  p.end();
  return !probe.inked();
}

QPixmap CadCanvas::renderPrintPreview(const QSize& previewSize, const QSizeF& paperMm,
                                      double scaleDenominator, const QRectF& window,
                                      double* effectiveScale) {
  if (effectiveScale) *effectiveScale = 0;
  if (previewSize.width() <= 3 || previewSize.height() <= 3) return QPixmap();
  std::unique_ptr<CadCanvas> owned;
  CadCanvas* copy = previewCopy(owned);
  if (!copy) return QPixmap();

  QPrinter paper(QPrinter::HighResolution);
  paper.setOutputFormat(QPrinter::PdfFormat);
  paper.setFullPage(true);
  paper.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  const double a = std::min(paperMm.width(), paperMm.height());
  const double b = std::max(paperMm.width(), paperMm.height());
  paper.setPageSize(QPageSize(QSizeF(a, b), QPageSize::Millimeter));
  paper.setPageOrientation(paperMm.width() > paperMm.height() ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait);
  const QRectF paperRect = paper.paperRect(QPrinter::Millimeter);
  const QRectF pageRect = paper.pageRect(QPrinter::Millimeter);
  double PWmm = paperMm.width(), PHmm = paperMm.height(), px = 0, py = 0;
  if (pageRect.width() > 0 && pageRect.height() > 0 && paperRect.width() > 0) {
    PWmm = pageRect.width();
    PHmm = pageRect.height();
    px = pageRect.left();
    py = pageRect.top();
  }
  const int dpi = paper.resolution() > 0 ? paper.resolution() : 1200;
  const QSize rs = printRenderSize(PWmm / 25.4 * dpi, PHmm / 25.4 * dpi, false, dpi);
  copy->resize(rs);
  const double W = rs.width();
  const double P = PWmm > 0 ? W / (PWmm / 25.4) : 96.0;
  setPaperView(*copy, P, scaleDenominator, window, kFitMarginMm);
  const double scaleBefore = copy->viewScale;

  const double s = previewSize.width() / std::max(paperRect.width(), 1.0);
  const int aw = std::max(4, int(std::llround(PWmm * s)));
  const int ah = std::max(4, int(std::llround(PHmm * s)));
  const int ox = int(std::llround((px - paperRect.left()) * s));
  const int oy = int(std::llround((py - paperRect.top()) * s));
  const double shrink = aw / W;
  copy->viewScale *= shrink;
  copy->panX *= shrink;
  copy->panY *= shrink;
  copy->resize(aw, ah);
  if (effectiveScale && scaleBefore > 0) *effectiveScale = P / (scaleBefore * 0.0254);

  QPixmap out(previewSize);
  out.fill(Qt::white);
  copy->render(&out, QPoint(ox, oy), QRegion(),
               QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return out;
}
