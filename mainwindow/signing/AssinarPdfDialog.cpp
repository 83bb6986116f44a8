// The batch signing window: its widgets, the certificate and appearance controls and the
// stamp they describe.
#include "mainwindow/signing/AssinarPdfDialog.h"
#include "base/TextContrast.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "pdf/PdfSignCrypto.h"

namespace {
QSettings& ini() {
  return *MrvdFile::settings();
}

// Judges by the ending alone, so "A.PDF" passes and the content is not looked at.
bool isPdfName(const QString& path) {
  return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}
}  // namespace

// Widgets are built first and saved choices put into them, and the signals are connected after
// that, so restoring a choice triggers no handler. Certificates and the file list are loaded last
// because they write into widgets created along the way.
AssinarPdfDialog::AssinarPdfDialog(QWidget* parent) : QDialog(parent) {
  // One thread makes the pool a queue: background jobs run one after another, never side by side.
  worker.setMaxThreadCount(1);
  setObjectName(QStringLiteral("assinarPdfDialog"));
  setWindowTitle(QStringLiteral("Assinar PDF — Marvendo v1.0"));
  setAcceptDrops(true);
  setStyleSheet(panelDialogStyleSheet(MrvdMsg::darkTheme()));
  resize(940, 600);

  auto* main = new QVBoxLayout(this);
  tabs = new QTabWidget;
  main->addWidget(tabs);

  // Tab "Assinar".
  auto* signTab = new QWidget;
  auto* col = new QVBoxLayout(signTab);
  col->setSpacing(8);
  auto* drop = new QFrame;
  drop->setObjectName(QStringLiteral("assinarDrop"));
  drop->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* dropRow = new QHBoxLayout(drop);
  dropRow->setContentsMargins(10, 8, 10, 8);
  dropRow->addStretch();
  dropRow->addWidget(new QLabel(QStringLiteral("Arraste os PDFs para esta janela  ou")));
  auto* add = new QPushButton(QStringLiteral("Adicionar PDFs..."));
  add->setObjectName(QStringLiteral("assinarAdicionar"));
  dropRow->addWidget(add);
  dropRow->addStretch();
  auto* remove = new QPushButton(QStringLiteral("Remover da lista"));
  dropRow->addWidget(remove);
  col->addWidget(drop);

  fileList = new QTreeWidget;
  fileList->setObjectName(QStringLiteral("assinarLista"));
  fileList->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Arquivo"),
                             QStringLiteral("Folhas"), QStringLiteral("Já assinado por"),
                             QStringLiteral("Situação")});
  fileList->setRootIsDecorated(false);
  fileList->setAlternatingRowColors(true);
  for (int c = 0; c < 5; ++c)
    fileList->header()->setSectionResizeMode(
        c, c == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  fileList->setMinimumHeight(150);
  col->addWidget(fileList, 1);

  auto* group = new QGroupBox(QStringLiteral("Assinatura (vale para todos)"));
  auto* form = new QFormLayout(group);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* certRow = new QHBoxLayout;
  certificateCombo = new QComboBox;
  certificateCombo->setObjectName(QStringLiteral("assinarCertificado"));
  certificateCombo->setMinimumContentsLength(30);
  certificateCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  certRow->addWidget(certificateCombo, 1);
  auto* refresh = new QPushButton(QStringLiteral("Atualizar"));
  refresh->setToolTip(
      QStringLiteral("Procurar de novo os certificados (token A3 conectado agora)"));
  certRow->addWidget(refresh);
  form->addRow(QStringLiteral("Certificado:"), certRow);
  // Information for the user only: it is checked, disabled and kept in a local variable, so no
  // code reads its state.
  auto* always = new QCheckBox(QStringLiteral("Assinatura digital pelo certificado (sempre)"));
  always->setObjectName(QStringLiteral("assinarSempreCertificado"));
  always->setChecked(true);
  always->setEnabled(false);
  always->setToolTip(
      QStringLiteral("O PDF é sempre assinado com o certificado escolhido. O selo, a imagem ou "
                     "nada é só a aparência na folha."));
  form->addRow(QString(), always);
  certificateNote = new QLabel;
  certificateNote->setWordWrap(true);
  certificateNote->setStyleSheet(TextContrast::hintStyle("#4e555c"));
  certificateNote->hide();
  form->addRow(QString(), certificateNote);
  // The default text applies only while the key is absent; a reason saved as empty comes back
  // empty.
  reasonEdit = new QLineEdit(
      ini()
          .value(QStringLiteral("AssinarPdf/motivo"), QStringLiteral("Responsável técnico"))
          .toString());
  reasonEdit->setObjectName(QStringLiteral("assinarMotivo"));
  form->addRow(QStringLiteral("Motivo:"), reasonEdit);
  placeEdit = new QLineEdit(ini().value(QStringLiteral("AssinarPdf/local")).toString());
  placeEdit->setObjectName(QStringLiteral("assinarLocal"));
  placeEdit->setPlaceholderText(QStringLiteral("Cidade-UF (opcional)"));
  form->addRow(QStringLiteral("Local:"), placeEdit);

  auto* modeRow = new QHBoxLayout;
  modeRow->setSpacing(0);
  auto* modeGroup = new QButtonGroup(this);
  modeGroup->setExclusive(true);
  const QString segment = QStringLiteral(
      "QPushButton{border-radius:0;%1} "
      "QPushButton:checked{background:#2e7d32;border-color:#1b5e20;color:white;}");
  struct ModeButton {
    const char* text;
    const char* name;
    int id;
    const char* corners;
  };
  // Listed in display order, left to right, which is not id order. The id is both the button
  // group's id and the index in modeButtons: 0 visible, 1 invisible, 2 picture. The stored setting
  // and stampMode() number the last two the other way round (1 picture, 2 invisible), so a mode
  // must be translated before it is used as an index.
  const ModeButton modes[3] = {
      {"Visível", "assinarSelo0", 0, "border-top-left-radius:4px;border-bottom-left-radius:4px;"},
      {"Imagem PNG", "assinarSeloImagem", 2, "border-left:none;"},
      {"Invisível", "assinarSelo1", 1,
       "border-top-right-radius:4px;border-bottom-right-radius:4px;border-left:none;"}};
  for (const ModeButton& m : modes) {
    auto* b = new QPushButton(QString::fromUtf8(m.text));
    b->setObjectName(QString::fromLatin1(m.name));
    b->setCheckable(true);
    b->setStyleSheet(segment.arg(QString::fromLatin1(m.corners)));
    modeGroup->addButton(b, m.id);
    modeButtons[m.id] = b;
    modeRow->addWidget(b);
  }
  modeButtons[2]->setToolTip(
      QStringLiteral("Na folha aparece só a imagem da sua assinatura (PNG), sem o texto do selo"));
  // The seal as last chosen (0 visible, 1 picture, 2 invisible, as signAll stores it); a value
  // this program did not write reads as the visible seal and stays in the file as it was.
  bool known = false;
  const int savedMode = ini().value(QStringLiteral("AssinarPdf/selo")).toInt(&known);
  // Translates the stored mode to a button index: 2 selects modeButtons[1] (invisible), 1 selects
  // modeButtons[2] (picture), and 0, a missing key or a number such as 7 selects the visible seal.
  // setChecked does not emit idClicked, which is why showImageRow is also called by hand further
  // down.
  modeButtons[!known ? 0 : savedMode == 2 ? 1 : savedMode == 1 ? 2 : 0]->setChecked(true);
  modeRow->addStretch();
  form->addRow(QStringLiteral("Selo:"), modeRow);

  imageRow = new QWidget;
  imageRow->setObjectName(QStringLiteral("assinarImagemLinha"));
  auto* imageLayout = new QHBoxLayout(imageRow);
  imageLayout->setContentsMargins(0, 0, 0, 0);
  imagePathEdit = new QLineEdit;
  imagePathEdit->setObjectName(QStringLiteral("assinarImagem"));
  imagePathEdit->setReadOnly(true);
  imagePathEdit->setPlaceholderText(
      QStringLiteral("Escolha o PNG da sua assinatura (fundo transparente)"));
  imageLayout->addWidget(imagePathEdit, 1);
  auto* choosePng = new QPushButton(QStringLiteral("Escolher PNG..."));
  choosePng->setObjectName(QStringLiteral("assinarImagemEscolher"));
  imageLayout->addWidget(choosePng);
  imagePreview = new QLabel;
  imagePreview->setFixedSize(96, 40);
  imagePreview->setAlignment(Qt::AlignCenter);
  imagePreview->setStyleSheet(QStringLiteral("border:1px dashed #9aa3ab; background:white;"));
  imageLayout->addWidget(imagePreview);
  form->addRow(QStringLiteral("Imagem:"), imageRow);
  // Must come after imagePathEdit and imagePreview exist, since it writes to both. A saved path
  // that no longer loads leaves the field empty and no picture.
  setImageFile(ini().value(QStringLiteral("AssinarPdf/imagem")).toString());
  form->addRow(QStringLiteral("Salvar como:"),
               new QLabel(QStringLiteral("Na mesma pasta, como <b>nomeoriginal_assinado.pdf</b> — "
                                         "o original não é alterado.")));
  col->addWidget(group);
  auto* how = new QLabel(
      QStringLiteral("Ao clicar em <b>Assinar</b>, cada PDF abre na tela grande para você "
                     "posicionar o selo, <b>um de cada vez</b>."));
  how->setObjectName(QStringLiteral("assinarComoFunciona"));
  how->setWordWrap(true);
  how->setStyleSheet(TextContrast::hintStyle("#4e555c"));
  col->addWidget(how);
  tabs->addTab(signTab, QStringLiteral("Assinar"));

  // Tab "Verificar assinaturas".
  auto* verifyTab = new QWidget;
  auto* vcol = new QVBoxLayout(verifyTab);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("Arquivo:")));
  verifyFileEdit = new QLineEdit;
  verifyFileEdit->setObjectName(QStringLiteral("verificarArquivo"));
  verifyFileEdit->setReadOnly(true);
  fileRow->addWidget(verifyFileEdit, 1);
  auto* open = new QPushButton(QStringLiteral("Abrir..."));
  fileRow->addWidget(open);
  vcol->addLayout(fileRow);
  verifyList = new QTreeWidget;
  verifyList->setObjectName(QStringLiteral("verificarLista"));
  verifyList->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Assinado por"),
                               QStringLiteral("Data"), QStringLiteral("Situação")});
  verifyList->setRootIsDecorated(false);
  // The situation keeps its whole text: the last column is not stretched (or squeezed) to the
  // list's width; the name column takes what is left, and a narrow window scrolls.
  verifyList->header()->setStretchLastSection(false);
  for (int c = 0; c < 4; ++c)
    verifyList->header()->setSectionResizeMode(
        c, c == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  vcol->addWidget(verifyList, 1);
  auto* noteRow = new QHBoxLayout;
  verifyNote = new QLabel(
      QStringLiteral("O Marvendo confere se o conteúdo assinado continua igual. A validade do "
                     "certificado (cadeia ICP-Brasil) é conferida no validador oficial do ITI."));
  verifyNote->setWordWrap(true);
  verifyNote->setStyleSheet(TextContrast::hintStyle("#4e555c"));
  noteRow->addWidget(verifyNote, 1);
  auto* validator = new QPushButton(QStringLiteral("Abrir validador do ITI"));
  noteRow->addWidget(validator);
  vcol->addLayout(noteRow);
  tabs->addTab(verifyTab, QStringLiteral("Verificar assinaturas"));

  auto* bottom = new QHBoxLayout;
  summaryLabel = new QLabel;
  summaryLabel->setObjectName(QStringLiteral("assinarResumo"));
  summaryLabel->setTextFormat(Qt::RichText);
  bottom->addWidget(summaryLabel, 1);
  auto* close = new QPushButton(QStringLiteral("Fechar"));
  bottom->addWidget(close);
  signButton = new QPushButton(QStringLiteral("Assinar"));
  signButton->setObjectName(QStringLiteral("primaryButton"));
  signButton->setDefault(true);
  bottom->addWidget(signButton);
  main->addLayout(bottom);

  bool number = false;
  const double zoom = ini().value(QStringLiteral("AssinarPdf/tamanho"), 1.0).toDouble(&number);
  // Keeps the zoom between 0.5 and 2.0 whatever the settings hold: 3.7 becomes 2.0, and unreadable
  // text becomes 1.0. The isfinite test is needed because "nan" converts successfully and would
  // pass through the bounds unpredictably.
  stampZoom = qBound(0.5, number && std::isfinite(zoom) ? zoom : 1.0, 2.0);

  connect(choosePng, &QPushButton::clicked, this, &AssinarPdfDialog::choosePicture);
  // The row goes with its "Imagem:" label: a label without its picture reads as a missing one.
  // The row leaves the form while hidden (a form with a hidden row gives its neighbour no
  // height).
  int imageRowIndex = -1;
  QFormLayout::ItemRole role;
  // The row's home index and its label are looked up now, while the row is still in the form; once
  // it has been taken out, the form can no longer answer either question.
  form->getWidgetPosition(imageRow, &imageRowIndex, &role);
  QWidget* imageLabel = form->labelForField(imageRow);
  // Compares the wanted state with the actual one (at is -1 while the row is out of the form), so
  // repeated clicks on the same button neither insert the row twice nor take out a neighbour.
  const auto showImageRow = [this, form, imageLabel, imageRowIndex] {
    const bool on = modeButtons[2]->isChecked();
    int at = -1;
    QFormLayout::ItemRole r;
    form->getWidgetPosition(imageRow, &at, &r);
    if (on && at < 0) {
      form->insertRow(imageRowIndex, imageLabel, imageRow);
    } else if (!on && at >= 0) {
      // takeRow hands the two layout items to the caller but does not delete the widgets. Deleting
      // the items frees just the wrappers; the label and imageRow remain children of the group
      // box, ready for insertRow.
      const QFormLayout::TakeRowResult taken = form->takeRow(at);
      delete taken.labelItem;
      delete taken.fieldItem;
    }
    // Still needed after takeRow: the widgets keep their parent, so they would go on being drawn
    // at their old place unless hidden.
    imageRow->setVisible(on);
    if (imageLabel) imageLabel->setVisible(on);
  };
  connect(modeGroup, &QButtonGroup::idClicked, this, showImageRow);
  showImageRow();
  connect(add, &QPushButton::clicked, this, &AssinarPdfDialog::choosePdfs);
  connect(remove, &QPushButton::clicked, this, &AssinarPdfDialog::removeCurrent);
  connect(fileList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it, int) {
    listDoubleClicked(fileList->indexOfTopLevelItem(it));
  });
  connect(refresh, &QPushButton::clicked, this, &AssinarPdfDialog::loadCertificates);
  // activated fires on a user's choice, not when fillCombo changes the selection, so loading the
  // list opens no file dialog. It also fires when the current entry is picked again, which lets
  // the user choose another .pfx file.
  connect(certificateCombo, qOverload<int>(&QComboBox::activated), this,
          &AssinarPdfDialog::certificateActivated);
  connect(modeGroup, &QButtonGroup::idClicked, this, [this](int) { refreshSummary(); });
  connect(open, &QPushButton::clicked, this, &AssinarPdfDialog::chooseVerifyFile);
  connect(validator, &QPushButton::clicked, this, &AssinarPdfDialog::openValidator);
  // Uses this class's reject rather than closing outright, so the button asks the same question as
  // the window's close control during a run.
  connect(close, &QPushButton::clicked, this, &AssinarPdfDialog::reject);
  connect(signButton, &QPushButton::clicked, this, &AssinarPdfDialog::signAll);
  loadCertificates();
  refreshList();
}

