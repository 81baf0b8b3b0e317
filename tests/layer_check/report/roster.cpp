// Includes that keep to the layers: the check lets them pass.
#include "gamefiles/efile.h"
#include "platform/files.h"
#include "report/roster.h"
#include "roster_helper.h"
