// A reader that reaches up into the report: the layer check must refuse it.
#include "gamefiles/efile.h"
#include "platform/files.h"
#include "report/roster.h"
