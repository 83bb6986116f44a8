#pragma once
// After an import without a memorial: a one-second check of the parcel folder for the
// memorial PDF that the browser is still downloading. A memorial counts once two checks
// in a row see it with the same size above zero; it then rewrites the confrontation texts
// of the drawing the import went into. Files older than the import (less 2 s) are an old
// neighbour's and do not count; a closed drawing ends the wait without a word. `announce`:
// the memorial was asked for (files fetched through the browser, which fetches it too), so
// a wait that runs out says so; a wait after files chosen by hand ends silently.
#include <QDateTime>
#include <QString>

class CadCanvas;
class MainWindow;

void startSigefMemorialWait(MainWindow& window, CadCanvas* canvas, const QString& folder,
                            const QString& layer, const QDateTime& since, bool announce);
