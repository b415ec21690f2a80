// One read of the bytes waiting on a descriptor that poll found ready.
#pragma once

#include "console/key_queue.hpp"

namespace zolma {

// The bytes read, or the end of input (EIO after a hangup included); nothing
// when the read was interrupted.
KeyInput::Input ReadInputBytes(int input);

}  // namespace zolma
