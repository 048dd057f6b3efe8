// The SDL_mixer functions the program calls, forwarded to the library opened late
// (SdlLateLibrary.h).
#if defined(VARROW_LATE_LIBRARIES)
#include <SDL_mixer.h>

#include "engine/backend/sdl/SdlLateCall.h"

namespace {
// Given to each forwarder below. The first call through any of them asks for the last library in
// the worker's order, so the image and text libraries are opened first if they are not open yet.
constexpr auto MIXER = engine::SdlLateLibrary::Library::Mixer;
}

// The first call of a forwarder blocks until the worker has opened the library, then keeps the
// pointer in a function-local static that later calls go straight through. The parameter list has
// to agree with the declaration in SDL_mixer.h, or the definition does not compile, and the
// arguments are passed on by position. A library that fails to open ends the program here instead
// of giving the caller an error value.
VARROW_LATE_CALL(MIXER, int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
                 (frequency, format, channels, chunksize))
VARROW_LATE_CALL(MIXER, void, Mix_CloseAudio, (void), ())
VARROW_LATE_CALL(MIXER, int, Mix_AllocateChannels, (int numchans), (numchans))
VARROW_LATE_CALL(MIXER, Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops * src, int freesrc), (src, freesrc))
VARROW_LATE_CALL(MIXER, void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
VARROW_LATE_CALL(MIXER, Mix_Music*, Mix_LoadMUS, (const char* file), (file))
VARROW_LATE_CALL(MIXER, void, Mix_FreeMusic, (Mix_Music * music), (music))
VARROW_LATE_CALL(MIXER, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops))
VARROW_LATE_CALL(MIXER, int, Mix_HaltChannel, (int channel), (channel))
VARROW_LATE_CALL(MIXER, void, Mix_Pause, (int channel), (channel))
VARROW_LATE_CALL(MIXER, void, Mix_Resume, (int channel), (channel))
VARROW_LATE_CALL(MIXER, int, Mix_Paused, (int channel), (channel))
VARROW_LATE_CALL(MIXER, int, Mix_Playing, (int channel), (channel))
VARROW_LATE_CALL(MIXER, int, Mix_Volume, (int channel, int volume), (channel, volume))
VARROW_LATE_CALL(MIXER, int, Mix_PlayMusic, (Mix_Music * music, int loops), (music, loops))
VARROW_LATE_CALL(MIXER, int, Mix_HaltMusic, (void), ())
VARROW_LATE_CALL(MIXER, void, Mix_PauseMusic, (void), ())
VARROW_LATE_CALL(MIXER, void, Mix_ResumeMusic, (void), ())
VARROW_LATE_CALL(MIXER, int, Mix_PausedMusic, (void), ())
VARROW_LATE_CALL(MIXER, int, Mix_PlayingMusic, (void), ())
VARROW_LATE_CALL(MIXER, int, Mix_VolumeMusic, (int volume), (volume))
#endif
