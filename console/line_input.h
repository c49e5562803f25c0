// ReadLine's editing, as logic over the screen and a source of keys: the
// echo goes through the writer at the screen cursor in the current colour,
// Backspace takes back a whole character, RETURN ends the line. What does
// not fit or cannot be stored is refused with the bell. Rows and columns
// count from 1.
#pragma once

#include <cstddef>

#include "console/key_decoder.h"
#include "console/screen_model.h"

class KeySource {
 public:
  // The next key; an interrupt or the end of input never comes out of it.
  virtual DecodedKey NextKey() = 0;

 protected:
  ~KeySource() = default;
};

// The most characters one line keeps, whatever its size: their cells stay
// on the screen, so Backspace finds each one.
inline constexpr size_t kMostLineCharacters = 512;

// Reads keys up to RETURN into buffer as Shift-JIS, at most size - 1 bytes,
// zero-terminated when size > 0. Printable characters that Shift-JIS has
// are taken; Backspace removes the last one (both cells of a double-byte
// one) and puts the cursor back where it began; every other key is refused
// with the bell. Returns the number of bytes kept.
size_t EditLine(ScreenModel& screen, KeySource& keys, char* buffer, size_t size);
