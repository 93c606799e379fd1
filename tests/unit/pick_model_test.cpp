// A model-based random test of the drag pick. A reference model of the pick
// state, and of how the desktop routes the mouse to the picker's windows,
// runs beside the real program on the simulated desktop over random input.
// After every event both must agree on the pick state, the capture, the
// cursors, the pointer, the window's place and the screen samples taken. A
// divergence is shrunk to a short event sequence and printed with its seed.
//
// TINTOVA_MODEL_EVENTS sets the number of events per seed (docs/testing.md).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/mouse.h"
#include "tintova_fixture.h"

namespace tintova_test {
namespace {

using framework::Control;
using framework::ScreenCursor;
using platform::NativeWindow;

constexpr int kDefaultEvents = 3000;
constexpr Rect kPrimary{0, 0, 1280, 800};
constexpr Rect kSecond{-1280, -400, 0, 624};  // left of the primary, reaching above it
constexpr ScreenCursor kDragCursor = 2;

// ---- Random input -------------------------------------------------------------

// splitmix64: the same numbers from every compiler and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

enum class Kind : std::uint8_t {
  kMove,
  kPress,
  kDoubleClick,  // a press that follows the last one quickly
  kRelease,
  kStealCapture,  // another program takes the capture
  kCancelMode,    // the system tells the capture holder to cancel modes
  kRefuseJumps,
  kAllowJumps,
  kFailPointerReads,  // reading the pointer's place fails
  kReadPointerAgain,
};

// Where a move goes: a part of the picker's window, wherever the window is
// by then, or of the desktop.
enum class Spot : std::uint8_t {
  kSwatch,
  kMagnifier,
  kHex,
  kReadouts,
  kMagnifierFrame,
  kBodyEdge,
  kTitle,
  kTitleButtons,
  kPrimaryMonitor,
  kSecondMonitor,
  kOffMonitors,
  kNearPick,
  kAtDragOrigin,
};

struct Event {
  Kind kind = Kind::kMove;
  MouseButton button = MouseButton::kLeft;
  Spot spot = Spot::kPrimaryMonitor;
  std::uint16_t u = 0;  // which point of the spot
  std::uint16_t v = 0;
};

const char* NameOf(MouseButton b) {
  switch (b) {
    case MouseButton::kLeft:
      return "left";
    case MouseButton::kRight:
      return "right";
    case MouseButton::kMiddle:
      break;
  }
  return "middle";
}

const char* NameOf(Spot s) {
  static const char* const kNames[] = {"swatch",         "magnifier",         "hex button",
                                       "readouts",       "magnifier frame",   "body edge",
                                       "title",          "title buttons",     "primary",
                                       "second monitor", "off every monitor", "near the pick",
                                       "drag origin"};
  return kNames[static_cast<int>(s)];
}

std::string Describe(const Event& e, Point target) {
  std::ostringstream out;
  switch (e.kind) {
    case Kind::kMove:
      out << "move to " << NameOf(e.spot) << " (" << target.x << ", " << target.y << ")";
      break;
    case Kind::kPress:
      out << "press " << NameOf(e.button);
      break;
    case Kind::kDoubleClick:
      out << "press " << NameOf(e.button) << " quickly again (double click)";
      break;
    case Kind::kRelease:
      out << "release " << NameOf(e.button);
      break;
    case Kind::kStealCapture:
      out << "another program takes the capture";
      break;
    case Kind::kCancelMode:
      out << "cancel mode";
      break;
    case Kind::kRefuseJumps:
      out << "the system starts refusing jumps";
      break;
    case Kind::kAllowJumps:
      out << "the system allows jumps again";
      break;
    case Kind::kFailPointerReads:
      out << "reading the pointer starts failing";
      break;
    case Kind::kReadPointerAgain:
      out << "the pointer can be read again";
      break;
  }
  return out.str();
}

// ---- What is compared ---------------------------------------------------------

// Who holds the mouse capture: a control of the program, or another window.
enum class Holder : std::uint8_t {
  kNone,
  kForm,
  kSwatch,
  kMagnifier,
  kMagnifierFrame,  // magnifier_frame
  kReadoutPanel,    // readout_panel, also for its hex button and label
  kBody,            // body
  kOther,
};

// The pointer's shape.
enum class Shape : std::uint8_t { kArrow, kPick, kDrag, kOther };

struct Observed {
  bool first_pick = true;
  bool dragging = false;
  Holder capture = Holder::kNone;
  ScreenCursor app_cursor = 0;
  Point pick;
  Point origin;
  Point pointer;
  Point window;
  Shape shape = Shape::kArrow;
  int samples = 0;  // screen samples taken by the event
  friend bool operator==(const Observed&, const Observed&) = default;
};

const char* NameOf(Holder h) {
  static const char* const kNames[] = {"none",      "main_window",     "swatch",
                                       "magnifier", "magnifier_frame", "readout_panel",
                                       "body",      "another window"};
  return kNames[static_cast<int>(h)];
}

const char* NameOf(Shape s) {
  static const char* const kNames[] = {"arrow", "pick cursor", "drag cursor", "another cursor"};
  return kNames[static_cast<int>(s)];
}

std::string Text(bool b) { return b ? "true" : "false"; }
std::string Text(int n) { return std::to_string(n); }
std::string Text(Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }
std::string Text(Holder h) { return NameOf(h); }
std::string Text(Shape s) { return NameOf(s); }

// The first field in which two observations differ, "" when none does.
std::string FirstDifference(const Observed& model, const Observed& program) {
  const std::pair<const char*, std::pair<std::string, std::string>> fields[] = {
      {"FirstPick", {Text(model.first_pick), Text(program.first_pick)}},
      {"Dragging", {Text(model.dragging), Text(program.dragging)}},
      {"capture holder", {Text(model.capture), Text(program.capture)}},
      {"framework::TheScreen()->Cursor()", {Text(model.app_cursor), Text(program.app_cursor)}},
      {"PickPoint", {Text(model.pick), Text(program.pick)}},
      {"DragOrigin", {Text(model.origin), Text(program.origin)}},
      {"pointer", {Text(model.pointer), Text(program.pointer)}},
      {"window", {Text(model.window), Text(program.window)}},
      {"pointer shape", {Text(model.shape), Text(program.shape)}},
      {"samples", {Text(model.samples), Text(program.samples)}},
  };
  for (const auto& [name, values] : fields) {
    if (values.first != values.second) {
      return std::string(name) + ": model " + values.first + ", program " + values.second;
    }
  }
  return {};
}

// ---- The window's parts, as the routing sees them ---------------------------

// What a screen point is to the mouse routing.
enum class Region : std::uint8_t {
  kOutside,
  kTitle,  // the window's own surface: answers as its caption
  kTitleButtons,
  kSwatch,
  kMagnifier,
  kMagnifierFrame,
  kHex,
  kReadouts,
  kBodyEdge,
};

// Rectangles of the window's parts in its client coordinates.
struct Layout {
  Rect form, title_buttons, swatch, magnifier, magnifier_frame, readout_panel, hex, label, body;
};

Layout LayoutOf(const tintova::MainWindow& f) {
  const Point origin = f.ClientToScreen({0, 0});
  auto rect = [&](const Control* c) {
    const Point at = c->ClientToScreen({0, 0});
    return Rect::FromSize(at.x - origin.x, at.y - origin.y, c->Width(), c->Height());
  };
  Layout l;
  l.form = Rect::FromSize(0, 0, f.Width(), f.Height());
  l.title_buttons = rect(f.title_buttons);
  l.swatch = rect(f.swatch);
  l.magnifier = rect(f.magnifier);
  l.magnifier_frame = rect(f.magnifier_frame);
  l.readout_panel = rect(f.readout_panel);
  l.hex = rect(f.hex_button).Intersect(l.readout_panel);
  l.label = rect(f.decimal_label);
  l.body = rect(f.body);
  return l;
}

// ---- The model ------------------------------------------------------------------

// The pick state and the desktop around it, as the picker's behaviour and
// the system's routing describe them. Of the program it knows only where
// the window's parts stand.
class Model {
 public:
  Model(const Layout& layout, Point window) : layout_(layout), window_(window) {}

