// What a command leaves the key loop to do: go on with the next key, or end
// the run, which RunEditor turns into the exit code.
#pragma once

enum class Outcome {
  GoOn,
  Saved,   // HOST.DAT is written and the closing message shown: exit code 0
  Quit,    // left without saving: exit code 0
  Failed,  // a signal asked the run to end during the save: 128 + its number
};
