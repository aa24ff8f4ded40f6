// File selection and opening.
#pragma once

#include "platform/backend.h"
#include "platform/window.h"

#include <string>
#include <vector>

// Paths are kept whole up to what the file system takes, never cut to a
// shorter name (a cut path names another file or folder).
constexpr std::size_t kPathMax = 4096;

const std::vector<pf::FileFilter>& ScenarioFilters();
const std::vector<pf::FileFilter>& OobFilters();

// Open (mode != 1) or Save As (mode 1) dialog starting in szDir. `buffer`
// holds the proposed name and receives the chosen path. Non-zero when chosen.
int FileDialog(pf::Win owner, std::string& buffer, std::size_t size,
               const std::vector<pf::FileFilter>& filters, int mode);
// name == nullptr: the user chooses the file. 0 when nothing was opened;
// when the file cannot be read, the file state and the working folder go
// back to what they were and the scenario shown stays as it was.
int OnOpenFile(pf::Win window, const char* name);
void OnCloseFile(pf::Win window);
