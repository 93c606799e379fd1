// What the X11 backend promises beyond the contract suite, checked from the
// X side on a desktop with a window manager: what the window manager reads
// off the window, title moves that end with the button, the clipboard as X
// programs ask for it and its hand-over to a clipboard manager at exit, the
// scale from Xft.dpi, and the message box's keys. Runs in contract_x11,
// with the contract's hooks for hand input.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "contract/contract.h"
#include "platform/x11/x11_platform.h"
// After GoogleTest, whose names (None ...) the X headers define as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace {

using base::Point;
using base::Rect;
using contract::OpenPopup;
using contract::Popup;

// A connection of the test's own: another program, as the backend sees it.
class OtherProgram {
 public:
  OtherProgram() : display_(XOpenDisplay(nullptr)) {}
  ~OtherProgram() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  Display* display() const { return display_; }
  // The server's clock now, as a property change on a window of its own
  // tells it.
  Time ServerTime() {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window clock = XCreateWindow(display_, root(), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                       CopyFromParent, CWEventMask, &attributes);
    XChangeProperty(display_, clock, Intern("X11_BACKEND_TEST_CLOCK"), XA_INTEGER, 8,
                    PropModeAppend, nullptr, 0);
    XEvent event{};
    XWindowEvent(display_, clock, PropertyChangeMask, &event);
    XDestroyWindow(display_, clock);
    return event.xproperty.time;
  }
  Window root() const { return DefaultRootWindow(display_); }
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

  // A property's type and values (bytes, or longs for format 32).
  struct Property {
    Atom type = None;
    std::string bytes;
    std::vector<long> values;
  };
  std::optional<Property> Read(Window window, Atom property, bool remove = false) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, property, 0, 1 << 16, remove ? True : False,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) != Success ||
        type == None) {
      return std::nullopt;
    }
    Property result;
    result.type = type;
    if (format == 32) {
      const auto* longs = reinterpret_cast<const long*>(data);
      result.values.assign(longs, longs + count);
    } else if (format == 8) {
      result.bytes.assign(reinterpret_cast<const char*>(data), count);
    }
    XFree(data);
    return result;
  }

  // Asks the owner of `selection` for `target`, pumping `platform` (the
  // owner, perhaps) meanwhile; nothing when refused.
  std::optional<Property> Convert(platform::Platform& platform, Atom selection, Atom target) {
    const Window reader = XCreateSimpleWindow(display_, root(), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = Intern("X11_BACKEND_TEST");
    std::optional<Property> result;
    if (Ask(platform, selection, target, property, reader)) result = Read(reader, property, true);
    XDestroyWindow(display_, reader);
    XFlush(display_);
    return result;
  }

  // Asks for the targets at once (MULTIPLE), each into a property of its
  // own: what each came as, nothing for one refused; no list at all when
  // the request as a whole was refused.
  std::optional<std::vector<std::optional<Property>>> ConvertMultiple(
      platform::Platform& platform, Atom selection, const std::vector<Atom>& targets) {
    const Window reader = XCreateSimpleWindow(display_, root(), 0, 0, 1, 1, 0, 0, 0);
    const Atom list = Intern("X11_BACKEND_TEST");
    std::vector<long> pairs;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      pairs.push_back(static_cast<long>(targets[i]));
      pairs.push_back(static_cast<long>(Intern(("X11_BACKEND_TEST_" + std::to_string(i)).c_str())));
    }
    XChangeProperty(display_, reader, list, Intern("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()),
                    static_cast<int>(pairs.size()));
    std::optional<std::vector<std::optional<Property>>> result;
    if (Ask(platform, selection, Intern("MULTIPLE"), list, reader)) {
      const std::optional<Property> answered = Read(reader, list, true);
      result.emplace();
      for (std::size_t i = 0; answered && i + 1 < answered->values.size(); i += 2) {
        const auto property = static_cast<Atom>(answered->values[i + 1]);
        result->push_back(property != None ? Read(reader, property, true) : std::nullopt);
      }
    }
    XDestroyWindow(display_, reader);
    XFlush(display_);
    return result;
  }

 private:
  // Converts and waits for the answer; true when it names the property.
  bool Ask(platform::Platform& platform, Atom selection, Atom target, Atom property,
           Window reader) {
    XConvertSelection(display_, selection, target, property, reader, CurrentTime);
    XFlush(display_);
    bool answered = false;
    bool given = false;
    contract::WaitFor(platform, [&] {
      XEvent event{};
      while (!answered && XCheckTypedWindowEvent(display_, reader, SelectionNotify, &event)) {
        answered = true;
        given = event.xselection.property != None;
      }
      return answered;
    });
    return given;
  }

  Display* display_;
};

