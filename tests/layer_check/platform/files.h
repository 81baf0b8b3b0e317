// The file layer naming a reader's error type: the layer check must refuse it.
#include <string>

#include "gamefiles/run_error.h"
#include "tarvik_version.h"
