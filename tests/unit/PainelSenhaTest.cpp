#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "TempFolder.h"
#include "dmDados.h"

namespace {

// Runs the operator tool with `password` on standard input and returns what it prints.
std::string RunTool(const std::string& password) {
  TempFolder folder;
  const auto input = folder.path() / "input";
  std::ofstream(input, std::ios::binary) << password << "\n";
  const std::string command = std::string(PAINEL_SENHA) + " < " + input.string();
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
