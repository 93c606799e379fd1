// The native program against what its X server, or the lack of one, gives it: a display where no
// server answers, and a change of scale that comes and goes while it runs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program.h"
#include "e2e/window_tools.h"
#include "e2e/x_desktop.h"
// After GoogleTest, whose names (None ...) the X headers define as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The native program, or a skip on the Wine route.
std::optional<std::string> NativeProgram() {
  const char* path = std::getenv("TINTOVA_LINUX_PROGRAM");
  if (UnderWine() || path == nullptr || *path == '\0') return std::nullopt;
  return std::string(path);
}

// A display where no X server answers, and no DISPLAY at all: the program says which display it
// could not open and why, and ends with status 1.
TEST(NativeDisplay, DisplayThatCannotBeOpenedIsNamedWithTheReason) {
  const auto program = NativeProgram();
  if (!program) GTEST_SKIP() << "native only: the message is the Linux program's";
  const struct {
    const char* display;  // nullptr: unset
    const char* message;
  } cases[] = {
      {":459", "tintova: cannot open the X display \":459\": no X server answers there"},
      {nullptr, "tintova: cannot open the X display: DISPLAY is not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display != nullptr ? c.display : "DISPLAY unset");
    char path[] = "/tmp/tintova-stderr-XXXXXX";
    const UniqueFd errors(mkstemp(path));
    ASSERT_GE(errors.get(), 0);
    unlink(path);
    std::vector<std::string> argv = {"env"};
    if (c.display != nullptr) {
      argv.push_back(std::string("DISPLAY=") + c.display);
    } else {
      argv.push_back("-u");
      argv.push_back("DISPLAY");
    }
    argv.push_back(*program);
    ChildProcess run(argv, -1, errors.get());
    const auto status = run.WaitForExit(10s);
    ASSERT_TRUE(status) << "the program still runs";
    EXPECT_EQ(*status, (ExitStatus{true, 1, 0}));
    std::string text(4096, '\0');
    const ssize_t count = pread(errors.get(), text.data(), text.size(), 0);
    text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    EXPECT_EQ(text.substr(0, text.find('\n')).substr(0, std::string(c.message).size()), c.message)
        << text;
  }
}

// A backend asked for by a name that is neither x11 nor wayland is refused as an unknown option
// is: a message that names the value, status 2, no window.
TEST(NativeDisplay, UnknownBackendIsRefusedWithStatusTwo) {
  const auto program = NativeProgram();
  if (!program) GTEST_SKIP() << "native only: the backend choice is the Linux program's";
  for (const char* value : {"X11", "gtk"}) {
    SCOPED_TRACE(value);
    char path[] = "/tmp/tintova-stderr-XXXXXX";
    const UniqueFd errors(mkstemp(path));
    ASSERT_GE(errors.get(), 0);
    unlink(path);
    ChildProcess run({"env", std::string("TINTOVA_BACKEND=") + value, *program}, -1, errors.get());
    const auto status = run.WaitForExit(10s);
    ASSERT_TRUE(status) << "the program still runs";
    EXPECT_EQ(*status, (ExitStatus{true, 2, 0}));
    std::string text(4096, '\0');
    const ssize_t count = pread(errors.get(), text.data(), text.size(), 0);
    text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    EXPECT_EQ(text, std::string("tintova: TINTOVA_BACKEND must be x11 or wayland, not \"") + value +
                        "\"\n");
  }
}

// The program's resident memory in kB (VmRSS), 0 when it cannot be read.
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

class NativeScaleTest : public TintovaTest {
 protected:
  void SetUp() override {
    if (!NativeProgram()) GTEST_SKIP() << "native only: the scale is Xft.dpi on X";
    TintovaTest::SetUp();
  }

  // Sets the root's RESOURCE_MANAGER, as xrdb does.
  void SetResources(const std::string& text) {
    XChangeProperty(desktop_.display(), DefaultRootWindow(desktop_.display()), XA_RESOURCE_MANAGER,
                    XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    XSync(desktop_.display(), False);
  }
  testing::AssertionResult WidthBecomes(int width) {
    std::optional<ClientWindow> main;
    if (WaitFor([&] { return (main = MainWindow()) && main->bounds.width == width; }, 20s)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "the window is " << (main ? main->bounds.width : -1) << " wide, not " << width;
  }
};

// A scale far beyond any screen's, and back: the window lays itself out at the largest scale
// it takes (480 DPI, 5 x 138 wide), and afterwards holds no more than a few MB more than before.
// What the first scalable face loads for good (the font libraries, fontconfig's configuration)
// is loaded before, by a scale of twice the test's.
TEST_F(NativeScaleTest, HugeScaleAndBackLeavesTheMemoryAsItWas) {
  const int width = layout::Window().width;
  SetResources("Xft.dpi:\t" + std::to_string(2 * TestDpi()) + "\n");
  ASSERT_TRUE(WidthBecomes(2 * width));
  SetResources("Xft.dpi:\t" + std::to_string(TestDpi()) + "\n");
  ASSERT_TRUE(WidthBecomes(width));
  const long before = ResidentKb(program_->pid());
  ASSERT_GT(before, 0);
  SetResources("Xft.dpi:\t9999\n");
  const bool laid_out = WidthBecomes(138 * 5);
  SetResources("Xft.dpi:\t" + std::to_string(TestDpi()) + "\n");
  EXPECT_TRUE(laid_out);
  ASSERT_TRUE(WidthBecomes(width));
  constexpr long kFewMb = 8 * 1024;
  long after = 0;
  EXPECT_TRUE(WaitFor([&] { return (after = ResidentKb(program_->pid())) <= before + kFewMb; }))
      << "resident " << before << " kB before, " << after << " kB after";
}

}  // namespace
}  // namespace e2e
