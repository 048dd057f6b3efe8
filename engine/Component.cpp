/*
 * Forwards a component's lookups and tasks to its owner and engine, and turns changes of the
 * enabled flag into engine calls. Everything that goes through owner needs a component already
 * attached to an object.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/TypeName.h"

namespace engine {

Transform& Component::transform() const { return owner->transform(); }
Engine& Component::engine() const { return owner->engine(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    Engine& e = engine();
    if (!awoken) return;  // the hooks follow when the object becomes active
    // Enabling under an inactive parent changes only the flag; disabling reaches the engine
    // whatever the hierarchy says.
    if (value && owner->ActiveInHierarchy())
        e.EnableComponent(this);
    else if (!value)
        e.DisableComponent(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled && !destroyPending && IsAlive() && owner->ActiveInHierarchy();
}

std::string Component::TypeName() const { return DottedTypeName(typeid(*this)); }

void Component::StartTask(Task task) { engine().AddTask(this, std::move(task)); }
void Component::StopAllTasks() { engine().DropTasks(this); }

}  // namespace engine
