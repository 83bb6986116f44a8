#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of text fields) in Brazilian
// Portuguese, from Qt's translation that each program carries as the resource
// ":/translations/qtbase_pt_BR.qm"; and the numbers and dates Qt's widgets write (spin
// boxes, date fields) in the Brazilian form whatever the system's locale.
namespace QtPortugues {

// Makes Portuguese (Brazil) the default locale, loads the translation and installs it on the
// application once per process; false when the resource is missing (Qt's texts then stay in
// English).
bool instalar();

}  // namespace QtPortugues
