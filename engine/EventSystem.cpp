#include "engine/EventSystem.h"
namespace engine {
EventSystem::EventSystem(Engine& e) : engine(e) { (void)engine; }
EventSystem::~EventSystem() = default;
void EventSystem::Process() {}
}  // namespace engine
