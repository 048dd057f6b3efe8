#pragma once
// The progress file: a player's stored progress as one short line of text, the same in a file
// and pasted as a code, on every platform.
//
//   varrow:<base64url of the bytes, no padding>
//
// The bytes, every number in a fixed form (little-endian, or an unsigned LEB128 varint):
//   "VRWP"                  4 bytes, the mark of a progress file
//   format                  1 byte, FORMAT (a reader refuses a higher one: a newer version's)
//   length                  4 bytes, the whole byte count, checksum included (a cut file is
//                           told from an altered one)
//   count                   varint, the entries, at most ProgressSchema::MAX_ENTRIES
//   per entry, keys in strictly rising byte order:
//     shared                varint, bytes taken from the start of the previous key
//     kept                  varint, bytes taken from the end of the previous key
//     middle                varint length + bytes, what lies between
//     type                  1 byte: 0 int, 1 float, 2 string
//     value                 int: zigzag varint; float: its 32-bit pattern (4 bytes), so no
//                           decimal text and no locale is involved; string: varint length + bytes
//   checksum                4 bytes, CRC-32 (the zlib polynomial) of every byte before it
// Sharing the start and the end of the previous key is the compression: the sorted keys
// ("Stars_1", "Stars_10", ...; "..._PlayerStatus") mostly differ in a few characters.
//
// Decode treats its input as hostile: every length is bounded before it is used, and a fault is
// one line saying why ("is cut short: ...", "was altered: ...", "is from a newer version ...",
// "is not a Varrow progress file").
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Prefs.h"

namespace com::tarnwick::varrow::manager {

class ProgressFile {
public:
    static constexpr uint8_t FORMAT = 1;
    static constexpr const char* TEXT_MARK = "varrow:";
    // The longest text read (a code of the longest file this version writes is far shorter).
    static constexpr size_t MAX_TEXT = 1 << 20;

    // The entries' text (Prefs::Entry: decimal int, shortest float, the string) as the line,
    // without a line break. Entries must be sorted by key, each key once, of ProgressSchema's
    // bounds.
    static std::string Encode(const std::vector<engine::Prefs::Entry>& entries);

    // The entries of a text written by Encode (white space anywhere is ignored, so a code pasted
    // over several lines reads). false with why set to the one reason when the text is not a
    // whole, unaltered progress file this version can read.
    static bool Decode(const std::string& text, std::vector<engine::Prefs::Entry>& entries, std::string& why);

    static uint32_t Crc32(const uint8_t* data, size_t size);
};

}  // namespace com::tarnwick::varrow::manager
