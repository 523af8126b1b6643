#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

  // A readable file in a folder the user may not pass through: as unreachable as an unreadable one.
  ::chmod(folder.path().c_str(), 0700);
  const std::string closed = SettingsFileProblemFor(path, "nobody");
  EXPECT_NE(closed.find("cannot be reached by nobody: the folder " + folder.path().string() + " is closed to it"),
            std::string::npos)
      << closed;
  EXPECT_NE(closed.find("mode 0700"), std::string::npos) << closed;
  EXPECT_ANY_THROW(SettingsFileProblemFor(path, "no-such-user-here"));
}

// A file of another owner in a group of the user: the group's bits decide, whatever the others' say.
TEST(SettingsFileAccess, AMemberOfTheFilesGroupHasTheGroupsRights) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the file to nobody's group needs root";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0755);
  const std::string path = (folder.path() / "painel.ini").string();
  WriteWholeFile(path, "[HostName]\n");
  ASSERT_EQ(::chown(path.c_str(), 0, nobody->pw_gid), 0);
  const struct {
    mode_t mode;
    bool readable;
  } cases[] = {{0640, true}, {0604, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    ::chmod(path.c_str(), c.mode);
    EXPECT_EQ(SettingsFileProblemFor(path, "nobody").empty(), c.readable) << SettingsFileProblemFor(path, "nobody");
  }
}
