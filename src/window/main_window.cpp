// The main window's layout, its creation and close, and its behaviour as a
// borderless tool window with a title row of its own.
#include "window/main_window.h"

#include "framework/application.h"
#include "framework/clipboard.h"

namespace tintova {

using namespace framework;

namespace {

// The form's font is the default one, the body face; the title's is the
// title face in the caption text's colour.
Font TitleFont() { return {platform::FaceRole::kTitle, -11, kCaptionText}; }
Font HexFont() { return {platform::FaceRole::kHex, -12, kWindowText}; }
Font SymbolFont() { return {platform::FaceRole::kSymbol, -9, kWindowText}; }

// The control shows its own hint whatever its parent's setting is, because parent_show_hint is
// cleared after show_hint is set.
void WithHint(Control* control, const char* hint) {
  control->hint = hint;
  control->show_hint = true;
  control->parent_show_hint = false;
}

// The magnifier's view shows whole magnified pixels: 4N x 4N at every scale,
// one frame line in from its frame's corner.
class MagnifierView final : public PaintBox {
 public:
  using PaintBox::PaintBox;

 protected:
  // The design bounds given in the constructor play no part here: both the corner and the side
  // come only from the scale's line width and the magnifier geometry.
  base::Rect ScaledPlace(const Scale& scale) const override {
    const int line = scale.Line();
    const int side = MagnifierGeometry::At(scale).ViewSize();
    return base::Rect::FromSize(line, line, side, side);
  }
};

// The frame around it: from its scaled corner, one line around the view, so
// that every pixel of the view shows and the lines are even.
class MagnifierFrame final : public Panel {
 public:
  using Panel::Panel;

