// The clipboard, as the program uses it: plain text.
#pragma once

#include <string_view>

namespace framework {

// Puts `text` (up to its first NUL) on the clipboard as plain text; raises
// OsError when the clipboard refuses, leaving nothing open or allocated.
void CopyToClipboard(std::string_view text);

}  // namespace framework
