// A folder of C++ files that the layers' table does not name: refused.
#include "report/roster.h"
