// Where CP932 has one character at two codes (NEC's and IBM's extensions),
// the first code wins except that IBM's (0xFA40 on) win over the NEC-
// selected copies of them (0xED40-0xEEFC), as Windows converts.
#include "console/sjis_inverse.h"

#include <array>
#include <cstddef>

#include "console/sjis.h"

namespace {

constexpr char32_t kLastCharacter = 0xFFFF;  // Shift-JIS stays in the BMP

struct SameCharacter {
  char32_t jisForm;
  char32_t cp932Form;
};

// The six characters whose JIS and CP932 mappings differ.
constexpr SameCharacter kDualForms[] = {
    {U'\u301C', U'\uFF5E'}, {U'\u2016', U'\u2225'}, {U'\u2212', U'\uFF0D'},
    {U'\u00A2', U'\uFFE0'}, {U'\u00A3', U'\uFFE1'}, {U'\u00AC', U'\uFFE2'},
};

bool IsNecSelectedIbm(uint16_t code) { return code >= 0xED40 && code <= 0xEEFC; }
bool IsIbm(uint16_t code) { return code >= 0xFA40; }

struct InverseTable {
  std::array<uint16_t, kLastCharacter + 1> codes{};

  InverseTable() {
    for (int byte = 0x01; byte <= 0xFF; ++byte) {
      Add(DecodeSjisSingle(static_cast<uint8_t>(byte)), static_cast<uint16_t>(byte));
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsSjisLead(static_cast<uint8_t>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsSjisTrail(static_cast<uint8_t>(trail))) continue;
        const char32_t character = DecodeSjisPair(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
        Add(character, static_cast<uint16_t>(lead << 8 | trail));
      }
    }
    Alias(U'\\', U'\u00A5');
    Alias(U'\u203E', U'~');
    for (const SameCharacter& dual : kDualForms) {
      Alias(dual.jisForm, dual.cp932Form);
      Alias(dual.cp932Form, dual.jisForm);
    }
  }

  void Add(char32_t character, uint16_t code) {
    if (character == 0 || character > kLastCharacter) return;
    uint16_t& slot = codes[character];
    if (slot == 0 || (IsNecSelectedIbm(slot) && IsIbm(code))) slot = code;
  }

  // `alias` gets the code of `known`, unless it has one of its own.
  void Alias(char32_t alias, char32_t known) {
    if (codes[alias] == 0) codes[alias] = codes[known];
  }
};

}  // namespace

uint16_t EncodeSjis(char32_t character) {
  static const InverseTable* const table = new InverseTable();  // lives for the process
  return character <= kLastCharacter ? table->codes[character] : 0;
}
