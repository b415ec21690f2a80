/*
 * Thin steps that fix which files a session works on, the catalogue and its backup, and that make
 * the backup from bytes already in memory when the caller has them.
 */
#include "editor/catalogue_session.hpp"

#include "catalogue/older_layout.hpp"
#include "files/dos_files.hpp"
#include "files/file_helpers.hpp"

namespace zolma {

void SweepCatalogueLeftovers() {
  const std::string_view names[] = {kCatalogueName, kBackupName};
  RemoveLeftoverTemporaries(names);
}

int BackUpCatalogueAtStart(const FileContents* read) {
  if (read == nullptr) return BackupCatalogue();
  int code = 0;
  return CopyFileFrom(*read, kBackupName, code);
}

void SaveCatalogue(const DoorTable& table, DeletedDoors deleted) { SaveDoorTable(table, deleted); }

}  // namespace zolma
