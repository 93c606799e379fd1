// Copying the hex readout to the clipboard, and every way the clipboard can
// refuse it.
#include <set>

#include "framework/exceptions.h"
#include "tintova_fixture.h"

namespace tintova_test {
namespace {

using platform::sim::ClipboardStep;

std::vector<std::string> ClipboardCalls(const std::vector<std::string>& calls) {
  return CallsAmong(calls,
                    {"OpenClipboard", "EmptyClipboard", "GlobalAlloc", "GlobalLock", "GlobalUnlock",
                     "SetClipboardData", "CloseClipboard", "GlobalFree", "Sleep"});
}

// Attempts to open a clipboard another program holds, 10 ms apart: ten of
// them before the copy gives up.
std::vector<std::string> BusyOpens(int refused = 10) {
  std::vector<std::string> calls{"OpenClipboard"};
  for (int retry = 1; retry < refused; ++retry) {
    calls.push_back("Sleep");
    calls.push_back("OpenClipboard");
  }
  return calls;
}

// A whole copy after `refused` busy attempts to open the clipboard.
std::vector<std::string> CallsOfACopyAfter(int refused) {
  std::vector<std::string> calls = BusyOpens(refused);
  for (const char* call : {"Sleep", "OpenClipboard", "EmptyClipboard", "GlobalAlloc", "GlobalLock",
                           "GlobalUnlock", "SetClipboardData", "CloseClipboard"}) {
    calls.push_back(call);
  }
  return calls;
}

class ClipboardTest : public TintovaTest {
 protected:
  void ClickHex() {
    sim.ClearCalls();
    ClickOn(form().hex_button);
  }
};

TEST_F(ClipboardTest, ClickPutsHashAndTheReadoutInAnExactBlock) {
  sim.SetScreenPattern([](Point) { return base::Rgb(255, 128, 0); });
  DragTo({640, 400});
  ClickHex();
  EXPECT_EQ(
      ClipboardCalls(sim.Calls()),
      (std::vector<std::string>{"OpenClipboard", "EmptyClipboard", "GlobalAlloc", "GlobalLock",
                                "GlobalUnlock", "SetClipboardData", "CloseClipboard"}));
  EXPECT_EQ(sim.ClipboardText(), "#FF8000");
  EXPECT_EQ(sim.ClipboardBlock(), (std::vector<char>{'#', 'F', 'F', '8', '0', '0', '0', '\0'}));
  EXPECT_FALSE(sim.ClipboardOpen());
  EXPECT_EQ(sim.LiveBlocks(), 0);
  EXPECT_TRUE(sim.Boxes().empty());
}

TEST_F(ClipboardTest, ClickBeforeAnyPickCopiesBlack) {
  ClickHex();
  EXPECT_EQ(sim.ClipboardText(), "#000000");
  EXPECT_EQ(sim.ClipboardBlock().size(), 8u);
}

TEST_F(ClipboardTest, OnlyALeftClickReleasedOverTheButtonCopies) {
  sim.ClearCalls();
  PressOn(form().hex_button);
  sim.MoveTo(CenterOf(form().decimal_label));
  sim.Release();
  PressOn(form().hex_button, MouseButton::kRight);
  sim.Release(MouseButton::kRight);
  EXPECT_TRUE(ClipboardCalls(sim.Calls()).empty());
  EXPECT_FALSE(sim.ClipboardText().has_value());
  // Both clicks of a double click copy.
  ClickHex();
  sim.QuickNextPress();
  sim.Press();
  sim.Release();
  const auto calls = ClipboardCalls(sim.Calls());
  EXPECT_EQ(CountOf(calls, "SetClipboardData"), 2);
}

struct Fault {
  const char* name;
  ClipboardStep step;
  std::uint32_t code;
  const char* box;
  std::vector<std::string> calls;
  bool emptied;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class ClipboardFaults : public ClipboardTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(ClipboardFaults, ShowTheSystemErrorAndLeaveNothingHeld) {
  const Fault& f = GetParam();
  DragTo({300, 300});
  const std::string hex = form().hex_button->Caption();
  ClickHex();  // a first copy that works
  const auto before = sim.ClipboardText();
  sim.faults.failing_clipboard_steps[f.step] = f.code;
  ClickHex();
  EXPECT_EQ(ClipboardCalls(sim.Calls()), f.calls);
  ASSERT_EQ(sim.Boxes().size(), 1u);
  EXPECT_EQ(sim.Boxes()[0].text, f.box);
  EXPECT_EQ(sim.Boxes()[0].caption, "Tintova");
  EXPECT_EQ(sim.Boxes()[0].icon, platform::BoxIcon::kError);
  EXPECT_FALSE(sim.Boxes()[0].capture_held);
  EXPECT_EQ(sim.ClipboardText(), f.emptied ? std::nullopt : before);
  EXPECT_FALSE(sim.ClipboardOpen());
  EXPECT_EQ(sim.LiveBlocks(), 0);
  // Nothing else changed, and the next click starts afresh.
  EXPECT_EQ(form().hex_button->Caption(), hex);
  EXPECT_EQ(form().picker().PickPoint(), Point(300, 300));
  sim.faults.failing_clipboard_steps.clear();
  ClickHex();
  EXPECT_EQ(sim.ClipboardText(), "#" + hex);
  EXPECT_EQ(sim.Boxes().size(), 1u);
}

const Fault kFaults[] = {
    {"Empty",
     ClipboardStep::kEmpty,
     1418,
     "System Error.  Code: 1418.\r\nThread does not have a clipboard open.",
     {"OpenClipboard", "EmptyClipboard", "CloseClipboard"},
     false},
    {"Alloc",
     ClipboardStep::kAlloc,
     8,
     "System Error.  Code: 8.\r\nNot enough memory resources are available to process this "
     "command.",
     {"OpenClipboard", "EmptyClipboard", "GlobalAlloc", "CloseClipboard"},
     true},
    {"Lock",
     ClipboardStep::kLock,
     8,
     "System Error.  Code: 8.\r\nNot enough memory resources are available to process this "
     "command.",
     {"OpenClipboard", "EmptyClipboard", "GlobalAlloc", "GlobalLock", "GlobalFree",
      "CloseClipboard"},
     true},
    {"HandOver",
     ClipboardStep::kSetData,
     5,
     "System Error.  Code: 5.\r\nAccess is denied.",
     {"OpenClipboard", "EmptyClipboard", "GlobalAlloc", "GlobalLock", "GlobalUnlock",
      "SetClipboardData", "GlobalFree", "CloseClipboard"},
     true},
    {"NoCode",
     ClipboardStep::kOpen,
     0,
     "A call to an OS function failed.",
     {"OpenClipboard"},
     false},
    {"NoDescription",
     ClipboardStep::kOpen,
     4321,
     "System Error.  Code: 4321.\r\n",
     {"OpenClipboard"},
     false},
};

// Clipboard managers open the clipboard for a moment after each change: a
// copy that finds it busy tries again for about 100 ms. A clipboard busy
// for longer shows the system's error for every click and keeps what it
// held; once free, the next click copies.
struct Busy {
  const char* name;
  int opens_refused;  // negative: every open, until freed
  int clicks;
  bool copied;
};

void PrintTo(const Busy& b, std::ostream* os) { *os << b.name; }

class BusyClipboard : public ClipboardTest, public ::testing::WithParamInterface<Busy> {};

TEST_P(BusyClipboard, IsTriedAgainBeforeTheErrorBox) {
  const Busy& busy = GetParam();
  DragTo({300, 300});
  ClickHex();  // a first copy that works
  const auto before = sim.ClipboardText();
  DragTo({307, 300});  // a colour of its own for the copy that meets the busy clipboard
  const std::string copied = "#" + form().hex_button->Caption();
  if (busy.opens_refused < 0) {
    sim.faults.clipboard_busy_for = -1;
  } else {
    sim.faults.clipboard_busy_for = busy.opens_refused;
  }
  for (int click = 1; click <= busy.clicks; ++click) {
    SCOPED_TRACE(click);
    const int waited = sim.WaitedMs();
    ClickHex();
    EXPECT_EQ(ClipboardCalls(sim.Calls()),
              busy.copied ? CallsOfACopyAfter(busy.opens_refused) : BusyOpens());
    EXPECT_LE(sim.WaitedMs() - waited, 100);
    EXPECT_EQ(sim.ClipboardText(), busy.copied ? copied : before);
    EXPECT_EQ(sim.Boxes().size(), busy.copied ? 0u : static_cast<std::size_t>(click));
    if (!busy.copied) {
      EXPECT_EQ(sim.Boxes().back().text, "System Error.  Code: 5.\r\nAccess is denied.");
      EXPECT_EQ(sim.Boxes().back().caption, "Tintova");
      EXPECT_FALSE(sim.Boxes().back().capture_held);
    }
    EXPECT_FALSE(sim.ClipboardOpen());
    EXPECT_EQ(sim.LiveBlocks(), 0);
  }
  sim.faults.clipboard_busy_for = 0;
  ClickHex();
  EXPECT_EQ(sim.ClipboardText(), copied);
}

const Busy kBusy[] = {
    {"ForOneOpen", 1, 1, true},
    {"ForNineOpens", 9, 1, true},
    {"ForTenOpens", 10, 1, false},
    {"ForSeveralClicks", -1, 3, false},
};

INSTANTIATE_TEST_SUITE_P(Clipboard, BusyClipboard, ::testing::ValuesIn(kBusy),
                         [](const ::testing::TestParamInfo<Busy>& p) {
                           return std::string(p.param.name);
                         });

// Only a busy clipboard is worth waiting for: other refusals show at once.
TEST_F(ClipboardTest, OtherOpenFailuresAreNotRetried) {
  sim.faults.failing_clipboard_steps[ClipboardStep::kOpen] = kClipboardNotOpenCode;
  ClickHex();
  EXPECT_EQ(ClipboardCalls(sim.Calls()), std::vector<std::string>{"OpenClipboard"});
  EXPECT_EQ(sim.WaitedMs(), 0);
  EXPECT_EQ(sim.Boxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Clipboard, ClipboardFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& p) {
                           return std::string(p.param.name);
                         });

TEST(OsErrorMessage, TrimsTheDescriptionsTail) {
  using framework::OsErrorMessage;
  EXPECT_EQ(OsErrorMessage(5, "Access denied.\r\n"), "System Error.  Code: 5.\r\nAccess denied");
  EXPECT_EQ(OsErrorMessage(6, "Two stops.. \t"), "System Error.  Code: 6.\r\nTwo stops");
  EXPECT_EQ(OsErrorMessage(7, ""), "System Error.  Code: 7.\r\n");
  EXPECT_EQ(OsErrorMessage(0, ""), "A call to an OS function failed");
  // A system that gives a reason without a code (the X11 backend's own
  // failures) has the reason shown.
  EXPECT_EQ(OsErrorMessage(0, "The X server did not give Tintova the clipboard.\n"),
            "A call to an OS function failed.\r\nThe X server did not give Tintova the clipboard");
  EXPECT_EQ(OsErrorMessage(0x80070005u, "x"), "System Error.  Code: -2147024891.\r\nx");
}

}  // namespace
}  // namespace tintova_test
