// A file replaced whole: written beside it under a temporary name and renamed over it, so that a
// reader sees the old text or the new, never a part of either.
#pragma once

#include <sys/types.h>

#include <string>

// Empty when `path` now holds `text` with `mode` (whatever the process's umask), else why not.
std::string ReplaceFile(const std::string& path, const std::string& text, mode_t mode);
