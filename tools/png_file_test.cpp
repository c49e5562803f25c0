/*
 * Checks writing and reading of PNG files against each other and on their failure paths. A picture
 * written by WritePng must come back from ReadPng with the same size, colours and texts. The
 * failure tests compare the reason given and look for a temporary file left behind. Files go to
 * the test temporary directory and are removed by the test that made them.
 */
#include "tools/png_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

// The process id keeps test processes running at the same time off each other's files.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "png_file_test_" + std::to_string(getpid()) + "_" + name;
}

TEST(PngFile, APictureReadsBackAsItsColoursAndTexts) {
  Picture picture;
  // Puts all eight colour numbers into row 0; the other rows stay 0, black, but for the corner dot
  // set next.
  for (int x = 0; x < kPlaneWidth; ++x) picture.At(x, 0) = static_cast<uint8_t>(x % 8);
  picture.At(639, 399) = 6;
  const std::string path = TempPath("round.png");
  std::string error;
  ASSERT_TRUE(WritePng(path, picture, {{"Unifont", "1:15.0.01-2"}, {"Title", "hostset"}}, error)) << error;
  DecodedPng png;
  ASSERT_TRUE(ReadPng(path, png, error)) << error;
  std::remove(path.c_str());
  EXPECT_EQ(png.width, kPlaneWidth);
  EXPECT_EQ(png.height, kPlaneHeight);
  ASSERT_EQ(png.dots.size(), picture.dots.size());
  for (int x = 0; x < 16; ++x) EXPECT_EQ(png.dots[static_cast<size_t>(x)], kPalette[static_cast<size_t>(x % 8)]) << x;
  // Index 640 is the first dot of the second row; a wrong row stride would show a colour of row 0
  // here.
  EXPECT_EQ(png.dots[static_cast<size_t>(640 * 1)], (Rgb{0, 0, 0}));
  EXPECT_EQ(png.dots.back(), (Rgb{255, 255, 0}));
  EXPECT_EQ(png.texts, (PngTexts{{"Unifont", "1:15.0.01-2"}, {"Title", "hostset"}}));
}

TEST(PngFile, AFileThatCannotBeWrittenLeavesNothingAndSaysWhy) {
  std::string error;
  EXPECT_FALSE(WritePng("/nonexistent/dir/a.png", Picture{}, {}, error));
  // The reason names the .tmp file, since opening that is the step that fails.
  EXPECT_EQ(error, "/nonexistent/dir/a.png.tmp: No such file or directory");
  // Written whole, then refused in the last step: a directory is in the way.
  const std::string inTheWay = TempPath("dir.png");
  ASSERT_EQ(mkdir(inTheWay.c_str(), 0755), 0);
  EXPECT_FALSE(WritePng(inTheWay, Picture{}, {}, error));
  EXPECT_EQ(error, inTheWay + ": Is a directory");
  EXPECT_NE(access((inTheWay + ".tmp").c_str(), F_OK), 0);
  rmdir(inTheWay.c_str());
}

TEST(PngFile, WhatIsNoPngIsRefusedWithTheReason) {
  const std::string path = TempPath("text.png");
  std::ofstream(path) << "not a picture at all, only text\n";
  DecodedPng png;
  std::string error;
  EXPECT_FALSE(ReadPng(path, png, error));
  std::remove(path.c_str());
  // Only the path part is checked; the words after it are libpng's.
  EXPECT_NE(error.find("text.png: "), std::string::npos) << error;
  EXPECT_FALSE(ReadPng(TempPath("absent.png"), png, error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace
