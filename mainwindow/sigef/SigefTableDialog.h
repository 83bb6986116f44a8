#pragma once
// The SIGEF perimeter table window: frameless, modeless, deleted when closed. It keeps the
// window's parts alive for the handlers, and asks before edits the user made are lost.
#include <QDialog>
#include <QRect>
#include <QSize>
#include <memory>

#include "mainwindow/sigef/SigefTableParts.h"

class MainWindow;
class QCloseEvent;

class SigefTableDialog : public QDialog {
 public:
  SigefTableDialog(MainWindow* window, std::shared_ptr<SigefTableParts> parts);
  ~SigefTableDialog() override;

  const std::shared_ptr<SigefTableParts>& parts() const { return parts_; }
  // Size and place on an available screen area: body size hint, main window frame.
  static QRect placement(const QRect& available, const QSize& bodyHint, const QRect& mainFrame);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // True when the window may close: nothing edited, a draft saved, or the edits dropped.
  bool mayClose();

  MainWindow* window_;
  std::shared_ptr<SigefTableParts> parts_;
  bool closeAgreed_ = false;
};
