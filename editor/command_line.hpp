// The editor's command line: it takes no arguments of its own. -h/--help and
// -V/--version, each alone, are answered without touching the terminal or
// any file; any other argument that begins with "-" is refused; the rest are
// ignored.
#pragma once

#include "host/program_options.hpp"

namespace zolma {

const ProgramInfo& EditorProgramInfo();

}  // namespace zolma
