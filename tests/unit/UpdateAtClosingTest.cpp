/*
 * Follows UpdateAtClosing through opening and closing, with a small text file standing in for the
 * program. The mark file must exist while the panel is open, and Closed must return true once the
 * program has been replaced or removed. A last test checks that no object is made without the
 * environment variable.
 */
#include <gtest/gtest.h>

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
    UpdateAtClosing update(mark.string(), program.string());
    EXPECT_TRUE(std::filesystem::exists(mark)) << "the panel starts open";
    EXPECT_FALSE(update.Closed()) << "nothing installed meanwhile";
    EXPECT_FALSE(std::filesystem::exists(mark)) << "closed: the package's scripts may restart it";
    update.Opened();
    EXPECT_TRUE(std::filesystem::exists(mark));

    // As dpkg installs a file: written beside it, then renamed over it.
    WriteWholeFile(folder.path() / "painel.dpkg-new", "version 2");
    std::filesystem::rename(folder.path() / "painel.dpkg-new", program);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(update.Closed()) << "replaced while open";
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("was installed while the shop was open: ending at the closing"),
        std::string::npos);
    // Puts the mark back, so that the check after this block shows the destructor removing it.
    update.Opened();
  }
  EXPECT_FALSE(std::filesystem::exists(mark)) << "a panel that ends leaves no mark";

  // This object starts with version 2 in place, so only the removal below can count as a change.
  UpdateAtClosing removed(mark.string(), program.string());
  std::filesystem::remove(program);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(removed.Closed()) << "a program removed counts as replaced";
  testing::internal::GetCapturedStderr();
}

TEST(UpdateAtClosing, OnlyUnderTheServiceThatNamesTheMark) {
  const char* before = std::getenv("PAINEL_UPDATE_MARK");
  ::unsetenv("PAINEL_UPDATE_MARK");
  EXPECT_EQ(UpdateAtClosingUnderTheService(), nullptr) << "started by hand, nobody would start it again";
  // The environment is shared by the whole test process, so later tests get the earlier value
  // back.
  if (before) ::setenv("PAINEL_UPDATE_MARK", before, 1);
}
