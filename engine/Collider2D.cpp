/*
 * Ties a collider's place in the physics world to the component hooks: OnEnable adds it;
 * OnDisable, OnDestroy or the destructor takes it out. While it is registered, changes only mark
 * it dirty, and Distance syncs before it measures.
 */
#include "engine/Collider2D.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Physics2D.h"

namespace engine {

Collider2D::~Collider2D() {
    // The hooks normally took it out already; this covers a collider freed without them.
    if (world) world->Remove(*this);
}

void Collider2D::Refresh() {
    if (world) world->MarkDirty(*this);
}

std::string Collider2D::Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

bool Collider2D::InWorld() const { return world && IsActiveAndEnabled(); }

float Collider2D::Distance(Vec2 point) {
    if (!InWorld()) return INFINITY;
    // Comes before the fixture test because fixtures are built lazily; testing first could miss
    // one still waiting to be built.
    world->SyncTransforms();
    if (!fixture) return INFINITY;
    return Physics2D::Gap(*this, point, point, nullptr);
}

void Collider2D::OnEnable() { engine().physics().Add(*this); }

void Collider2D::OnDisable() {
    if (world) world->Remove(*this);
}

void Collider2D::OnDestroy() {
    if (world) world->Remove(*this);
}

void Collider2D::OnTransformChanged() {
    if (world) world->MarkDirty(*this);
}

}  // namespace engine
