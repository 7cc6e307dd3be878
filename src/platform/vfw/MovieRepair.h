#pragma once

#include <string>

namespace vfw {

// After a write failed mid-movie (a full disk), the file may end inside a frame chunk, which players
// and readers reject or warn about. This cuts the file back to the end of its last whole chunk and
// makes the RIFF and "movi" sizes say so. Files that end cleanly are left untouched.
void CutBackToLastWholeChunk(const std::string& path);

} // namespace vfw
