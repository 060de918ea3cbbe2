#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quorvik1 {
namespace {

namespace fs = std::filesystem;

// A program folder of its own for each test, removed afterwards.
class LoadSettingsTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quorvik1-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  void WriteConf(const std::string& bytes) {
    std::ofstream(fs::path(folder_) / "conf.ini", std::ios::binary) << bytes;
  }

  std::string folder_;
  Settings settings_;
};

TEST_F(LoadSettingsTest, WithoutConfIniTheDefaultsStand) {
  WriteConf("IMAGE_PATH=/elsewhere/\nSCREENSHOT=NO\n");
  ASSERT_FALSE(settings_.LoadSettings(folder_));
  fs::remove(fs::path(folder_) / "conf.ini");

  EXPECT_TRUE(settings_.LoadSettings(folder_));
  EXPECT_EQ(settings_.ImagePath(), folder_ + "/");
  EXPECT_EQ(settings_.ConfigPath(), folder_ + "/conf.ini");
}

TEST_F(LoadSettingsTest, EmptyOrUnreadableConfIniLeavesTheDefaults) {
  WriteConf("");
  EXPECT_TRUE(settings_.LoadSettings(folder_));
  EXPECT_EQ(settings_.ImagePath(), folder_ + "/");

  // A folder opens but every read fails: the loop must still end.
  fs::remove(fs::path(folder_) / "conf.ini");
  fs::create_directory(fs::path(folder_) / "conf.ini");
  EXPECT_TRUE(settings_.LoadSettings(folder_));
  EXPECT_EQ(settings_.ImagePath(), folder_ + "/");
}

TEST_F(LoadSettingsTest, CrLfFileSetsBothSettings) {
  WriteConf("# snapshots\r\n[paths]\r\n image_path = /srv/Quorvik Snaps/ \r\n\r\nSCREENSHOT=No\r\n");
  EXPECT_FALSE(settings_.LoadSettings(folder_));
  EXPECT_EQ(settings_.ImagePath(), "/srv/Quorvik Snaps/");
  EXPECT_EQ(settings_.ConfigPath(), folder_ + "/conf.ini");
}

}  // namespace
}  // namespace quorvik1
