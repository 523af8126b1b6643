// How painel-check reports: one item per line, a label and its text, the warnings under it, and
// the verdict last with its exit code.
#pragma once

#include <string>

enum ExitCode { Works = 0, Fails = 1, NoSettings = 2, NoVerdict = 3 };

// Program texts are Windows-1252; the terminal wants UTF-8.
std::string Shown(const std::string& text);
void Item(const std::string& label, const std::string& text);
void Warning(const std::string& text);
int Verdict(ExitCode code, const std::string& text);