  Observed Now() const {
    return {first_pick_, dragging_, capture_, app_cursor_, pick_,
            origin_,     pointer_,  window_,  shape_,      samples_};
  }
  bool Held(MouseButton b) const { return held_[static_cast<int>(b)]; }

  // Whether the event can be given: only buttons that are up go down and
  // only held ones come up; and no press reaches the title-row buttons,
  // whose Close would end the program.
  bool Allows(const Event& e) const {
    switch (e.kind) {
      case Kind::kPress:
      case Kind::kDoubleClick:
        return !Held(e.button) && !(capture_ == Holder::kNone && !moving_ &&
                                    RegionAt(pointer_) == Region::kTitleButtons);
      case Kind::kRelease:
        return Held(e.button);
      default:
        return true;
    }
  }

  // Where a move event takes the pointer.
  Point Target(const Event& e) const {
    auto in = [&](const Rect& client) {
      const Rect r = client.Offset(window_.x, window_.y);
      return Point{r.left + e.u % r.Width(), r.top + e.v % r.Height()};
    };
    auto on = [&](const Rect& r) {
      return Point{r.left + e.u % r.Width(), r.top + e.v % r.Height()};
    };
    const Layout& l = layout_;
    switch (e.spot) {
      case Spot::kSwatch:
        return in(l.swatch);
      case Spot::kMagnifier:
        return in(l.magnifier);
      case Spot::kHex:
        return in(l.hex);
      case Spot::kReadouts:
        return in(l.label);
      case Spot::kMagnifierFrame:
        return in({l.magnifier_frame.left, l.magnifier_frame.top, l.magnifier.left,
                   l.magnifier_frame.bottom});
      case Spot::kBodyEdge:
        return in({l.body.left, l.readout_panel.bottom, l.body.right, l.body.bottom});
      case Spot::kTitle:
        return in({0, 0, l.title_buttons.left, l.body.top});
      case Spot::kTitleButtons:
        return in(l.title_buttons);
      case Spot::kPrimaryMonitor:
        return on(kPrimary);
      case Spot::kSecondMonitor:
        return on(kSecond);
      case Spot::kOffMonitors: {
        static const Rect kOff[] = {{1280, -700, 1900, 1400},   {0, 800, 1280, 1300},
                                    {-1900, -700, -1280, 1400}, {-1280, 624, 0, 1300},
                                    {-1280, -900, 0, -400},     {0, -600, 1280, 0}};
        return on(kOff[(e.u / 7 + e.v) % 6]);
      }
      case Spot::kNearPick:
        return {pick_.x + e.u % 7 - 3, pick_.y + e.v % 7 - 3};
      case Spot::kAtDragOrigin:
        return {origin_.x + e.u % 3 - 1, origin_.y + e.v % 3 - 1};
    }
    return {};
  }

