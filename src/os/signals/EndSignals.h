// SIGTERM, SIGINT and SIGHUP, carried out of signal context into the event loop, so that a service
// stop or a closed terminal ends the program through its loop and exit steps, as the end of a
// log-on session does. Blocking calls are resumed after the signal, so the work in progress ends
// normally first. One object at a time; it restores the default handling when destroyed.
#pragma once

#include <QObject>
#include <functional>

#include "FileDescriptor.h"

class EndSignals : public QObject {
 public:
  EndSignals();
  ~EndSignals() override;
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Runs in the event loop with the signal's number, once per signal received.
  void SetOnSignal(std::function<void(int signal)> handler) { onSignal_ = std::move(handler); }

 private:
  void Drain();

  std::function<void(int signal)> onSignal_;
  FileDescriptor read_;  // the pipe the handler writes the signal's number into
  FileDescriptor write_;
};

// "SIGTERM" for SIGTERM, and so on.
const char* SignalName(int signal);
