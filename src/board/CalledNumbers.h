// The numbers just called: those that were in the ready cells and left them, newest first, for the
// customer who looked away. Kept in memory only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CalledNumbers {
 public:
  explicit CalledNumbers(std::size_t most) : most_(most) {}

  // The ready cells after a refresh, each a number or `none` for an empty cell: a number of the
  // cells before that is not among them now was called; a number back in the cells is no longer.
  void ReadyCells(const std::vector<std::string>& cells, const std::string& none);
  // The closing: a new day starts with none called.
  void Forget();

  const std::vector<std::string>& Newest() const { return called_; }

 private:
  void Remove(const std::string& number);

  std::size_t most_;
  std::vector<std::string> ready_;
  std::vector<std::string> called_;
};
