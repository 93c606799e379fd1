// Every change the window shows is one it asked to repaint: after each step
// of a session the screen shows what a repaint of the whole window shows.
// The simulated desktop paints only the areas asked for, so a missing or
// too small request leaves stale pixels behind.
#include <functional>
#include <string>
#include <vector>

#include "tintova_fixture.h"

namespace tintova_test {
namespace {

class RepaintTest : public TintovaTest {
 protected:
  // The window's pixels as the screen shows them.
  std::vector<ColorRef> ShownPixels() {
    const Rect r = form().Window()->Bounds();
    std::vector<ColorRef> pixels;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) pixels.push_back(sim.ScreenPixel({x, y}));
    }
    return pixels;
  }

  // Pixels that a repaint of the whole window changes.
  int StalePixels() {
    const std::vector<ColorRef> before = ShownPixels();
    form().Invalidate();
    sim.Pump();
    const std::vector<ColorRef> after = ShownPixels();
    int stale = 0;
    for (std::size_t i = 0; i < before.size(); ++i) stale += before[i] != after[i] ? 1 : 0;
    return stale;
  }
};

TEST_F(RepaintTest, EveryChangeOfASessionIsPaintedWhereItShows) {
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"start", [] {}},
      {"hover over the hex button", [&] { MoveOnto(form().hex_button); }},
      {"hover over a title button", [&] { MoveOnto(form().about_button); }},
      {"press on the swatch", [&] { PressOn(form().swatch); }},
      {"a move of the drag",
       [&] {
         sim.MoveTo({400, 300});
       }},
      {"another move",
       [&] {
         sim.MoveTo({401, 302});
       }},
      {"the release", [&] { sim.Release(); }},
      {"a magnifier press", [&] { PressOn(form().magnifier, MouseButton::kRight); }},
      {"its release", [&] { sim.Release(MouseButton::kRight); }},
      {"the topmost toggle down", [&] { ClickOn(form().topmost_button); }},
      {"the pointer away from it", [&] { MoveOnto(form().body); }},
      {"another program active", [&] { sim.ActivateOtherProgram(); }},
      {"the program active again", [&] { sim.ActivateProgram(); }},
      {"a change of scale",
       [&] { sim.SendDpiChange(*form().Window(), 144, Rect::FromSize(193, 105, 207, 110)); }},
      {"a drag at the new scale",
       [&] {
         DragTo({500, 400});
       }},
  };
  for (const auto& [what, step] : steps) {
    step();
    EXPECT_EQ(StalePixels(), 0) << "after " << what;
  }
}

}  // namespace
}  // namespace tintova_test
