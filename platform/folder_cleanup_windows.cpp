// The folder removed on a signal: Windows has none of these signals.
#include "platform/folder_cleanup.h"

namespace tarvik::platform {

TFolderRemovedOnSignals::TFolderRemovedOnSignals(const std::string&) {}
TFolderRemovedOnSignals::~TFolderRemovedOnSignals() = default;

}  // namespace tarvik::platform
