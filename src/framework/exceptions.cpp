#include "framework/exceptions.h"

#include <string>
#include <utility>

#include "framework/runtime.h"

namespace framework {

namespace {

// The description without the full stops, blanks and control characters at
// its end.
std::string TrimTail(std::string description) {
  while (!description.empty()) {
    const auto last = static_cast<unsigned char>(description.back());
    if (last != '.' && last > 32) break;
    description.pop_back();
  }
  return description;
}

}  // namespace

std::string OsErrorMessage(std::uint32_t code, std::string description) {
  description = TrimTail(std::move(description));
  if (code == 0) {
    // A system that reports a reason without a code (the X11 backend's own
    // failures) still has it shown; one with neither says only this.
    constexpr const char* kNoCode = "A call to an OS function failed";
    return description.empty() ? kNoCode : std::string(kNoCode) + ".\r\n" + description;
  }
  // The code as a signed number, as the framework's message has always shown it.
  return "System Error.  Code: " + std::to_string(static_cast<int>(code)) + ".\r\n" + description;
}

void RaiseOsError(const platform::SystemError& error) {
  throw OsError(OsErrorMessage(error.code, error.description), error.code);
}

void RaiseRefusedResource(const std::string& what) {
  platform::SystemError error = Os().LastError();
  std::string description = std::move(error.description);
  while (!description.empty() && static_cast<unsigned char>(description.back()) <= 32) {
    description.pop_back();
  }
  throw OsError(description.empty() ? what : what + "\r\n" + description, error.code);
}

}  // namespace framework