  void Apply(const Event& e, Point target) {
    samples_ = 0;
    switch (e.kind) {
      case Kind::kMove:
        pointer_ = target;
        MoveReported();
        break;
      case Kind::kPress:
      case Kind::kDoubleClick:  // the double-click mark changes nothing
        held_[static_cast<int>(e.button)] = true;
        Press(e.button);
        break;
      case Kind::kRelease:
        held_[static_cast<int>(e.button)] = false;
        Release(e.button);
        break;
      case Kind::kStealCapture:
        capture_ = Holder::kNone;
        break;
      case Kind::kCancelMode:
        CancelMode();
        break;
      case Kind::kRefuseJumps:
        refuse_jumps_ = true;
        break;
      case Kind::kAllowJumps:
        refuse_jumps_ = false;
        break;
      case Kind::kFailPointerReads:
        pointer_reads_fail_ = true;
        break;
      case Kind::kReadPointerAgain:
        pointer_reads_fail_ = false;
        break;
    }
    // A jump is reported as a move once the handler that made it has returned.
    if (jump_reported_) {
      jump_reported_ = false;
      MoveReported();
    }
  }

 private:
  Region RegionAt(Point p) const {
    const Point c{p.x - window_.x, p.y - window_.y};
    const Layout& l = layout_;
    if (!l.form.Contains(c)) return Region::kOutside;
    if (l.title_buttons.Contains(c)) return Region::kTitleButtons;
    if (l.swatch.Contains(c)) return Region::kSwatch;
    if (l.magnifier.Contains(c)) return Region::kMagnifier;
    // The magnifier's frame panel lies above the readout panel where they meet.
    if (l.magnifier_frame.Contains(c)) return Region::kMagnifierFrame;
    if (l.hex.Contains(c)) return Region::kHex;
    if (l.readout_panel.Contains(c)) return Region::kReadouts;
    if (l.body.Contains(c)) return Region::kBodyEdge;
    return Region::kTitle;
  }

