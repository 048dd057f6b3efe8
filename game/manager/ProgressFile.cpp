/*
 * Packs stored entries into text that can be carried elsewhere, and reads such text back. The
 * bytes are a header with magic, format and total length, then the entry count, the entries and a
 * CRC-32, all in base64url behind TEXT_MARK. Encode writes each key as its difference from the one
 * before, so both directions must walk the entries in the same order. Decode checks from the
 * outside in and stops at the first broken rule, with its reason in why.
 */
#include "game/manager/ProgressFile.h"

#include <array>
#include <charconv>
#include <cstring>

#include "game/manager/ProgressSchema.h"

namespace com::tarnwick::varrow::manager {

namespace {
using Entry = engine::Prefs::Entry;

constexpr char MAGIC[4] = {'V', 'R', 'W', 'P'};
// Magic, format byte and length: 9 bytes, so the length field starts at offset 5.
constexpr size_t HEADER = 4 + 1 + 4;
constexpr size_t CHECKSUM = 4;
constexpr size_t MAX_STRING = 1 << 16;
constexpr const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
uint32_t GetU32(const uint8_t* p) {
    // Reads four bytes without a bounds check; callers make sure they are there.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02, and
// 0 takes one byte.
void PutVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

std::string Base64(const std::string& bytes) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (const unsigned char c : bytes) {
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(ALPHABET[(acc >> bits) & 0x3f]);
        }
    }
    // Left-over bits are filled with zeros on the right and no '=' is added. The single byte FF
    // gives '_' for its first six bits, then 'w' for 11 followed by four zeros.
    if (bits > 0) out.push_back(ALPHABET[(acc << (6 - bits)) & 0x3f]);
    return out;
}

// The bytes of a base64url text (white space skipped); false on any other character.
bool FromBase64(const std::string& text, size_t from, std::vector<uint8_t>& out) {
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        const char* at = std::strchr(ALPHABET, c);
        // strchr also finds the terminating zero of ALPHABET, so a zero character needs its own
        // test.
        if (c == '\0' || !at) return false;
        acc = (acc << 6) | static_cast<uint32_t>(at - ALPHABET);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    // Fewer than eight bits may remain here; they are the encoder's filling and are dropped.
    return true;
}

// Reads the entries' part of the bytes, every step bounded by what is left.
class Reader {
public:
    // Keeps only pointers, so the bytes must outlive the reader and must not be reallocated
    // meanwhile.
    Reader(const uint8_t* data, size_t size) : p(data), end(data + size) {}
    bool Varint(uint64_t& v) {
        v = 0;
        // At most ten bytes are read, with shifts 0 to 63; a tenth that still announces more is
        // refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (p == end) return false;
            const uint8_t b = *p++;
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Byte(uint8_t& b) {
        if (p == end) return false;
        b = *p++;
        return true;
    }
    bool Bytes(size_t n, std::string& out) {
        // Compares with what is left instead of computing p + n, which a huge n could push past
        // the buffer.
        if (static_cast<size_t>(end - p) < n) return false;
        out.assign(reinterpret_cast<const char*>(p), n);
        p += n;
        return true;
    }
    bool AtEnd() const { return p == end; }

private:
    const uint8_t* p;
    const uint8_t* end;
};

bool Fail(std::string& why, std::string line) {
    why = std::move(line);
    return false;
}

}  // namespace

uint32_t ProgressFile::Crc32(const uint8_t* data, size_t size) {
    // Built on first use, one entry for each byte value, so the loop below takes a byte per step
    // instead of a bit. This is the common reflected CRC-32: "123456789" gives CBF43926.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Entries must arrive in strictly ascending key order: nothing here sorts them, and Decode refuses
// any other order.
std::string ProgressFile::Encode(const std::vector<Entry>& entries) {
    std::string bytes(MAGIC, sizeof MAGIC);
    bytes.push_back(static_cast<char>(FORMAT));
    PutU32(bytes, 0);  // the length, known at the end
    PutVarint(bytes, entries.size());
    std::string previous;
    for (const Entry& e : entries) {
        size_t shared = 0;
        while (shared < previous.size() && shared < e.key.size() && previous[shared] == e.key[shared]) ++shared;
        // The achievements' keys end alike ("..._PlayerStatus"): the end is shared too.
        size_t kept = 0;
        // Both limits leave out the shared front, so front and end never overlap. After "aa", the
        // key "aaa" has shared 2, kept 0 and one new character.
        while (kept < previous.size() - shared && kept < e.key.size() - shared &&
               previous[previous.size() - 1 - kept] == e.key[e.key.size() - 1 - kept])
            ++kept;
        // After "A_1_PlayerStatus", the key "A_2_PlayerStatus" is written as 2, 13, 1 and the
        // single character "2".
        PutVarint(bytes, shared);
        PutVarint(bytes, kept);
        PutVarint(bytes, e.key.size() - shared - kept);
        bytes.append(e.key, shared, e.key.size() - shared - kept);
        previous = e.key;
        if (e.type == Entry::Type::Int) {
            bytes.push_back(0);
            int32_t v = 0;
            std::from_chars(e.text.data(), e.text.data() + e.text.size(), v);
            // Zigzag keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3.
            const uint32_t zigzag = (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
            PutVarint(bytes, zigzag);
        } else if (e.type == Entry::Type::Float) {
            bytes.push_back(1);
            float v = 0;
            std::from_chars(e.text.data(), e.text.data() + e.text.size(), v);
            uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            PutU32(bytes, bits);
        } else {
            bytes.push_back(2);
            PutVarint(bytes, e.text.size());
            bytes += e.text;
        }
    }
    // The length counts the checksum that is still to come. It is filled in before the CRC is
    // taken, so the checksum covers it too.
    const uint32_t length = static_cast<uint32_t>(bytes.size() + CHECKSUM);
    for (int i = 0; i < 4; ++i) bytes[5 + i] = static_cast<char>((length >> (8 * i)) & 0xff);
    PutU32(bytes, Crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return TEXT_MARK + Base64(bytes);
}

// Use entries only when this returns true: after a late failure it still holds those read before
// the fault.
bool ProgressFile::Decode(const std::string& text, std::vector<Entry>& entries, std::string& why) {
    entries.clear();
    if (text.size() > MAX_TEXT)
        return Fail(why, "is not a Varrow progress file: it is larger than " + std::to_string(MAX_TEXT) + " bytes");
    size_t start = 0;
    while (start < text.size() && std::strchr(" \t\r\n", text[start]) && text[start] != '\0') ++start;
    const std::string mark = TEXT_MARK;
    if (text.compare(start, mark.size(), mark) != 0) return Fail(why, "is not a Varrow progress file: it does not start with '" + mark + "'");
    std::vector<uint8_t> bytes;
    if (!FromBase64(text, start + mark.size(), bytes))
        return Fail(why, "was altered: it holds a character that no progress file has");
    if (bytes.size() < sizeof MAGIC || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) {
        // Bytes that end within a correct magic count as cut short; none at all, or a wrong one,
        // count as a foreign file.
        if (!bytes.empty() && bytes.size() < sizeof MAGIC && std::memcmp(bytes.data(), MAGIC, bytes.size()) == 0)
            return Fail(why, "is cut short: it ends inside its header");
        return Fail(why, "is not a Varrow progress file: its first bytes are not a progress file's");
    }
    if (bytes.size() < HEADER) return Fail(why, "is cut short: it ends inside its header");
    const uint8_t format = bytes[4];
    // Tested before length and checksum, so a newer file gets this message even if its layout
    // differs from here on.
    if (format > FORMAT)
        return Fail(why, "is from a newer version of Varrow (format " + std::to_string(format) + "; this version reads format " +
                             std::to_string(FORMAT) + "): update the game to import it");
    if (format == 0) return Fail(why, "was altered: its format is 0");
    const uint32_t length = GetU32(bytes.data() + 5);
    if (bytes.size() < length)
        return Fail(why, "is cut short: it holds " + std::to_string(bytes.size()) + " of its " + std::to_string(length) + " bytes");
    // The lower limit of 13 bytes also keeps the unsigned subtractions below from wrapping.
    if (bytes.size() > length || length < HEADER + CHECKSUM)
        return Fail(why, "was altered: it holds " + std::to_string(bytes.size()) + " bytes where it says " + std::to_string(length));
    const uint32_t stored = GetU32(bytes.data() + length - CHECKSUM);
    if (Crc32(bytes.data(), length - CHECKSUM) != stored) return Fail(why, "was altered: its checksum does not match its content");

    // Past the checksum only a writer's fault or a forged file can break a rule; still, one line.
    Reader in(bytes.data() + HEADER, length - HEADER - CHECKSUM);
    uint64_t count = 0;
    if (!in.Varint(count) || count > ProgressSchema::MAX_ENTRIES)
        return Fail(why, "is damaged: its entry count is out of bounds");
    std::string previous;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t shared = 0, kept = 0, rest = 0;
        std::string middle;
        const std::string which = "entry " + std::to_string(i + 1);
        // The order matters: shared is checked before it is subtracted, and each part is bounded
        // before the sum, which therefore cannot overflow. For the first entry previous is empty,
        // so shared and kept must be 0.
        if (!in.Varint(shared) || !in.Varint(kept) || shared > previous.size() || kept > previous.size() - shared ||
            !in.Varint(rest) || rest > ProgressSchema::MAX_KEY_LENGTH || shared + kept + rest > ProgressSchema::MAX_KEY_LENGTH ||
            !in.Bytes(static_cast<size_t>(rest), middle))
            return Fail(why, "is damaged: " + which + "'s key does not read");
        Entry e;
        e.key = previous.substr(0, static_cast<size_t>(shared)) + middle + previous.substr(previous.size() - static_cast<size_t>(kept));
        // The strict comparison refuses duplicate keys as well.
        if (i > 0 && !(previous < e.key)) return Fail(why, "is damaged: " + which + "'s key is out of order");
        uint8_t type = 0;
        if (!in.Byte(type)) return Fail(why, "is damaged: " + which + "'s type does not read");
        if (type == 0) {
            uint64_t zigzag = 0;
            if (!in.Varint(zigzag) || zigzag > 0xFFFFFFFFu) return Fail(why, "is damaged: " + which + "'s value does not read");
            const uint32_t z = static_cast<uint32_t>(zigzag);
            e.type = Entry::Type::Int;
            // Undoes the zigzag: 5 gives 2 with all bits flipped, which is -3.
            e.text = std::to_string(static_cast<int32_t>((z >> 1) ^ (0u - (z & 1))));
        } else if (type == 1) {
            std::string raw;
            if (!in.Bytes(4, raw)) return Fail(why, "is damaged: " + which + "'s value does not read");
            const uint32_t bits = GetU32(reinterpret_cast<const uint8_t*>(raw.data()));
            float v = 0;
            std::memcpy(&v, &bits, sizeof v);
            char buffer[32];
            // Writes the shortest text that reads back as the same float, so a value stored as
            // "1.50" returns as "1.5".
            auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
            e.type = Entry::Type::Float;
            e.text.assign(buffer, ec == std::errc() ? p : buffer);
        } else if (type == 2) {
            uint64_t size = 0;
            if (!in.Varint(size) || size > MAX_STRING || !in.Bytes(static_cast<size_t>(size), e.text))
                return Fail(why, "is damaged: " + which + "'s value does not read");
            e.type = Entry::Type::String;
        } else {
            return Fail(why, "is damaged: " + which + " has an unknown type " + std::to_string(type));
        }
        // Copied before the move below, which may empty e.key.
        previous = e.key;
        entries.push_back(std::move(e));
    }
    if (!in.AtEnd()) return Fail(why, "is damaged: it holds bytes after its last entry");
    return true;
}

}  // namespace com::tarnwick::varrow::manager
