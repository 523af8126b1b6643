// Where the running program file lies, as the kernel records it: not the working directory or
// argv[0], which a launcher can set to anything.
#pragma once

#include <string>

std::string ProgramFilePath();

// The program's path with its extension replaced by `extension` (".ini"): the extension is the
// text from the last full stop after the last folder separator; a name without one gets it
// appended.
std::string ChangeFileExt(const std::string& path, const std::string& extension);
