// A file of a subfolder reaching above its folder's layer: refused.
#include "run/window_row.h"
#include "layered_map.h"
