// The kiosk compositor (cage) as a child process, and the panel it runs as its own child.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

class CompositorProcess {
 public:
  // `command`: the compositor and its arguments, the last of which is the panel's program.
  explicit CompositorProcess(std::vector<std::string> command);

  // Starts it with `environment` added to this program's; throws std::system_error.
  void Start(const std::vector<std::pair<std::string, std::string>>& environment);
  bool Running() const { return pid_ > 0; }
  // Asks the panel to end through its exit steps; cage ends by itself once its program has
  // ended (cage 0.1.4 aborts when it gets SIGTERM itself). With no panel left, the compositor.
  void EndPanel() const;
  // Kills the panel and the compositor at once and waits for the compositor: a frozen panel does
  // not end through its exit steps.
  void Kill();
  // After SIGCHLD: whether the compositor has ended, and its exit status in `status`.
  bool Reaped(int& status);

 private:
  std::vector<pid_t> PanelProcesses() const;

  std::vector<std::string> command_;
  std::string panelName_;
  pid_t pid_{-1};
};
