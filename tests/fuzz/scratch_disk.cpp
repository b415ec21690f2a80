// Linked into every fuzz program in the place of the C library's calls that
// force written data to the disk. The scratch folder is thrown away when the
// program ends, so making its files durable buys nothing, and on an ordinary
// disk it costs about 10 ms a file: a target that saves a catalogue would run
// a few dozen times a second instead of thousands. The code under test still
// makes every call; a descriptor that is not open still fails.
#include <fcntl.h>

extern "C" int fsync(int descriptor) { return fcntl(descriptor, F_GETFD) == -1 ? -1 : 0; }

extern "C" int fdatasync(int descriptor) { return fcntl(descriptor, F_GETFD) == -1 ? -1 : 0; }
