#pragma once
// The SIRGAS 2000 / UTM south zones that cover Brazil, the last zone used, the zone dialog
// and the state boxes that tell whether a perimeter falls in the state of its stamp.
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;

struct UtmZoneInfo {
  int zone = 0;
  int epsg = 0;
};

// Zones 18..26 with EPSG 31978..31985 and 5396 for zone 26.
const QList<UtmZoneInfo>& brazilUtmZones();
bool isValidUtmZone(int zone);
int epsgOfUtmZone(int zone);  // 0 for an invalid zone
// "Fuso/ultimo" when it holds a valid zone, else 0.
int savedUtmZone();
// The zone a dialog proposes: the drawing's own when it has a valid one, else the last used.
int proposedUtmZone(int drawingZone);
// Stores a valid zone as "Fuso/ultimo" and flushes the settings file; ignores others.
void rememberUtmZone(int zone);
// "SIRGAS 2000 / UTM 23S (EPSG:31983)"; an invalid zone without the code.
QString utmZoneLabel(int zone);
extern const char* const kUtmZonePlaceholder;
// Placeholder first for an invalid zone, then the nine zones; selects `zone`.
void fillUtmZoneCombo(QComboBox* combo, int zone);
// The zone named by the first "23S"-like word of a text (optionally after "UTM"), else
// `fallback`.
int utmZoneFromText(const QString& text, int fallback);
// The zone dialog; the chosen zone (remembered), or 0 when cancelled.
int pickUtmZone(QWidget* parent, const QString& title, const QString& prompt, int zone);
// The point lies in the widened box of the state; true for an unknown abbreviation.
bool dentroDaUf(const QString& uf, double longitude, double latitude);
