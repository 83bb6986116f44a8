// Lumbrasi's start-up: the application prepared (forest/Inicio.h), the wizard window, and the
// project named on the command line.
#include <QApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <memory>

#include "base/DisplayCheck.h"
#include "forest/Inicio.h"
#include "forest/JanelaDuduridez.h"

int main(int argc, char** argv) {
  // Without a display Qt aborts with a core dump; say what to do instead.
  if (!DisplayCheck::displayAvailable()) {
    std::fprintf(stderr,
                 "LUMBRASI precisa de uma tela gráfica e não encontrou nenhuma. Sem tela, rode: "
                 "xvfb-run -a scripts/run lumbrasi\n");
    return 2;
  }
  // Past a file-size limit a write comes back short and the save reports it, instead of the
  // signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  Inicio::prepararAplicacao();

  auto janela = std::make_unique<JanelaDuduridez>();
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) {
    const QString sufixo = QFileInfo(args.at(1)).suffix().toLower();
    if (sufixo == QLatin1String("lmbs") || sufixo == QLatin1String("cdvi") ||
        sufixo == QLatin1String("qlvr"))
      janela->abrirArquivo(args.at(1));
  }
  janela->showMaximized();
  const int codigo = app.exec();
  janela.reset();
  return codigo;
}
