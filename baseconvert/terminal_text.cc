/*
 * Maps PC screen bytes to Unicode through lookup tables and encodes the result for the receiving
 * side. ConsoleText turns each byte into one UTF-16 unit with SymbolOf; TerminalText starts from
 * that result, so both show the same characters, then writes UTF-8 or plain ASCII. LocaleIsUtf8
 * works apart from them, on locale strings alone, and its answer suits the utf8 argument of
 * TerminalText. No state is kept between calls.
 */
#include "baseconvert/terminal_text.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace baseconvert {
namespace {

// The PC's characters for the codes 0 to 31, as Unicode code points; those
// for BEL, BS, LF and CR are never shown, since these codes act instead.
constexpr char16_t kControlSymbols[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kDeleteSymbol = 0x2302;
// The codes 128 to 255.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

bool ActsOnTerminal(unsigned char c) { return c == 7 || c == 8 || c == 10 || c == 13; }

// The code point that stands for the byte, or 0 when it goes out unchanged.
char16_t SymbolOf(unsigned char code) {
  // Zero can mean "unchanged" because no table entry is 0: even code 0 maps to a space, 0x20.
  if (code < 32) return ActsOnTerminal(code) ? 0 : kControlSymbols[code];
  if (code == 127) return kDeleteSymbol;
  // The table starts at code 128, so 130 reads entry 2, 0x00E9.
  if (code > 127) return kUpperHalf[code - 128];
  return 0;
}

// Every symbol lies below U+10000: two or three bytes of UTF-8.
void AppendUtf8(std::string& text, char16_t symbol) {
  // Callers must pass 0x80 or more, since a smaller value would get an invalid two-byte form.
  // 0x00E9 becomes C3 A9, and 0x263A becomes E2 98 BA.
  if (symbol < 0x800) {
    text += static_cast<char>(0xC0 | symbol >> 6);
  } else {
    text += static_cast<char>(0xE0 | symbol >> 12);
    text += static_cast<char>(0x80 | (symbol >> 6 & 0x3F));
  }
  text += static_cast<char>(0x80 | (symbol & 0x3F));
}

// "UTF-8", "utf8", "UTF8" and the like, with the separators left out.
bool NamesUtf8(const char* codeset, const char* end) {
  const char wanted[] = "utf8";
  size_t matched = 0;
  for (const char* c = codeset; c != end; ++c) {
    if (*c == '-' || *c == '_') continue;
    // Folds ASCII letters by hand, so the result does not depend on the process's own locale.
    char lower = *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
    // A fifth character fails here, which refuses "UTF-8x".
    if (matched == 4 || lower != wanted[matched]) return false;
    ++matched;
  }
  // A codeset that is empty or stops early, such as "UTF", ends with fewer than four matches.
  return matched == 4;
}

}  // namespace

bool LocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* name = nullptr;
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (value != nullptr && *value != '\0') {
      name = value;
      // The search ends here even if this value names no UTF-8: "C" in lc_all overrides a UTF-8
      // lang.
      break;
    }
  }
  if (name == nullptr) return false;
  // language_territory.codeset@modifier
  const char* codeset = std::strchr(name, '.');
  if (codeset == nullptr) return false;
  ++codeset;
  const char* end = std::strchr(codeset, '@');
  // The modifier is cut off by the end pointer: "de_DE.UTF-8@euro" compares only "UTF-8".
  return NamesUtf8(codeset, end != nullptr ? end : codeset + std::strlen(codeset));
}

std::u16string ConsoleText(std::string_view screen_text) {
  std::u16string text;
  text.reserve(screen_text.size());
  for (char c : screen_text) {
    auto code = static_cast<unsigned char>(c);
    char16_t symbol = SymbolOf(code);
    text += symbol == 0 ? static_cast<char16_t>(code) : symbol;
  }
  return text;
}

std::string TerminalText(std::string_view screen_text, bool utf8) {
  std::string text;
  text.reserve(screen_text.size());
  for (char16_t character : ConsoleText(screen_text)) {
    // Tests the mapped character, not the byte: byte 0 is already a space here, and BEL, BS, LF
    // and CR pass through.
    if (character < 0x80) {
      text += static_cast<char>(character);
    } else if (!utf8) {
      // One "?" for each byte keeps the column count.
      text += '?';
    } else {
      AppendUtf8(text, character);
    }
  }
  return text;
}

}  // namespace baseconvert
