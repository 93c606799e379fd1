// The screen: what windows paint is what screen reads give back, pixel for
// pixel; reads beyond the screen give the invalid colour or black.
#include <memory>
#include <string>

#include "contract/contract.h"

namespace contract {
namespace {

using platform::Surface;

// At an odd screen column, so that a checker aligned to the screen rather
// than to the window shows.
constexpr Rect kForm = Rect::FromSize(101, 120, 48, 40);
// Two more windows over the form (where they lie in its client area), the
// one shown later overlapping the first: it lies above it.
constexpr Rect kOver = Rect::FromSize(30, 20, 12, 9);
constexpr Rect kLaterOver = Rect::FromSize(36, 24, 8, 8);
constexpr ColorRef kRed = base::Rgb(255, 0, 0);
constexpr ColorRef kBlue = base::Rgb(0, 0, 255);
constexpr ColorRef kYellow = base::Rgb(255, 255, 0);
constexpr ColorRef kGreen = base::Rgb(0, 160, 0);
constexpr ColorRef kMagenta = base::Rgb(255, 0, 255);
constexpr ColorRef kWhite = base::Rgb(255, 255, 255);
constexpr ColorRef kCyan = base::Rgb(0, 255, 255);
constexpr ColorRef kBlack = 0;

constexpr ColorRef PatternColor(int x, int y) {
  return base::Rgb(static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 6),
                   static_cast<std::uint8_t>(0x40 ^ (x * 3 + y)));
}

// What the screen shows at a client point of the form: the pattern copied
// in, a filled block, a checker, two lines, and the two windows over it.
ColorRef FormPixel(int x, int y) {
  if (kLaterOver.Contains({x, y})) return kCyan;
  if (kOver.Contains({x, y})) return kMagenta;
  if (Rect{3, 3, 15, 11}.Contains({x, y})) return kRed;
  if (Rect{17, 4, 27, 13}.Contains({x, y})) return (x + y) % 2 == 0 ? kBlue : kYellow;
  if (y == 34 && x >= 2 && x < 40) return kGreen;
  if (x == 45 && y >= 2 && y < 30) return kGreen;
  return PatternColor(x, y);
}

class ScreenContract : public ContractTest {
 protected:
  // Opens the form and the windows over it and waits until the screen shows
  // them.
  void SetUp() override {
    pattern_ = platform().CreatePixelBuffer(kForm.Width(), kForm.Height());
    std::uint32_t* pixels = pattern_->Pixels();
    for (int y = 0; y < kForm.Height(); ++y) {
      for (int x = 0; x < kForm.Width(); ++x) {
        pixels[y * kForm.Width() + x] = base::ToArgb(PatternColor(x, y));
      }
    }
    form_listener_.paint = [this](Surface& s) {
      const Rect all{0, 0, kForm.Width(), kForm.Height()};
      s.StretchCopy(all, *pattern_, all);
      s.FillRect({3, 3, 15, 11}, kRed);
      s.FillChecker({17, 4, 27, 13}, kBlue, kYellow);
      s.FillRect({2, 34, 40, 35}, kGreen);
      s.FillRect({45, 2, 46, 30}, kGreen);
    };
    over_listener_.paint = [](Surface& s) {
      s.FillRect({0, 0, kOver.Width(), kOver.Height()}, kMagenta);
    };
    later_over_listener_.paint = [](Surface& s) {
      s.FillRect({0, 0, kLaterOver.Width(), kLaterOver.Height()}, kCyan);
    };

    form_ = platform().CreateWindow({kForm, "Screen", true}, form_listener_);
    ASSERT_NE(form_, nullptr);
    over_ = platform().CreateWindow({OnForm(kOver), "Over", true}, over_listener_);
    ASSERT_NE(over_, nullptr);
    later_over_ =
        platform().CreateWindow({OnForm(kLaterOver), "Later", true}, later_over_listener_);
    ASSERT_NE(later_over_, nullptr);
    form_->Show(true);
    over_->Show(true);
    later_over_->Show(true);
    ASSERT_TRUE(WaitFor([&] { return WrongPixelsInCopy(1) == 0; }))
        << WrongPixelsInCopy(1) << " pixels wrong";
  }

  // A rectangle of the form's client area on the screen.
  static constexpr Rect OnForm(const Rect& client) { return client.Offset(kForm.left, kForm.top); }

  // Pixels of the form that the screen shows wrong, read one by one.
  int WrongPixelsRead() {
    const std::unique_ptr<Surface> screen = platform().AcquireScreen();
    if (!screen) return kForm.Width() * kForm.Height();
    int wrong = 0;
    for (int y = 0; y < kForm.Height(); ++y) {
      for (int x = 0; x < kForm.Width(); ++x) {
        if (screen->GetPixel({kForm.left + x, kForm.top + y}) != FormPixel(x, y)) ++wrong;
      }
    }
    return wrong;
  }

