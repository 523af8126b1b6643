// The kernel's device events (uevents) for the DRM subsystem: a screen plugged in or out, or its
// modes changed, as a readable file descriptor to wait on with the program's other events.
#pragma once

#include "FileDescriptor.h"

class KernelEvents {
 public:
  // Throws std::system_error when the kernel refuses the socket.
  KernelEvents();
  KernelEvents(const KernelEvents&) = delete;
  KernelEvents& operator=(const KernelEvents&) = delete;

  int Descriptor() const { return fd_.Get(); }
  // Reads every event waiting; whether one of them was the DRM subsystem's.
  bool TakeDrmEvents();

 private:
  FileDescriptor fd_;
};
