#include "app/fixed_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace addressbook {
namespace {

using std::filesystem::path;

TEST(FixedPaths, IntroductionFileIsUnderDriveDOfTheShareFolder) {
  EXPECT_EQ(host_path_of_drive_path("/opt/ab/share/addressbook", kIntroductionPath),
            path("/opt/ab/share/addressbook/drives/d/tc/introd.txt"));
}

TEST(FixedPaths, TheFixedPathIsTheOneTheProgramWasWrittenFor) {
  EXPECT_EQ(kIntroductionPath, "d:\\tc\\introd.txt");
}

TEST(FixedPaths, DriveLetterIsLowerCasedAndDoubledSeparatorsCollapse) {
  EXPECT_EQ(host_path_of_drive_path("/s", "D:\\TC\\\\intro.TXT"), path("/s/drives/d/TC/intro.TXT"));
  EXPECT_EQ(host_path_of_drive_path("/s", "c:\\"), path("/s/drives/c"));
}

TEST(FixedPaths, ShareFolderStandsBesideTheBinarysFolder) {
  EXPECT_EQ(share_folder_of_executable("/usr/local/bin/addressbook"),
            path("/usr/local/share/addressbook"));
  EXPECT_EQ(share_folder_of_executable("/work/build/bin/addressbook"),
            path("/work/build/share/addressbook"));
}

TEST(FixedPaths, InstalledIntroductionFileIsFoundFromTheBinary) {
  EXPECT_EQ(host_path_of_drive_path(share_folder_of_executable("/usr/bin/addressbook"),
                                    kIntroductionPath),
            path("/usr/share/addressbook/drives/d/tc/introd.txt"));
}

}  // namespace
}  // namespace addressbook
