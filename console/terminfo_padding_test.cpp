#include "console/terminfo_padding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Padded(const std::string& capability, const PaddingRule& rule) {
  std::string out = "<";
  AppendPadded(out, capability, rule);
  return out;
}

TEST(TerminfoPadding, DelaysAreNeverText) {
  const PaddingRule flowControl{false, 3840, '\0'};  // 38400 baud with xon: tputs sends no delay
  struct Case {
    std::string capability;
    std::string sent;
  };
  const Case cases[] = {
      {"\x1b[10;5H$<5>", "\x1b[10;5H"},        // vt100's cup
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},   // and clear
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},        // and sgr0
      {"$<1.5*>\x1b[K$<3*>", "\x1b[K"},
      {"a$<>b$<x>c$<5d$5>e", "a$<>b$<x>c$<5d$5>e"},  // not delays: kept as they are
      {"\x1b[K$<", "\x1b[K$<"},
  };
  for (const Case& c : cases) EXPECT_EQ(Padded(c.capability, flowControl), "<" + c.sent) << c.capability;
}

// Pad bytes as tputs counts them: the line's bytes per second over the delay.
TEST(TerminfoPadding, DelaysTheTerminalNeedsBecomePadBytes) {
  const PaddingRule slowLine{true, 960, '\0'};  // 9600 baud, no flow control
  EXPECT_EQ(Padded("\x1b[J$<50>", slowLine), "<\x1b[J" + std::string(48, '\0'));
  EXPECT_EQ(Padded("x$<2.5>y", slowLine), "<x" + std::string(2, '\0') + "y");
  const PaddingRule flowControl{false, 960, '*'};
  EXPECT_EQ(Padded("\x1b[J$<50>", flowControl), "<\x1b[J");
  EXPECT_EQ(Padded("\x1b[J$<10/>z", flowControl), "<\x1b[J*********z");  // mandatory
  EXPECT_EQ(Padded("\x1b[J$<10*/>", PaddingRule{true, 0, '\0'}), "<\x1b[J");  // no pad character
}

}  // namespace
