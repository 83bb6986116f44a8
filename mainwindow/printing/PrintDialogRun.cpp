// The print run: one snapshot of the dialog's choices, then the PDF, the printer or the image,
// and the signing of a printed PDF. Every way out ends with the close step; the files are
// written under a temporary name and take the chosen name only when complete.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLocale>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <memory>
#include <new>

#include "base/CrashLog.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SemExcecao.h"
#include "base/StagedFile.h"
#include "base/WriteCause.h"
#include "canvas/CadCanvas.h"
#include "canvas/SheetImageFile.h"
#include "mainwindow/printing/PrintDialog.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "mainwindow/signing/OutcomeLines.h"

namespace {
const QString kPfx = QStringLiteral("pfx");

std::function<void()>& imageWriteHold() {
  static std::function<void()> hold;
  return hold;
}

std::function<void(const QList<PrintDialog::Signer>&)>& signerObserver() {
  static std::function<void(const QList<PrintDialog::Signer>&)> observer;
  return observer;
}

QString signerKey(const PrintDialog::Signer& s) {
  return s.id == kPfx ? QStringLiteral("pfx|") + s.pfxPath : s.id;
}

// The proposed output beside the drawing's file ("lote.mrvd" → "lote.pdf"), else nothing.
QString proposedFile(const CadCanvas* canvas, const QString& extension) {
  if (!canvas || canvas->filePath.isEmpty()) return QString();
  const QFileInfo fi(canvas->filePath);
  return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + extension;
}

// The file the user names for the output, the extension added when it is missing (`alsoTaken`
// is another ending the name may keep); empty when the dialog was cancelled.
QString chosenOutput(QWidget* parent, const QString& title, const CadCanvas* canvas,
                     const QString& extension, const QString& filter,
                     const QString& alsoTaken = QString()) {
  QString file = MrvdFile::getSaveFileName(parent, title, proposedFile(canvas, extension), filter);
  if (!file.isEmpty() && !file.endsWith(extension, Qt::CaseInsensitive) &&
      !(!alsoTaken.isEmpty() && file.endsWith(alsoTaken, Qt::CaseInsensitive)))
    file += extension;
  return file;
}

// True when the file ends with a PDF's end-of-file mark.
bool pdfComplete(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() < 8) return false;
  f.seek(qMax<qint64>(0, f.size() - 1024));
  return f.readAll().contains("%%EOF");
}

// Paints into the printer with the wait cursor; out of memory counts as a failure. A cause
// the drawing gives (its temporary copy) goes into `error`.
bool printWithWaitCursor(CadCanvas* canvas, QPrinter& printer, double scale, const QRectF& window,
                         const QString& feature, QString* error) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool ok = false;
  try {
    ok = canvas->printDrawing(printer, scale, window, error);
  } catch (const std::bad_alloc&) {
    CrashLog::log(feature + QStringLiteral(" — sem memória (std::bad_alloc)"));
    ok = false;
  }
  QApplication::restoreOverrideCursor();
  return ok;
}
}  // namespace

void PrintDialog::setImageWriteHoldForTesting(std::function<void()> hold) {
  imageWriteHold() = std::move(hold);
}

void PrintDialog::writeImage(QWidget* parent, const QImage& sheet,
                             const std::shared_ptr<StagedFile>& staged, const QString& title,
                             const QString& doneLine) {
  // Encoding a large sheet takes seconds: a worker writes it while the window goes on, and
  // the dialog (hidden) stays until it is done.
  emit logMessage(QStringLiteral("Imprimir imagem — gravando a imagem de %1 × %2 px…")
                      .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(sheet.width()),
                           QLocale(QLocale::Portuguese, QLocale::Brazil).toString(sheet.height())));
  auto result = std::make_shared<QString>();
  auto ok = std::make_shared<bool>(false);
  const QString temp = staged->tempPath();
  const std::function<void()> hold = imageWriteHold();
  imageWriter = QThread::create([sheet, temp, result, ok, hold] {
    QString why;
    if (!SemExcecao::executar(
            [&] {
              if (hold) hold();
              *ok = SheetImageFile::write(sheet, temp, 92, result.get());
            },
            &why)) {
      *ok = false;
      *result = QStringLiteral("Não foi possível gravar a imagem: %1.").arg(why);
    }
  });
  imageWriter->setParent(this);
  QPointer<QWidget> owner(parent);
  connect(imageWriter, &QThread::finished, this,
          [this, owner, staged, result, ok, title, doneLine] {
            imageWriter->deleteLater();
            imageWriter = nullptr;
            QString error = *result;
            bool written = *ok;
            if (written && !staged->commit(&error)) {
              written = false;
              error = QStringLiteral("Não foi possível gravar a imagem: %1.").arg(error);
            }
            if (written) {
              emit logMessage(doneLine);
            } else {
              MrvdMsg::warning(owner ? owner.data() : this, title, error);
            }
            closeStep();
          });
  imageWriter->start();
}

