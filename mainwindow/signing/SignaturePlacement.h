#pragma once
// Where the visible signature stamps go: the modal placement dialog over one sheet of a
// document (with optional sheet navigation, step row and skip button), the default rows of
// stamps along the lower edge, and the painter that draws a stamp exactly as the signature
// engine will.
#include <QList>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

#include "pdf/PdfSign.h"

class QPainter;
class QRectF;
class QWidget;

namespace SignaturePlacement {

enum Result { Cancelled = 0, Accepted = 1, Skipped = 2 };

// The sheets of the document shown; owned by the caller.
struct PageSource {
  int count = 0;
  int current = 0;  // the sheet on display; on acceptance in choose-sheet mode, the stamps' sheet
  // Renders a sheet; the size holds the size shown so far and receives the sheet's points.
  std::function<QPixmap(int, QSizeF*)> render;
  // Draws a sheet at a pixel size, for a sheet shown smaller than its picture; may be empty.
  std::function<QPixmap(int, const QSize&)> renderAt;
};

struct Options {
  QString title;       // empty: "Posição da assinatura …" / "Posição das %1 assinaturas …"
  QString acceptText;  // empty: "Assinar" / "Assinar todos"
  QString rejectText;  // empty: "Não assinar"
  QString skipText;    // empty: no skip button
  QStringList steps;   // labels of a step row above the sheet; empty: none
  int currentStep = 0;
  PageSource* pages = nullptr;  // null: no sheet navigation
  bool* allSheets = nullptr;    // null: no "Todas as folhas" toggle
  bool chooseSheet = false;     // stamps without a position stand nowhere until a click
  QString lastSheetText;        // choose-sheet mode: next-sheet text on the last sheet
};

// Runs the dialog; on acceptance `stamps` gets the working copy, every stamp placed.
Result chooseEx(QWidget* parent, const QPixmap& picture, const QSizeF& sheetSize,
                QList<PdfSign::StampInfo>* stamps, const Options& options);
// The short form: true exactly when accepted.
bool choose(QWidget* parent, const QPixmap& picture, const QSizeF& sheetSize,
            QList<PdfSign::StampInfo>* stamps, const QString& acceptText, PageSource* pages);

// Paints a stamp with its top-left at the target's, scaled by target width / stamp width
// (the target's height is not used).
void drawStamp(QPainter& painter, const PdfSign::StampInfo& stamp, const QRectF& target);
// Gives every stamp without a position a place in rows from the lower-left corner.
void arrangeDefaults(QList<PdfSign::StampInfo>* stamps, const QSizeF& sheetSize);

}  // namespace SignaturePlacement
