// What a front end does when it does nothing of its own: the command's answers.
#include "run/front_end.h"

#include "run/save_file.h"

namespace tarvik {

void TRunFrontEnd::SaveCsvFile(const std::string& path, std::string_view bytes, const TGameFilesRead& game)
{
    SaveFileAtomically(path, bytes, game);
}

bool TRunFrontEnd::AskToReplace(std::string_view)
{
    return true;
}

}  // namespace tarvik
