// What the end-to-end tests of Tintova's window and clipboard need beyond x_desktop.h and
// program.h: a running Tintova with clicks on its parts, windows of our own that the window
// manager activates and stacks like a program's, activation and keys through X, a watch on the
// clipboard's owner, helper processes that hold the clipboard, and the Win32 view of the
// prefix's windows from winlist.exe.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/cursor_figures.h"
#include "e2e/program.h"
#include "e2e/x_desktop.h"

namespace e2e {

// More of Tintova's parts at the test scale, in pixels of its window (layout:: in program.h has
// the rest).
namespace parts {
// A pixel of the title label's background that the text never touches.
inline Point TitleBackground() { return Scaled(Point{5, 3}); }
inline Point TitleText() { return Scaled(Point{32, 9}); }
// The title label and its frame; with the body they make up the window but for the title-row
// buttons.
inline Rect TitleStrip() { return Scaled(Rect{0, 0, 64, 19}); }
// The flat buttons of the title row.
inline Rect AboutButton() { return Scaled(Rect{65, 1, 18, 17}); }
inline Rect TopmostButton() { return Scaled(Rect{83, 1, 18, 17}); }
inline Rect MinimizeButton() { return Scaled(Rect{101, 1, 18, 17}); }
inline Rect CloseButton() { return Scaled(Rect{119, 1, 18, 17}); }
inline Rect Body() { return Scaled(Rect{0, 20, 138, 53}); }
}  // namespace parts

// An ordinary top-level window of our own, filled with one colour. Unlike a PatternWindow the
// window manager manages it (frames, stacks and activates it as a program's window), so it can
// take the activation away from Tintova or cover it. The X server paints it from its
// background, so it needs no event loop.
class TestWindow {
 public:
  TestWindow(XDesktop& desktop, const Rect& bounds, Pixel colour);
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  ~TestWindow();
  XWindowId id() const { return window_; }
  // Where its client area is on the screen now (the window manager may have framed it).
  Rect Bounds();