// A listener that counts what the contract's does not record.
class CountingListener final : public platform::WindowListener {
 public:
  int close_requests = 0;
  std::vector<std::pair<int, Rect>> dpi_changes;
  std::function<void()> on_notification;

  void OnPaint(platform::Surface& surface) override {
    surface.FillRect({0, 0, 1 << 12, 1 << 12}, base::Rgb(0, 96, 160));
  }
  void OnMouse(const platform::MouseEvent& event) override { mouse.push_back(event); }
  void OnCloseRequest() override { ++close_requests; }
  void OnDpiChanged(int dpi, const Rect& suggested) override {
    dpi_changes.emplace_back(dpi, suggested);
  }
  void OnNotification(int /*code*/) override {
    if (on_notification) on_notification();
  }
  std::vector<platform::MouseEvent> mouse;
};

constexpr Rect kBounds = Rect::FromSize(300, 150, 80, 40);

class X11BackendTest : public contract::ContractTest {
 protected:
  // Pumps for about `milliseconds`, whatever happens.
  void PumpFor(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) platform::x11::PumpMessages(platform(), 10);
  }

  Point OnRoot(Point desktop) {
    const Point origin = platform::x11::DesktopOrigin(platform());
    return {desktop.x + origin.x, desktop.y + origin.y};
  }
  // Hand input of the test's own connection, in order with what else the
  // test asks of X on it; done once this returns.
  void Press(bool down) {
    XTestFakeButtonEvent(other_.display(), Button1, down ? True : False, CurrentTime);
    XSync(other_.display(), False);
  }
  void Move(Point to) {
    const Point at = OnRoot(to);
    XTestFakeMotionEvent(other_.display(), -1, at.x, at.y, CurrentTime);
    XSync(other_.display(), False);
  }
  // A move that another client sends `window`, as the capture sends its
  // owner one: to `to` on the screen.
  void SendMove(const platform::NativeWindow& window, Point to) {
    const Point root = OnRoot(to);
    const Rect bounds = window.Bounds();
    XEvent move{};
    XMotionEvent& m = move.xmotion;
    m.type = MotionNotify;
    m.window = platform::x11::WindowId(window);
    m.root = other_.root();
    m.x = to.x - bounds.left;
    m.y = to.y - bounds.top;
    m.x_root = root.x;
    m.y_root = root.y;
    m.same_screen = True;
    XSendEvent(other_.display(), m.window, False, NoEventMask, &move);
    XSync(other_.display(), False);
  }

  OtherProgram other_;
};

