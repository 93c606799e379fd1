// The pick's two cursors, drawn at any size from one set of rules, so that
// they show sharp at the system's cursor size for every scale.
#pragma once

#include "picker/magnifier.h"
#include "platform/platform.h"

namespace tintova {

// The pick cursor of the swatch and the magnifier: four arms meet a ring
// around an open centre, the ring centred on the hotspot. Its lines are one
// pixel thick for every 32 pixels of `size`.
platform::CursorImage PickCursorImage(int size);

// The drag cursor: a black frame inside a white one around a fully
// transparent square of exactly the pixels that `magnifier` shows, with a
// tick on each side; the hotspot is the pointer's pixel of that square.
platform::CursorImage DragCursorImage(int size, const MagnifierGeometry& magnifier);

}  // namespace tintova
