// How many columns a terminal gives a character, where that is certain.
// Ambiguous ones (line drawing, U+FFFD, Greek, most symbols) are drawn two
// columns wide by terminals set up for Japanese and one by others, so the
// presenter never trusts the cursor after them.
#pragma once

enum class GlyphWidth { Narrow, Wide, Ambiguous };

GlyphWidth ClassifyGlyph(char32_t glyph);
