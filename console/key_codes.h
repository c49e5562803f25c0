// The old machine's key codes: 16 bits, the key's scan code in the high
// byte, its character in the low byte (0 for keys without one). Command
// keys are recognised by the whole code.
#pragma once

#include <cstdint>

using KeyCode = uint16_t;

inline constexpr KeyCode kKeyEsc = 0x001B;
inline constexpr KeyCode kKeyReturn = 0x1C0D;
inline constexpr KeyCode kKeyRollUp = 0x3600;
inline constexpr KeyCode kKeyRollDown = 0x3700;
inline constexpr KeyCode kKeyIns = 0x3800;
inline constexpr KeyCode kKeyUp = 0x3A00;
inline constexpr KeyCode kKeyLeft = 0x3B00;
inline constexpr KeyCode kKeyRight = 0x3C00;
inline constexpr KeyCode kKeyDown = 0x3D00;
inline constexpr KeyCode kKeyHelp = 0x3F00;
inline constexpr KeyCode kKeyF10 = 0x6B00;

// Not command keys: Backspace (only line input acts on it), and a key with
// neither a character nor a command (an unknown terminal sequence, a byte
// of broken UTF-8).
inline constexpr KeyCode kKeyBackspace = 0x0E08;
inline constexpr KeyCode kKeyOther = 0xFF00;

// A character key carries this scan code, which no command key has, so a
// typed character never makes a command code; a digit from the keypad gives
// the same code as one from the main keyboard. A character beyond ASCII has
// no one-byte character: its key is 0x8000.
inline constexpr uint8_t kCharacterScanCode = 0x80;
inline constexpr KeyCode CharacterKey(uint8_t character) {
  return static_cast<KeyCode>(kCharacterScanCode << 8 | character);
}

inline constexpr uint8_t KeyCharacter(KeyCode key) { return static_cast<uint8_t>(key & 0xFF); }
