// Open and Save of scenario files, for every caller: the editor's File menu,
// its recovery writer and its restore, and qmscn. The file is read once, and
// written through the safe writer merged with the later sections of its
// source; the texts told to the user are made here. No window: the callers
// show them (a message box, standard error) or keep them.
#pragma once

#include "os/file_stamp.h"
#include "scenario/document.h"
#include "scenario/kept_unit_lines.h"
#include "scenario/writer.h"

#include <functional>
#include <string>
#include <vector>

namespace scn {

// How the texts read: in a message box (a path on a line of its own) or on
// standard error (a path before its reason).
enum class Voice { Box, Console };

struct OpenReport {
    enum class Outcome {
        Opened,
        Missing,  // nothing has that name
        Failed,   // could not be opened or read: `error` says why
        Declined, // `accept` turned it down
        Stopped,  // `step` stopped the reading
    };
    Outcome outcome = Outcome::Failed;
    std::string error;           // Missing and Failed
    pf::FileStamp stamp;         // Opened: what was read
    // Opened: the copies of its old bytes that cut-off saves left beside it.
    std::vector<std::string> interrupted;
    bool opened() const { return outcome == Outcome::Opened; }
};

// Reads the scenario file `path` into `d` once, starting from d's record and
// lists as the reader does. `accept`, when given, sees the reader's notes
// (the not-a-scenario test is made from them) before anything goes into
// `d`. The file state is not touched: the caller sets it with the stamp.
// When the read fails, `d` is as it was. `step`, when given, is called
// every few thousand lines with the share of the file read so far (0 to 1);
// once it returns false the reading stops, with `d` as it was.
OpenReport OpenScenario(const std::string& path, Document& d, Voice voice,
                        const std::function<bool(const ReadNotes&)>& accept = {},
                        const std::function<bool(double read)>& step = {});

// Reads `path` as OpenScenario does, the file read whole into `kept`. When
// its unit lines can be kept as read (KeepUnitLines), they stay in `kept`
// and the Units list stays empty, for a Save of the document unchanged
// (SaveRequest::kept) to write them back; else `kept` is left empty and the
// file is read again by OpenScenario.
OpenReport OpenScenarioKeepingUnits(const std::string& path, Document& d, Voice voice, KeptUnitLines& kept);

// "An interrupted save of PATH left its old contents in ..." for the copies
// of an OpenReport; one text per box, one line per copy on the console.
std::vector<std::string> InterruptedSavesTexts(const std::string& path, const std::vector<std::string>& copies,
                                               Voice voice);

// What Save does when the source (the file whose later sections are carried
// over) cannot be opened, or another program changed it since it was read
// or last written.
enum class SourceTrouble {
    // File, Save: asks. Unreadable: "save without its sections?"; changed,
    // when the target is the scenario's own file: "save over it, carrying
    // the sections as they are now?". No writes nothing.
    Ask,
    // qmscn: writes nothing, told; one that can no longer be looked at
    // counts as changed.
    Refuse,
    // The recovery file: written without the source's sections, untold.
    LeaveOut,
};

struct SaveRequest {
    std::string target;
    // Merged with MergeSource(doc) when doc.ScnFileOpen, unless `copied` stands
    // in for its lines.
    const CopiedLines* copied = nullptr;
    // What OpenScenarioKeepingUnits kept of the document, which has not
    // changed since: its unit lines are written from it, and the source's
    // lines are taken from the bytes read (once the source is found
    // unchanged) instead of read again.
    const KeptUnitLines* kept = nullptr;
    SourceTrouble trouble = SourceTrouble::Refuse;
    // Ask: shows the question, true for yes.
    std::function<bool(const std::string& question)> ask;
};

struct SaveReport {
    bool written = false; // the target holds the new file
    bool durable = false; // and its name is on disk (may not survive a power loss when not)
    bool merged = false;  // the source's later sections were carried over
    // Told to the user: why nothing was written (empty when a question was
    // answered No), or, when written but not durable, that it may not last.
    std::string error;
    std::string cause; // the safe writer's own text of what failed, when it failed
    std::string note;  // said of a save that succeeded all the same
    pf::FileStamp stamp; // written: what the new file holds
};

// Writes `d` to `request.target` as Save does: nothing when a unit or member
// line would be too long; merged with the source's later sections; through
// the safe writer, so the old target stays as it was on any failure.
SaveReport SaveScenario(const Document& d, const SaveRequest& request, Voice voice);

// Whether two paths name one file (the same text when either is missing).
bool SameFile(const std::string& a, const std::string& b);

} // namespace scn