  // What a left press there captures, through the framework.
  static Holder CapturedByLeftPress(Region r) {
    switch (r) {
      case Region::kMagnifier:
        return Holder::kMagnifier;
      case Region::kMagnifierFrame:
        return Holder::kMagnifierFrame;
      case Region::kHex:
      case Region::kReadouts:
        return Holder::kReadoutPanel;
      case Region::kBodyEdge:
        return Holder::kBody;
      default:
        return Holder::kNone;
    }
  }

  // The shape the pointer takes over a point when the system asks for it:
  // the system's arrow outside the program and over its caption; the
  // application-wide cursor over its client areas when one is set;
  // otherwise the control's own cursor (screen cursor 1 on the swatch and
  // the magnifier, none elsewhere).
  Shape ShapeOver(Point p) const {
    const Region r = RegionAt(p);
    if (r == Region::kOutside || r == Region::kTitle) return Shape::kArrow;
    if (app_cursor_ == kDragCursor) return Shape::kDrag;
    if (r == Region::kSwatch || r == Region::kMagnifier) return Shape::kPick;
    return Shape::kArrow;
  }

  // A new application-wide cursor shows at once; setting the one already
  // set changes nothing on the screen.
  void SetAppCursor(ScreenCursor cursor) {
    if (cursor == app_cursor_) return;
    app_cursor_ = cursor;
    shape_ = cursor == kDragCursor ? Shape::kDrag : ShapeOver(pointer_);
  }

  // Where the system puts the pointer for a jump: a point on no monitor
  // goes to the nearest point of the primary one.
  static Point Placed(Point p) {
    if (kPrimary.Contains(p) || kSecond.Contains(p)) return p;
    return {std::clamp(p.x, kPrimary.left, kPrimary.right - 1),
            std::clamp(p.y, kPrimary.top, kPrimary.bottom - 1)};
  }

  void Jump(Point to) {
    if (refuse_jumps_) return;
    pointer_ = Placed(to);
    jump_reported_ = true;
  }

  // Whether input there reaches a window of the program when nothing holds
  // the capture: outside it and over its caption it does not.
  bool ReachesProgram(Point p) const {
    const Region r = RegionAt(p);
    return r != Region::kOutside && r != Region::kTitle;
  }

  // A mouse message reached a window of the program. When it shows the
  // left button up, or is a new left press, the left press that joined a
  // drag is known to be over, even if its release went elsewhere.
  void Reached(bool left_press) {
    if (left_press || !Held(MouseButton::kLeft)) left_joined_ = false;
  }

  void MoveReported() {
    if (moving_) {
      // The system's move loop drags the window along.
      window_ = {move_start_.x + pointer_.x - move_anchor_.x,
                 move_start_.y + pointer_.y - move_anchor_.y};
      return;
    }
    if (capture_ != Holder::kNone || ReachesProgram(pointer_)) Reached(false);
    if (capture_ == Holder::kForm) {
      if (dragging_) Sample();
      return;
    }
    // With a capture elsewhere the pointer keeps its shape.
    if (capture_ == Holder::kNone) shape_ = ShapeOver(pointer_);
  }

  void Press(MouseButton b) {
    const bool left = b == MouseButton::kLeft;
    if (moving_) return;
    if (capture_ != Holder::kNone || ReachesProgram(pointer_)) Reached(left);
    if (capture_ != Holder::kNone) {
      // The holder gets the press; the window binds no press handler.
      if (capture_ == Holder::kForm && left) left_joined_ = true;
      if (capture_ == Holder::kMagnifier) MagnifierPick();
      return;
    }
    const Region r = RegionAt(pointer_);
    if (r == Region::kSwatch) {
      DragStart(pointer_);  // where the press was made, as its message tells
    } else if (r == Region::kTitle) {
      if (left) {
        moving_ = true;
        move_anchor_ = pointer_;
        move_start_ = window_;
      }
    } else {
      if (left) capture_ = CapturedByLeftPress(r);
      if (r == Region::kMagnifier) MagnifierPick();
    }
  }

