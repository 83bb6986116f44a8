#pragma once
// The floating question box over the main window: a header that drags it, minimises and
// closes it, the question input with its live search, and the answer area that shows the
// cards of the built-in help base with buttons that open their features. It reaches the
// window only through its four callbacks.
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "help/Acervo.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;

class PergunteMarvendo : public QFrame {
 public:
  // Any of them may be empty: an empty `temMenu` or `temaEscuro` counts as false, an empty
  // `acionarMenu` or `executarSiglas` is not called.
  struct Acoes {
    std::function<bool(const QString&)> temMenu;             // a visible menu entry at this path
    std::function<bool(const QString&)> acionarMenu;         // triggers the entry at this path
    std::function<bool(const QStringList&)> executarSiglas;  // runs the first command word
    std::function<bool()> temaEscuro;
  };

  PergunteMarvendo(QWidget* parent, Acoes acoes);

  // Shows and raises the box, restyles it for the current theme, focuses the input and
  // selects its text.
  void focar();
  // Back inside the parent: the whole width, and at least the header's height.
  void manterDentro();
  // Default size and place near the parent's top-right corner.
  void posicionarPadrao();
  void aplicarEstilo();
  // A new, empty answer area.
  void limpar();

  // Asks a question and shows the answers; with `registrar` an unanswered question is
  // appended to the unanswered-questions file.
  void perguntar(const QString& pergunta, bool registrar);
  // Fills the answer area with the answers to `pergunta`.
  void montar(const std::vector<Acervo::Resultado>& resultados, const QString& pergunta);
  // A new card frame without parent: the short form, or the full card with its buttons.
  QFrame* cartao(const Acervo::Item& item, bool completo);
  // One card in full, under the back link when `voltar`.
  void montarFicha(const Acervo::Item& item, bool voltar);
  // The built-in card with this id in full, with the back link; nothing for an unknown id.
  void mostrarFicha(const QString& id);
  // The button that opens the card's feature, or null when it has nothing to open.
  QPushButton* botaoAbrir(const Acervo::Item& item, bool destaque, const QString& rotulo);
  // Where unanswered questions are kept.
  QString arquivoSemResposta() const;
  // The text unchanged when it has at most n characters, else its first n - 1, trimmed,
  // and "…" (never cutting a character in two).
  static QString curto(const QString& texto, int n);

  // What the answer area shows: the texts of its labels (markup included), one a line.
  QString textoAtual() const;
  // Clicks the first enabled button of the answer area with exactly this text.
  bool clicarBotao(const QString& texto);
  // The texts of the answer area's buttons, a disabled one followed by " [desligado]".
  QStringList botoesAtuais() const;

  QLineEdit* caixa() const { return caixa_; }
  QTimer* temporizador() const { return temporizador_; }
  const Acoes& acoes() const { return acoes_; }
  bool minimizado() const { return minimizado_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void alternarMinimizado();
  void abrirLink(const QString& link);
  // Appends the question to the file; empty, else why it was not kept (in words).
  QString guardarSemResposta(const QString& pergunta) const;
  QWidget* alternativa(const Acervo::Item& item);

  Acoes acoes_;
  QWidget* cabecalho_ = nullptr;
  QToolButton* minimizar_ = nullptr;
  QLineEdit* caixa_ = nullptr;
  QScrollArea* rolagem_ = nullptr;
  QLabel* rodape_ = nullptr;
  QWidget* conteudo_ = nullptr;
  QVBoxLayout* conteudoLayout_ = nullptr;
  QTimer* temporizador_ = nullptr;
  bool arrastando_ = false;
  bool minimizado_ = false;
  QPoint pontoArraste_;
};
