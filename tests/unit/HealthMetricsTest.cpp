/*
 * Checks the verdict whether a panel is showing its orders, and the metrics text that carries that
 * verdict to Prometheus. The tests start from one sample of a healthy panel and change parts of
 * it, then pass it with fixed build details to MetricsText. The text is searched for exact lines,
 * given to promtool where that is installed, and compared by metric name with the documentation
 * and the alert rules. Times are fixed numbers, so the expected timestamps can be written out.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "Files.h"
#include "HealthMetrics.h"
#include "Promtool.h"

namespace {

using namespace std::chrono_literals;
using Clock = PanelState::Clock;

// An open shop's panel that refreshed a second ago and drew all it holds.
HealthSample ShowingPanel() {
  // Fields not set here keep their defaults. The first row of the table below holds only while
  // those defaults describe an open shop with a powered screen.
  HealthSample sample;
  sample.now = Clock::from_time_t(1797500000);
  sample.state.databaseUp = true;
  sample.state.lastRefresh = sample.now - 1s;
  sample.state.ordersShown = 3;
  // The frame is older than the last refresh and the panel still counts as showing: what matters
  // is that the frame is current, not when it was drawn.
  sample.frameDrawn = sample.now - 20s;
  sample.frameCurrent = true;
  return sample;
}

const PanelInfo Info{"1.0.0", "3~deb12u1", "fit", 9, Clock::from_time_t(1797400000)};

}  // namespace

TEST(HealthMetrics, ShowingOnlyWhenOpenRefreshedDrawnAndOnAPoweredScreen) {
  const struct {
    const char* name;
    // Each change starts from a showing panel and touches one condition, so a false verdict can
    // come from that condition alone.
    std::function<void(HealthSample&)> change;
    bool showing;
    // clang-format off
  } cases[] = {
      {"showing", [](HealthSample&) {}, true},
      {"the TV says on", [](HealthSample& s) { s.television = TelevisionPower::On; }, true},
      {"refreshed 30 s ago", [](HealthSample& s) { s.state.lastRefresh = s.now - 30s; }, true},
      {"refreshed 31 s ago", [](HealthSample& s) { s.state.lastRefresh = s.now - 31s; }, false},
      {"never refreshed", [](HealthSample& s) { s.state.lastRefresh.reset(); }, false},
      {"the last refresh failed", [](HealthSample& s) { s.state.databaseUp = false; }, false},
      {"closed", [](HealthSample& s) { s.state.shopOpen = false; }, false},
      {"no screen", [](HealthSample& s) { s.state.screenPresent = false; }, false},
      {"screen powered down", [](HealthSample& s) { s.state.screenPowered = false; }, false},
      {"the TV says standby", [](HealthSample& s) { s.television = TelevisionPower::Standby; }, false},
      {"the TV is waking up", [](HealthSample& s) { s.television = TelevisionPower::WakingUp; }, false},
      {"a change not painted", [](HealthSample& s) { s.frameCurrent = false; }, false},
      {"ending", [](HealthSample& s) { s.state.ending = true; }, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HealthSample sample = ShowingPanel();
    c.change(sample);
    EXPECT_EQ(Showing(sample), c.showing);
    const std::string text = MetricsText(Info, sample);
    // The line breaks on both sides make this match a whole line, so a mention of the name inside
    // a comment line does not count.
    EXPECT_NE(text.find(c.showing ? "\npainel_showing 1\n" : "\npainel_showing 0\n"), std::string::npos) << text;
  }
}

TEST(HealthMetrics, EveryStatesFileIsAsPrometheusReadsIt) {
  // The skip leaves the whole test, including the checks further down that do not call promtool.
  if (!HavePromtool()) GTEST_SKIP() << "no promtool (Debian's prometheus)";
  HealthSample closed = ShowingPanel();
  closed.state.shopOpen = false;
  closed.state.screenPowered = false;
  // 8 h are 28800 s, so 1797500000 becomes the 1797528800.000 expected below.
  closed.state.opensAt = closed.now + 8h;
  closed.television = TelevisionPower::Standby;
  HealthSample failing = ShowingPanel();
  failing.state.databaseUp = false;
  failing.state.failedRefreshes = 12;
  failing.state.ordersWaiting = 4;
  // A panel that has just started: only the time is set, so there is no last refresh yet. The 277
  // ms show up as the fraction .277 at the end.
  HealthSample starting;
  starting.now = Clock::from_time_t(1797500000) + 277ms;
  for (const HealthSample& sample : {ShowingPanel(), closed, failing, starting}) {
    const std::string text = MetricsText(Info, sample);
    EXPECT_EQ(PromtoolSays(text), "") << text;
  }
  // A label's value with what the text format must escape.
  const PanelInfo odd{"1.0.0\\\"x\"", "3~deb12u1\nother", "fit", 9, Info.started};
  const std::string oddText = MetricsText(odd, ShowingPanel());
  EXPECT_EQ(PromtoolSays(oddText), "") << oddText;
  // In the file a backslash becomes two, a quote gets a backslash before it, and the line break
  // becomes the two characters \n, so the label stays on one line.
  EXPECT_NE(oddText.find("version=\"1.0.0\\\\\\\"x\\\"\",release=\"3~deb12u1\\nother\""), std::string::npos) << oddText;
  const std::string text = MetricsText(Info, closed);
  for (const char* line : {"painel_info{version=\"1.0.0\",release=\"3~deb12u1\",layout=\"fit\",cells=\"9\"} 1\n",
                           "painel_shop_open 0\n", "painel_shop_opens_timestamp_seconds 1797528800.000\n",
                           "painel_tv_powered 0\n", "painel_health_file_timestamp_seconds 1797500000.000\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  EXPECT_EQ(MetricsText(Info, starting).find("painel_refresh_last_success"), std::string::npos)
      << "no time for a refresh that never was";
  // The fraction as every reader of the file takes it, whatever the panel's locale.
  EXPECT_NE(MetricsText(Info, starting).find("painel_health_file_timestamp_seconds 1797500000.277\n"),
            std::string::npos);
}

// The names a chain's monitor is told of (the chain's page), alerts on (the example rules) and is
// tested with (their test's series) are the names the panel writes, and the page tells them all.
TEST(HealthMetrics, TheDocumentedAndAlertedNamesAreTheOnesInTheFile) {
  // The optional values are filled in so that their metrics are written. The names of this sample
  // and of an open panel are joined, so a name that only one of them has counts as written.
  HealthSample full = ShowingPanel();
  full.state.ordersWaiting = 2;
  full.state.ordersPreparing = 5;
  full.state.shopOpen = false;
  full.state.opensAt = full.now + 1h;
  full.television = TelevisionPower::On;
  std::set<std::string> written;
  const std::regex name("painel_[a-z_]+");
  for (const auto& text : {MetricsText(Info, full), MetricsText(Info, ShowingPanel())}) {
    std::istringstream lines(text);
    // Comment lines are passed over, so a name counts only when it has a value. The first match in
    // a line is the metric's own name, ahead of any labels.
    for (std::string line; std::getline(lines, line);)
      if (std::smatch found; !line.starts_with('#') && std::regex_search(line, found, name))
        written.insert(found.str());
  }
  // Collects the metric names a source file mentions anywhere. An empty text is a failure, because
  // a file that could not be read would otherwise name nothing and pass.
  const auto used = [&name](const std::string& path) {
    std::set<std::string> names;
    const std::string text = ReadWholeFile(std::string(PAINEL_SOURCE_DIR) + "/" + path);
    EXPECT_FALSE(text.empty()) << path;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
      names.insert(it->str());
    return names;
  };
  for (const char* path :
       {"docs/chain.md", "packaging/prometheus/painel-alerts.yml", "tests/fleet/painel-alerts.test.yml"})
    for (const std::string& n : used(path))
      EXPECT_TRUE(written.contains(n)) << path << " names " << n << ", which the panel does not write";
  // The other direction is asked of the documentation alone: the rules and their test may leave
  // metrics unused.
  const std::set<std::string> documented = used("docs/chain.md");
  for (const std::string& n : written)
    EXPECT_TRUE(documented.contains(n)) << n << " is written but docs/chain.md does not tell it";
}
