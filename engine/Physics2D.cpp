#include "engine/Physics2D.h"
namespace engine {
Physics2D::Physics2D(Engine& e) : engine(e) { (void)engine; }
Physics2D::~Physics2D() = default;
}  // namespace engine
