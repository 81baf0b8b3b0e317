// The file layer naming a file of the tree in angle brackets: refused like a quoted one.
#include <gamefiles/run_error.h>
#include <string>
