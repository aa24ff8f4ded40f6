// Unit lines kept as they were read. A unit line in the form Save writes
// (one blank between its fields, plain decimals that its fields hold,
// nothing after the last) comes out of Open and Save byte for byte as it
// went in, so a save of a document that did not change can sort the lines
// themselves into the Units list's order and write them back, instead of
// turning each into an entry and the entry into a line again.
#pragma once

#include "os/big_alloc.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scn {

struct KeptUnitLines {
    bool kept = false;
    pf::BigString file; // the file as read
    pf::BigString rest; // the file without its unit lines
    // The unit lines in list order, without line ends (into `file`).
    pf::BigVector<std::string_view> lines;
};

// Takes the unit lines out of k.file, sorted as the Units list sorts their
// entries (ASCII letters without regard to case, then file order), and puts
// every other line into k.rest; k.kept tells whether it did. It does not
// when lines 1 to 9 are not nine whole lines of at most 98 characters, or a
// unit line is not in Save's form or longer than 98 characters: then the
// file is to be read as any other. `meanwhile`, when given, is called on
// this thread once the lines are kept and k.rest is made, while they are
// merged into order on a thread of their own.
void KeepUnitLines(KeptUnitLines& k, const std::function<void()>& meanwhile = {});

// Appends the Units entry of a unit line (without its line end) in Save's
// form, made from its characters with no number parsed or formatted; false,
// with nothing appended, for a line in any other form.
bool AppendEntryOfUnitLine(std::string& out, std::string_view line);
// The same as a text of its own; empty for a line in any other form.
std::string EntryOfUnitLine(std::string_view line);

} // namespace scn
