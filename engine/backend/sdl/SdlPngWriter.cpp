/*
 * Encodes a surface as PNG into a Buffer on Write's stack, through a custom SDL_RWops whose
 * callbacks reach that Buffer by the data1 pointer, then copies the bytes to disk with stdio. The
 * target is opened only after encoding succeeds, so a failed encode leaves an existing file
 * untouched.
 */
#include "engine/backend/sdl/SdlPngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {
namespace {

// An SDL stream that appends to a byte vector (SDL2 has no growing memory stream).
struct Buffer {
    std::vector<unsigned char> bytes;
    Sint64 at = 0;
};

Sint64 BufferSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<Buffer*>(rw->hidden.unknown.data1)->bytes.size()); }

Sint64 BufferSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* b = static_cast<Buffer*>(rw->hidden.unknown.data1);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? b->at : static_cast<Sint64>(b->bytes.size());
    if (base + offset < 0) return SDL_SetError("seek before the start");
    // Going past the end is allowed; the next write zero-fills the gap through resize.
    return b->at = base + offset;
}

size_t BufferRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t BufferWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* b = static_cast<Buffer*>(rw->hidden.unknown.data1);
    const size_t n = size * count;
    // Writes overwrite first and grow only as needed: 4 bytes at 10 in a 12-byte vector end at 14,
    // adding 2.
    const size_t end = static_cast<size_t>(b->at) + n;
    if (end > b->bytes.size()) b->bytes.resize(end);
    std::memcpy(b->bytes.data() + b->at, data, n);
    b->at = static_cast<Sint64>(end);
    return count;
}

int BufferClose(SDL_RWops* rw) {
    // Frees only the stream; the bytes belong to Write and are still needed after the close.
    SDL_FreeRW(rw);
    return 0;
}

std::string Reason(int error) { return error ? std::strerror(error) : "unknown error"; }

}  // namespace

std::string SdlPngWriter::Write(SDL_Surface* surface, const std::string& file) {
    Buffer buffer;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return SDL_GetError();
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &buffer;
    rw->size = BufferSize;
    rw->seek = BufferSeek;
    rw->read = BufferRead;
    rw->write = BufferWrite;
    rw->close = BufferClose;
    if (IMG_SavePNG_RW(surface, rw, /*freedst=*/1) != 0 || buffer.bytes.empty())
        return std::string("cannot encode the picture: ") + IMG_GetError();

    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return Reason(errno);
    // Cleared so a stale code is not reported; if it stays 0, Reason gives "unknown error".
    errno = 0;
    std::string error;
    if (std::fwrite(buffer.bytes.data(), 1, buffer.bytes.size(), out) != buffer.bytes.size()) error = Reason(errno);
    if (std::fflush(out) != 0 && error.empty()) error = Reason(errno);
    // Closes even after an earlier failure, but keeps the first reason.
    if (std::fclose(out) != 0 && error.empty()) error = Reason(errno);
    if (!error.empty()) {
        std::error_code ec;
        // The check keeps a device such as /dev/full from being deleted.
        if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
    }
    return error;
}

}  // namespace engine
