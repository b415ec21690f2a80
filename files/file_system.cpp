/*
 * Picks the file system in use: null means the host's, and nested overrides must end in reverse
 * order.
 */
#include "files/file_system.hpp"

namespace zolma {

namespace {

FileSystem* inUse = nullptr;

}  // namespace

FileSystem& CurrentFileSystem() { return inUse != nullptr ? *inUse : HostFileSystem(); }

FileSystemInUse::FileSystemInUse(FileSystem& fileSystem) : previous_(inUse) { inUse = &fileSystem; }

FileSystemInUse::~FileSystemInUse() { inUse = previous_; }

}  // namespace zolma
