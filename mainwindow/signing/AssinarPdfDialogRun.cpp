// The batch signing run: for each ready PDF the stamp is placed on its sheet (the placement
// dialog on the GUI thread), then the file is signed on a worker thread; one message sums up.
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QtConcurrent>

#include "base/CrashLog.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SemExcecao.h"
#include "mainwindow/signing/AssinarPdfDialog.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "mainwindow/signing/OutcomeLines.h"
#include "mainwindow/signing/SignedOutput.h"
#include "pdf/Pkcs11Store.h"
#include "pdf/SheetSize.h"
#include "pdf/StampPreview.h"

namespace {
QSettings& ini() {
  return *MrvdFile::settings();
}

// The wait cursor over one step.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QSizeF sheetOf(const PdfSign::DocumentInfo& info, int sheet) {
  return SheetSize::sane(info.pageSizes.value(sheet, QSizeF(595, 842)));
}

struct SignResult {
  bool ok = false;
  QString error;
  OutcomeLines::Confirmed confirmed;  // the file as written, read back and checked
};
}  // namespace

void AssinarPdfDialog::signAll() {
  if (running) return;
  for (Item& it : items) it.skipped = false;
  QList<int> todo;
  for (int i = 0; i < items.size(); ++i)
    if (items[i].readable && items[i].signedPath.isEmpty()) todo << i;
  if (todo.isEmpty()) return;

  // Every PDF of the run that is not signed says so in the history, with the reason, as the
  // signed ones do.
  const auto notSigned = [this](const QList<int>& which, const QString& why) {
    for (int i : which)
      emit logMessage(QStringLiteral("Assinar PDF — ") + QFileInfo(items[i].path).fileName() +
                      QStringLiteral(" não assinado: ") + why);
  };
  // The PDFs of the list that cannot be signed are named too, with their reasons, before the
  // run: the history and the end box account for every file added.
  QStringList failed;
  for (const Item& it : items) {
    if (it.readable || !it.signedPath.isEmpty()) continue;
    const QString name = QFileInfo(it.path).fileName();
    emit logMessage(QStringLiteral("Assinar PDF — ") + name + QStringLiteral(" não assinado: ") +
                    it.reason);
    failed << name + QStringLiteral(": ") + it.reason;
  }
  // A signature already present that does not verify is not co-signed without a question:
  // a new signature over it would pass the changed content on as signed.
  QStringList broken;
  for (int i : todo)
    if (items[i].brokenSignature()) broken << QFileInfo(items[i].path).fileName();
  if (!broken.isEmpty()) {
    const QMessageBox::StandardButton answer = MrvdMsg::question(
        this, QStringLiteral("Assinar PDF"),
        QStringLiteral("A assinatura que já está nestes PDFs não confere com o conteúdo (o "
                       "arquivo foi alterado depois de assinado):\n• %1\n\nCoassinar mesmo "
                       "assim? A sua assinatura não conserta a anterior, que continua inválida.")
            .arg(broken.join(QStringLiteral("\n• "))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
      const QString why = QStringLiteral("a assinatura que já está no PDF não confere");
      QList<int> keep, left;
      for (int i : todo) (items[i].brokenSignature() ? left : keep) << i;
      notSigned(left, why);
      for (int i : left) failed << QFileInfo(items[i].path).fileName() + QStringLiteral(": ") + why;
      todo = keep;
      if (todo.isEmpty()) {
        if (!testSigner) showEndMessage({}, {}, {}, false, failed);
        return;
      }
    }
  }
  CertificateChoice::Choice choice;
  // Every way out of the run leaves the password or PIN zeroed.
  struct Wipe {
    CertificateChoice::Choice* c;
    ~Wipe() { c->password.wipe(); }
  } wipe{&choice};
  PdfSign::Signer signer;
  const QString title = QStringLiteral("Assinar PDF");
  if (testSigner) {
    signer = testSigner;
  } else {
    choice = CertificateChoice::fromCombo(certificateCombo, certificates, pfxPath);
    QString why;
    bool ok = CertificateChoice::ready(this, &choice, &why);
    // A token's PIN: asked once for the run and checked by one login (tokens lock after a few
    // wrong ones), so a wrong PIN stops here, before any file.
    if (ok && choice.id != QLatin1String("pfx"))
      ok = Pkcs11Store::askPin(this, choice.id, &choice.password, &why);
    lastSecret = choice.password;
    if (!ok) {
      MrvdMsg::warning(this, title,
                       QStringLiteral("Não dá para assinar: ") + why + QLatin1Char('.'));
      notSigned(todo, why);
      return;
    }
    CertificateChoice::remember(choice);
    if (!CertificateChoice::preparePolicy(this, &withoutPolicy)) {
      notSigned(todo, QStringLiteral("sem a política de assinatura, assinar foi cancelado"));
      return;
    }
    signer = CertificateChoice::signerFor(choice);
  }
  ini().setValue(QStringLiteral("AssinarPdf/motivo"), reasonEdit->text().trimmed());
  ini().setValue(QStringLiteral("AssinarPdf/local"), placeEdit->text().trimmed());
  if (stampMode() == 1 && signatureImage.isNull()) {
    MrvdMsg::warning(this, title,
                     QStringLiteral("Escolha a imagem (PNG) da sua assinatura ou mude o selo para "
                                    "Visível ou Invisível."));
    notSigned(todo, QStringLiteral("falta a imagem da assinatura"));
    return;
  }
  ini().setValue(QStringLiteral("AssinarPdf/selo"), stampMode());
  if (!imagePathEdit->text().isEmpty())
    ini().setValue(QStringLiteral("AssinarPdf/imagem"),
                   QDir::fromNativeSeparators(imagePathEdit->text()));

  QStringList steps;
  for (int k = 0; k < todo.size(); ++k)
    steps << QStringLiteral("%1 · %2").arg(k + 1).arg(QFileInfo(items[todo[k]].path).fileName());

  running = true;
  stopRequested = false;
  QStringList signedLabels, skippedNames, left;
  bool cancelled = false;
  const int n = int(todo.size());
  const QString cancelledWhy = QStringLiteral("cancelado (Cancelar o resto)");
  for (int k = 0; k < n; ++k) {
    const int i = todo[k];
    const QString inName = QFileInfo(items[i].path).fileName();
    if (stopRequested) {
      cancelled = true;
      for (int r = k; r < n; ++r) left << QFileInfo(items[todo[r]].path).fileName();
      notSigned(todo.mid(k), cancelledWhy);
      break;
    }
    PdfSign::StampInfo stamp = currentStamp();
    if (testSigner)
      stamp.name = testSignerName;
    else
      CertificateChoice::fillStampIdentity(choice, &stamp);
    stamp.signingTime = QDateTime::currentDateTime();
    const int last = qMax(0, items[i].info.pageCount - 1);
    const QSizeF sheet = sheetOf(items[i].info, last);
    StampPreview preview;
    preview.sheetSize = sheet;
    for (const PdfSign::SignatureInfo& s : items[i].info.signatures)
      for (const PdfSign::WidgetPlace& w : s.widgets)
        if (w.page == last) preview.signatureRects << w.rect;
    const QSizeF size = PdfSign::stampSizeOnPage(stamp, sheet);
    preview.stampSize = QSizeF(size.width() / sheet.width(), size.height() / sheet.height());
    const QPointF at = preview.suggestPosition();
    stamp.placed = true;
    stamp.x = at.x();
    stamp.y = at.y();
    stamp.page = last;

    if (stamp.visible) {
      SignaturePlacement::Result result = SignaturePlacement::Accepted;
      if (placementHook) {
        result = placementHook(k, &stamp);
      } else if (!testSigner || testPlacementInteractive) {
        SignaturePlacement::Options o;
        o.title = n > 1 ? QStringLiteral("Posição da assinatura — PDF %1 de %2: %3")
                              .arg(k + 1)
                              .arg(n)
                              .arg(inName)
                        : QStringLiteral("Posição da assinatura — %1").arg(inName);
        o.acceptText =
            k < n - 1 ? QStringLiteral("Assinar e ir para o próximo ▶") : QStringLiteral("Assinar");
        o.rejectText = n > 1 ? QStringLiteral("Cancelar o resto") : QStringLiteral("Não assinar");
        if (n > 1) {
          o.skipText = QStringLiteral("Pular este PDF");
          o.steps = steps;
          o.currentStep = k;
        } else {
          o.currentStep = -1;
        }
        SignaturePlacement::PageSource pages;
        pages.count = items[i].info.pageCount;
        pages.current = last;
        pages.render = [this, i](int p, QSizeF* s) {
          *s = sheetOf(items[i].info, p);
          WaitCursor busy;
          return pagePicture(i, p, SheetSize::placementPicture(*s), true);
        };
        pages.renderAt = [this, i](int p, const QSize& pixels) {
          return pagePicture(i, p, pixels, true);
        };
        o.pages = &pages;
        bool allSheets = false;
        o.allSheets = &allSheets;
        o.chooseSheet = true;
        o.lastSheetText =
            k < n - 1 ? QStringLiteral("Próximo documento") : QStringLiteral("Assinar");
        QPixmap first;
        {
          WaitCursor busy;
          first = pagePicture(i, last, SheetSize::placementPicture(sheet), true);
        }
        QList<PdfSign::StampInfo> list{stamp};
        result = SignaturePlacement::chooseEx(this, first, sheet, &list, o);
        if (result == SignaturePlacement::Accepted) {
          stamp = list.first();
          stamp.page = pages.current;
          stamp.allPages = allSheets;
        }
      }
      if (stopRequested) result = SignaturePlacement::Cancelled;  // the window is closing
      if (result == SignaturePlacement::Cancelled) {
        cancelled = true;
        for (int r = k; r < n; ++r) left << QFileInfo(items[todo[r]].path).fileName();
        notSigned(todo.mid(k), cancelledWhy);
        break;
      }
      if (result == SignaturePlacement::Skipped) {
        items[i].skipped = true;
        skippedNames << inName;
        notSigned({i}, QStringLiteral("pulado"));
        refreshList();
        continue;
      }
      stampZoom = stamp.zoom;
      ini().setValue(QStringLiteral("AssinarPdf/tamanho"), stampZoom);
    }

    QString out = SignedOutput::pathFor(items[i].path);
    QString other;
    switch (SignedOutput::askBeforeReplacing(this, items[i].path, out, &other)) {
      case SignedOutput::Answer::Replace:
        break;
      case SignedOutput::Answer::OtherName:
        out = other;
        break;
      case SignedOutput::Answer::Cancel:
        items[i].skipped = true;
        skippedNames << inName;
        notSigned({i}, QStringLiteral("pulado (o assinado que já existe ficou como estava)"));
        refreshList();
        continue;
    }
    const QString outName = QFileInfo(out).fileName();
    CrashLog::log(QStringLiteral("Assinar PDF — ") + inName + QStringLiteral(" -> ") + outName);
    SignResult r;
    const QString in = items[i].path;
    waitFor(QtConcurrent::run(&worker,
                              [&r, in, out, stamp, signer] {
                                SemExcecao::executar(
                                    [&] {
                                      r.ok = PdfSign::signFileTo(in, out, stamp, signer, &r.error);
                                      if (!r.ok) return;
                                      // The file just written, mapped rather than copied onto
                                      // the heap: its new signature is what is reported.
                                      r.confirmed = OutcomeLines::confirm(out);
                                    },
                                    &r.error);
                              }),
            QStringLiteral("Assinando %1 de %2: %3").arg(k + 1).arg(n).arg(inName), k, n);
    if (r.ok && !r.confirmed.ok) {
      r.ok = false;
      r.error = r.confirmed.why;
    }
    if (r.ok) {
      const bool cosigned = !items[i].info.signatures.isEmpty();
      items[i].signedPath = out;
      signedPaths << out;
      signedLabels << OutcomeLines::batchLabel(r.confirmed, outName, cosigned);
      items[i].info = r.confirmed.info;
      emit logMessage(OutcomeLines::batchLogLine(r.confirmed, outName, stamp.name, withoutPolicy));
    } else {
      failed << inName + QStringLiteral(": ") + r.error;
      notSigned({i}, r.error);
    }
    refreshList();
  }
  choice.password.wipe();
  running = false;
  stopRequested = false;
  refreshList();
  if (closeWhenDone) {
    close();
    return;
  }
  if (testSigner) {
    if (!signedLabels.isEmpty()) fillVerify(signedPaths.last());
    return;
  }
  if (signedLabels.isEmpty() && failed.isEmpty()) return;
  showEndMessage(signedLabels, skippedNames, left, cancelled, failed);
}

void AssinarPdfDialog::showEndMessage(const QStringList& signedLabels,
                                      const QStringList& skippedNames, const QStringList& left,
                                      bool cancelled, const QStringList& failed) {
  const int count = int(signedLabels.size());
  QMessageBox box(this);
  box.setWindowTitle(QStringLiteral("Assinar PDF"));
  box.setTextFormat(Qt::RichText);
  box.setText(QStringLiteral("<b>%1</b>").arg(OutcomeLines::batchHeadline(signedLabels)));
  QStringList sections;
  const QString bullet = QStringLiteral("\n• ");
  if (count > 0)
    sections << QStringLiteral("• ") + signedLabels.join(bullet) +
                    (withoutPolicy ? CertificateChoice::withoutPolicyNote()
                                   : QStringLiteral("\n\nConfira em ") +
                                         CertificateChoice::validatorUrl() + QLatin1Char('.'));
  if (!skippedNames.isEmpty())
    sections << QStringLiteral("Pulados:") + bullet + skippedNames.join(bullet);
  if (cancelled) {
    QString s = QStringLiteral("Os seguintes ficaram sem assinar (Cancelar o resto).");
    if (!left.isEmpty()) s += bullet + left.join(bullet);
    sections << s;
  }
  if (!failed.isEmpty())
    sections << QStringLiteral("Não assinados:") + bullet + failed.join(bullet);
  const QString informative = sections.join(QStringLiteral("\n\n"));
  box.setInformativeText(informative);
  QPushButton* folder = box.addButton(QStringLiteral("Abrir pasta"), QMessageBox::ActionRole);
  QPushButton* verify =
      count > 0 ? box.addButton(QStringLiteral("Verificar assinaturas"), QMessageBox::ActionRole)
                : nullptr;
  box.addButton(QMessageBox::Ok);
  box.setIcon(failed.isEmpty() ? QMessageBox::Information : QMessageBox::Warning);
  MrvdMsg::style(&box, failed.isEmpty() ? QMessageBox::Information : QMessageBox::Warning);
  // The counts line is the only markup; names and reasons stay plain text.
  if (auto* body = box.findChild<QLabel*>(QStringLiteral("mrvdBody"))) {
    body->setTextFormat(Qt::PlainText);
    body->setText(informative);
  }
  MrvdMsg::exec(&box);
  QAbstractButton* clicked = box.clickedButton();
  if (clicked && clicked == folder) {
    const QString ref = !signedPaths.isEmpty() ? signedPaths.last()
                        : !items.isEmpty()     ? items.first().path
                                               : QString();
    if (!ref.isEmpty())
      QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(ref).absolutePath()));
  } else if (clicked && verify && clicked == verify) {
    showVerify(signedPaths.last());
  }
}
