// The demo game: a small made-up installation whose saved game shows every part of the
// report. make-demo-game writes it to disk; the fuzzers' seeds start from it too.
#pragma once

#include "testkit/game_writer.h"

namespace tarvik::writer {

// The installation, with its saved game at "SAVE/DEMO01.SAV".
TInstallation DemoGame();

}  // namespace tarvik::writer
