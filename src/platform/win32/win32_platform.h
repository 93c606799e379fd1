// The Win32 backend of the platform seam. This header carries no system
// headers: the program's entry point includes it.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace platform {

// The platform of the real system, for the GUI thread that creates it. Every
// window and surface it hands out must be destroyed before it. Under Wine it
// gives drags the help that Wine needs (win32_wine_drag.h).
std::unique_ptr<Platform> CreateWin32Platform();

namespace win32 {

// Whether the program runs under Wine (ntdll exports wine_get_version).
bool RunningOnWine();

}  // namespace win32
}  // namespace platform
