// Shared state of the editors: the import mode chosen in the keplerian
// editor menu and the flag that says the satellite file was written.
#pragma once

namespace editors {

// How an import merges element sets into the satellite table.
enum ImportModeValue : int { ImportUpdate = 0, ImportReloadAll = 1, ImportReplace = 2 };

inline int ImportMode = ImportUpdate;
// Set by every function that writes the satellite file; the keplerian
// editor menu reloads the tables and restarts the panel's searches.
inline bool KepfileChanged = false;

inline void reset_editors_state() {
    ImportMode = ImportUpdate;
    KepfileChanged = false;
}

}  // namespace editors
