/*
 * Holds the program-wide flag by which Run chooses between a thread and an inline call.
 */
#include "engine/OffThread.h"

#include <atomic>

namespace engine::OffThread {
namespace {
std::atomic<bool> threaded{true};
}

bool Threaded() { return threaded.load(std::memory_order_relaxed); }
void SetThreaded(bool on) { threaded.store(on, std::memory_order_relaxed); }

}  // namespace engine::OffThread