TEST_F(X11BackendTest, WindowCarriesWhatTheWindowManagerReads) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  const Window window = platform::x11::WindowId(*popup->window);

  XClassHint class_hint{};
  ASSERT_TRUE(XGetClassHint(other_.display(), window, &class_hint));
  EXPECT_STREQ(class_hint.res_name, "tintova");
  EXPECT_STREQ(class_hint.res_class, "tintova");
  XFree(class_hint.res_name);
  XFree(class_hint.res_class);

  XWindowAttributes attributes{};
  XGetWindowAttributes(other_.display(), window, &attributes);
  EXPECT_FALSE(attributes.override_redirect) << "it keeps its task-list entry and focus";
  const auto motif = other_.Read(window, other_.Intern("_MOTIF_WM_HINTS"));
  ASSERT_TRUE(motif.has_value());
  EXPECT_EQ(motif->values, (std::vector<long>{2, 0, 0, 0, 0})) << "decorations only, none";
  const auto pid = other_.Read(window, other_.Intern("_NET_WM_PID"));
  ASSERT_TRUE(pid.has_value());
  EXPECT_EQ(pid->values, std::vector<long>{getpid()});
  const auto name = other_.Read(window, other_.Intern("_NET_WM_NAME"));
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->bytes, "Contract");
  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(other_.display(), window, &protocols, &count));
  const std::vector<Atom> listed(protocols, protocols + count);
  XFree(protocols);
  EXPECT_NE(std::find(listed.begin(), listed.end(), other_.Intern("WM_DELETE_WINDOW")),
            listed.end());

  // The icon at 16, 32 and 48 pixels, each the one picture enlarged.
  const auto icon = other_.Read(window, other_.Intern("_NET_WM_ICON"));
  ASSERT_TRUE(icon.has_value());
  std::vector<std::vector<long>> images;
  for (std::size_t at = 0; at + 2 <= icon->values.size();) {
    const long side = icon->values[at];
    ASSERT_EQ(icon->values[at + 1], side);
    const auto first = icon->values.begin() + static_cast<long>(at) + 2;
    ASSERT_LE(at + 2 + static_cast<std::size_t>(side * side), icon->values.size());
    images.emplace_back(first, first + side * side);
    at += 2 + static_cast<std::size_t>(side * side);
  }
  ASSERT_EQ(images.size(), 3u);
  int wrong = 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int factor = static_cast<int>(i) + 1;
    const int side = 16 * factor;
    ASSERT_EQ(images[i].size(), static_cast<std::size_t>(side * side));
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        if (images[i][y * side + x] != images[0][(y / factor) * 16 + x / factor]) ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  const long centre = images[0][7 * 16 + 7];
  EXPECT_EQ(static_cast<unsigned long>(centre) >> 24, 0u) << "the hole in the middle is clear";
  const long rim = images[0][0 * 16 + 7];
  EXPECT_EQ(static_cast<unsigned long>(rim) & 0xFFFFFFFFul, 0xFF000000ul) << "a black outline";

  // A close from the window manager (its close button, Alt+F4) asks the
  // program; the window stays until the program closes it.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = other_.Intern("_NET_CLOSE_WINDOW");
  close.xclient.format = 32;
  close.xclient.data.l[1] = 2;  // the source: a pager or task list
  CountingListener listener;
  const auto closable = platform().CreateWindow({kBounds, "Closable", true}, listener);
  ASSERT_NE(closable, nullptr);
  closable->Show(true);
  close.xclient.window = platform::x11::WindowId(*closable);
  ASSERT_TRUE(WaitFor([&] {
    XWindowAttributes a{};
    XGetWindowAttributes(other_.display(), close.xclient.window, &a);
    return a.map_state == IsViewable;
  }));
  XSendEvent(other_.display(), other_.root(), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &close);
  XFlush(other_.display());
  EXPECT_TRUE(WaitFor([&] { return listener.close_requests == 1; }));
  EXPECT_TRUE(closable->IsVisible());
}

