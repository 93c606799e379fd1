// Faults at the platform calls that can fail, injected in the simulated
// desktop: alone, repeated, in the middle of a drag, and combined with
// cancel-mode or a stolen capture. Each leaves no crash, the documented
// result, nothing held, and a picker that works once the fault is gone.
#include <algorithm>
#include <cstdio>
#include <string>

#include "framework/exceptions.h"
#include "tintova_fixture.h"

namespace tintova_test {
namespace {

using namespace framework;

constexpr const char* kNoCanvas = "Canvas does not allow drawing.";
constexpr const char* kAccessDenied = "System Error.  Code: 5.\r\nAccess is denied.";
constexpr ScreenCursor kDragCursor = 2;

std::string HexOf(ColorRef c) {
  char out[8];
  std::snprintf(out, sizeof out, "%02X%02X%02X", base::RedOf(c), base::GreenOf(c), base::BlueOf(c));
  return out;
}

class FaultTest : public TintovaTest {
 protected:
  Point Swatch() { return CenterOf(form().swatch); }
  int Samples() { return CountOf(sim.Calls(), "ScreenRead"); }

  void ExpectNothingHeld() {
    EXPECT_EQ(sim.ScreenContextsHeld(), 0);
    EXPECT_FALSE(sim.ClipboardOpen());
    EXPECT_EQ(sim.LiveBlocks(), 0);
    for (const platform::sim::ShownBox& box : sim.Boxes()) EXPECT_FALSE(box.capture_held);
  }

  // With every fault gone, a drag picks and returns and a click copies.
  // Whatever state the pick was left in, a press on the swatch starts afresh.
  void ExpectUsable() {
    SCOPED_TRACE("usable afterwards");
    sim.faults = {};
    const std::size_t boxes = sim.Boxes().size();
    const Point to{321, 234};
    PressOn(form().swatch);
    EXPECT_TRUE(form().picker().Dragging());
    EXPECT_EQ(sim.CaptureOwner(), form().Window());
    sim.MoveTo(to);
    sim.Release();
    EXPECT_EQ(form().picker().PickPoint(), to);
    EXPECT_EQ(sim.Pointer(), Swatch());
    EXPECT_FALSE(form().picker().Dragging());
    EXPECT_EQ(sim.CaptureOwner(), nullptr);
    EXPECT_EQ(TheScreen()->Cursor(), kDefaultCursor);
    EXPECT_EQ(Shown(form().swatch, {11, 11}), UniqueColor(to));
    ClickOn(form().hex_button);
    EXPECT_EQ(sim.ClipboardText(), "#" + HexOf(UniqueColor(to)));
    EXPECT_EQ(sim.Boxes().size(), boxes);
    ExpectNothingHeld();
  }

