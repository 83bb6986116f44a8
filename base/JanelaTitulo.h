#pragma once
// Slim themed title bar of frameless tool dialogs: application icon, title, optional tool
// buttons and a close button. JanelaTitulo::instalar turns an ordinary dialog into such a
// window: one-pixel border, scrollable body, size grip and resizing by dragging any edge.
#include <QPoint>
#include <QWidget>

class QColor;
class QDialog;
class QHBoxLayout;
class QIcon;
class QToolButton;

class JanelaTitulo : public QWidget {
  Q_OBJECT
 public:
  // Builds the bar for `janela`, which is also its parent; moves and closes that window.
  JanelaTitulo(QWidget* janela, bool escuro);
  ~JanelaTitulo() override;

  // Makes `dialogo` frameless and builds its frame; returns the bar. `corpo`, when given,
  // receives the body widget ("janelaCorpo"), into which the caller puts the dialog's contents
  // with a layout of its own.
  static JanelaTitulo* instalar(QDialog* dialogo, bool escuro, QWidget** corpo = nullptr);

  // A tool button left of the close button (46 x 32, icon 18 x 18); the caller connects it.
  QToolButton* adicionarBotao(const QIcon& icone, const QString& dica, const QString& nomeObjeto);

  // Split-screen icon; `marcado` is the checked state of the split button.
  static QIcon iconeDividir(bool marcado, const QColor& cor);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QWidget* janela_;
  QHBoxLayout* botoes_;
  bool arrastando_ = false;
  bool escuro_;
  QPoint deslocamento_;
};
