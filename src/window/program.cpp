#include "window/program.h"

#include <exception>

#include "framework/application.h"
#include "window/main_window.h"

namespace tintova {

int RunProgram() {
  framework::Application& application = *framework::TheApplication();
  application.Initialize();
  application.SetTitle("Tintova");
  try {
    application.CreateForm(g_main_window);
  } catch (const std::exception& error) {
    // Without its window the program has nothing to show: say why and end.
    application.HandleException(error);
    return kStartFailed;
  }
  return application.Run();
}

}  // namespace tintova
