// The native program on headless sway, driven by hand through a virtual
// pointer (wayland_hand) and checked as a person sees it: the screen through
// screen copies (grim), the clipboard (wl-paste) and the exit status.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Point {
  int x;
  int y;
};

// The window's place at start, and points of it.
constexpr Point kWindow{193, 105};
constexpr Point kSwatch{kWindow.x + 64, kWindow.y + 32};
constexpr Point kHexButton{kWindow.x + 107, kWindow.y + 32};
constexpr Point kTitle{kWindow.x + 27, kWindow.y + 7};
// A point of the title's fill, left of the text and of a cursor on kTitle.
constexpr Point kTitleFill{kWindow.x + 4, kWindow.y + 4};
constexpr Point kClose{kWindow.x + 130, kWindow.y + 9};
// The desktop's background (compositor.sh).
constexpr std::uint32_t kBackground = 0x336699;

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// The colour (0xRRGGBB) of one pixel of the screen, read with grim.
std::optional<std::uint32_t> ScreenPixel(Point p) {
  const std::string ppm = Output("grim -t ppm -g '" + std::to_string(p.x) + "," +
                                 std::to_string(p.y) + " 1x1' - 2>/dev/null");
  // "P6\n1 1\n255\n" and three bytes.
  if (ppm.size() < 3 || ppm.compare(0, 2, "P6") != 0) return std::nullopt;
  const auto* rgb = reinterpret_cast<const unsigned char*>(ppm.data() + ppm.size() - 3);
  return static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
}

// Polls `condition` for at most `limit`.
bool PollFor(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Input by hand; each step reaches the compositor before the next.
void Hand(const std::string& steps) {
  ASSERT_EQ(std::system((std::string(TINTOVA_WAYLAND_HAND) + " " + steps).c_str()), 0) << steps;
}

std::string Move(Point p) { return "move " + std::to_string(p.x) + " " + std::to_string(p.y); }

class ProgramOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    // The X display, if any, is not the program's: it must choose Wayland.
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
    }
    env.push_back(nullptr);
    char program[] = TINTOVA_LINUX_PROGRAM;
    char* argv[] = {program, nullptr};
    ASSERT_EQ(posix_spawn(&pid_, program, nullptr, nullptr, argv, env.data()), 0);
    ASSERT_TRUE(PollFor(std::chrono::seconds(5), [] {
      const auto title = ScreenPixel(kTitle);
      return title && *title != kBackground;
    })) << "the window did not show";
    title_colour_ = *ScreenPixel(kTitleFill);
  }
  void TearDown() override {
    if (pid_ > 0 && !Exited()) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Exited() {
    if (status_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = status;
    return true;
  }

  pid_t pid_ = 0;
  std::optional<int> status_;
  std::uint32_t title_colour_ = 0;
};

TEST_F(ProgramOnSway, DragFromTheSwatchPicksTheColourUnderThePointerAndTheHexClickCopiesIt) {
  Hand(Move(kSwatch) + " down left move 400 300 move 600 400 up left " + Move({700, 600}));
  EXPECT_TRUE(PollFor(std::chrono::seconds(3), [] {
    return ScreenPixel({kSwatch.x - 8, kSwatch.y + 8}) == kBackground;
  })) << "the swatch does not show the picked colour";
  Hand(Move(kHexButton) + " down left up left");
  std::string text;
  EXPECT_TRUE(PollFor(std::chrono::seconds(3),
                      [&] {
                        text = Output("wl-paste --no-newline 2>/dev/null");
                        return text == "#336699";
                      }))
      << "the clipboard holds \"" << text << "\"";
}

// After a pick and a copy, as a person works.
TEST_F(ProgramOnSway, AfterAPickTheTitleMovesTheWindowExactlyAndCloseEndsWithStatusZero) {
  Hand(Move(kSwatch) + " down left move 400 300 move 600 400 up left " + Move(kHexButton) +
       " down left up left");
  constexpr int kTravel = 300;
  Hand(Move(kTitle) + " down left " + Move({kTitle.x + 100, kTitle.y + 100}) + " " +
       Move({kTitle.x + kTravel, kTitle.y + kTravel}) + " up left");
  const Point moved_title{kTitleFill.x + kTravel, kTitleFill.y + kTravel};
  EXPECT_TRUE(PollFor(std::chrono::seconds(3),
                      [&] {
                        return ScreenPixel(moved_title) == title_colour_ &&
                               ScreenPixel({kWindow.x + 2, kWindow.y + 2}) == kBackground &&
                               ScreenPixel({kWindow.x + kTravel - 1, kWindow.y + kTravel + 2}) ==
                                   kBackground;
                      }))
      << "the window is not exactly " << kTravel << " pixels right of and below its place";
  Hand(Move({kClose.x + kTravel, kClose.y + kTravel}) + " down left up left");
  ASSERT_TRUE(PollFor(std::chrono::seconds(3), [&] { return Exited(); }))
      << "the close button did not end the program";
  ASSERT_TRUE(WIFEXITED(*status_));
  EXPECT_EQ(WEXITSTATUS(*status_), 0);
}

// A compositor that goes away ends the program with status 1 and a message,
// as a dead X server does. On a compositor of the test's own, in a folder
// beside the shared one's.
TEST(ProgramOnAVanishingCompositor, EndsWithStatusOneAndSaysWhy) {
  const std::string folder = std::string(std::getenv("XDG_RUNTIME_DIR")) + "-gone";
  const std::string desktop = "XDG_RUNTIME_DIR=" + folder + " bash " TINTOVA_WAYLAND_COMPOSITOR;
  ASSERT_EQ(std::system((desktop + " start").c_str()), 0);
  const std::string log = folder + ".program.log";
  // The program's status and what it said, written once it ends.
  const std::string run = "env -u DISPLAY XDG_RUNTIME_DIR=" + folder +
                          " " TINTOVA_LINUX_PROGRAM " 2>" + log + "; echo \"status $?\" >>" + log;
  ASSERT_EQ(std::system(("(" + run + ") &").c_str()), 0);
  const auto shown = [&] {
    return Output("XDG_RUNTIME_DIR=" + folder + " grim -t ppm -g '" + std::to_string(kTitle.x) +
                  "," + std::to_string(kTitle.y) + " 1x1' - 2>/dev/null | tail -c 3 | od -An -tx1")
               .find("33 66 99") == std::string::npos;
  };
  EXPECT_TRUE(PollFor(std::chrono::seconds(5), shown)) << "the window did not show";
  ASSERT_EQ(std::system((desktop + " stop").c_str()), 0);
  std::string said;
  EXPECT_TRUE(PollFor(std::chrono::seconds(5), [&] {
    said = Output("cat " + log + " 2>/dev/null");
    return said.find("status") != std::string::npos;
  })) << "the program did not end";
  EXPECT_NE(said.find("status 1"), std::string::npos) << said;
  EXPECT_NE(said.find("compositor closed the connection"), std::string::npos) << said;
  std::remove(log.c_str());
}

}  // namespace