// Blocks until the pool has no work left, before the members are destroyed.
AssinarPdfDialog::~AssinarPdfDialog() {
  worker.waitForDone();
}

// Turns the checked button into the stored numbering: button 1 gives 2 (invisible), button 2 gives
// 1 (picture), otherwise 0 (visible). It must stay the inverse of the mapping used when the saved
// mode is restored.
int AssinarPdfDialog::stampMode() const {
  if (modeButtons[1]->isChecked()) return 2;
  if (modeButtons[2]->isChecked()) return 1;
  return 0;
}

// Takes a mode in stampMode() numbering; values other than 1 and 2 select the visible seal.
// click() is used because setChecked would not emit idClicked, and then the image row and the
// summary would not follow.
void AssinarPdfDialog::setStampModeForTesting(int mode) {
  QPushButton* b = mode == 2 ? modeButtons[1] : mode == 1 ? modeButtons[2] : modeButtons[0];
  b->click();
}

void AssinarPdfDialog::setPlacementForTesting(
    std::function<SignaturePlacement::Result(int, PdfSign::StampInfo*)> hook) {
  placementHook = std::move(hook);
}

// The pointers lead straight to members, so they are valid only while the dialog lives. A signer
// set through them changes the certificate note only at the next loadCertificates, because the
// constructor has already run it once.
AssinarPdfDialog::TestAccess AssinarPdfDialog::testAccessForTesting() {
  return TestAccess{&testSigner, &testSignerName, &testPlacementInteractive};
}

