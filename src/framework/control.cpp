// The control tree, its layout and scale, and the looks that ask for a
// repaint.
#include "framework/control.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/form.h"
#include "framework/runtime.h"

namespace framework {

// The tracked mouse state forgets this control first. Children are only orphaned, not deleted, so
// they never reach back into this vector. The host's hover pointer is cleared while parent_ still
// links up to the host, because Host() climbs parent_. Only then does the control leave its
// parent's list.
Control::~Control() {
  if (Application* application = TheApplication()) application->Mouse().Forget(*this);
  for (Control* child : controls_) child->parent_ = nullptr;
  if (Form* host = Host(); host != nullptr && host->hover_ == this) host->hover_ = nullptr;
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
}

// Leaving the old list first keeps a control in at most one controls_. Re-setting the same parent
// moves it to the end. This neither rescales nor repaints.
void Control::SetParent(Control* parent) {
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

// A root that is not a form (a detached tree) gives null, so Invalidate and mouse capture do
// nothing for its controls.
Form* Control::Host() const {
  const Control* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->IsForm() ? static_cast<Form*>(const_cast<Control*>(root)) : nullptr;
}

// bounds_ is relative to the parent, so each ancestor below the form adds its offset. Example: a
// child at (5,5) in a panel at (10,20) lies at (15,25).
base::Rect Control::RectInHost() const {
  if (IsForm()) return ClientRect();
  base::Rect r = bounds_;
  for (const Control* c = parent_; c != nullptr && !c->IsForm(); c = c->parent_) {
    r = r.Offset(c->bounds_.left, c->bounds_.top);
  }
  return r;
}

// List order is paint order, so later children cover earlier ones. A child that misses the area
// still recurses, since its descendants are tested on their own rectangles. A hidden child skips
// its whole subtree.
void Control::PaintChildren(Canvas& canvas, const base::Rect& area) {
  for (Control* child : controls_) {
    if (!child->Visible()) continue;
    // Drawing outside the area would be clipped away: a drag repaints a few
    // controls' areas at every move.
    if (!child->RectInHost().Intersect(area).Empty()) child->Paint(canvas);
    child->PaintChildren(canvas, area);
  }
}

// Scans from last to first, matching paint order. A hit child with no deeper hit is itself the
// answer.
Control* Control::ControlAt(base::Point in_host) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    Control* child = *it;
    if (!child->Visible() || !child->RectInHost().Contains(in_host)) continue;
    Control* deeper = child->ControlAt(in_host);
    return deeper != nullptr ? deeper : child;
  }
  return nullptr;
}

void Control::TellChildrenWindowCreated() {
  for (Control* child : controls_) {
    child->WindowCreated();
    child->TellChildrenWindowCreated();
  }
}

void Control::RegisterChildHints(platform::NativeWindow& host) const {
  for (const Control* child : controls_) {
    if (child->EffectiveShowHint() && !child->hint.empty()) {
      host.AddHint(child->RectInHost(), child->hint);
    }
    child->RegisterChildHints(host);
  }
}

// design_ keeps the unscaled layout, and bounds_ is recomputed from it.
void Control::SetBounds(int left, int top, int width, int height) {
  design_ = base::Rect::FromSize(left, top, width, height);
  ApplyScale(CurrentScale());
}

Scale Control::CurrentScale() const {
  return parent_ != nullptr ? parent_->CurrentScale() : Scale();
}

// The root adds only its size, so a form's screen position never shifts its children's layout.
base::Rect Control::DesignInForm() const {
  if (parent_ == nullptr) return {0, 0, design_.Width(), design_.Height()};
  const base::Point origin = parent_->DesignInForm().TopLeft();
  return design_.Offset(origin.x, origin.y);
}

// This relies on ApplyScale placing the parent before its children. Example at 2x: parent design
// (10,10) scales to (20,20); child (5,5) lies at (15,15) in the form, scales to (30,30), then
// subtracting the parent's (20,20) gives (10,10).
base::Rect Control::ScaledPlace(const Scale& scale) const {
  // Where the parent lies in the form: in its host, unless it is the form.
  const base::Point parent =
      parent_ != nullptr && !parent_->IsForm() ? parent_->RectInHost().TopLeft() : base::Point{};
  return scale.Edges(DesignInForm()).Offset(-parent.x, -parent.y);
}

void Control::ApplyScale(const Scale& scale) {
  Place(ScaledPlace(scale));
  for (Control* child : controls_) child->ApplyScale(scale);
}

// Invalidating before and after the move repaints both the vacated and the newly covered area.
void Control::Place(const base::Rect& r) {
  if (r == bounds_) return;
  Invalidate();
  bounds_ = r;
  Invalidate();
}

// Offsets add up level by level until a form with a window converts through the system. A
// windowless root adds only its own offset.
base::Point Control::ClientToScreen(base::Point p) const {
  if (IsForm()) {
    const auto* self = static_cast<const Form*>(this);
    if (self->HasWindow()) return self->Window()->ClientToScreen(p);
  }
  if (parent_ == nullptr) return {p.x + bounds_.left, p.y + bounds_.top};
  return parent_->ClientToScreen({p.x + bounds_.left, p.y + bounds_.top});
}

void Control::SetCaption(std::string_view caption) {
  if (caption_ == caption) return;
  caption_.assign(caption.data(), caption.size());
  Changed();
}

void Control::SetBackground(Color color) {
  if (color_ == color) return;
  color_ = color;
  Changed();
}

const Font& Control::EffectiveFont() const {
  if (own_font_ || parent_ == nullptr) return font_;
  return parent_->EffectiveFont();
}

void Control::SetFont(const Font& font) {
  font_ = font;
  own_font_ = true;
  Changed();
}

// Copies the inherited font first, so only the color differs. From then on the control no longer
// follows its parent's font.
void Control::SetFontColor(Color color) {
  if (!own_font_) {
    font_ = EffectiveFont();
    own_font_ = true;
  }
  if (font_.color == color) return;
  font_.color = color;
  Changed();
}

bool Control::EffectiveShowHint() const {
  // The root always uses its own show_hint.
  if (!parent_show_hint || parent_ == nullptr) return show_hint;
  return parent_->EffectiveShowHint();
}

void Control::Invalidate() {
  if (Form* host = Host()) host->InvalidateRect(RectInHost());
}

}  // namespace framework
