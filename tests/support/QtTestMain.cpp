// Test programs that need the window system run on Qt's offscreen platform: the real widgets,
// painted into memory, without a display.
//
// The program takes the C library's locale from the environment, as Qt does for the panel: a
// shop's machine set up in Portuguese writes "1,5" where C writes "1.5". PAINEL_TEST_LOCALE
// (pt_BR.UTF-8) runs the tests in that locale, made here with localedef if the machine lacks it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "ProgramFile.h"

namespace {

// Makes `locale` ("pt_BR.UTF-8") once per build, in a folder beside the test programs, and points
// the C library at it. Made under a name of its own and renamed into place, as tests start at once.
bool MakeLocale(const std::string& locale) {
  namespace fs = std::filesystem;
  // The program runs from a folder of its own beside the build's test programs.
  const fs::path folder = fs::path(ProgramFilePath()).parent_path().parent_path() / ".locales";
  const fs::path made = folder / locale;
  std::error_code error;
  if (!fs::exists(made / "LC_NUMERIC", error)) {
    fs::create_directories(folder, error);
    const fs::path partial = folder / (locale + ".part" + std::to_string(::getpid()));
    const std::string name = locale.substr(0, locale.find('.'));
    const std::string command = "localedef -i " + name + " -f UTF-8 '" + partial.string() + "' >/dev/null 2>&1";
    // localedef warns, and exits 1, on the odd character its sources leave undefined.
    const int status = std::system(command.c_str());
    if (!fs::exists(partial / "LC_NUMERIC", error)) {
      std::cerr << "cannot make the locale " << locale << " (" << command << ": " << status << ")\n";
      return false;
    }
    fs::rename(partial, made, error);
    fs::remove_all(partial, error);  // another test made it first
  }
  ::setenv("LOCPATH", folder.c_str(), 1);
  ::setenv("LC_ALL", locale.c_str(), 1);
  ::setenv("LANG", locale.c_str(), 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (const char* locale = std::getenv("PAINEL_TEST_LOCALE")) {
    if (!MakeLocale(locale)) return 1;
    // Nothing would be tested if the locale did not take: it must write the fraction otherwise.
    if (!std::setlocale(LC_ALL, "") || std::string(std::localeconv()->decimal_point) == ".") {
      std::cerr << "the locale " << locale << " did not take\n";
      return 1;
    }
  } else {
    std::setlocale(LC_ALL, "");
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
