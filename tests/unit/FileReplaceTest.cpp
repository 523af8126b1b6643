// A file replaced whole in a folder that other users may write, as root's painel-check writes a
// screenshot into /tmp: whatever another user placed there first is neither reused nor followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "FileReplace.h"
#include "Files.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

TEST(FileReplace, NothingAnotherUserPlacedIsReusedOrFollowed) {
  TempFolder folder;
  const fs::path file = folder.path() / "frame.png";
  const fs::path victim = folder.path() / "victim";
  // What a fixed temporary name beside the file would have been.
  const fs::path beside = folder.path() / "frame.png.new";
  // Below zero means that no pipe is open. Only the pipe row sets it, and it is reset after the
  // read so that later rows skip that check.
  int fifoReader = -1;
  const struct {
    const char* name;
    std::function<void()> place;
    // clang-format off
  } cases[] = {
      {"nothing", [] {}},
      {"a pipe at the name beside it, with a reader",
       [&] { ::mkfifo(beside.c_str(), 0666); fifoReader = ::open(beside.c_str(), O_RDONLY | O_NONBLOCK); }},
      {"another user's file beside it, writable by all",
       [&] { WriteWholeFile(beside, "theirs"); ::chmod(beside.c_str(), 0666); if (::geteuid() == 0) { ASSERT_EQ(::chown(beside.c_str(), 65534, 65534), 0); } }},
      {"a link beside it", [&] { fs::create_symlink(victim, beside); }},
      {"a link at the file itself", [&] { fs::create_symlink(victim, file); }},
      {"an older file of its own", [&] { WriteWholeFile(file, "older"); ::chmod(file.c_str(), 0600); }},
  };
  // clang-format on
  const mode_t umask = ::umask(077);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a link takes away the link and not its target, and a name that is absent is no
    // error. Both names must be free here, or the next row could not create its link or pipe.
    fs::remove(file);
    fs::remove(beside);
    WriteWholeFile(victim, "victim");
    c.place();
    // The link is not followed, so the row with a link beside the file records a link and not the
    // regular file it points to.
    const bool besidePlaced = fs::exists(fs::symlink_status(beside));
    const auto besideBefore = besidePlaced ? fs::symlink_status(beside).type() : fs::file_type::none;

    EXPECT_EQ(ReplaceFile(file.string(), "frame", 0644), "");
    struct stat info {};
    // lstat for the same reason: a link still standing at the name must not pass for the new file.
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The umask 077 set above would cut 0644 to 0600 if the mode were only given at creation.
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "the mode asked, whatever the umask";
    EXPECT_EQ(info.st_uid, ::geteuid()) << "a file of its own";
    EXPECT_EQ(ReadWholeFile(file), "frame");
    EXPECT_EQ(ReadWholeFile(victim), "victim");
    if (besidePlaced) {
      EXPECT_EQ(fs::symlink_status(beside).type(), besideBefore) << "left as it was placed";
    }
    if (fifoReader >= 0) {
      char byte;
      // The reader does not block: 0 means no writer has the pipe open, -1 that there is nothing
      // to read yet, and 1 would be a byte of the frame.
      EXPECT_LE(::read(fifoReader, &byte, 1), 0) << "nothing written into the pipe";
      ::close(fifoReader);
      fifoReader = -1;
    }
    int entries = 0;
    // The victim is left out of the count, so the new file alone gives 1, and 2 with what was
    // placed beside it.
    for (const auto& entry : fs::directory_iterator(folder.path())) entries += entry.path() != victim;
    EXPECT_EQ(entries, besidePlaced ? 2 : 1) << "no temporary file left behind";
  }
  ::umask(umask);
}
