// The Wayland compositor's outputs, through the output power protocol of the wlroots compositors
// (sway, labwc, wayfire; cage from 0.2 on). Qt keeps its own connection to itself, so this one is
// opened for the change and closed again: the compositor keeps the mode that was set.
#include <poll.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ScreenPowerPaths.h"
#include "wlr-output-power-management-unstable-v1-client-protocol.h"

namespace {

template <typename Proxy, void (*Destroy)(Proxy*)>
struct ProxyDeleter {
  void operator()(Proxy* proxy) const { Destroy(proxy); }
};
template <typename Proxy, void (*Destroy)(Proxy*)>
using Owned = std::unique_ptr<Proxy, ProxyDeleter<Proxy, Destroy>>;

using Connection = Owned<wl_display, wl_display_disconnect>;
using Registry = Owned<wl_registry, wl_registry_destroy>;
using Output = Owned<wl_output, wl_output_destroy>;
using PowerManager = Owned<zwlr_output_power_manager_v1, zwlr_output_power_manager_v1_destroy>;
using OutputPowerProxy = Owned<zwlr_output_power_v1, zwlr_output_power_v1_destroy>;
using Callback = Owned<wl_callback, wl_callback_destroy>;

struct Globals {
  PowerManager manager;
  std::vector<Output> outputs;
};

void AnnounceGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto& globals = *static_cast<Globals*>(data);
  if (std::strcmp(interface, zwlr_output_power_manager_v1_interface.name) == 0)
    globals.manager.reset(static_cast<zwlr_output_power_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_output_power_manager_v1_interface, 1)));
  else if (std::strcmp(interface, wl_output_interface.name) == 0)
    globals.outputs.emplace_back(static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1)));
}
void RemoveGlobal(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{AnnounceGlobal, RemoveGlobal};

struct OutputPower {
  OutputPowerProxy proxy;
  int mode = -1;  // none reported yet
  bool failed = false;
};
void ReportMode(void* data, zwlr_output_power_v1*, uint32_t mode) {
  static_cast<OutputPower*>(data)->mode = int(mode);
}
void ReportFailed(void* data, zwlr_output_power_v1*) {
  static_cast<OutputPower*>(data)->failed = true;
}
const zwlr_output_power_v1_listener kPowerListener{ReportMode, ReportFailed};

void Done(void* data, wl_callback*, uint32_t) {
  *static_cast<bool*>(data) = true;
}
const wl_callback_listener kDoneListener{Done};

using Clock = std::chrono::steady_clock;

// Handles the compositor's events until `done` holds, within a bound: a compositor that stops
// answering must not freeze the panel. False when the time ran out or the connection failed.
bool DispatchUntil(wl_display* display, const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto deadline = Clock::now() + bound;
  while (!done()) {
    if (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
      continue;
    }
    wl_display_flush(display);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    const int polled = left > 0 ? poll(&ready, 1, int(left)) : 0;
    if (polled <= 0) {
      wl_display_cancel_read(display);
      if (polled < 0 && errno == EINTR) continue;
      return false;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) return false;
  }
  return true;
}

// wl_display_roundtrip() within the same bound.
bool Roundtrip(wl_display* display) {
  bool synced = false;
  const Callback sync(wl_display_sync(display));
  if (!sync) return false;
  wl_callback_add_listener(sync.get(), &kDoneListener, &synced);
  return DispatchUntil(
      display, [&synced] { return synced; }, std::chrono::seconds(3));
}

}  // namespace

namespace screen_power {

PowerStep WaylandOutputs(ScreenState wanted) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return {};
  const Connection display(wl_display_connect(nullptr));
  const std::string way = "the compositor";
  if (!display) return {PowerStep::Result::Failed, way + " (no connection)"};
  Globals globals;
  const Registry registry(wl_display_get_registry(display.get()));
  wl_registry_add_listener(registry.get(), &kRegistryListener, &globals);
  if (!Roundtrip(display.get())) return {PowerStep::Result::Failed, way + " (no answer)"};
  // A compositor without the protocol (GNOME, KDE) has no way for us.
  if (!globals.manager || globals.outputs.empty()) return {};

  const uint32_t mode = wanted == ScreenState::On ? ZWLR_OUTPUT_POWER_V1_MODE_ON : ZWLR_OUTPUT_POWER_V1_MODE_OFF;
  std::vector<std::unique_ptr<OutputPower>> powers;
  for (const auto& output : globals.outputs) {
    auto power = std::make_unique<OutputPower>();
    power->proxy.reset(zwlr_output_power_manager_v1_get_output_power(globals.manager.get(), output.get()));
    zwlr_output_power_v1_add_listener(power->proxy.get(), &kPowerListener, power.get());
    zwlr_output_power_v1_set_mode(power->proxy.get(), mode);
    powers.push_back(std::move(power));
  }
  // Each output reports its mode at once, and again when the compositor has applied the change,
  // which some (sway 1.10) do only at their next frame.
  const auto settled = [&powers, mode] {
    return std::all_of(powers.begin(), powers.end(),
                       [mode](const auto& power) { return power->failed || power->mode == int(mode); });
  };
  DispatchUntil(display.get(), settled, std::chrono::seconds(2));
  const bool all = std::none_of(powers.begin(), powers.end(),
                                [mode](const auto& power) { return power->failed || power->mode != int(mode); });
  return all ? PowerStep{PowerStep::Result::Done, way}
             : PowerStep{PowerStep::Result::Failed, way + " (an output did not follow)"};
}

}  // namespace screen_power
