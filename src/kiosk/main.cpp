// painel-kiosk -- COMPOSITOR [ARGUMENTS...] PANEL: the panel's kiosk on a console (see Kiosk.h).
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Kiosk.h"
#include "KioskLog.h"

int main(int argc, char* argv[]) {
  int first = 1;
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  if (first >= argc) {
    KioskLog("usage: painel-kiosk -- COMPOSITOR [ARGUMENTS...] PANEL");
    return 2;
  }
  try {
    return Kiosk(std::vector<std::string>(argv + first, argv + argc)).Run();
  } catch (const std::exception& error) {
    KioskLog(error.what());
    return 1;
  }
}