// A press on the title moves the window with the pointer while the button
// is held, and no further: a click, or a release straight after a move,
// leaves nothing that follows the free pointer. A move whose release came
// before the program could ask the window manager still moves the window
// by exactly the move.
TEST_F(X11BackendTest, TitleDragMovesTheWindowByTheDragAndEndsWithTheButton) {
  const Rect caption{0, 0, kBounds.Width(), 12};
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0), caption);
  ASSERT_NE(popup, nullptr);
  platform::NativeWindow& window = *popup->window;
  const auto drag = [&](Point from, Point by, bool pause) {
    HandMove(platform(), from);
    if (pause) WaitFor([&] { return !popup->listener.hit_tests.empty(); });
    HandButton(platform(), platform::MouseButton::kLeft, true);
    if (pause) PumpFor(100);
    for (int step = 1; step <= 4; ++step) {
      HandMove(platform(), {from.x + by.x * step / 4, from.y + by.y * step / 4});
      if (pause) PumpFor(30);
    }
    HandButton(platform(), platform::MouseButton::kLeft, false);
  };

  Point grip = window.ClientToScreen({20, 5});
  drag(grip, {40, 25}, true);
  const Rect moved = kBounds.Offset(40, 25);
  EXPECT_TRUE(WaitFor([&] { return window.Bounds() == moved; }))
      << "at " << window.Bounds().left << "," << window.Bounds().top;

  const struct {
    const char* what;
    Point by;
  } short_ones[] = {{"a click", {0, 0}}, {"a release straight after a move", {3, 2}}};
  for (const auto& c : short_ones) {
    grip = window.ClientToScreen({20, 5});
    const Rect before = window.Bounds();
    drag(grip, c.by, false);
    EXPECT_TRUE(WaitFor([&] { return window.Bounds() == before.Offset(c.by.x, c.by.y); }))
        << "after " << c.what << " the window is at " << window.Bounds().left << ","
        << window.Bounds().top;
    PumpFor(200);
    const Rect after = window.Bounds();
    HandMove(platform(), {grip.x + 90, grip.y + 70});
    PumpFor(300);
    EXPECT_EQ(window.Bounds(), after) << "the window follows the pointer after " << c.what;
    EXPECT_FALSE(PointerConfined(platform())) << "after " << c.what;
  }
}

// The cursor the pointer shows, as XFixes reads it: its side and hotspot.
struct ShownCursor {
  int side = 0;
  Point hotspot;
  friend bool operator==(const ShownCursor&, const ShownCursor&) = default;
};

ShownCursor ShownNow(Display* display) {
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == nullptr) return {};
  const ShownCursor shown{image->width, {image->xhot, image->yhot}};
  XFree(image);
  return shown;
}

// The drag shows its cursor and then takes the capture again (the framework
// took it at the press): the cursor stays, wherever the pointer goes.
TEST_F(X11BackendTest, CaptureTakenAgainKeepsTheCursorShown) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  platform::CursorImage picture(48);
  picture.hotspot = {21, 17};
  for (int i = 0; i < 48; ++i) picture.Set(i, 17, platform::CursorPixel::kBlack);
  const auto cursor = platform().CreateCursor(picture);
  ASSERT_NE(cursor, nullptr);
  HandMove(platform(), popup->window->ClientToScreen({10, 10}));
  ASSERT_TRUE(WaitFor([&] { return !popup->listener.mouse.empty(); }));

  platform().SetCapture(*popup->window);
  platform().ShowCursor(cursor.get());
  platform().SetCapture(*popup->window);
  platform().MovePointer({kBounds.right + 100, kBounds.bottom + 80});
  PumpFor(50);
  EXPECT_EQ(ShownNow(other_.display()), (ShownCursor{48, {21, 17}}));
  platform().ReleaseCapture();
}

// The capture's owner hears where the pointer is as the capture begins, through a move that comes
// after whatever X had queued. A capture that ended before that move came hears nothing of it:
// the pointer may have gone elsewhere meanwhile, and the move would set the cursor for a place
// that it has left.
TEST_F(X11BackendTest, CaptureEndedBeforeItsMoveCameHearsNoMove) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  HandMove(platform(), popup->window->ClientToScreen({10, 10}));
  ASSERT_TRUE(WaitFor([&] { return !popup->listener.mouse.empty(); }));
  PumpFor(50);
  popup->listener.mouse.clear();

  platform().SetCapture(*popup->window);
  platform().ReleaseCapture();
  PumpFor(100);
  for (const platform::MouseEvent& heard : popup->listener.mouse) {
    ADD_FAILURE() << "heard a move to " << heard.client.x << "," << heard.client.y;
  }
}

