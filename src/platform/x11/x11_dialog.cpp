#include "platform/x11/x11_dialog.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/x11/x11_backend.h"

namespace platform::x11 {
namespace {

constexpr long kSourceApplication = 1;

// _MOTIF_WM_HINTS: the functions and the decorations given; a box can be
// moved and closed, and has a border, a title and a window menu, as on
// Windows (no maximising, no resizing).
constexpr long kMotifFunctionsAndDecorations = 1 | 2;
constexpr long kMotifMoveAndClose = 4 | 32;
constexpr long kMotifBorderTitleMenu = 2 | 8 | 16;

}  // namespace

MessageBox::MessageBox(X11Platform& platform, X11Window* owner, std::string_view text,
                       std::string_view caption, BoxIcon icon)
    : platform_(platform),
      owner_(owner),
      caption_(caption),
      dpi_(owner != nullptr ? owner->Dpi() : platform.Dpi()),
      picture_(platform.text(), text, icon, dpi_) {
  size_ = picture_.size();
}

MessageBox::~MessageBox() = default;

void MessageBox::Show(const Rect& area) { platform_.PutPixels(id(), picture_.pixels(), area); }

void MessageBox::SetPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  picture_.Paint(pressed_);
  Show(picture_.button());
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
  picture_.Paint(pressed_);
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
      if (event.xbutton.button == Button1 &&
          picture_.button().Contains({event.xbutton.x, event.xbutton.y})) {
        button_held_ = true;
        SetPressed(true);
      }
      break;
    case MotionNotify:
      if (button_held_) SetPressed(picture_.button().Contains({event.xmotion.x, event.xmotion.y}));
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1 && button_held_) {
        button_held_ = false;
        SetPressed(false);
        if (picture_.button().Contains({event.xbutton.x, event.xbutton.y})) done_ = true;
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
