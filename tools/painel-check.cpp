// Tells a person, before a panel goes live, whether painel would work on this machine: it reads
// the settings file as the panel does (the one beside this program, or the one given), connects
// exactly as the panel does, runs the order statement, and reports what would go wrong and what
// would be slow. It only reads, from the file and from the database.
//
//   painel-check [SETTINGS_FILE]
//   painel-check --screenshot FILE [--socket SOCKET]   the frame the running panel shows, as a PNG
//
// Run as root on a machine with the service's user, it checks as that user, as the service runs
// the panel: a server that knows its clients by their Unix user, and the rights on the files, then
// answer the check as they answer the service.
//
// Exit code: 0 the panel would work, 1 it would not, 2 the settings file is missing or unreadable,
// 3 it cannot check as the service's user.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "CheckReport.h"
#include "ConnectionSettings.h"
#include "DatabaseCheck.h"
#include "OrderDatabase.h"
#include "ProgramFile.h"
#include "ProgramVersion.h"
#include "ScreenshotAsk.h"
#include "SettingsCheck.h"
#include "SettingsFileAccess.h"
#include "SettingsFileLint.h"
#include "SiteSettings.h"

namespace {

// The user that the package's service runs the panel as.
constexpr const char* ServiceUser = "painel";

// Gives up root for good: the groups, the group and the user of `user`.
bool Become(const passwd& user) {
  return ::initgroups(user.pw_name, user.pw_gid) == 0 && ::setgid(user.pw_gid) == 0 && ::setuid(user.pw_uid) == 0 &&
         ::setuid(0) != 0;
}

std::string SettingsPathBesideThisProgram() {
  const std::string program = ProgramFilePath();
  return program.substr(0, program.find_last_of('/') + 1) + "painel.ini";
}

// Offline: the file alone is judged, as the card's import of the settings does before it takes a
// file in place of the last good one; no connection is made.
enum class Connect { Yes, No };

int Check(const std::string& path, Connect connect) {
  // The settings file, for this user and for the service's.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    Item("settings file", path + " does not exist (the panel writes one with defaults at its first start)");
    return Verdict(NoSettings, "no settings file");
  }
  const passwd* service = ::getpwnam(ServiceUser);
  const bool asService = service && ::geteuid() == 0;
  if (asService) {
    // From here on the kernel answers for the service's user: its groups, every folder on the way.
    if (!Become(*service)) {
      std::cout << "    runuser -u " << ServiceUser << " -- '" << ProgramFilePath() << "' '" << path << "'\n";
      return Verdict(NoVerdict,
                     std::string("cannot check as ") + ServiceUser + ", as the service would run; run the line above");
    }
    std::cout << "checking as " << ServiceUser << ", as the service runs the panel\n";
  } else if (service) {
    if (const std::string problem = SettingsFileProblemFor(path, ServiceUser); !problem.empty()) {
      Item("settings file", path);
      Warning(problem + ": the service would run on empty settings");
      if (problem.find("cannot be read by") != std::string::npos)
        std::cout << "    chown " << ServiceUser << " '" << path << "'\n";
      return Verdict(NoSettings, "the service user cannot read the settings file");
    }
  }
  if (const std::string problem = SettingsFileProblem(path); !problem.empty()) {
    Item("settings file", problem);
    return Verdict(NoSettings,
                   asService ? "the service user cannot read the settings file" : "the settings file cannot be read");
  }
  Item("settings file", path);
  if (service) std::cout << "  readable by " << ServiceUser << ", the user of the service\n";
  for (const auto& finding : SettingsFileFindings(path)) Warning(finding);
  const OptionalSettings optional = JudgeOptionalSettings(SiteSettings(path));

  OrderDatabase dados;
  ConnectionSettings settings;
  try {
    settings = ReadConnectionSettings(path);
  } catch (const EConvertError&) {
    // Not the error's own text: it quotes two characters of the value.
    Item("password", "not scrambled text (painel-senha makes it)");
    return Verdict(Fails, "the panel cannot read the password");
  } catch (const Exception& error) {
    Item("password", "cannot be unscrambled: " + error.Message());
    return Verdict(Fails, "the panel cannot read the password");
  }
  Item("host", settings.HostName);
  Item("database", settings.DataBase);
  Item("user", settings.User_Name);
  Item("password", settings.PassWord.empty() ? "empty" : "set");
  if (connect == Connect::No) {
    if (const auto missing = MissingConnectionSettings(path); !missing.empty()) {
      std::string names;
      for (const auto& name : missing) names += (names.empty() ? "" : ", ") + name;
      return Verdict(Fails, "the file holds no " + names + ": cut short, or never whole");
    }
    return Verdict(Works, "the file can be used (not connected: --offline)");
  }

  dados.TakeSettings(settings);
  return CheckDatabase(dados, optional);
}

}  // namespace

constexpr const char* Usage =
    "usage: painel-check [SETTINGS_FILE]\n"
    "       painel-check --offline [SETTINGS_FILE]\n"
    "       painel-check --screenshot FILE [--socket SOCKET]\n"
    "Tells whether painel would work with these settings (by default the panel's own), and what to\n"
    "mend. Exit code: 0 it would work, 1 it would not, 2 no readable settings file, 3 no verdict.\n"
    "With --offline, judges the file alone, without connecting.\n"
    "With --screenshot, writes the frame that the running panel shows as a PNG file (as root; by\n"
    "default from the service's panel). Exit code: 0 written, 1 not.\n";

// How long the panel may take to answer: the frame of a 4K screen made into a PNG, on a loaded board.
constexpr int ScreenshotBoundMs = 10000;

int Screenshot(int argc, char* argv[]) {
  const bool socketGiven = argc == 5 && std::string(argv[3]) == "--socket";
  if (argc != 3 && !socketGiven) {
    std::cerr << Usage;
    return NoSettings;
  }
  const std::string socket = socketGiven ? argv[4] : ServiceScreenshotSocket;
  const std::string file = argv[2];
  if (const std::string problem = AskForScreenshot(socket, file, ScreenshotBoundMs); !problem.empty()) {
    std::cout << "painel-check: " << problem << '\n';
    return Fails;
  }
  std::cout << "the panel's frame is in " << file << '\n';
  return Works;
}

int main(int argc, char* argv[]) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (argc == 2 && first == "--help") {
    std::cout << Usage;
    return Works;
  }
  if (argc == 2 && first == "--version") {
    std::cout << "painel-check " << ProgramVersion << '\n';
    return Works;
  }
  if (first == "--screenshot") return Screenshot(argc, argv);
  const bool offline = first == "--offline";
  if (offline) {
    --argc;
    ++argv;
  }
  const std::string file = argc > 1 ? argv[1] : "";
  if (argc > 2 || file.starts_with('-')) {
    std::cerr << Usage;
    return NoSettings;
  }
  try {
    return Check(argc == 2 ? file : SettingsPathBesideThisProgram(), offline ? Connect::No : Connect::Yes);
  } catch (const std::exception& error) {
    std::cout << "painel-check: " << Shown(error.what()) << '\n';
    return Fails;
  }
}
