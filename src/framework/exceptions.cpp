#include "framework/exceptions.h"

#include <string>

#include "framework/runtime.h"

namespace framework {

std::string OsErrorMessage(std::uint32_t code, std::string description) {
  if (code == 0) return "A call to an OS function failed";
  while (!description.empty()) {
    const auto last = static_cast<unsigned char>(description.back());
    if (last != '.' && last > 32) break;
    description.pop_back();
  }
  // The code as a signed number, as the framework's message has always shown it.
  return "System Error.  Code: " + std::to_string(static_cast<int>(code)) + ".\r\n" + description;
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
