/*
 * Covers the settings file from its path through its creation to the values read from it. Creating
 * writes four sections with one key each and a scrambled password, and leaves an existing file as
 * it is; reading unscrambles the password again. Since the scrambled digits can differ from one
 * creation to the next, the first-start test takes them out of the file and checks the rest around
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "BuildSettings.h"
#include "Exceptions.h"
#include "Files.h"
#include "ProgramFile.h"
#include "TempFolder.h"
#include "dmDados.h"

namespace {

// Takes the first PassWord= up to the line end; the header [PassWord] does not match, as no "="
// follows the name. An absent entry and an empty one both give "".
std::string PassWordEntry(const std::string& contents) {
  std::smatch match;
  return std::regex_search(contents, match, std::regex("PassWord=([^\r\n]*)")) ? match[1].str() : "";
}

}  // namespace

TEST(Settings, PathIsTheProgramFileWithTheExtensionIni) {
  const struct {
    const char* program;
    // Only what follows the last dot of the last path element is replaced, so the dot in painel.d
    // stays and BOARD.V2.EXE keeps its .V2.
    const char* settings;
    // clang-format off
  } cases[] = {
      {"/opt/painel/painel", "/opt/painel/painel.ini"},
      {"/opt/painel.d/painel", "/opt/painel.d/painel.ini"},
      {"/opt/BOARD.V2.EXE", "/opt/BOARD.V2.ini"},
      {"C:\\Painel\\painel.exe", "C:\\Painel\\painel.ini"},
      {"/opt/x.", "/opt/x.ini"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.program, ".ini"), c.settings);
  EXPECT_EQ(SettingsPath(), ChangeFileExt(std::filesystem::canonical("/proc/self/exe").string(), ".ini"));
}

TEST(Settings, FirstStartWritesTheDefaultsInOrderAndReadsThemBack) {
  TempFolder folder;
  const auto path = (folder.path() / "painel.ini").string();
  CreateDefaultSettings(path);
  const std::string contents = ReadWholeFile(path);
  const std::string scrambled = PassWordEntry(contents);
  // The 14 digits are two for the start value and two for each of six characters.
  EXPECT_TRUE(std::regex_match(scrambled, std::regex("[0-9A-F]{14}"))) << scrambled;
  EXPECT_EQ(contents,
            "[HostName]\r\nHostName=localhost\r\n[DataBase]\r\nDataBase=BANCO\r\n"
            "[User_Name]\r\nUser_Name=root\r\n[PassWord]\r\nPassWord=" +
                scrambled + "\r\n");

  const ConnectionSettings settings = ReadConnectionSettings(path);
  EXPECT_EQ(settings.HostName, "localhost");
  EXPECT_EQ(settings.DataBase, "BANCO");
  EXPECT_EQ(settings.User_Name, "root");
  EXPECT_EQ(settings.PassWord, DefaultPassword);

  // A new first start scrambles with a new start value; the password stays the same.
  std::string again;
  // Start values are drawn by chance and may repeat, so up to five are tried; the empty string
  // lets the first round run.
  for (int attempt = 0; attempt < 5 && (again.empty() || again == scrambled); ++attempt) {
    // Needed each time, since creating leaves an existing file alone and the old digits would be
    // read again.
    std::filesystem::remove(path);
    CreateDefaultSettings(path);
    again = PassWordEntry(ReadWholeFile(path));
  }
  EXPECT_NE(again, scrambled);
  EXPECT_EQ(ReadConnectionSettings(path).PassWord, DefaultPassword);
}

TEST(Settings, AnExistingFileIsNeverCompletedOrRewritten) {
  TempFolder folder;
  // A file of no bytes counts as existing, and PassWord=00 under [Other] must not be taken for the
  // one under [PassWord].
  for (const std::string text : {"", "[hostname]\nHOSTNAME=db.local\n[Other]\nPassWord=00\n"}) {
    const auto path = (folder.path() / "painel.ini").string();
    WriteWholeFile(path, text);
    CreateDefaultSettings(path);
    EXPECT_EQ(ReadWholeFile(path), text);
    const ConnectionSettings settings = ReadConnectionSettings(path);
    EXPECT_EQ(settings.HostName, text.empty() ? "" : "db.local");
    EXPECT_EQ(settings.DataBase, "");
    EXPECT_EQ(settings.User_Name, "");
    EXPECT_EQ(settings.PassWord, "");
  }
}

TEST(Settings, AFolderNamedLikeTheFileCannotBeWritten) {
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  std::filesystem::create_directory(path);
  EXPECT_THROW(CreateDefaultSettings(path.string()), EIniFileException);
}

TEST(Settings, PasswordsOverTheReadLimitAreCut) {
  TempFolder folder;
  const auto path = (folder.path() / "painel.ini").string();
  const std::string clear(1100, 'x');
  const std::string scrambled = ScrambleText("C", clear);  // 2202 digits, read as 2047
  WriteWholeFile(path, "[PassWord]\nPassWord=" + scrambled + "\n");
  // Of the 2047 digits two are the start value; the other 2045 make 1022 pairs and one unpaired
  // digit that is ignored.
  EXPECT_EQ(ReadConnectionSettings(path).PassWord, clear.substr(0, 1022));

  // Here 12 is the start value and " 4" the first pair, so the conversion error must come through
  // the reader.
  WriteWholeFile(path, "[PassWord]\nPassWord=12 4\n");
  try {
    ReadConnectionSettings(path);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "'$ 4' is not a valid integer value");
  }
}
