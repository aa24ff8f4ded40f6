// The scenario file writer: writes a document, merging with the lines of the
// previous version of its file so that every later section is kept line for
// line. No window.
#pragma once

#include "scenario/document.h"
#include "scenario/reader.h"
#include "scenario/saved_line.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scn {

// Where the new file goes: text with LF line ends.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual bool write(std::string_view text) = 0;
};

// Any writer with write(text) (pf::SafeWriter among them).
template <class Writer>
class SinkOf : public LineSink {
public:
    explicit SinkOf(Writer& w) : w_(w) {}
    bool write(std::string_view text) override { return w_.write(text); }

private:
    Writer& w_;
};

// Collects the file in memory.
class StringSink : public LineSink {
public:
    bool write(std::string_view text) override {
        out.append(text);
        return true;
    }
    std::string out;
};

enum class WriteResult {
    Ok,
    OldReadError,
    SinkError,
    LongLine, // an entry's line would be longer than the reader takes: nothing written
};

// Whether the writer looks for an entry whose line would be too long, or
// its caller has (FirstLongLine found none), so that the lists are not
// walked for it twice.
enum class LongLines { Check, Checked };

// Writes `d` to `out`. `old` is the previous version of the file (nullptr
// for none: a new scenario, whose file ends in two empty sections). When an
// entry's line would be too long, nothing is written and `why` (if given)
// names the entry. `unit_lines`, when not empty, are written (each without
// its line end) in place of the lines of d's Units entries: the unit lines
// of a document that kept them as read (KeptUnitLines), its list empty.
WriteResult WriteScenario(const Document& d, LineSource* old, LineSink& out,
                          LongLine* why = nullptr, LongLines check = LongLines::Check,
                          std::span<const std::string_view> unit_lines = {});

// The lines of a file that Save copies instead of writing them from the
// document: the blank-led lines right after the unit lines, which belong to
// no reserve group (`between`), and every line after the objective lines
// (`after`, a last line without a line end included as it is). Each is a
// whole line with its LF; a line the reader takes in pieces is joined again.
// `*_line` is the file line of the first of each (0: none).
struct CopiedLines {
    std::vector<std::string> between, after;
    int between_line = 0, after_line = 0;
    bool operator==(const CopiedLines&) const = default;
};
// Reads them from `in`, a file from its start, passing over what Save
// passes over. False when a read failed.
bool ReadCopiedLines(LineSource& in, CopiedLines& out);
// Writes `d` as WriteScenario does, with `copied` in place of the lines of
// an old file.
WriteResult WriteScenarioWith(const Document& d, const CopiedLines& copied, LineSink& out,
                              LongLine* why = nullptr, LongLines check = LongLines::Check);

} // namespace scn
