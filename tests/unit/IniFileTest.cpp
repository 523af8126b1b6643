/*
 * Checks TIniFile, the reader and writer of the settings file, on real files in a temporary
 * folder. Reading is tested for tolerance of case, spaces, quotes, line ends and a byte order
 * mark, and for its limit on a value's length. Writing is tested by comparing the whole file byte
 * for byte, along with its permissions and the error raised when it cannot be written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Exceptions.h"
#include "Files.h"
#include "IniFile.h"
#include "TempFolder.h"

TEST(IniFile, FindsSectionsAndKeysWithoutRegardToCase) {
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  // The first HostName stands in another section, so a search that ignored sections would return
  // "wrong". CRLF and LF line ends are mixed on purpose.
  WriteWholeFile(path,
                 "; a comment\r\n[other]\r\nHostName=wrong\r\n\r\n[hostname]\r\n  HOSTNAME = servidor \r\n"
                 "[DATABASE]\ndatabase=\"BANCO\"\n");
  const TIniFile ini(path.string());
  EXPECT_EQ(ini.ReadString("HostName", "HostName", "x"), "servidor");
  EXPECT_EQ(ini.ReadString("DataBase", "DataBase", "x"), "BANCO");
  EXPECT_EQ(ini.ReadString("User_Name", "User_Name", "padrao"), "padrao");
  EXPECT_EQ(ini.ReadString("HostName", "Port", ""), "");
  EXPECT_EQ(TIniFile((folder.path() / "missing.ini").string()).ReadString("A", "B", "d"), "d");
}

TEST(IniFile, ReadsAtMost2047Characters) {
  TempFolder folder;
  const auto path = folder.path() / "long.ini";
  // K is cut from 3000 characters to 2047, and J, exactly at the limit, is kept whole. Finding J
  // also shows that the rest of the overlong line does no harm.
  WriteWholeFile(path, "[S]\nK=" + std::string(3000, 'A') + "\nJ=" + std::string(2047, 'B') + "\n");
  const TIniFile ini(path.string());
  EXPECT_EQ(ini.ReadString("S", "K", ""), std::string(2047, 'A'));
  EXPECT_EQ(ini.ReadString("S", "J", ""), std::string(2047, 'B'));
}

TEST(IniFile, WritesCreateOrReplaceAndReachTheFileAtOnce) {
  TempFolder folder;
  const auto path = folder.path() / "new.ini";
  TIniFile ini(path.string());
  ini.WriteString("HostName", "HostName", "localhost");
  ini.WriteString("DataBase", "DataBase", "BANCO");
  // Replaces the first value in its place: the key takes the new spelling, while the section
  // header keeps the old one.
  ini.WriteString("hostname", "HOSTNAME", "servidor");
  ini.WriteString("DataBase", "Extra", "1");
  EXPECT_EQ(ReadWholeFile(path), "[HostName]\r\nHOSTNAME=servidor\r\n[DataBase]\r\nDataBase=BANCO\r\nExtra=1\r\n");

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file holds a password";
}

TEST(IniFile, UnwritableFileRaisesUnableToWrite) {
  TempFolder folder;
  // A folder under the file's own name and a missing parent folder both defeat the write, even for
  // root, whom permission bits would not stop.
  std::filesystem::create_directory(folder.path() / "painel.ini");
  for (const auto& path : {folder.path() / "painel.ini", folder.path() / "no-such-folder" / "painel.ini"}) {
    TIniFile ini(path.string());
    try {
      ini.WriteString("HostName", "HostName", "localhost");
      ADD_FAILURE() << "no error for " << path;
    } catch (const EIniFileException& error) {
      EXPECT_EQ(error.Message(), "Unable to write to " + path.string());
    }
  }
}

TEST(IniFile, AByteOrderMarkAtTheStartBelongsToNoSection) {
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  // Were the three bytes taken as text, the first line would not start with "[" and its key would
  // belong to no section.
  WriteWholeFile(path, "\xEF\xBB\xBF[HostName]\r\nHostName=servidor\r\n");
  EXPECT_EQ(TIniFile(path.string()).ReadString("HostName", "HostName", "x"), "servidor");
}
