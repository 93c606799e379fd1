// The main window: a borderless tool window with a title row of its own,
// the magnifier, the swatch and the readouts; it wires the mouse to the pick.
#pragma once

#include <memory>

#include "framework/form.h"
#include "framework/widgets.h"
#include "picker/picker.h"

namespace tintova {

class MainWindow : public framework::Form {
 public:
  MainWindow();

  framework::Bevel* title_frame = nullptr;
  framework::Label* title_label = nullptr;
  framework::Panel* body = nullptr;
  framework::Panel* readout_panel = nullptr;
  framework::FlatButton* hex_button = nullptr;
  framework::Label* decimal_label = nullptr;
  framework::Panel* swatch = nullptr;
  framework::Panel* magnifier_frame = nullptr;
  framework::PaintBox* magnifier = nullptr;
  framework::Panel* title_buttons = nullptr;
  framework::FlatButton* close_button = nullptr;
  framework::FlatButton* about_button = nullptr;
  framework::FlatButton* minimize_button = nullptr;
  framework::FlatButton* topmost_button = nullptr;

  Picker& picker() { return *picker_; }

 protected:
  // The window's own surface (the title strip and the gaps) answers as a
  // caption, so a drag on it moves the window; the panels drawn on it do not.
  platform::HitArea HitTest(base::Point client) override;
  // The drag's capture went (released, cancelled or taken by another
  // program): the drag holds the screen no longer.
  void CaptureLost() override;

 private:
  // Runs once every control exists, before the window first shows.
  void FinishCreation();
  void ReleaseCaptureResources();
  void ShowPrompt();
  void Rescale();
  void StartDrag(const framework::MouseArgs& args);
  void SampleDuringDrag(const framework::MouseArgs& args);
  void EndDrag(const framework::MouseArgs& args);
  void PickFromMagnifier(const framework::MouseArgs& args);
  void CopyHex();
  void ShowAbout();
  void ToggleTopmost();
  void MinimizeWindow();
  void CloseWindow();
  void ShowTitleActive();
  void ShowTitleInactive();

  std::unique_ptr<Picker> picker_;
};

}  // namespace tintova
