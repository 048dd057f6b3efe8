#pragma once
// The UI event system. (Being filled in: pointer processing and raycasts.)
namespace engine {
class Engine;
class EventSystem {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem();
    // Called by the engine after input is sampled: routes touches to UI elements.
    void Process();

private:
    Engine& engine;
};
}  // namespace engine
