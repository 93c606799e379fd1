/*
 * Lays out and paints a message box into a pixel buffer it owns. The constructor wraps the message
 * once at the scaled text width, and Layout places the icon, the text and the OK button from the
 * measured lines and sets the box's size. Paint relies on those rectangles and redraws the whole
 * box each time, so it can be called again to show the button pushed or released. Wrapping, layout
 * and drawing all measure with the same TextRenderer and MessageFont at the box's DPI, so they
 * agree on widths.
 */
#include "platform/linux/linux_message_box.h"

#include <algorithm>
#include <cmath>

#include "base/scale.h"

namespace platform::linux_desktop {
namespace {

// The box's layout in units of a 96-DPI screen, after Windows' message box.
constexpr int kMargin = 11;
constexpr int kIconSide = 32;
constexpr int kIconGap = 12;
constexpr int kButtonGap = 12;
constexpr Size kButton{75, 23};
constexpr int kMinWidth = 120;
// Longer lines wrap at spaces.
constexpr int kMaxTextWidth = 420;

constexpr ColorRef kBlack = base::Rgb(0, 0, 0);
constexpr ColorRef kWhite = base::Rgb(255, 255, 255);
constexpr ColorRef kErrorRed = base::Rgb(0xE0, 0x20, 0x20);
constexpr ColorRef kErrorEdge = base::Rgb(0x90, 0x10, 0x10);

// The lines of `text` at most `max_width` wide where spaces allow.
std::vector<std::string> WrapLines(std::string_view text, int max_width, TextRenderer& renderer,
                                   const FontDescription& font) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // `<=` keeps the empty piece after a final newline, so "a\n" yields two lines and an empty
  // message yields one empty line.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view paragraph = text.substr(start, end - start);
    // Drops the carriage return of a CRLF ending so it is neither measured nor drawn.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    std::string line;
    std::size_t word_start = 0;
    while (word_start <= paragraph.size()) {
      const std::size_t word_end = std::min(paragraph.find(' ', word_start), paragraph.size());
      const std::string_view word = paragraph.substr(word_start, word_end - word_start);
      const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
      // A word is never split: a first word wider than `max_width` becomes a line of its own that
      // overflows. Repeated spaces give empty words, which keep their spaces on the line.
      if (!line.empty() && renderer.Extent(longer, font).width > max_width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = longer;
      }
      word_start = word_end + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A raised frame: light along the top and left, dark along the bottom and
// right, `line` pixels wide.
void Frame(PixelSurface& s, const Rect& r, int line, ColorRef light, ColorRef dark) {
  s.FillRect({r.left, r.top, r.right, r.top + line}, light);
  s.FillRect({r.left, r.top, r.left + line, r.bottom}, light);
  s.FillRect({r.left, r.bottom - line, r.right, r.bottom}, dark);
  s.FillRect({r.right - line, r.top, r.right, r.bottom}, dark);
}

// The error icon: a red disc with a white cross.
void DrawErrorIcon(PixelSurface& s, const Rect& area) {
  // At 96 DPI the side is 32, so the radius is 15.5, the edge ring 1, the stroke 3.2 and each arm
  // reaches 6.975 from the centre.
  const double side = area.Width();
  const double radius = side / 2 - 0.5;
  const double edge = std::max(1.0, side / 32);
  const double stroke = side / 10;
  const double arm = radius * 0.45;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      // Each pixel is judged at its centre, measured from the middle of the area.
      const double dx = x + 0.5 - area.left - side / 2;
      const double dy = y + 0.5 - area.top - side / 2;
      const double distance = std::hypot(dx, dy);
      if (distance > radius) continue;
      ColorRef color = distance > radius - edge ? kErrorEdge : kErrorRed;
      // The cross is the pixels inside a square of half-side `arm` that lie near either diagonal.
      const bool on_cross = std::max(std::abs(dx), std::abs(dy)) <= arm &&
                            std::min(std::abs(dx - dy), std::abs(dx + dy)) <= stroke;
      if (on_cross) color = kWhite;
      // One-pixel fills go through the surface's clipping.
      s.FillRect(Rect::FromSize(x, y, 1, 1), color);
    }
  }
}

}  // namespace

