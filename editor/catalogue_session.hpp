// The steps that every session changing the catalogue takes on the files,
// the editor's on the screen and an import from the command line alike, so
// that both keep the same rules: what a killed run left is swept away first,
// the catalogue as it was is kept as zolma.bak, and the save replaces the
// file whole.
#pragma once

#include "catalogue/door_table.hpp"
#include "files/dos_files.hpp"

namespace zolma {

// Removes the hidden new files that a killed run left beside zolma.cfg and
// zolma.bak.
void SweepCatalogueLeftovers();

// Copies zolma.cfg to zolma.bak with its date and time: the CopyFile code,
// 0 when made. read, when given, is zolma.cfg as the run read it whole: the
// copy is made from those bytes rather than the file read again.
int BackUpCatalogueAtStart(const FileContents* read = nullptr);

// Writes zolma.cfg anew from the table (SaveDoorTable): a failure throws
// RunFailure and leaves the old file whole.
void SaveCatalogue(const DoorTable& table, DeletedDoors deleted = DeletedDoors::kLeftOut);

}  // namespace zolma
