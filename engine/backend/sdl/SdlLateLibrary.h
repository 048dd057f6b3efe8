#pragma once
// SDL_ttf, SDL_image and SDL_mixer opened by a worker thread while the program starts, instead of
// by the dynamic loader before main(): with their own dependencies (a text shaper, picture codecs,
// sound codecs and a MIDI synthesiser) they are about 70 libraries, 8 to 10 ms of mapping and
// relocating that the first frame need not wait for. The program calls them as usual; on builds
// that open them late (Linux, VARROW_LATE_LIBRARIES) those calls land in forwarding definitions
// (SdlTtfCalls.cpp, SdlImageCalls.cpp, SdlMixerCalls.cpp) that wait for the worker only when they
// come before it is done. Elsewhere (the web page) the libraries are linked as usual and every
// call here reports them open.
#include <string>

namespace engine {

class SdlLateLibrary {
public:
    // In the order the first frame needs them: the worker opens them one after another.
    enum class Library { Ttf, Image, Mixer };

    // Starts the worker once (later calls do nothing); SdlPlatform calls it before SDL starts.
    static void StartOpening();
    // Waits for the library; false, with the loader's reason in error, when it cannot be opened.
    static bool Open(Library library, std::string* error = nullptr);
    // The named function of the library. A library or function that cannot be had ends the
    // program with one line naming it and exit code 127, as the loader would have before main().
    static void* Function(Library library, const char* name);
    // The library's file name ("libSDL2_mixer-2.0.so.0").
    static const char* FileName(Library library);
};

}  // namespace engine
