#pragma once
// 2D physics queries over Box2D. (Being filled in: colliders and CircleCastAll.)
namespace engine {
class Engine;
class Physics2D {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D();

private:
    Engine& engine;
};
}  // namespace engine
