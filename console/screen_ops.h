// The console operations as they act on a screen value: clearing, cursor,
// colours, the held text position and the graphics lines. Rows and columns
// count from 1; graphics dots from 0, (0, 0) top left.
#pragma once

#include "console/screen_model.h"

// The first call acts as ClearScreen; later calls do nothing.
void OpenScreen(ScreenModel& screen);
// Plane unlit, every cell blank in white, text position and cursor (1, 1).
void ClearScreen(ScreenModel& screen);
int ShowCursor(ScreenModel& screen, int on);                 // previous setting, 0 or 1
int SetTextColor(ScreenModel& screen, int colourNumber);     // previous colour number
// Holds the position and puts the cursor there; each coordinate is brought
// into the screen (above 25 or 80 to the last, below 1 to 1).
void SetTextPosition(ScreenModel& screen, int row, int column);
TextPosition GetTextPosition(const ScreenModel& screen);
int SetLineColor(ScreenModel& screen, int index);            // previous index
void MoveTo(ScreenModel& screen, int x, int y);
// Solid one-dot line from the current point; dots off the plane are dropped.
// (x, y) becomes the current point.
void LineTo(ScreenModel& screen, int x, int y);
// Outline of the rectangle with these opposite corners; the current point
// stays where it was.
void DrawBox(ScreenModel& screen, int x1, int y1, int x2, int y2);
