// libpng reports errors by longjmp to the setjmp of the call in progress,
// so each setjmp stands in a small function whose own locals are plain, and
// every C++ object the jump may leave behind lives in its caller.
#include "tools/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// Bounds what a file's header can make ReadImage allocate: at most 4096 x 4096 dots of 3 bytes, 48
// MiB.
constexpr int kLargestSide = 4096;  // a picture of ours is 640 x 400

// Lives in WritePng or ReadPng, so the message outlasts the jump out of the image function. It
// starts zeroed; an empty message after a failure means libpng gave no reason.
struct PngErrors {
  char message[256];
};

// libpng requires that an error handler does not return, hence the jump. The message is copied
// first because the caller reads it after the jump; a text over 255 characters is cut and still
// ends in a zero byte.
void OnError(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::snprintf(errors->message, sizeof errors->message, "%s", message);
  png_longjmp(png, 1);
}

// Given to libpng in place of its default handler, which would print warnings to standard error.
void OnWarning(png_structp, png_const_charp) {}

// Borrowed pointers: the rows and texts must stay alive until WriteImage returns.
struct WriteInput {
  png_bytep* rows;
  png_textp texts;
  int textCount;
};

bool WriteImage(png_structp png, png_infop info, FILE* file, const WriteInput& input) {
  // setjmp returns 0 on the direct call; when OnError jumps back it returns nonzero, and the
  // failure becomes a plain false.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  // Entries keep the order of kPalette, so a dot's colour number is its palette index in the file.
  png_color palette[kPalette.size()];
  for (size_t i = 0; i < kPalette.size(); ++i) palette[i] = {kPalette[i].red, kPalette[i].green, kPalette[i].blue};
  png_init_io(png, file);
  // At bit depth 8 a palette index fills one byte, just like a dot of Picture, so the rows go to
  // libpng without packing.
  png_set_IHDR(png, info, kPlaneWidth, kPlaneHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(kPalette.size()));
  if (input.textCount > 0) png_set_text(png, info, input.texts, input.textCount);
  png_set_rows(png, info, input.rows);
  // Writes header, palette, texts, image and end in one call, so everything set on info above has
  // to be in place by now.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

// Where the dots go: the picture and its row pointers belong to the caller.
struct ReadOutput {
  DecodedPng* png;
  std::vector<png_bytep>* rowPointers;
};

bool ReadImage(png_structp png, png_infop info, FILE* file, const ReadOutput& output) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Checked before anything is allocated. png_error does not return: it runs OnError, which jumps
  // to the setjmp above.
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) png_error(png, "unlikely size");
  // These requests together bring each kind of PNG to 8-bit RGB: palettes and low-depth greys are
  // expanded, 16-bit samples cut to 8, alpha dropped, grey tripled.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  // Applies the requests to info; without it the row size checked next would still be that of the
  // file's own format.
  png_read_update_info(png, info);
  // libpng writes this many bytes through each row pointer, so it must match a row of Rgb exactly:
  // 1920 bytes for width 640. A longer row would run into the next one, and the last past the end
  // of the vector.
  if (png_get_rowbytes(png, info) != width * sizeof(Rgb)) png_error(png, "not plain RGB after expanding");
  output.png->width = static_cast<int>(width);
  output.png->height = static_cast<int>(height);
  // Sized before the row pointers are taken, and not resized afterwards, since a reallocation
  // would leave them dangling.
  output.png->dots.assign(static_cast<size_t>(width) * height, Rgb{});
  output.rowPointers->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    (*output.rowPointers)[y] = reinterpret_cast<png_bytep>(&output.png->dots[static_cast<size_t>(y) * width]);
  }
  png_read_image(png, output.rowPointers->data());
  // Text entries may also follow the image data, so the file is read to its end before they are
  // fetched.
  png_read_end(png, info);
  png_textp texts = nullptr;
  const int count = png_get_text(png, info, &texts, nullptr);
  for (int i = 0; i < count; ++i) {
    // Copied into strings because libpng's own texts are freed with info in ReadPng. If a keyword
    // comes twice, the later text wins.
    output.png->texts[texts[i].key] = std::string(texts[i].text, texts[i].text_length);
  }
  return true;
}

}  // namespace

static_assert(sizeof(Rgb) == 3, "RGB dots are read straight into the picture");

// Writes to a neighbouring .tmp file and renames it over the target only when everything
// succeeded, so a failure leaves an existing picture as it was. The picture must hold all
// kPlaneWidth x kPlaneHeight dots, as the row pointers assume.
bool WritePng(const std::string& path, const Picture& picture, const PngTexts& texts, std::string& error) {
  const std::string temporary = path + ".tmp";
  std::vector<png_bytep> rows(kPlaneHeight);
  for (int y = 0; y < kPlaneHeight; ++y) {
    // libpng takes rows as writable but only reads them here.
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(&picture.dots[static_cast<size_t>(y * kPlaneWidth)]);
  }
  std::vector<png_text> entries;
  // The entries point into the strings of texts, which the caller keeps alive for the whole call.
  for (const auto& [keyword, text] : texts) {
    png_text entry{};
    entry.compression = PNG_TEXT_COMPRESSION_NONE;
    entry.key = const_cast<png_charp>(keyword.c_str());
    entry.text = const_cast<png_charp>(text.c_str());
    entry.text_length = text.size();
    entries.push_back(entry);
  }
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = temporary + ": " + std::strerror(errno);
    return false;
  }
  PngErrors errors{};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // The check of info comes first, so WriteImage never gets a null struct when libpng could not
  // create one.
  bool written = info != nullptr &&
                 WriteImage(png, info, file, {rows.data(), entries.data(), static_cast<int>(entries.size())});
  png_destroy_write_struct(&png, &info);
  if (!written) error = temporary + ": " + (errors.message[0] != 0 ? errors.message : "libpng failed");
  if (std::fflush(file) != 0 || std::fclose(file) != 0) {
    // If libpng already failed, its message names the first cause and is kept.
    if (written) error = temporary + ": " + std::strerror(errno);
    written = false;
  }
  // Both names are in the same directory, so the rename stays on one file system and replaces the
  // old file in one step.
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": " + std::strerror(errno);
    written = false;
  }
  if (!written) std::remove(temporary.c_str());
  return written;
}

// After a failure png may be partly filled: size and dots are set before the image data are read,
// so use it only when the result is true.
bool ReadPng(const std::string& path, DecodedPng& png, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  PngErrors errors{};
  std::vector<png_bytep> rowPointers;
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
  png_infop info = reader != nullptr ? png_create_info_struct(reader) : nullptr;
  const bool read = info != nullptr && ReadImage(reader, info, file, {&png, &rowPointers});
  png_destroy_read_struct(&reader, &info, nullptr);
  std::fclose(file);
  if (!read) error = path + ": " + (errors.message[0] != 0 ? errors.message : "libpng failed");
  return read;
}
