// Wine's desktop process (explorer.exe /desktop) of the prefix in
// $WINEPREFIX: it starts with the first program of the prefix and ends about
// a second after the last one, and a start while it runs is a different
// start from one after a pause. The benchmarks see and steer its state here.
#pragma once

#include <chrono>

#include "e2e/program.h"

namespace bench {

// Whether the desktop process of $WINEPREFIX runs now.
bool WineDesktopRunning();

// Polls until the desktop process of $WINEPREFIX has ended; false when it
// still runs after `timeout`.
bool WaitForWineDesktopEnd(std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Polls until Wine's processes of $WINEPREFIX (the wineserver, the desktop
// and the services) and the X server of $DISPLAY, those running when the
// wait begins, have used no processor time for `quiet`: the end of one program (its windows, its
// process) is work for them that would otherwise fall into the next program's start. False when
// they are still busy after `timeout`.
bool WaitForWineIdle(std::chrono::milliseconds quiet = std::chrono::milliseconds(60),
                     std::chrono::milliseconds timeout = std::chrono::seconds(3));

// A tiny Wine program of its own (desktop_keeper.exe) that keeps the desktop
// process running while this object lives; it ends by itself after
// `lifetime` at the latest, and is killed (it has nothing to save) when this
// object goes.
class WineDesktopKeeper {
 public:
  explicit WineDesktopKeeper(std::chrono::seconds lifetime);

 private:
  e2e::ChildProcess process_;
};

}  // namespace bench
