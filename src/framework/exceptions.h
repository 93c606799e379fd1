// The framework's exceptions. Handlers let them escape; the application
// object shows them in its error box and the program runs on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/platform.h"

namespace framework {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A call into the operating system failed; carries the system's error code.
class OsError : public Exception {
 public:
  OsError(const std::string& message, std::uint32_t code) : Exception(message), error_code(code) {}
  std::uint32_t error_code;
};

// An operation that the object's state does not allow.
class InvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char* kNoCanvasHandle = "Canvas does not allow drawing";

// The message of the operating-system error for a code and the system's
// description of it: "System Error.  Code: %d.\r\n%s" with the description
// trimmed of trailing full stops and control characters and blanks; for code
// 0 "A call to an OS function failed", and the description on a line of its
// own after a full stop where there is one.
std::string OsErrorMessage(std::uint32_t code, std::string description);

// Raises OsError for a failure the system reported.
[[noreturn]] void RaiseOsError(const platform::SystemError& error);

// The system refused a resource (a window, a bitmap, a pixel buffer): raises
// OsError with `what` ("Could not create a window.") and, where the system
// gave a reason, its description on the next line.
[[noreturn]] void RaiseRefusedResource(const std::string& what);

}  // namespace framework
