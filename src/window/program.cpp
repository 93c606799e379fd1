#include "window/program.h"

#include <exception>

#include "framework/application.h"
#include "window/main_window.h"

namespace tintova {

int RunProgram() {
  framework::Application& application = *framework::TheApplication();
  application.SetTitle("Tintova");
  try {
    application.CreateMainForm<MainWindow>();
  } catch (const std::exception& error) {
    // Without its window the program has nothing to show: say why and end.
    application.HandleException(error);
    return kStartFailed;
  }
  return application.Run();
}

}  // namespace tintova
