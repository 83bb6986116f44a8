// The map's background request.
#include "forest/MapaDuduridez.h"

void MapaDuduridez::pedirFundo() {}
