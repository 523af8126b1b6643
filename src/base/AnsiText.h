// The program's texts are single-byte Windows-1252 strings; they become Unicode only on screen.
#pragma once

#include <QString>
#include <string>

QString FromAnsi(const std::string& text);
// Characters outside the code page become '?'.
std::string ToAnsi(const QString& text);
std::string AnsiLowerCase(std::string text);
// Carriage returns, line feeds and their pairs each become one line break.
QString DisplayLines(const std::string& text);
