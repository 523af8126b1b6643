/*
 * A signal's number crosses into the event loop as one byte in a pipe: the handler writes it, the
 * notifier wakes Drain, and Drain hands it to the callback.
 */
#include "EndSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

// The one thing a signal handler may touch: the write end of the pipe.
int signalPipe = -1;

extern "C" void OnEndSignal(int signal) {
  // write() may change errno, which the interrupted code may be about to read.
  const int savedErrno = errno;
  const auto number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const auto written = ::write(signalPipe, &number, 1);
  errno = savedErrno;
}

}  // namespace

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal";
  }
}

EndSignals::EndSignals() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // then the signals keep their default
  read_ = FileDescriptor(ends[0]);
  write_ = FileDescriptor(ends[1]);
  // Set before the handlers are installed, or an early signal would be written to descriptor -1
  // and lost.
  signalPipe = write_.Get();
  auto* notifier = new QSocketNotifier(read_.Get(), QSocketNotifier::Read, this);  // owned as a child
  connect(notifier, &QSocketNotifier::activated, this, [this] { Drain(); });

  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : Handled) ::sigaction(signal, &action, nullptr);
}

EndSignals::~EndSignals() {
  if (!read_.Valid()) return;
  // Before the pipe goes: the members close it only after this body.
  for (const int signal : Handled) ::signal(signal, SIG_DFL);
  signalPipe = -1;
}

void EndSignals::Drain() {
  unsigned char numbers[16];
  ssize_t n;
  // Reads until the pipe is empty, when the non-blocking end returns -1; a blocking one would hang
  // the event loop here.
  while ((n = ::read(read_.Get(), numbers, sizeof numbers)) > 0) {
    for (ssize_t i = 0; i < n; ++i)
      if (onSignal_) onSignal_(numbers[i]);
  }
}
