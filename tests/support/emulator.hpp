// A cross build runs its tests under an emulator (qemu-user). The programs
// the tests start are then scripts that run them under it (tests/CMakeLists.txt);
// a program started by its own path needs the emulator's words before it.
#pragma once

#include <string>
#include <vector>

namespace zolma {

#ifdef ZOLMA_TEST_EMULATOR
inline constexpr bool kTestsUnderEmulator = true;
inline std::vector<std::string> EmulatorWords() { return {ZOLMA_TEST_EMULATOR}; }
#else
inline constexpr bool kTestsUnderEmulator = false;
inline std::vector<std::string> EmulatorWords() { return {}; }
#endif

}  // namespace zolma
