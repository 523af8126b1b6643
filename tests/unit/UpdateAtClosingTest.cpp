/*
 * Checks the object that keeps a mark file while the panel is open and tells at the closing
 * whether the program file was replaced meanwhile. Each test that replaces or removes the program
 * writes it before constructing UpdateAtClosing, which compares against what it found then.
 * Closed() and Opened() are called directly in the first test, while the last one lets the waits
 * run out in a Qt event loop and learns of the end through a callback.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>

#include "Files.h"
#include "TempFolder.h"
#include "UpdateAtClosing.h"

TEST(UpdateAtClosing, TheMarkStandsWhileOpenAndAReplacedProgramEndsThePanelAtTheClosing) {
  TempFolder folder;
  const auto program = folder.path() / "painel";
  const auto mark = folder.path() / "update-at-closing";
  WriteWholeFile(program, "version 1");
  {
    // The callbacks are left empty; here the answer of Closed() alone tells that the panel should
    // end.
    UpdateAtClosing update(mark.string(), program.string(), {});
    EXPECT_TRUE(std::filesystem::exists(mark)) << "the panel starts open";
    EXPECT_FALSE(update.Closed()) << "nothing installed meanwhile";
    EXPECT_FALSE(std::filesystem::exists(mark)) << "closed: the package's scripts may restart it";
    update.Opened();
    EXPECT_TRUE(std::filesystem::exists(mark));

    // As dpkg installs a file: written beside it, then renamed over it.
    WriteWholeFile(folder.path() / "painel.dpkg-new", "version 2");
    // The rename puts another file under the same path in one step, so the path never leads to a
    // half-written program.
    std::filesystem::rename(folder.path() / "painel.dpkg-new", program);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(update.Closed()) << "replaced while open";
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("was installed while the shop was open: ending at the closing"),
        std::string::npos);
    // Opened once more before the block ends, so that the check after it is about the destructor
    // and not about Closed().
    update.Opened();
  }
  EXPECT_FALSE(std::filesystem::exists(mark)) << "a panel that ends leaves no mark";

  // A new object takes "version 2" as its starting point; only the removal after it counts as a
  // change.
  UpdateAtClosing removed(mark.string(), program.string(), {});
  std::filesystem::remove(program);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(removed.Closed()) << "a program removed counts as replaced";
  testing::internal::GetCapturedStderr();
}

TEST(UpdateAtClosing, TheMarkFollowsNoLinkThatStandsInItsPlace) {
  TempFolder folder;
  const auto mark = folder.path() / "update-at-closing";
  const auto victim = folder.path() / "victim";
  // The victim does not exist, so a plain create through the link would make it; its absence
  // afterwards shows that the link was not followed.
  std::filesystem::create_symlink(victim, mark);
  testing::internal::CaptureStderr();
  {
    UpdateAtClosing update(mark.string(), (folder.path() / "painel").string(), {});
    EXPECT_FALSE(std::filesystem::exists(victim)) << "nothing made through the link";
  }
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot make the mark"), std::string::npos);
}

TEST(UpdateAtClosing, OnlyUnderTheServiceThatNamesTheMark) {
  const char* before = std::getenv("PAINEL_UPDATE_MARK");
  ::unsetenv("PAINEL_UPDATE_MARK");
  EXPECT_EQ(UpdateAtClosingUnderTheService({}), nullptr) << "started by hand, nobody would start it again";
  if (before) ::setenv("PAINEL_UPDATE_MARK", before, 1);
}

// Hours that never close, or a clock never believed: a version that waited its longest for a
// closing takes over at the first quiet moment after it, and past a second bound whatever shows.
TEST(UpdateAtClosing, AVersionThatWaitedItsLongestTakesOverAtAQuietMomentOrAtTheLatestBound) {
  // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
  int argc = 1;
  char name[] = "unit_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  using namespace std::chrono_literals;
  // The last two add up: 300 ms is the longest wait for a closing, 600 ms the further wait for a
  // quiet moment, so the end comes at 900 ms at the latest bound.
  const UpdateAtClosing::Bounds bounds{20ms, 300ms, 600ms};
  const auto ends = [&bounds](bool everQuiet, int& endedAfterMs, std::string& logged) {
    TempFolder folder;
    const auto program = folder.path() / "painel";
    const auto mark = folder.path() / "update-at-closing";
    WriteWholeFile(program, "version 1");
    // Declared before the object, as are the other variables its callbacks capture, so they are
    // still there when it is destroyed.
    QElapsedTimer clock;
    bool quiet = false;
    // -1 stands for "not ended yet" and keeps the loop below going; the end callback overwrites it
    // with the elapsed time.
    endedAfterMs = -1;
    UpdateAtClosing update(mark.string(), program.string(),
                           {[&] { return quiet; }, [&] { endedAfterMs = static_cast<int>(clock.elapsed()); }}, bounds);
    WriteWholeFile(folder.path() / "painel.dpkg-new", "version 2");
    std::filesystem::rename(folder.path() / "painel.dpkg-new", program);
    clock.start();
    testing::internal::CaptureStderr();
    // The 10 s limit lets a panel that never ends fail the checks on the time, where -1 is below
    // both bounds, instead of hanging the test.
    while (endedAfterMs < 0 && clock.elapsed() < 10000) {
      // Orders on the screen until a while after the longest wait, when the panel is idle.
      quiet = everQuiet && clock.elapsed() > 400;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    logged = testing::internal::GetCapturedStderr();
    // The object still lives here, so the mark was removed by the ending itself and not by the
    // destructor.
    EXPECT_FALSE(std::filesystem::exists(mark)) << "the mark goes with the panel";
  };
  int quietAfter = 0, latestAfter = 0;
  std::string quietLog, latestLog;
  ends(true, quietAfter, quietLog);
  ends(false, latestAfter, latestLog);
  // The wait is over at 300 ms, but quiet turns true only after 400 ms. Only lower bounds are
  // checked, so a slow machine does not fail the test.
  EXPECT_GE(quietAfter, 400) << "not before the longest wait and a quiet moment";
  EXPECT_NE(quietLog.find("for a closing that did not come: ending now, with no order on the screen"),
            std::string::npos)
      << quietLog;
  EXPECT_GE(latestAfter, 900) << "the longest wait and the wait for a quiet moment";
  EXPECT_NE(latestLog.find("ending now, though orders are on the screen"), std::string::npos) << latestLog;
}