 protected:
  base::Rect ScaledPlace(const Scale& scale) const override {
    const base::Rect r = Panel::ScaledPlace(scale);
    const int side = MagnifierGeometry::At(scale).ViewSize() + 2 * scale.Line();
    return base::Rect::FromSize(r.left, r.top, side, side);
  }
};

}  // namespace

// The handlers are bound before any control exists, but each of them reaches picker_, which is
// made only after every control. The window and the creation event must come last, so that
// FinishCreation finds the picker and every control in place.
MainWindow::MainWindow() : Form("main_window") {
  SetBounds(193, 105, 138, 73);
  border_style = BorderStyle::kNone;
  SetCaption("Tintova");
  SetBackground(kButtonFace);
  on_create.Bind<&MainWindow::FinishCreation>(this);
  on_show.Bind<&MainWindow::ShowPrompt>(this);
  on_close.Bind<&MainWindow::ReleaseCaptureResources>(this);
  on_activate.Bind<&MainWindow::ShowTitleActive>(this);
  on_mouse_move.Bind<&MainWindow::SampleDuringDrag>(this);
  on_mouse_up.Bind<&MainWindow::EndDrag>(this);
  on_scale_changed.Bind<&MainWindow::Rescale>(this);

  // The title row is 19 high: the bevel spans its left 64 units, and the label sits one unit
  // inside it (62 x 17), so the raised edge stays visible.
  title_frame = Make<Bevel>("title_frame", this);
  title_frame->SetBounds(0, 0, 64, 19);
  title_frame->style = BevelCut::kRaised;

  title_label = Make<Label>("title_label", this);
  title_label->SetBounds(1, 1, 62, 17);
  title_label->alignment = HAlign::kCenter;
  title_label->vertical_alignment = VAlign::kCenter;
  title_label->SetCaption("Tintova");
  title_label->SetBackground(kActiveCaption);
  title_label->SetFont(TitleFont());

  // The body starts one unit below the title row, so the form's height is 20 + 53 = 73.
  body = Make<Panel>("body", this);
  body->SetBounds(0, 20, 138, 53);
  body->SetCaption("body");

  readout_panel = Make<Panel>("readout_panel", body);
  readout_panel->SetBounds(51, 1, 85, 50);
  readout_panel->bevel = BevelCut::kNone;

  hex_button = Make<FlatButton>("hex_button", readout_panel);
  hex_button->SetBounds(25, 0, 61, 22);
  hex_button->flat = true;
  hex_button->SetCaption("000000");
  hex_button->SetFont(HexFont());
  WithHint(hex_button, "Hex values (click to copy to clipboard)");
  hex_button->on_click.Bind<&MainWindow::CopyHex>(this);

  decimal_label = Make<Label>("decimal_label", readout_panel);
  decimal_label->SetBounds(4, 31, 77, 14);
  decimal_label->alignment = HAlign::kCenter;
  decimal_label->SetCaption("0, 0, 0");
  WithHint(decimal_label, "Decimal RGB values");

  swatch = Make<Panel>("swatch", readout_panel);
  swatch->SetBounds(2, 0, 23, 23);
  swatch->bevel = BevelCut::kLowered;
  swatch->SetBackground(kRed);
  swatch->SetCursor(kCrossCursor);
  WithHint(swatch, "Drag from here to select location");
  swatch->on_mouse_down.Bind<&MainWindow::StartDrag>(this);
  // The release is bound on both the swatch and the form, so the drag ends whichever of the two
  // reports it.
  swatch->on_mouse_up.Bind<&MainWindow::EndDrag>(this);

  magnifier_frame = Make<MagnifierFrame>("magnifier_frame", body);
  magnifier_frame->SetBounds(2, 1, 50, 50);
  magnifier_frame->bevel = BevelCut::kLowered;

  magnifier = Make<MagnifierView>("magnifier", magnifier_frame);
  magnifier->SetBounds(1, 1, 48, 48);
  // A press on the magnifier picks from it directly, with no drag.
  magnifier->on_mouse_down.Bind<&MainWindow::PickFromMagnifier>(this);

  title_buttons = Make<Panel>("title_buttons", this);
  title_buttons->SetBounds(64, 0, 74, 19);

  // The field member is a reference to the member pointer, so assigning b.field in the loop fills
  // close_button and the others. The array's order does not set the layout; left does: about 1,
  // topmost 19, minimize 37, close 55, each 18 wide, ending at 73 within the 74-wide panel.
  struct TitleButton {
    FlatButton*& field;
    const char* name;
    int left;
    platform::TitleSymbol symbol;
    const char* hint;
  };
  const TitleButton buttons[] = {
      {close_button, "close_button", 55, platform::TitleSymbol::kClose, "Close"},
      {about_button, "about_button", 1, platform::TitleSymbol::kAbout, "About"},
      {minimize_button, "minimize_button", 37, platform::TitleSymbol::kMinimize, "Minimize"},
      {topmost_button, "topmost_button", 19, platform::TitleSymbol::kTopmost, "Stay Topmost"},
  };
  for (const TitleButton& b : buttons) {
    b.field = Make<FlatButton>(b.name, title_buttons);
    b.field->SetBounds(b.left, 1, 18, 17);
    b.field->flat = true;
    b.field->symbol = b.symbol;
    b.field->SetFont(SymbolFont());
    WithHint(b.field, b.hint);
  }
  // These bindings follow the loop because the four button pointers are null until it has run.
  close_button->on_click.Bind<&MainWindow::CloseWindow>(this);
  about_button->on_click.Bind<&MainWindow::ShowAbout>(this);
  minimize_button->on_click.Bind<&MainWindow::MinimizeWindow>(this);
  // As a toggle, the button stays down after a click; ToggleTopmost reads that state.
  topmost_button->toggle = true;
  topmost_button->on_click.Bind<&MainWindow::ToggleTopmost>(this);

  // The picker gets the four controls it writes to, so it can be made only once all of them exist.
  picker_ = std::make_unique<Picker>(Readouts{magnifier, swatch, hex_button, decimal_label});

  // The window is made, still hidden, once the layout is complete; the
  // creation event follows at the end of the construction.
  MakeWindow();
  RunCreateEvent();
}

// Binding the application's activation events makes the title's colours follow the whole program's
// activation, not only this form's.
void MainWindow::FinishCreation() {
  picker_->Start();
  TheApplication()->on_deactivate.Bind<&MainWindow::ShowTitleInactive>(this);
  TheApplication()->on_activate.Bind<&MainWindow::ShowTitleActive>(this);
}

void MainWindow::ReleaseCaptureResources() { picker_->Stop(); }

void MainWindow::ShowPrompt() { picker_->ShowPrompt(); }

void MainWindow::Rescale() { picker_->Rescale(); }

void MainWindow::CaptureLost() { picker_->ReleaseScreen(); }

void MainWindow::StartDrag(const MouseArgs& args) {
  // The press is reported in the swatch's client coordinates.
  picker_->StartDrag(*this, swatch->ClientToScreen(args.at));
}

void MainWindow::SampleDuringDrag(const MouseArgs& /*args*/) { picker_->SampleDuringDrag(); }

void MainWindow::EndDrag(const MouseArgs& /*args*/) { picker_->EndDrag(); }

void MainWindow::PickFromMagnifier(const MouseArgs& /*args*/) { picker_->PickFromMagnifier(); }

// The caption holds six hex digits, so the clipboard receives, for example, "#000000".
void MainWindow::CopyHex() { CopyToClipboard("#" + hex_button->Caption()); }

// A client point inside the body or the title-button panel is the client's; any other point, such
// as the title label or a gap, is the caption. For example, (10, 5) lies above the body, which
// starts at y 20, and left of the buttons, which start at x 64, so it answers kCaption.
platform::HitArea MainWindow::HitTest(base::Point client) {
  for (const Control* panel : {static_cast<Control*>(body), static_cast<Control*>(title_buttons)}) {
    if (panel->RectInHost().Contains(client)) return platform::HitArea::kClient;
  }
  return platform::HitArea::kCaption;
}

void MainWindow::ShowTitleActive() {
  title_label->SetFontColor(kCaptionText);
  title_label->SetBackground(kActiveCaption);
}

void MainWindow::ShowTitleInactive() {
  title_label->SetFontColor(kInactiveCaptionText);
  title_label->SetBackground(kInactiveCaption);
}

// The click has already toggled the button, so Down() gives the new state.
void MainWindow::ToggleTopmost() { Window()->SetTopmost(topmost_button->Down()); }

void MainWindow::CloseWindow() { Close(); }

// It minimises the whole application, not only this form.
void MainWindow::MinimizeWindow() { TheApplication()->Minimize(); }

void MainWindow::ShowAbout() {
  ShowMessage("Tintova v1.0\nA small, fast screen colour picker by the Tintova developers.");
}

}  // namespace tintova