// The negative height asks for a character height of 11 scaled units rather than a cell height.
FontDescription MessageFont(int dpi) {
  const base::Scale scale(dpi);
  return {FaceRole::kMessage, -scale.Of(11), scale.IsDesign()};
}

MessageBoxPicture::MessageBoxPicture(TextRenderer& text, std::string_view message, BoxIcon icon,
                                     int dpi)
    : text_(text), icon_(icon), dpi_(dpi), pixels_(text, 0, 0) {
  // The lines are fixed here; Layout and Paint only read them.
  lines_ = WrapLines(message, base::Scale(dpi_).Of(kMaxTextWidth), text_, MessageFont(dpi_));
  Layout();
}

void MessageBoxPicture::Layout() {
  const base::Scale scale(dpi_);
  const FontDescription font = MessageFont(dpi_);
  int text_width = 0;
  for (const std::string& line : lines_) {
    text_width = std::max(text_width, text_.Extent(line, font).width);
  }
  // Extent reports the font's cell height for any text, so this is the line pitch.
  line_height_ = text_.Extent("Ag", font).height;
  const int text_height = line_height_ * static_cast<int>(lines_.size());
  const int margin = scale.Of(kMargin);
  const int icon_side = icon_ == BoxIcon::kError ? scale.Of(kIconSide) : 0;
  icon_area_ = Rect::FromSize(margin, margin, icon_side, icon_side);
  const int text_left = icon_side > 0 ? icon_area_.right + scale.Of(kIconGap) : margin;
  // A short text stands level with the middle of the icon.
  const int text_top = margin + std::max(0, (icon_side - text_height) / 2);
  text_area_ = Rect::FromSize(text_left, text_top, text_width, text_height);
  const Size button{scale.Of(kButton.width), scale.Of(kButton.height)};
  // The widest of three: text plus the right margin, button plus both margins, or the minimum. At
  // 96 DPI, with an icon and 200-pixel text, that is 55 + 200 + 11 = 266.
  const int width =
      std::max({text_area_.right + margin, button.width + 2 * margin, scale.Of(kMinWidth)});
  // The button goes below whichever is lower, the text or the icon.
  const int button_top = std::max(text_area_.bottom, icon_area_.bottom) + scale.Of(kButtonGap);
  button_ = Rect::FromSize((width - button.width) / 2, button_top, button.width, button.height);
  size_ = {width, button_.bottom + margin};
}

void MessageBoxPicture::Paint(bool pressed) {
  const base::Scale scale(dpi_);
  const FontDescription font = MessageFont(dpi_);
  const int line = scale.Line();
  PixelSurface& s = pixels_;
  // Resize clears to black, so the face colour is filled over all of it next.
  s.Resize(size_.width, size_.height);
  s.FillRect({0, 0, size_.width, size_.height}, SystemColorValue(SystemColor::kButtonFace));
  if (icon_ == BoxIcon::kError) DrawErrorIcon(s, icon_area_);
  const ColorRef text = SystemColorValue(SystemColor::kWindowText);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    s.TextOut({text_area_.left, text_area_.top + static_cast<int>(i) * line_height_}, lines_[i],
              font, text);
  }
  // The default button: a black outline around a raised face, or a sunken
  // one while pressed.
  s.FillRect(button_, kBlack);
  // Shrinking by one line width leaves that width of black as the outline.
  const Rect face = button_.Inflate(-line);
  s.FillRect(face, SystemColorValue(SystemColor::kButtonFace));
  const ColorRef highlight = SystemColorValue(SystemColor::kButtonHighlight);
  const ColorRef shadow = SystemColorValue(SystemColor::kButtonShadow);
  if (pressed) {
    // Shadow on all four sides draws the pushed face flat.
    Frame(s, face, line, shadow, shadow);
  } else {
    Frame(s, face, line, highlight, shadow);
  }
  // The label moves one line right and down while pushed.
  const int shift = pressed ? line : 0;
  s.DrawText(face.Offset(shift, shift), "OK", font, text, HAlign::kCenter, VAlign::kCenter);
}

}  // namespace platform::linux_desktop
