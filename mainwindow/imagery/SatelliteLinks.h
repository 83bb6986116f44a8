#pragma once
// The user's saved image links as the satellite imagery dialog reaches them: listing (with the
// São Paulo state layers over that state), placing behind the drawing and remembering, list
// import, the file choice and the removals, bound to one main window.
#include "imagery/SatelliteDialog.h"

class MainWindow;

namespace SatelliteLinks {

SatelliteDialog::LinkSupport support(MainWindow* window);

// Whether a list line's address can be drawn: a WMS link the window recognises or a tile
// template the imagery engine accepts.
bool usableAddress(const QString& address);

}  // namespace SatelliteLinks
