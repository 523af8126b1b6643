#include <gtest/gtest.h>

#include "BoardSettings.h"
#include "CalledNumbers.h"
#include "Files.h"
#include "SiteSettings.h"
#include "TempFolder.h"

namespace {

using Texts = std::vector<std::string>;

}  // namespace

TEST(BoardSettings, TakeAStatusAndACountInTheFitLayoutAndNameTheRest) {
  const struct {
    const char* text;
    const char* preparing;
    int called;
    const char* logged;  // part of the log, or "" for none
  } cases[] = {
      {"", "", 0, ""},
      {"Layout=fit\nPreparing=PREPARO\nCalled=5\n", "PREPARO", 5, ""},
      {"Layout=fit\nPreparing=it's \"x\"\n", "it's \"x\"", 0, ""},
      {"Layout=fit\nPreparing=tela\n", "", 0, "[Display] Preparing=tela is the status of the ready orders"},
      {"Preparing=PREPARO\n", "", 0, "[Display] Preparing=PREPARO needs Layout=fit: no preparing area"},
      {"Called=3\n", "", 0, "[Display] Called=3 needs Layout=fit"},
      {"Called=0\n", "", 0, ""},
      {"Layout=fit\nCalled=13\n", "", 0, "[Display] Called=13 is not a whole number from 0 to 12"},
      {"Layout=fit\nCalled=five\n", "", 0, "[Display] Called=five is not a whole number"},
      {"Layout=fit\nPreparing=\x01x\n", "", 0, "[Display] Preparing is not a STATUS value"},
  };
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    WriteWholeFile(path, "[Display]\n" + text);
    testing::internal::CaptureStderr();
    const BoardSettings settings = ReadBoardSettings(SiteSettings(path.string()), text.find("Layout=fit") == 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.Preparing, c.preparing);
    EXPECT_EQ(settings.Called, c.called);
    if (*c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
  WriteWholeFile(path, "[Display]\nPreparingHeading=NA COZINHA\nCalledHeading=J\xC1 SAIU\nReadyHeading=\n");
  const BoardSettings headings = ReadBoardSettings(SiteSettings(path.string()), true);
  EXPECT_EQ(headings.PreparingHeading, "NA COZINHA");
  EXPECT_EQ(headings.CalledHeading, "J\xC1 SAIU") << "in the settings file's code page";
  EXPECT_EQ(headings.ReadyHeading, "PRONTOS");
}

TEST(CalledNumbers, ANumberThatLeavesTheCellsIsCalledNewestFirstAndAtMostAsManyAsShown) {
  CalledNumbers called(3);
  const struct {
    Texts cells;
    Texts called;
  } steps[] = {
      {{"----", "----"}, {}},
      {{"101", "102"}, {}},
      {{"102", "103"}, {"101"}},
      {{"----", "----"}, {"103", "102", "101"}},  // both at once: the older order called first
      {{"104", "----"}, {"103", "102", "101"}},
      {{"----", "----"}, {"104", "103", "102"}},
      {{"103", "----"}, {"104", "102"}},          // back in the cells: no longer called
      {{"----", "----"}, {"103", "104", "102"}},  // called again: once, newest
      {{"", "----"}, {"103", "104", "102"}},      // an empty number is none
  };
  for (const auto& step : steps) {
    called.ReadyCells(step.cells, "----");
    EXPECT_EQ(called.Newest(), step.called);
  }
  called.Forget();
  EXPECT_TRUE(called.Newest().empty());
  called.ReadyCells({"----", "----"}, "----");
  EXPECT_TRUE(called.Newest().empty()) << "nothing left from before the closing";
}
