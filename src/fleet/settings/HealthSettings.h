// [Health]: what the panel offers a chain's monitor. Under the package's units the unit names the
// places (the environment variables PAINEL_HEALTH_FILE and PAINEL_SCREENSHOT_SOCKET) and a key set
// to off switches one off; by hand each is off unless its key switches it on.
//   File        the health file for the node exporter: on (the unit's place), off, or an absolute path
//   Screenshot  the socket through which root asks for the frame on the screen: on, off
#pragma once

#include <string>

class SiteSettings;

struct HealthSettings {
  std::string File;              // empty: no health file
  std::string ScreenshotSocket;  // empty: no screenshots
};

HealthSettings ReadHealthSettings(const SiteSettings& ini);
