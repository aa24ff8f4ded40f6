// The scenario as a document: the record, the Units and Reserves entries
// and the file state, with one path for every change. Each change is told,
// after it is made, to every observer, with what an undo needs to reverse
// it. No window: the editor's list controls show these entries as they are.
#pragma once

#include "os/file_stamp.h"
#include "scenario/liststore.h"
#include "scenario/scnfile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scn {

enum class List { Units, Reserves };
// An entry's identity: stays with the entry while indexes shift.
using EntryId = std::uint64_t;

// What the reader saw that the record and lists do not keep, for checks.
struct ReadNotes {
    bool read = false;             // the document was read from a file
    int lines = 0;                 // physical lines of the file read
    bool header_complete = false;  // the file went past line 9
    bool header_numberless[10] = {}; // line n (3..9) where no number was found
    std::size_t title_length = 0;  // the title's length before it was cut
    std::vector<int> split_lines;  // lines of the known sections longer than 98 characters
    // Header, unit, reserve and objective lines with a number after their
    // last field, ascending.
    std::vector<int> extra_lines;
    int objective_run = 0;         // lines in the objective run, kept or not
    std::vector<int> objective_lines; // file line of each objective kept
    EntryId first_id = 0;          // id of the first entry read
    std::vector<int> entry_lines;  // file line of entry first_id + i
    // Member lines that did not begin with two blanks, by entry: Save writes
    // them back as they were read.
    std::unordered_map<EntryId, std::string> member_lines;
    int line_of(EntryId id) const {
        return id >= first_id && id - first_id < entry_lines.size() ? entry_lines[id - first_id] : 0;
    }
};

struct DocChange;

struct Document {
    SCNFILE scn_file{};
    pf::ListStore units;    // kept in text order
    pf::ListStore reserves; // each header followed by its members
    std::string szScnFile;  // the file; empty for a new scenario
    int ScnFileOpen = 0;    // 1 when Save merges with szScnFile
    std::string szDir;      // scenario directory, ending in "."
    // The file whose later sections Save copies, when not szScnFile itself
    // (a restored recovery file); empty for szScnFile.
    std::string merge_file;
    // What the file Save merges with was when it was last read or written:
    // another program's change since is found before Save merges with it.
    pf::FileStamp stamp;
    ReadNotes notes;
    // What is kept beside the file rather than in it (the map's picture and
    // how the grid fits it, as the text of that file): Save never writes it
    // into the scenario file, but it changes through the change path, so
    // that each change is a step of the history.
    std::string beside;

    EntryId next_id = 1;
    struct Observer {
        int token;
        std::function<void(const Document&, const DocChange&)> fn;
    };
    std::vector<Observer> observers;
    int next_token = 1;
};

pf::ListStore& Entries(Document& d, List l);
const pf::ListStore& Entries(const Document& d, List l);

enum class ChangeKind {
    Inserted, // entry `id` at `index` (text)
    Removed,  // entry `id` was at `index` (old_text)
    Replaced, // entry `id` at `index` now holds text (old_text before)
    Reset,    // the whole list was replaced: `count` entries now, `old_count` before
    Record,   // record field(s) `field` changed (old_record before)
    File,     // file name, open flag or directory changed (old_* before)
    Selected, // code selected entry `index` (-1: none) of `list`
    Beside,   // what is kept beside the file changed: `text` now (old_text before)
};

// Which part of the record a Record change touched.
enum class Field { All, Title, Date, Time, Turns, FirstTurn, Victory, Objectives };

struct DocChange {
    ChangeKind kind = ChangeKind::Inserted;
    List list = List::Units;
    int index = -1;
    int count = 1;
    int old_count = 0;
    EntryId id = 0;
    std::string_view text;
    std::string old_text;
    Field field = Field::All;
    const SCNFILE* old_record = nullptr;
    std::string old_file;
    int old_open = 0;
    std::string old_dir;
    std::string old_merge;
};

int DocObserve(Document& d, std::function<void(const Document&, const DocChange&)> fn);
void DocUnobserve(Document& d, int token);

// Units: after every entry that sorts equal or before; Reserves: at the
// end. Returns the index.
int DocAdd(Document& d, List l, std::string_view text);
// At index (0..size), never sorted; id 0 gives a new identity. -1 when the
// index is out of range.
int DocInsert(Document& d, List l, int index, std::string_view text, EntryId id = 0);
bool DocErase(Document& d, List l, int index);
// New text at index, in place: the entry keeps its identity and place.
bool DocReplace(Document& d, List l, int index, std::string_view text);
void DocClear(Document& d, List l);
// The list becomes `entries` (their tags are their identities).
void DocLoad(Document& d, List l, pf::ListStore&& entries);
void DocSetRecord(Document& d, const SCNFILE& s, Field f);
// The file state; `merge` names the file Save merges with when it is not
// `name` (empty: `name` itself).
void DocSetFile(Document& d, std::string name, int open, std::string dir, std::string merge = {});
// The same, with what the file Save merges with was when it was read: a
// file opened sets its whole state in one change.
void DocSetFile(Document& d, std::string name, int open, std::string dir, std::string merge,
                const pf::FileStamp& stamp);
// The file Save merges with when ScnFileOpen is set.
const std::string& MergeSource(const Document& d);
// What that file was when it was read or written (told as a File change; a
// DocSetFile that names another file to merge with forgets it).
void DocSetStamp(Document& d, const pf::FileStamp& stamp);
void DocSelect(Document& d, List l, int index);
// What is kept beside the file becomes `text` (told even when it is the same).
void DocSetBeside(Document& d, std::string text);

// A fresh identity for an entry made outside the change path (the reader).
EntryId DocNewId(Document& d);

// Back to a new, empty document (observers stay).
void DocReset(Document& d);

} // namespace scn
