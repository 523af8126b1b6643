#include "Log.h"

#include <cstdio>

#include "AnsiText.h"

namespace {

thread_local LogCapture* capture = nullptr;

}  // namespace

void WriteLog(const std::string& text) {
  if (capture) {
    capture->lines_.push_back(text);
    return;
  }
  // A message from the server may hold line breaks; a log entry stays one line.
  QString line = FromAnsi(text);
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

LogCapture::LogCapture() : outer_(capture) {
  capture = this;
}

LogCapture::~LogCapture() {
  capture = outer_;
}

std::vector<std::string> LogCapture::Take() {
  return std::move(lines_);
}
