// The framework's guard around every entry from the system's dispatch.
#pragma once

#include <exception>

#include "framework/application.h"

namespace framework {

// Runs `body`; an exception it raises goes to the application's error box
// instead of crossing the system's dispatch.
template <class F>
void Guarded(F&& body) {
  try {
    body();
  } catch (const std::exception& error) {
    if (TheApplication() != nullptr) TheApplication()->HandleException(error);
  }
}

}  // namespace framework