// Real moves queued in a row are merged, the latest standing for them all;
// a synthetic move (the one a capture sends its owner, or any other
// client's) is never merged with them: merged, it took the place of the
// real move after which it came, or gave way to it and went unheard.
TEST_F(X11BackendTest, SyntheticMoveIsNeverMergedWithRealMoves) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  const Point start{kBounds.left + 10, kBounds.top + 10};
  const Point real{kBounds.left + 30, kBounds.top + 20};
  const Point stale{kBounds.left + 5, kBounds.top + 30};
  const auto client = [](Point p) { return Point{p.x - kBounds.left, p.y - kBounds.top}; };
  const struct {
    const char* when;
    bool capture_move_queued;
  } cases[] = {{"while the capture's own move is queued", true},
               {"after the capture's own move came", false}};
  for (const auto& c : cases) {
    Move(start);
    ASSERT_TRUE(WaitFor([&] { return popup->listener.MovedTo(client(start)); })) << c.when;
    platform().SetCapture(*popup->window);
    if (!c.capture_move_queued) PumpFor(50);
    Move(real);
    SendMove(*popup->window, stale);
    PumpFor(100);
    ASSERT_FALSE(popup->listener.mouse.empty());
    const Point last = popup->listener.mouse.back().client;
    EXPECT_EQ(last, client(real)) << c.when << ": the last move heard went to " << last.x << ","
                                  << last.y;
    platform().ReleaseCapture();
  }
}

// A press is placed where it happened, on the window as it stood then,
// though the window has moved since: here the program asked for a new
// place before it handled a press made at the old one.
TEST_F(X11BackendTest, PressIsPlacedWhereItHappenedThoughTheWindowMovedSince) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  const Point press{kBounds.left + 20, kBounds.top + 15};
  Move(press);
  ASSERT_TRUE(WaitFor([&] { return popup->listener.MovedTo({20, 15}); }));
  std::optional<Point> placed;
  popup->listener.on_mouse = [&](const platform::MouseEvent& event) {
    if (event.action == platform::MouseAction::kDown) {
      placed = popup->window->ClientToScreen(event.client);
    }
  };
  Press(true);
  popup->window->SetBounds(kBounds.Offset(40, 30));
  EXPECT_TRUE(WaitFor([&] { return placed.has_value(); }));
  Press(false);
  PumpFor(50);
  ASSERT_TRUE(placed.has_value()) << "the press was not heard";
  EXPECT_EQ(*placed, press) << "placed at " << placed->x << "," << placed->y;
}

// A drag ends (the capture goes and the pointer jumps back) while a click
// that X already took is still unheard: its press went down before the
// jump. Released without a move, the release is placed where the press
// was, not where the jump put the pointer; released after a move by hand,
// where the hand let go.
TEST_F(X11BackendTest, ReleaseOfAPressMadeBeforeAJumpIsPlacedWhereItWasLetGo) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  const auto client = [](Point p) { return Point{p.x - kBounds.left, p.y - kBounds.top}; };
  const Point press{kBounds.left + 20, kBounds.top + 15};
  const Point jump{kBounds.left + 60, kBounds.top + 30};
  const struct {
    const char* how;
    std::optional<Point> moved_to;
    Point released;
  } cases[] = {{"without a move", std::nullopt, press},
               {"after a move by hand", Point{kBounds.left + 40, kBounds.top + 25},
                Point{kBounds.left + 40, kBounds.top + 25}}};
  for (const auto& c : cases) {
    Move(press);
    ASSERT_TRUE(WaitFor([&] { return popup->listener.MovedTo(client(press)); })) << c.how;
    platform().SetCapture(*popup->window);
    PumpFor(50);
    popup->listener.mouse.clear();
    Press(true);
    platform().ReleaseCapture();
    platform().MovePointer(jump);
    // A round trip: the jump has happened before the hand moves.
    ASSERT_EQ(platform().PointerPosition(), jump);
    if (c.moved_to) Move(*c.moved_to);
    Press(false);
    const auto heard_up = [&]() -> const platform::MouseEvent* {
      for (const platform::MouseEvent& e : popup->listener.mouse) {
        if (e.action == platform::MouseAction::kUp) return &e;
      }
      return nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return heard_up() != nullptr; })) << c.how;
    const Point at = heard_up()->client;
    EXPECT_EQ(at, client(c.released)) << c.how << ": released at " << at.x << "," << at.y;
  }
}