// Takes a fresh snapshot of the controls, with the time of the call as signing time; later edits
// in the window do not reach a stamp already returned.
PdfSign::StampInfo AssinarPdfDialog::currentStamp() const {
  PdfSign::StampInfo s;
  s.signingTime = QDateTime::currentDateTime();
  s.pageShare = 0.2;
  s.zoom = stampZoom;
  const int mode = stampMode();
  s.visible = mode != 2;
  // Picture mode without a loaded image still gives a visible stamp, but with no image and with
  // the default minimum width and height.
  if (mode == 1 && !signatureImage.isNull()) {
    s.image = signatureImage;
    s.minWidth = 140;
    // Height that keeps the picture's proportions at a width of 220: an image of 400 x 100 pixels
    // gives 55. The 220.0 keeps the division in floating point, and qMax guards the divisor.
    s.height = 220.0 * signatureImage.height() / qMax(1, signatureImage.width());
  }
  s.reason = reasonEdit->text().trimmed();
  s.location = placeEdit->text().trimmed();
  return s;
}

void AssinarPdfDialog::loadCertificates() {
  certificates = PdfSignCrypto::isSupported() ? CertificateChoice::usableCertificates(nullptr)
                                              : QList<PdfSignCrypto::Certificate>();
  const CertificateChoice::Choice last = CertificateChoice::lastUsed();
  // The path is restored only if the last certificate used was a file; otherwise the one already
  // held stays. certificateActivated hands it to the file dialog as the starting path.
  if (last.id == QLatin1String("pfx")) pfxPath = last.pfxPath;
  CertificateChoice::fillCombo(certificateCombo, certificates, last);
  // A test signer counts as support here, so the dialog can be exercised on a platform without
  // signing. In this branch the text is set every time but shown only while the list is empty, so
  // a refresh that finds a certificate hides the note again.
  if (PdfSignCrypto::isSupported() || testSigner) {
    certificateNote->setText(CertificateChoice::noneFoundText());
    certificateNote->setVisible(certificates.isEmpty());
  } else {
    certificateNote->setText(
        QStringLiteral("Assinatura digital disponível no Windows e no macOS."));
    certificateNote->show();
  }
}

