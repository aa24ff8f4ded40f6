// The scenario file reader: fills a document from any source of lines, by
// the rules of File, Open. No window.
#pragma once

#include "scenario/document.h"

#include <cstddef>
#include <functional>
#include <string>

namespace scn {

// Lines as a C text stream gives them (fgets): at most limit - 1
// characters, up to and including the LF.
class LineSource {
public:
    virtual ~LineSource() = default;
    // False when nothing was read.
    virtual bool read_line(std::string& out, std::size_t limit) = 0;
    // True once a read has tried to read past the end.
    virtual bool eof() const = 0;
    // True when a read failed for a reason other than the end.
    virtual bool error() const = 0;
    // Looked at once the reading is done: false (and error() true) when
    // the file read changed while it was read.
    virtual bool unchanged() { return true; }
};

// Any reader with the same three calls (pf::TextReader among them).
template <class Reader>
class SourceOf : public LineSource {
public:
    explicit SourceOf(Reader& r) : r_(r) {}
    bool read_line(std::string& out, std::size_t limit) override { return r_.read_line(out, limit); }
    bool eof() const override { return r_.eof(); }
    bool error() const override { return r_.error(); }
    bool unchanged() override {
        if constexpr (requires { r_.unchanged(); })
            return r_.unchanged();
        return true;
    }

private:
    Reader& r_;
};

constexpr std::size_t kLineBuf = 100; // one line of at most 99 characters

enum class ReadResult {
    Ok,        // read to its end (or it ended within the header: then the
               // lists stayed as they were)
    ReadError, // a read failed: the document is as it was before
    Declined,  // `accept` turned the file down: the document is as it was
};

// Reads a scenario from `in` into `d`, starting from d's record and lists:
// a header line with missing numbers keeps the values before it, and a file
// that ends within nine lines leaves the lists and objectives as they were.
// The file state is not touched. `accept`, when given, sees what the reader
// noted before anything is put into `d`, and may turn the file down.
ReadResult ReadScenario(LineSource& in, Document& d,
                        const std::function<bool(const ReadNotes&)>& accept = {});

// What the reader notes of lines 1 to 9 alone (read, lines, header_complete,
// header_numberless, title_length), without reading further.
ReadNotes ReadHeaderNotes(LineSource& in);

} // namespace scn
