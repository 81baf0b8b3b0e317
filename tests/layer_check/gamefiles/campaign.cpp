// A reader that climbs out of its folder to reach the report: refused all the same.
#include "../report/roster.h"