void PrintDialog::setSignerObserverForTesting(std::function<void(const QList<Signer>&)> observer) {
  signerObserver() = std::move(observer);
}

void PrintDialog::run() {
  if (ran) return;
  ran = true;
  QPointer<CadCanvas> canvasHeld(canvas());
  if (!canvasHeld) {
    closeStep();
    return;
  }
  QWidget* parent = parentWidget() ? parentWidget() : this;
  const int kind = outputBox->currentIndex();
  const Paper paper = papers().value(paperBox->currentIndex(), papers().at(2));
  const QString paperName = paperBox->currentText();
  const bool wide = landscape->isChecked();
  const QSizeF sheetMm = wide ? paper.mm.transposed() : paper.mm;
  const double scale = scaleDenominator(scaleBox->currentText());
  const QString scaleText =
      scale == 0 ? QStringLiteral("ajustado à página") : scaleBox->currentText().trimmed();
  const QRectF window = plotWindow();
  const QString areaText = window.isEmpty() ? QStringLiteral("extensão (todo o desenho)")
                                            : QStringLiteral("janela selecionada");
  const int dpi = dpiBox->currentData().toInt();
  bool signing =
      kind == 0 && signGroup->isEnabled() && signCheck->isChecked() && !signerRows.isEmpty();
  const int rowCount = int(signerRows.size());
  const int placedStamps = stampPositions;

  QList<Signer> signers;
  QStringList keys;
  for (const SignerRow& row : signerRows) {
    Signer s;
    s.id = row.box->currentData().toString();
    for (const PdfSignCrypto::Certificate& c : certificates)
      if (c.id == s.id) s.certificate = c;
    s.pfxPath = *row.pfxPath;
    signers << s;
    keys << signerKey(s);
  }
  // Every password typed in this run is wiped on every way out (copies share the holders).
  struct WipeAll {
    QList<PdfSignCrypto::Secret> secrets;
    ~WipeAll() {
      for (PdfSignCrypto::Secret& s : secrets) s.wipe();
    }
  } wipeAll;
  // The rows are the next print's signers, and they come preselected here and in "Assinar
  // PDF": only a certificate read and able to sign is stored. A token's certificate is read
  // from the list; a .pfx only once its password was given. A row not read in this run keeps
  // its place only when an earlier run stored it; one that cannot sign now is dropped.
  const QStringList storedBefore =
      MrvdFile::settings()->value(QStringLiteral("Assinatura/assinantes")).toStringList();
  QSet<QString> refused, readValid;
  for (const Signer& s : signers)
    if (!s.certificate.id.isEmpty())
      (CertificateChoice::validityProblem(s.certificate).isEmpty() ? readValid : refused)
          .insert(signerKey(s));
  const auto rememberSigners = [&keys, &refused, &readValid, &storedBefore] {
    if (keys.isEmpty()) return;
    QStringList kept;
    for (const QString& k : keys)
      if (readValid.contains(k) || (!refused.contains(k) && storedBefore.contains(k))) kept << k;
    MrvdFile::settings()->setValue(QStringLiteral("Assinatura/assinantes"), kept);
  };
  rememberSigners();

  CrashLog::log(QStringLiteral("Imprimir — botão Imprimir (saída %1, papel %2, %3)")
                    .arg(kind)
                    .arg(paperName, areaText));

  if (kind == 2 || kind == 3) {
    const bool jpeg = kind == 3;
    const QString ext = jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png");
    const QString title = jpeg ? QStringLiteral("Imagem JPEG") : QStringLiteral("Imagem PNG");
    const QString file = chosenOutput(
        parent, title, canvasHeld, ext,
        jpeg ? QStringLiteral("Imagem JPEG (*.jpg *.jpeg)") : QStringLiteral("Imagem PNG (*.png)"),
        jpeg ? QStringLiteral(".jpeg") : QString());
    if (file.isEmpty()) {
      emit logMessage(QStringLiteral("Imprimir imagem — cancelado (nenhum arquivo escolhido)"));
      closeStep();
      return;
    }
    if (!canvasHeld) {
      closeStep();
      return;
    }
    auto staged = std::make_shared<StagedFile>(file);
    QString error;
    QImage sheet;
    if (!staged->open(&error)) {
      error = QStringLiteral("Não foi possível gravar a imagem: %1.").arg(error);
    } else {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      sheet = canvasHeld->renderDrawingImage(sheetMm, dpi, scale, window, &error);
      QApplication::restoreOverrideCursor();
    }
    if (sheet.isNull()) {
      MrvdMsg::warning(parent, title, error);
      closeStep();
      return;
    }
    const QString done = QStringLiteral("Imprimir imagem — salva em %1 (papel %2, %3 dpi, %4, %5)")
                             .arg(file, paperName)
                             .arg(dpi)
                             .arg(scaleText, areaText);
    writeImage(parent, sheet, staged, title, done);
    return;
  }

  if (kind == 1) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(paper.id));
    printer.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog ask(&printer, parent);
    ask.setWindowTitle(QStringLiteral("Imprimir — Impressora Wi-Fi"));
    if (ask.exec() != QDialog::Accepted) {
      CrashLog::log(QStringLiteral("Imprimir — escolha de impressora cancelada"));
      closeStep();
      return;
    }
    if (!canvasHeld) {
      closeStep();
      return;
    }
    CrashLog::log(QStringLiteral("Imprimir — impressora '%1', papel %2, %3 dpi")
                      .arg(printer.printerName(), paperName)
                      .arg(printer.resolution()));
    // Printing to a file chosen in the system dialog: the PDF engine opens the name itself,
    // so it writes in a private folder and the file takes the name when complete.
    QString error;
    std::unique_ptr<StagedFile> toFile;
    if (!printer.outputFileName().isEmpty()) {
      toFile = std::make_unique<StagedFile>(printer.outputFileName());
      if (toFile->open(&error))
        printer.setOutputFileName(toFile->tempPath());
      else
        toFile.reset();
    }
    bool ok = error.isEmpty() && printWithWaitCursor(canvasHeld, printer, scale, window,
                                                     QStringLiteral("Imprimir"), &error);
    if (ok && toFile && !toFile->commit(&error)) ok = false;
    CrashLog::log(QStringLiteral("Imprimir — terminou (%1)")
                      .arg(ok ? QStringLiteral("ok") : QStringLiteral("falhou")));
    if (!ok)
      MrvdMsg::warning(parent, QStringLiteral("Imprimir"),
                       error.isEmpty()
                           ? QStringLiteral("Não foi possível imprimir o desenho.")
                           : QStringLiteral("Não foi possível imprimir o desenho: %1.").arg(error));
    else
      emit logMessage(QStringLiteral("Imprimir — enviado para a impressora (papel %1, %2, %3)")
                          .arg(paperName, scaleText, areaText));
    closeStep();
    return;
  }

  // PDF. The sheet's ink, measured at the PDF's resolution on the drawing as it was when
  // Imprimir was pressed (askToPrint judges it again then): a sheet without ink is no print,
  // and the line that says it was saved takes the measure. Measured once: an online layer
  // whose server stalls is waited for by the judge as by the print.
  const bool inked = !sheetBlank;
  if (!inked) {
    CrashLog::log(QStringLiteral("Imprimir PDF — folha em branco, nada foi gravado"));
    MrvdMsg::warning(parent, QStringLiteral("Imprimir PDF"),
                     QStringLiteral("A folha sairia em branco: nada do desenho aparece nela. "
                                    "Nada foi gravado."));
    emit logMessage(QStringLiteral("Imprimir PDF — folha em branco, nada foi gravado"));
    closeStep();
    return;
  }
  // The signers are settled first, so the password prompts come before the file dialog,
  // and a certificate out of its validity is left out before anything is written.
  const bool signingWanted = signing;
  bool everyRowKept = true;
  if (signing) {
    const auto leaveOut = [&](const Signer& s, const QString& why, int number) {
      QString holder, document;
      PdfSign::splitIcpCommonName(s.certificate.commonName, &holder, &document);
      const bool pfx = s.id == kPfx;
      const QString file = QFileInfo(s.pfxPath).fileName();
      MrvdMsg::warning(
          parent, QStringLiteral("Assinar PDF"),
          QStringLiteral("Assinatura %1: o certificado de %2 não pode assinar: %3."
                         "\n\nEssa assinatura fica de fora.")
              .arg(QString::number(number),
                   pfx ? holder + QStringLiteral(" (") + file + QLatin1Char(')') : holder, why));
      emit logMessage(QStringLiteral("Imprimir PDF — assinatura de ") + (pfx ? file : holder) +
                      QStringLiteral(" fica de fora: ") + why);
      refused.insert(signerKey(s));
      rememberSigners();
      everyRowKept = false;
    };
    QList<Signer> kept;
    QSet<QString> seen;
    for (const Signer& s : signers) {
      const QString key = signerKey(s);
      if (seen.contains(key)) {
        everyRowKept = false;
        continue;
      }
      seen.insert(key);
      if (s.id == kPfx) {
        if (s.pfxPath.isEmpty() || !QFileInfo(s.pfxPath).isFile()) {
          MrvdMsg::warning(parent, QStringLiteral("Assinar PDF"),
                           QStringLiteral("Assinatura %1: escolha o arquivo do certificado A1 no "
                                          "botão \"Arquivo .pfx...\".\n\nEssa assinatura fica de "
                                          "fora.")
                               .arg(kept.size() + 1));
          everyRowKept = false;
          continue;
        }
        Signer withPassword = s;
        QString refusal;
        if (!CertificateChoice::askPfxPassword(parent, s.pfxPath, &withPassword.pfxPassword,
                                               &withPassword.certificate, &refusal)) {
          // The box already said why; the history keeps it.
          emit logMessage(QStringLiteral("Imprimir PDF — assinatura de ") +
                          QFileInfo(s.pfxPath).fileName() +
                          (refusal.isEmpty() ? QStringLiteral(" cancelada")
                                             : QStringLiteral(" fica de fora: ") + refusal));
          everyRowKept = false;
          continue;
        }
        wipeAll.secrets << withPassword.pfxPassword;
        const QString why = CertificateChoice::validityProblem(withPassword.certificate);
        if (!why.isEmpty()) {
          withPassword.pfxPassword.wipe();
          leaveOut(withPassword, why, int(kept.size()) + 1);
          continue;
        }
        kept << withPassword;
        readValid.insert(key);
        continue;
      }
      if (!s.certificate.id.isEmpty()) {
        const QString why = CertificateChoice::validityProblem(s.certificate);
        if (!why.isEmpty()) {
          leaveOut(s, why, int(kept.size()) + 1);
          continue;
        }
      }
      kept << s;
    }
    rememberSigners();
    if (!canvasHeld) {
      closeStep();
      return;
    }
    signers = kept;
    if (signerObserver()) signerObserver()(signers);
    signing = !signers.isEmpty();
  }

  const QString file = chosenOutput(parent, QStringLiteral("Imprimir PDF"), canvasHeld,
                                    QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
  CrashLog::log(QStringLiteral("Imprimir PDF — arquivo escolhido: '%1'").arg(file));
  if (file.isEmpty()) {
    emit logMessage(QStringLiteral("Imprimir PDF — cancelado (nenhum arquivo escolhido)"));
    closeStep();
    return;
  }
  if (!canvasHeld) {
    closeStep();
    return;
  }

  StagedFile staged(file);
  QString error;
  bool ok = staged.open(&error);
  if (ok) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(staged.tempPath());
    printer.setPageSize(QPageSize(paper.id));
    printer.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    ok = printWithWaitCursor(canvasHeld, printer, scale, window, QStringLiteral("Imprimir PDF"),
                             &error);
    // The PDF writer does not report a write that failed part way: a cut file has no end.
    if (ok && !pdfComplete(staged.tempPath())) {
      ok = false;
      // Asked while the cut file still takes its room; one byte past its size, the size
      // limit shows when the file stopped at it.
      error = WriteCause::diagnose(staged.tempPath(), QFileInfo(staged.tempPath()).size() + 1);
      if (error.isEmpty()) error = QStringLiteral("o PDF ficou incompleto");
    }
    if (ok && !staged.commit(&error)) ok = false;
  }
  if (!error.isEmpty())
    CrashLog::log(
        QStringLiteral("Imprimir PDF — não foi possível gravar '%1': %2").arg(file, error));
  CrashLog::log(QStringLiteral("Imprimir PDF — terminou (%1)")
                    .arg(ok ? QStringLiteral("ok") : QStringLiteral("falhou")));
  if (!ok) {
    MrvdMsg::warning(parent, QStringLiteral("Imprimir PDF"),
                     error.isEmpty()
                         ? QStringLiteral("Não foi possível gerar o PDF.")
                         : QStringLiteral("Não foi possível gerar o PDF: %1.").arg(error));
    closeStep();
    return;
  }
  // The line names the file that holds the sheet once signing is over: the signed file
  // takes the place of the unsigned one.
  QString kept = file;
  bool signedAny = false;
  if (signing) {
    QSizeF points = QSizeF(QPageSize(paper.id).sizePoints());
    if (wide) points.transpose();
    const bool useSaved =
        placedStamps > 0 && placedStamps == rowCount && everyRowKept && signers.size() == rowCount;
    QPixmap sheet;
    if (!useSaved && canvasHeld) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      sheet = canvasHeld->renderPrintPreview(placementPreviewSize(points), sheetMm, scale, window,
                                             nullptr);
      QApplication::restoreOverrideCursor();
    }
    kept = signPdf(parent, file, signers, true, useSaved, points, sheet, &signedAny);
  }
  // A sheet that was to be signed and is not says so where the user looks for the file.
  emit logMessage(OutcomeLines::printSavedLine(inked, kept, kept != file, paperName, scaleText,
                                               areaText, signingWanted && !signedAny));
  closeStep();
}
