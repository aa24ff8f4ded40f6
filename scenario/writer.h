// The scenario file writer: writes a document, merging with the lines of the
// previous version of its file so that every later section is kept line for
// line. No window.
#pragma once

#include "scenario/document.h"
#include "scenario/reader.h"
#include "scenario/saved_line.h"

#include <string>
#include <string_view>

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

// Writes `d` to `out`. `old` is the previous version of the file (nullptr
// for none: a new scenario, whose file ends in two empty sections). When an
// entry's line would be too long, nothing is written and `why` (if given)
// names the entry.
WriteResult WriteScenario(const Document& d, LineSource* old, LineSink& out,
                          LongLine* why = nullptr);

} // namespace scn
