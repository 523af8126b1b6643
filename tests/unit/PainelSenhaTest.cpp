#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "ScrambleText.h"
#include "TempFolder.h"

namespace {

// Runs the operator tool with `password` on standard input and returns what it prints.
std::string RunTool(const std::string& password) {
  TempFolder folder;
  const auto input = folder.path() / "input";
  std::ofstream(input, std::ios::binary) << password << "\n";
  // Appended one by one: GCC 12 sees a literal path joined into a temporary as an overflow.
  std::string command = PAINEL_SENHA;
  command += " < " + input.string();
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  EXPECT_EQ(pipe ? ::pclose(pipe) : -1, 0);
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

}  // namespace

TEST(PainelSenha, PrintsWhatTheProgramUnscramblesToThePassword) {
  for (const std::size_t length : {1u, 94u, 95u, 300u}) {
    SCOPED_TRACE(length);
    std::string password;
    for (std::size_t i = 0; i < length; ++i) password += static_cast<char>('!' + (i * 13) % 90);
    const std::string scrambled = RunTool(password);
    EXPECT_EQ(scrambled.size(), 2 + 2 * length);
    EXPECT_EQ(ScrambleText("D", scrambled), password);
  }
}

// The operator's tools answer --help and --version, and refuse what they do not know.
TEST(OperatorTools, AnswerHelpAndVersionAndRefuseUnknownOptions) {
  const struct {
    const char* tool;
    const char* arguments;
    int exitCode;
    const char* said;
    // clang-format off
  } cases[] = {
      {PAINEL_SENHA, "--help", 0, "usage: painel-senha"},
      {PAINEL_SENHA, "--version", 0, "painel-senha 1."},
      {PAINEL_SENHA, "--frobnicate", 2, "usage: painel-senha"},
      {PAINEL_CHECK, "--help", 0, "usage: painel-check [SETTINGS_FILE]"},
      {PAINEL_CHECK, "--version", 0, "painel-check 1."},
      {PAINEL_CHECK, "--frobnicate", 2, "usage: painel-check"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
    FILE* pipe = ::popen((std::string(c.tool) + " " + c.arguments + " 2>&1 </dev/null").c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pipe ? ::pclose(pipe) : -1;
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode);
    EXPECT_EQ(output.rfind(c.said, 0), 0u) << output;
  }
}
