// Where the recovery files live and what is known about them. Each editing
// run has a name of its own; its files in the recovery folder are
// NAME.scn (the scenario as Save would write it), NAME.map (the map's
// picture and fit, as the scenario's ".map" file holds them, when they
// changed in the run: the scenario file stays one Open reads), NAME.info (the
// scenario's path, when the editing began, the runs whose recovery it took
// over) and NAME.lock (locked while the run lives). No window.
#pragma once

#include <ctime>
#include <string>
#include <vector>

// $XDG_STATE_HOME/qmedt, else ~/.local/state/qmedt.
std::string RecoveryFolder();

struct RecoveryInfo {
    std::string path;              // the scenario's file; empty for a new scenario
    std::time_t began = 0;         // when the unsaved editing began
    std::vector<std::string> took; // runs whose recovery this one took over
};

std::string InfoText(const RecoveryInfo& info);
// False when the text is not a record of ours.
bool ParseInfo(const std::string& text, RecoveryInfo& info);

struct RecoveryRun {
    std::string name;
    std::string folder;
    RecoveryInfo info;
    bool info_read = false; // the record could be read
    std::string scn() const { return folder + "/" + name + ".scn"; }
    std::string info_file() const { return folder + "/" + name + ".info"; }
    std::string map() const { return folder + "/" + name + ".map"; }
    std::string lock() const { return folder + "/" + name + ".lock"; }
};

// Makes the folder (mode 0700) when missing and takes a name no run used
// before, holding its lock. `fd` gets the lock's descriptor (-1 when none
// could be made: the run still has a name, and writing will fail).
std::string NewRunName(const std::string& folder, std::time_t now, int& fd);

// The runs of editors no longer running that left a recovery file, the
// newest first, without those another of them took over. Lock files of
// ended runs that left nothing are removed on the way. `own` is skipped.
std::vector<RecoveryRun> EndedRuns(const std::string& folder, const std::string& own);
// The map's record the run kept (`text`, empty when its picture was taken
// away); false when it kept none (its scenario's own ".map" file holds it)
// or it cannot be read as a regular file.
bool ReadRunMap(const RecoveryRun& run, std::string& text);
// Removes a run's files and those of the runs it took over.
void RemoveRun(const std::string& folder, const RecoveryRun& run);
void RemoveRunFiles(const std::string& folder, const std::string& name, bool with_lock);
