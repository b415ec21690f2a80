// The older 56-column catalogue layout: the backup, the layout test and the
// conversion. The question to the sysop is the editor's.
#pragma once

#include "catalogue/door_table.hpp"

namespace zolma {

// Copies "zolma.cfg" to "zolma.bak"; the CopyFile code (0 when made).
int BackupCatalogue();

// True when the first line of "zolma.cfg" is 80 characters long, or when the
// file has no first line (nothing to measure: an empty table saved earlier).
bool IsCurrentLayout();
// The same test of the catalogue's bytes as read whole.
bool IsCurrentLayoutOf(std::string_view bytes);

// A door read from a line of the older layout, as the conversion reads it:
// no PPE path, the other fields by the current reader's rules.
DoorEntry DoorFromOlderLine(std::string_view line);

// Rewrites "zolma.cfg" in the current layout, using the table as its working
// storage. Replaces the file as the save does.
void ConvertOlderLayout(DoorTable& table);

}  // namespace zolma
