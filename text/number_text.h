// Reading numbers out of text fields, the lenient way: skip what may lead,
// take what fits, stop at the first byte that does not; no digits give 0.
// Each reader takes (text, length), counts bytes from 0, never reads past
// length and ignores the user's locale. A blank is the byte 0x20 only.
// Whole numbers saturate at INT32_MAX in magnitude; callers narrow them.
#pragma once

#include <cstddef>
#include <cstdint>

// Blanks, then decimal digits; no sign. For date, duration and charge
// fields of a log line.
int32_t ReadPlainNumber(const char* text, size_t length);

// Blanks, an optional + or -, then decimal digits. For the hour of a call.
int32_t ReadSignedNumber(const char* text, size_t length);

// Blanks and tabs, an optional + or -, then decimal digits. For the
// closing days of the host table.
int32_t ReadClosingDay(const char* text, size_t length);

// Blanks, an optional sign, digits with an optional decimal point and
// fraction (".5" and "5." count), then an optional exponent (e or E, an
// optional sign, at least one digit). No inf, nan or hex. Rounded to float
// exactly as strtof rounds the same text in the "C" locale, overflow to
// infinity and underflow to zero included.
float ReadSecondsCode(const char* text, size_t length);
