// screenshot: a picture of ratemark's or hostset's screen as the old
// machine showed it, made by running the program's own code in memory.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "console/sjis.h"

#include "tools/png_file.h"
#include "tools/program_run.h"
#include "tools/screen_picture.h"
#include "tools/unifont.h"

namespace {

constexpr const char* kUsage =
    "usage: screenshot ratemark DIRECTORY PICTURE.png [--today YYYY-MM-DD] [--all]\n"
    "       screenshot hostset DIRECTORY PICTURE.png [--keys SCRIPT] [--after N]\n"
    "\n"
    "Runs the program on a copy of DIRECTORY (which is left as it is) with the\n"
    "screen in memory, and writes the screen as a 640 x 400 PNG: text in GNU\n"
    "Unifont from /usr/share/unifont, the graphics plane under it.\n"
    "\n"
    "  --today     ratemark: the date it takes for today (default: the clock's)\n"
    "  --all       ratemark: show every log line (its argument 1)\n"
    "  --keys      hostset: the keys typed, text as itself and the command keys\n"
    "              named: <ESC> <RETURN> <ROLLUP> <ROLLDOWN> <INS> <UP> <LEFT>\n"
    "              <RIGHT> <DOWN> <HELP> <F10> <BS>, and <LT> for \"<\"\n"
    "  --after N   hostset: the screen after the first N keys, as it waits for\n"
    "              the next (default: after all of them, or where it ends)\n";

// PROGRAM_VERSION must be a macro holding a string literal, as it is joined to its neighbours at
// compile time.
constexpr const char* kVersion = "screenshot " PROGRAM_VERSION "\n";

// Exit code 1 is for a run that failed, 2 (UsageError) for a command line that cannot be used.
int Fail(const std::string& message) {
  std::fprintf(stderr, "screenshot: %s\n", message.c_str());
  return 1;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "screenshot: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Takes digits only, with no sign or blanks. On false, value may already have changed: "12a"
// leaves 12 in it.
bool ParseNumber(std::string_view text, int& value) {
  // Six digits reach 999999 at most, so the sum below cannot overflow an int.
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Writes to day only when the whole text is accepted.
bool ParseDay(std::string_view text, FixedToday& day) {
  int year = 0, month = 0, dayOfMonth = 0;
  // The length is checked first, so that indexes 4 and 7 exist; "2024-5-01" is refused because it
  // has nine bytes.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  if (!ParseNumber(text.substr(0, 4), year) || !ParseNumber(text.substr(5, 2), month) ||
      !ParseNumber(text.substr(8, 2), dayOfMonth)) {
    return false;
  }
  if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31) return false;
  // The year has four digits, so it is at most 9999 and the narrowing loses nothing.
  day = {static_cast<int16_t>(year), static_cast<int16_t>(month), static_cast<int16_t>(dayOfMonth)};
  return true;
}

struct Options {
  RunRequest request;
  std::string picture;
};

// 0 when the options are good, else the exit code.
int ParseOptions(int argc, char** argv, Options& options) {
  // argv[0] is the program's own name, so three arguments make argc 4.
  if (argc < 4) return UsageError("a program, a directory and a picture file are needed");
  const std::string_view program = argv[1];
  if (program != "ratemark" && program != "hostset") return UsageError("no such program: " + std::string(program));
  RunRequest& request = options.request;
  request.program = program == "ratemark" ? Program::Ratemark : Program::Hostset;
  request.directory = argv[2];
  options.picture = argv[3];
  // Each option below belongs to one of the two programs; given to the other, it falls through to
  // the last branch and is refused.
  const bool ratemark = request.program == Program::Ratemark;
  for (int i = 4; i < argc; ++i) {
    const std::string_view option = argv[i];
    // Keeps ++i below from stepping onto argv[argc], which is null and cannot become a
    // string_view.
    const bool hasValue = i + 1 < argc;
    std::string error;
    if (ratemark && option == "--all") {
      // Assigned rather than added, so a repeated --all still passes a single argument.
      request.arguments = {"1"};
    } else if (ratemark && option == "--today" && hasValue) {
      if (!ParseDay(argv[++i], request.today)) return UsageError("--today wants a date as YYYY-MM-DD");
      request.todayFixed = true;
    } else if (!ratemark && option == "--keys" && hasValue) {
      // The script is parsed here, so a mistake in it is reported as a usage error before any
      // program runs.
      if (!ParseKeyScript(argv[++i], request.keys, error)) return UsageError(error);
    } else if (!ratemark && option == "--after" && hasValue) {
      if (!ParseNumber(argv[++i], request.afterKey)) return UsageError("--after wants a number of keys");
    } else {
      return UsageError("unknown option for " + std::string(program) + ": " + std::string(option));
    }
  }
  return 0;
}

// This text serves both as the picture's title and in the closing message. The count of keys taken
// is given only when the program had not ended.
std::string Describe(const RunRequest& request, const RunResult& result) {
  std::string text = request.program == Program::Ratemark ? "ratemark" : "hostset";
  if (result.ended) return text + " at its end, exit code " + std::to_string(result.exitCode);
  return text + " after key " + std::to_string(result.keysTaken) + " of " + std::to_string(request.keys.keyCount);
}

bool LoadGlyphs(const ScreenModel& screen, GlyphSet& glyphs, std::string& error) {
  // Gathered from the finished screen, so the program must have run before glyphs are loaded.
  const std::set<char32_t> wanted = ScreenCharacters(screen);
  for (const std::string& file : UnifontFiles(kUnifontDirectory)) {
    // The first file that fails stops the loading, and its reason stays in error for the caller.
    if (!glyphs.ReadHexFile(file, wanted, error)) return false;
  }
  return true;
}

// One line a character, however many cells show it.
void ReportMissing(const std::vector<MissingGlyph>& missing) {
  // Sorted by code point, which sets the order of the report. The pointers refer into missing,
  // which must not change while the map is in use.
  std::map<char32_t, std::pair<const MissingGlyph*, int>> characters;
  for (const MissingGlyph& glyph : missing) {
    // try_emplace leaves an existing entry alone, so the pointer stays on the character's first
    // cell while the count goes up. Three cells with one character give one entry with a count of
    // 3.
    auto& [first, cells] = characters.try_emplace(glyph.codePoint, &glyph, 0).first->second;
    ++cells;
  }
  for (const auto& [codePoint, seen] : characters) {
    const MissingGlyph& first = *seen.first;
    std::string shown;
    AppendUtf8(shown, codePoint);
    // Row, column and the choice of wording come from the character's first cell. %04X pads short
    // code points, as in U+0041, and lets longer ones run to more digits.
    std::fprintf(stderr, "screenshot: no %sglyph for U+%04X %s (shown %d times, first at row %d, column %d): %s\n",
                 first.narrowCentred ? "full-width " : "", static_cast<unsigned>(codePoint), shown.c_str(),
                 seen.second, first.row, first.column,
                 first.narrowCentred ? "its half-width glyph is centred" : "drawn as an outline");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Counts only as the sole argument; beside others, --help is handled like any other word by
  // ParseOptions.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::fputs(kVersion, stdout);
    return 0;
  }
  Options options;
  // UsageError has already printed the reason, so the code is just passed on.
  if (const int code = ParseOptions(argc, argv, options); code != 0) return code;
  RunResult result;
  std::string error;
  // The steps from here depend on each other: the run gives the screen, the screen tells which
  // glyphs to load, and drawing needs both.
  if (!RunInMemory(options.request, result, error)) return Fail(error);
  GlyphSet glyphs;
  if (!LoadGlyphs(result.screen, glyphs, error)) return Fail(error + " (GNU Unifont: Debian package unifont)");
  std::vector<MissingGlyph> missing;
  const Picture picture = DrawScreen(result.screen, glyphs, missing);
  // Missing glyphs are only reported; the picture is still written and the exit code can still be
  // 0.
  ReportMissing(missing);
  std::string version = UnifontVersion();
  // The version goes into both the PNG's texts and the closing message, so neither is left with a
  // blank.
  if (version.empty()) version = "unknown";
  const std::string description = Describe(options.request, result);
  const PngTexts texts{{"Title", description}, {"Software", "screenshot"}, {"Unifont", version}};
  if (!WritePng(options.picture, picture, texts, error)) return Fail(error);
  // Printed only after the file has been written, so this line on stdout means success; errors go
  // to stderr.
  std::printf("%s: %s, GNU Unifont %s\n", options.picture.c_str(), description.c_str(), version.c_str());
  return 0;
}