// The capture a press asks for is taken at the press's time: handled at
// once, it holds; handled after another program took the pointer and let
// it go, the press is older than that grab and X refuses it.
TEST_F(X11BackendTest, CaptureIsTakenAtTheTimeOfThePress) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  Move({kBounds.left + 20, kBounds.top + 15});
  ASSERT_TRUE(WaitFor([&] { return popup->listener.MovedTo({20, 15}); }));
  std::vector<bool> captured;
  popup->listener.on_mouse = [&](const platform::MouseEvent& event) {
    if (event.action == platform::MouseAction::kUp ||
        event.action == platform::MouseAction::kMove) {
      return;
    }
    platform().SetCapture(*popup->window);
    captured.push_back(platform().CaptureOwner() == popup->window.get());
    platform().ReleaseCapture();
  };
  Press(true);
  Press(false);
  ASSERT_TRUE(WaitFor([&] { return captured.size() == 1; }));
  EXPECT_TRUE(captured[0]) << "a press handled at once";

  Press(true);
  Press(false);
  // The grab comes in a later millisecond than the press: a grab of the
  // same time would not be later.
  const Time pressed_by = other_.ServerTime();
  for (int round = 0; round < 1000 && other_.ServerTime() == pressed_by; ++round) {
  }
  // NOTE: the window manager holds the pointer for a moment over a click
  // (it focuses the window first); the other program's grab waits for it.
  Display* d = other_.display();
  int status = AlreadyGrabbed;
  for (int attempt = 0; attempt < 100 && status != GrabSuccess; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    status = XGrabPointer(d, other_.root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                          None, None, CurrentTime);
  }
  ASSERT_EQ(status, GrabSuccess) << "the other program could not take the pointer";
  XUngrabPointer(d, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(WaitFor([&] { return captured.size() == 2; }));
  EXPECT_FALSE(captured[1]) << "a press older than another program's grab took the pointer";
}

TEST_F(X11BackendTest, ClipboardAnswersTheTextTargetsAndRefusesOthers) {
  ASSERT_EQ(platform().PutText("#12AB34"), std::nullopt);
  const Atom clipboard = other_.Intern("CLIPBOARD");
  const auto targets = other_.Convert(platform(), clipboard, other_.Intern("TARGETS"));
  ASSERT_TRUE(targets.has_value());
  EXPECT_EQ(targets->type, XA_ATOM);
  std::vector<long> expected;
  for (const char* name : {"TARGETS", "MULTIPLE", "UTF8_STRING", "STRING", "TEXT", "TIMESTAMP"}) {
    expected.push_back(static_cast<long>(other_.Intern(name)));
  }
  EXPECT_TRUE(std::is_permutation(targets->values.begin(), targets->values.end(), expected.begin(),
                                  expected.end()));
  const struct {
    const char* target;
    Atom type;
  } texts[] = {
      {"UTF8_STRING", other_.Intern("UTF8_STRING")}, {"STRING", XA_STRING}, {"TEXT", XA_STRING}};
  for (const auto& t : texts) {
    const auto text = other_.Convert(platform(), clipboard, other_.Intern(t.target));
    ASSERT_TRUE(text.has_value()) << t.target;
    EXPECT_EQ(text->type, t.type) << t.target;
    EXPECT_EQ(text->bytes, "#12AB34") << t.target;
  }
  const auto timestamp = other_.Convert(platform(), clipboard, other_.Intern("TIMESTAMP"));
  ASSERT_TRUE(timestamp.has_value());
  EXPECT_EQ(timestamp->type, XA_INTEGER);
  EXPECT_EQ(other_.Convert(platform(), clipboard, other_.Intern("image/png")), std::nullopt);

  // Several at once, as listed: each answered on its own, the one not
  // offered refused alone.
  const auto several = other_.ConvertMultiple(
      platform(), clipboard, {other_.Intern("UTF8_STRING"), other_.Intern("image/png"), XA_STRING});
  ASSERT_TRUE(several.has_value()) << "MULTIPLE refused";
  ASSERT_EQ(several->size(), 3u);
  ASSERT_TRUE((*several)[0].has_value());
  EXPECT_EQ((*several)[0]->bytes, "#12AB34");
  EXPECT_FALSE((*several)[1].has_value()) << "image/png";
  ASSERT_TRUE((*several)[2].has_value());
  EXPECT_EQ((*several)[2]->bytes, "#12AB34");

  // Another program takes the clipboard: no error, and a later copy takes
  // it back.
  const Window thief = XCreateSimpleWindow(other_.display(), other_.root(), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(other_.display(), clipboard, thief, CurrentTime);
  XSync(other_.display(), False);
  PumpFor(50);
  EXPECT_EQ(XGetSelectionOwner(other_.display(), clipboard), thief);
  EXPECT_EQ(platform().PutText("#000001"), std::nullopt);
  EXPECT_EQ(ReadClipboardText(platform()), "#000001");
  XDestroyWindow(other_.display(), thief);
  XFlush(other_.display());
}

// A line from the manager, "" when none comes within a few seconds.
std::string ReadLine(int from) {
  std::string line;
  char c = 0;
  while (line.size() < 256) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(from, &ready);
    timeval limit{5, 0};
    if (select(from + 1, &ready, nullptr, nullptr, &limit) <= 0 || read(from, &c, 1) != 1) break;
    if (c == '\n') break;
    line += c;
  }
  return line;
}

