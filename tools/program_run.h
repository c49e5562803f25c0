// Runs ratemark or hostset with their own code on the in-memory screen, in
// a copy of a directory (the original is never changed), with a script of
// keys, and keeps the screen as it stood at the end or where the program
// waited for a given key.
#pragma once

#include <string>
#include <vector>

#include "annotator/ratemark.h"
#include "console/screen_model.h"
#include "tools/key_script.h"

enum class Program { Ratemark, Hostset };

struct RunRequest {
  Program program = Program::Ratemark;
  std::string directory;
  std::vector<std::string> arguments;  // after the program's name
  KeyScript keys;
  // The screen after this many keys of the script, as the program waits
  // for the next; -1: after all of them, or where the program ends.
  int afterKey = -1;
  bool todayFixed = false;  // ratemark: today's date, else the clock's
  FixedToday today{};
};

struct RunResult {
  ScreenModel screen;
  int keysTaken = 0;
  bool ended = false;  // the program returned, with exitCode
  int exitCode = 0;
};

// False, with the reason, when the copy cannot be made or the request
// asks for a key the script does not have.
bool RunInMemory(const RunRequest& request, RunResult& result, std::string& error);
