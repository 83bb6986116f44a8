#include "forest/Inicio.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QSettings>

#include "base/AppTheme.h"
#include "base/EnterSaves.h"
#include "base/QtPortugues.h"
#include "base/WheelScrollsArea.h"
#include "forest/JanelaComum.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: called from the global one.
static void registrarRecursos() {
  Q_INIT_RESOURCE(lumbrasi);
}

namespace Inicio {

bool prepararAplicacao() {
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  registrarRecursos();
  QApplication::setApplicationName(QStringLiteral("LUMBRASI"));
  QApplication::setOrganizationName(QStringLiteral("Cordavin Tecnologias"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumbrasi.png")));
  QtPortugues::instalar();
  EnterSaves::installAppWide();
  WheelScrollsArea::installAppWide();
  const bool escuro = JanelaComum::ajustes()
                          .value(QStringLiteral("Aparencia/tema"), QStringLiteral("dark"))
                          .toString() != QLatin1String("classic");
  // The theme call sets the palette only; the style sheet of the look goes with it.
  qApp->setStyleSheet(buildApplicationStyleSheet(escuro));
  applyApplicationTheme(escuro);
  return escuro;
}

}  // namespace Inicio
