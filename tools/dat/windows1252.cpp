// Text between UTF-8 and Windows-1252, with Latin letters folded to plain letters.
#include "tools/dat/windows1252.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace gantrel::dat {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page defines no character.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
// Ties the table above to byte values: entry i stands for byte 0x80 + i. Both directions of the
// conversion rely on this offset.
constexpr unsigned char kFirstHighByte = 0x80;

// One entry of the fold table. Utf8ToWindows1252 consults it only after Windows1252Byte has found
// no byte, so a letter the code page holds keeps its accent and needs no entry here.
struct Fold {
  char32_t code_point;
  // Room for two letters and the terminating NUL, as in "IJ" for U+0132. The text is appended as a
  // C string, so the NUL must stay, and it must be ASCII because it goes out without further
  // conversion.
  char text[3];
};

// Letters of Latin Extended-A, Latin Extended-B and Latin Extended Additional that
// Windows-1252 lacks, each as the plain letters of its Unicode decomposition (or of its
// name where it has none: a D with stroke is a D), and a few marks and blanks that have a
// plain equivalent. Sorted by code point.
constexpr Fold kFolds[] = {
    {0x0100, "A"},  {0x0101, "a"},  {0x0102, "A"},  {0x0103, "a"},  {0x0104, "A"},  {0x0105, "a"},
    {0x0106, "C"},  {0x0107, "c"},  {0x0108, "C"},  {0x0109, "c"},  {0x010A, "C"},  {0x010B, "c"},
    {0x010C, "C"},  {0x010D, "c"},  {0x010E, "D"},  {0x010F, "d"},  {0x0110, "D"},  {0x0111, "d"},
    {0x0112, "E"},  {0x0113, "e"},  {0x0114, "E"},  {0x0115, "e"},  {0x0116, "E"},  {0x0117, "e"},
    {0x0118, "E"},  {0x0119, "e"},  {0x011A, "E"},  {0x011B, "e"},  {0x011C, "G"},  {0x011D, "g"},
    {0x011E, "G"},  {0x011F, "g"},  {0x0120, "G"},  {0x0121, "g"},  {0x0122, "G"},  {0x0123, "g"},
    {0x0124, "H"},  {0x0125, "h"},  {0x0126, "H"},  {0x0127, "h"},  {0x0128, "I"},  {0x0129, "i"},
    {0x012A, "I"},  {0x012B, "i"},  {0x012C, "I"},  {0x012D, "i"},  {0x012E, "I"},  {0x012F, "i"},
    {0x0130, "I"},  {0x0131, "i"},  {0x0132, "IJ"}, {0x0133, "ij"}, {0x0134, "J"},  {0x0135, "j"},
    {0x0136, "K"},  {0x0137, "k"},  {0x0138, "k"},  {0x0139, "L"},  {0x013A, "l"},  {0x013B, "L"},
    {0x013C, "l"},  {0x013D, "L"},  {0x013E, "l"},  {0x013F, "L"},  {0x0140, "l"},  {0x0141, "L"},
    {0x0142, "l"},  {0x0143, "N"},  {0x0144, "n"},  {0x0145, "N"},  {0x0146, "n"},  {0x0147, "N"},
    {0x0148, "n"},  {0x0149, "n"},  {0x014A, "N"},  {0x014B, "n"},  {0x014C, "O"},  {0x014D, "o"},
    {0x014E, "O"},  {0x014F, "o"},  {0x0150, "O"},  {0x0151, "o"},  {0x0154, "R"},  {0x0155, "r"},
    {0x0156, "R"},  {0x0157, "r"},  {0x0158, "R"},  {0x0159, "r"},  {0x015A, "S"},  {0x015B, "s"},
    {0x015C, "S"},  {0x015D, "s"},  {0x015E, "S"},  {0x015F, "s"},  {0x0162, "T"},  {0x0163, "t"},
    {0x0164, "T"},  {0x0165, "t"},  {0x0166, "T"},  {0x0167, "t"},  {0x0168, "U"},  {0x0169, "u"},
    {0x016A, "U"},  {0x016B, "u"},  {0x016C, "U"},  {0x016D, "u"},  {0x016E, "U"},  {0x016F, "u"},
    {0x0170, "U"},  {0x0171, "u"},  {0x0172, "U"},  {0x0173, "u"},  {0x0174, "W"},  {0x0175, "w"},
    {0x0176, "Y"},  {0x0177, "y"},  {0x0179, "Z"},  {0x017A, "z"},  {0x017B, "Z"},  {0x017C, "z"},
    {0x017F, "s"},  {0x0180, "b"},  {0x0181, "B"},  {0x0182, "B"},  {0x0183, "b"},  {0x0186, "O"},
    {0x0187, "C"},  {0x0188, "c"},  {0x0189, "D"},  {0x018A, "D"},  {0x018B, "D"},  {0x018C, "d"},
    {0x018E, "E"},  {0x018F, "E"},  {0x0190, "E"},  {0x0191, "F"},  {0x0193, "G"},  {0x0195, "hv"},
    {0x0197, "I"},  {0x0198, "K"},  {0x0199, "k"},  {0x019A, "l"},  {0x019D, "N"},  {0x019E, "n"},
    {0x019F, "O"},  {0x01A0, "O"},  {0x01A1, "o"},  {0x01A2, "OI"}, {0x01A3, "oi"}, {0x01A4, "P"},
    {0x01A5, "p"},  {0x01AB, "t"},  {0x01AC, "T"},  {0x01AD, "t"},  {0x01AE, "T"},  {0x01AF, "U"},
    {0x01B0, "u"},  {0x01B2, "V"},  {0x01B3, "Y"},  {0x01B4, "y"},  {0x01B5, "Z"},  {0x01B6, "z"},
    {0x01C4, "DZ"}, {0x01C5, "Dz"}, {0x01C6, "dz"}, {0x01C7, "LJ"}, {0x01C8, "Lj"}, {0x01C9, "lj"},
    {0x01CA, "NJ"}, {0x01CB, "Nj"}, {0x01CC, "nj"}, {0x01CD, "A"},  {0x01CE, "a"},  {0x01CF, "I"},
    {0x01D0, "i"},  {0x01D1, "O"},  {0x01D2, "o"},  {0x01D3, "U"},  {0x01D4, "u"},  {0x01D5, "U"},
    {0x01D6, "u"},  {0x01D7, "U"},  {0x01D8, "u"},  {0x01D9, "U"},  {0x01DA, "u"},  {0x01DB, "U"},
    {0x01DC, "u"},  {0x01DD, "e"},  {0x01DE, "A"},  {0x01DF, "a"},  {0x01E0, "A"},  {0x01E1, "a"},
    {0x01E2, "AE"}, {0x01E3, "ae"}, {0x01E4, "G"},  {0x01E5, "g"},  {0x01E6, "G"},  {0x01E7, "g"},
    {0x01E8, "K"},  {0x01E9, "k"},  {0x01EA, "O"},  {0x01EB, "o"},  {0x01EC, "O"},  {0x01ED, "o"},
    {0x01F0, "j"},  {0x01F1, "DZ"}, {0x01F2, "Dz"}, {0x01F3, "dz"}, {0x01F4, "G"},  {0x01F5, "g"},
    {0x01F8, "N"},  {0x01F9, "n"},  {0x01FA, "A"},  {0x01FB, "a"},  {0x01FC, "AE"}, {0x01FD, "ae"},
    {0x01FE, "O"},  {0x01FF, "o"},  {0x0200, "A"},  {0x0201, "a"},  {0x0202, "A"},  {0x0203, "a"},
    {0x0204, "E"},  {0x0205, "e"},  {0x0206, "E"},  {0x0207, "e"},  {0x0208, "I"},  {0x0209, "i"},
    {0x020A, "I"},  {0x020B, "i"},  {0x020C, "O"},  {0x020D, "o"},  {0x020E, "O"},  {0x020F, "o"},
    {0x0210, "R"},  {0x0211, "r"},  {0x0212, "R"},  {0x0213, "r"},  {0x0214, "U"},  {0x0215, "u"},
    {0x0216, "U"},  {0x0217, "u"},  {0x0218, "S"},  {0x0219, "s"},  {0x021A, "T"},  {0x021B, "t"},
    {0x021E, "H"},  {0x021F, "h"},  {0x0220, "N"},  {0x0221, "d"},  {0x0222, "OU"}, {0x0223, "ou"},
    {0x0224, "Z"},  {0x0225, "z"},  {0x0226, "A"},  {0x0227, "a"},  {0x0228, "E"},  {0x0229, "e"},
    {0x022A, "O"},  {0x022B, "o"},  {0x022C, "O"},  {0x022D, "o"},  {0x022E, "O"},  {0x022F, "o"},
    {0x0230, "O"},  {0x0231, "o"},  {0x0232, "Y"},  {0x0233, "y"},  {0x0234, "l"},  {0x0235, "n"},
    {0x0236, "t"},  {0x0237, "j"},  {0x023A, "A"},  {0x023B, "C"},  {0x023C, "c"},  {0x023D, "L"},
    {0x023E, "T"},  {0x023F, "s"},  {0x0240, "z"},  {0x0243, "B"},  {0x0244, "U"},  {0x0246, "E"},
    {0x0247, "e"},  {0x0248, "J"},  {0x0249, "j"},  {0x024B, "q"},  {0x024C, "R"},  {0x024D, "r"},
    {0x024E, "Y"},  {0x024F, "y"},  {0x0259, "e"},  {0x02BB, "'"},  {0x02BC, "'"},  {0x02BE, "'"},
    {0x02BF, "'"},  {0x1E00, "A"},  {0x1E01, "a"},  {0x1E02, "B"},  {0x1E03, "b"},  {0x1E04, "B"},
    {0x1E05, "b"},  {0x1E06, "B"},  {0x1E07, "b"},  {0x1E08, "C"},  {0x1E09, "c"},  {0x1E0A, "D"},
    {0x1E0B, "d"},  {0x1E0C, "D"},  {0x1E0D, "d"},  {0x1E0E, "D"},  {0x1E0F, "d"},  {0x1E10, "D"},
    {0x1E11, "d"},  {0x1E12, "D"},  {0x1E13, "d"},  {0x1E14, "E"},  {0x1E15, "e"},  {0x1E16, "E"},
    {0x1E17, "e"},  {0x1E18, "E"},  {0x1E19, "e"},  {0x1E1A, "E"},  {0x1E1B, "e"},  {0x1E1C, "E"},
    {0x1E1D, "e"},  {0x1E1E, "F"},  {0x1E1F, "f"},  {0x1E20, "G"},  {0x1E21, "g"},  {0x1E22, "H"},
    {0x1E23, "h"},  {0x1E24, "H"},  {0x1E25, "h"},  {0x1E26, "H"},  {0x1E27, "h"},  {0x1E28, "H"},
    {0x1E29, "h"},  {0x1E2A, "H"},  {0x1E2B, "h"},  {0x1E2C, "I"},  {0x1E2D, "i"},  {0x1E2E, "I"},
    {0x1E2F, "i"},  {0x1E30, "K"},  {0x1E31, "k"},  {0x1E32, "K"},  {0x1E33, "k"},  {0x1E34, "K"},
    {0x1E35, "k"},  {0x1E36, "L"},  {0x1E37, "l"},  {0x1E38, "L"},  {0x1E39, "l"},  {0x1E3A, "L"},
    {0x1E3B, "l"},  {0x1E3C, "L"},  {0x1E3D, "l"},  {0x1E3E, "M"},  {0x1E3F, "m"},  {0x1E40, "M"},
    {0x1E41, "m"},  {0x1E42, "M"},  {0x1E43, "m"},  {0x1E44, "N"},  {0x1E45, "n"},  {0x1E46, "N"},
    {0x1E47, "n"},  {0x1E48, "N"},  {0x1E49, "n"},  {0x1E4A, "N"},  {0x1E4B, "n"},  {0x1E4C, "O"},
    {0x1E4D, "o"},  {0x1E4E, "O"},  {0x1E4F, "o"},  {0x1E50, "O"},  {0x1E51, "o"},  {0x1E52, "O"},
    {0x1E53, "o"},  {0x1E54, "P"},  {0x1E55, "p"},  {0x1E56, "P"},  {0x1E57, "p"},  {0x1E58, "R"},
    {0x1E59, "r"},  {0x1E5A, "R"},  {0x1E5B, "r"},  {0x1E5C, "R"},  {0x1E5D, "r"},  {0x1E5E, "R"},
    {0x1E5F, "r"},  {0x1E60, "S"},  {0x1E61, "s"},  {0x1E62, "S"},  {0x1E63, "s"},  {0x1E64, "S"},
    {0x1E65, "s"},  {0x1E66, "S"},  {0x1E67, "s"},  {0x1E68, "S"},  {0x1E69, "s"},  {0x1E6A, "T"},
    {0x1E6B, "t"},  {0x1E6C, "T"},  {0x1E6D, "t"},  {0x1E6E, "T"},  {0x1E6F, "t"},  {0x1E70, "T"},
    {0x1E71, "t"},  {0x1E72, "U"},  {0x1E73, "u"},  {0x1E74, "U"},  {0x1E75, "u"},  {0x1E76, "U"},
    {0x1E77, "u"},  {0x1E78, "U"},  {0x1E79, "u"},  {0x1E7A, "U"},  {0x1E7B, "u"},  {0x1E7C, "V"},
    {0x1E7D, "v"},  {0x1E7E, "V"},  {0x1E7F, "v"},  {0x1E80, "W"},  {0x1E81, "w"},  {0x1E82, "W"},
    {0x1E83, "w"},  {0x1E84, "W"},  {0x1E85, "w"},  {0x1E86, "W"},  {0x1E87, "w"},  {0x1E88, "W"},
    {0x1E89, "w"},  {0x1E8A, "X"},  {0x1E8B, "x"},  {0x1E8C, "X"},  {0x1E8D, "x"},  {0x1E8E, "Y"},
    {0x1E8F, "y"},  {0x1E90, "Z"},  {0x1E91, "z"},  {0x1E92, "Z"},  {0x1E93, "z"},  {0x1E94, "Z"},
    {0x1E95, "z"},  {0x1E96, "h"},  {0x1E97, "t"},  {0x1E98, "w"},  {0x1E99, "y"},  {0x1E9A, "a"},
    {0x1E9B, "s"},  {0x1E9E, "SS"}, {0x1EA0, "A"},  {0x1EA1, "a"},  {0x1EA2, "A"},  {0x1EA3, "a"},
    {0x1EA4, "A"},  {0x1EA5, "a"},  {0x1EA6, "A"},  {0x1EA7, "a"},  {0x1EA8, "A"},  {0x1EA9, "a"},
    {0x1EAA, "A"},  {0x1EAB, "a"},  {0x1EAC, "A"},  {0x1EAD, "a"},  {0x1EAE, "A"},  {0x1EAF, "a"},
    {0x1EB0, "A"},  {0x1EB1, "a"},  {0x1EB2, "A"},  {0x1EB3, "a"},  {0x1EB4, "A"},  {0x1EB5, "a"},
    {0x1EB6, "A"},  {0x1EB7, "a"},  {0x1EB8, "E"},  {0x1EB9, "e"},  {0x1EBA, "E"},  {0x1EBB, "e"},
    {0x1EBC, "E"},  {0x1EBD, "e"},  {0x1EBE, "E"},  {0x1EBF, "e"},  {0x1EC0, "E"},  {0x1EC1, "e"},
    {0x1EC2, "E"},  {0x1EC3, "e"},  {0x1EC4, "E"},  {0x1EC5, "e"},  {0x1EC6, "E"},  {0x1EC7, "e"},
    {0x1EC8, "I"},  {0x1EC9, "i"},  {0x1ECA, "I"},  {0x1ECB, "i"},  {0x1ECC, "O"},  {0x1ECD, "o"},
    {0x1ECE, "O"},  {0x1ECF, "o"},  {0x1ED0, "O"},  {0x1ED1, "o"},  {0x1ED2, "O"},  {0x1ED3, "o"},
    {0x1ED4, "O"},  {0x1ED5, "o"},  {0x1ED6, "O"},  {0x1ED7, "o"},  {0x1ED8, "O"},  {0x1ED9, "o"},
    {0x1EDA, "O"},  {0x1EDB, "o"},  {0x1EDC, "O"},  {0x1EDD, "o"},  {0x1EDE, "O"},  {0x1EDF, "o"},
    {0x1EE0, "O"},  {0x1EE1, "o"},  {0x1EE2, "O"},  {0x1EE3, "o"},  {0x1EE4, "U"},  {0x1EE5, "u"},
    {0x1EE6, "U"},  {0x1EE7, "u"},  {0x1EE8, "U"},  {0x1EE9, "u"},  {0x1EEA, "U"},  {0x1EEB, "u"},
    {0x1EEC, "U"},  {0x1EED, "u"},  {0x1EEE, "U"},  {0x1EEF, "u"},  {0x1EF0, "U"},  {0x1EF1, "u"},
    {0x1EF2, "Y"},  {0x1EF3, "y"},  {0x1EF4, "Y"},  {0x1EF5, "y"},  {0x1EF6, "Y"},  {0x1EF7, "y"},
    {0x1EF8, "Y"},  {0x1EF9, "y"},  {0x1EFE, "Y"},  {0x1EFF, "y"},  {0x2007, " "},  {0x2009, " "},
    {0x200A, " "},  {0x2010, "-"},  {0x2011, "-"},  {0x2012, "-"},  {0x2015, "-"},  {0x201B, "'"},
    {0x202F, " "},  {0x2032, "'"},  {0x2033, "\""}, {0x2212, "-"},
};
// Utf8ToWindows1252 finds an entry by binary search, which would miss letters in an unsorted
// table. An entry added out of order stops the build here instead of failing on some names at run
// time.
static_assert(std::is_sorted(std::begin(kFolds), std::end(kFolds),
                             [](const Fold& a, const Fold& b) { return a.code_point < b.code_point; }));

