// The kiosk's log: one line on standard error, which systemd files under the panel's unit. Its
// texts are its own, in ASCII, so it needs none of the panel's code page.
#pragma once

#include <cstdio>
#include <string>

inline void KioskLog(const std::string& text) {
  std::fprintf(stderr, "painel-kiosk: %s\n", text.c_str());
  std::fflush(stderr);
}
