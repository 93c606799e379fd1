#include "platform/x11/x11_dialog.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/scale.h"
#include "platform/x11/x11_backend.h"

namespace platform::x11 {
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

constexpr long kSourceApplication = 1;

// _MOTIF_WM_HINTS: the functions and the decorations given; a box can be
// moved and closed, and has a border, a title and a window menu, as on
// Windows (no maximising, no resizing).
constexpr long kMotifFunctionsAndDecorations = 1 | 2;
constexpr long kMotifMoveAndClose = 4 | 32;
constexpr long kMotifBorderTitleMenu = 2 | 8 | 16;

// The lines of `text` at most `max_width` wide where spaces allow.
std::vector<std::string> WrapLines(std::string_view text, int max_width, TextRenderer& renderer,
                                   const FontDescription& font) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    std::string line;
    std::size_t word_start = 0;
    while (word_start <= paragraph.size()) {
      const std::size_t word_end = std::min(paragraph.find(' ', word_start), paragraph.size());
      const std::string_view word = paragraph.substr(word_start, word_end - word_start);
      const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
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
  const double side = area.Width();
  const double radius = side / 2 - 0.5;
  const double edge = std::max(1.0, side / 32);
  const double stroke = side / 10;
  const double arm = radius * 0.45;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const double dx = x + 0.5 - area.left - side / 2;
      const double dy = y + 0.5 - area.top - side / 2;
      const double distance = std::hypot(dx, dy);
      if (distance > radius) continue;
      ColorRef color = distance > radius - edge ? kErrorEdge : kErrorRed;
      const bool on_cross = std::max(std::abs(dx), std::abs(dy)) <= arm &&
                            std::min(std::abs(dx - dy), std::abs(dx + dy)) <= stroke;
      if (on_cross) color = kWhite;
      s.FillRect(Rect::FromSize(x, y, 1, 1), color);
    }
  }
}

}  // namespace

MessageBox::MessageBox(X11Platform& platform, X11Window* owner, std::string_view text,
                       std::string_view caption, BoxIcon icon)
    : platform_(platform),
      owner_(owner),
      caption_(caption),
      icon_(icon),
      dpi_(owner != nullptr ? owner->Dpi() : platform.Dpi()),
      picture_(platform.text(), 0, 0) {
  const base::Scale scale(dpi_);
  const FontDescription font{"Tahoma", -scale.Of(11)};
  lines_ = WrapLines(text, scale.Of(kMaxTextWidth), platform_.text(), font);
  Layout();
}

MessageBox::~MessageBox() = default;

void MessageBox::Layout() {
  const base::Scale scale(dpi_);
  const FontDescription font{"Tahoma", -scale.Of(11)};
  int text_width = 0;
  for (const std::string& line : lines_) {
    text_width = std::max(text_width, platform_.text().Extent(line, font).width);
  }
  line_height_ = platform_.text().Extent("Ag", font).height;
  const int text_height = line_height_ * static_cast<int>(lines_.size());
  const int margin = scale.Of(kMargin);
  const int icon_side = icon_ == BoxIcon::kError ? scale.Of(kIconSide) : 0;
  icon_area_ = Rect::FromSize(margin, margin, icon_side, icon_side);
  const int text_left = icon_side > 0 ? icon_area_.right + scale.Of(kIconGap) : margin;
  // A short text stands level with the middle of the icon.
  const int text_top = margin + std::max(0, (icon_side - text_height) / 2);
  text_area_ = Rect::FromSize(text_left, text_top, text_width, text_height);
  const Size button{scale.Of(kButton.width), scale.Of(kButton.height)};
  const int width =
      std::max({text_area_.right + margin, button.width + 2 * margin, scale.Of(kMinWidth)});
  const int button_top = std::max(text_area_.bottom, icon_area_.bottom) + scale.Of(kButtonGap);
  button_ = Rect::FromSize((width - button.width) / 2, button_top, button.width, button.height);
  size_ = {width, button_.bottom + margin};
}

void MessageBox::Paint() {
  const base::Scale scale(dpi_);
  const FontDescription font{"Tahoma", -scale.Of(11)};
  const int line = scale.Line();
  PixelSurface& s = picture_;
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
  const Rect face = button_.Inflate(-line);
  s.FillRect(face, SystemColorValue(SystemColor::kButtonFace));
  const ColorRef highlight = SystemColorValue(SystemColor::kButtonHighlight);
  const ColorRef shadow = SystemColorValue(SystemColor::kButtonShadow);
  if (pressed_) {
    Frame(s, face, line, shadow, shadow);
  } else {
    Frame(s, face, line, highlight, shadow);
  }
  const int shift = pressed_ ? line : 0;
  s.DrawText(face.Offset(shift, shift), "OK", font, text, HAlign::kCenter, VAlign::kCenter);
}

void MessageBox::Show(const Rect& area) { platform_.PutPixels(id(), picture_, area); }

void MessageBox::SetPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  Paint();
  Show(button_);
}

