#pragma once
// The window that signs any number of existing PDFs with one certificate, one after another,
// each stamp placed on its own sheet, and checks the signatures already in a PDF.
//
// Reading the PDFs and signing them run on a worker thread under a window-modal progress
// dialog; the placement dialogs, the sheet pictures and every box stay on the GUI thread.
#include <QDialog>
#include <QFuture>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>

#include "mainwindow/signing/SignaturePlacement.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignCrypto.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class AssinarPdfDialog : public QDialog {
  Q_OBJECT

 public:
  // One PDF of the list.
  struct Item {
    QString path;
    bool readable = false;
    QString problem;  // "não abriu", "com senha", "ilegível", "grande demais"
    QString reason;   // why it cannot be signed, whole, for the history and the end box
    PdfSign::DocumentInfo info;
    QString signedPath;  // the file written when this PDF was signed here
    bool skipped = false;
    // A signature already in the file that does not verify (its signed bytes were changed).
    bool brokenSignature() const {
      for (const PdfSign::SignatureInfo& s : info.signatures)
        if (s.verifiable && !s.intact) return true;
      return false;
    }
  };

  explicit AssinarPdfDialog(QWidget* parent = nullptr);
  ~AssinarPdfDialog() override;

  void addFiles(const QStringList& paths);
  int stampMode() const;  // 0 visible, 1 picture, 2 invisible
  PdfSign::StampInfo currentStamp() const;
  QPixmap pagePicture(int item, int sheet, const QSize& size, bool markSignatures) const;
  static QImage renderPage(const QString& path, int sheet, const QSize& size);
  void loadCertificates();
  void refreshList();
  void refreshSummary();
  void setImageFile(const QString& path);
  void signAll();
  void fillVerify(const QString& path);
  void showVerify(const QString& path);
  void setStampModeForTesting(int mode);
  void setPlacementForTesting(
      std::function<SignaturePlacement::Result(int, PdfSign::StampInfo*)> hook);
  // Test code only: a signer used instead of the certificate, the name on its stamps, and
  // whether the placement dialog still opens.
  struct TestAccess {
    std::function<QByteArray(const QByteArray&, QString*)>* signer;
    QString* signerName;
    bool* placementInteractive;
  };
  TestAccess testAccessForTesting();

  const QList<Item>& itemsForTesting() const { return items; }
  const QList<QString>& signedPathsForTesting() const { return signedPaths; }
  bool runningForTesting() const { return running; }
  // The holder of the last run's password or PIN (shared, so it shows the wiped bytes).
  PdfSignCrypto::Secret lastSecretForTesting() const { return lastSecret; }

 signals:
  void logMessage(const QString& line);

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  QList<Item> items;
  QList<QString> signedPaths;
  QTabWidget* tabs = nullptr;
  QTreeWidget* fileList = nullptr;
  QComboBox* certificateCombo = nullptr;
  QList<PdfSignCrypto::Certificate> certificates;
  QLabel* certificateNote = nullptr;
  QString pfxPath;
  QLineEdit* reasonEdit = nullptr;
  QLineEdit* placeEdit = nullptr;
  QPushButton* modeButtons[3] = {nullptr, nullptr, nullptr};
  QWidget* imageRow = nullptr;
  QLineEdit* imagePathEdit = nullptr;
  QLabel* imagePreview = nullptr;
  QImage signatureImage;
  double stampZoom = 1.0;
  QLabel* summaryLabel = nullptr;
  QPushButton* signButton = nullptr;
  QLineEdit* verifyFileEdit = nullptr;
  QTreeWidget* verifyList = nullptr;
  QLabel* verifyNote = nullptr;
  std::function<QByteArray(const QByteArray&, QString*)> testSigner;
  std::function<SignaturePlacement::Result(int, PdfSign::StampInfo*)> placementHook;
  bool testPlacementInteractive = false;
  QString testSignerName;

  // Work on the worker thread.
  bool running = false;        // a run or a reading is under way
  bool stopRequested = false;  // "Cancelar" in the progress dialog, or the window closing
  bool closeWhenDone = false;  // the window asked to close mid-run
  QProgressDialog* progress = nullptr;
  // One worker for the window: the files go through it one at a time, each buffer freed
  // before the next is read.
  QThreadPool worker;
  PdfSignCrypto::Secret lastSecret;
  bool withoutPolicy = false;  // this run signs without the signature policy

  void choosePicture();
  void choosePdfs();
  void removeCurrent();
  void certificateActivated(int index);
  void listDoubleClicked(int row);
  void chooseVerifyFile();
  void openValidator();
  void showEndMessage(const QStringList& signedLabels, const QStringList& skippedNames,
                      const QStringList& leftNames, bool cancelled, const QStringList& failed);
  // Shows the progress text and runs the event loop until the work is done.
  void waitFor(const QFuture<void>& work, const QString& text, int value, int maximum);
  void finishRun();
};