// Acts only on the entry whose data is "pfx"; the others need nothing beyond being selected.
// Cancelling the file dialog keeps the previous path and entry text, though the entry itself
// remains selected.
void AssinarPdfDialog::certificateActivated(int index) {
  if (certificateCombo->itemData(index).toString() != QLatin1String("pfx")) return;
  const QString chosen =
      MrvdFile::getOpenFileName(this, QStringLiteral("Certificado A1 (.pfx)"), pfxPath,
                                QStringLiteral("Certificado A1 (*.pfx *.p12)"));
  if (chosen.isEmpty()) return;
  pfxPath = chosen;
  // The entry shows the bare file name; the full path is kept in pfxPath.
  certificateCombo->setItemText(index,
                                QStringLiteral("Arquivo .pfx: ") + QFileInfo(chosen).fileName());
}

void AssinarPdfDialog::choosePicture() {
  const QString chosen =
      MrvdFile::getOpenFileName(this, QStringLiteral("Imagem da assinatura"), imagePathEdit->text(),
                                QStringLiteral("Imagem (*.png *.PNG *.jpg *.jpeg *.JPG *.JPEG)"));
  if (!chosen.isEmpty()) setImageFile(chosen);
}

// Loads the picture and cuts off its transparent margins, so that the stamp's proportions follow
// the ink and not the empty border. The old image is dropped first, so an empty path or a failed
// load ends with no picture, an empty field and a cleared preview.
void AssinarPdfDialog::setImageFile(const QString& path) {
  signatureImage = QImage();
  QImage img;
  if (!path.isEmpty() && img.load(path)) {
    // The scan below reads each line as QRgb, which holds only for a format of 32 bits per pixel.
    // A picture without transparency becomes fully opaque here and is therefore kept whole.
    img = img.convertToFormat(QImage::Format_ARGB32);
    // The bounds start inverted, so the first inked pixel sets all four, and right stays -1 if
    // there is none.
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        // Alpha up to 8 of 255 counts as empty, so faint traces do not widen the box.
        if (qAlpha(line[x]) <= 8) continue;
        left = qMin(left, x);
        right = qMax(right, x);
        top = qMin(top, y);
        bottom = qMax(bottom, y);
      }
    }
    // Both corners are included: ink from x 10 to 59 and y 20 to 39 gives a 50 x 20 picture. A
    // fully transparent image has no box and is kept uncut.
    signatureImage = right >= 0 ? img.copy(QRect(QPoint(left, top), QPoint(right, bottom))) : img;
  }
  imagePathEdit->setText(signatureImage.isNull() ? QString() : QDir::toNativeSeparators(path));
  if (signatureImage.isNull()) {
    imagePreview->clear();
  } else {
    // Fits the picture inside 92 x 36, leaving room for the border of the 96 x 40 label; 400 x 100
    // pixels shrink to 92 x 23.
    imagePreview->setPixmap(QPixmap::fromImage(signatureImage.scaled(
        imagePreview->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
}

// One local PDF among the dragged items is enough to accept the drag; dropEvent sorts out the
// rest.
void AssinarPdfDialog::dragEnterEvent(QDragEnterEvent* e) {
  for (const QUrl& u : e->mimeData()->urls()) {
    if (u.isLocalFile() && isPdfName(u.toLocalFile())) {
      e->acceptProposedAction();
      return;
    }
  }
}

// Filters again, since a mixed drag is accepted whole: from a.pdf, b.docx and C.PDF, addFiles
// receives the first and the last.
void AssinarPdfDialog::dropEvent(QDropEvent* e) {
  QStringList pdfs;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile() && isPdfName(u.toLocalFile())) pdfs << u.toLocalFile();
  e->acceptProposedAction();
  addFiles(pdfs);
}

void AssinarPdfDialog::closeEvent(QCloseEvent* e) {
  if (!running) {
    QDialog::closeEvent(e);
    return;
  }
  // Mid-run: the file being signed is finished, the rest is left, then the window closes.
  e->ignore();
  // The user has already agreed to stop, so further attempts to close are ignored without asking
  // again.
  if (closeWhenDone) return;
  const QMessageBox::StandardButton answer = MrvdMsg::question(
      this, QStringLiteral("Assinar PDF"),
      QStringLiteral("Parar a assinatura e fechar a janela?\nO PDF que está sendo assinado agora "
                     "termina; os seguintes ficam sem assinar."),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  // These are requests only: nothing is interrupted here, and the window stays open when this
  // handler returns.
  stopRequested = true;
  closeWhenDone = true;
}

// Escape and the "Fechar" button arrive here. During a run close() leads to closeEvent, which
// ignores the event and asks. When idle, QDialog::closeEvent itself calls reject(), so both
// methods must test the same running flag; otherwise they could call each other without end.
void AssinarPdfDialog::reject() {
  if (running) {
    close();  // asks first
    return;
  }
  QDialog::reject();
}
