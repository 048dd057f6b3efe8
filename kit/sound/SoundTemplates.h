#pragma once
// The kit's sound templates. The app (or a test) registers them once per engine, before the sound
// manager's first frame.
namespace engine {
class Engine;
}

namespace com::tarnwick::plinth::sound {

// Registers "Sound/FxSource": a root object "FxSource" carrying an FxSource and its audio source,
// which starts playing when the object is activated.
void RegisterSoundTemplates(engine::Engine& engine);

}  // namespace com::tarnwick::plinth::sound
