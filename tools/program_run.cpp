// The program is stopped where it waits for the key after the wanted one:
// the console's before-key hook copies the screen and throws, and the
// throw unwinds the program's own code back to here. Standard output goes
// to /dev/null meanwhile: the programs look at it to decide how to show
// the screen, and here it is shown nowhere.
#include "tools/program_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "annotator/ratemark.h"
#include "console/console.h"
#include "editor/run_editor.h"

namespace {

struct ScreenTaken {};

int stopAtKey = 0;
RunResult* taking = nullptr;

// Every key but the one stopped at is there to be taken: the script
// stops the run before its input can end.
void TakeScreenAt(int keysTaken) {
  if (keysTaken == stopAtKey) {
    taking->keysTaken = keysTaken;
    taking->screen = CurrentScreen();
    throw ScreenTaken{};
  }
  taking->keysTaken = keysTaken + 1;
}

class DirectoryCopy {
 public:
  DirectoryCopy() = default;
  DirectoryCopy(const DirectoryCopy&) = delete;
  DirectoryCopy& operator=(const DirectoryCopy&) = delete;
  ~DirectoryCopy() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  bool Make(const std::string& original, std::string& error) {
    if (!std::filesystem::is_directory(original)) {
      error = original + ": not a directory";
      return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "screenshot.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      error = pattern + ": " + std::strerror(errno);
      return false;
    }
    path_ = pattern;
    std::error_code failure;
    std::filesystem::copy(original, path_, std::filesystem::copy_options::recursive, failure);
    if (failure) error = original + ": cannot be copied: " + failure.message();
    return !failure;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Changes into a directory and back, and sends standard output nowhere,
// for as long as it lives.
class RunPlace {
 public:
  RunPlace() = default;
  RunPlace(const RunPlace&) = delete;
  RunPlace& operator=(const RunPlace&) = delete;
  ~RunPlace() {
    if (savedOutput_ >= 0) {
      dup2(savedOutput_, STDOUT_FILENO);
      close(savedOutput_);
    }
    if (savedDirectory_ >= 0) {
      if (fchdir(savedDirectory_) != 0) std::abort();  // the caller's relative paths would go wrong
      close(savedDirectory_);
    }
  }

  bool Enter(const std::string& directory, std::string& error) {
    savedDirectory_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (savedDirectory_ < 0 || chdir(directory.c_str()) != 0) {
      error = directory + ": " + std::strerror(errno);
      return false;
    }
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    savedOutput_ = dup(STDOUT_FILENO);
    if (nowhere < 0 || savedOutput_ < 0 || dup2(nowhere, STDOUT_FILENO) < 0) {
      error = std::string("standard output cannot be set aside: ") + std::strerror(errno);
      if (nowhere >= 0) close(nowhere);
      return false;
    }
    close(nowhere);
    return true;
  }

 private:
  int savedDirectory_ = -1;
  int savedOutput_ = -1;
};

int RunRatemarkHere(const RunRequest& request, int argc, char** argv) {
  auto run = std::make_unique<RatemarkRun>();  // zeroed, as a program-wide one is
  return RunRatemark(*run, argc, argv, request.todayFixed ? &request.today : nullptr);
}

int RunHostsetHere(int argc, char** argv) {
  auto editor = std::make_unique<EditorState>();
  return RunEditor(*editor, argc, argv);
}

int RunProgram(const RunRequest& request) {
  std::vector<std::string> words{request.program == Program::Ratemark ? "ratemark" : "hostset"};
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  if (request.program == Program::Ratemark) return RunRatemarkHere(request, argc, argv.data());
  return RunHostsetHere(argc, argv.data());
}

}  // namespace

bool RunInMemory(const RunRequest& request, RunResult& result, std::string& error) {
  if (request.afterKey > request.keys.keyCount) {
    error = "the key script has only " + std::to_string(request.keys.keyCount) + " keys";
    return false;
  }
  DirectoryCopy copy;
  if (!copy.Make(request.directory, error)) return false;
  RunPlace place;
  if (!place.Enter(copy.Path(), error)) return false;
  stopAtKey = request.afterKey < 0 ? request.keys.keyCount : request.afterKey;
  taking = &result;
  result = RunResult{};
  SetTestInput(request.keys.bytes);
  SetBeforeKey(TakeScreenAt);
  try {
    result.exitCode = RunProgram(request);
    result.ended = true;
    result.screen = CurrentScreen();
  } catch (const ScreenTaken&) {
  }
  SetBeforeKey(nullptr);
  taking = nullptr;
  return true;
}
