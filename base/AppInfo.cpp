#include "base/AppInfo.h"
