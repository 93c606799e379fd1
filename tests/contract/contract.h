// The contract suite of the platform seam: the same tests run against every
// backend (contract_win32 under Wine, contract_sim natively), through the
// Platform API only. Each backend's contract_<name>.cpp defines the hooks
// below; where the backends disagree, the simulator is wrong.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

// The backend under test, fresh for each test.
std::unique_ptr<platform::Platform> MakeContractPlatform();

// Delivers what is queued for the GUI thread (paints, input reports, posted
// notifications) as one turn of the message loop would, waiting at most
// about 20 ms for something to arrive; never blocks longer.
void PumpMessages(platform::Platform& platform);

// The text (CF_TEXT) on the clipboard as another reader sees it, "" when
// there is none.
std::string ReadClipboardText(platform::Platform& platform);

// Another program holds the clipboard open (true) or lets it go (false).
// False where the system's clipboard cannot be held so.
bool HoldClipboardElsewhere(platform::Platform& platform, bool held);

// Whether a window is minimised, and restoring it as a user does.
bool IsMinimized(const platform::NativeWindow& window);
// Why this system's windows cannot be minimised; "" when they can. The tests
// of minimising skip with this reason.
std::string MissingMinimize();
void Restore(platform::NativeWindow& window);

// Gives the desktop these monitors (the first the primary one) where the
// backend can; a real system keeps its own. True when the desktop's monitors
// are these, in any order.
bool UseMonitors(platform::Platform& platform, const std::vector<base::Rect>& monitors);

// Mouse input as a person gives it, through the system's own input path (on
// a real system the input arrives later); false when it cannot be given.
bool HandMove(platform::Platform& platform, base::Point to);
bool HandButton(platform::Platform& platform, platform::MouseButton button, bool down);

// Whether the pointer is confined to a part of the screen, out of other
// programs' reach.
bool PointerConfined(platform::Platform& platform);

// Why this run of the backend cannot keep the promises that Wine keeps only
// with the Win32 backend's drag assistance (a run without it, under Wine);
// "" when it can. Their tests skip with this reason.
std::string MissingWineDragAssist();

// A watch on the system's cursor behind `cursor`: whether the system still
// holds it, asked again at each call, also after `cursor` has gone.
std::function<bool()> WatchCursor(platform::Platform& platform, const platform::Cursor& cursor);

// The scale of the screen that `window` stands on becomes `dpi`, changed as
// the system's own settings change it; where the system suggests the new
// place itself (WM_DPICHANGED), it suggests `suggested`. Returns the place
// the window is to hear of. RestoreScale gives the screen its scale again.
base::Rect ChangeScale(platform::Platform& platform, platform::NativeWindow& window, int dpi,
                       const base::Rect& suggested);
void RestoreScale(platform::Platform& platform);

namespace contract {

using base::ColorRef;
using base::Point;
using base::Rect;

// Pumps until `condition` holds, at most 150 rounds (about 3 s on a real
// system); true when it held.
inline bool WaitFor(platform::Platform& platform, const std::function<bool()>& condition) {
  for (int round = 0; round < 150; ++round) {
    if (condition()) return true;
    PumpMessages(platform);
  }
  return condition();
}

// Records what a window reports; paints with `paint` when set. Its hit test
// answers kCaption over `caption` (client coordinates) and kClient elsewhere.
class RecordingListener final : public platform::WindowListener {
 public:
  std::function<void(platform::Surface&)> paint;
  Rect caption;
  int paints = 0;
  std::vector<platform::MouseEvent> mouse;
  std::vector<Point> hit_tests;       // the client points the system asked about
  std::vector<Point> cursor_queries;  // where the system asked for the pointer's shape
  std::vector<int> notifications;
  std::vector<std::pair<int, Rect>> dpi_changes;
  // Called as each mouse event arrives, after it is recorded.
  std::function<void(const platform::MouseEvent&)> on_mouse;

  void OnPaint(platform::Surface& surface) override {
    ++paints;
    if (paint) paint(surface);
  }
  void OnMouse(const platform::MouseEvent& event) override {
    mouse.push_back(event);
    if (on_mouse) on_mouse(event);
  }
  platform::HitArea OnHitTest(Point client) override {
    hit_tests.push_back(client);
    return caption.Contains(client) ? platform::HitArea::kCaption : platform::HitArea::kClient;
  }
  bool OnSetCursor(Point client) override {
    cursor_queries.push_back(client);
    return false;
  }
  void OnNotification(int code) override { notifications.push_back(code); }
  void OnDpiChanged(int dpi, const Rect& suggested) override {
    dpi_changes.emplace_back(dpi, suggested);
  }

  // The client point of the last move reported, if any.
  bool MovedTo(Point client) const {
    return !mouse.empty() && mouse.back().action == platform::MouseAction::kMove &&
           mouse.back().client == client;
  }
};

inline ColorRef ScreenPixel(platform::Platform& platform, Point p) {
  const std::unique_ptr<platform::Surface> screen = platform.AcquireScreen();
  return screen ? screen->GetPixel(p) : base::kInvalidColor;
}

// A borderless top-level window, shown, owning its listener.
struct Popup {
  RecordingListener listener;
  std::unique_ptr<platform::NativeWindow> window;
};

// Opens a popup at `bounds` (screen) filled with `fill` and waits until the
// screen shows it, so that the pointer and screen reads find it there. Its
// hit test answers kCaption over `caption` (client coordinates).
inline std::unique_ptr<Popup> OpenPopup(platform::Platform& platform, const Rect& bounds,
                                        ColorRef fill, const Rect& caption = {}) {
  auto popup = std::make_unique<Popup>();
  const Rect client = Rect::FromSize(0, 0, bounds.Width(), bounds.Height());
  popup->listener.paint = [client, fill](platform::Surface& s) { s.FillRect(client, fill); };
  popup->listener.caption = caption;
  popup->window = platform.CreateWindow({bounds, "Contract", true}, popup->listener);
  if (!popup->window) return nullptr;
  popup->window->Show(true);
  const Point centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  WaitFor(platform, [&] { return ScreenPixel(platform, centre) == fill; });
  return popup;
}

// One platform per test; windows a test opens end before it.
class ContractTest : public ::testing::Test {
 protected:
  platform::Platform& platform() { return *platform_; }
  bool WaitFor(const std::function<bool()>& condition) {
    return contract::WaitFor(*platform_, condition);
  }

 private:
  std::unique_ptr<platform::Platform> platform_ = MakeContractPlatform();
};

}  // namespace contract
