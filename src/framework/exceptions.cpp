#include "framework/exceptions.h"

#include <cstdio>

#include "framework/runtime.h"

namespace framework {

std::string OsErrorMessage(std::uint32_t code, std::string description) {
  if (code == 0) return "A call to an OS function failed";
  while (!description.empty()) {
    const auto last = static_cast<unsigned char>(description.back());
    if (last != '.' && last > 32) break;
    description.pop_back();
  }
  char head[64];
  std::snprintf(head, sizeof head, "System Error.  Code: %d.\r\n", static_cast<int>(code));
  return head + description;
}

void RaiseLastOsError() {
  const std::uint32_t code = Os().LastError();
  throw OsError(OsErrorMessage(code, code == 0 ? std::string() : Os().ErrorDescription(code)),
                code);
}

void RaiseRefusedResource(const std::string& what) {
  const std::uint32_t code = Os().LastError();
  std::string description = code == 0 ? std::string() : Os().ErrorDescription(code);
  while (!description.empty() && static_cast<unsigned char>(description.back()) <= 32) {
    description.pop_back();
  }
  throw OsError(description.empty() ? what : what + "\r\n" + description, code);
}

}  // namespace framework
