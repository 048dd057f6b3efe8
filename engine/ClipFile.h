#pragma once
// A sound file's length and soundness, read from its headers without decoding a sample: WAV (the
// RIFF chunk headers) or OGG Vorbis (every page's header and checksum, the Vorbis identification
// header, the last page's sample position). The backends decode; this only says whether there is
// something sound to decode and how long it plays.
#include <iosfwd>
#include <string>

namespace engine {

struct ClipFile {
    float length = 0;     // seconds
    std::string problem;  // empty when the file is sound; else a short phrase ("cut short", ...)
    // A WAV chunk claims more bytes than the file has left: it plays what is there, but the file
    // is damaged (a checker reports it).
    bool truncated = false;

    bool Ok() const { return problem.empty(); }

    // SDL converts at most 7.1 sound to the device's: a file of more channels cannot be played.
    static constexpr int MAX_CHANNELS = 8;

    // Reads file (a path on disk). A missing or unreadable file reads as "cannot be read".
    static ClipFile Read(const std::string& file);
    // The same for the bytes of a file already in memory.
    static ClipFile FromBytes(const std::string& bytes);
    static ClipFile FromStream(std::istream& in);
};

}  // namespace engine
