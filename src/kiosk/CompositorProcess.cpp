/*
 * Forks the compositor, finds the panel among its children through /proc, and signals or reaps
 * them. pid_ ties the methods together: Start sets it, Kill and Reaped put it back to -1 once the
 * compositor has been waited for, and the signalling methods do nothing without it.
 */
#include "CompositorProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The kernel keeps 15 characters of a program's name.
std::string CommName(const std::string& path) {
  // PanelProcesses compares this with /proc's comm, so it is cut the same way:
  // "a-long-program-name" becomes "a-long-program-".
  return fs::path(path).filename().string().substr(0, 15);
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  return text;
}

}  // namespace

CompositorProcess::CompositorProcess(std::vector<std::string> command)
    : command_(std::move(command)), panelName_(command_.empty() ? "" : CommName(command_.back())) {}

void CompositorProcess::Start(const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<char*> arguments;
  for (auto& argument : command_) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    // A blocked signal stays blocked across execv: without this the compositor would inherit the
    // mask the kiosk sets for its signalfd, and SIGTERM would stay pending.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(arguments[0], arguments.data());
    // _Exit leaves out the exit handlers and static destructors copied from the parent; 127 is the
    // shell's code for a command that could not be run.
    std::_Exit(127);
  }
  pid_ = pid;
}

std::vector<pid_t> CompositorProcess::PanelProcesses() const {
  std::vector<pid_t> panels;
  // The file holds the child pids on one line, separated by spaces. If it cannot be read the text
  // is empty and no panel is found.
  std::istringstream children(
      ReadFile("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children"));
  for (pid_t child = 0; children >> child;)
    if (ReadFile("/proc/" + std::to_string(child) + "/comm") == panelName_) panels.push_back(child);
  return panels;
}

void CompositorProcess::EndPanel() const {
  if (!Running()) return;
  const auto panels = PanelProcesses();
  for (const pid_t panel : panels) ::kill(panel, SIGTERM);
  if (panels.empty()) ::kill(pid_, SIGTERM);
}

void CompositorProcess::Kill() {
  if (!Running()) return;
  // The panel goes first: once the compositor is dead its children get another parent and can no
  // longer be found through pid_.
  for (const pid_t panel : PanelProcesses()) ::kill(panel, SIGKILL);
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

bool CompositorProcess::Reaped(int& status) {
  bool ended = false;
  // Several children ending close together may raise a single SIGCHLD, so everything that has
  // ended is collected, and only the compositor's status is handed on.
  for (int childStatus = 0;;) {
    const pid_t pid = ::waitpid(-1, &childStatus, WNOHANG);
    if (pid <= 0) break;
    if (pid == pid_) {
      ended = true;
      status = childStatus;
      pid_ = -1;
    }
  }
  return ended;
}
