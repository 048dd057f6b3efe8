#pragma once
// Position, rotation and scale of a scene object, relative to its parent (local) or the world.
#include <cstdint>

#include "engine/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner(owner) {}

    Vec3 LocalPosition() const { return localPosition; }
    Quat LocalRotation() const { return localRotation; }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);

    // World space, through every parent.
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;  // product of the scales up the chain (rotation ignored)
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);

    // Euler helpers, degrees.
    Vec3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    void Rotate(Vec3 deg) { SetLocalRotation((localRotation * Quat::Euler(deg)).Normalized()); }
    void Translate(Vec3 d) { SetPosition(Position() + d); }

    // The object's blue axis (local +z) in world space.
    Vec3 Forward() const { return Rotation() * Vec3{0, 0, 1}; }
    Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }
    Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }

    Vec3 TransformPoint(Vec3 local) const;         // local -> world
    Vec3 InverseTransformPoint(Vec3 world) const;  // world -> local

    // Bumped whenever this transform or one of its parents changes.
    uint32_t Version() const { return version; }

    SceneObject& Owner() const { return owner; }

private:
    friend class SceneObject;
    void Changed();

    SceneObject& owner;
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};
    uint32_t version = 0;
};

}  // namespace engine
