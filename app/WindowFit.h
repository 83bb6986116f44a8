#pragma once
// Keeps every dialog of the program on its screen: centred once over the window it belongs
// to, and a dialog larger than the screen allows rebuilt around a scroll area with its
// button row still visible below it. Opt out per dialog with the boolean properties
// "mrvdNoCenter" and "mrvdNoFit".
#include <QObject>

class QDialog;

class WindowFit : public QObject {
  Q_OBJECT
 public:
  // Installs the one application-wide filter; later calls and calls without an
  // application do nothing.
  static void install();
  static WindowFit* instance();

  static void centerOnce(QDialog* dialog);
  static void fitToScreen(QDialog* dialog);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit WindowFit(QObject* parent) : QObject(parent) {}
  static WindowFit* installed;
};
