// TForm1: the window's layout, its creation and close handlers, and its
// behaviour as a borderless tool window with a title row of its own.
#include "framework/runtime.h"
#include "window/kanvas.h"

namespace Kanvas {

using namespace framework;

// Set elsewhere; bOntopClick reaches the window handle through this pointer.
TForm1* Form1 = nullptr;
// Both objects are made in FormCreate and reset to null in FormClose.
std::unique_ptr<TCanvas> ScreenCanvas;
std::unique_ptr<TBitmap> ZoomBitmap;

namespace {

// Ids under which FormCreate registers the loaded cursor resources with Screen.
constexpr TCursor kPickCursor = 1;  // the swatch's and the magnifier's own cursor
constexpr TCursor kDragCursor = 2;  // application-wide while a drag lasts

TFont FormFont() { return {"MS Sans Serif", -11, platform::kDefaultCharset, clWindowText}; }
TFont TitleFont() {
  return {"MS Sans Serif", -11, platform::kDefaultCharset, clCaptionText, TFontStyle::fsBold};
}
TFont HexFont() { return {"Fixedsys", -12, platform::kAnsiCharset, clWindowText}; }
TFont SymbolFont() { return {"Marlett", -9, platform::kSymbolCharset, clWindowText}; }

// ParentShowHint false makes the control show its hint whatever its parent's ShowHint says.
void WithHint(TControl* control, const char* hint) {
  control->Hint = hint;
  control->ShowHint = true;
  control->ParentShowHint = false;
}

}  // namespace

TForm1::TForm1() : TForm("Form1") {
  // 138 by 73: the title row (19 high), a gap of 1 and Panel4 (53 high from y 20) fill the height
  // exactly.
  SetBounds(193, 105, 138, 73);
  BorderStyle = TFormBorderStyle::bsNone;
  SetCaption("Tintova");
  SetColor(clBtnFace);
  SetFont(FormFont());
  OnCreate.Bind<&TForm1::FormCreate>(this);
  OnShow.Bind<&TForm1::FormShow>(this);
  OnClose.Bind<&TForm1::FormClose>(this);
  OnActivate.Bind<&TForm1::FormActivate>(this);
  OnDeactivate.Bind<&TForm1::FormDeactivate>(this);
  OnMouseMove.Bind<&TForm1::FormMouseMove>(this);
  OnMouseUp.Bind<&TForm1::Panel1MouseUp>(this);

  Bevel1 = Make<TBevel>("Bevel1", this);
  Bevel1->SetBounds(0, 0, 64, 19);
  Bevel1->Style = TBevelStyle::bsRaised;

  TitleLabel = Make<TLabel>("TitleLabel", this);
  TitleLabel->SetBounds(1, 1, 62, 17);
  TitleLabel->Alignment = TAlignment::taCenter;
  TitleLabel->Layout = TTextLayout::tlCenter;
  TitleLabel->AutoSize = false;
  TitleLabel->SetCaption("Tintova");
  TitleLabel->SetColor(clActiveCaption);
  TitleLabel->SetFont(TitleFont());

  Panel4 = Make<TPanel>("Panel4", this);
  Panel4->SetBounds(0, 20, 138, 53);
  Panel4->SetCaption("Panel4");

  // Holds the hex button, the decimal label and the swatch, to the right of the magnifier's
  // Panel2.
  Panel3 = Make<TPanel>("Panel3", Panel4);
  Panel3->SetBounds(51, 1, 85, 50);
  Panel3->BevelOuter = TBevelCut::bvNone;

  SpeedButton1 = Make<TSpeedButton>("SpeedButton1", Panel3);
  SpeedButton1->SetBounds(25, 0, 61, 22);
  SpeedButton1->Flat = true;
  SpeedButton1->SetCaption("000000");
  SpeedButton1->SetFont(HexFont());
  WithHint(SpeedButton1, "Hex values (click to copy to clipboard)");
  SpeedButton1->OnClick.Bind<&TForm1::SpeedButton1Click>(this);

  Label1 = Make<TLabel>("Label1", Panel3);
  Label1->SetBounds(4, 31, 77, 14);
  Label1->Alignment = TAlignment::taCenter;
  Label1->AutoSize = false;
  Label1->SetCaption("0, 0, 0");
  WithHint(Label1, "Decimal RGB values");

  Panel1 = Make<TPanel>("Panel1", Panel3);
  Panel1->SetBounds(2, 0, 23, 23);
  Panel1->BevelOuter = TBevelCut::bvLowered;
  Panel1->SetColor(clRed);
  // crCross holds only until FormCreate gives the swatch kPickCursor.
  Panel1->SetCursor(crCross);
  WithHint(Panel1, "Drag from here to select location");
  Panel1->OnMouseDown.Bind<&TForm1::Panel1MouseDown>(this);
  Panel1->OnMouseUp.Bind<&TForm1::Panel1MouseUp>(this);

  Panel2 = Make<TPanel>("Panel2", Panel4);
  Panel2->SetBounds(2, 1, 50, 50);
  Panel2->BevelOuter = TBevelCut::bvLowered;

  // The paint box sits 1 pixel inside the 50 by 50 Panel2; a press on it goes to Panel4MouseDown.
  pb = Make<TPaintBox32>("pb", Panel2);
  pb->SetBounds(1, 1, 48, 48);
  pb->OnMouseDown.Bind<&TForm1::Panel4MouseDown>(this);

  Panel5 = Make<TPanel>("Panel5", this);
  // Starts where Bevel1 ends (x 64) and is 74 wide, so 64 + 74 meets the form's 138.
  Panel5->SetBounds(64, 0, 74, 19);

  struct TitleButton {
    // A reference to the member pointer, so the loop below assigns SpeedButton2 and the others
    // directly.
    TSpeedButton*& field;
    const char* name;
    int left;
    const char* caption;
    const char* hint;
  };
  // Lefts 1, 19, 37 and 55 with width 18 set the buttons side by side; the last ends at 73, inside
  // Panel5's 74.
  const TitleButton title_buttons[] = {
      {SpeedButton2, "SpeedButton2", 55, "r", "Close"},
      {SpeedButton3, "SpeedButton3", 1, "s", "About"},
      {SpeedButton4, "SpeedButton4", 37, "0", "Minimize"},
      {bOntop, "bOntop", 19, "n", "Stay Topmost"},
  };
  for (const TitleButton& b : title_buttons) {
    b.field = Make<TSpeedButton>(b.name, Panel5);
    b.field->SetBounds(b.left, 1, 18, 17);
    b.field->Flat = true;
    b.field->SetCaption(b.caption);
    b.field->SetFont(SymbolFont());
    WithHint(b.field, b.hint);
  }
  SpeedButton2->OnClick.Bind<&TForm1::SpeedButton2Click>(this);
  SpeedButton3->OnClick.Bind<&TForm1::SpeedButton3Click>(this);
  SpeedButton4->OnClick.Bind<&TForm1::SpeedButton4Click>(this);
  // bOntopClick passes bOntop's Down() state to SetTopmost, so the button's pressed state decides
  // whether the window stays on top.
  bOntop->GroupIndex = 1;
  bOntop->AllowAllUp = true;
  bOntop->OnClick.Bind<&TForm1::bOntopClick>(this);

  // The window is made, still hidden, once the layout is complete; the
  // creation event follows at the end of the construction.
  CreateHandle();
  RunCreateEvent();
}

void TForm1::FormCreate(TObject* /*Sender*/) {
  Dragging = false;
  Screen->SetCursors(kPickCursor, Os().LoadCursorResource("CURSOR1"));
  Screen->SetCursors(kDragCursor, Os().LoadCursorResource("CURSOR2"));
  ScreenCanvas = std::make_unique<TCanvas>();
  ZoomBitmap = std::make_unique<TBitmap>();
  // 24 by 24, half the paint box's 48 in each direction.
  ZoomBitmap->SetWidth(24);
  ZoomBitmap->SetHeight(24);
  Panel1->SetCursor(kPickCursor);
  pb->SetCursor(kPickCursor);
  FirstPick = true;
  // Bound on the application as well as the form, so the title colours follow activation of
  // either.
  Application->OnDeactivate.Bind<&TForm1::FormDeactivate>(this);
  Application->OnActivate.Bind<&TForm1::FormActivate>(this);
}

void TForm1::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
  // Releases each object once, however often the window is closed.
  ScreenCanvas.reset();
  ZoomBitmap.reset();
}

