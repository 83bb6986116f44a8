#pragma once
// A one-line plain-text label that shows as much of its text as its width holds, ending in
// "…" when it is cut; it takes its room from the layout, never the other way round.
#include <QLabel>

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
  QString fullText() const { return full_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void elide();
  QString full_;
};
