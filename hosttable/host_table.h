// ratemark's in-memory form of HOST.DAT: the codes as numbers, the closing
// days as whole numbers. The file's lines are hosttable/host_lines.h's.
#pragma once

#include <cstdint>

#include "hosttable/host_lines.h"

class TextReader;

inline constexpr int kNoHost = kHostCount;  // hostIndex of a line that names no host

struct HostEntry {
  char centerName[22];      // zero-terminated
  float nttSeconds;
  char carrier[8];          // zero-terminated
  float newCarrierSeconds;
};

struct HostTable {
  HostEntry entries[kHostCount];
  int16_t nttClosingDay;
  int16_t newCarrierClosingDay;
};

// Carrier rule: NTT exactly when the carrier text is "ＮＴＴ"; anything else,
// the empty text included, is the new carrier.
bool IsNttCarrier(const HostEntry& entry);

// Reads the 402 lines. Missing lines read as a row never filled in (empty
// name and codes, carrier "ＮＴＴ") and closing day 0. Fails on a read error.
FileResult ReadHostTable(TextReader& reader, HostTable& table);
