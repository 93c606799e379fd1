/*
 * Helpers for the end-to-end tests that act on the X desktop and on Wine. They make managed
 * windows, send activation and keys, read window state, run clipboard helper processes, parse
 * winlist.exe output and check message boxes, both as Win32 lists them and as the screen shows
 * them. ClipboardHolder talks to its Wine helper through files in a scratch folder: a "ready" file
 * stands for the helper holding the clipboard, and a "stop" file asks it to let go. Most checks
 * poll with WaitFor and return either a gtest AssertionResult or a string of " …;" faults that is
 * empty when all holds. TintovaTest::SetUp records the program and main window that the fixture's
 * other methods use.
 */
#include "e2e/window_tools.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace e2e {
namespace {

// With only_if_exists False the atom is created when the server lacks it, so the result is never
// None for a valid name.
Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

// The Windows path under Wine of a path of this machine (drive Z: is the root).
std::string WinePath(const std::string& path) {
  // For example "/tmp/tintova-holder-ab12/ready" becomes "Z:\tmp\tintova-holder-ab12\ready".
  std::string windows = "Z:" + path;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

// Empty fields are kept and a line without tabs gives one field, so the result always has at least
// one element: "a\t\tb" gives "a", "", "b".
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // With tab at npos the length npos takes the rest of the line.
    fields.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// A backslash before t, r or n stands for tab, carriage return or line feed; before any other
// character it stands for that character, so "\\" gives one backslash. A backslash that ends the
// text is kept as it is.
std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        out += text[i];
    }
  }
  return out;
}

// std::stoull throws std::invalid_argument or std::out_of_range on a field that is not hex, which
// ParseWinList lets through; "1a" gives 26.
std::uint64_t Hex(const std::string& field) { return std::stoull(field, nullptr, 16); }

