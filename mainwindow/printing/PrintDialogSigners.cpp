// The print dialog's signature group: the signers of the printed PDF in signing order, each a
// token certificate or a .pfx file, the certificates read again on demand, and the stamps
// placed on the sheet before printing.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "base/MrvdFile.h"
#include "base/TextContrast.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/printing/PrintDialog.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "mainwindow/signing/SignaturePlacement.h"

namespace {
// Item data of the last entry in each certificate box. The other entries carry a certificate id,
// so comparing with this text tells a file signer from a system certificate.
const QString kPfx = QStringLiteral("pfx");

// Shows the file name without its folder; an empty path gives the entry that invites the user to
// choose a file.
QString pfxItemText(const QString& path) {
  return path.isEmpty() ? QStringLiteral("Arquivo .pfx (A1)...")
                        : QStringLiteral("Arquivo .pfx: ") + QFileInfo(path).fileName();
}

// Certificate texts come from outside: a tooltip Qt never reads as markup.
QString plainTooltip(const QString& text) {
  // Escaping comes first and the line breaks second; the other way round the inserted <br> would
  // be escaped and shown as text.
  return QStringLiteral("<qt>") +
         text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
         QStringLiteral("</qt>");
}

// Qt makes push buttons in a dialog auto-default, so Enter could press one of these; both flags
// are turned off to prevent that. The button has no parent here and gets one from the layout it is
// added to.
QPushButton* plainButton(const QString& text, const QString& tip) {
  auto* b = new QPushButton(text);
  b->setToolTip(tip);
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

// Never narrower than its text with the dialog's padding (known once the style sheet reached
// it): the stretch of the row may not squeeze it.
void keepWhole(QPushButton* b) {
  b->ensurePolished();
  b->setMinimumWidth(b->sizeHint().width());
}
}  // namespace

// Builds the controls and connects them, but reads no certificate: that waits for the first tick
// of the check box, in switchSigningOn. Signer rows are added later into `rowsLayout`, above the
// line of buttons.
void PrintDialog::buildSignatureGroup(QVBoxLayout* main) {
  signGroup = new QGroupBox(QStringLiteral("Assinatura digital (certificado ICP-Brasil)"));
  signGroup->setObjectName(QStringLiteral("printSignGroup"));
  auto* form = new QFormLayout(signGroup);
  signCheck = new QCheckBox(QStringLiteral("Assinar este PDF digitalmente"));
  signCheck->setObjectName(QStringLiteral("printSign"));
  signCheck->setCursor(Qt::PointingHandCursor);
  signCheck->setStyleSheet(QStringLiteral(
      "QCheckBox{spacing:8px;font-weight:600;}QCheckBox::indicator{width:16px;height:16px;border:"
      "1.5px solid #8a9199;border-radius:3px;background:transparent;}QCheckBox::indicator:hover{"
      "border-color:#3c9a2a;}QCheckBox::indicator:checked{background:#3c9a2a;border-color:#3c9a2a;"
      "image:url(:/icons/check-white.png);}"));
  form->addRow(signCheck);

  signArea = new QWidget;
  signArea->setObjectName(QStringLiteral("printSignArea"));
  // The check box sits outside this area, so it stays usable while the rows and buttons are
  // disabled.
  signArea->setEnabled(false);
  auto* col = new QVBoxLayout(signArea);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  rowsLayout = new QVBoxLayout;
  rowsLayout->setSpacing(4);
  col->addLayout(rowsLayout);
  auto* line = new QHBoxLayout;
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  // 24 is the row number's width of 18 plus the row spacing of 6, so the buttons start where the
  // certificate boxes do.
  line->addSpacing(24);
  QPushButton* add = plainButton(
      QStringLiteral("+ Adicionar assinatura"),
      QStringLiteral(
          "Mais uma pessoa assina o mesmo PDF (ex.: proprietário) — certificado A1 ou token A3"));
  add->setObjectName(QStringLiteral("printSignAdd"));
  line->addWidget(add, 1);
  QPushButton* place = plainButton(
      QStringLiteral("Posicionar na folha..."),
      QStringLiteral("Abre o minimapa da folha pra escolher onde fica cada selo de assinatura"));
  place->setObjectName(QStringLiteral("printSignPlace"));
  line->addWidget(place, 1);
  QPushButton* reload = plainButton(
      QStringLiteral("Atualizar"),
      QStringLiteral("Lê de novo os certificados (ex.: depois de conectar o token A3)"));
  reload->setObjectName(QStringLiteral("printSignReload"));
  line->addWidget(reload);
  line->addSpacing(32);
  col->addLayout(line);
  summary = new QLabel;
  summary->setObjectName(QStringLiteral("printSignSummary"));
  summary->setTextFormat(Qt::PlainText);
  summary->setWordWrap(true);
  summary->setStyleSheet(TextContrast::hintStyle("#9aa4ad"));
  summary->setContentsMargins(24, 0, 0, 0);
  col->addWidget(summary);
  form->addRow(signArea);
  main->addWidget(signGroup);
  // Done after the group has joined the main layout, because the measured width has to include the
  // padding of the dialog's style.
  for (QPushButton* b : {add, place, reload}) keepWhole(b);

  // On a platform without signing support the whole group is disabled, check box included, and
  // writeSummary leaves its text alone.
  if (!PdfSignCrypto::isSupported()) {
    signCheck->setChecked(false);
    signGroup->setEnabled(false);
    signGroup->setToolTip(QStringLiteral("Assinatura digital disponível no Windows e no Mac"));
  }
  connect(signCheck, &QCheckBox::toggled, this, [this](bool on) { switchSigningOn(on); });
  // Proposes the first certificate that no row uses and that is within its validity, or the .pfx
  // entry if there is none. With A already in a row, B expired and C valid, the new row asks for
  // C.
  connect(add, &QPushButton::clicked, this, [this] {
    QStringList used;
    for (const SignerRow& r : signerRows) used << r.box->currentData().toString();
    QString id = kPfx;
    for (const PdfSignCrypto::Certificate& c : certificates) {
      if (!used.contains(c.id) && CertificateChoice::validityProblem(c).isEmpty()) {
        id = c.id;
        break;
      }
    }
    addSignerRow(id, QString());
    // Positions chosen for the former number of signers do not cover the new one, so the count
    // recorded by placeStamps is dropped.
    stampPositions = 0;
  });
  connect(place, &QPushButton::clicked, this, [this] { placeStamps(); });
  connect(reload, &QPushButton::clicked, this, [this] { refreshCertificates(); });
}

// The first tick reads the certificates and creates the first row; later ticks just enable or
// disable the area. After that the list is read again through refreshCertificates.
void PrintDialog::switchSigningOn(bool on) {
  signArea->setEnabled(on);
  if (!on || certificatesLoaded) return;
  certificatesLoaded = true;
  certificates = CertificateChoice::usableCertificates(nullptr);
  if (signerRows.isEmpty()) {
    const QSettings& s = *MrvdFile::settings();
    QStringList saved = s.value(QStringLiteral("Assinatura/assinantes")).toStringList();
    // Without a saved list the single-certificate keys are used, written in the same "pfx|path"
    // form so that one parser below serves both. Something is appended even when those keys are
    // empty, which is what makes `saved.first()` valid.
    if (saved.isEmpty()) {
      const QString cert = s.value(QStringLiteral("Assinatura/certificado")).toString();
      saved << (cert == kPfx
                    ? QStringLiteral("pfx|") + s.value(QStringLiteral("Assinatura/pfx")).toString()
                    : cert);
    }
    // Always one row to start with: the first signer of the last print.
    const QString first = saved.first();
    // The prefix "pfx|" has four characters, so mid(4) leaves the path: "pfx|/a/b.pfx" gives
    // "/a/b.pfx".
    if (first.startsWith(QStringLiteral("pfx|")))
      addSignerRow(kPfx, first.mid(4));
    else
      addSignerRow(first, QString());
  }
  writeSummary();
}

// Appends one signer at the end of the signing order. The row is built, filled and connected first
// and joins `signerRows` afterwards; renumber, writeSummary and fitToScreen then work on the list
// with the new row in it.
void PrintDialog::addSignerRow(const QString& id, const QString& pfxPath) {
  SignerRow r;
  // Inside the signing area from the start: its controls take the dialog's style (padding
  // included) before the row is laid out.
  r.row = new QWidget(signArea);
  auto* line = new QHBoxLayout(r.row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  r.number = new QLabel;
  r.number->setFixedWidth(18);
  line->addWidget(r.number);
  r.box = new QComboBox;
  r.box->setMinimumWidth(220);
  // As wide as its longest entry: a certificate's validity (or its ⚠ mark) ends the entry.
  r.box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  r.box->setMinimumContentsLength(30);
  r.box->view()->setMinimumWidth(460);
  line->addWidget(r.box, 1);
  QPushButton* file =
      plainButton(QStringLiteral("Arquivo .pfx..."),
                  QStringLiteral("Escolher o arquivo do certificado A1 (.pfx / .p12)"));
  line->addWidget(file);
  r.remove = plainButton(QStringLiteral("✕"), QStringLiteral("Tirar esta assinatura"));
  // The button is hidden while there is a single row; keeping its space stops the certificate box
  // from changing width when a second row appears.
  QSizePolicy keep = r.remove->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  r.remove->setSizePolicy(keep);
  line->addWidget(r.remove);
  keepWhole(file);
  keepWhole(r.remove);
  r.row->ensurePolished();
  rowsLayout->addWidget(r.row);
  // Shown now, not on the next turn as a layout would: the dialog is fitted to it below.
  r.row->show();
  // Shared, because `r` is copied into `signerRows`: every copy of the row sees the same path, and
  // choosePfx can replace it through a const row.
  r.pfxPath = std::make_shared<QString>(pfxPath);
  fillCertificateBox(r, id);

  // The row widget identifies the row in the slots. An index captured here would point at another
  // signer once an earlier row is removed, so rowIndex looks up the current position at each
  // click.
  QWidget* key = r.row;
  connect(file, &QPushButton::clicked, this, [this, key] { choosePfx(key); });
  // `activated` comes from a choice by the user, not from setCurrentIndex, so filling the box or
  // selecting the .pfx entry in code does not open the file dialog.
  connect(r.box, &QComboBox::activated, this, [this, key](int index) {
    const int at = rowIndex(key);
    if (at < 0) return;
    const SignerRow& row = signerRows.at(at);
    // Asks for a file only while none is known; with a path already set, choosing the entry just
    // selects it and the row's file button is the way to change it.
    if (row.box->itemData(index).toString() == kPfx && row.pfxPath->isEmpty()) choosePfx(key);
  });
  connect(r.remove, &QPushButton::clicked, this, [this, key] { removeSignerRow(key); });
  // Must come before renumber and writeSummary, which read the number of rows from this list.
  signerRows << r;
  renumber();
  writeSummary();
  // The dialog grows for the new row at once, so no row is drawn over the next.
  if (layout()) layout()->activate();
  fitToScreen();
}

// Entries 0 to n-1 follow the order of `certificates` and the .pfx entry is last. That order is a
// rule: the index from `preselected` is used directly as a box index, and choosePfx looks for its
// entry at the end.
void PrintDialog::fillCertificateBox(const SignerRow& row, const QString& wanted) {
  QComboBox* box = row.box;
  // Clearing and refilling changes the current index several times; the blocker keeps those
  // passing states from being signalled.
  const QSignalBlocker block(box);
  box->clear();
  for (const PdfSignCrypto::Certificate& c : certificates) {
    box->addItem(CertificateChoice::certificateLabel(c), c.id);
    box->setItemData(box->count() - 1, plainTooltip(CertificateChoice::certificateTooltip(c)),
                     Qt::ToolTipRole);
  }
  box->addItem(pfxItemText(*row.pfxPath), kPfx);
  // A certificate out of its validity is never preselected.
  const int chosen = CertificateChoice::preselected(certificates, wanted);
  // A negative index means no certificate to preselect, and the choice falls to the .pfx entry:
  // with three certificates the box has four entries and index 3 is selected.
  box->setCurrentIndex(chosen >= 0 ? chosen : box->count() - 1);
}

// Gives the current place of a row in the signing order, or -1 once it was removed; the slots
// treat -1 as nothing to do.
int PrintDialog::rowIndex(const QWidget* row) const {
  for (int i = 0; i < signerRows.size(); ++i)
    if (signerRows.at(i).row == row) return i;
  return -1;
}

void PrintDialog::choosePfx(QWidget* key) {
  int at = rowIndex(key);
  if (at < 0) return;
  const QString current = *signerRows.at(at).pfxPath;
  const QString chosen =
      MrvdFile::getOpenFileName(this, QStringLiteral("Certificado A1 (.pfx)"),
                                current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                QStringLiteral("Certificado digital (*.pfx *.p12)"));
  at = rowIndex(key);  // the row list may have changed while the dialog was open
  // A cancelled dialog leaves the path and the selected entry as they were.
  if (chosen.isEmpty() || at < 0) return;
  const SignerRow& row = signerRows.at(at);
  *row.pfxPath = chosen;
  // fillCertificateBox adds the .pfx entry last, so it is found by position whatever the number of
  // certificates.
  const int pfxItem = row.box->count() - 1;
  row.box->setItemText(pfxItem, pfxItemText(chosen));
  row.box->setCurrentIndex(pfxItem);
  fitToScreen();
}

// The row leaves the list first, so renumber and writeSummary count only the signers that remain.
void PrintDialog::removeSignerRow(QWidget* key) {
  const int at = rowIndex(key);
  if (at < 0) return;
  signerRows.removeAt(at);
  // Hidden at once so that the layout gives up its space now; the widget itself lives until the
  // event loop runs again.
  key->hide();
  // This runs inside the click of a button that belongs to the row, so deleting the row directly
  // would destroy the sender in the middle of its own signal.
  key->deleteLater();
  stampPositions = 0;
  renumber();
  writeSummary();
  fitToScreen();
}

// Numbers follow list order, which is the signing order. The remove button shows from two rows up,
// so the user cannot take away the last one.
void PrintDialog::renumber() {
  for (int i = 0; i < signerRows.size(); ++i) {
    signerRows.at(i).number->setText(QStringLiteral("%1.").arg(i + 1));
    signerRows.at(i).remove->setVisible(signerRows.size() >= 2);
  }
}

// Chooses between no certificate found, one signer and several signers. It also replaces the
// confirmation left by placeStamps, which suits adding or removing a row, as both discard the
// placed count.
void PrintDialog::writeSummary() {
  if (!PdfSignCrypto::isSupported()) return;
  if (certificates.isEmpty())
    summary->setText(CertificateChoice::noneFoundText());
  else if (signerRows.size() == 1)
    summary->setText(
        QStringLiteral("A senha do certificado A1 em arquivo é pedida ao clicar em "
                       "Imprimir."));
  else
    summary->setText(QStringLiteral("%1 assinaturas no mesmo PDF, nesta ordem. A senha de cada A1 "
                                    "em arquivo é pedida ao clicar em Imprimir.")
                         .arg(signerRows.size()));
}

// Rereads the certificates and refills each box, asking for the id it had before. A .pfx path
// survives the refill because it is held by the row and not by the box.
void PrintDialog::refreshCertificates() {
  certificates = CertificateChoice::usableCertificates(nullptr);
  for (const SignerRow& row : signerRows)
    fillCertificateBox(row, row.box->currentData().toString());
  writeSummary();
  fitToScreen();
}

// Lets the user place the stamps before printing: the sheet is rendered with the dialog's current
// paper, scale and window, and the accepted positions go to the settings, with their number in
// `stampPositions`.
void PrintDialog::placeStamps() {
  CadCanvas* c = canvas();
  if (!c || signerRows.isEmpty()) return;
  const QSizeF points = pagePoints();
  // The wait cursor covers the rendering alone and is restored before the placement window opens.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QPixmap sheet =
      c->renderPrintPreview(placementPreviewSize(points), paperMm(),
                            scaleDenominator(scaleBox->currentText()), plotWindow(), nullptr);
  QApplication::restoreOverrideCursor();
  // One stamp per row, starting from the positions stored by the last placement.
  QList<PdfSign::StampInfo> stamps = savedStamps(int(signerRows.size()));
  for (int i = 0; i < signerRows.size(); ++i) {
    const QString id = signerRows.at(i).box->currentData().toString();
    // Stays false for a .pfx row and for an id missing from the current list; both get a general
    // label with no document. signPdf later fills the stamps from the signers' certificates, so
    // this label serves the placement window.
    bool named = false;
    if (id != kPfx) {
      for (const PdfSignCrypto::Certificate& cert : certificates) {
        if (cert.id == id) {
          PdfSign::splitIcpCommonName(cert.commonName, &stamps[i].name, &stamps[i].document);
          named = true;
          break;
        }
      }
    }
    if (!named) {
      stamps[i].name = QStringLiteral("Assinante (A1 em arquivo)");
      stamps[i].document.clear();
    }
  }
  // Cancelling changes neither the stored positions nor the recorded count.
  if (!SignaturePlacement::choose(this, sheet, points, &stamps, QString(), nullptr)) return;
  saveStampPositions(stamps);
  // Records how many signers the accepted positions cover; adding or removing a row sets it back
  // to 0.
  stampPositions = int(stamps.size());
  summary->setText(stamps.size() == 1
                       ? QStringLiteral("✓ Posição do selo escolhida. Clique em Imprimir.")
                       : QStringLiteral("✓ Posição dos %1 selos escolhida. Clique em Imprimir.")
                             .arg(stamps.size()));
}
