/*
 * Hands text to the system clipboard and raises any error the system reports.
 */
#include "framework/clipboard.h"

#include "framework/exceptions.h"
#include "framework/runtime.h"

namespace framework {

void CopyToClipboard(std::string_view text) {
  if (const auto error = Os().PutText(text)) RaiseOsError(*error);
}

}  // namespace framework
