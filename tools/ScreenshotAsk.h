// painel-check --screenshot: asks the running panel, through its socket, for the frame it shows
// now, and writes it as a PNG file. The panel answers root and its own user only.
#pragma once

#include <string>

// The socket of the package's service.
inline constexpr char ServiceScreenshotSocket[] = "/run/painel/screenshot.socket";

// Empty when `file` now holds the frame; else one sentence for a person. Gives up after
// `boundMs` milliseconds without an answer.
std::string AskForScreenshot(const std::string& socketPath, const std::string& file, int boundMs);
