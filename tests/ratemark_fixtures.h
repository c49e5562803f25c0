// Fixtures for ratemark's end-to-end tests: host tables and log lines in
// ZQT's raw forms. Byte columns count from 0: the center name in 0-21, the
// date and time "yy/mm/dd hh:mi:ss" in 22-38, the duration "hh:mm:ss" at
// 60-67 of the 68-byte form and 59-66 of the 67-byte form.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e_support.h"

struct HostRow {
  std::string name;       // UTF-8, turned into Shift-JIS
  std::string nttSeconds;
  std::string carrier;    // "ＮＴＴ" or "新電電"
  std::string newCarrierSeconds;
};

// 402 CR LF lines: the rows given, then rows never filled in.
inline std::string HostDat(const std::vector<HostRow>& rows, const std::string& nttDay,
                           const std::string& newCarrierDay) {
  std::string file;
  for (size_t i = 0; i < 100; ++i) {
    HostRow row = i < rows.size() ? rows[i] : HostRow{"", "", "ＮＴＴ", ""};
    file += Sj(row.name) + "\r\n" + row.nttSeconds + "\r\n" + Sj(row.carrier) + "\r\n" +
            row.newCarrierSeconds + "\r\n";
  }
  return file + nttDay + "\r\n" + newCarrierDay + "\r\n";
}

inline std::string Padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// The bytes ZQT keeps at 41-49 of both raw forms, which ratemark drops.
inline const std::string kDropped = "#dropped#";

inline std::string Raw68(const std::string& name, const std::string& when, const std::string& duration) {
  return Padded(Sj(name), 22) + when + "  " + kDropped + "  9600bps " + duration;
}

inline std::string Raw67(const std::string& name, const std::string& when, const std::string& duration) {
  return Padded(Sj(name), 22) + when + "  " + kDropped + "  9600bps" + duration;
}

// The 59-byte normalised form both raw forms become.
inline std::string Normal(const std::string& name, const std::string& when, const std::string& duration) {
  return Padded(Sj(name), 22) + when + "  " + "  9600bps " + duration;
}

// A charge field: the amount right-aligned in 8 bytes and the yen sign.
inline std::string ChargeField(long yen) {
  std::string digits = std::to_string(yen);
  return std::string(8 - digits.size(), ' ') + digits + "\\";
}

inline const std::string kNoCharge(9, ' ');

// A log long enough that a run takes a while over it: `perDay` calls to
// PC-VAN of 5 minutes at each time in `whens`, in that order.
inline std::string CallsAt(const std::vector<std::string>& whens, int perDay) {
  std::string log;
  for (const std::string& when : whens) {
    const std::string line = Raw68("PC-VAN", when, "00:05:00") + "\r\n";
    for (int i = 0; i < perDay; ++i) log += line;
  }
  return log;
}
