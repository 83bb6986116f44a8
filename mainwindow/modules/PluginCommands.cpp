// What modules registered, as the window uses it: typed commands looked up after the
// built-in vocabulary, the buttons of the owners and neighbours dialogs, and the end of it
// all when the window goes.
#include <QPointer>
#include <QPushButton>

#include "documents/Requerimento.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "mainwindow/documents/RequerimentoDialog.h"

// The first registered command whose aliases hold the word wins, and later ones with the same
// alias are not reached. True means the word was taken, even when the command has no action.
bool MainWindow::executarComandoDePlugin(const QString& word) {
  for (const ComandoPlugin& c : comandosPlugin) {
    if (!c.aliases.contains(word)) continue;
    // The first alias is stored whichever one was typed, and before the action runs.
    if (!c.aliases.isEmpty()) lastCommand = c.aliases.first();
    // A copy: the action may register commands while it runs.
    const std::function<void()> action = c.acao;
    // Neither c nor the loop may be used after this call, since a registration can move the list's
    // elements; hence the return right behind it.
    if (action) action();
    return true;
  }
  return false;
}

// Made without a parent; the callers hand it to their dialog at once. The style is bound to the
// object name, so that name and the selectors must change together.
QPushButton* MainWindow::criarBotaoModulo(const BotaoModulo& botao) {
  auto* button = new QPushButton(botao.texto);
  button->setObjectName(QStringLiteral("botaoModulo"));
  button->setToolTip(botao.dica);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral(
      "QPushButton#botaoModulo{background:#1f7a3f;color:#ffffff;border:1px solid "
      "#2ea35a;border-radius:3px;padding:6px 14px;font-weight:600;}QPushButton#botaoModulo:"
      "hover{background:#26904b;}QPushButton#botaoModulo:pressed{background:#18602f;}"));
  return button;
}

// Adds the buttons registered for the owners dialog. A click sends the current owners to the
// module as JSON and writes back the list it returns.
void MainWindow::instalarBotoesModulo(RequerimentoDialog* dialog) {
  if (!dialog) return;
  for (const BotaoModulo& b : botoesModulo) {
    if (b.janela != QLatin1String("inserirProprietarios") || !b.acao) continue;
    QPushButton* button = criarBotaoModulo(b);
    dialog->adicionarBotaoModulo(button);
    // The click handler holds its own copy, so it does not depend on botoesModulo keeping the
    // entry.
    const auto acao = b.acao;
    QPointer<RequerimentoDialog> guarded(dialog);
    connect(button, &QPushButton::clicked, dialog, [acao, guarded] {
      if (!guarded) return;
      Requerimento::Data d;
      d.detentores = guarded->detentoresAtuais();
      // Just the owners go out, taken from a Requerimento::Data that is otherwise at its defaults,
      // so the module sees the same JSON form that fromJson() reads back.
      const QJsonObject in{{QStringLiteral("detentores"),
                            Requerimento::toJson(d).value(QStringLiteral("detentores"))}};
      const QJsonObject out = acao(guarded, in);
      // The action may have closed the dialog, so the pointer is tested again. A reply without the
      // key leaves the owners as they were.
      if (!guarded || !out.contains(QStringLiteral("detentores"))) return;
      const Requerimento::Data back = Requerimento::fromJson(
          QJsonObject{{QStringLiteral("detentores"), out.value(QStringLiteral("detentores"))}});
      guarded->definirDetentores(back.detentores);
    });
  }
}

// The neighbours' counterpart of the method above, with the dialog itself converting its stretches
// to and from JSON.
void MainWindow::instalarBotoesModulo(ConfrontantesDialog* dialog) {
  if (!dialog) return;
  for (const BotaoModulo& b : botoesModulo) {
    if (b.janela != QLatin1String("inserirConfrontantes") || !b.acao) continue;
    QPushButton* button = criarBotaoModulo(b);
    dialog->adicionarBotaoModulo(button);
    const auto acao = b.acao;
    QPointer<ConfrontantesDialog> guarded(dialog);
    connect(button, &QPushButton::clicked, dialog, [acao, guarded] {
      if (!guarded) return;
      const QJsonObject in{{QStringLiteral("trechos"), guarded->trechosJson()}};
      const QJsonObject out = acao(guarded, in);
      if (!guarded || !out.contains(QStringLiteral("trechos"))) return;
      // toArray() turns a value that is not an array into an empty one, and that is applied as
      // well.
      guarded->aplicarTrechosJson(out.value(QStringLiteral("trechos")).toArray());
    });
  }
}

// Clears the registries, not the buttons already placed: their click handlers keep their copies of
// the actions until the dialog goes.
void MainWindow::esquecerRegistrosDeModulos() {
  comandosPlugin.clear();
  antesDoChecklist.clear();
  botoesModulo.clear();
  gIconesDePlugin.clear();
}
