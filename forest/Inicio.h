#pragma once
// What Lumbrasi's start-up sets on the application before its window is built.
namespace Inicio {

// Makes Portuguese (Brazil) the default locale, registers the program's resources, names the
// application and its maker, sets the window icon, installs Qt's own texts in Portuguese and
// applies the theme of the shared setting Aparencia/tema. Returns whether the theme is dark.
bool prepararAplicacao();

}  // namespace Inicio
