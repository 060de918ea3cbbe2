/*
 * Tests how the user's config and pictures folders are worked out from environment values and the
 * user-dirs file text, then how Settings picks which conf.ini to read and where snapshots go. The
 * InstalledSettings fixture builds a scratch tree with a program folder and a config folder and
 * hands those paths to LoadSettings. The last test drops privileges in a forked child so that
 * permission checks really apply.
 */
#include "settings/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/settings.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

namespace fs = std::filesystem;

TEST(UserFolders, ConfigAndPicturesFolders) {
  const struct {
    const char* xdgConfigHome;
    const char* home;
    const char* config;
  } configCases[] = {
      {"/etc/xdg-me", "/home/op", "/etc/xdg-me"},
      {"", "/home/op", "/home/op/.config"},
      {"relative/config", "/home/op", "/home/op/.config"},  // a relative one is ignored
      {"", "", ""},
  };
  // The XDG value labels a failure; an absolute XDG_CONFIG_HOME wins, an empty or relative one
  // falls back to home plus .config, and an empty home gives an empty result.
  for (const auto& c : configCases) EXPECT_EQ(configFolder(c.xdgConfigHome, c.home), c.config) << c.xdgConfigHome;

  const struct {
    const char* userDirs;
    const char* pictures;
  } pictureCases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/op/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"", "/home/op/B"},
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", "/home/op/Pictures"},  // no such variable
      {"XDG_PICTURES_DIR=relative\n", "/home/op/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/op"},
      {"", "/home/op/Pictures"},
  };
  // A later entry replaces an earlier one, $HOMEWORK is not taken for $HOME, and an unquoted
  // value, unknown variable or missing entry falls back to home plus Pictures.
  for (const auto& c : pictureCases) EXPECT_EQ(picturesFolder(c.userDirs, "/home/op"), c.pictures) << c.userDirs;
  // Without a home nothing can be built, so the result is empty rather than a bare Pictures.
  EXPECT_EQ(picturesFolder("", ""), "");
}

class InstalledSettings : public testing::Test {
protected:
  void SetUp() override {
    // Makes the quorvik1 folder under the scratch config so a user conf.ini can be written there;
    // the program folder starts empty.
    fs::create_directories(folders_.config + "/quorvik1");
    fs::create_directory(program_);
  }
  const test::ScratchFolder scratch_;
  // Members are built in declaration order, so scratch_ exists before these paths are taken from
  // it.
  const std::string program_ = (scratch_ / "bin").string();
  const UserFolders folders_{(scratch_ / "config").string(), (scratch_ / "Pictures").string()};
  Settings settings_;
};

TEST_F(InstalledSettings, ConfIniBesideTheProgramWinsOverTheUsersOwn) {
  test::writeBytes(folders_.config + "/quorvik1/conf.ini", "IMAGE_PATH=/users/\nSCREENSHOT=NO\n");
  // LoadSettings returns false while only the user's conf.ini exists, and true once one sits
  // beside the program, which then takes over both the config path and the image path.
  EXPECT_FALSE(settings_.LoadSettings(program_, folders_));
  EXPECT_EQ(settings_.ConfigPath(), folders_.config + "/quorvik1/conf.ini");
  EXPECT_EQ(settings_.ImagePath(), "/users/");

  test::writeBytes(program_ + "/conf.ini", "IMAGE_PATH=/beside/\n");
  EXPECT_TRUE(settings_.LoadSettings(program_, folders_));
  EXPECT_EQ(settings_.ConfigPath(), program_ + "/conf.ini");
  EXPECT_EQ(settings_.ImagePath(), "/beside/");
}

// Installed by the package, the program's folder is /usr/bin, which an
// operator cannot write: snapshots go to the pictures folder, made when the
// first one is taken. Tried as an unprivileged user, in a child process.
TEST_F(InstalledSettings, AnUnwritableProgramFolderSendsSnapshotsToThePictures) {
  EXPECT_TRUE(settings_.LoadSettings(program_, folders_));
  // With no conf.ini anywhere and a writable program folder, the image path is that folder with a
  // trailing slash.
  EXPECT_EQ(settings_.ImagePath(), program_ + "/") << "a folder the user can write stays the default";

  // The child runs as nobody, so the scratch root and config folder are opened to everyone;
  // otherwise the child could not reach the config or pictures paths.
  ASSERT_EQ(::chmod(scratch_.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod((scratch_ / "config").c_str(), 0777), 0);
  const std::string ownFolder = folders_.pictures + "/quorvik1/";
  const pid_t child = ::fork();
  if (child == 0) {
    // The uid the code calls nobody; setgid comes first, because after setuid the process may no
    // longer change its group.
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
    Settings installed;
    // Each check exits with its own code, so the parent can tell from the status which one failed.
    if (!installed.LoadSettings("/usr/bin", folders_)) ::_exit(11);
    if (installed.ConfigPath() != folders_.config + "/quorvik1/conf.ini") ::_exit(12);
    if (installed.ImagePath() != ownFolder) ::_exit(13);
    // The pictures subfolder is made only on demand, so the directory check after makeImageFolder
    // shows it now exists.
    if (!installed.makeImageFolder() || !fs::is_directory(ownFolder)) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  // The child leaves through _exit and skips gtest's teardown, so only the parent reports, through
  // the exit status it reaps here.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot become nobody, 11 to 14: the check that failed";
}

}  // namespace
}  // namespace quorvik1
