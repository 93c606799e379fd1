// A watch on the X cursor's changes (XFixes cursor notifications) on a connection of its own: it
// counts every change of the cursor shown, however brief, which polling the cursor image misses.
// A press on the program's swatch always changes it (the drag cursor, or the jump that takes the
// pointer elsewhere), so a change tells that the program has handled the press.
#pragma once

#include "e2e/x_desktop.h"

namespace e2e {

class CursorWatch {
 public:
  CursorWatch();  // throws when the display cannot be opened
  CursorWatch(const CursorWatch&) = delete;
  CursorWatch& operator=(const CursorWatch&) = delete;
  ~CursorWatch();

  // The changes seen since the watch was made.
  int Changes();

 private:
  _XDisplay* display_ = nullptr;
  int event_base_ = 0;
  int changes_ = 0;
};

}  // namespace e2e
