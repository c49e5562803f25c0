// Delays in terminfo strings: "$<" milliseconds (a decimal fraction
// allowed), "*" (per line affected; one line here) and "/" (mandatory) in
// either order, then ">". A terminal gets them as pad bytes, as tputs sends
// them, or not at all; never as the text "$<5>".
#pragma once

#include <string>
#include <string_view>

struct PaddingRule {
  // Delays without "/" are sent: the terminal has no flow control (xon) and
  // the line is at least padding_baud_rate (pb) fast.
  bool normalDelays = false;
  // Pad bytes a second of delay takes: the line's speed over ten bits a
  // byte; 0 sends no delay at all (no pad character, or speed unknown).
  int bytesPerSecond = 0;
  char padByte = '\0';
};

// Appends the capability with each well-formed delay in it turned into its
// pad bytes, or dropped; anything else is copied as it stands.
void AppendPadded(std::string& out, std::string_view capability, const PaddingRule& rule);
