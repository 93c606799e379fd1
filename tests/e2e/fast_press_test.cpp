// Fast input around a press on the swatch: a motion or the release that comes 0 or 1 ms after the
// press, before the program has handled it. Every drag must still end with the pointer exactly
// where it was pressed. Each drag is a later one, so its press jumps to the last pick first.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "e2e/cursor_watch.h"
#include "e2e/drag_tools.h"
#include "e2e/x_desktop.h"
#include "e2e/x_input.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kDrags = 25;

struct FastInput {
  const char* name;
  bool release;  // the release follows the press; else a motion does, and the release later
  unsigned delay_ms;
};

void PrintTo(const FastInput& input, std::ostream* out) { *out << input.name; }

class FastPressTest : public DragTest, public testing::WithParamInterface<FastInput> {
 protected:
  // A press point of the swatch for each drag: the drags press at different points, so that a
  // return to any other point than the press shows.
  static Point PressPoint(int drag) {
    const Point interior = layout::OnScreen(layout::SwatchInterior().Origin());
    return interior + Point{3 + drag % 4 * 5, 3 + drag / 4 % 4 * 5};
  }

  // Polls until the program has handled the drag: the cursor has changed since `changes` (the
  // press was handled), and then neither the cursor nor the pointer has changed for a while
  // (the release, and the jump back, were handled too).
  testing::AssertionResult Settled(CursorWatch& watch, int changes) {
    if (!WaitFor([&] { return watch.Changes() > changes; }, 5s)) {
      return testing::AssertionFailure() << "the cursor never changed after the press";
    }
    constexpr auto kQuiet = 150ms;
    auto quiet_since = std::chrono::steady_clock::now();
    int seen = watch.Changes();
    Point at = desktop_.Pointer();
    const bool quiet = WaitFor(
        [&] {
          const int now_seen = watch.Changes();
          const Point now_at = desktop_.Pointer();
          if (now_seen != seen || now_at != at) {
            seen = now_seen;
            at = now_at;
            quiet_since = std::chrono::steady_clock::now();
          }
          return std::chrono::steady_clock::now() - quiet_since >= kQuiet;
        },
        5s);
    if (quiet) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the cursor or the pointer kept changing";
  }
};

TEST_P(FastPressTest, EveryDragReturnsToItsPressPoint) {
  const FastInput& input = GetParam();
  ASSERT_TRUE(PickAt(kPick));
  CursorWatch watch;
  std::ostringstream misses;
  int missed = 0;
  for (int drag = 0; drag < kDrags; ++drag) {
    const Point press = PressPoint(drag);
    ASSERT_TRUE(MovePointerTo(press)) << "before drag " << drag;
    const int changes = watch.Changes();
    if (input.release) {
      SendFakeInput(desktop_, {FakeInput::Press(1), FakeInput::Release(1, input.delay_ms)});
    } else {
      // The motion goes over the pattern, near the last pick; the release comes once the
      // drag cursor shows, wherever the pointer is then.
      const Point motion = kPick + Point{drag % 3, drag % 2};
      SendFakeInput(desktop_, {FakeInput::Press(1), FakeInput::Motion(motion, input.delay_ms)});
      ASSERT_TRUE(CursorBecomes(CursorKind::kDrag)) << "drag " << drag << ": after the press";
      SendFakeInput(desktop_, {FakeInput::Release(1)});
    }
    ASSERT_TRUE(Settled(watch, changes)) << "drag " << drag << ": the program did not settle";
    if (const Point at = desktop_.Pointer(); at != press) {
      ++missed;
      misses << " drag " << drag << " pressed at " << press << " ended at " << at << ";";
    }
  }
  EXPECT_EQ(missed, 0) << missed << " of " << kDrags
                       << " drags did not return to the press point:" << misses.str();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FastPressTest,
    testing::Values(FastInput{"MotionAt0ms", false, 0}, FastInput{"MotionAt1ms", false, 1},
                    FastInput{"ReleaseAt0ms", true, 0}, FastInput{"ReleaseAt1ms", true, 1}),
    [](const testing::TestParamInfo<FastInput>& input) { return input.param.name; });

}  // namespace
}  // namespace e2e
