// Tells a service manager that supervises the program (systemd's notify protocol) when it is up
// and that its ticks still run, so that a panel wedged on a dead network path gets restarted, and
// what it is doing.
// Without a supervisor it does nothing.
#pragma once

#include <string>

class ServiceNotifier {
 public:
  ServiceNotifier();
  ServiceNotifier(const ServiceNotifier&) = delete;
  ServiceNotifier& operator=(const ServiceNotifier&) = delete;

  void Ready() const { Send("READY=1"); }
  void Alive() const { Send("WATCHDOG=1"); }
  void Stopping() const { Send("STOPPING=1"); }
  // The few words that `systemctl status` shows for the service.
  void Status(const std::string& text) const { Send("STATUS=" + text); }

 private:
  void Send(const std::string& state) const;

  std::string socketPath_;
};
