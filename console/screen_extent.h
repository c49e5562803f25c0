// How far down a screen shows anything: the row below which a shell's
// prompt may land without covering what a program left.
#pragma once

#include "console/screen_model.h"

// The last row (1 to 25) that shows a character, a reverse-video cell or a
// graphics line; 0 when the whole screen is blank.
int LastRowShown(const ScreenModel& screen);
