// The "Verificar assinaturas" tab: every signature of one PDF and whether its signed bytes
// are unchanged. The verdicts come from the signature engine; the view judges nothing.
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

#include "base/MrvdFile.h"
#include "base/WriteCause.h"
#include "mainwindow/signing/AssinarPdfDialog.h"
#include "mainwindow/signing/CertificateChoice.h"

namespace {
// Escapes the text and wraps it in <qt>, so a path, signer name or reason taken from outside shows
// literally even if it holds tags. Empty text stays empty, so the cell gets no tooltip instead of
// a blank one.
QString plainTooltip(const QString& text) {
  return text.isEmpty() ? QString()
                        : QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

// The order of the tests decides the verdict: a signature that could not be checked is reported as
// such before its intact flag is looked at. Take two intact signatures without changedAfter,
// neither covering the file: the first reads "depois recebeu outra assinatura", the last reads as
// altered after signing.
QString situation(const PdfSign::SignatureInfo& s, bool last) {
  if (!s.verifiable) return QStringLiteral("? não foi possível conferir");
  if (s.withoutCertificate)
    return QStringLiteral(
        "? sem o certificado de quem assinou: a assinatura não pode ser conferida");
  if (!s.intact) return QStringLiteral("✗ conteúdo alterado — a assinatura não confere");
  const QString changed =
      QStringLiteral("⚠ íntegra, mas o arquivo foi alterado depois da assinatura");
  if (s.changedAfter) return changed;
  if (s.coversFile) return QStringLiteral("✓ íntegra · documento sem alteração");
  // No later signature can account for the bytes after the last one, so they count as a change.
  if (last) return changed;
  return QStringLiteral("✓ íntegra · depois recebeu outra assinatura");
}
}  // namespace

void AssinarPdfDialog::fillVerify(const QString& path) {
  verifyFileEdit->setText(QFileInfo(path).fileName());
  verifyFileEdit->setToolTip(plainTooltip(path));
  verifyList->clear();
  QFile f(path);
  PdfSign::DocumentInfo info;
  QString error;
  bool ok = false;
  if (WriteCause::openForReading(f, &error)) {
    // The size is checked before the engine reads anything, so an oversized file gets its own
    // message.
    if (f.size() > PdfSign::kMaxSignableSize) {
      error = QStringLiteral("o PDF é grande demais para ser conferido");
    } else {
      ok = PdfSign::inspectFile(f, &info, &error);
      // The engine may fail without a message; the cause is then taken from the file's read state,
      // so the row below does not end at the colon.
      if (!ok && error.isEmpty()) error = WriteCause::ofRead(f, 0);
    }
  }
  // A message takes a row of its own in column 1, with the number column left blank.
  const auto message = [&](const QString& text) {
    auto* row = new QTreeWidgetItem(verifyList);
    row->setText(1, text);
    row->setToolTip(1, plainTooltip(text));
  };
  if (!ok) {
    message(QStringLiteral("Não foi possível ler o PDF: ") + error);
    return;
  }
  if (info.signatures.isEmpty()) {
    message(QStringLiteral("Este PDF não tem assinatura digital."));
    return;
  }
  for (int i = 0; i < info.signatures.size(); ++i) {
    const PdfSign::SignatureInfo& s = info.signatures[i];
    auto* row = new QTreeWidgetItem(verifyList);
    row->setText(0, QString::number(i + 1));
    QString name, doc;
    // The placeholder goes through the same split as a real name, so the row is built one way in
    // both cases.
    PdfSign::splitIcpCommonName(
        s.signerName.isEmpty() ? QStringLiteral("(nome não informado)") : s.signerName, &name,
        &doc);
    QString who = name;
    if (!doc.isEmpty()) who += QStringLiteral(" · ") + doc;
    if (!s.reason.isEmpty()) who += QStringLiteral(" — ") + s.reason;
    row->setText(1, who);
    row->setToolTip(1, plainTooltip(who));
    row->setText(2, s.signingTime.isValid()
                        ? s.signingTime.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                        : QStringLiteral("—"));
    const QString text = situation(s, i == info.signatures.size() - 1);
    row->setText(3, text);
    QFont bold = row->font(3);
    bold.setWeight(QFont::Bold);
    row->setFont(3, bold);
    // The colour follows the first character of the text from situation(), so a mark changed there
    // must be changed here too. Both "?" and "⚠" fall through to amber.
    row->setForeground(3, text.startsWith(QStringLiteral("✓"))   ? QColor(0x1f, 0x7a, 0x32)
                          : text.startsWith(QStringLiteral("✗")) ? QColor(0xc6, 0x28, 0x28)
                                                                 : QColor(0x9a, 0x5b, 0x00));
    QString tip;
    // The format is told only beside a digest name; without one the tooltip stays empty.
    if (!s.digestName.isEmpty()) {
      tip = QStringLiteral("Resumo ") + s.digestName;
      if (!s.subFilter.isEmpty()) tip += QStringLiteral(" · formato ") + s.subFilter;
    }
    row->setToolTip(3, plainTooltip(tip));
  }
}

// The list is filled before the tab is switched. Index 1 has to remain the position of the
// verification tab.
void AssinarPdfDialog::showVerify(const QString& path) {
  fillVerify(path);
  tabs->setCurrentIndex(1);
}

void AssinarPdfDialog::chooseVerifyFile() {
  const QString chosen =
      MrvdFile::getOpenFileName(this, QStringLiteral("Verificar assinaturas"),
                                verifyFileEdit->text(), QStringLiteral("PDF (*.pdf)"));
  // A cancelled file box returns an empty path, and the list already shown stays.
  if (!chosen.isEmpty()) fillVerify(chosen);
}

void AssinarPdfDialog::listDoubleClicked(int row) {
  if (row < 0 || row >= items.size()) return;
  const Item& it = items[row];
  // The signed file is the one to check once it exists; until then the source PDF is shown with
  // whatever signatures it carries.
  showVerify(it.signedPath.isEmpty() ? it.path : it.signedPath);
}

void AssinarPdfDialog::openValidator() {
  // The service's root page, always over TLS.
  QUrl url(CertificateChoice::validatorUrl());
  QUrl root;
  root.setScheme(QStringLiteral("https"));
  root.setHost(url.host());
  if (url.port() > 0) root.setPort(url.port());
  root.setPath(QStringLiteral("/"));
  // An empty or malformed setting yields no host, and then nothing is opened.
  if (root.host().isEmpty()) return;
  QDesktopServices::openUrl(root);
}