TEST(X11ClipboardManager, TextOutlivesTheProgramWhereAClipboardManagerRuns) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // The end-to-end tests' clipboard manager, in a process of its own: it
  // owns CLIPBOARD_MANAGER and, asked to save, takes the text and the
  // clipboard, reporting each step on its output.
  const pid_t manager = fork();
  ASSERT_GE(manager, 0);
  if (manager == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    execl(TINTOVA_CLIPBOARD_MANAGER, "clipboard_manager", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_ends[1]);
  EXPECT_EQ(ReadLine(pipe_ends[0]), "ready");
  {
    const std::unique_ptr<platform::Platform> program = MakeContractPlatform();
    ASSERT_EQ(program->PutText("#5A6B7C"), std::nullopt);
  }  // the program ends: it hands the text over
  EXPECT_EQ(ReadLine(pipe_ends[0]), "asked");
  EXPECT_EQ(ReadLine(pipe_ends[0]), "saved #5A6B7C");
  OtherProgram reader;
  EXPECT_NE(XGetSelectionOwner(reader.display(), reader.Intern("CLIPBOARD")), None)
      << "the manager holds the clipboard";
  kill(manager, SIGTERM);
  waitpid(manager, nullptr, 0);
  close(pipe_ends[0]);
}

// The scale: Xft.dpi in the root's RESOURCE_MANAGER, read at the start and
// followed while the program runs; the desktop's own value comes back after.
class X11ScaleTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = other_.Read(other_.root(), XA_RESOURCE_MANAGER);
    SetDpi(144);
  }
  void TearDown() override {
    if (saved_) {
      SetResources(saved_->bytes);
    } else {
      XDeleteProperty(other_.display(), other_.root(), XA_RESOURCE_MANAGER);
      XSync(other_.display(), False);
    }
  }
  void SetResources(const std::string& text) {
    XChangeProperty(other_.display(), other_.root(), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    XSync(other_.display(), False);
  }
  void SetDpi(int dpi) {
    SetResources("Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n");
  }

  OtherProgram other_;
  std::optional<OtherProgram::Property> saved_;
};

