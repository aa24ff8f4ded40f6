// Finding the help document: the places it is looked for, in order, and
// the test that a file of its name is ours.
#pragma once

#include <string>
#include <vector>

namespace pf {

struct HelpPlace {
    std::string folder;
    std::string what; // "installed data folder", ...
};

// The current folder; empty when it cannot be told. Taken first thing at
// start-up, before anything changes it (Open does), it is the folder the
// program was started from.
std::string current_folder();
// The installed data folder (found from where the executable is), the
// executable's own folder, and `start_folder`, the folder the program was
// started from (none when empty). A scenario's folder is never among them.
std::vector<HelpPlace> help_places(const std::string& start_folder);

struct HelpLookup {
    std::string path;                // the document found; empty when none
    std::vector<std::string> looked; // one line per place, with what was there
};
HelpLookup find_help(const std::string& name, const std::vector<HelpPlace>& places);
// A regular file that carries our help document's mark near its start.
bool is_our_help(const std::string& path);

} // namespace pf
