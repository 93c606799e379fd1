// What the X11 backend promises beyond the contract suite, checked from the
// X side on a desktop with a window manager: what the window manager reads
// off the window, title moves that end with the button, the clipboard as X
// programs ask for it and its hand-over to a clipboard manager at exit, the
// scale from Xft.dpi, the message box's keys, and a window manager that
// comes and goes. Runs in contract_x11, with the contract's hooks for hand
// input.
#include <fcntl.h>
#include <signal.h>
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
#include "platform/x11/x11_test_hooks.h"
// After GoogleTest, whose names (None ...) the X headers define as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include "platform/x11/x11_pixel_format.h"

namespace {

using base::Point;
using base::Rect;
using contract::OpenPopup;
using contract::Popup;
using contract::ScreenPixel;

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
// Areas invalidated apart reach the screen apart: the pixels between them
// are not put again, though the buffer behind them changed meanwhile (as a
// drag changes the magnifier at every move and the readouts beside it only
// with the colour). Each pair: two areas of the window, and a point between.
TEST_F(X11BackendTest, AreasInvalidatedApartArePutApart) {
  // Each window shows a colour of its own first: the one before may still
  // show where it stood.
  const struct {
    base::ColorRef first;
    Rect a;
    Rect b;
    Point between;
  } cases[] = {
      {base::Rgb(0, 128, 0),
       Rect::FromSize(0, 0, 10, 10),
       Rect::FromSize(70, 30, 10, 10),
       {40, 20}},
      {base::Rgb(0, 0, 128), Rect::FromSize(2, 4, 20, 30), Rect::FromSize(50, 4, 20, 30), {35, 20}},
  };
  const auto on_screen = [](Point p) { return Point{kBounds.left + p.x, kBounds.top + p.y}; };
  for (const auto& c : cases) {
    const auto popup = OpenPopup(platform(), kBounds, c.first);
    ASSERT_NE(popup, nullptr);
    // NOTE: the window manager may still expose the whole window after it
    // first showed (openbox does, now and then), and an exposure puts it all
    // from the buffer. So the point between is read before each round, and
    // a round whose point between changed is made again with a new colour;
    // a window that puts the box around the areas fails every round.
    bool apart = false;
    for (int round = 0; round < 3 && !apart; ++round) {
      const base::ColorRef before = ScreenPixel(platform(), on_screen(c.between));
      const base::ColorRef fill = base::Rgb(200, 40, static_cast<std::uint8_t>(40 + 60 * round));
      // The buffer changes everywhere; only the two areas are invalid.
      popup->listener.paint = [fill](platform::Surface& s) { s.FillRect({0, 0, 80, 40}, fill); };
      popup->window->InvalidateRect(c.a);
      popup->window->InvalidateRect(c.b);
      ASSERT_TRUE(WaitFor([&] {
        return ScreenPixel(platform(), on_screen(c.a.TopLeft())) == fill &&
               ScreenPixel(platform(), on_screen(c.b.TopLeft())) == fill;
      }));
      apart = ScreenPixel(platform(), on_screen(c.between)) == before;
    }
    EXPECT_TRUE(apart) << "the box around both areas was put";
  }
}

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

// Xft.dpi as the font libraries read it (the resource manager's matching,
// not the line's first spelling), held to the scales the window lays out at.
TEST_F(X11ScaleTest, ScaleIsXftDpiAsTheResourceManagerReadsItWithinItsRange) {
  const struct {
    const char* resources;
    int dpi;
  } cases[] = {
      {"", 96},
      {"Xft.dpi:\t120\n", 120},
      {"Xft*dpi: 144\n", 144},
      {"*dpi: 192\n", 192},
      {"Xft.dpi : 120\n", 120},
      {"Xft.dpi: 120\nXft.dpi: 168\n", 168},
      {"Xft.dpi: 132.6\n", 133},
      {"Xft.dpi: 1\n", 96},
      {"Xft.dpi: 72\n", 96},
      {"Xft.dpi: 9999\n", 480},
      {"Xft.dpi: many\n", 96},
      {"Xft.dpiX: 144\nXterm.dpi: 144\n", 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "RESOURCE_MANAGER \"" << c.resources << "\"");
    SetResources(c.resources);
    EXPECT_EQ(MakeContractPlatform()->PrimaryMonitor().dpi, c.dpi);
  }
}

// What the screen shows is decided by the X server, not the session's
// variables: an X server started from a Wayland desktop (nested, remote)
// reads its screen as any other.
TEST(X11Screen, ScreenIsReadableOnAnXServerWhateverTheSessionSays) {
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : {"XDG_SESSION_TYPE", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  setenv("XDG_SESSION_TYPE", "wayland", 1);
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  const bool readable = MakeContractPlatform()->CanReadScreen();
  for (const auto& [name, value] : saved) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  EXPECT_TRUE(readable);
}

// Pixel values as each kind of TrueColor visual holds them: every channel
// rounded to its mask's bits, the bits no channel uses (alpha on a 32-bit
// visual) set, and back to 8 bits a channel.
TEST(X11PixelFormat, PacksByTheVisualsMasks) {
  const struct {
    const char* visual;
    unsigned long red, green, blue;
    int depth;
    std::uint32_t pixel;
    unsigned long packed;
    std::uint32_t unpacked;
  } cases[] = {
      {"24-bit", 0xFF0000, 0xFF00, 0xFF, 24, 0xD4D0C8, 0xD4D0C8, 0xD4D0C8},
      {"32-bit ARGB", 0xFF0000, 0xFF00, 0xFF, 32, 0x123456, 0xFF123456, 0x123456},
      {"24-bit BGR", 0xFF, 0xFF00, 0xFF0000, 24, 0x123456, 0x563412, 0x123456},
      {"16-bit 5-6-5 white", 0xF800, 0x7E0, 0x1F, 16, 0xFFFFFF, 0xFFFF, 0xFFFFFF},
      {"16-bit 5-6-5 red", 0xF800, 0x7E0, 0x1F, 16, 0xFF0000, 0xF800, 0xFF0000},
      // 212 * 31 / 255 = 25.8 -> 26, 208 * 63 / 255 = 51.4 -> 51, 200 * 31 / 255 = 24.3 -> 24.
      {"16-bit 5-6-5 grey", 0xF800, 0x7E0, 0x1F, 16, 0xD4D0C8, 26ul << 11 | 51ul << 5 | 24,
       0xD5CEC5},
      {"15-bit 5-5-5", 0x7C00, 0x3E0, 0x1F, 15, 0x80FF00, 16ul << 10 | 31ul << 5, 0x83FF00},
      // 10 bits a channel: 0x80 = 128 -> 128 * 1023 / 255 = 513.5 -> 514.
      {"30-bit", 0x3FF00000, 0xFFC00, 0x3FF, 30, 0x80FF00, 514ul << 20 | 1023ul << 10, 0x80FF00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.visual);
    Visual visual{};
    visual.c_class = TrueColor;
    visual.red_mask = c.red;
    visual.green_mask = c.green;
    visual.blue_mask = c.blue;
    const auto format = platform::x11::PixelFormat::Of(visual, c.depth);
    EXPECT_EQ(format.Pack(c.pixel), c.packed);
    EXPECT_EQ(format.Unpack(c.packed), c.unpacked);
    EXPECT_EQ(format.IsBufferLayout(), c.depth == 24 && c.red == 0xFF0000 && c.blue == 0xFF);
  }
}

// A creation the server refuses fails, and says why with X's own words; an
// X error that answered some other request is nobody's failure.
TEST_F(X11BackendTest, RefusedWindowIsNullAndLastErrorNamesTheRequestAndTheError) {
  CountingListener listener;
  // The protocol carries 16 bits of width: 65536 reaches the server as 0.
  const auto window =
      platform().CreateWindow({Rect::FromSize(0, 0, 65536, 10), "Wide", true}, listener);
  EXPECT_EQ(window, nullptr);
  const platform::SystemError error = platform().LastError();
  EXPECT_EQ(error.code, static_cast<std::uint32_t>(BadValue));
  EXPECT_NE(error.description.find("X_CreateWindow"), std::string::npos) << error.description;
  EXPECT_NE(error.description.find("BadValue"), std::string::npos) << error.description;
}

TEST_F(X11BackendTest, LastErrorIsTheBackendsOwnFailureNotAnotherRequestsError) {
  EXPECT_EQ(platform().CreateCursor({}), nullptr);
  const platform::SystemError refused = platform().LastError();
  ASSERT_FALSE(refused.description.empty());
  // An error of a request that nobody waits for, on another connection of
  // the process (Xlib has one error handler for all).
  XMapWindow(other_.display(), 0x7FFFFFF);
  XSync(other_.display(), False);
  EXPECT_EQ(platform().LastError().description, refused.description);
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

// Polls `condition` for at most a few seconds; whether it held.
bool PollFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The desktop's window manager, openbox as desktop.sh started it (its pid in
// $TINTOVA_DESKTOP_DIR/openbox.pid), ended and started again by a test; it
// runs again at the latest when this object goes, for the tests after.
class DesktopWindowManager {
 public:
  DesktopWindowManager() {
    const char* dir = std::getenv("TINTOVA_DESKTOP_DIR");
    if (dir != nullptr) pid_file_ = std::string(dir) + "/openbox.pid";
  }
  ~DesktopWindowManager() {
    if (!Running()) Start();
  }
  DesktopWindowManager(const DesktopWindowManager&) = delete;
  DesktopWindowManager& operator=(const DesktopWindowManager&) = delete;

  bool Known() const { return Pid() > 0; }

  // Whether a manager has the display: the root names a supporting window
  // that exists and names itself.
  bool Running() const {
    const auto named = other_.Read(other_.root(), other_.Intern("_NET_SUPPORTING_WM_CHECK"));
    if (!named || named->values.empty()) return false;
    const auto window = static_cast<Window>(named->values[0]);
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const auto itself = other_.Read(window, other_.Intern("_NET_SUPPORTING_WM_CHECK"));
    XSync(other_.display(), False);
    XSetErrorHandler(previous);
    return itself && !itself->values.empty() && static_cast<Window>(itself->values[0]) == window;
  }

  // Ends it with `signal`: SIGTERM lets it end as it does when asked, SIGKILL
  // leaves its properties on the root. Waits until the process is gone.
  bool Stop(int signal) {
    const pid_t pid = Pid();
    if (pid <= 0 || kill(pid, signal) != 0) return false;
    return PollFor([&] { return kill(pid, 0) != 0; });
  }

  // Starts it as desktop.sh does and waits until it has the display.
  bool Start() {
    // Twice forked: init reaps it, and desktop.sh's stop ends it by the pid.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      setsid();
      const pid_t manager = fork();
      if (manager == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
      }
      if (FILE* file = std::fopen(pid_file_.c_str(), "w")) {
        std::fprintf(file, "%d\n", static_cast<int>(manager));
        std::fclose(file);
      }
      _exit(manager > 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && PollFor([&] { return Running(); });
  }

 private:
  pid_t Pid() const {
    FILE* file = std::fopen(pid_file_.c_str(), "r");
    if (file == nullptr) return -1;
    int pid = -1;
    if (std::fscanf(file, "%d", &pid) != 1) pid = -1;
    std::fclose(file);
    return pid;
  }

  std::string pid_file_;
  OtherProgram other_;
};

constexpr base::ColorRef kPopupFill = base::Rgb(0, 128, 0);
constexpr Rect kTitle{0, 0, kBounds.Width(), 12};

// A window manager that ends, or is killed, while the program runs, or
// that starts after it: title moves and Stay Topmost follow it.
class WindowManagerComesAndGoesTest : public X11BackendTest {
 protected:
  void SetUp() override {
    if (!wm_.Known()) GTEST_SKIP() << "the desktop's window manager is not known";
    ASSERT_TRUE(wm_.Running()) << "no window manager runs before the test";
  }

  // A title drag by `by` as a hand makes it; polls until the window stands
  // moved by `by` where the program and the X server both say.
  testing::AssertionResult DragTitleMoves(platform::Platform& program,
                                          platform::NativeWindow& window, Point by) {
    const Rect start = window.Bounds();
    const Point from = window.ClientToScreen({20, 5});
    HandMove(program, from);
    HandButton(program, platform::MouseButton::kLeft, true);
    for (int step = 1; step <= 4; ++step) {
      HandMove(program, {from.x + by.x * step / 4, from.y + by.y * step / 4});
      const auto pause = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
      while (std::chrono::steady_clock::now() < pause) platform::x11::PumpMessages(program, 10);
    }
    HandButton(program, platform::MouseButton::kLeft, false);
    const Rect moved = start.Offset(by.x, by.y);
    Point on_root;
    const bool there = contract::WaitFor(program, [&] {
      Window child = None;
      XTranslateCoordinates(other_.display(), platform::x11::WindowId(window), other_.root(), 0, 0,
                            &on_root.x, &on_root.y, &child);
      return window.Bounds() == moved && on_root == moved.TopLeft();
    });
    if (there) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the window is at " << on_root.x << "," << on_root.y << " (the program says "
           << window.Bounds().left << "," << window.Bounds().top << "), not at " << moved.left
           << "," << moved.top;
  }

  base::ColorRef PixelAt(Point p) {
    XImage* image = XGetImage(other_.display(), other_.root(), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return base::kInvalidColor;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return base::Rgb(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                     static_cast<int>(pixel & 0xFF));
  }

  bool HasAbove(const platform::NativeWindow& window) {
    const auto state = other_.Read(platform::x11::WindowId(window), other_.Intern("_NET_WM_STATE"));
    return state && std::find(state->values.begin(), state->values.end(),
                              static_cast<long>(other_.Intern("_NET_WM_STATE_ABOVE"))) !=
                        state->values.end();
  }

  // Another program's window over `area`, filled with `colour`, activated
  // where a window manager runs.
  Window Cover(const Rect& area, unsigned long colour) {
    Display* d = other_.display();
    const Window cover = XCreateSimpleWindow(d, other_.root(), area.left, area.top,
                                             static_cast<unsigned>(area.Width()),
                                             static_cast<unsigned>(area.Height()), 0, 0, colour);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    XSetWMNormalHints(d, cover, &hints);
    XMapRaised(d, cover);
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = cover;
    activate.xclient.message_type = other_.Intern("_NET_ACTIVE_WINDOW");
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2;
    XSendEvent(d, other_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &activate);
    XFlush(d);
    return cover;
  }

  DesktopWindowManager wm_;
};

struct ManagerEnd {
  const char* name;
  int signal;
};

void PrintTo(const ManagerEnd& end, std::ostream* out) { *out << end.name; }

class WindowManagerEndTest : public WindowManagerComesAndGoesTest,
                             public testing::WithParamInterface<ManagerEnd> {};

// The window moves by its title while the manager runs, after it ended,
// and in a program started after it ended.
TEST_P(WindowManagerEndTest, TitleDragsMoveTheWindowAfterTheManagerEnds) {
  const auto popup = OpenPopup(platform(), kBounds, kPopupFill, kTitle);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(DragTitleMoves(platform(), *popup->window, {40, 25})) << "with the manager";
  ASSERT_TRUE(wm_.Stop(GetParam().signal));
  EXPECT_TRUE(DragTitleMoves(platform(), *popup->window, {-30, 20})) << "after it ended";
  EXPECT_TRUE(DragTitleMoves(platform(), *popup->window, {25, -15})) << "a second time";

  const std::unique_ptr<platform::Platform> fresh = MakeContractPlatform();
  const auto other = OpenPopup(*fresh, kBounds.Offset(200, 150), kPopupFill, kTitle);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(DragTitleMoves(*fresh, *other->window, {35, 30})) << "in a program started after";
}

INSTANTIATE_TEST_SUITE_P(Ends, WindowManagerEndTest,
                         testing::Values(ManagerEnd{"Exits", SIGTERM},
                                         ManagerEnd{"IsKilled", SIGKILL}),
                         [](const testing::TestParamInfo<ManagerEnd>& c) { return c.param.name; });

// Stay Topmost pressed before a window manager starts, or after it started,
// in a program that began without one and moved its window itself: the
// manager keeps the window above another program's window activated later.
class ManagerStartsLaterTest : public WindowManagerComesAndGoesTest,
                               public testing::WithParamInterface<bool> {};

TEST_P(ManagerStartsLaterTest, StayTopmostTakesEffectOnceTheManagerRuns) {
  const bool pressed_before = GetParam();
  ASSERT_TRUE(wm_.Stop(SIGTERM));
  const std::unique_ptr<platform::Platform> program = MakeContractPlatform();
  const auto popup = OpenPopup(*program, kBounds, kPopupFill, kTitle);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(DragTitleMoves(*program, *popup->window, {40, 25})) << "without a manager";
  if (pressed_before) {
    EXPECT_TRUE(popup->window->SetTopmost(true));
  }
  ASSERT_TRUE(wm_.Start());
  // The manager has taken the window in.
  ASSERT_TRUE(contract::WaitFor(*program, [&] {
    return other_.Read(platform::x11::WindowId(*popup->window), other_.Intern("WM_STATE"))
        .has_value();
  }));
  if (!pressed_before) {
    EXPECT_TRUE(popup->window->SetTopmost(true));
  }
  EXPECT_TRUE(contract::WaitFor(*program, [&] { return HasAbove(*popup->window); }))
      << "_NET_WM_STATE lacks _NET_WM_STATE_ABOVE";

  const Rect bounds = popup->window->Bounds();
  const Window cover = Cover(bounds.Inflate(40), 0x4080C0);
  const Point centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  // Beside the window, where the other one shows however its frame puts it.
  const Point beside{bounds.right + 10, bounds.bottom + 10};
  EXPECT_TRUE(contract::WaitFor(*program,
                                [&] {
                                  return PixelAt(beside) == base::Rgb(0x40, 0x80, 0xC0) &&
                                         PixelAt(centre) == kPopupFill;
                                }))
      << "the other window covers the program's: " << std::hex << PixelAt(beside) << " beside, "
      << PixelAt(centre) << " in the middle";
  XDestroyWindow(other_.display(), cover);
  XFlush(other_.display());
}

INSTANTIATE_TEST_SUITE_P(Pressed, ManagerStartsLaterTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& c) {
                           return c.param ? "BeforeItStarts" : "AfterItStarted";
                         });

// Without a window manager the window keeps itself above the windows that
// other programs show over it, until Stay Topmost is let go.
TEST_F(WindowManagerComesAndGoesTest, StayTopmostWithoutAManagerKeepsTheWindowAbove) {
  ASSERT_TRUE(wm_.Stop(SIGTERM));
  const auto popup = OpenPopup(platform(), kBounds, kPopupFill, kTitle);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->window->SetTopmost(true));
  const Rect bounds = popup->window->Bounds();
  const Point centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  const Point corner{bounds.left - 10, bounds.top - 10};
  const base::ColorRef cover_colour = base::Rgb(0x40, 0x80, 0xC0);
  const Window cover = Cover(bounds.Inflate(20), 0x4080C0);
  EXPECT_TRUE(WaitFor([&] {
    return PixelAt(corner) == cover_colour && PixelAt(centre) == kPopupFill;
  })) << "the other window covers the program's";

  EXPECT_TRUE(popup->window->SetTopmost(false));
  PumpFor(50);
  XRaiseWindow(other_.display(), cover);
  XFlush(other_.display());
  EXPECT_TRUE(WaitFor([&] { return PixelAt(centre) == cover_colour; }))
      << "the window stays above once let go";
  XDestroyWindow(other_.display(), cover);
  XFlush(other_.display());
}

}  // namespace
