/*
 * Checks the line parser on literal strings, and the file readers on small files that the fixture
 * writes to the temporary directory and removes after each test. Inputs are built so that a wrong
 * result shows in the value compared: glyphs for the same code point differ in width, and package
 * stanzas differ in version. Paths that do not exist cover the failure to open a file.
 */
#include "tools/unifont.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

TEST(ParseHexLine, ReadsBothWidthsAndRefusesWhatIsNoGlyph) {
  char32_t codePoint = 0;
  Glyph glyph;
  ASSERT_TRUE(ParseHexLine("0041:0000000018242442427E424242420000", codePoint, glyph));
  EXPECT_EQ(codePoint, U'A');
  EXPECT_EQ(glyph.width, 8);
  EXPECT_EQ(glyph.rows[4], 0x18);
  EXPECT_TRUE(glyph.Lit(3, 4));   // 0x18: dots 3 and 4 of the row
  EXPECT_FALSE(glyph.Lit(2, 4));

  // 4 + 60 digits make a wide glyph, and the '\r' must not count as a 65th. 0x8001 has bits 15 and
  // 0 set, which are dots 0 and 15.
  const std::string wide = "1F600:8001" + std::string(60, '0') + "\r";
  ASSERT_TRUE(ParseHexLine(wide, codePoint, glyph));
  EXPECT_EQ(codePoint, U'\U0001F600');
  EXPECT_EQ(glyph.width, 16);
  EXPECT_TRUE(glyph.Lit(0, 0));
  EXPECT_TRUE(glyph.Lit(15, 0));
  EXPECT_FALSE(glyph.Lit(1, 0));

  // In order: empty, no colon, too few digits, 31 digits, a bad digit in the code, a missing
  // colon, an empty code.
  for (const char* line : {"", "# comment", "0041:00", "0041:" "0000000018242442427E42424242000", "00G1:" "0000000018242442427E424242420000",
                           "0041" "0000000018242442427E424242420000", ":0000000018242442427E424242420000"}) {
    EXPECT_FALSE(ParseHexLine(line, codePoint, glyph)) << line;
  }
}

class UnifontFilesTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "unifont_test_" + std::to_string(getpid()) + "_" + name;
    // The temporary stream closes at the end of this statement, so the text is on file before a
    // test reads it.
    std::ofstream(path) << text;
    written.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& path : written) std::remove(path.c_str());
  }
  std::vector<std::string> written;
};

TEST_F(UnifontFilesTest, TheFileReadFirstWinsAndOnlyWantedGlyphsAreKept) {
  const std::string japanese = Write("jp.hex", "25CB:" + std::string(64, 'F') + "\n");
  // This circle is 8 dots wide and the one above 16, so the width found below tells which file
  // won.
  const std::string general = Write("all.hex", "25CB:" + std::string(32, '0') + "\n0041:" + std::string(32, '1') +
                                                   "\n0042:" + std::string(32, '2') + "\n");
  GlyphSet glyphs;
  std::string error;
  ASSERT_TRUE(glyphs.ReadHexFile(japanese, {U'○', U'A'}, error)) << error;
  ASSERT_TRUE(glyphs.ReadHexFile(general, {U'○', U'A'}, error)) << error;
  ASSERT_NE(glyphs.Find(U'○'), nullptr);
  EXPECT_EQ(glyphs.Find(U'○')->width, 16);
  ASSERT_NE(glyphs.Find(U'A'), nullptr);
  EXPECT_EQ(glyphs.Find(U'A')->rows[0], 0x11);
  EXPECT_EQ(glyphs.Find(U'B'), nullptr);
}

TEST_F(UnifontFilesTest, AMissingFileSaysWhy) {
  GlyphSet glyphs;
  std::string error;
  EXPECT_FALSE(glyphs.ReadHexFile("/nonexistent/unifont.hex", {U'A'}, error));
  EXPECT_EQ(error, "/nonexistent/unifont.hex: No such file or directory");
}

TEST_F(UnifontFilesTest, TheVersionIsThatOfTheInstalledPackage) {
  const std::string stanza = "Package: unifont\nStatus: install ok installed\nVersion: 1:15.0.01-2\n";
  const std::string other = "Package: unifont-bin\nStatus: install ok installed\nVersion: 9.9\n";
  // The other package stands on both sides, so its 9.9 would show if a stanza's state leaked into
  // the next.
  EXPECT_EQ(UnifontVersion(Write("a", other + "\n" + stanza + "\n" + other)), "1:15.0.01-2");
  EXPECT_EQ(UnifontVersion(Write("b", other + "\n" + stanza)), "1:15.0.01-2");  // last stanza, no blank line
  EXPECT_EQ(UnifontVersion(Write("c", "Package: unifont\nStatus: deinstall ok config-files\nVersion: 1:15\n\n")), "");
  EXPECT_EQ(UnifontVersion(Write("d", other)), "");
  EXPECT_EQ(UnifontVersion("/nonexistent/status"), "");
}

}  // namespace
