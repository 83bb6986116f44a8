#pragma once
// The two looks of both programs: the dark theme (default) and the classic light grey one.
// Every function takes the flag of the look it builds and reads no setting: callers decide
// (start-up reads Aparencia/tema, dialogs pass the flag they were created with).
#include <QString>

class QStyle;
class MdiTitleBarStyle;

// Installs the palette of the theme on the application and, when an application object
// exists, sets its boolean property "marvendoEscuro" to `dark` (read by MrvdMsg::darkTheme).
// Leaves the application style sheet alone.
void applyApplicationTheme(bool dark);

// The application-wide style sheet (installed by the start-up and the theme switch).
QString buildApplicationStyleSheet(bool dark);
// The engineering-form style (green accents).
QString estiloEngenhariaJanela(bool dark);
// The panel base style (blue accents), used alone by the layer panels.
QString panelDialogStyleSheetBase(bool dark);
// Panel base followed by the engineering style: the sheet tool and panel dialogs set on themselves.
QString panelDialogStyleSheet(bool dark);
// Colour name for secondary texts and hints.
QString mutedCaptionColor(bool dark);
// Style sheet of the accent tool buttons of the main window.
QString accentToolButtonStyle(bool dark);

// Wraps `base` (taken over) in the proxy style that lowers sub-window title bars.
MdiTitleBarStyle* createMdiTitleBarStyle(QStyle* base);
