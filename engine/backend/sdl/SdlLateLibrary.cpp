#include "engine/backend/sdl/SdlLateLibrary.h"

#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#if defined(VARROW_LATE_LIBRARIES)
#include <dlfcn.h>
#endif

namespace engine {
namespace {

// SDL 2's add-on libraries keep these names for every 2.x release.
constexpr std::array<const char*, 3> FILE_NAMES = {"libSDL2_image-2.0.so.0", "libSDL2_ttf-2.0.so.0",
                                                   "libSDL2_mixer-2.0.so.0"};

#if defined(VARROW_LATE_LIBRARIES)

struct Opened {
    void* handle = nullptr;
    std::string error;
};

// Opens the libraries one after another, each once it is asked for (and every one before it).
struct Opener {
    std::array<std::promise<Opened>, FILE_NAMES.size()> promises;
    std::array<std::shared_future<Opened>, FILE_NAMES.size()> opened;
    std::mutex lock;
    std::condition_variable asked;
    size_t wanted = 0;  // the libraries before this one are asked for
    bool ending = false;
    std::thread worker;

    Opener() {
        for (size_t i = 0; i < promises.size(); ++i) opened[i] = promises[i].get_future().share();
        worker = std::thread([this] {
            for (size_t i = 0; i < FILE_NAMES.size(); ++i) {
                {
                    std::unique_lock<std::mutex> hold(lock);
                    asked.wait(hold, [&] { return ending || wanted > i; });
                    if (wanted <= i) return;  // the program ends without needing the rest
                }
                Opened o;
                // Lazy binding, as the loader would have done: each function is bound at its
                // first call, not all of the libraries' tens of thousands up front.
                o.handle = dlopen(FILE_NAMES[i], RTLD_LAZY | RTLD_LOCAL);
                if (!o.handle) o.error = dlerror();
                promises[i].set_value(std::move(o));
            }
        });
    }
    // A program ending while the worker still opens a library waits for it (the handles stay
    // open to the end, as linked libraries do).
    ~Opener() {
        {
            std::lock_guard<std::mutex> hold(lock);
            ending = true;
        }
        asked.notify_one();
        if (worker.joinable()) worker.join();
    }
    void Ask(size_t upTo) {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (wanted >= upTo) return;
            wanted = upTo;
        }
        asked.notify_one();
    }
};

Opener& TheOpener() {
    static Opener opener;
    return opener;
}

const Opened& Get(SdlLateLibrary::Library library) {
    const size_t i = static_cast<size_t>(library);
    TheOpener().Ask(i + 1);
    // A copy of the future per call: several threads (picture decoders) may wait at once.
    const std::shared_future<Opened> opened = TheOpener().opened[i];
    return opened.get();  // the result lives in the state the opener's own future shares
}

#endif

}  // namespace

const char* SdlLateLibrary::FileName(Library library) { return FILE_NAMES[static_cast<size_t>(library)]; }

void SdlLateLibrary::StartOpening() {
#if defined(VARROW_LATE_LIBRARIES)
    TheOpener().Ask(static_cast<size_t>(Library::Ttf) + 1);
#endif
}


bool SdlLateLibrary::Open(Library library, std::string* error) {
#if defined(VARROW_LATE_LIBRARIES)
    const Opened& o = Get(library);
    if (!o.handle && error) *error = o.error;
    return o.handle != nullptr;
#else
    (void)library;
    (void)error;
    return true;
#endif
}

void* SdlLateLibrary::Function(Library library, const char* name) {
#if defined(VARROW_LATE_LIBRARIES)
    const Opened& o = Get(library);
    if (!o.handle) {
        std::fprintf(stderr, "varrow: cannot open %s: %s\n", FileName(library), o.error.c_str());
        std::_Exit(127);
    }
    void* f = dlsym(o.handle, name);
    if (!f) {
        std::fprintf(stderr, "varrow: %s has no function %s (an older version than the program was built for?)\n",
                     FileName(library), name);
        std::_Exit(127);
    }
    return f;
#else
    (void)library;
    (void)name;
    return nullptr;
#endif
}

}  // namespace engine