// Combining diacritical marks: text written as a letter and a separate accent keeps the letter.
constexpr char32_t kCombiningFirst = 0x0300;
// The range includes both ends, and its marks are dropped without a trace in the output.
constexpr char32_t kCombiningLast = 0x036F;
// Four-byte UTF-8 has bits for values up to 0x1FFFFF, so DecodeUtf8 needs this bound as well as
// the length check to refuse what lies beyond Unicode.
constexpr char32_t kLastCodePoint = 0x10FFFF;

// Writes at least four hexadecimal digits, so a tab reads U+0009 and a Cyrillic letter U+041C. The
// longest name, U+10FFFF, takes eight characters and its NUL, well within the buffer.
std::string CodePointName(char32_t code_point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

// Decodes one UTF-8 sequence at text[*at]; false for a malformed, overlong or surrogate one.
bool DecodeUtf8(std::string_view text, std::size_t* at, char32_t* code_point) {
  // The caller must pass *at below text.size(), since this byte is read unchecked. *at moves past
  // the sequence only on success; after a failure both *at and *code_point are as they were.
  const auto lead = static_cast<unsigned char>(text[*at]);
  if (lead < 0x80) {
    *code_point = lead;
    ++*at;
    return true;
  }
  // How a lead byte announces its sequence: the bits under lead_mask must equal lead_bits. length
  // counts the lead byte too, and smallest is the lowest value that really needs that many bytes.
  struct Sequence {
    unsigned char lead_mask;
    unsigned char lead_bits;
    std::size_t length;
    char32_t smallest;
  };
  constexpr Sequence kSequences[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
  const Sequence* sequence = nullptr;
  for (const Sequence& s : kSequences) {
    // The three patterns exclude one another, so at most one row matches. A continuation byte
    // (0x80 to 0xBF) in lead position and the bytes 0xF8 to 0xFF match none, which leaves sequence
    // null.
    if ((lead & s.lead_mask) == s.lead_bits) sequence = &s;
  }
  if (!sequence) return false;
  const std::size_t length = sequence->length;
  // The bits outside the mask are the lead's share of the value. For ń, the bytes 0xC5 0x84, the
  // lead gives 5, and the loop below makes (5 << 6) | 4 = 0x144.
  char32_t value = lead & static_cast<unsigned char>(~sequence->lead_mask);
  // Checked before the loop reads ahead, so a sequence cut off by the end of the text is refused
  // rather than read past it.
  if (*at + length > text.size()) return false;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[*at + i]);
    // Continuation bytes have the form 10xxxxxx. Anything else, such as an ASCII letter after a
    // lead byte, means the sequence broke off early.
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  // Well-formed bits can still spell a forbidden value. The bytes 0xC0 0x80 give 0, below the 0x80
  // that two bytes must reach, so this overlong NUL is refused, as are the UTF-16 surrogates.
  if (value < sequence->smallest || value > kLastCodePoint || (value >= 0xD800 && value <= 0xDFFF))
    return false;
  *code_point = value;
  *at += length;
  return true;
}

// The Windows-1252 byte of a code point; false when the code page has none.
bool Windows1252Byte(char32_t code_point, unsigned char* byte) {
  // In these two ranges Windows-1252 numbers its characters as Unicode does, so the code point is
  // the byte. Control characters below 0x80 pass too; keeping them out is the caller's task.
  if (code_point < kFirstHighByte || (code_point >= 0xA0 && code_point <= 0xFF)) {
    *byte = static_cast<unsigned char>(code_point);
    return true;
  }
  // What remains can only be one of the characters placed at 0x80 to 0x9F. The trade mark sign
  // U+2122 is entry 25, hence byte 0x99.
  for (std::size_t i = 0; i < std::size(kHighControls); ++i) {
    // A zero marks an undefined byte, not a character, so it must never count as a match.
    if (kHighControls[i] != 0 && kHighControls[i] == code_point) {
      *byte = static_cast<unsigned char>(kFirstHighByte + i);
      return true;
    }
  }
  return false;
}

// Covers the controls below the space, DEL, and the C1 range 0x80 to 0x9F. These are code points,
// not bytes: the euro sign is byte 0x80 but U+20AC, and so is no control.
bool IsControl(char32_t code_point) {
  return code_point < 0x20 || code_point == 0x7F || (code_point >= 0x80 && code_point < 0xA0);
}

}  // namespace