  // Every way the picker is used: drags with each button, one ended by
  // cancel mode, one whose capture is stolen, magnifier picks, a copy and
  // the topmost toggle.
  void UseEverything() {
    DragTo({400, 300});
    PressOn(form().swatch, MouseButton::kRight);
    sim.MoveTo({410, 310});
    sim.Press(MouseButton::kLeft);
    sim.SendCancelMode();
    sim.Release(MouseButton::kLeft);
    sim.Release(MouseButton::kRight);
    PressOn(form().swatch, MouseButton::kMiddle);
    sim.MoveTo({420, 320});
    sim.TakeCaptureAway();
    sim.MoveTo({430, 330});
    sim.Release(MouseButton::kMiddle);
    for (const MouseButton b : {MouseButton::kLeft, MouseButton::kRight}) {
      PressOn(form().magnifier, b);
      sim.Release(b);
    }
    ClickOn(form().hex_button);
    ClickOn(form().topmost_button);
    ClickOn(form().topmost_button);
  }
};

// ---- Every fault, throughout a session ------------------------------------------

struct Fault {
  const char* name;
  void (*inject)(SimDesktop&);
  const char* box;  // the text of every error box it brings; null: it brings none
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class EveryFault : public FaultTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(EveryFault, LeavesNothingHeldAndThePickerUsable) {
  const Fault& f = GetParam();
  f.inject(sim);
  UseEverything();
  if (f.box == nullptr) {
    EXPECT_TRUE(sim.Boxes().empty());
  } else {
    EXPECT_FALSE(sim.Boxes().empty());
    for (const platform::sim::ShownBox& box : sim.Boxes()) {
      EXPECT_EQ(box.text, f.box);
      EXPECT_EQ(box.caption, "Tintova");
    }
  }
  EXPECT_FALSE(sim.QuitPosted());
  ExpectNothingHeld();
  ExpectUsable();
}

const Fault kFaults[] = {
    {"ScreenContextMissing", [](SimDesktop& s) { s.faults.fail_screen = true; }, kNoCanvas},
    {"PixelsUnreadable", [](SimDesktop& s) { s.faults.fail_pixel_reads = true; }, nullptr},
    {"JumpsRefused", [](SimDesktop& s) { s.faults.refuse_jumps = true; }, nullptr},
    {"CaptureRefused", [](SimDesktop& s) { s.faults.refuse_capture = true; }, nullptr},
    {"PointerUnreadable", [](SimDesktop& s) { s.faults.fail_pointer_reads = true; }, nullptr},
    {"TopmostRefused", [](SimDesktop& s) { s.faults.refuse_topmost = true; }, nullptr},
    {"ClipboardHeldElsewhere", [](SimDesktop& s) { s.faults.clipboard_busy_for = -1; },
     kAccessDenied},
    {"ScreenUnreadableInTheSession", [](SimDesktop& s) { s.faults.screen_unreadable = true; },
     tintova::kScreenUnreadable.data()},
};

// Where the session lets no program read the screen, a press that would pick
// says why, once per press, and changes nothing: no capture, no jump, the
// prompt stays.
TEST_F(FaultTest, UnreadableScreenSaysWhyAtEachPressAndPicksNothing) {
  sim.faults.screen_unreadable = true;
  const auto shown = [this] {
    const framework::PixelBuffer& view = form().magnifier->Buffer();
    return std::vector<base::Argb>(view.Bits(), view.Bits() + view.Width() * view.Height());
  };
  const std::vector<base::Argb> prompt = shown();
  for (const framework::Control* pressed :
       {static_cast<const framework::Control*>(form().swatch),
        static_cast<const framework::Control*>(form().magnifier)}) {
    SCOPED_TRACE(pressed->Name());
    const std::size_t boxes = sim.Boxes().size();
    PressOn(pressed);
    const Point pointer = sim.Pointer();
    sim.MoveTo({300, 200});
    sim.Release();
    ASSERT_EQ(sim.Boxes().size(), boxes + 1);
    EXPECT_EQ(sim.Boxes().back().text, tintova::kScreenUnreadable);
    EXPECT_EQ(sim.Boxes().back().icon, platform::BoxIcon::kError);
    EXPECT_FALSE(sim.Boxes().back().capture_held);
    EXPECT_FALSE(form().picker().Dragging());
    EXPECT_EQ(sim.CaptureOwner(), nullptr);
    EXPECT_EQ(sim.Pointer(), Point(300, 200)) << "no jump from " << pointer.x << "," << pointer.y;
    EXPECT_TRUE(form().picker().FirstPick());
    EXPECT_EQ(shown(), prompt);
  }
  EXPECT_FALSE(sim.QuitPosted());
}

INSTANTIATE_TEST_SUITE_P(Faults, EveryFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& p) {
                           return std::string(p.param.name);
                         });

// ---- The screen context missing at a drag's first sample ------------------------

enum class Missing : std::uint8_t {
  kFromTheFirstMove,  // the first drag of the run: its first move samples
  kAtTheJumpToPick,   // a later drag: the press's jump to the last pick samples
};

struct ContextMissing {
  const char* name;
  Missing when;
  MouseButton button;
  bool left_joins;  // the left button goes down before the failing sample
  int drags;        // drags made while the context stays missing
  bool stranded;    // what the error handler's cancel mode leaves
};

void PrintTo(const ContextMissing& c, std::ostream* os) { *os << c.name; }

class ScreenContextMissing : public FaultTest,
                             public ::testing::WithParamInterface<ContextMissing> {};

// The failing sample raises; before its box shows, the error handling
// cancels the capture. That strands the drag, unless the left button joined
// a drag that another button began: then its release is raised and the
// drag ends as at a release. Whatever the sample had not written yet stays
// as it was; the pick point already holds the new position.
TEST_P(ScreenContextMissing, ShowsABoxForEachDragAndChangesNothingButThePickPoint) {
  const ContextMissing& c = GetParam();
  if (c.when == Missing::kAtTheJumpToPick) DragTo({500, 500});
  const std::string hex = form().hex_button->Caption();
  const ColorRef swatch = Shown(form().swatch, {11, 11});
  const ColorRef view = ViewPixel(10, 10);
  if (c.when == Missing::kAtTheJumpToPick) sim.faults.fail_screen = true;
  for (int drag = 1; drag <= c.drags; ++drag) {
    SCOPED_TRACE(drag);
    PressOn(form().swatch, c.button);
    Point failed_at{500, 500};  // the jump's sample
    if (c.when == Missing::kFromTheFirstMove) {
      if (c.left_joins) sim.Press(MouseButton::kLeft);
      sim.faults.fail_screen = true;
      failed_at = {400 + drag, 300};
      sim.MoveTo(failed_at);
    }
    ASSERT_EQ(sim.Boxes().size(), static_cast<std::size_t>(drag));
    const platform::sim::ShownBox& box = sim.Boxes().back();
    EXPECT_EQ(box.text, kNoCanvas);
    EXPECT_EQ(box.caption, "Tintova");
    EXPECT_EQ(box.icon, platform::BoxIcon::kError);
    EXPECT_EQ(box.owner, form().Window());
    EXPECT_FALSE(box.capture_held);
    EXPECT_EQ(sim.CaptureOwner(), nullptr);
    EXPECT_EQ(form().picker().PickPoint(), failed_at);
    EXPECT_EQ(form().hex_button->Caption(), hex);
    EXPECT_EQ(Shown(form().swatch, {11, 11}), swatch);
    EXPECT_EQ(ViewPixel(10, 10), view);
    EXPECT_EQ(sim.ScreenContextsHeld(), 0);
    EXPECT_EQ(form().picker().Dragging(), c.stranded);
    EXPECT_EQ(TheScreen()->Cursor(), c.stranded ? kDragCursor : kDefaultCursor);
    if (!c.stranded) {
      EXPECT_EQ(sim.Pointer(), Swatch());
    }
    // Nothing reaches the window any more: no sample, no further box.
    sim.ClearCalls();
    sim.MoveTo({420, 320});
    EXPECT_EQ(Samples(), 0);
    if (c.left_joins) sim.Release(MouseButton::kLeft);
    sim.Release(c.button);
    EXPECT_EQ(sim.Boxes().size(), static_cast<std::size_t>(drag));
  }
  EXPECT_FALSE(sim.QuitPosted());
  ExpectNothingHeld();
  ExpectUsable();
}

const ContextMissing kContextsMissing[] = {
    {"LeftDragFromTheFirstMove", Missing::kFromTheFirstMove, MouseButton::kLeft, false, 1, true},
    {"MiddleDragFromTheFirstMove", Missing::kFromTheFirstMove, MouseButton::kMiddle, false, 1,
     true},
    {"RightDragTheLeftButtonJoinedEnds", Missing::kFromTheFirstMove, MouseButton::kRight, true, 1,
     false},
    {"AtTheJumpToPickForSeveralDrags", Missing::kAtTheJumpToPick, MouseButton::kLeft, false, 3,
     true},
};

INSTANTIATE_TEST_SUITE_P(Faults, ScreenContextMissing, ::testing::ValuesIn(kContextsMissing),
                         [](const ::testing::TestParamInfo<ContextMissing>& p) {
                           return std::string(p.param.name);
                         });

// ---- The magnifier press --------------------------------------------------------

struct MagnifierFault {
  const char* name;
  void (*inject)(SimDesktop&);
  bool box;          // the error box shows
  bool swatch_kept;  // otherwise the swatch turns black and the readouts zero
};

void PrintTo(const MagnifierFault& f, std::ostream* os) { *os << f.name; }

class MagnifierPressFault : public FaultTest,
                            public ::testing::WithParamInterface<MagnifierFault> {};

TEST_P(MagnifierPressFault, KeepsThePickPointAndLeavesNothingCaptured) {
  const MagnifierFault& f = GetParam();
  DragTo({400, 300});
  const ColorRef swatch = Shown(form().swatch, {11, 11});
  const std::string hex = form().hex_button->Caption();
  f.inject(sim);
  std::size_t boxes = 0;
  for (const MouseButton b : {MouseButton::kLeft, MouseButton::kRight, MouseButton::kMiddle}) {
    SCOPED_TRACE(static_cast<int>(b));
    PressOn(form().magnifier, b);
    sim.Release(b);
    boxes += f.box ? 1 : 0;
    EXPECT_EQ(sim.Boxes().size(), boxes);
    EXPECT_EQ(form().picker().PickPoint(), Point(400, 300));
    EXPECT_EQ(sim.CaptureOwner(), nullptr);
    EXPECT_EQ(Shown(form().swatch, {11, 11}), f.swatch_kept ? swatch : base::Rgb(0, 0, 0));
    EXPECT_EQ(form().hex_button->Caption(), f.swatch_kept ? hex : "000000");
  }
  ExpectNothingHeld();
  ExpectUsable();
}

const MagnifierFault kMagnifierFaults[] = {
    {"ScreenContextMissing", [](SimDesktop& s) { s.faults.fail_screen = true; }, true, true},
    {"PixelUnreadable", [](SimDesktop& s) { s.faults.fail_pixel_reads = true; }, false, false},
};

INSTANTIATE_TEST_SUITE_P(Faults, MagnifierPressFault, ::testing::ValuesIn(kMagnifierFaults),
                         [](const ::testing::TestParamInfo<MagnifierFault>& p) {
                           return std::string(p.param.name);
                         });

// ---- Refused jumps and refused capture ------------------------------------------

constexpr Point kDesktop{900, 650};

struct RefusedJumpBack {
  const char* name;
  // Ends a drag with jumps refused; returns where the pointer then is.
  Point (*end_drag)(FaultTest&);
};

void PrintTo(const RefusedJumpBack& r, std::ostream* os) { *os << r.name; }

class RefusedJumpBackTest : public FaultTest,
                            public ::testing::WithParamInterface<RefusedJumpBack> {};

TEST_P(RefusedJumpBackTest, EndsTheDragWithThePointerWhereItIs) {
  DragTo({400, 300});
  const Point at = GetParam().end_drag(*this);
  EXPECT_FALSE(form().picker().Dragging());
  EXPECT_EQ(TheScreen()->Cursor(), kDefaultCursor);
  EXPECT_EQ(sim.CaptureOwner(), nullptr);
  EXPECT_EQ(sim.Pointer(), at);
  EXPECT_EQ(form().picker().DragOrigin(), Swatch());
  EXPECT_TRUE(sim.Boxes().empty());
  ExpectNothingHeld();
  ExpectUsable();
}

const RefusedJumpBack kRefusedJumpBacks[] = {
    {"CancelModeEndingADragTheLeftButtonJoined",
     [](FaultTest& t) {
       t.PressOn(t.form().swatch, MouseButton::kRight);
       t.sim.MoveTo({410, 310});
       t.sim.Press(MouseButton::kLeft);
       t.sim.faults.refuse_jumps = true;
       t.sim.SendCancelMode();
       t.sim.Release(MouseButton::kLeft);
       t.sim.Release(MouseButton::kRight);
       return Point{410, 310};
     }},
    {"ReleaseOverTheSwatchEndingAStrandedDrag",
     [](FaultTest& t) {
       t.PressOn(t.form().swatch);
       t.sim.MoveTo({410, 310});
       t.sim.TakeCaptureAway();
       t.sim.Release();
       t.sim.faults.refuse_jumps = true;
       t.sim.MoveTo(kDesktop);
       t.sim.Press(MouseButton::kRight);
       const Point corner = t.form().swatch->ClientToScreen({3, 19});
       t.sim.MoveTo(corner);
       t.sim.Release(MouseButton::kRight);
       EXPECT_EQ(t.sim.ShownCursor(), PickCursorOf(t.sim));
       return corner;
     }},
};

INSTANTIATE_TEST_SUITE_P(Faults, RefusedJumpBackTest, ::testing::ValuesIn(kRefusedJumpBacks),
                         [](const ::testing::TestParamInfo<RefusedJumpBack>& p) {
                           return std::string(p.param.name);
                         });

class RefusedCapture : public FaultTest, public ::testing::WithParamInterface<MouseButton> {};

// Nothing examines the capture request: the drag starts stranded, samples
// nothing, and the next release over the swatch ends it.
TEST_P(RefusedCapture, StrandsTheDragFromItsStart) {
  const MouseButton b = GetParam();
  sim.faults.refuse_capture = true;
  PressOn(form().swatch, b);
  EXPECT_TRUE(form().picker().Dragging());
  EXPECT_FALSE(form().picker().FirstPick());
  EXPECT_EQ(TheScreen()->Cursor(), kDragCursor);
  EXPECT_EQ(sim.CaptureOwner(), nullptr);
  sim.ClearCalls();
  sim.MoveTo({400, 300});
  EXPECT_EQ(Samples(), 0);
  EXPECT_EQ(form().picker().PickPoint(), Point(0, 0));
  MoveOnto(form().swatch);
  sim.Release(b);
  EXPECT_FALSE(form().picker().Dragging());
  EXPECT_EQ(TheScreen()->Cursor(), kDefaultCursor);
  EXPECT_EQ(sim.Pointer(), Swatch());
  EXPECT_TRUE(sim.Boxes().empty());
  ExpectNothingHeld();
  ExpectUsable();
}

std::string ButtonName(const ::testing::TestParamInfo<MouseButton>& p) {
  static const char* const kNames[] = {"Left", "Right", "Middle"};
  return kNames[static_cast<int>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedCapture,
                         ::testing::Values(MouseButton::kLeft, MouseButton::kRight,
                                           MouseButton::kMiddle),
                         ButtonName);

// ---- The topmost band -----------------------------------------------------------

TEST_F(FaultTest, RefusedTopmostLeavesButtonAndBandApartUntilTheNextClick) {
  sim.faults.refuse_topmost = true;
  ClickOn(form().topmost_button);
  EXPECT_TRUE(form().topmost_button->Down());
  EXPECT_FALSE(form().Window()->IsTopmost());
  EXPECT_TRUE(sim.Boxes().empty());
  sim.faults.refuse_topmost = false;
  ClickOn(form().topmost_button);
  EXPECT_FALSE(form().topmost_button->Down());
  EXPECT_FALSE(form().Window()->IsTopmost());
  ClickOn(form().topmost_button);
  EXPECT_TRUE(form().topmost_button->Down());
  EXPECT_TRUE(form().Window()->IsTopmost());
  ExpectUsable();
}

struct BoxBand {
  const char* name;
  bool refuse_out;   // stepping out of the band before the box is refused
  bool refuse_back;  // putting the window back afterwards is refused
  bool topmost_during_box;
  bool topmost_after;
};

void PrintTo(const BoxBand& b, std::ostream* os) { *os << b.name; }

class AboutBoxBand : public FaultTest, public ::testing::WithParamInterface<BoxBand> {};

TEST_P(AboutBoxBand, RefusalShowsTheBoxAndTheNextClickAgreesAgain) {
  const BoxBand& b = GetParam();
  ClickOn(form().topmost_button);
  sim.faults.refuse_topmost = b.refuse_out;
  sim.on_box = [&](const platform::sim::ShownBox&) { sim.faults.refuse_topmost = b.refuse_back; };
  ClickOn(form().about_button);
  sim.on_box = nullptr;
  sim.faults.refuse_topmost = false;
  ASSERT_EQ(sim.Boxes().size(), 1u);
  EXPECT_EQ(sim.Boxes()[0].owner_topmost, b.topmost_during_box);
  EXPECT_EQ(form().Window()->IsTopmost(), b.topmost_after);
  EXPECT_TRUE(form().topmost_button->Down());
  ClickOn(form().topmost_button);
  EXPECT_FALSE(form().topmost_button->Down());
  EXPECT_FALSE(form().Window()->IsTopmost());
}

const BoxBand kBoxBands[] = {
    {"StepOutRefused", true, false, true, true},
    {"PutBackRefused", false, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Faults, AboutBoxBand, ::testing::ValuesIn(kBoxBands),
                         [](const ::testing::TestParamInfo<BoxBand>& p) {
                           return std::string(p.param.name);
                         });

// ---- Cursors --------------------------------------------------------------------

TEST_F(FaultTest, CursorNumberWithoutAnEntryShowsTheArrow) {
  for (const ScreenCursor number : {ScreenCursor{0}, ScreenCursor{3}, ScreenCursor{7}, kCrossCursor,
                                    ScreenCursor{32767}, ScreenCursor{-32768}}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(TheScreen()->Cursors(number), nullptr);
  }
  MoveOnto(form().swatch);
  TheScreen()->SetCursor(7);
  EXPECT_EQ(sim.ShownCursor(), SimDesktop::kArrow);
  TheScreen()->SetCursor(kDefaultCursor);
  EXPECT_EQ(sim.ShownCursor(), PickCursorOf(sim));
  ExpectUsable();
}

struct MissingCursor {
  const char* name;
  bool pick_cursor_shows;  // over the swatch and the magnifier
  bool drag_cursor_shows;  // during the drag
};

void PrintTo(const MissingCursor& m, std::ostream* os) { *os << m.name; }

class CursorsMissing : public FaultTest, public ::testing::WithParamInterface<MissingCursor> {
  // The system refuses to make the cursors that are missing.
  void BeforeStart() override {
    const platform::CursorImage pick = PickCursorPicture(32);
    const platform::CursorImage drag = DragCursorPicture(32);
    const MissingCursor missing = GetParam();
    sim.faults.refuse_cursors = [=](const platform::CursorImage& image) {
      return (!missing.pick_cursor_shows && image == pick) ||
             (!missing.drag_cursor_shows && image == drag);
    };
  }
};

TEST_P(CursorsMissing, ShowTheArrowInTheirPlaceOnly) {
  const MissingCursor& m = GetParam();
  const auto pick = m.pick_cursor_shows ? PickCursorOf(sim) : SimDesktop::kArrow;
  const auto drag = m.drag_cursor_shows ? DragCursorOf(sim) : SimDesktop::kArrow;
  MoveOnto(form().magnifier);
  EXPECT_EQ(sim.ShownCursor(), pick);
  MoveOnto(form().swatch);
  EXPECT_EQ(sim.ShownCursor(), pick);
  sim.Press();
  EXPECT_EQ(sim.ShownCursor(), drag);
  sim.MoveTo(kDesktop);
  EXPECT_EQ(sim.ShownCursor(), drag);
  EXPECT_TRUE(form().picker().Dragging());
  sim.Release();
  EXPECT_EQ(sim.ShownCursor(), pick);
  EXPECT_EQ(form().picker().PickPoint(), kDesktop);
  EXPECT_TRUE(sim.Boxes().empty());
  ExpectUsable();
}

const MissingCursor kMissingCursors[] = {
    {"PickCursor", false, true},
    {"DragCursor", true, false},
    {"Both", false, false},
};

INSTANTIATE_TEST_SUITE_P(Faults, CursorsMissing, ::testing::ValuesIn(kMissingCursors),
                         [](const ::testing::TestParamInfo<MissingCursor>& p) {
                           return std::string(p.param.name);
                         });

// ---- An error while the capture is cancelled ----------------------------------

// Raises from a control's events while armed, as a faulty handler would.
struct FaultyHandlers {
  bool armed = true;
  void RaiseOnMove(const MouseArgs& /*args*/) {
    if (armed) throw framework::Exception("Raised by a move");
  }
  void RaiseOnRelease(const MouseArgs& /*args*/) {
    if (armed) throw framework::Exception("Raised by the release");
  }
};

// A handler raises while a control holds the capture for a left press: the
// error handling cancels the capture, which raises the release, whose
// handler raises too. Neither error may leave the error handling (out of the
// system's dispatch, it would end the program): each shows in a box of its
// own, and the program runs on.
TEST_F(FaultTest, ErrorRaisedWhileTheCaptureIsCancelledShowsInABoxOfItsOwn) {
  PressOn(form().hex_button);
  FaultyHandlers faulty;
  form().hex_button->on_mouse_move.Bind<&FaultyHandlers::RaiseOnMove>(&faulty);
  form().hex_button->on_mouse_up.Bind<&FaultyHandlers::RaiseOnRelease>(&faulty);
  EXPECT_NO_THROW(sim.MoveTo(form().hex_button->ClientToScreen({3, 3})));
  ASSERT_EQ(sim.Boxes().size(), 2u);
  EXPECT_EQ(sim.Boxes()[0].text, "Raised by a move.");
  EXPECT_EQ(sim.Boxes()[1].text, "Raised by the release.");
  EXPECT_FALSE(sim.Boxes()[0].capture_held);
  EXPECT_EQ(sim.CaptureOwner(), nullptr);
  EXPECT_FALSE(sim.QuitPosted());
  faulty.armed = false;
  sim.Release();
  ExpectUsable();
}

// ---- Close and start-up -------------------------------------------

// Every way the window closes ends the program with status 0 and frees the
// capture resources once. Input still arriving afterwards finds nothing to
// sample with: it samples nothing, and a drag still ends and returns.
enum class CloseBy : std::uint8_t { kCloseButton, kCloseMessageDuringADrag, kTwoCloseRequests };

struct Closing {
  const char* name;
  CloseBy by;
};

void PrintTo(const Closing& c, std::ostream* os) { *os << c.name; }

class Close : public FaultTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(Close, EndsTheProgramAndLaterInputSamplesNothing) {
  const CloseBy by = GetParam().by;
  DragTo({100, 700});
  switch (by) {
    case CloseBy::kCloseButton:
      ClickOn(form().close_button);
      break;
    case CloseBy::kCloseMessageDuringADrag:
      PressOn(form().swatch);
      sim.MoveTo({400, 300});
      sim.SendClose(*form().Window());
      break;
    case CloseBy::kTwoCloseRequests:
      sim.SendClose(*form().Window());
      sim.SendClose(*form().Window());
      break;
  }
  ASSERT_TRUE(sim.QuitPosted());
  EXPECT_EQ(sim.ExitCode(), 0);
  // A second close request before the loop ends releases nothing again, and
  // the window stays on the screen until the loop ends.
  EXPECT_EQ(CountOf(sim.Calls(), "PostQuitMessage"), 1);
  EXPECT_TRUE(form().Window()->IsVisible());
  EXPECT_EQ(form().picker().ScreenCanvas(), nullptr);
  EXPECT_EQ(form().picker().Square(), nullptr);
  const Point picked = form().picker().PickPoint();
  sim.ClearCalls();
  form().picker().Sample(tintova::SampleKind::kWithMagnifier);
  form().picker().Sample(tintova::SampleKind::kColorOnly);
  EXPECT_TRUE(sim.Calls().empty());
  if (by == CloseBy::kCloseMessageDuringADrag) {
    sim.MoveTo({410, 310});
    EXPECT_EQ(Samples(), 0);
    sim.Release();
    EXPECT_FALSE(form().picker().Dragging());
    EXPECT_EQ(sim.Pointer(), Swatch());
    EXPECT_EQ(sim.CaptureOwner(), nullptr);
  }
  PressOn(form().magnifier, MouseButton::kRight);
  sim.Release(MouseButton::kRight);
  PressOn(form().swatch);
  sim.MoveTo({420, 320});
  sim.Release();
  EXPECT_EQ(Samples(), 0);
  EXPECT_EQ(form().picker().PickPoint(), picked);
  EXPECT_TRUE(sim.Boxes().empty());
  ExpectNothingHeld();
}

const Closing kClosings[] = {
    {"CloseButton", CloseBy::kCloseButton},
    {"CloseMessageDuringADrag", CloseBy::kCloseMessageDuringADrag},
    {"TwoCloseRequests", CloseBy::kTwoCloseRequests},
};

INSTANTIATE_TEST_SUITE_P(Faults, Close, ::testing::ValuesIn(kClosings),
                         [](const ::testing::TestParamInfo<Closing>& p) {
                           return std::string(p.param.name);
                         });

// A resource the system refuses while the program starts: the error box says
// what could not be made and why, and the program ends with a failure
// status, leaving no window behind.
struct RefusedAtStart {
  const char* name;
  void (*refuse)(SimDesktop&);
  const char* box_text;
};

constexpr const char* kOutOfMemory =
    "\r\nNot enough memory resources are available to process this command.";

const RefusedAtStart kRefusedAtStart[] = {
    {"Window", [](SimDesktop& s) { s.faults.refuse_windows = true; }, "Could not create a window."},
    {"MagnifierBuffer", [](SimDesktop& s) { s.faults.pixel_buffers_until_refused = 0; },
     "Could not create a pixel buffer of 48 x 48 pixels."},
    {"SampledSquare", [](SimDesktop& s) { s.faults.pixel_buffers_until_refused = 1; },
     "Could not create a pixel buffer of 12 x 12 pixels."},
};

class ResourceRefusedAtStart : public TintovaTest,
                               public ::testing::WithParamInterface<RefusedAtStart> {
  void BeforeStart() override { GetParam().refuse(sim); }
};

TEST_P(ResourceRefusedAtStart, ShowsWhyAndEndsWithAFailureStatus) {
  EXPECT_EQ(run_status, tintova::kStartFailed);
  EXPECT_EQ(MainWindow(), nullptr);
  ASSERT_EQ(sim.Boxes().size(), 1u);
  EXPECT_EQ(sim.Boxes()[0].text, std::string(GetParam().box_text) + kOutOfMemory);
  EXPECT_EQ(sim.Boxes()[0].caption, "Tintova");
  EXPECT_EQ(sim.Boxes()[0].icon, platform::BoxIcon::kError);
  EXPECT_TRUE(sim.TopLevels().empty());
  EXPECT_EQ(sim.ScreenContextsHeld(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, ResourceRefusedAtStart, ::testing::ValuesIn(kRefusedAtStart),
                         [](const ::testing::TestParamInfo<RefusedAtStart>& p) {
                           return std::string(p.param.name);
                         });

// A system that refuses with a reason and no code (the X11 backend's own
// checks): the box gives the reason all the same.
class WindowRefusedWithAReasonOnly : public TintovaTest {
  void BeforeStart() override {
    sim.faults.refuse_windows = true;
    sim.error_codes.out_of_memory = 0;
    sim.SetErrorDescription(0, "The X screen is not a true-colour screen.");
  }
};

TEST_F(WindowRefusedWithAReasonOnly, BoxGivesTheReason) {
  EXPECT_EQ(run_status, tintova::kStartFailed);
  ASSERT_EQ(sim.Boxes().size(), 1u);
  EXPECT_EQ(sim.Boxes()[0].text,
            "Could not create a window.\r\nThe X screen is not a true-colour screen.");
}

}  // namespace
}  // namespace tintova_test
