/*
 * Decides, from a time kept in a file and the time passed in, when to call the wake function and
 * when to look again. Look and ScreenBack both read the file afresh, so a newly written time
 * begins a new round; done_ holds the opening already dealt with, and nextTry_ spaces the
 * attempts.
 */
#include "TelevisionWake.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "KioskLog.h"

TelevisionWake::TelevisionWake(std::string file, std::function<cec::Told()> wake)
    : file_(std::move(file)), wake_(std::move(wake)) {}

std::optional<std::time_t> TelevisionWake::Opening() const {
  std::ifstream in(file_);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  long long opening = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), opening);
  if (parsed.ec != std::errc() || opening <= 0) return std::nullopt;
  return static_cast<std::time_t>(opening);
}

std::optional<std::time_t> TelevisionWake::Look(std::time_t now) {
  const std::optional<std::time_t> opening = Opening();
  if (!opening || opening == done_) return std::nullopt;
  if (now < *opening) return *opening;
  // With an opening at 1000, a try can still go out at 2800; from 2801 on the opening is finished
  // with.
  if (now > *opening + TriesForSeconds) {
    done_ = opening;
    return std::nullopt;
  }
  if (nextTry_ && now < *nextTry_) return *nextTry_;
  const cec::Told told = wake_();
  if (told.result == cec::Told::Result::Absent) {
    done_ = opening;  // no adapter: nothing to try again with
    return std::nullopt;
  }
  KioskLog(told.result == cec::Told::Result::Done
               ? "the shop opens and no screen is there: woke the TV through " + told.what
               : "the shop opens and no screen is there: cannot wake the TV (" + told.what +
                     "), trying again in a minute");
  nextTry_ = now + RetrySeconds;
  return *nextTry_;
}

void TelevisionWake::ScreenBack(std::time_t now) {
  // An opening still ahead is not marked done, so Look can still wake the TV for it.
  if (const auto opening = Opening(); opening && now >= *opening) done_ = opening;
  nextTry_.reset();
}
