#pragma once
// The folder the drawing file dialogs start in (kept in MrvdFile::settings()) and the display
// name of a drawing taken from its file name.
#include <QString>

// Paths/lastDrawingFolder when it is set and exists, else the desktop folder.
QString lastUsedFolder();
// Stores the path's folder (the path itself when it is a folder); an empty path does nothing.
void setLastUsedFolder(const QString& path);
// The complete base name without trailing ".dxf" and ".mrvd", repeatedly, in any case.
QString cleanDrawingBaseName(const QString& path);
