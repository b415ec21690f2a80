#include "host/windows/program_end.hpp"

#include <mutex>

namespace zolma {
namespace {

// Recursive: such work may nest (a replace inside a save).
std::recursive_mutex gWork;

}  // namespace

WorkThatMustFinish::WorkThatMustFinish() { gWork.lock(); }

WorkThatMustFinish::~WorkThatMustFinish() { gWork.unlock(); }

void WaitForWorkThatMustFinish() {
  // Held for good: the program is ending, and nothing may start a new file.
  gWork.lock();
}

}  // namespace zolma
