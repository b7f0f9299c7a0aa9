/*
 * Holds the run's engine choice and its companion element sets in file-local state, which
 * start_engine fills. It sets the engine on the DefaultModel, reads the companion file for an
 * engine that needs one, then sets the model again with the sets attached. run_engine hands that
 * same choice to every model made later, so models made before start_engine get the default
 * RunChoice.
 */
#include "screen/engine_choice.h"

#include <cstdlib>
#include <cstring>

#include "data/element_files.h"
#include "data/omm.h"
#include "data/tables.h"
#include "orbit/engine.h"
#include "screen/default_model.h"

namespace screen {

namespace {
// The companion sets of the run; models point at them.
std::vector<data::OmmRecord> CompanionSets;
// What start_engine chose.
orbit::EngineChoice RunChoice;
// Names listed in the note before it only counts the rest.
constexpr int NoteNames = 8;
}  // namespace

orbit::EngineChoice run_engine() { return RunChoice; }

int start_engine(orbit::Engine engine, std::string& note, std::string& error) {
    note.clear();
    // The companion pointer is reset first, so a failed read, or an engine that reads no
    // companion, leaves the model without companion sets.
    RunChoice = {engine, nullptr};
    orbit::use_engine(DefaultModel, RunChoice);
    if (!orbit::engine_reads_companion(engine)) return 0;
    // Cleared before reading, so a second start_engine does not keep the sets of the first.
    CompanionSets.clear();
    // On a failed read, RunChoice keeps its null companion and the caller gets 1, with the reason
    // in error.
    if (data::read_companion(data::SatFileName, CompanionSets, error) != data::OmmRead) return 1;
    // Models keep this pointer to the file-local vector, and only start_engine changes the vector.
    RunChoice.companion = &CompanionSets;
    orbit::use_engine(DefaultModel, RunChoice);

    int missing = 0;
    std::string names;
    for (const data::SatRecord& rec : data::SatTable) {
        if (data::is_empty(rec)) continue;
        double bstar = 0.0;
        // A record with a companion set is not counted; B* is fetched only to test that a set
        // exists.
        if (orbit::companion_bstar(&CompanionSets, rec, bstar)) continue;
        if (missing < NoteNames) {
            // strnlen bounds the name by the field's size, because the field need not end in a
            // zero; the blanks padding it are then trimmed.
            std::string name(rec.name, strnlen(rec.name, sizeof rec.name));
            while (!name.empty() && name.back() == ' ') name.pop_back();
            names += (missing ? ", " : "") + name;
        }
        ++missing;
    }
    if (missing == 0) return 0;
    // Example: 11 missing satellites give eight names followed by " and 3 more".
    if (missing > NoteNames) names += " and " + std::to_string(missing - NoteNames) + " more";
    note = "sgp4: " + std::to_string(missing) + (missing == 1 ? " satellite has" : " satellites have") +
           " no full element set in " + data::companion_path(data::SatFileName) + " and run" +
           (missing == 1 ? "s" : "") + " with B* = 0: " + names;
    return 0;
}

}  // namespace screen