// A line of text for a failure message, with line breaks shown.
std::string Quoted(std::string_view text) {
  // Only CR and LF are shown as escapes; quotes inside the text are left as they are.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

TestWindow::TestWindow(XDesktop& desktop, const Rect& bounds, Pixel colour) : desktop_(desktop) {
  Display* d = desktop_.display();
  XSetWindowAttributes attributes{};
  // A background pixel lets the X server paint the window itself whenever it is exposed.
  attributes.background_pixel = PixelValue(d, colour);
  window_ = XCreateWindow(d, DefaultRootWindow(d), bounds.x, bounds.y,
                          static_cast<unsigned>(bounds.width), static_cast<unsigned>(bounds.height),
                          0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &attributes);
  XStoreName(d, window_, "Tintova test window");
  // NOTE: openbox places a new window where it sees fit unless WM_NORMAL_HINTS say that the
  // user chose the place.
  XSizeHints size{};
  size.flags = USPosition | USSize;
  size.x = bounds.x;
  size.y = bounds.y;
  size.width = bounds.width;
  size.height = bounds.height;
  XSetWMNormalHints(d, window_, &size);
  XWMHints hints{};
  // With input True the window manager may give the window the keyboard focus when it activates
  // it.
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(d, window_, &hints);
  XMapRaised(d, window_);
  // The sync makes the window exist and be mapped at the server before the constructor returns, so
  // a test can find and activate it at once.
  XSync(d, False);
}

TestWindow::~TestWindow() {
  // Syncing after the destroy lets the window manager see the window go before the next step of
  // the test.
  XDestroyWindow(desktop_.display(), window_);
  XSync(desktop_.display(), False);
}

// An empty Rect when the desktop no longer finds the window.
Rect TestWindow::Bounds() { return desktop_.BoundsOf(window_).value_or(Rect{}); }

void Activate(XDesktop& desktop, XWindowId window) {
  Display* d = desktop.display();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = Intern(d, "_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager or task bar, which the window manager obeys
  // CurrentTime stands in for the timestamp of the user action that asks for the activation.
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XSync(d, False);
}

XWindowId ActiveWindow(XDesktop& desktop) {
  Display* d = desktop.display();
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(d, DefaultRootWindow(d), Intern(d, "_NET_ACTIVE_WINDOW"), 0, 1, False,
                         XA_WINDOW, &type, &format, &count, &remaining, &data);
  // Owning the buffer frees it on every return below; a null pointer is never passed to XFree.
  const std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
  // Reads one 32-bit item only, so any failure, an unset property or an odd format all read as no
  // active window.
  if (status != Success || data == nullptr || format != 32 || count != 1) return 0;
  // NOTE: XGetWindowProperty hands format-32 items out in longs.
  return *reinterpret_cast<const unsigned long*>(data);
}

bool IsShown(XDesktop& desktop, XWindowId window) {
  XWindowAttributes attributes{};
  // A window that is gone fails here; the harness records X errors instead of ending.
  if (XGetWindowAttributes(desktop.display(), window, &attributes) == 0) return false;
  return attributes.map_state == IsViewable;
}

bool IsMinimised(XDesktop& desktop, XWindowId window) {
  for (const ClientWindow& listed : desktop.ClientWindows()) {
    if (listed.id == window) {
      // A listed window counts as minimised when it carries the hidden state or is not viewable,
      // so an unmapped window counts too.
      return listed.HasState("_NET_WM_STATE_HIDDEN") || !IsShown(desktop, window);
    }
  }
  return false;
}

std::optional<XWindowId> TransientFor(XDesktop& desktop, XWindowId window) {
  Window owner = None;
  // A zero status means the window has no WM_TRANSIENT_FOR, which is told apart from an owner of
  // None.
  if (XGetTransientForHint(desktop.display(), window, &owner) == 0) return std::nullopt;
  return owner;
}

void TapKey(XDesktop& desktop, std::string_view key) {
  Display* d = desktop.display();
  const KeySym symbol = XStringToKeysym(std::string(key).c_str());
  // An unknown keysym name gives NoSymbol, and a keysym that the current keyboard map lacks gives
  // keycode 0; both end in the throw below.
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(d, symbol);
  if (code == 0) throw std::invalid_argument("no key " + std::string(key) + " on the keyboard");
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  // Syncing sends the press and release to the server before the call returns.
  XSync(d, False);
}

ClipboardHolder::ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the six Xs in place, so the template must be a writable array.
  char path[] = "/tmp/tintova-holder-XXXXXX";
  if (mkdtemp(path) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = path;
}

ClipboardHolder::ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

ClipboardHolder::ClipboardHolder() {
  const std::string ready = folder_.path() + "/ready";
  // The helper runs under Wine, so both signal files are passed as Z: paths.
  process_.emplace(StartWine({"wine", WinBuildFile("clipboard_holder.exe"), WinePath(ready),
                              WinePath(folder_.path() + "/stop")}));
  // The wait also ends when the helper exits early, so a crashing helper does not cost the full 20
  // seconds.
  WaitFor([&] { return std::filesystem::exists(ready) || !process_->Running(); },
          std::chrono::seconds(20));
  if (!std::filesystem::exists(ready)) {
    std::ostringstream message;
    message << "clipboard_holder.exe did not take the clipboard";
    // A zero wait adds the exit status only when the helper has already ended.
    if (const auto status = process_->WaitForExit(std::chrono::milliseconds(0))) {
      message << " (" << *status << ")";
    }
    throw std::runtime_error(message.str());
  }
}

ClipboardHolder::~ClipboardHolder() {
  try {
    LetGo();
  } catch (...) {
    // The process is killed when its owner goes below.
  }
}

std::optional<ExitStatus> ClipboardHolder::LetGo() {
  // Creating the stop file is the signal; the descriptor closes again at the end of this scope.
  // Once the helper has ended, a second call skips the file and only waits.
  if (process_->Running()) {
    const UniqueFd stop(
        open((folder_.path() + "/stop").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  }
  // At most ten seconds; no status when the helper is still running then.
  return process_->WaitForExit(std::chrono::seconds(10));
}

ClipboardManager::ClipboardManager(Answers answers)
    : helper_("clipboard_manager", answers == Answers::kSaves
                                       ? std::vector<std::string>{}
                                       : std::vector<std::string>{"--silent"}) {
  // The helper's first line must be "ready" within ten seconds.
  if (helper_.NextLine(std::chrono::seconds(10)) != "ready") {
    throw std::runtime_error("clipboard_manager did not take CLIPBOARD_MANAGER");
  }
}

testing::AssertionResult ClipboardManager::Reports(std::string_view line,
                                                   std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Stored lines are checked first, so a report read during an earlier call still counts.
    if (std::find(lines_.begin(), lines_.end(), line) != lines_.end()) {
      return testing::AssertionSuccess();
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Once the deadline has passed no more lines are read; with a 10 s timeout and reports "asked"
    // then "saved x", Reports("saved x") stores "asked", reads again and finds "saved x".
    auto next = left.count() > 0 ? helper_.NextLine(left) : std::nullopt;
    if (!next) break;
    lines_.push_back(std::move(*next));
  }
  auto failure = testing::AssertionFailure()
                 << "the clipboard manager did not report \"" << line << "\"; it reported:";
  // The failure lists every report seen so far, including those from earlier calls.
  for (const auto& seen : lines_) failure << " \"" << seen << "\"";
  return failure;
}

std::vector<Win32Window> ParseWinList(std::string_view output) {
  std::vector<Win32Window> windows;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    start = end + 1;
    // Drops the CR of a Windows line end; blank lines are skipped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const std::vector<std::string> f = SplitFields(line);
    // A window line has 11 fields: handle, owner, style and extended style in hex, x, y, width and
    // height in decimal, then the escaped class name and text.
    if (f[0] == "window" && f.size() == 11) {
      Win32Window window;
      window.handle = Hex(f[1]);
      window.owner = Hex(f[2]);
      window.style = static_cast<std::uint32_t>(Hex(f[3]));
      window.ex_style = static_cast<std::uint32_t>(Hex(f[4]));
      window.bounds = {std::stoi(f[5]), std::stoi(f[6]), std::stoi(f[7]), std::stoi(f[8])};
      window.class_name = Unescaped(f[9]);
      window.text = Unescaped(f[10]);
      windows.push_back(std::move(window));
    } else if (f[0] == "control" && f.size() == 6 && !windows.empty()) {
      windows.back().controls.push_back({Unescaped(f[4]), Unescaped(f[5]),
                                         static_cast<std::uint32_t>(Hex(f[1])), f[2] == "1",
                                         f[3] == "1"});
    } else {
      throw std::runtime_error("winlist.exe printed an unknown line: " + std::string(line));
    }
  }
  return windows;
}

std::vector<Win32Window> ListWin32Windows() { return ParseWinList(RunHelper("winlist")); }

std::string MessageBoxFaults(const std::vector<Win32Window>& windows, const MessageBoxLook& look) {
  constexpr std::string_view kDialogClass = "#32770";
  std::vector<const Win32Window*> mains;
  for (const auto& window : windows) {
    // The main window is told from a box by its class, since both carry the title Tintova.
    if (window.class_name != kDialogClass && window.text == "Tintova") mains.push_back(&window);
  }
  // Without exactly one main window nothing else can be checked, so the count is the only fault
  // returned.
  if (mains.size() != 1) {
    return " " + std::to_string(mains.size()) + " main windows titled Tintova;";
  }
  const Win32Window& main = *mains.front();
  std::vector<const Win32Window*> owned;
  for (const auto& window : windows) {
    // Ownership goes by handle, so every listed window that the main window owns counts, whatever
    // its class.
    if (window.owner == main.handle) owned.push_back(&window);
  }
  if (owned.size() != 1) {
    return " the main window owns " + std::to_string(owned.size()) + " visible windows;";
  }
  const Win32Window& box = *owned.front();
  std::ostringstream faults;
  if (box.class_name != kDialogClass) faults << " the owned window is a " << box.class_name << ";";
  if (box.text != "Tintova") faults << " the box is titled " << Quoted(box.text) << ";";
  if (!main.Disabled()) faults << " the main window is enabled while the box shows;";
  std::vector<std::string> texts;
  std::vector<std::string> buttons;
  bool icon = false;
  for (const auto& control : box.controls) {
    // Hidden controls are left out; of the Static controls only those with text count as texts, so
    // an icon control never counts as one.
    if (!control.visible) continue;
    if (control.class_name == "Button") buttons.push_back(control.text);
    if (control.class_name == "Static" && !control.text.empty()) texts.push_back(control.text);
    icon = icon || control.shows_icon;
  }
  if (texts.size() != 1) {
    faults << " " << texts.size() << " texts;";
  } else if (texts.front().rfind(look.text_start, 0) != 0) {
    faults << " the text is " << Quoted(texts.front()) << ";";
  }
  if (icon != look.icon) faults << (icon ? " an icon shows;" : " no icon shows;");
  // The buttons must be exactly one, captioned "OK", in the listed order.
  if (buttons != std::vector<std::string>{"OK"}) {
    faults << " the buttons are";
    for (const auto& button : buttons) faults << " " << Quoted(button);
    faults << ";";
  }
  return faults.str();
}

namespace {

// A text as the native program draws it in the message font on the button face, cropped to its
// ink (the textink helper draws it).
Image MessageInk(std::string_view text) {
  // Drops the first character of RgbText so that the helper gets bare hex digits.
  const auto hex = [](Pixel p) { return RgbText(p).substr(1); };
  const SystemColors& colors = ProgramSystemColors();
  std::istringstream out(RunHelper(
      "textink", {"Tahoma", std::to_string(-Scaled(11)), "0", "0", "1", std::string(text),
                  hex(colors.Of(syscolor::kBtnFace)), hex(colors.Of(syscolor::kWindowText))}));
  int width = 0;
  int height = 0;
  // The helper prints width and height, then one hex pixel per pixel in row order; too few pixels
  // throw.
  if (!(out >> width >> height)) throw std::runtime_error("textink drew no ink");
  Image ink(width, height);
  std::string pixel;
  for (Pixel& p : ink.pixels) {
    if (!(out >> pixel)) throw std::runtime_error("textink printed too few pixels");
    p = static_cast<Pixel>(std::stoul(pixel, nullptr, 16));
  }
  return ink;
}

}  // namespace

std::string ShownBoxFaults(XDesktop& desktop, XWindowId box, const MessageBoxLook& look) {
  const auto bounds = desktop.BoundsOf(box);
  // No bounds means the window is gone, which ends the check before any grab.
  if (!bounds) return " the box is gone;";
  const Image shown = desktop.Grab(*bounds);
  std::ostringstream faults;
  for (const std::string_view text : {look.text_start, std::string_view("OK")}) {
    // Each text is drawn afresh and must occur somewhere in the grab of the box.
    if (!Find(shown, MessageInk(text))) faults << " " << Quoted(text) << " does not show;";
  }
  const bool colourful = std::any_of(shown.pixels.begin(), shown.pixels.end(), [](Pixel p) {
    // A pixel is colourful when its channels spread by more than 64: grey 0xC0C0C0 spreads 0, pure
    // red spreads 255, so only an icon should trip this.
    return std::max({Red(p), Green(p), Blue(p)}) - std::min({Red(p), Green(p), Blue(p)}) > 64;
  });
  if (colourful != look.icon) faults << (colourful ? " an icon shows;" : " no icon shows;");
  return faults.str();
}

testing::AssertionResult SampleShows(XDesktop& desktop, const Rect& magnifier, const Rect& swatch,
                                     const Image& view, Pixel colour,
                                     std::chrono::milliseconds timeout) {
  Image magnified;
  Image swatched;
  if (WaitFor(
          [&] {
            // Both areas are grabbed again on each poll, so the failure describes the last screen
            // seen.
            magnified = desktop.Grab(magnifier);
            swatched = desktop.Grab(swatch);
            return magnified == view && swatched.AllPixelsAre(colour);
          },
          timeout)) {
    return testing::AssertionSuccess();
  }
  auto failure = testing::AssertionFailure();
  if (magnified != view) failure << " magnifier " << DescribeDifference(magnified, view);
  if (!swatched.AllPixelsAre(colour)) {
    failure << " swatch "
            << DescribeDifference(swatched, Image(swatched.width, swatched.height, colour));
  }
  return failure;
}

testing::AssertionResult HexButtonRises(XDesktop& desktop, const Rect& hex, Hover hover) {
  if (auto moved = MovePointerTo(desktop, hex.Center()); !moved) return moved;
  // The raised face's top edge: the button's right column lies outside its panel.
  const Pixel light = ProgramSystemColors().Of(syscolor::kBtnHighlight);
  int nudges = 0;
  if (WaitFor([&] {
        // ++nudges % 2 gives 1, 0, 1, 0, so each poll moves the pointer one pixel right of the
        // centre or back onto it.
        if (hover == Hover::kNudged) desktop.MoveTo(hex.Center() + Point{++nudges % 2, 0});
        // Both the top-left pixel and the top edge's middle must show the highlight colour.
        return desktop.PixelAt(hex.Origin()) == light &&
               desktop.PixelAt(hex.Origin() + Point{hex.width / 2, 0}) == light;
      })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the hex button did not rise under the pointer; the "
                                     << "pointer is at " << desktop.Pointer();
}

testing::AssertionResult MovePointerTo(XDesktop& desktop, Point p) {
  desktop.MoveTo(p);
  // Success only once X reports the pointer exactly at p.
  if (WaitFor([&] { return desktop.Pointer() == p; })) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "the pointer did not reach " << p << ": it is at " << desktop.Pointer();
}

testing::AssertionResult PointerComesTo(XDesktop& desktop, Point p, const char* why) {
  Point at;
  // The last position read is kept for the failure message.
  if (WaitFor([&] { return (at = desktop.Pointer()) == p; })) return testing::AssertionSuccess();
  return testing::AssertionFailure() << why << ": the pointer is at " << at << ", not at " << p;
}

testing::AssertionResult PressOnSwatch(XDesktop& desktop, Point swatch,
                                       std::optional<HeldButton>& held, int button) {
  if (auto moved = MovePointerTo(desktop, swatch); !moved) return moved;
  // The button stays pressed in `held` after the call returns.
  held.emplace(desktop.Press(button));
  return CursorBecomes(desktop, CursorKind::kDrag) << " after the press on the swatch";
}

void TintovaTest::SetUp() {
  // The pointer rests before the program starts; a fatal assertion here ends SetUp at once.
  ASSERT_TRUE(MovePointerTo(kRestingPoint));
  program_.emplace(desktop_);
  const auto window = program_->WaitForWindow("Tintova");
  // The failure message explains which windows the program shows instead.
  ASSERT_TRUE(window) << program_->NoWindowTitled("Tintova");
  main_window_ = window->id;
  // The red swatch tells that the window has been painted.
  ASSERT_TRUE(WaitFor([&] { return Grab(layout::SwatchInterior()).AllPixelsAre(0xFF0000); }))
      << "the swatch did not turn red at the start";
}

testing::AssertionResult TintovaTest::Click(Point in_window, const std::function<bool()>& effect,
                                            const char* what) {
  if (auto moved = MovePointerTo(layout::OnScreen(in_window)); !moved) return moved;
  // The pointer must be on the target before the press, since MovePointerTo has already waited for
  // X to place it there.
  desktop_.Press().Release();
  // NOTE: a ButtonRelease can reach Wine with the place of a pointer move sent after it (seen
  // under openbox, whose button bindings hold pointer events back for a moment); a click on a
  // button then ends off the button and does nothing.
  const bool seen = WaitFor(effect);
  // The pointer goes back to rest even when the effect never came, and a failed move is reported
  // in place of the click's result.
  if (auto moved = MovePointerTo(kRestingPoint); !moved) return moved;
  if (seen) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "after a click at " << in_window << ": " << what;
}

std::optional<ClientWindow> TintovaTest::MainWindow() {
  for (auto& window : desktop_.ClientWindows()) {
    // Moving out of the temporary list copies nothing more; the window is looked up afresh on
    // every call.
    if (window.id == main_window_) return std::move(window);
  }
  return std::nullopt;
}

bool TintovaTest::MainWindowHas(std::string_view state) {
  const auto main = MainWindow();
  return main && main->HasState(state);
}

testing::AssertionResult TintovaTest::StateBecomes(std::string_view state, bool present) {
  std::optional<ClientWindow> main;
  // main keeps the listing from the last poll, so the failure tells apart a window that went from
  // one whose states are wrong.
  if (WaitFor([&] { return (main = MainWindow()) && main->HasState(state) == present; })) {
    return testing::AssertionSuccess();
  }
  auto failure = testing::AssertionFailure();
  if (!main) return failure << "the main window is no longer listed";
  failure << "the main window " << (present ? "lacks " : "still has ") << state << "; its states:";
  for (const auto& s : main->states) failure << " " << s;
  return failure;
}

std::vector<ClientWindow> TintovaTest::Boxes() {
  std::vector<ClientWindow> boxes;
  for (auto& window : program_->Windows()) {
    // Boxes are told apart from the main window only by id, since they share its title.
    if (window.id != main_window_ && window.name == "Tintova") boxes.push_back(std::move(window));
  }
  return boxes;
}

std::optional<ClientWindow> TintovaTest::WaitForBox() {
  std::vector<ClientWindow> boxes;
  // Two boxes at once keep the poll going until its timeout, as does none.
  if (!WaitFor([&] { return (boxes = Boxes()).size() == 1; })) return std::nullopt;
  return std::move(boxes.front());
}

testing::AssertionResult TintovaTest::BoxesGo() {
  std::size_t count = 0;
  if (WaitFor([&] { return (count = Boxes().size()) == 0; })) return testing::AssertionSuccess();
  return testing::AssertionFailure() << count << " message boxes still show";
}

std::string TintovaTest::BoxFaults(const ClientWindow& box, const MessageBoxLook& look) {
  // Under Wine the listing is read once, with no polling.
  if (UnderWine()) return MessageBoxFaults(ListWin32Windows(), look);
  std::string faults;
  // Natively the check is repeated until it passes, since a box may show before it is painted; the
  // faults of the last try are returned.
  WaitFor([&] { return (faults = ShownBoxFaults(desktop_, box.id, look)).empty(); });
  return faults;
}

testing::AssertionResult TintovaTest::PixelBecomes(Point in_window, Pixel colour,
                                                   const char* what) {
  // seen keeps the last pixel read, for the failure message.
  Pixel seen = 0;
  if (WaitFor([&] { return (seen = PixelAt(in_window)) == colour; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << what << ": window pixel " << in_window << " is "
                                     << RgbText(seen) << ", not " << RgbText(colour);
}

}  // namespace e2e
