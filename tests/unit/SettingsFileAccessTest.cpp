#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Files.h"
#include "SettingsFileAccess.h"
#include "TempFolder.h"

// The checks are made for the unprivileged user "nobody", so that they mean the same whoever runs
// the tests.
TEST(SettingsFileAccess, NamesTheOwnerAndModeThatKeepAUserFromTheFile) {
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0755);
  const std::string path = (folder.path() / "painel.ini").string();

  const std::string cannotCreate = SettingsFileProblemFor(path, "nobody");
  EXPECT_NE(cannotCreate.find("does not exist and nobody cannot create it: the folder " + folder.path().string() +
                              " is not writable"),
            std::string::npos)
      << cannotCreate;
  EXPECT_NE(cannotCreate.find("mode 0755"), std::string::npos) << cannotCreate;
  ::chmod(folder.path().c_str(), 0777);
  EXPECT_EQ(SettingsFileProblemFor(path, "nobody"), "");

  WriteWholeFile(path, "[HostName]\n");
  ::chmod(path.c_str(), 0600);
  const std::string unreadable = SettingsFileProblemFor(path, "nobody");
  EXPECT_NE(unreadable.find("cannot be read by nobody"), std::string::npos) << unreadable;
  EXPECT_NE(unreadable.find("mode 0600"), std::string::npos) << unreadable;
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(SettingsFileProblemFor(path, "nobody"), "");
  EXPECT_EQ(SettingsFileProblem(path), "") << "the running tests can read it";

  EXPECT_NE(SettingsFileProblemFor(folder.path().string(), "nobody").find("is a folder"), std::string::npos);
  EXPECT_ANY_THROW(SettingsFileProblemFor(path, "no-such-user-here"));
}
