#include "Kiosk.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Clock.h"
#include "KioskLog.h"

namespace {

// After a device event the compositor reacts first; what it left undone is looked at then.
constexpr long long kSettleMs = 3000;
// The first look at the screens after the compositor started: it drives its screen long before.
constexpr long long kStartLookMs = 10000;
// How long the seat manager may take to open its socket at boot.
constexpr long long kSeatWaitMs = 10000;
// How long a panel started again may take to speak for itself, as long as the unit allows a start
// (TimeoutStartSec): meanwhile the kiosk tells systemd it is alive.
constexpr long long kPanelStartMs = 120000;

std::string Ended(int status) {
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "ended with exit code " + std::to_string(WEXITSTATUS(status));
}

int ExitCode(int status) {
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The signals this program waits for, blocked for normal delivery and read from a descriptor.
class SignalDescriptor {
 public:
  SignalDescriptor() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGABRT}) sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    fd_ = FileDescriptor(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!fd_.Valid()) throw std::system_error(errno, std::generic_category(), "signalfd");
  }

  int Descriptor() const { return fd_.Get(); }
  // The next signal waiting, or 0.
  int Take() const {
    signalfd_siginfo info{};
    return ::read(fd_.Get(), &info, sizeof info) == sizeof info ? static_cast<int>(info.ssi_signo) : 0;
  }

 private:
  FileDescriptor fd_;
};

}  // namespace

Kiosk::Kiosk(std::vector<std::string> compositorCommand)
    : console_(std::getenv("WLR_BACKENDS") == nullptr), compositor_(std::move(compositorCommand)) {
  if (console_) events_ = std::make_unique<KernelEvents>();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (std::getenv("NOTIFY_SOCKET") && runtime && *runtime)
    relay_ = std::make_unique<NotifyRelay>(std::string(runtime) + "/painel-notify");
  if (console_ && runtime && *runtime)
    wake_ = std::make_unique<TelevisionWake>(std::string(runtime) + "/painel-opens-at");
  if (const char* usec = std::getenv("WATCHDOG_USEC")) watchdogMs_ = std::atoll(usec) / 1000;
}

int Kiosk::Run() {
  const SignalDescriptor signals;
  if (console_) WaitForSeat();
  for (;;) {
    if (!compositor_.Running()) {
      if (pending_ == Pending::End) return 0;
      if (!console_ || screens_.AnyConnected())
        StartCompositor();
      else
        WaitForScreen();
    }
    pollfd waits[] = {{signals.Descriptor(), POLLIN, 0},
                      {events_ ? events_->Descriptor() : -1, POLLIN, 0},
                      {relay_ ? relay_->Descriptor() : -1, POLLIN, 0}};
    ::poll(waits, 3, NextTimeoutMs());
    if ((waits[1].revents & POLLIN) && events_->TakeDrmEvents()) {
      // What the compositor takes now, before the screen can change again.
      if (compositor_.Running()) modes_.Changed(screens_.Connectors());
      checkAtMs_ = MonotonicMs() + kSettleMs;
    }
    if (waits[2].revents & POLLIN)
      for (const auto& line : relay_->Take()) PassOn(line);
    for (int signal = signals.Take(); signal != 0; signal = signals.Take()) {
      if (signal == SIGCHLD) {
        int status = 0;
        if (compositor_.Reaped(status))
          if (const int code = OnCompositorEnded(status); code >= 0) return code;
      } else if (signal == SIGABRT) {
        // systemd's watchdog: the panel stopped answering, so it cannot end through its steps.
        KioskLog("the panel stopped answering: ending it and the compositor at once");
        compositor_.Kill();
        return 128 + SIGABRT;
      } else if (pending_ != Pending::End) {
        pending_ = Pending::End;
        if (!compositor_.Running()) return 0;
        compositor_.EndPanel();
      }
    }
    const long long now = MonotonicMs();
    if (pingAtMs_ >= 0 && now >= pingAtMs_) {
      // While no panel runs, or one starts that has not spoken yet, this program is what
      // systemd's watchdog watches; a start of cage and the panel takes longer than the
      // watchdog's 45 s on a loaded machine.
      const bool speaks = !compositor_.Running() || (!panelSpoke_ && now - startedAtMs_ < kPanelStartMs);
      pingAtMs_ = speaks ? now + watchdogMs_ / 2 : -1;
      if (speaks) notifier_.Alive();
    }
    if (checkAtMs_ >= 0 && now >= checkAtMs_) {
      checkAtMs_ = -1;
      if (compositor_.Running() && pending_ == Pending::Nothing) CheckScreens();
    }
    if (wakeAtMs_ >= 0 && now >= wakeAtMs_) LookAtOpening();
  }
}

void Kiosk::WaitForSeat() const {
  const char* backend = std::getenv("LIBSEAT_BACKEND");
  if (!backend || std::string(backend) != "seatd") return;
  const char* socket = std::getenv("SEATD_SOCK");
  const std::filesystem::path path = socket ? socket : "/run/seatd.sock";
  // seatd.service is started before this one, but opens its socket a moment later.
  for (const long long deadline = MonotonicMs() + kSeatWaitMs; MonotonicMs() < deadline; ::usleep(100000)) {
    std::error_code error;
    if (std::filesystem::is_socket(path, error)) return;
  }
  KioskLog("the seat manager's socket " + path.string() + " is not there: starting without it");
}

