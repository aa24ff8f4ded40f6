// File selection and opening.
#pragma once

#include "platform/backend.h"
#include "platform/window.h"

#include <string>
#include <vector>

extern std::string szScnFile; // current scenario file; empty for a new one
extern int ScnFileOpen;       // 1 when the scenario came from / was saved to szScnFile
extern std::string szDir;     // scenario directory, without drive, ending in "."
extern pf::Handle hcursor;    // cursor saved while the busy cursor shows

// Paths are kept whole up to what the file system takes, never cut to a
// shorter name (a cut path names another file or folder).
constexpr std::size_t kPathMax = 4096;

const std::vector<pf::FileFilter>& ScenarioFilters();
const std::vector<pf::FileFilter>& OobFilters();

// Open (mode != 1) or Save As (mode 1) dialog starting in szDir. `buffer`
// holds the proposed name and receives the chosen path. Non-zero when chosen.
int FileDialog(pf::Win owner, std::string& buffer, std::size_t size,
               const std::vector<pf::FileFilter>& filters, int mode);
// name == nullptr: the user chooses the file.
int OnOpenFile(pf::Win window, const char* name);
void OnCloseFile(pf::Win window);