  void Release(MouseButton b) {
    const bool left = b == MouseButton::kLeft;
    if (moving_) {
      if (left) moving_ = false;
      return;
    }
    if (capture_ != Holder::kNone || ReachesProgram(pointer_)) Reached(false);
    if (capture_ == Holder::kForm) {
      DragEnd();  // through the window's binding
      return;
    }
    if (capture_ != Holder::kNone) {
      if (left) capture_ = Holder::kNone;
      return;
    }
    if (RegionAt(pointer_) == Region::kSwatch) DragEnd();  // through the swatch's binding
  }

  // The holder gives up the capture. If the left button joined a drag that
  // another button began and is still down, the drag ends as at its
  // release; any other drag is stranded.
  void CancelMode() {
    if (capture_ == Holder::kNone) return;
    const bool form = capture_ == Holder::kForm;
    capture_ = Holder::kNone;
    if (form && left_joined_) {
      left_joined_ = false;
      DragEnd();
    }
  }

  // The drag origin is the press's own point: the program takes it from the
  // press message, not from a read of the pointer.
  void DragStart(Point pressed_at) {
    origin_ = pressed_at;
    if (!first_pick_) Jump(pick_);
    first_pick_ = false;
    SetAppCursor(kDragCursor);
    dragging_ = true;
    capture_ = Holder::kForm;
  }

  void DragEnd() {
    capture_ = Holder::kNone;
    Jump(origin_);
    dragging_ = false;
    SetAppCursor(0);
  }

  // A sample is taken where a read of the pointer says it is; a read that
  // fails keeps the pick where it was.
  void Sample() {
    if (!pointer_reads_fail_) pick_ = pointer_;
    ++samples_;
  }

  void MagnifierPick() { ++samples_; }  // the remembered point stays

