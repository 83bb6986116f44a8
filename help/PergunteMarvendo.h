#pragma once
// The floating question box over the main window: a header that drags it, the question
// input and the answer area. It reaches the window only through its four callbacks.
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

class PergunteMarvendo : public QFrame {
 public:
  struct Acoes {
    std::function<bool(const QString&)> entradaDisponivel;    // a visible menu entry at this path
    std::function<bool(const QString&)> acionarEntrada;       // triggers the entry at this path
    std::function<bool(const QList<QString>&)> rodarComando;  // runs typed command words
    std::function<bool()> temaEscuro;
  };

  PergunteMarvendo(QWidget* parent, Acoes acoes);

  // Shows and raises the box, focuses the input and selects its text.
  void focar();
  // Back inside the parent: the whole width, and at least the header's height.
  void manterDentro();
  // Default size and place near the parent's top-right corner.
  void posicionarPadrao();
  void aplicarEstilo();

  QLineEdit* caixa() const { return caixa_; }
  const Acoes& acoes() const { return acoes_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Acoes acoes_;
  QWidget* cabecalho_ = nullptr;
  QLineEdit* caixa_ = nullptr;
  QScrollArea* rolagem_ = nullptr;
  bool arrastando_ = false;
  QPoint pontoArraste_;
};
