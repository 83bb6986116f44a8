#pragma once
// The SIRGAS 2000 / UTM south zones that cover Brazil, the last zone used, the zone dialog
// and the state boxes that tell whether a perimeter falls in the state of its stamp.
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;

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
// The zone a question preselects. One read from the drawing or from the data is known; the
// last zone used may be another survey's: it is only offered, marked as not read from the
// drawing, and never taken until the user confirms it or picks a zone.
struct UtmZoneOffer {
  int zone = 0;           // 0: the placeholder asks
  bool lastUsed = false;  // not read from the drawing (the last zone used, a module's guess)
  // The zone of a drawing with content: the answer, shown and not changeable (FUSO changes it).
  bool drawingOwn = false;
  QString source =
      QString();  // the mark of a zone not read from the drawing; empty: the last zone used
};
// `readZone` when it is valid, else the last zone used, marked (none in a fresh home).
UtmZoneOffer offeredUtmZone(int readZone);
// What a question about the drawing's zone offers: a filled drawing's own zone as the answer,
// an empty drawing's zone preselected, else the last zone used, marked.
class CadCanvas;
UtmZoneOffer offeredDrawingZone(const CadCanvas* canvas);
// "UTM 22S — o último usado, não lido do desenho: confira"
QString lastUsedUtmZoneText(int zone);
// "UTM 23S — o fuso do desenho, que já tem conteúdo (para mudá-lo: comando FUSO)"
QString drawingOwnUtmZoneText(int zone);
// The mark and the box that make an offered zone wait for the user's word, for a combo filled
// with the offer: both show while the combo holds the last zone used unconfirmed. `confirmed`
// tells whether the combo's zone may be taken: a known zone, the box ticked or a zone picked.
// `changed` runs after every change of the answer.
struct UtmZoneConfirmation {
  QLabel* mark = nullptr;        // "utmZoneMark"
  QCheckBox* confirm = nullptr;  // "utmZoneConfirm"
  std::function<bool()> confirmed;
};
UtmZoneConfirmation confirmOfferedUtmZone(QComboBox* combo, QWidget* parent,
                                          const UtmZoneOffer& offer,
                                          const std::function<void()>& changed);
// The zone dialog; the chosen zone (remembered), or 0 when cancelled. A zone given as an int
// is a known one; an offer of the last zone used is marked and waits to be confirmed.
int pickUtmZone(QWidget* parent, const QString& title, const QString& prompt, int zone);
int pickUtmZone(QWidget* parent, const QString& title, const QString& prompt,
                const UtmZoneOffer& offer);
// "lidos em SIRGAS 2000 / UTM 22S e convertidos para UTM 23S, o fuso do desenho"
QString convertedIntoDrawingZoneText(int readZone, int drawingZone);
// The point lies in the widened box of the state; true for an unknown abbreviation.
bool dentroDaUf(const QString& uf, double longitude, double latitude);
