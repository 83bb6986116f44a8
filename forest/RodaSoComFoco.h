#pragma once
// The mouse wheel over the wizard's spin boxes and combo boxes: it changes their value only
// once the user has put the focus there (a click or Tab), and not over a figure just typed in
// until the cursor is put there again; otherwise it scrolls the page under them, so scrolling a
// long form never edits the field the pointer passes over.
#include <QObject>

class QWidget;

class RodaSoComFoco : public QObject {
 public:
  // Watches every spin box and combo box shown inside `janela`, also those made later.
  explicit RodaSoComFoco(QWidget* janela);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QWidget* janela_;
};
