/*
 * Checks the log lines and the short status texts an operator reads while the panel connects,
 * refreshes, fails, closes and opens. The fixture gives the log three callbacks, for a line, for a
 * status and for the time, so that the tests collect the texts and move the clock themselves. A
 * test reports events in the order a running panel would, then takes what was gathered and
 * compares it whole, so an extra line fails as well as a missing one. Some tests also read the
 * state the log keeps, such as the orders waiting or the kind of failure.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "Files.h"
#include "OperatorLog.h"
#include "SqlError.h"
#include "TempFolder.h"

namespace {

// The log's lines and status texts as they go out, on a clock the test moves.
class OperatorLogTest : public testing::Test {
 protected:
  // Sets the clock to 16 December 2026, 12:01:10 local time: tm_year counts from 1900 and tm_mon
  // from 0. The expected texts name that hour, so it is built as local time and holds in whatever
  // time zone the test runs; -1 leaves it to mktime whether summer time applies.
  OperatorLogTest() {
    std::tm local{};
    local.tm_year = 126, local.tm_mon = 11, local.tm_mday = 16, local.tm_hour = 12, local.tm_min = 1, local.tm_sec = 10,
    local.tm_isdst = -1;
    now_ = OperatorLog::Clock::from_time_t(std::mktime(&local));
    WriteWholeFile(settingsPath(), "[HostName]\n");
  }
  std::string settingsPath() const { return (folder_.path() / "painel.ini").string(); }
  // The clock stands still between these calls, so events reported without one in between share
  // the same time.
  void Advance(int seconds) { now_ += std::chrono::seconds(seconds); }
  // The lines and statuses since the last call.
  std::vector<std::string> TakeLines() { return std::exchange(lines_, {}); }
  // Taking empties the list, so a later comparison sees only what was sent since. Several tests
  // take and drop the texts once to leave their preparation out of the comparison.
  std::vector<std::string> TakeStatuses() { return std::exchange(statuses_, {}); }

  TempFolder folder_;
  // Declared before the log, whose callbacks append to these lists, so they exist before it and
  // outlive it.
  std::vector<std::string> lines_, statuses_;
  OperatorLog::Clock::time_point now_;
  // The callbacks hold the fixture and not copies of its members. The log is made before the
  // constructor's body sets the clock, and still reads the right time because the time is fetched
  // at each call.
  OperatorLog log_{{[this](const std::string& line) { lines_.push_back(line); },
                    [this](const std::string& status) { statuses_.push_back(status); }, [this] { return now_; }}};
  const OperatorLog::Target target_{"db1", "BANCO", "painel"};
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(OperatorLogTest, StartAndRefreshesLogOnlyChangesOfState) {
  log_.Started(settingsPath());
  log_.Connected(target_, "10.11.6-MariaDB", "");
  // The five refreshes give one log line, for the first, and three statuses: the repeated 2 and 1
  // send nothing.
  for (const int orders : {2, 2, 3, 1, 1}) log_.Showing(orders);
  log_.Ending();
  EXPECT_EQ(TakeLines(), (Texts{"starting with the settings file " + settingsPath(),
                                "connected to database BANCO on db1 as painel (server 10.11.6-MariaDB, not encrypted)",
                                "first refresh: showing 2 orders", "ending"}));
  EXPECT_EQ(TakeStatuses(),
            (Texts{"connecting", "connected", "showing 2 orders", "showing 3 orders", "showing 1 order", "ending"}))
      << "a status goes out only when it changes";
}

TEST_F(OperatorLogTest, WithMoreOnTheRowsBeyondTheCellsAreCountedAsWaiting) {
  log_.Started(settingsPath());
  // The panel has 12 cells, and waiting orders are counted up to 100.
  log_.ShowsAtMost(12, 100);
  // 113 rows: 12 shown, 100 counted and one more, which the screen says as "+100 ou mais".
  std::vector<std::optional<int>> waiting;
  // 14 rows leave 14 - 12 = 2 waiting, and 3 rows leave 0 rather than -9. 113 rows give 101, which
  // the state keeps as the sign of more than 100 and the status says as "100 or more".
  for (const int rows : {14, 12, 3, 112, 113}) {
    log_.Showing(rows);
    waiting.push_back(log_.State().ordersWaiting);
  }
  EXPECT_EQ(waiting, (std::vector<std::optional<int>>{2, 0, 0, 100, 101})) << "never below none";
  // Only the first refresh is logged. The later counts change the status alone, so a busy shop
  // does not fill the log.
  EXPECT_EQ(TakeLines(), (Texts{"starting with the settings file " + settingsPath(),
                                "first refresh: showing 12 orders, 2 more waiting"}));
  EXPECT_EQ(TakeStatuses(),
            (Texts{"connecting", "showing 12 orders, 2 more waiting", "showing 12 orders", "showing 3 orders",
                   "showing 12 orders, 100 more waiting", "showing 12 orders, 100 or more waiting"}));
}

TEST_F(OperatorLogTest, WithoutAScreenTheStatusSaysSoWhateverTheRefreshesDo) {
  log_.Started(settingsPath());
  log_.Showing(2);
  TakeLines();
  TakeStatuses();

  log_.ScreenGone();
  // The screen is reported gone twice, and the second report adds neither a line nor a status.
  log_.ScreenGone();
  // The same count as before the screen went: the status already says it, so nothing goes out.
  log_.Showing(2);
  log_.Showing(3);
  log_.RefreshFailed(EZSQLException("SQL Error: Lost connection to server during query", 2013));
  // With a screen again, the status loses its "no screen" part at once, without waiting for a
  // refresh, and keeps the time the outage began.
  log_.ScreenFilled(1920, 1080);
  EXPECT_EQ(TakeLines(),
            (Texts{"the screen went away: the refreshes go on, and the panel shows itself on the next screen",
                   "refresh failed: SQL Error: Lost connection to server during query",
                   "the panel fills a screen of 1920 x 1080 pixels"}));
  EXPECT_EQ(TakeStatuses(),
            (Texts{"no screen, showing 2 orders", "no screen, showing 3 orders",
                   "no screen, database unreachable since 12:01:10", "database unreachable since 12:01:10"}));
}

TEST_F(OperatorLogTest, AnOutageIsLoggedOnceWithEachNewMessageAndItsLengthWhenItEnds) {
  log_.Started(settingsPath());
  log_.Showing(0);
  TakeLines();
  TakeStatuses();

  const EZSQLException lost("SQL Error: Lost connection to server during query", 2013);
  const EZSQLException full("SQL Error: Too many connections", 1040);
  // Of these four failures only the first and the one with the new message are logged. The last
  // brings back a message this outage has already had, so it stays silent.
  log_.RefreshFailed(lost);
  Advance(5);
  log_.RefreshFailed(lost);
  log_.RefreshFailed(full);
  log_.RefreshFailed(lost);
  Advance(60);
  // The outage lasted 5 + 60 = 65 s, told as 1 min 5 s from its first failure and not from its
  // last message.
  log_.Showing(4);
  EXPECT_EQ(TakeLines(), (Texts{"refresh failed: SQL Error: Lost connection to server during query",
                                "refresh still failing, now: SQL Error: Too many connections",
                                "the database answers again after 1 min 5 s; showing 4 orders"}));
  // The status does not change with the message: it names the start of the outage, 12:01:10, until
  // a refresh succeeds.
  EXPECT_EQ(TakeStatuses(), (Texts{"database unreachable since 12:01:10", "showing 4 orders"}));

  // A new outage, so it takes the time the clock has now: 12:01:10 and 65 s are 12:02:15.
  log_.RefreshFailed(Exception("qManut: Field 'STATUS' not found"));
  EXPECT_EQ(TakeStatuses(), Texts{"refresh failing since 12:02:15"}) << "an error of the server's, not the network's";
  EXPECT_EQ(TakeLines(), Texts{"refresh failed: qManut: Field 'STATUS' not found"});

  // An outage whose reason keeps changing fills at most eight lines of the log.
  for (int i = 0; i < 12; ++i) log_.RefreshFailed(EZSQLException("SQL Error: reason " + std::to_string(i), 2013));
  const Texts lines = TakeLines();
  // Reasons 0 to 6 are logged after the line already taken above, and reasons 7 to 11 are dropped.
  EXPECT_EQ(lines.size(), 7u) << "with the first, eight";
  EXPECT_EQ(lines.back(), "refresh still failing, now: SQL Error: reason 6");
}

TEST_F(OperatorLogTest, AFailedConnectNamesWhereButNeverThePassword) {
  log_.Started(settingsPath());
  log_.ConnectFailed(target_,
                     EZSQLException("SQL Error: Access denied for user 'painel'@'db1' (using password: YES)", 1045));
  const Texts lines = TakeLines();
  // Stops here if the count is wrong, since the next check reads the second line by its index.
  ASSERT_EQ(lines.size(), 2u);
  // The server's message is passed on whole. Its "using password: YES" tells that a password was
  // sent, not which one.
  EXPECT_EQ(lines[1],
            "cannot connect to database BANCO on db1 as painel: SQL Error: Access denied for user 'painel'@'db1' "
            "(using password: YES)");
  for (const auto& line : lines) EXPECT_EQ(line.find("segredo"), std::string::npos);
  EXPECT_EQ(TakeStatuses().back(), "cannot connect to the database");

  // When the connection is to be tried again at the refreshes, the line says so, and the status
  // speaks of waiting instead of a failed connect.
  log_.ConnectFailed(target_, EZSQLException("SQL Error: Unknown database 'BANCO'", 1049),
                     OperatorLog::Then::ConnectAtARefresh);
  EXPECT_EQ(TakeLines(),
            Texts{"cannot connect to database BANCO on db1 as painel: SQL Error: Unknown database 'BANCO'; "
                  "trying again at every refresh"});
  EXPECT_EQ(TakeStatuses(), Texts{"waiting for the database"});
}

TEST_F(OperatorLogTest, SaysWhetherTheConnectionIsEncrypted) {
  // The last argument is the protocol and cipher; the first test leaves it empty and gets "not
  // encrypted".
  log_.Connected(target_, "8.0.36", "TLSv1.3 TLS_AES_256_GCM_SHA384");
  EXPECT_EQ(TakeLines(), Texts{"connected to database BANCO on db1 as painel (server 8.0.36, encrypted with TLSv1.3 "
                               "TLS_AES_256_GCM_SHA384)"});
}

TEST_F(OperatorLogTest, TellsALockedTableAndATooSlowStatementFromAnOutage) {
  const struct {
    EZSQLException error;
    const char* line;
    const char* status;
    // The kind decides the words of the status, and for a lock or a slow statement also an
    // explanation in the line ahead of the server's message. A missing table is an error the
    // server answered with, so it does not count as unreachable.
    RefreshFailure kind;
    // clang-format off
  } cases[] = {
      {{"SQL Error: Lock wait timeout exceeded; try restarting transaction", 1205},
       "refresh failed: the table is locked (by maintenance or a backup): SQL Error: Lock wait timeout "
       "exceeded; try "
       "restarting transaction",
       "table locked since 12:01:10", RefreshFailure::TableLocked},
      {{"SQL Error: Query execution was interrupted (max_statement_time exceeded)", 1969},
       "refresh failed: the statement ran too long on the server: SQL Error: Query execution was interrupted "
       "(max_statement_time exceeded)",
       "database too slow since 12:01:10", RefreshFailure::TooSlow},
      // MySQL's own limit on a statement's time.
      {{"SQL Error: Query execution was interrupted, maximum statement execution time exceeded", 3024},
       "refresh failed: the statement ran too long on the server: SQL Error: Query execution was interrupted, "
       "maximum statement execution time exceeded",
       "database too slow since 12:01:10", RefreshFailure::TooSlow},
      {{"SQL Error: Can't connect to server on 'db1' (115)", 2002},
       "refresh failed: SQL Error: Can't connect to server on 'db1' (115)",
       "database unreachable since 12:01:10", RefreshFailure::Unreachable},
      {{"SQL Error: Table 'BANCO.SENHA_PEDIDO' doesn't exist", 1146},
       "refresh failed: SQL Error: Table 'BANCO.SENHA_PEDIDO' doesn't exist",
       "refresh failing since 12:01:10", RefreshFailure::Other},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // A successful refresh ends the outage of the row before. Without it the next failure would be
    // logged as "still failing", under the earlier outage.
    log_.Showing(1);
    TakeLines();
    TakeStatuses();
    log_.RefreshFailed(c.error);
    EXPECT_EQ(TakeLines(), Texts{c.line});
    EXPECT_EQ(TakeStatuses(), Texts{c.status});
    EXPECT_EQ(log_.State().failure, c.kind) << "the state keeps the kind, for whoever follows it";
  }
  log_.Showing(1);
  // The kind goes back to None with the first refresh that succeeds.
  EXPECT_EQ(log_.State().failure, RefreshFailure::None);
}

TEST_F(OperatorLogTest, APasswordThatIsNotScrambledTextIsNamedWithoutAnyOfItsCharacters) {
  log_.Started(settingsPath());
  TakeLines();
  // The conversion error quotes a piece of the value it could not read. Here that value is the
  // password, so the log writes its own sentence in place of this message.
  const EConvertError error("'$4G' is not a valid integer value");
  log_.ConnectFailed(target_, error, OperatorLog::Then::WaitForARestart);
  EXPECT_EQ(TakeLines(), Texts{"cannot read the settings: the PassWord value in " + settingsPath() +
                               " is not scrambled text (painel-senha prints it); the panel does not connect until it "
                               "is restarted"});
  EXPECT_EQ(TakeStatuses().back(), "settings unreadable, waiting for a restart");
  // The panel is waiting for a restart, so a failing refresh must not replace the status that
  // tells the operator what to do.
  log_.RefreshFailed(Exception("The PassWord value in " + settingsPath() + " is not scrambled text"));
  EXPECT_EQ(TakeStatuses(), Texts{}) << "the status keeps saying why";

  // The same error with an empty target and no word on what follows: the quoted piece must stay
  // out of this line as well.
  log_.ConnectFailed({}, error);
  EXPECT_EQ(TakeLines().front().find("4G"), std::string::npos) << "started by hand too";
}

TEST(DurationText, SaysHoursMinutesAndSeconds) {
  EXPECT_EQ(DurationText(std::chrono::seconds(5)), "5 s");
  EXPECT_EQ(DurationText(std::chrono::seconds(120)), "2 min 0 s");
  EXPECT_EQ(DurationText(std::chrono::seconds(3725)), "1 h 2 min 5 s");
}

TEST_F(OperatorLogTest, TheClosingAndTheOpeningSayWhichWayTheScreenWentAndWhichFailed) {
  const struct {
    // What was switched and what failed go in; the sentences for closing and opening come out.
    // With both empty the screen is only black, and no way of powering it is named.
    std::string done, failed, closed, opened;
    // clang-format off
  } cases[] = {
      {"", "", "closed until 10:00: the screen black, no refreshes", "open: the screen on, refreshing"},
      {"the X server's DPMS and HDMI-CEC standby", "",
       "closed until 10:00: the screen powered down through the X server's DPMS and HDMI-CEC standby, no refreshes",
       "open: the screen on, refreshing (switched on through the X server's DPMS and HDMI-CEC standby)"},
      {"", "/dev/cec0: HDMI-CEC standby (not acknowledged)",
       "closed until 10:00: the screen black, no refreshes; failed: /dev/cec0: HDMI-CEC standby (not acknowledged)",
       "open: the screen on, refreshing; failed: /dev/cec0: HDMI-CEC standby (not acknowledged)"},
  };
  // clang-format on
  for (const auto& c : cases) {
    // The same two texts serve the closing and the opening, so they must read well in both
    // sentences.
    log_.Closed("10:00", c.done, c.failed);
    log_.Opened(c.done, c.failed);
    EXPECT_EQ(TakeLines(), (Texts{c.closed, c.opened}));
  }
}

TEST_F(OperatorLogTest, TheStartNamesTheDropInsAndWhatOfThemDoesNotApply) {
  const auto dropIns = folder_.path() / "painel.d";
  std::filesystem::create_directory(dropIns);
  WriteWholeFile(dropIns / "10-chain.ini", "Layout=fit\n[Display]\nLayout fit\n[Display\n[PassWord]\nsecret12\n");
  WriteWholeFile(dropIns / "20-shop.ini", "[Display]\nCells=9\n");
  // A link to nothing: the folder lists the name, but opening it fails. The file is warned of by
  // name and is missing from the list of files the settings come from.
  std::filesystem::create_symlink(folder_.path() / "gone.ini", dropIns / "30-gone.ini");
  log_.Started(settingsPath());
  const std::string chain = (dropIns / "10-chain.ini").string();
  EXPECT_EQ(
      TakeLines(),
      (Texts{
          "starting with the settings file " + settingsPath(),
          "optional settings also from " + chain + ", " + (dropIns / "20-shop.ini").string() + ", later files winning",
          "warning: the drop-in " + (dropIns / "30-gone.ini").string() +
              " cannot be read (No such file or directory), so its settings do not apply; the other files' do",
          "warning: " + chain + ", line 1: \"Layout=fit\" stands before any section, so it is passed over",
          "warning: " + chain + ", line 3: \"Layout fit\" is not key=value, so it is passed over",
          "warning: " + chain + ", line 4: the section header \"[Display\" has no \"]\", so it is read as no header",
          "warning: " + chain +
              ", line 5: the section [PassWord] is a connection setting, read from the settings file alone, "
              "so it is passed over here"}));
}

TEST_F(OperatorLogTest, WithPreparingTheOrdersBeingPreparedAreCountedBesideTheReadyOnes) {
  log_.Started(settingsPath());
  // Turns the count of orders being prepared on, with 100 as the highest number shown.
  log_.CountsPreparing(100);
  std::vector<std::optional<int>> preparing;
  for (const auto& [ready, read] : std::vector<std::pair<int, int>>{{2, 5}, {3, 0}, {0, 101}}) {
    // The count is handed over before the refresh is reported, because that report writes the line
    // and the status with both numbers.
    log_.PreparingRead(read);
    log_.Showing(ready);
    preparing.push_back(log_.State().ordersPreparing);
  }
  // Unlike the waiting orders, which keep 101 in the state, this count stays at 100; the status
  // still says "100 or more".
  EXPECT_EQ(preparing, (std::vector<std::optional<int>>{5, 0, 100}));
  EXPECT_EQ(TakeLines(), (Texts{"starting with the settings file " + settingsPath(),
                                "first refresh: showing 2 orders, 5 being prepared"}));
  // A count of 0 is still told once preparing is on, so the operator can see that it is being
  // read.
  EXPECT_EQ(TakeStatuses(),
            (Texts{"connecting", "showing 2 orders, 5 being prepared", "showing 3 orders, 0 being prepared",
                   "showing no orders, 100 or more being prepared"}));
}
