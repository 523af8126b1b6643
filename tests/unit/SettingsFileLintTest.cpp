/*
 * Checks the warnings given about a settings file whose lines would otherwise be skipped without a
 * word, and about a password value that cannot be scrambled text. Each file case writes a whole
 * file and compares the full list of findings, so wording, order and the absence of further
 * findings all count.
 */
#include <gtest/gtest.h>

#include "Files.h"
#include "SettingsFileLint.h"
#include "TempFolder.h"

TEST(SettingsFileLint, NamesWhatTheReaderPassesOverSilently) {
  const struct {
    const char* name;
    const char* text;
    // Findings about a line come before those about absent sections or keys. An empty list means
    // nothing to report; a key that is present with an empty value, such as PassWord=, is not
    // reported.
    std::vector<std::string> findings;
    // clang-format off
  } cases[] = {
      {"complete", "[HostName]\r\nHostName=db\r\n[DataBase]\r\nDataBase=B\r\n[User_Name]\r\nUser_Name=u\r\n"
                   "; a comment\r\n[PassWord]\r\nPassWord=A1B2C3\r\n",
       {}},
      {"byte-order mark and quotes", "\xEF\xBB\xBF[hostname]\nhostname=db\n[DataBase]\nDataBase=B\n[User_Name]\n"
                                     "User_Name=u\n[PassWord]\nPassWord=\"A1B2\"\n",
       {}},
      {"missing section and key", "[HostName]\nHostName=db\n[DataBase]\nBanco=B\n[PassWord]\nPassWord=\n",
       {"the section [DataBase] has no DataBase= line, so DataBase is read as empty",
        "the section [User_Name] is missing, so User_Name is read as empty"}},
      {"not key=value", "[HostName]\nHostName db\n[DataBase]\nDataBase=B\n[User_Name]\nUser_Name=u\n[PassWord]\nPassWord=\n",
       {"line 2: \"HostName db\" in section [HostName] is not key=value, so it is passed over",
        "the section [HostName] has no HostName= line, so HostName is read as empty"}},
      {"header without ]", "[HostName]\nHostName=db\n[DataBase\nDataBase=B\n[User_Name]\nUser_Name=u\n[PassWord]\nPassWord=\n",
       {"line 3: the section header \"[DataBase\" has no \"]\", so it is read as no header",
        "the section [DataBase] is missing, so DataBase is read as empty"}},
      // A password typed on a line of its own is named by its place, never quoted.
      {"password without key", "[HostName]\nHostName=db\n[DataBase]\nDataBase=B\n[User_Name]\nUser_Name=u\n"
                               "[PassWord]\nsegredo\n",
       {"line 8 in section [PassWord] is not key=value, so it is passed over",
        "the section [PassWord] has no PassWord= line, so PassWord is read as empty"}},
  };
  // clang-format on
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the text of the case before, as the cases share one path.
    WriteWholeFile(path, c.text);
    EXPECT_EQ(SettingsFileFindings(path.string()), c.findings);
  }
}

TEST(SettingsFileLint, APasswordThatIsNotScrambledTextIsNamed) {
  for (const char* good : {"", "A1B2", "a1b2c3d4"}) EXPECT_EQ(ScrambledTextProblem(good), "") << good;
  // "A1B" has an odd number of digits, "AB" is a start value with nothing after it, "segredo1" has
  // an even length but letters that are no hexadecimal digits, and "A1B2C3G4" has a bad digit only
  // in its last pair.
  for (const char* bad : {"A1B", "AB", "segredo1", "A1B2C3G4"}) EXPECT_NE(ScrambledTextProblem(bad), "") << bad;
}