void MessageBox::Raise() {
  if (!window_) return;
  Connection& x = platform_.x();
  XRaiseWindow(x.display(), id());
  if (platform_.wm().Supports(x.atoms().net_active_window)) {
    x.SendToWindowManager(id(), x.atoms().net_active_window, kSourceApplication);
  } else {
    XSetInputFocus(x.display(), id(), RevertToParent, platform_.InputTime());
  }
}

void MessageBox::Centre() {
  Connection& x = platform_.x();
  Point at;
  Window child = None;
  if (!XTranslateCoordinates(x.display(), id(), x.root(), 0, 0, &at.x, &at.y, &child)) return;
  // The frame's left, right, top and bottom, when there is one.
  std::vector<long> frame = x.ReadCardinals(id(), x.atoms().net_frame_extents, XA_CARDINAL);
  if (frame.size() != 4) frame.assign(4, 0);
  const Size outer{size_.width + static_cast<int>(frame[0] + frame[1]),
                   size_.height + static_cast<int>(frame[2] + frame[3])};
  const Point left_top{centre_.x - outer.width / 2 + static_cast<int>(frame[0]),
                       centre_.y - outer.height / 2 + static_cast<int>(frame[2])};
  if (std::abs(at.x - left_top.x) <= 1 && std::abs(at.y - left_top.y) <= 1) return;
  // NOTE: some window managers place a dialog over its owner whatever its
  // hints ask. Moved once shown, the box goes where it is put (StaticGravity
  // for the request; the frame stays around it).
  x.SetFixedPlaceAndSize(id(), size_, StaticGravity);
  XMoveWindow(x.display(), id(), left_top.x, left_top.y);
}

void MessageBox::Run() {
  Connection& x = platform_.x();
  Display* d = x.display();
  const Atoms& a = x.atoms();

  // In the middle of the work area of the monitor that the owner is on (the
  // primary one without an owner), frame and all, as on Windows.
  const Rect work = owner_ != nullptr ? platform_.screen().Nearest(owner_->Bounds()).work_area
                                      : platform_.screen().Primary().work_area;
  centre_ = platform_.screen().ToRoot({work.left + work.Width() / 2, work.top + work.Height() / 2});
  const Point root{centre_.x - size_.width / 2, centre_.y - size_.height / 2};

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          KeyPressMask | StructureNotifyMask;
  window_ =
      UniqueWindow(d, XCreateWindow(d, x.root(), root.x, root.y, static_cast<unsigned>(size_.width),
                                    static_cast<unsigned>(size_.height), 0, x.depth(), InputOutput,
                                    x.visual(), CWBackPixmap | CWEventMask, &attributes));
  x.SetProgramHints(id());
  // CenterGravity: a frame stands with its middle where the box's would.
  x.SetFixedPlaceAndSize(id(), size_, CenterGravity);
  x.SetTitle(id(), caption_);
  if (owner_ != nullptr) XSetTransientForHint(d, id(), owner_->id());
  x.SetCardinals(id(), a.net_wm_window_type, XA_ATOM,
                 {static_cast<long>(a.net_wm_window_type_dialog)});
  x.SetCardinals(id(), a.net_wm_state, XA_ATOM, {static_cast<long>(a.net_wm_state_modal)});
  x.SetCardinals(id(), a.motif_wm_hints, a.motif_wm_hints,
                 {kMotifFunctionsAndDecorations, kMotifMoveAndClose, kMotifBorderTitleMenu, 0, 0});
  Atom protocols[] = {a.wm_delete_window};
  XSetWMProtocols(d, id(), protocols, 1);
  Paint();
  XMapRaised(d, id());
  XFlush(d);

  MessageBox* const outer = platform_.Modal();
  platform_.SetModal(this);
  while (!done_ && !platform_.QuitPosted()) platform_.Turn(-1);
  platform_.SetModal(outer);
  window_ = UniqueWindow();
  XFlush(d);
}

bool MessageBox::Handle(XEvent& event) {
  if (!window_ || event.xany.window != id()) return false;
  switch (event.type) {
    case Expose: {
      const XExposeEvent& e = event.xexpose;
      Show(Rect::FromSize(e.x, e.y, e.width, e.height));
      break;
    }
    case MapNotify:
      if (!placed_) {
        placed_ = true;
        Centre();
      }
      // The box takes the keyboard, so that Enter and Esc reach it.
      Raise();
      break;
    case KeyPress: {
      const KeySym key = XLookupKeysym(&event.xkey, 0);
      if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) {
        done_ = true;
      }
      break;
    }
    case ButtonPress:
      if (event.xbutton.button == Button1 && button_.Contains({event.xbutton.x, event.xbutton.y})) {
        button_held_ = true;
        SetPressed(true);
      }
      break;
    case MotionNotify:
      if (button_held_) SetPressed(button_.Contains({event.xmotion.x, event.xmotion.y}));
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1 && button_held_) {
        button_held_ = false;
        SetPressed(false);
        if (button_.Contains({event.xbutton.x, event.xbutton.y})) done_ = true;
      }
      break;
    case ClientMessage:
      // The close box of a box with one button presses it.
      if (event.xclient.message_type == platform_.x().atoms().wm_protocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == platform_.x().atoms().wm_delete_window) {
        done_ = true;
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace platform::x11