 private:
  XDesktop& desktop_;
  XWindowId window_ = 0;
};

// Moves the pointer and waits until X has it there.
testing::AssertionResult MovePointerTo(XDesktop& desktop, Point p);
// Polls until the pointer is at `p`; the moves that make it so are the program's.
testing::AssertionResult PointerComesTo(XDesktop& desktop, Point p, const char* why);
// Moves the pointer to `swatch` (the swatch's centre on the X screen), presses `button` there,
// held in `held`, and waits for the drag cursor. It shows once the press has been handled, after
// the jump that a later drag starts with: only then may the pointer move.
testing::AssertionResult PressOnSwatch(XDesktop& desktop, Point swatch,
                                       std::optional<HeldButton>& held, int button = 1);

// Polls, for at most `timeout`, until the X screen shows `view` in `magnifier` and `colour` all
// over `swatch` (both on the X screen), as Tintova shows a sample; the failure says where they
// differ.
testing::AssertionResult SampleShows(XDesktop& desktop, const Rect& magnifier, const Rect& swatch,
                                     const Image& view, Pixel colour,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Moves the pointer over the hex button, which lies on the screen at `hex`, and polls until its
// face rises under the pointer: the program has then handled every input before the move (a
// stray release does nothing there). `Nudged`: the pointer moves to and fro by a pixel while it
// polls, so that a move which another client's grab took (the window manager's, as its title move
// ends) is followed by one that reaches the program.
enum class Hover { kStill, kNudged };
testing::AssertionResult HexButtonRises(XDesktop& desktop, const Rect& hex,
                                        Hover hover = Hover::kStill);

// Asks the window manager to activate a window, as a task bar does (_NET_ACTIVE_WINDOW sent to
// the root); an iconified window is restored.
void Activate(XDesktop& desktop, XWindowId window);
// The window that the window manager calls active (0 for none).
XWindowId ActiveWindow(XDesktop& desktop);
// Whether the window and all its ancestors are mapped.
bool IsShown(XDesktop& desktop, XWindowId window);
// Whether the window manager lists the window as minimised: hidden (_NET_WM_STATE_HIDDEN) or not
// shown. False for a window that it does not list.
bool IsMinimised(XDesktop& desktop, XWindowId window);
// The window's WM_TRANSIENT_FOR, if set.
std::optional<XWindowId> TransientFor(XDesktop& desktop, XWindowId window);
// Presses and releases a key through XTest; `key` is a keysym name such as "Return".
void TapKey(XDesktop& desktop, std::string_view key);

// Counts the times any client takes the CLIPBOARD selection from when it is made. Each copy into
// the Win32 clipboard makes Wine take the selection anew, so a new owner tells that a copy has
// reached X and the clipboard can be read without racing the copy.
class ClipboardWatch {
 public:
  // How often the selection has been taken since the watch was made or last reset.
  int NewOwners() { return taken_.Count() - seen_; }
  void Reset() { seen_ = taken_.Count(); }

 private:
  // Its own X connection, so its events mix with nobody's; throws without a display.
  XFixesCounter taken_{XFixesCounter::Event::kClipboardTaken};
  int seen_ = 0;
};

// clipboard_holder.exe running under Wine with the clipboard open; closes it and ends when this
// object lets go (at the latest when it goes).
class ClipboardHolder {
 public:
  ClipboardHolder();  // throws when the helper does not hold the clipboard within seconds
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;
  ~ClipboardHolder();
  // Tells the helper to close the clipboard and waits for it to end; its exit status.
  std::optional<ExitStatus> LetGo();

 private:
  // A scratch folder for the helper's signal files, removed with everything in it.
  class ScratchFolder {
   public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();
    const std::string& path() const { return path_; }

   private:
    std::string path_;
  };

  ScratchFolder folder_;
  std::optional<ChildProcess> process_;  // ends before the folder goes
};

// A clipboard manager of the test's own (the native helper clipboard_manager), as desktops run
// one: it owns CLIPBOARD_MANAGER while this object lives and, unless it is silent, keeps the
// clipboard text of a program that hands it over as it exits.
class ClipboardManager {
 public:
  enum class Answers { kSaves, kNever };
  // Throws when the helper does not own CLIPBOARD_MANAGER within seconds.
  explicit ClipboardManager(Answers answers = Answers::kSaves);
  // Polls, for at most `timeout`, for one of its reports: "asked" when a program asked it to keep
  // the clipboard, "saved TEXT" once it owns CLIPBOARD with the text.
  testing::AssertionResult Reports(std::string_view line,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  BackgroundHelper helper_;
  std::vector<std::string> lines_;  // its reports so far
};

// A control of a dialog box as winlist.exe reports it.
struct Win32Control {
  std::string class_name;
  std::string text;
  std::uint32_t style = 0;
  bool visible = false;
  bool shows_icon = false;
};

// A visible top-level window of the prefix as winlist.exe reports it.
struct Win32Window {
  std::uint64_t handle = 0;
  std::uint64_t owner = 0;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  Rect bounds;
  std::string class_name;
  std::string text;
  std::vector<Win32Control> controls;                           // for dialog boxes (#32770) only
  bool Disabled() const { return (style & 0x08000000u) != 0; }  // WS_DISABLED
};

// Parses the output of winlist.exe.
std::vector<Win32Window> ParseWinList(std::string_view output);
// Runs winlist.exe.
std::vector<Win32Window> ListWin32Windows();

// What a message box of the program must be.
struct MessageBoxLook {
  std::string_view text_start;
  bool icon = false;
};

// Faults of the prefix's windows against one modal message box of Tintova: class #32770, title
// "Tintova", owned by Tintova's main window (which it disables), a text that starts as given, an
// icon or none, and one button, OK. Empty when there are none.
std::string MessageBoxFaults(const std::vector<Win32Window>& windows, const MessageBoxLook& look);

// Faults of a message box of the native program as the X screen shows it: the start of its text
// and the caption "OK" in the message font (as the textink helper draws them), and an icon or none
// (the only colourful part of a box). Empty when there are none.
std::string ShownBoxFaults(XDesktop& desktop, XWindowId box, const MessageBoxLook& look);

// Tintova started afresh for each test, with the pointer at rest and the window painted.
class TintovaTest : public testing::Test {
 protected:
  // Where the pointer rests between actions: away from the program and from every window that
  // the tests show, so that no hint pops up over what a test reads.
  static constexpr Point kRestingPoint{1100, 700};

  void SetUp() override;

  // Moves the pointer and waits until X has it there.
  testing::AssertionResult MovePointerTo(Point on_screen) {
    return e2e::MovePointerTo(desktop_, on_screen);
  }
  // A left click at a point of the window. The pointer goes back to rest once `effect` holds:
  // moved away at once, the release could reach the program at the pointer's new place.
  testing::AssertionResult Click(Point in_window, const std::function<bool()>& effect,
                                 const char* what);

  // The main window as the window manager lists it now (its states and place), if it is listed.
  std::optional<ClientWindow> MainWindow();
  bool MainWindowHas(std::string_view state);
  // Polls until the main window has the _NET_WM_STATE or lacks it.
  testing::AssertionResult StateBecomes(std::string_view state, bool present);
  // The program's other windows titled "Tintova": its message boxes.
  std::vector<ClientWindow> Boxes();
  // Polls until the program shows exactly one message box.
  std::optional<ClientWindow> WaitForBox();
  // Polls until the program shows no message box.
  testing::AssertionResult BoxesGo();
  // Faults of the program's one message box against `look`: under Wine as Win32 sees the box
  // (MessageBoxFaults), natively as the X screen shows it, once it has been painted
  // (ShownBoxFaults). Empty when there are none.
  std::string BoxFaults(const ClientWindow& box, const MessageBoxLook& look);

  Image Grab(const Rect& in_window) { return desktop_.Grab(layout::OnScreen(in_window)); }
  Pixel PixelAt(Point in_window) { return desktop_.PixelAt(layout::OnScreen(in_window)); }
  // Polls until the pixel of the window has the colour.
  testing::AssertionResult PixelBecomes(Point in_window, Pixel colour, const char* what);

  XDesktop desktop_;
  std::optional<Program> program_;
  XWindowId main_window_ = 0;
};

}  // namespace e2e
