#include "framework/exceptions.h"

#include <cstdio>
#include <utility>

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

void RaiseOsError(const platform::SystemError& error) {
  throw OsError(OsErrorMessage(error.code, error.description), error.code);
}

void RaiseRefusedResource(const std::string& what) {
  platform::SystemError error = Os().LastError();
  // Without a code there is nothing to describe.
  std::string description = error.code != 0 ? std::move(error.description) : std::string();
  while (!description.empty() && static_cast<unsigned char>(description.back()) <= 32) {
    description.pop_back();
  }
  throw OsError(description.empty() ? what : what + "\r\n" + description, error.code);
}

}  // namespace framework
