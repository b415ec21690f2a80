// The hidden new files that a replace writes beside its target before it
// renames them over it: ".<name>.<process id>.<attempt>.tmp", the name cut to
// kTempBaseLength bytes. Both hosts make them by this rule, and both look for
// the ones a killed run left by it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zolma {

inline constexpr std::size_t kTempBaseLength = 100;
inline constexpr char kTempEnd[] = ".tmp";

// ".<name>.": the start of every new file's name for a target named base.
std::string TempNameStart(std::string_view base);

// The process id in what follows that start ("123.0.tmp" gives 123), or 0
// when the rest is not of that form.
unsigned long TempProcessId(std::string_view rest);

}  // namespace zolma
