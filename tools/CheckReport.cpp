/*
 * Prints the report to standard output, converting texts to UTF-8 on the way; Verdict hands its
 * code back for the caller to return.
 */
#include "CheckReport.h"

#include <algorithm>
#include <iostream>

#include "AnsiText.h"

std::string Shown(const std::string& text) {
  return FromAnsi(text).toStdString();
}

void Item(const std::string& label, const std::string& text) {
  std::string padded = label + ":";
  // Texts start at column 14, or one space after a longer label: "plan:" gets nine spaces.
  padded.resize(std::max<std::size_t>(padded.size() + 1, 14), ' ');
  std::cout << padded << Shown(text) << '\n';
}

void Warning(const std::string& text) {
  std::cout << "  warning: " << Shown(text) << '\n';
}

int Verdict(ExitCode code, const std::string& text) {
  const char* heading = code == Works       ? "\nresult: "
                        : code == NoVerdict ? "\nresult: NO VERDICT: "
                                            : "\nresult: NOT READY: ";
  std::cout << heading << Shown(text) << '\n';
  return code;
}
