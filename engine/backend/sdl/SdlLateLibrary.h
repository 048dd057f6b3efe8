#pragma once
// SDL_image, SDL_ttf and SDL_mixer opened by a worker thread while the program runs, instead of
// by the dynamic loader before main(): with their own dependencies (picture codecs, a text
// shaper, sound codecs and a MIDI synthesiser) they are about 70 libraries, 8 to 10 ms of mapping
// and relocating that the first frame need not wait for. The first frame's two (pictures, text)
// are opened as SDL starts; SDL_mixer when the first sound needs it (a start plays none in its
// first frame), since no thread can start while a library opens and the first frame starts
// several, and a program ending waits for an opening under way. The program calls them as usual; on builds
// that open them late (Linux, VARROW_LATE_LIBRARIES) those calls land in forwarding definitions
// (SdlImageCalls.cpp, SdlTtfCalls.cpp, SdlMixerCalls.cpp) that wait for the worker only when
// they come before it is done. Elsewhere (the web page) the libraries are linked as usual and
// every call here reports them open.
#include <string>

namespace engine {

class SdlLateLibrary {
public:
    // In the order they are needed: the worker opens them one after another.
    enum class Library { Image, Ttf, Mixer };

    // Starts the worker on the first frame's libraries, SDL_image and SDL_ttf (later calls do
    // nothing); SdlPlatform calls it once SDL has started.
    static void StartOpening();
    // Waits for the library (asking for it first if no one has); false, with the loader's reason
    // in error, when it cannot be opened.
    static bool Open(Library library, std::string* error = nullptr);
    // The named function of the library. A library or function that cannot be had ends the
    // program with one line naming it and exit code 127, as the loader would have before main().
    static void* Function(Library library, const char* name);
    // The library's file name ("libSDL2_mixer-2.0.so.0").
    static const char* FileName(Library library);
};

}  // namespace engine