TEST_F(X11ScaleTest, ScaleComesFromXftDpiAndFollowsItsChanges) {
  const std::unique_ptr<platform::Platform> program = MakeContractPlatform();
  EXPECT_EQ(program->PrimaryMonitor().dpi, 144);
  CountingListener listener;
  const Rect bounds = Rect::FromSize(300, 150, 120, 60);
  const auto window = program->CreateWindow({bounds, "Scale", true}, listener);
  ASSERT_NE(window, nullptr);
  window->Show(true);
  EXPECT_EQ(window->Dpi(), 144);
  SetDpi(96);
  EXPECT_TRUE(contract::WaitFor(*program, [&] { return !listener.dpi_changes.empty(); }));
  ASSERT_EQ(listener.dpi_changes.size(), 1u);
  EXPECT_EQ(listener.dpi_changes[0].first, 96);
  EXPECT_EQ(listener.dpi_changes[0].second, Rect::FromSize(300, 150, 80, 40))
      << "the size in proportion, at the same corner";
  EXPECT_EQ(window->Dpi(), 96);
  EXPECT_EQ(program->MonitorNearest(bounds).dpi, 96);
}

// Under Xwayland the root cannot be read: the session says so, or the first
// read fails. On an X server it can.
TEST(X11Screen, ScreenIsReadableOnAnXServerAndNotInAWaylandSession) {
  const char* session = std::getenv("XDG_SESSION_TYPE");
  const std::optional<std::string> saved =
      session != nullptr ? std::optional<std::string>(session) : std::nullopt;
  unsetenv("XDG_SESSION_TYPE");
  EXPECT_TRUE(MakeContractPlatform()->CanReadScreen());
  setenv("XDG_SESSION_TYPE", "wayland", 1);
  EXPECT_FALSE(MakeContractPlatform()->CanReadScreen());
  if (saved) {
    setenv("XDG_SESSION_TYPE", saved->c_str(), 1);
  } else {
    unsetenv("XDG_SESSION_TYPE");
  }
}

// The message box ends with Enter or Esc, and its owner hears no input
// while it shows.
class MessageBoxKeyTest : public X11BackendTest, public testing::WithParamInterface<KeySym> {};

TEST_P(MessageBoxKeyTest, KeyEndsTheBoxAndTheOwnerHearsNothingMeanwhile) {
  CountingListener owner_listener;
  const auto owner = platform().CreateWindow({kBounds, "Owner", true}, owner_listener);
  ASSERT_NE(owner, nullptr);
  owner->Show(true);
  const Window owner_id = platform::x11::WindowId(*owner);
  ASSERT_TRUE(WaitFor([&] {
    XWindowAttributes a{};
    XGetWindowAttributes(other_.display(), owner_id, &a);
    return a.map_state == IsViewable;
  }));
  HandMove(platform(), owner->ClientToScreen({10, 20}));
  ASSERT_TRUE(WaitFor([&] { return !owner_listener.mouse.empty(); }));
  owner_listener.mouse.clear();

  // Inside the box's own loop: once the box has the keyboard, a click on
  // the owner; once the box has it again, the key.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  bool timed_out = false;
  bool clicked = false;
  owner_listener.on_notification = [&] {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(other_.display(), &focus, &revert);
    const bool box_focused = focus != None && focus != PointerRoot && focus != owner_id;
    if (!box_focused && !timed_out) {
      timed_out = std::chrono::steady_clock::now() > give_up;
      owner->PostNotification(1);
      return;
    }
    if (!clicked) {
      clicked = true;
      HandButton(platform(), platform::MouseButton::kLeft, true);
      HandButton(platform(), platform::MouseButton::kLeft, false);
      PumpFor(100);
      owner->PostNotification(1);
      return;
    }
    Display* d = other_.display();
    const KeyCode key = XKeysymToKeycode(d, GetParam());
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    XFlush(d);
  };
  owner->PostNotification(1);
  platform().ShowMessageBox(owner.get(), "Something went wrong.", "Tintova",
                            platform::BoxIcon::kError);
  EXPECT_FALSE(timed_out) << "the box never took the keyboard";
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(owner_listener.mouse.empty()) << "the owner heard input while the box showed";
}

INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxKeyTest, testing::Values(XK_Return, XK_Escape),
                         [](const testing::TestParamInfo<KeySym>& c) {
                           return c.param == XK_Return ? "Enter" : "Escape";
                         });

}  // namespace