  // Pixels wrong in a copy of the form's screen area, `scale` times enlarged.
  int WrongPixelsInCopy(int scale) {
    const int w = kForm.Width() * scale;
    const int h = kForm.Height() * scale;
    const auto copy = platform().CreatePixelBuffer(w, h);
    if (const std::unique_ptr<Surface> screen = platform().AcquireScreen()) {
      copy->StretchCopy({0, 0, w, h}, *screen, kForm);
    } else {
      return w * h;
    }
    const std::uint32_t* pixels = copy->Pixels();
    int wrong = 0;
    for (int v = 0; v < h; ++v) {
      for (int u = 0; u < w; ++u) {
        if (base::FromArgb(pixels[v * w + u]) != FormPixel(u / scale, v / scale)) ++wrong;
      }
    }
    return wrong;
  }

  std::unique_ptr<Surface> pattern_;
  RecordingListener form_listener_;
  RecordingListener over_listener_;
  RecordingListener later_over_listener_;
  std::unique_ptr<platform::NativeWindow> form_;
  std::unique_ptr<platform::NativeWindow> over_;
  std::unique_ptr<platform::NativeWindow> later_over_;
};

TEST_F(ScreenContract, PaintedWindowsShowOnTheScreenPixelForPixel) {
  EXPECT_EQ(WrongPixelsRead(), 0);
}

TEST_F(ScreenContract, CopiesOfTheScreenAreExactAtOneAndTwoTimes) {
  EXPECT_EQ(WrongPixelsInCopy(1), 0);
  EXPECT_EQ(WrongPixelsInCopy(2), 0);
}

TEST_F(ScreenContract, BoundsAndClientPointsAreScreenCoordinates) {
  EXPECT_EQ(form_->Bounds(), kForm);
  EXPECT_EQ(over_->Bounds(), OnForm(kOver));
  EXPECT_EQ(over_->ClientToScreen({1, 2}),
            (Point{kForm.left + kOver.left + 1, kForm.top + kOver.top + 2}));
}

TEST_F(ScreenContract, InvalidatedWindowIsPaintedLaterNotAtOnce) {
  const int before = form_listener_.paints;
  form_->InvalidateRect({0, 0, 4, 4});
  EXPECT_EQ(form_listener_.paints, before);
  EXPECT_TRUE(WaitFor([&] { return form_listener_.paints > before; }));
}

// Off the screen: a read gives the invalid colour, a copy brings black.
using OffScreenContract = ContractTest;

TEST_F(OffScreenContract, ReadsBeyondTheScreenGiveInvalidOrBlack) {
  for (const Point p : {Point{-1, 5}, Point{5, -1}, Point{-30000, -30000}, Point{30000, 10}}) {
    EXPECT_EQ(ScreenPixel(platform(), p), base::kInvalidColor) << p.x << "," << p.y;
  }
  const auto buffer = platform().CreatePixelBuffer(16, 16);
  EXPECT_EQ(buffer->GetPixel({16, 0}), base::kInvalidColor);

  // A copy across the screen's top-left corner, each pixel doubled.
  buffer->FillRect({0, 0, 16, 16}, kWhite);
  const std::unique_ptr<Surface> screen = platform().AcquireScreen();
  ASSERT_NE(screen, nullptr);
  buffer->StretchCopy({0, 0, 16, 16}, *screen, {-4, -4, 4, 4});
  int wrong = 0;
  for (int v = 0; v < 16; ++v) {
    for (int u = 0; u < 16; ++u) {
      const Point source{u / 2 - 4, v / 2 - 4};
      const ColorRef expected = source.x < 0 || source.y < 0 ? kBlack : screen->GetPixel(source);
      if (buffer->GetPixel({u, v}) != expected) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A window in the screen's corner shows in a copy that reaches past the
// corner (under Wine a read beyond the X screen lost the windows on it and
// gave the bare root).
TEST_F(OffScreenContract, CopiesAcrossTheScreensCornerKeepTheWindowThere) {
  const auto corner = OpenPopup(platform(), Rect::FromSize(0, 0, 8, 8), kCyan);
  ASSERT_NE(corner, nullptr);
  for (const int scale : {1, 2}) {
    const int size = 8 * scale;
    const auto buffer = platform().CreatePixelBuffer(size, size);
    buffer->FillRect({0, 0, size, size}, kWhite);
    const std::unique_ptr<Surface> screen = platform().AcquireScreen();
    ASSERT_NE(screen, nullptr);
    buffer->StretchCopy({0, 0, size, size}, *screen, {-4, -4, 4, 4});
    int wrong = 0;
    for (int v = 0; v < size; ++v) {
      for (int u = 0; u < size; ++u) {
        const bool on_screen = u / scale >= 4 && v / scale >= 4;
        if (buffer->GetPixel({u, v}) != (on_screen ? kCyan : kBlack)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << scale << " times";
  }
}

// Two monitors in an L: the second, left of the primary and 300 pixels
// higher, leaves two parts of the virtual screen that no monitor shows (a
// gap above the primary and one below the second). Runs where the desktop
// has these monitors: always on the simulator, on a real system only on a
// desktop set up so.
constexpr Rect kPrimary{0, 0, 1024, 768};
constexpr Rect kSecond{-1024, -300, 0, 468};

bool OnAMonitor(Point p) { return kPrimary.Contains(p) || kSecond.Contains(p); }

// A window over both corners where the monitors and the gaps meet, (0, 0)
// and (0, 468); every pixel has its own colour, none black.
constexpr Rect kStraddling{-24, -24, 24, 492};

ColorRef StraddlingColor(Point screen) {
  const int x = screen.x - kStraddling.left;
  const int y = screen.y - kStraddling.top;
  return base::Rgb(static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y),
                   static_cast<std::uint8_t>(0x80 | (y >> 8)));
}

class TwoMonitorContract : public ContractTest {
 protected:
  void SetUp() override {
    if (!UseMonitors(platform(), {kPrimary, kSecond})) {
      GTEST_SKIP() << "the desktop does not have the two monitors of this case";
    }
    const int w = kStraddling.Width();
    const int h = kStraddling.Height();
    picture_ = platform().CreatePixelBuffer(w, h);
    ASSERT_NE(picture_, nullptr);
    std::uint32_t* pixels = picture_->Pixels();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        pixels[y * w + x] =
            base::ToArgb(StraddlingColor({kStraddling.left + x, kStraddling.top + y}));
      }
    }
    listener_.paint = [this, w, h](Surface& s) {
      s.StretchCopy({0, 0, w, h}, *picture_, {0, 0, w, h});
    };
    window_ = platform().CreateWindow({kStraddling, "Two monitors", true}, listener_);
    ASSERT_NE(window_, nullptr);
    window_->Show(true);
    // NOTE: a window manager may push a new window that lies across monitors
    // wholly onto one (openbox does); a later move is left where it is asked.
    window_->SetBounds(kStraddling);
    for (const Point on_monitor :
         {Point{-20, -20}, Point{20, 20}, Point{-20, 460}, Point{20, 480}}) {
      ASSERT_TRUE(WaitFor([&] {
        return ScreenPixel(platform(), on_monitor) == StraddlingColor(on_monitor);
      })) << "the window does not show at "
          << on_monitor.x << "," << on_monitor.y;
    }
  }

  // What a copy of `source`, `scale` times enlarged, must show at (u, v).
  static ColorRef Expected(const Rect& source, int scale, int u, int v) {
    const Point p{source.left + u / scale, source.top + v / scale};
    return OnAMonitor(p) ? StraddlingColor(p) : kBlack;
  }

  // Pixels wrong in a copy of `source`, `scale` times enlarged, over a white buffer.
  int WrongPixelsInCopy(const Rect& source, int scale) {
    const int w = source.Width() * scale;
    const int h = source.Height() * scale;
    const auto copy = platform().CreatePixelBuffer(w, h);
    copy->FillRect({0, 0, w, h}, kWhite);
    if (const std::unique_ptr<Surface> screen = platform().AcquireScreen()) {
      copy->StretchCopy({0, 0, w, h}, *screen, source);
    } else {
      return w * h;
    }
    int wrong = 0;
    for (int v = 0; v < h; ++v) {
      for (int u = 0; u < w; ++u) {
        if (copy->GetPixel({u, v}) != Expected(source, scale, u, v)) ++wrong;
      }
    }
    return wrong;
  }

  std::unique_ptr<Surface> picture_;
  RecordingListener listener_;
  std::unique_ptr<platform::NativeWindow> window_;
};

TEST_F(TwoMonitorContract, CopiesBringBlackFromTheGapsAndExactPixelsFromBothMonitors) {
  const struct {
    const char* where;
    Rect source;
  } cases[] = {
      {"where both monitors and the gap above the primary meet", {-8, -8, 8, 8}},
      {"where both monitors and the gap below the second meet", {-8, 460, 8, 476}},
      {"across the edge the monitors share", {-6, 200, 6, 212}},
      {"on the second monitor only", {-20, 100, -4, 116}},
      {"in the gap above the primary only", {4, -20, 20, -4}},
  };
  for (const auto& c : cases) {
    for (const int scale : {1, 2, 4}) {
      EXPECT_EQ(WrongPixelsInCopy(c.source, scale), 0) << c.where << ", " << scale << " times";
    }
  }
}

TEST_F(TwoMonitorContract, ReadsInTheGapsGiveTheInvalidColour) {
  for (const Point p : {Point{0, -1}, Point{20, -20}, Point{-1, 468}, Point{-20, 480}}) {
    EXPECT_EQ(ScreenPixel(platform(), p), base::kInvalidColor) << p.x << "," << p.y;
  }
  for (const Point p : {Point{-1, -1}, Point{0, 0}, Point{-1, 467}, Point{0, 468}}) {
    EXPECT_EQ(ScreenPixel(platform(), p), StraddlingColor(p)) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace contract
