#include "host/windows/program_end.hpp"

#include <atomic>
#include <mutex>

namespace zolma {
namespace {

// Recursive: such work may nest (a replace inside a save).
std::recursive_mutex gWork;
std::atomic<bool> gEndingWaits{false};

}  // namespace

WorkThatMustFinish::WorkThatMustFinish() { gWork.lock(); }

WorkThatMustFinish::~WorkThatMustFinish() { gWork.unlock(); }

void WaitForWorkThatMustFinish() {
  gEndingWaits = true;
  // Held for good: the program is ending, and nothing may start a new file.
  gWork.lock();
}

bool EndingWaits() { return gEndingWaits; }

}  // namespace zolma
