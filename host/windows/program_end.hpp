// Work that an end of the program from outside (the console window closed,
// the session ending) must not cut off half way, such as a file replaced:
// the control handler waits for it before the program ends.
#pragma once

namespace zolma {

class WorkThatMustFinish {
 public:
  WorkThatMustFinish();
  ~WorkThatMustFinish();
  WorkThatMustFinish(const WorkThatMustFinish&) = delete;
  WorkThatMustFinish& operator=(const WorkThatMustFinish&) = delete;
};

// Returns once no such work runs; from then on none starts.
void WaitForWorkThatMustFinish();

// Whether an end waits in WaitForWorkThatMustFinish.
bool EndingWaits();

}  // namespace zolma
