/*
 * Turns one sample of the panel's state into metrics in the Prometheus text format. MetricsText
 * appends the metrics one after another to a Text and takes the finished string at the end;
 * Showing condenses the same sample into the single yes or no that is published among them. A
 * value that is not known leaves its whole metric out, so that a reader can tell it from a zero.
 */
#include "HealthMetrics.h"

#include "DecimalText.h"

namespace {

std::string Seconds(PanelState::Clock::time_point when) {
  return DecimalText(std::chrono::duration<double>(when.time_since_epoch()).count(), 3);
}

// A label's value, escaped as the text format asks.
std::string Label(const std::string& value) {
  // A backslash or quote gets a backslash before it, and a line break becomes the two characters
  // \n, since a raw one would end the sample's line. For example, 5" wide becomes 5\" wide.
  std::string escaped;
  for (const char c : value) {
    if (c == '\\' || c == '"') escaped += '\\';
    if (c == '\n') {
      escaped += "\\n";
      continue;
    }
    escaped += c;
  }
  return escaped;
}

class Text {
 public:
  // Writes the help line, the type line and the sample. The labels come ready with their braces
  // and with values already escaped; the help text goes out as it is, so it must stay on one line.
  void Metric(const char* name, const char* type, const char* help, const std::string& value,
              const std::string& labels = "") {
    text_ += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + labels + " " +
             value + "\n";
  }
  void Gauge(const char* name, const char* help, const std::string& value) { Metric(name, "gauge", help, value); }
  // The explicit std::string matters: a bare literal would convert to bool rather than to
  // std::string, and this overload would call itself without end.
  void Gauge(const char* name, const char* help, bool value) { Gauge(name, help, std::string(value ? "1" : "0")); }
  void Gauge(const char* name, const char* help, long long value) { Gauge(name, help, std::to_string(value)); }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace

// Every condition must hold at once, so a closed shop or a panel that is ending gives false even
// with a working screen.
bool Showing(const HealthSample& sample) {
  const PanelState& state = sample.state;
  // Without any refresh so far this is false; a refresh exactly RecentRefresh old still counts.
  const bool refreshedRecently =
      state.databaseUp && state.lastRefresh && sample.now - *state.lastRefresh <= RecentRefresh;
  // A television that gave no answer counts as on, so a setup without one can still be showing;
  // any answer other than On does not.
  const bool televisionOn = !sample.television || *sample.television == TelevisionPower::On;
  return !state.ending && state.shopOpen && refreshedRecently && sample.frameCurrent && state.screenPresent &&
         state.screenPowered && televisionOn;
}

std::string MetricsText(const PanelInfo& info, const HealthSample& sample) {
  const PanelState& state = sample.state;
  Text text;
  // The value is a constant 1; the information is in the labels. The cells are a number and need
  // no escaping.
  text.Metric("painel_info", "gauge", "The running panel: its version, package release, layout and cells.", "1",
              "{version=\"" + Label(info.version) + "\",release=\"" + Label(info.release) + "\",layout=\"" +
                  Label(info.layout) + "\",cells=\"" + std::to_string(info.cells) + "\"}");
  text.Gauge("painel_showing",
             "1 when the shop is open and the panel refreshed and drew recently on a present, powered screen.",
             Showing(sample));
  text.Gauge("painel_health_file_timestamp_seconds",
             "When the panel wrote this file, at every change and at least once a minute; older means a stopped "
             "panel.",
             Seconds(sample.now));
  text.Gauge("painel_start_time_seconds", "When the panel started.", Seconds(info.started));
  if (state.lastRefresh)
    text.Gauge("painel_refresh_last_success_timestamp_seconds", "When a refresh last read the orders.",
               Seconds(*state.lastRefresh));
  // Written through Metric because the Gauge overloads would declare the wrong type for a running
  // total.
  text.Metric("painel_refresh_failures_total", "counter", "Refreshes that failed since the panel started.",
              std::to_string(state.failedRefreshes));
  text.Gauge("painel_database_up", "1 while the last refresh (or the connection at start) reached the database.",
             state.databaseUp);
  // The cast picks the long long overload; other integer types would be ambiguous between it and
  // bool.
  text.Gauge("painel_orders_shown", "Order numbers in the cells at the last refresh.",
             static_cast<long long>(state.ordersShown));
  if (state.ordersWaiting)
    text.Gauge("painel_orders_waiting", "Orders flagged beyond the cells at the last refresh, as far as it counts.",
               static_cast<long long>(*state.ordersWaiting));
  if (state.ordersPreparing)
    text.Gauge("painel_orders_preparing", "Orders being prepared at the last refresh, as far as it reads them.",
               static_cast<long long>(*state.ordersPreparing));
  text.Gauge("painel_screen_present", "1 while a screen is there for the panel.", state.screenPresent);
  text.Gauge("painel_screen_powered", "0 while the opening hours have powered the screen down.", state.screenPowered);
  // Left out when there is no answer, although Showing then takes the television as on.
  if (sample.television)
    text.Gauge("painel_tv_powered", "The TV's own answer over HDMI-CEC: 1 on, 0 standby or on its way between.",
               *sample.television == TelevisionPower::On);
  text.Gauge("painel_shop_open", "1 within the opening hours ([Display] Hours), always without them.", state.shopOpen);
  // Only a closed shop has this metric, and only when the next opening is known.
  if (!state.shopOpen && state.opensAt)
    text.Gauge("painel_shop_opens_timestamp_seconds", "While closed: when the shop opens next.",
               Seconds(*state.opensAt));
  if (sample.frameDrawn)
    text.Gauge("painel_frame_last_drawn_timestamp_seconds",
               "When the panel last drew; it draws only what changes, so an idle panel's may be old.",
               Seconds(*sample.frameDrawn));
  text.Gauge("painel_frame_current", "1 while the window is shown and every change reached the screen.",
             sample.frameCurrent);
  return text.Take();
}
