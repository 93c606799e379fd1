#include "platform/x11/x11_dialog.h"

#include <X11/keysym.h>

#include <algorithm>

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
  if (x.WmSupports(x.atoms().net_active_window)) {
    x.SendToWindowManager(id(), x.atoms().net_active_window, kSourceApplication);
  } else {
    XSetInputFocus(x.display(), id(), RevertToParent, CurrentTime);
  }
}

void MessageBox::Run() {
  Connection& x = platform_.x();
  Display* d = x.display();
  const Atoms& a = x.atoms();

  // Over the middle of its owner, else of the primary monitor; wholly on
  // that monitor's work area.
  const Rect over = owner_ != nullptr ? owner_->Bounds() : platform_.screen().Primary().work_area;
  const Rect work = platform_.screen().Nearest(over).work_area;
  Point at{over.left + (over.Width() - size_.width) / 2,
           over.top + (over.Height() - size_.height) / 2};
  at.x = std::clamp(at.x, work.left, std::max(work.left, work.right - size_.width));
  at.y = std::clamp(at.y, work.top, std::max(work.top, work.bottom - size_.height));
  const Point root = platform_.screen().ToRoot(at);

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          KeyPressMask | StructureNotifyMask;
  window_ =
      UniqueWindow(d, XCreateWindow(d, x.root(), root.x, root.y, static_cast<unsigned>(size_.width),
                                    static_cast<unsigned>(size_.height), 0, x.depth(), InputOutput,
                                    x.visual(), CWBackPixmap | CWEventMask, &attributes));
  x.SetProgramHints(id());
  x.SetFixedPlaceAndSize(id(), size_);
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
