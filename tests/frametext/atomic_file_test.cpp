/*
 * Checks writeFileAtomically, which returns an empty error_code on success. A new file is written,
 * and an old one reached through a symlink is replaced in place, keeping the link and the target's
 * permissions with no other file left in the folder. Each failure returns its std::errc and leaves
 * the folder as it was, including a file-size limit hit partway through a write.
 */
#include "frametext/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <algorithm>
#include <csignal>
#include <filesystem>

#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

namespace fs = std::filesystem;

// Sorted, since directory_iterator gives names in no set order.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(writeFileAtomically, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
  const test::ScratchFolder folder;
  // EXPECT_FALSE on an error_code passes when there is no error.
  EXPECT_FALSE(writeFileAtomically((folder / "frames.csv").string(), "first"));
  EXPECT_EQ(test::readBytes(folder / "frames.csv"), "first");

  // group_read makes the permissions differ from a default, so carrying them over to the
  // replacement can be seen.
  fs::permissions(folder / "frames.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("frames.csv", folder / "link.csv");
  EXPECT_FALSE(writeFileAtomically((folder / "link.csv").string(), "second"));
  EXPECT_EQ(test::readBytes(folder / "frames.csv"), "second");
  EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
  EXPECT_EQ(fs::status(folder / "frames.csv").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Exactly these two names, so no temporary file was left behind.
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"frames.csv", "link.csv"}));
}

// Each failure is told, and leaves the folder as it was. (A folder without
// write permission cannot be shown to root, who writes anyway; a path
// through a file fails for everyone.)
TEST(writeFileAtomically, AFailureLeavesNothingBehind) {
  const test::ScratchFolder folder;
  test::writeBytes(folder / "old.csv", "kept");
  const struct {
    const char* name;
    std::string path;
    std::errc error;
  } cases[] = {
      {"a folder that is a file", (folder / "old.csv" / "frames.csv").string(), std::errc::not_a_directory},
      {"a folder that does not exist", (folder / "missing" / "frames.csv").string(),
       std::errc::no_such_file_or_directory},
      {"a folder in the file's place", folder.path().string(), std::errc::is_a_directory},
      {"a full disk", "/dev/full", std::errc::no_space_on_device},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(writeFileAtomically(c.path, "frames"), std::make_error_code(c.error));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"old.csv"});
  }
  EXPECT_EQ(test::readBytes(folder / "old.csv"), "kept");
  // The failed write did not replace the device with a regular file.
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// The disk fills while the file is written: the largest file this process
// may write stands in for it.
TEST(writeFileAtomically, ADiskThatFillsMidwayLeavesTheOldFileAsItWas) {
  const test::ScratchFolder folder;
  test::writeBytes(folder / "frames.csv", "old frames");
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Going past RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process. Ignored, the
  // write fails with EFBIG instead, which is errc::file_too_large.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  // A 4096-byte soft limit, well below the 10000 bytes written, so the write stops partway.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit and the handler are put back straight after this one call and before any check, so a
  // failing check cannot leave the process limited.
  const std::error_code error = writeFileAtomically((folder / "frames.csv").string(), std::string(10000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(error, std::make_error_code(std::errc::file_too_large));
  // The half-written data must not have replaced the old contents.
  EXPECT_EQ(test::readBytes(folder / "frames.csv"), "old frames");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"frames.csv"});
}

}  // namespace
}  // namespace quorvik1
