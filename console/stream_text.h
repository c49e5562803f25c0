// Printed text as a plain stream for a terminal, used before the screen is
// opened: characters go out at the terminal's own cursor, with no
// positioning and no colours. Line ends become CR LF, tabs stay tabs, the
// bell is the terminal's; every other control byte and every byte that
// starts no character shows as U+FFFD, so data never acts as control.
#pragma once

#include <string>
#include <string_view>

#include "console/output_charset.h"

void AppendStreamText(std::string& out, std::string_view sjisBytes, const OutputCharset& charset,
                      const std::string& bell);
