// Starts Tintova on a fresh simulated desktop for each test, as the program
// entry does, and drives it as a person would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/runtime.h"
#include "picker/cursors.h"
#include "platform/sim/sim_desktop.h"
#include "window/main_window.h"
#include "window/program.h"

namespace tintova_test {

using base::ColorRef;
using base::Point;
using base::Rect;
using platform::MouseButton;
using platform::sim::SimDesktop;

// A picture in which every pixel of the primary monitor has its own colour.
inline ColorRef UniqueColor(Point p) {
  const int x = p.x + 2048;
  const int y = p.y + 2048;
  return base::Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                   static_cast<std::uint8_t>(((x >> 8) & 0xF) | ((y >> 8) << 4)));
}

// How often `call` is among `calls`.
inline int CountOf(const std::vector<std::string>& calls, const char* call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// The calls of `calls` that are among `kept`, in their order.
inline std::vector<std::string> CallsAmong(const std::vector<std::string>& calls,
                                           const std::set<std::string>& kept) {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (kept.count(c) != 0) out.push_back(c);
  }
  return out;
}

// The control of this name among the descendants of `root`, or null.
inline framework::Control* FindControl(framework::Control* root, const std::string& name) {
  for (framework::Control* child : root->Controls()) {
    if (child->Name() == name) return child;
    if (framework::Control* found = FindControl(child, name)) return found;
  }
  return nullptr;
}

// The pictures of the pick's cursors that the program draws at a cursor size
// for a window at `dpi`.
inline platform::CursorImage PickCursorPicture(int cursor_size) {
  return tintova::PickCursorImage(cursor_size);
}
inline platform::CursorImage DragCursorPicture(int cursor_size, int dpi = 96) {
  return tintova::DragCursorImage(cursor_size, tintova::MagnifierGeometry::At(base::Scale(dpi)));
}

// The pick's cursors that the program makes for a window at `dpi`, as the
// desktop holds them (0 when it holds none).
inline platform::sim::CursorId PickCursorOf(SimDesktop& sim, int dpi = 96) {
  return sim.CursorMadeFrom(PickCursorPicture(sim.CursorSize(dpi)));
}
inline platform::sim::CursorId DragCursorOf(SimDesktop& sim, int dpi = 96) {
  return sim.CursorMadeFrom(DragCursorPicture(sim.CursorSize(dpi), dpi));
}

// The codes and descriptions Windows reports for the refusals that the
// simulated desktop stands in for, so that the error boxes read as the
// program's users see them.
inline constexpr std::uint32_t kAccessDeniedCode = 5;
inline constexpr std::uint32_t kOutOfMemoryCode = 8;
inline constexpr std::uint32_t kClipboardNotOpenCode = 1418;
inline void ReportAsWindowsDoes(SimDesktop& sim) {
  sim.error_codes = {kOutOfMemoryCode, kAccessDeniedCode, kClipboardNotOpenCode};
  sim.SetErrorDescription(kAccessDeniedCode, "Access is denied.\r\n");
  sim.SetErrorDescription(kOutOfMemoryCode,
                          "Not enough memory resources are available to process this command.\r\n");
  sim.SetErrorDescription(kClipboardNotOpenCode, "Thread does not have a clipboard open.\r\n");
}

class TintovaTest : public ::testing::Test {
 public:
  // The colour of a pixel of the magnifier's buffer.
  ColorRef ViewPixel(int u, int v) {
    return base::FromArgb(form().magnifier->Buffer().Pixel(u, v));
  }
  // The program's main window, null when it could not be made.
  static tintova::MainWindow* MainWindow() {
    return static_cast<tintova::MainWindow*>(framework::TheApplication()->MainForm());
  }
  tintova::MainWindow& form() const { return *MainWindow(); }

  void SetUp() override {
    sim.SetScreenPattern(UniqueColor);
    ReportAsWindowsDoes(sim);
    BeforeStart();
    runtime = std::make_unique<framework::Runtime>(sim);
    run_status = tintova::RunProgram();
  }
  void TearDown() override { runtime.reset(); }

  // What a test changes on the desktop before the program starts.
  virtual void BeforeStart() {}

  static Point CenterOf(const framework::Control* control) {
    return control->ClientToScreen({control->Width() / 2, control->Height() / 2});
  }
  void MoveOnto(const framework::Control* control) { sim.MoveTo(CenterOf(control)); }
  void PressOn(const framework::Control* control, MouseButton button = MouseButton::kLeft) {
    MoveOnto(control);
    sim.Press(button);
  }
  void ClickOn(const framework::Control* control) {
    PressOn(control);
    sim.Release();
  }
  // A drag from the swatch to `to`, released there.
  void DragTo(Point to, MouseButton button = MouseButton::kLeft) {
    PressOn(form().swatch, button);
    sim.MoveTo(to);
    sim.Release(button);
  }
  // The colour a control shows at one of its client points.
  ColorRef Shown(const framework::Control* control, Point at) {
    return sim.ScreenPixel(control->ClientToScreen(at));
  }

  SimDesktop sim;
  std::unique_ptr<framework::Runtime> runtime;
  int run_status = -1;
};

}  // namespace tintova_test