void TForm1::CreateParams(platform::WindowParams& params) {
  TForm::CreateParams(params);
  // The base's parameters are kept, and only the style is passed through BorderlessStyle.
  params.style = BorderlessStyle(params.style);
}

// Points the base reports as client area come back as caption, so a press on the bare form moves
// the window like a title bar; other codes pass through unchanged.
int TForm1::NCHitTest(base::Point screen, int default_code) {
  const int code = TForm::NCHitTest(screen, default_code);
  return code == platform::hit::kClient ? platform::hit::kCaption : code;
}

void TForm1::FormActivate(TObject* /*Sender*/) {
  // The label takes the system's active caption colours to stand in for the missing frame's title;
  // FormDeactivate switches to the inactive ones.
  TitleLabel->SetFontColor(clCaptionText);
  TitleLabel->SetColor(clActiveCaption);
}

void TForm1::FormDeactivate(TObject* /*Sender*/) {
  TitleLabel->SetFontColor(clInactiveCaptionText);
  TitleLabel->SetColor(clInactiveCaption);
}

void TForm1::bOntopClick(TObject* /*Sender*/) { Form1->Handle()->SetTopmost(bOntop->Down()); }

void TForm1::SpeedButton2Click(TObject* /*Sender*/) { Close(); }

// Minimises the whole application, not only this form.
void TForm1::SpeedButton4Click(TObject* /*Sender*/) { Application->Minimize(); }

void TForm1::SpeedButton3Click(TObject* /*Sender*/) {
  ShowMessage("Tintova v1.0\nA small, fast screen colour picker by the Tintova developers.");
}

}  // namespace Kanvas
