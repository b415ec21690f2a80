#include "editor/catalogue_session.hpp"

#include "catalogue/older_layout.hpp"
#include "files/dos_files.hpp"

namespace zolma {

void SweepCatalogueLeftovers() {
  RemoveLeftoverTemporaries(kCatalogueName);
  RemoveLeftoverTemporaries(kBackupName);
}

int BackUpCatalogueAtStart() { return BackupCatalogue(); }

void SaveCatalogue(const DoorTable& table, DeletedDoors deleted) { SaveDoorTable(table, deleted); }

}  // namespace zolma
