#pragma once
// The print and plot dialog over the active drawing: paper, orientation, plot area, scale,
// output (PDF, a printer, PNG or JPEG) and the signers of the printed PDF, with a live
// preview of the sheet; "Imprimir" runs the print, and a PDF to be signed is signed once
// per signer, each with a visible stamp.
//
// The dialog opens itself (window-modal, not blocking) and deletes itself after its close
// step. It asks the canvas getter for the drawing at every use, so it always works on the
// drawing that is active at that moment and does nothing without one. The PDF it writes is
// signed by the PDF code (pdf/PdfSign.h), one signer (pdf/PdfSigner.h) after another.
#include <QDialog>
#include <QList>
#include <QPageSize>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

#include "pdf/PdfSign.h"
#include "pdf/PdfSignCrypto.h"
#include "pdf/PdfSigner.h"

class CadCanvas;
class FitPreview;
class QCheckBox;
class QImage;
class QScrollArea;
class QThread;
class StagedFile;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class PrintDialog : public QDialog {
  Q_OBJECT

 public:
  // One signer of the printed PDF, in signing order.
  using Signer = PdfSigner;

  // One row of the paper box.
  struct Paper {
    QString name;
    QPageSize::PageSizeId id;
    QSizeF mm;  // portrait
  };
  static const QList<Paper>& papers();

  PrintDialog(std::function<CadCanvas*()> canvasGetter, QWidget* parent = nullptr);
  ~PrintDialog() override;

  // True when the canvas has something to print; else the line to show in `reason`.
  static bool canPrint(CadCanvas* canvas, QString* reason);
  // The plot-area button's text once a window is picked: its sides in metres with one
  // decimal, the Brazilian way ("Selecionar << (133,9 x 61,6 m)").
  static QString pickedWindowText(const QRectF& window);
  // The sheet fitted into 2600 × 1900 pixels, proportions kept, each side at least 4; a
  // size that is zero, negative or not finite counts as A4 portrait.
  static QSize placementPreviewSize(const QSizeF& page);
  // The denominator a scale text names ("1:2.500" → 2500, "1/2000" → 2000, "1:2,5" → 2,5);
  // 0, which means fit to the page, for a text without ":" or "/", and 0 with the sentence
  // refusing it in `error` for a ratio without a number above 0.
  static double scaleDenominator(const QString& text, QString* error = nullptr);
  // The preview's pixel size for a sheet in millimetres (at most 720 × 520).
  static QSize previewPixelSize(const QSizeF& paperMm);
  // The pixel size of an image of that sheet at that resolution, as the dialog shows it.
  static QString imageSizeLine(const QSizeF& paperMm, int dpi);
  // Empty when an area of `areaMm` (at the chosen scale) fits the sheet; else the line saying
  // by how much it passes the sheet's width and height.
  static QString overflowLine(const QSizeF& areaMm, const QSizeF& sheetMm, const QString& scale,
                              const QString& paper);

  // Signs the written PDF once per signer, in order, and tells the user the outcome. Returns
  // the file that holds the sheet afterwards: the signed one, or the unsigned PDF as written;
  // `signedAny` (optional) says whether anyone signed (a "_assinado" file is signed in place).
  QString signPdf(QWidget* parent, const QString& pdfPath, QList<Signer> signers,
                  bool visibleStamps, bool useSavedPositions, const QSizeF& pageSizePoints,
                  const QPixmap& sheetPicture, bool* signedAny = nullptr);
  // The stamps as last placed (Assinatura/posicoes, Assinatura/tamanho), `count` of them.
  static QList<PdfSign::StampInfo> savedStamps(int count);
  static void saveStampPositions(const QList<PdfSign::StampInfo>& stamps);

  // Preview cache off, focus back to the command line, the dialog deleted later.
  void closeStep();

  // Test code only: sees the run's signers once their passwords were asked (the copies share
  // the password holders).
  static void setSignerObserverForTesting(std::function<void(const QList<Signer>&)> observer);
  // Test code only: runs on the image writer's thread before it writes.
  static void setImageWriteHoldForTesting(std::function<void()> hold);

 signals:
  void logMessage(const QString& line);
  void focusReturnRequested();

 private:
  struct SignerRow {
    QWidget* row = nullptr;
    QLabel* number = nullptr;
    QComboBox* box = nullptr;
    QPushButton* remove = nullptr;
    std::shared_ptr<QString> pfxPath;
  };

  std::function<CadCanvas*()> canvasOf;

  QComboBox* paperBox = nullptr;
  QRadioButton* portrait = nullptr;
  QRadioButton* landscape = nullptr;
  QRadioButton* wholeDrawing = nullptr;
  QRadioButton* windowChoice = nullptr;
  QPushButton* pickButton = nullptr;
  QLabel* orientationPicture = nullptr;
  FitPreview* preview = nullptr;
  QComboBox* scaleBox = nullptr;
  QLabel* scaleHint = nullptr;
  QLabel* fitWarning = nullptr;
  QComboBox* outputBox = nullptr;
  QWidget* dpiRow = nullptr;
  QComboBox* dpiBox = nullptr;
  QLabel* imageInfo = nullptr;
  QScrollArea* bodyScroll = nullptr;
  QGroupBox* signGroup = nullptr;
  QCheckBox* signCheck = nullptr;
  QWidget* signArea = nullptr;
  QVBoxLayout* rowsLayout = nullptr;
  QLabel* summary = nullptr;

  QRectF windowRect;  // drawing units; empty until a window is picked
  QString previewKey;
  double previewEffective = 0;  // the fitted scale of the last preview
  // The sheet as the chosen output paints it holds no ink (never printed, whatever its scale
  // or area: a blank signed sheet passes for a finished one); `inkKey` names the sheet and
  // resolution it was judged for.
  bool sheetBlank = false;
  QString inkKey;
  QList<SignerRow> signerRows;
  QList<PdfSignCrypto::Certificate> certificates;
  bool certificatesLoaded = false;
  int stampPositions = 0;  // stamps placed with "Posicionar na folha..." for these rows
  bool ran = false;
  QThread* imageWriter = nullptr;  // the image being written, until it is done

  CadCanvas* canvas() const;
  QSizeF paperMm() const;  // orientation applied
  QSizeF pagePoints() const;
  QRectF plotWindow() const;
  void refreshPreview();
  // The preview made again from a new copy of the drawing as it is now.
  void redrawFromDrawing();
  // The warning under the scale, from the boxes' texts and the last preview's ink.
  void refreshFitWarning();
  void askToPrint();
  void refreshImageInfo();
  void drawOrientation();
  // The dialog as tall as its contents, within the screen's free height (the rest scrolls).
  void fitToScreen();
  // The whole frame within the screen's free area.
  void keepOnScreen();
  void pickWindow();
  void cancelled();

  void buildSignatureGroup(QVBoxLayout* main);
  void switchSigningOn(bool on);
  void addSignerRow(const QString& id, const QString& pfxPath);
  void fillCertificateBox(const SignerRow& row, const QString& wanted);
  int rowIndex(const QWidget* row) const;
  void choosePfx(QWidget* row);
  void removeSignerRow(QWidget* row);
  void renumber();
  void writeSummary();
  void refreshCertificates();
  void placeStamps();

  void run();
  void writeImage(QWidget* parent, const QImage& sheet, const std::shared_ptr<StagedFile>& staged,
                  const QString& title, const QString& doneLine);
};