void Kiosk::StartCompositor() {
  std::vector<std::pair<std::string, std::string>> environment;
  if (relay_) environment.emplace_back("NOTIFY_SOCKET", relay_->Path());
  if (wake_) {
    environment.emplace_back("PAINEL_OPENING_FILE", wake_->File());
    wake_->ScreenBack(std::time(nullptr));
  }
  wakeAtMs_ = -1;
  std::string display = "a nested or headless compositor";
  if (console_) {
    // A panel on a wall often has no keyboard: input devices are taken when they are plugged in.
    if (!std::getenv("WLR_LIBINPUT_NO_DEVICES")) environment.emplace_back("WLR_LIBINPUT_NO_DEVICES", "1");
    std::string renderer = "GPU";
    if (const char* chosen = std::getenv("WLR_RENDERER")) {
      renderer = std::string(chosen) + " (WLR_RENDERER)";
    } else if (!screens_.DisplayHasGpu()) {
      environment.emplace_back("WLR_RENDERER", "pixman");
      renderer = "software";
    }
    display = screens_.DisplayDrivers() + ", " + renderer + " rendering";
  }
  if (display != lastDisplay_) KioskLog("the display: " + display);
  lastDisplay_ = display;
  compositor_.Start(environment);
  startedAtMs_ = MonotonicMs();
  panelSpoke_ = false;
  if (watchdogMs_ > 0) pingAtMs_ = startedAtMs_;
  waiting_ = false;
  undrivenSeen_ = false;
  if (!console_) return;
  modes_.Started(screens_.Connectors());
  checkAtMs_ = MonotonicMs() + kStartLookMs;
}

void Kiosk::WaitForScreen() {
  if (waiting_) return;
  KioskLog("no screen is plugged in: the panel starts when one is");
  // systemd waits for READY from a panel that cannot start yet; the kiosk is up.
  notifier_.Ready();
  notifier_.Status("waiting for a screen");
  waiting_ = true;
  if (watchdogMs_ > 0) pingAtMs_ = MonotonicMs();
  LookAtOpening();
}

void Kiosk::LookAtOpening() {
  wakeAtMs_ = -1;
  if (!wake_) return;
  const std::time_t now = std::time(nullptr);
  // On the time of day, which the monotonic clock does not follow: looked at again at least every
  // minute, so that a clock set meanwhile is followed.
  if (const auto next = wake_->Look(now))
    wakeAtMs_ = MonotonicMs() + std::min<long long>(*next - now, TelevisionWake::RetrySeconds) * 1000;
}

void Kiosk::CheckScreens() {
  const auto connectors = screens_.Connectors();
  const bool plugged =
      std::any_of(connectors.begin(), connectors.end(), [](const DrmConnector& c) { return c.connected; });
  const bool shown =
      std::any_of(connectors.begin(), connectors.end(), [](const DrmConnector& c) { return c.connected && c.driven; });
  // A compositor may leave all but one screen dark on purpose (cage shows the last one plugged
  // in); only screens that are all dark are a fault. Once may be a moment of a mode change.
  if (plugged && !shown) {
    if (undrivenSeen_) {
      AskRestart("a screen is plugged in but nothing is shown on it");
    } else {
      undrivenSeen_ = true;
      checkAtMs_ = MonotonicMs() + kSettleMs;
    }
    return;
  }
  undrivenSeen_ = false;
  modes_.Changed(connectors);
  if (const auto outdated = modes_.Outdated(connectors))
    AskRestart("the screen " + outdated->name + " now prefers " + outdated->preferredMode);
}

void Kiosk::AskRestart(const std::string& why) {
  KioskLog(why + ": starting the compositor again");
  pending_ = Pending::Restart;
  compositor_.EndPanel();
}

int Kiosk::OnCompositorEnded(int status) {
  if (pending_ == Pending::End) return 0;
  if (pending_ == Pending::Restart) {
    pending_ = Pending::Nothing;
    return -1;
  }
  if (console_ && !screens_.AnyConnected()) {
    // cage 0.1.4 ends with its last screen; it starts again with the next one.
    KioskLog("the compositor " + Ended(status) + " with no screen plugged in");
    return -1;
  }
  KioskLog("the compositor " + Ended(status));
  return ExitCode(status);
}

void Kiosk::PassOn(const std::string& line) {
  if (line == "READY=1") {
    panelSpoke_ = true;
    notifier_.Ready();
  } else if (line == "WATCHDOG=1") {
    panelSpoke_ = true;
    notifier_.Alive();
  } else if (line.rfind("STATUS=", 0) == 0) {
    notifier_.Status(line.substr(7));
  } else if (line == "STOPPING=1" && pending_ == Pending::End) {
    notifier_.Stopping();
  }
}

int Kiosk::NextTimeoutMs() const {
  long long next = -1;
  for (const long long at : {checkAtMs_, pingAtMs_, wakeAtMs_})
    if (at >= 0 && (next < 0 || at < next)) next = at;
  if (next < 0) return -1;
  return static_cast<int>(std::max(0LL, next - MonotonicMs()));
}
