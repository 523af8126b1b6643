// The service manager's notify socket as the panel sees it. The kiosk is the unit's main process
// and passes on what the panel says (READY, WATCHDOG, STATUS), so that systemd hears the panel
// but never takes the end of a panel that the kiosk itself starts again (STOPPING=1 from any
// process of the unit would start the unit's stop).
#pragma once

#include <string>
#include <vector>

#include "FileDescriptor.h"

class NotifyRelay {
 public:
  // A datagram socket at `path`, for the panel; throws std::system_error.
  explicit NotifyRelay(std::string path);
  ~NotifyRelay();
  NotifyRelay(const NotifyRelay&) = delete;
  NotifyRelay& operator=(const NotifyRelay&) = delete;

  int Descriptor() const { return fd_.Get(); }
  const std::string& Path() const { return path_; }
  // The lines ("READY=1", "STATUS=...") of every message waiting.
  std::vector<std::string> Take() const;

 private:
  std::string path_;
  FileDescriptor fd_;
};
