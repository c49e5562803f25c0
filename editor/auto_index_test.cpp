/*
 * Writes index files into a scratch directory, imports them and compares table rows with the names
 * expected. Records and literal lists give the lines, Join makes them file bytes, and Import
 * stores those, fills the editor with junk and runs ImportAutoIndex. ExpectRow then checks the
 * name and the defaults around it, so junk left in one of those fields fails the test.
 */
#include "editor/auto_index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/sjis.h"
#include "testing/test_directory.h"

namespace {

const std::string kNtt = Sjis("ＮＴＴ");

// Index lines as ZQT might write them: a record of four lines per host,
// the name on line 2 after a marker byte.
std::vector<std::string> Records(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    // The name of record i is element 4i + 1, so the cases below edit elements 1 and 5 for rows 0
    // and 1.
    lines.insert(lines.end(), {"0" + std::to_string(i) + "-123-4567", "*HOST" + std::to_string(i), "2400",
                               "ATDT"});
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines, bool lastEnd = true) {
  std::string bytes;
  // ReadName strips only '\n', so the expected names rely on the reader turning CR LF into LF.
  for (size_t i = 0; i < lines.size(); ++i) bytes += lines[i] + (i + 1 < lines.size() || lastEnd ? "\r\n" : "");
  return bytes;
}

class AutoIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir + "/ZQT_AUTO.IDX";
  }
  bool Import(const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the import opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::memset(&editor, 0x7F, sizeof editor);  // junk where the import must write
    return ImportAutoIndex(path.c_str(), editor);
  }
  void ExpectRow(int row, const std::string& name) const {
    SCOPED_TRACE("row " + std::to_string(row));
    const HostTextEntry& entry = editor.hostTable[row];
    EXPECT_EQ(std::string(entry.centerName), name);
    EXPECT_STREQ(entry.nttSeconds, "");
    EXPECT_EQ(std::string(entry.carrier), kNtt);
    EXPECT_STREQ(entry.newCarrierSeconds, "");
  }
  // scratch must stay declared before dir, whose initializer calls it.
  TestDirectory scratch{"auto_index_test"};
  std::string dir = scratch.Path();
  std::string path;
  EditorState editor;
};

TEST_F(AutoIndexTest, EveryRecordGivesItsRowsName) {
  ASSERT_TRUE(Import(Join(Records(100))));
  for (int row = 0; row < kRowCount; ++row) ExpectRow(row, "HOST" + std::to_string(row));
}

TEST_F(AutoIndexTest, OddIndexesStillGiveOneNamePerRecord) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool lastEnd;
    std::vector<std::string> names;  // rows 0, 1, 2
  };
  std::vector<std::string> longLines = Records(3);
  longLines[0] = std::string(300, '9');         // a long line does not shift the records after it
  longLines[1] = "*" + std::string(100, 'N');  // a long name is cut
  std::vector<std::string> doubleByte = Records(3);
  doubleByte[1] = "*" + Sjis("日経ＭＩＸアスキーネ") + "X";
  // Nineteen digits leave one byte of the 20, so the two-byte character is dropped whole.
  doubleByte[5] = "*0123456789012345678" + Sjis("漢");
  std::vector<std::string> shortNames = Records(3);
  shortNames[1] = "*";
  shortNames[5] = "";
  const Case cases[] = {
      {"two records", Records(2), true, {"HOST0", "HOST1", ""}},
      {"a record without its line 2", {"1", "*A", "3", "4", "1"}, true, {"A", "", ""}},
      {"the last line without a line end", {"1", "*A", "3", "4", "1", "*LAST"}, false, {"A", "LAST", ""}},
      {"long lines", longLines, true, {std::string(20, 'N'), "HOST1", "HOST2"}},
      {"double-byte names", doubleByte, true, {Sjis("日経ＭＩＸアスキーネ"), "0123456789012345678", "HOST2"}},
      {"a marker alone, an empty line", shortNames, true, {"", "", "HOST2"}},
      {"empty", {}, true, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Import(Join(c.lines, c.lastEnd)));
    for (int row = 0; row < 3; ++row) ExpectRow(row, c.names[static_cast<size_t>(row)]);
    ExpectRow(99, "");
  }
}

TEST_F(AutoIndexTest, LfLineEndsAndCtrlZAreTextFileRules) {
  // The literal is split after \x1a because a hex escape would take the following 1 as a digit.
  // Ctrl-Z ends the text, so row 2 stays empty.
  ASSERT_TRUE(Import("1\n*ONE\n3\n4\n1\n*TWO\n3\n4\n\x1a" "1\n*THREE\n"));
  ExpectRow(0, "ONE");
  ExpectRow(1, "TWO");
  ExpectRow(2, "");
}

TEST_F(AutoIndexTest, AnIndexThatCannotBeReadIsReported) {
  EditorState untouched{};
  EXPECT_FALSE(ImportAutoIndex(path.c_str(), untouched));
  // A directory in the file's place: a failed open and a failed read both give false.
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  EXPECT_FALSE(ImportAutoIndex(path.c_str(), untouched));
}

}  // namespace
