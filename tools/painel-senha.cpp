// Prints the scrambled form of a database password for the PassWord entry of painel's settings
// file. The password is read from standard input so that it stays out of shell history and process
// lists. Only a painel built with the same SCRAMBLE_KEY can read the result.
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>
#include <string>

#include "BuildSettings.h"
#include "ProgramVersion.h"
#include "ScrambleText.h"

namespace {

// Keeps a typed password off the screen while it is read from a terminal.
class HiddenInput {
 public:
  HiddenInput() : active_(::tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!active_) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::cerr << "Database password (ends with Enter): " << std::flush;
  }
  ~HiddenInput() {
    if (!active_) return;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    std::cerr << '\n';
  }
  HiddenInput(const HiddenInput&) = delete;
  HiddenInput& operator=(const HiddenInput&) = delete;

 private:
  termios saved_{};
  bool active_;
};

std::string ReadPassword() {
  HiddenInput hidden;
  std::string password;
  if (!std::getline(std::cin, password)) throw std::runtime_error("no password given on standard input");
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string option = argc > 1 ? argv[1] : "";
  if (argc == 2 && option == "--version") {
    std::cout << "painel-senha " << ProgramVersion << '\n';
    return 0;
  }
  if (argc == 2 && option == "--key-id") {
    std::cout << ScrambleKeyId << '\n';
    return 0;
  }
  if (argc > 1) {
    (option == "--help" ? std::cout : std::cerr)
        << "usage: painel-senha [--key-id]\n"
           "Reads a database password from standard input and prints the scrambled form for the\n"
           "PassWord entry of painel's settings file. --key-id prints a name of this build's\n"
           "SCRAMBLE_KEY, which tells two builds' keys apart and gives nothing of it away.\n";
    return option == "--help" ? 0 : 2;
  }
  std::string password;
  try {
    password = ReadPassword();
  } catch (const std::exception& error) {
    std::cerr << "painel-senha: " << error.what() << '\n';
    return 2;
  }
  std::cout << ScrambleText("C", password) << '\n';
  return 0;
}
