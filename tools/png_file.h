// Pictures as PNG files through libpng: written with the eight-colour
// palette and text entries that say how they were made; read back as
// plain RGB dots whatever form the file has. Dots count from 0, row by row
// from the top.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/screen_picture.h"

using PngTexts = std::map<std::string, std::string>;  // keyword -> text (Latin-1)

// Replaces the file at `path` in one step; false with the reason.
bool WritePng(const std::string& path, const Picture& picture, const PngTexts& texts, std::string& error);

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<Rgb> dots;
  PngTexts texts;
};

bool ReadPng(const std::string& path, DecodedPng& png, std::string& error);