  Layout layout_;
  // The pick state.
  bool first_pick_ = true;
  bool dragging_ = false;
  Point pick_;
  Point origin_;
  ScreenCursor app_cursor_ = 0;
  // The desktop.
  Point pointer_;
  Point window_;
  bool held_[3] = {false, false, false};
  Holder capture_ = Holder::kNone;
  bool left_joined_ = false;  // the left button went down during a drag, for the window
  bool moving_ = false;
  Point move_anchor_;
  Point move_start_;
  bool refuse_jumps_ = false;
  bool pointer_reads_fail_ = false;
  bool jump_reported_ = false;
  Shape shape_ = Shape::kArrow;
  int samples_ = 0;
};

// ---- The program ------------------------------------------------------------------

// Tintova started on a fresh simulated desktop with two monitors.
class Program {
 public:
  Program() {
    sim_.SetMonitors({kPrimary, kSecond});
    sim_.SetScreenPattern(UniqueColor);
    runtime_ = std::make_unique<framework::Runtime>(sim_);
    tintova::RunProgram();
    pick_cursor_ = PickCursorOf(sim_);
    drag_cursor_ = DragCursorOf(sim_);
  }
  ~Program() { runtime_.reset(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  tintova::MainWindow& form() const {
    return static_cast<tintova::MainWindow&>(*framework::TheApplication()->MainForm());
  }

  void Apply(const Event& e, Point target) {
    sim_.ClearCalls();
    switch (e.kind) {
      case Kind::kMove:
        sim_.MoveTo(target);
        break;
      case Kind::kDoubleClick:
        sim_.QuickNextPress();
        sim_.Press(e.button);
        break;
      case Kind::kPress:
        sim_.Press(e.button);
        break;
      case Kind::kRelease:
        sim_.Release(e.button);
        break;
      case Kind::kStealCapture:
        sim_.TakeCaptureAway();
        break;
      case Kind::kCancelMode:
        sim_.SendCancelMode();
        break;
      case Kind::kRefuseJumps:
        sim_.faults.refuse_jumps = true;
        break;
      case Kind::kAllowJumps:
        sim_.faults.refuse_jumps = false;
        break;
      case Kind::kFailPointerReads:
        sim_.faults.fail_pointer_reads = true;
        break;
      case Kind::kReadPointerAgain:
        sim_.faults.fail_pointer_reads = false;
        break;
    }
  }

  Observed Now() {
    Observed o;
    o.first_pick = form().picker().FirstPick();
    o.dragging = form().picker().Dragging();
    o.capture = HolderOf(sim_.CaptureOwner());
    o.app_cursor = framework::TheScreen()->Cursor();
    o.pick = form().picker().PickPoint();
    o.origin = form().picker().DragOrigin();
    o.pointer = sim_.Pointer();
    o.window = form().Window()->Bounds().TopLeft();
    const platform::sim::CursorId shown = sim_.ShownCursor();
    o.shape = shown == SimDesktop::kArrow ? Shape::kArrow
              : shown == pick_cursor_     ? Shape::kPick
              : shown == drag_cursor_     ? Shape::kDrag
                                          : Shape::kOther;
    o.samples = CountOf(sim_.Calls(), "ScreenRead");
    return o;
  }

  // What must hold after any input: nothing held, nothing reported.
  std::string Leftovers() const {
    // A drag holds the screen while its capture lasts, and nothing else does.
    const int may_hold = sim_.CaptureOwner() == form().Window() ? 1 : 0;
    if (sim_.ScreenContextsHeld() > may_hold) return "a screen context is held outside a drag";
    if (!sim_.Boxes().empty()) return "an error box showed: " + sim_.Boxes().back().text;
    if (sim_.ClipboardOpen()) return "the clipboard was left open";
    if (sim_.LiveBlocks() != 0) return "a memory block was left behind";
    if (sim_.QuitPosted()) return "the program ended";
    return {};
  }

 private:
  // The part that holds the capture through the window that the system says
  // holds it: the holding control, or the nearest part around it.
  Holder HolderOf(const NativeWindow* w) {
    if (w == nullptr) return Holder::kNone;
    const framework::Control* holder = framework::TheApplication()->Mouse().Holder();
    if (holder == nullptr || holder->Host()->Window() != w) return Holder::kOther;
    const std::pair<const framework::Control*, Holder> parts[] = {
        {&form(), Holder::kForm},
        {form().swatch, Holder::kSwatch},
        {form().magnifier, Holder::kMagnifier},
        {form().magnifier_frame, Holder::kMagnifierFrame},
        {form().readout_panel, Holder::kReadoutPanel},
        {form().body, Holder::kBody}};
    for (const framework::Control* c = holder; c != nullptr; c = c->Parent()) {
      for (const auto& [part, id] : parts) {
        if (part == c) return id;
      }
    }
    return Holder::kOther;
  }

  SimDesktop sim_;
  std::unique_ptr<framework::Runtime> runtime_;
  platform::sim::CursorId pick_cursor_ = 0;
  platform::sim::CursorId drag_cursor_ = 0;
};

// ---- Running, checking and shrinking ---------------------------------------------

struct Divergence {
  std::size_t at = 0;  // index of the event after which model and program differ
  std::string field;   // what differs, for keeping the same fault while shrinking
  std::string detail;
};

// Checks the program against the model after one more event.
std::optional<Divergence> Check(std::size_t at, const Model& model, Program& program) {
  const std::string leftovers = program.Leftovers();
  if (!leftovers.empty()) return Divergence{at, "leftovers", leftovers};
  const std::string difference = FirstDifference(model.Now(), program.Now());
  if (difference.empty()) return std::nullopt;
  return Divergence{at, difference.substr(0, difference.find(':')), difference};
}

// Runs a sequence from a fresh start; with a log, writes each event given.
std::optional<Divergence> Replay(const std::vector<Event>& events,
                                 std::vector<std::string>* log = nullptr) {
  Program program;
  Model model(LayoutOf(program.form()), program.form().Window()->Bounds().TopLeft());
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    if (!model.Allows(e)) continue;  // the shrinking removed what made it possible
    const Point target = model.Target(e);
    if (log != nullptr) log->push_back(Describe(e, target));
    program.Apply(e, target);
    model.Apply(e, target);
    if (auto divergence = Check(i, model, program)) return divergence;
  }
  return std::nullopt;
}

Event Generate(Random& random, const Model& model) {
  Event e;
  e.u = static_cast<std::uint16_t>(random.Below(65536));
  e.v = static_cast<std::uint16_t>(random.Below(65536));
  const int b = random.Below(4);
  e.button = b < 2 ? MouseButton::kLeft : b == 2 ? MouseButton::kRight : MouseButton::kMiddle;
  const int roll = random.Below(100);
  if (roll < 40) {
    // Weighted towards the parts of the window where something happens.
    static const std::pair<Spot, int> kSpots[] = {
        {Spot::kSwatch, 16},        {Spot::kMagnifier, 10},     {Spot::kHex, 6},
        {Spot::kReadouts, 3},       {Spot::kMagnifierFrame, 2}, {Spot::kBodyEdge, 2},
        {Spot::kTitle, 10},         {Spot::kTitleButtons, 3},   {Spot::kPrimaryMonitor, 14},
        {Spot::kSecondMonitor, 10}, {Spot::kOffMonitors, 6},    {Spot::kNearPick, 10},
        {Spot::kAtDragOrigin, 8}};
    int pick = random.Below(100);
    for (const auto& [spot, weight] : kSpots) {
      e.spot = spot;
      if ((pick -= weight) < 0) break;
    }
    return e;
  }
  if (roll < 84) {
    // A press of a button that is up or the release of one that is held.
    const bool press = roll < 62;
    for (int tries = 0; tries < 3 && model.Held(e.button) == press; ++tries) {
      e.button = static_cast<MouseButton>((static_cast<int>(e.button) + 1) % 3);
    }
    e.kind = model.Held(e.button) ? Kind::kRelease : Kind::kPress;
    return e;
  }
  if (roll < 96) {
    e.kind = roll < 89 ? Kind::kDoubleClick : roll < 93 ? Kind::kStealCapture : Kind::kCancelMode;
    return e;
  }
  // Faults of the system, each undone more often than it is made.
  const int fault = random.Below(10);
  e.kind = fault < 2   ? Kind::kRefuseJumps
           : fault < 6 ? Kind::kAllowJumps
           : fault < 7 ? Kind::kFailPointerReads
                       : Kind::kReadPointerAgain;
  return e;
}

// Whether the sequence still diverges the same way; trims it after the divergence.
bool StillFails(std::vector<Event>& events, const std::string& field) {
  const auto divergence = Replay(events);
  if (!divergence || divergence->field != field) return false;
  events.resize(divergence->at + 1);
  return true;
}

// The shortest failing sequence found: the shortest failing tail first, then
// chunks and single events removed while it still fails.
std::vector<Event> Shrink(std::vector<Event> events, const std::string& field) {
  for (std::size_t length = 1; length < events.size(); length *= 2) {
    std::vector<Event> tail(events.end() - static_cast<long>(length), events.end());
    if (StillFails(tail, field)) {
      events = std::move(tail);
      break;
    }
  }
  for (std::size_t chunk = events.size() / 2; chunk >= 1; chunk /= 2) {
    for (int pass = 0; pass < (chunk == 1 ? 4 : 1); ++pass) {
      bool removed = false;
      for (std::size_t start = 0; start < events.size();) {
        std::vector<Event> candidate(events.begin(), events.begin() + static_cast<long>(start));
        candidate.insert(candidate.end(),
                         events.begin() + static_cast<long>(std::min(start + chunk, events.size())),
                         events.end());
        if (!candidate.empty() && StillFails(candidate, field)) {
          events = std::move(candidate);
          removed = true;
        } else {
          start += chunk;
        }
      }
      if (!removed) break;
    }
  }
  return events;
}

int EventsPerSeed() {
  const char* setting = std::getenv("TINTOVA_MODEL_EVENTS");
  const int events = setting != nullptr ? std::atoi(setting) : 0;
  return events > 0 ? events : kDefaultEvents;
}

class PickModel : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(PickModel, ProgramFollowsTheModelOverRandomInput) {
  const std::uint64_t seed = GetParam();
  const int count = EventsPerSeed();
  Random random(seed);
  std::vector<Event> events;
  events.reserve(static_cast<std::size_t>(count));
  std::optional<Divergence> divergence;
  {
    Program program;
    Model model(LayoutOf(program.form()), program.form().Window()->Bounds().TopLeft());
    const auto at_start = Check(0, model, program);
    ASSERT_FALSE(at_start) << "at start: " << at_start->detail;
    for (int i = 0; i < count && !divergence; ++i) {
      const Event e = Generate(random, model);
      events.push_back(e);
      if (!model.Allows(e)) continue;
      const Point target = model.Target(e);
      program.Apply(e, target);
      model.Apply(e, target);
      divergence = Check(events.size() - 1, model, program);
    }
  }
  if (!divergence) return;
  events.resize(divergence->at + 1);
  const std::vector<Event> shortest = Shrink(events, divergence->field);
  std::vector<std::string> log;
  const auto again = Replay(shortest, &log);
  std::ostringstream report;
  report << "seed " << seed << ": after event " << divergence->at << ", " << divergence->detail
         << "\nshortest sequence that reproduces it (" << log.size() << " events):\n";
  for (std::size_t i = 0; i < log.size(); ++i) report << "  " << i + 1 << ". " << log[i] << "\n";
  report << "  -> " << (again ? again->detail : std::string("(no longer reproduces)"));
  ADD_FAILURE() << report.str();
}

INSTANTIATE_TEST_SUITE_P(Seeds, PickModel, ::testing::Values<std::uint64_t>(1, 7, 42, 1234, 99991),
                         [](const ::testing::TestParamInfo<std::uint64_t>& p) {
                           return "Seed" + std::to_string(p.param);
                         });

// ---- Regressions found with the model ---------------------------------------------

namespace regressions {

using framework::kDefaultCursor;

struct EarlierLeftPress {
  const char* name;
  // An earlier drag that the left button joined, its release gone elsewhere.
  void (*earlier)(TintovaTest&);
  MouseButton later;  // the button of the later drag
};

void PrintTo(const EarlierLeftPress& e, std::ostream* os) { *os << e.name; }

class CancelModeAfterAnEarlierLeftPress : public TintovaTest,
                                          public ::testing::WithParamInterface<EarlierLeftPress> {};

// Cancel mode raises a release only for a left press whose button is, as far
// as the program has seen, still down. A left press that joined an earlier
// drag and was released since over another window once made cancel mode
// end a later drag as if that button had just come up.
TEST_P(CancelModeAfterAnEarlierLeftPress, StrandsTheLaterDrag) {
  const EarlierLeftPress& e = GetParam();
  e.earlier(*this);
  PressOn(form().swatch, e.later);
  sim.MoveTo({500, 400});
  sim.SendCancelMode();
  EXPECT_TRUE(form().picker().Dragging());
  EXPECT_EQ(sim.CaptureOwner(), nullptr);
  EXPECT_EQ(framework::TheScreen()->Cursor(), kDragCursor);
  EXPECT_EQ(sim.Pointer(), Point(500, 400));
  sim.Release(e.later);
  EXPECT_TRUE(form().picker().Dragging());
}

const EarlierLeftPress kEarlierLeftPresses[] = {
    {"ReleasedOverTheSwatchThenALeftDrag",
     [](TintovaTest& t) {
       t.PressOn(t.form().swatch, MouseButton::kRight);
       t.sim.MoveTo({400, 300});
       t.sim.Press(MouseButton::kLeft);
       t.sim.Release(MouseButton::kRight);  // ends the drag: the pointer is back on the swatch
       t.sim.Release(MouseButton::kLeft);
     },
     MouseButton::kLeft},
    {"ReleasedOverTheSwatchThenAMiddleDrag",
     [](TintovaTest& t) {
       t.PressOn(t.form().swatch, MouseButton::kRight);
       t.sim.MoveTo({400, 300});
       t.sim.Press(MouseButton::kLeft);
       t.sim.Release(MouseButton::kRight);
       t.sim.Release(MouseButton::kLeft);
     },
     MouseButton::kMiddle},
    {"ReleasedOverAnotherProgramThenALeftDrag",
     [](TintovaTest& t) {
       t.PressOn(t.form().swatch, MouseButton::kMiddle);
       t.sim.MoveTo({400, 300});
       t.sim.Press(MouseButton::kLeft);
       t.sim.TakeCaptureAway();
       t.sim.Release(MouseButton::kLeft);
       t.sim.Release(MouseButton::kMiddle);
     },
     MouseButton::kLeft},
};

INSTANTIATE_TEST_SUITE_P(Regressions, CancelModeAfterAnEarlierLeftPress,
                         ::testing::ValuesIn(kEarlierLeftPresses),
                         [](const ::testing::TestParamInfo<EarlierLeftPress>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace regressions

}  // namespace
}  // namespace tintova_test