// Each character takes the first way that applies: its own byte, nothing for a combining mark, or
// its fold. The first character that fits none ends the conversion, and *out then holds only what
// came before it. *problem is written only on failure.
bool Utf8ToWindows1252(std::string_view utf8, std::string* out, std::string* problem) {
  out->clear();
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t code_point = 0;
    if (!DecodeUtf8(utf8, &at, &code_point)) {
      *problem = kInvalidUtf8;
      return false;
    }
    // This must come before the byte lookup, which would let a tab or line break through as plain
    // ASCII.
    if (IsControl(code_point)) {
      *problem = "has a control character (" + CodePointName(code_point) + ")";
      return false;
    }
    unsigned char byte = 0;
    if (Windows1252Byte(code_point, &byte)) {
      out->push_back(static_cast<char>(byte));
      continue;
    }
    // "e" followed by U+0301 comes out as a plain "e", not as the single byte for é: marks are
    // dropped, not composed with their letter.
    if (code_point >= kCombiningFirst && code_point <= kCombiningLast) continue;
    // lower_bound gives the first entry not below the code point, which need not be the one
    // sought. U+041C lands on the entry for U+1E00, so the test below must compare for equality as
    // well as for the end.
    const Fold* fold = std::lower_bound(std::begin(kFolds), std::end(kFolds), code_point,
                                        [](const Fold& f, char32_t c) { return f.code_point < c; });
    if (fold == std::end(kFolds) || fold->code_point != code_point) {
      *problem = "has a character that cannot be shown (" + CodePointName(code_point) + ")";
      return false;
    }
    // A fold adds one or two bytes, while its character took at least two in UTF-8, so the output
    // is never longer than the input.
    out->append(fold->text);
  }
  return true;
}

// Cannot fail, since every byte has a code point. The result is not always accepted back:
// undefined byte 0x81 becomes U+0081, which Utf8ToWindows1252 refuses as a control character.
std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // char may be signed, and a byte from 0x80 up would then widen to a huge code point.
    const auto byte = static_cast<unsigned char>(c);
    char32_t code_point = byte;
    // Outside 0x80 to 0x9F, and where the table holds 0, the byte's own number stands as the code
    // point.
    if (byte >= kFirstHighByte && byte < 0xA0 && kHighControls[byte - kFirstHighByte] != 0) {
      code_point = kHighControls[byte - kFirstHighByte];
    }
    if (code_point < 0x80) {
      out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
      // Two bytes carry 5 and 6 bits: ü, byte 0xFC, becomes 0xC3 0xBC.
      out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
      // Three bytes carry 4, 6 and 6 bits: byte 0x80 becomes U+20AC, written 0xE2 0x82 0xAC. No
      // four-byte form is needed, as the table's largest value is 0x2122.
      out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
  }
  return out;
}

}  // namespace gantrel::dat
