#pragma once
// Enter on a table that is not editing a cell: hands the key to the window's own cell advance.
#include <QObject>

#include <functional>

class EnterKeyFilter : public QObject {
 public:
  explicit EnterKeyFilter(QObject* parent = nullptr);
  ~EnterKeyFilter() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Called on Return or Enter; true consumes the key.
  std::function<bool()> onEnter;
};
