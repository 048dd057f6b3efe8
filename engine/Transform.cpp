/*
 * Converts between local and world space by walking up the parents on each call; no world value is
 * cached. World setters turn their argument into a local value and go through the local setters,
 * which report the change to the owner.
 */
#include "engine/Transform.h"

#include "engine/SceneObject.h"

namespace engine {

void Transform::SetLocalPosition(Vec3 p) {
    // An equal value returns early, so no change is reported; SetLocalRotation reports every call.
    if (p == localPosition) return;
    localPosition = p;
    owner.TransformChanged();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation = q;
    owner.TransformChanged();
}

void Transform::SetLocalScale(Vec3 s) {
    if (s == localScale) return;
    localScale = s;
    owner.TransformChanged();
}

void Transform::Changed() { ++version; }

Vec3 Transform::TransformPoint(Vec3 local) const {
    return Rotation() * Vec3::Scale(LossyScale(), local) + Position();
}

// Undoes TransformPoint in reverse order: position, rotation, then scale. With an unrotated object
// at x = 10 and scale 2, world 14 becomes local 2. An axis scaled to zero has no inverse and
// yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 s = LossyScale();
    const Vec3 r = Rotation().Inverse() * (world - Position());
    return {s.x != 0 ? r.x / s.x : 0, s.y != 0 ? r.y / s.y : 0, s.z != 0 ? r.z / s.z : 0};
}

Vec3 Transform::Position() const {
    const SceneObject* p = owner.Parent();
    if (!p) return localPosition;
    return p->transform().TransformPoint(localPosition);
}

Quat Transform::Rotation() const {
    const SceneObject* p = owner.Parent();
    if (!p) return localRotation;
    return (p->transform().Rotation() * localRotation).Normalized();
}

Vec3 Transform::LossyScale() const {
    const SceneObject* p = owner.Parent();
    if (!p) return localScale;
    return Vec3::Scale(p->transform().LossyScale(), localScale);
}

void Transform::SetPosition(Vec3 world) {
    const SceneObject* p = owner.Parent();
    SetLocalPosition(p ? p->transform().InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    const SceneObject* p = owner.Parent();
    SetLocalRotation(p ? (p->transform().Rotation().Inverse() * world).Normalized() : world);
}

}  // namespace engine
