#include "settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

namespace fs = std::filesystem;

// Without user folders, as a program run from its build: only conf.ini beside
// it counts, whatever the user running the tests keeps in theirs.
const UserFolders kNoUserFolders;

// A program folder of its own for each test.
class LoadSettingsTest : public testing::Test {
protected:
  void writeConf(const std::string& bytes) { test::writeBytes(folder_ / "conf.ini", bytes); }

  const test::ScratchFolder folder_;
  const std::string program_ = folder_.path().string();
  Settings settings_;
};

TEST_F(LoadSettingsTest, WithoutConfIniTheDefaultsStand) {
  writeConf("IMAGE_PATH=/elsewhere/\nSCREENSHOT=NO\n");
  ASSERT_FALSE(settings_.LoadSettings(program_, kNoUserFolders));
  fs::remove(folder_ / "conf.ini");

  EXPECT_TRUE(settings_.LoadSettings(program_, kNoUserFolders));
  EXPECT_EQ(settings_.ImagePath(), program_ + "/");
  EXPECT_EQ(settings_.ConfigPath(), program_ + "/conf.ini");
}

TEST_F(LoadSettingsTest, EmptyOrUnreadableConfIniLeavesTheDefaults) {
  writeConf("");
  EXPECT_TRUE(settings_.LoadSettings(program_, kNoUserFolders));
  EXPECT_EQ(settings_.ImagePath(), program_ + "/");

  // A folder opens but every read fails: the loop must still end.
  fs::remove(folder_ / "conf.ini");
  fs::create_directory(folder_ / "conf.ini");
  EXPECT_TRUE(settings_.LoadSettings(program_, kNoUserFolders));
  EXPECT_EQ(settings_.ImagePath(), program_ + "/");
}

TEST_F(LoadSettingsTest, CrLfFileSetsBothSettings) {
  writeConf("# snapshots\r\n[paths]\r\n image_path = /srv/Quorvik Snaps/ \r\n\r\nSCREENSHOT=No\r\n");
  EXPECT_FALSE(settings_.LoadSettings(program_, kNoUserFolders));
  EXPECT_EQ(settings_.ImagePath(), "/srv/Quorvik Snaps/");
  EXPECT_EQ(settings_.ConfigPath(), program_ + "/conf.ini");
}

}  // namespace
}  // namespace quorvik1
