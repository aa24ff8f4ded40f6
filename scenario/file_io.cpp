#include "scenario/file_io.h"

#include "os/cp1252.h"
#include "os/textfile.h"
#include "scenario/reader.h"
#include "scenario/saved_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

namespace scn {

namespace {

// A text for the console goes out as UTF-8; a box's stays as the file's bytes.
std::string voiced(Voice voice, std::string text) {
    return voice == Voice::Console ? pf::cp1252_to_utf8(text) : text;
}

// "Could not open scn file", then the path and why, as each voice puts it.
std::string cannot_open(Voice voice, const std::string& path, const std::string& why) {
    return voice == Voice::Console ? voiced(voice, "Could not open scn file\n" + path + ": " + why)
                                   : "Could not open scn file\n" + why;
}

// A name that leads nowhere: the console names the path as it was given.
std::string not_found(Voice voice, const std::string& path, int err) {
    if (voice == Voice::Box)
        return "Could not open scn file\n" + std::string(std::strerror(err));
    return "Could not open scn file\n" + path + ": " + (err == ENOENT ? "No such file" : std::strerror(err));
}

std::string read_failed(Voice voice, const std::string& path, const pf::TextReader& f) {
    if (f.changed())
        return voiced(voice, path + " changed while it was read");
    return voiced(voice, "Could not read scn file\n" + path + (voice == Voice::Console ? ": " : "\n") + f.reason());
}

// The lines of a file with a step of the caller's work after every few:
// once the step says stop, the source ends as a failed read does, so that
// nothing of the file is taken.
class SteppedSource : public LineSource {
public:
    SteppedSource(LineSource& in, const std::function<bool(double)>& step, std::uint64_t size)
        : in_(in), step_(step), size_(size) {}
    bool read_line(std::string& out, std::size_t limit) override {
        if (++lines_ % kLinesAStep == 0 &&
            !step_(size_ ? static_cast<double>(bytes_) / static_cast<double>(size_) : 0.0))
            stopped_ = true;
        if (stopped_)
            return false;
        const bool got = in_.read_line(out, limit);
        bytes_ += out.size();
        return got;
    }
    bool eof() const override { return stopped_ || in_.eof(); }
    bool error() const override { return stopped_ || in_.error(); }
    bool unchanged() override { return !stopped_ && in_.unchanged(); }
    bool stopped() const { return stopped_; }

private:
    static constexpr unsigned kLinesAStep = 4096;
    LineSource& in_;
    const std::function<bool(double)>& step_;
    std::uint64_t size_;
    std::uint64_t bytes_ = 0;
    unsigned lines_ = 0;
    bool stopped_ = false;
};

// Opens `path` for Open; false with the failure in `r`.
bool open_for_reading(const std::string& path, Voice voice, pf::TextReader& f, OpenReport& r) {
    if (const int err = pf::file_lookup(path)) {
        r.outcome = err == ENOENT ? OpenReport::Outcome::Missing : OpenReport::Outcome::Failed;
        r.error = not_found(voice, path, err);
        return false;
    }
    if (!f.open(path)) {
        r.error = cannot_open(voice, path, f.reason());
        return false;
    }
    return true;
}

void opened(const std::string& path, const pf::TextReader& f, OpenReport& r) {
    r.outcome = OpenReport::Outcome::Opened;
    r.stamp = f.stamp();
    r.interrupted = pf::interrupted_save_copies(path);
}

} // namespace

OpenReport OpenScenario(const std::string& path, Document& d, Voice voice,
                        const std::function<bool(const ReadNotes&)>& accept,
                        const std::function<bool(double)>& step) {
    OpenReport r;
    pf::TextReader f;
    if (!open_for_reading(path, voice, f, r))
        return r;
    SourceOf<pf::TextReader> file(f);
    std::optional<SteppedSource> stepped;
    if (step)
        stepped.emplace(file, step, static_cast<std::uint64_t>(f.stamp().size));
    LineSource& in = stepped ? static_cast<LineSource&>(*stepped) : file;
    switch (ReadScenario(in, d, accept)) {
    case ReadResult::Declined: r.outcome = OpenReport::Outcome::Declined; return r;
    case ReadResult::ReadError:
        if (stepped && stepped->stopped())
            r.outcome = OpenReport::Outcome::Stopped;
        else
            r.error = read_failed(voice, path, f);
        return r;
    case ReadResult::Ok: break;
    }
    opened(path, f, r);
    return r;
}

OpenReport OpenScenarioKeepingUnits(const std::string& path, Document& d, Voice voice, KeptUnitLines& kept) {
    OpenReport r;
    kept = KeptUnitLines{};
    pf::TextReader f;
    if (!open_for_reading(path, voice, f, r))
        return r;
    if (!f.read_all(kept.file)) {
        kept = KeptUnitLines{};
        r.error = read_failed(voice, path, f);
        return r;
    }
    // The rest of the file is read while the unit lines are put in order.
    KeepUnitLines(kept, [&] {
        pf::TextReader bytes;
        bytes.open_memory(kept.rest);
        SourceOf<pf::TextReader> lines(bytes);
        ReadScenario(lines, d); // bytes in memory: the read does not fail
    });
    if (!kept.kept) {
        // Read as Open reads it, with no copy of the file held meanwhile.
        kept = KeptUnitLines{};
        f.close();
        return OpenScenario(path, d, voice);
    }
    opened(path, f, r);
    return r;
}

std::vector<std::string> InterruptedSavesTexts(const std::string& path, const std::vector<std::string>& copies,
                                               Voice voice) {
    const std::string lead = "An interrupted save of " + path + " left its old contents in";
    std::vector<std::string> out;
    if (voice == Voice::Console) {
        for (const std::string& copy : copies)
            out.push_back(voiced(voice, lead + " " + copy));
        return out;
    }
    std::string text;
    for (const std::string& copy : copies)
        text += (text.empty() ? "" : "\n") + copy;
    if (!text.empty())
        out.push_back(lead + "\n" + text);
    return out;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return a == b;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// The source as Save finds it: opened into `old`, or why it is left out.
enum class Source { Merge, Without, Stop };

Source open_source(const Document& d, const SaveRequest& q, Voice voice, pf::TextReader& old, SaveReport& r) {
    const std::string& from = MergeSource(d);
    if (!old.open(from)) {
        switch (q.trouble) {
        case SourceTrouble::LeaveOut: return Source::Without;
        case SourceTrouble::Refuse: r.error = cannot_open(voice, d.szScnFile, old.reason()); return Source::Stop;
        case SourceTrouble::Ask:
            return q.ask("Could not open scn file " + d.szScnFile + "\n" + old.reason() +
                         "\nSave without the sections of it that the editor does not show?")
                       ? Source::Without
                       : Source::Stop;
        }
    }
    if (!d.stamp.known)
        return Source::Merge;
    switch (q.trouble) {
    case SourceTrouble::LeaveOut:
        return pf::CheckStamp(from, d.stamp) == pf::StampCheck::Changed ? Source::Without : Source::Merge;
    case SourceTrouble::Refuse:
        // Its later sections are carried over only from the file that was read.
        if (pf::CheckStamp(from, d.stamp) == pf::StampCheck::Same)
            return Source::Merge;
        r.error = voiced(voice, d.szScnFile + " changed while it was read; nothing was written.");
        return Source::Stop;
    case SourceTrouble::Ask:
        // Save As elsewhere leaves the changed file as it is: nothing to ask.
        if (!SameFile(q.target, d.szScnFile) || pf::CheckStamp(from, d.stamp) != pf::StampCheck::Changed)
            return Source::Merge;
        return q.ask(d.szScnFile + " was changed by another program since it was opened. Save over it, "
                                   "carrying over the later sections as they are now?")
                   ? Source::Merge
                   : Source::Stop;
    }
    return Source::Merge;
}

std::string old_read_failed(const Document& d, Voice voice, const pf::TextReader& old) {
    const std::string& from = MergeSource(d);
    if (old.changed())
        return voiced(voice, from + (voice == Voice::Console ? " changed while it was read; nothing was written."
                                                             : " changed while it was read\nThe file was not saved."));
    return voiced(voice, "Could not read scn file " + from + "\n" + old.reason() + "\nThe file was not saved.");
}

// One write of the whole file; false with `again` set when the source failed
// and the file is to be written once more without it.
bool write_once(const Document& d, const SaveRequest& q, Voice voice, bool merge, SaveReport& r, bool& again) {
    pf::TextReader old;
    if (merge) {
        switch (open_source(d, q, voice, old, r)) {
        case Source::Stop: return false;
        case Source::Without: merge = false; break;
        case Source::Merge: break;
        }
    }
    pf::SafeWriter out;
    if (!out.open(q.target)) {
        r.cause = out.error();
        r.error = voiced(voice, "Could not open new file\n" + out.error());
        return false;
    }
    const KeptUnitLines* kept = q.kept && q.kept->kept ? q.kept : nullptr;
    pf::TextReader kept_bytes;
    if (kept)
        kept_bytes.open_memory(kept->rest);
    SourceOf<pf::TextReader> old_lines(kept ? kept_bytes : old);
    SinkOf<pf::SafeWriter> sink(out);
    // SaveScenario has looked for the long lines before anything was touched.
    const LongLines checked = LongLines::Checked;
    const std::span<const std::string_view> unit_lines =
        kept ? std::span<const std::string_view>(kept->lines) : std::span<const std::string_view>();
    const WriteResult wrote =
        q.copied ? WriteScenarioWith(d, *q.copied, sink, nullptr, checked)
                 : WriteScenario(d, merge ? &old_lines : nullptr, sink, nullptr, checked, unit_lines);
    if (wrote == WriteResult::OldReadError) {
        out.abort();
        again = q.trouble == SourceTrouble::LeaveOut;
        if (!again)
            r.error = old_read_failed(d, voice, old);
        return false;
    }
    old.close();
    r.merged = merge || q.copied;
    if (!out.commit()) {
        r.cause = out.error();
        if (!out.replaced()) {
            r.error = voiced(voice, "Could not save the file\n" + out.error());
            return false;
        }
        // The new file is in place; only its name may not yet be on disk.
        r.error = voiced(voice, "The file was saved, but may not survive a power loss.\n" + out.error());
    } else {
        r.durable = true;
    }
    r.written = true;
    r.note = voiced(voice, out.note());
    r.stamp = out.stamp();
    return true;
}

} // namespace

SaveReport SaveScenario(const Document& d, const SaveRequest& request, Voice voice) {
    SaveReport r;
    // A line the reader would split is never written: nothing is touched.
    if (std::optional<LongLine> too_long = FirstLongLine(d)) {
        r.error = voiced(voice, LongLineMessage(*too_long));
        return r;
    }
    bool again = false;
    if (!write_once(d, request, voice, d.ScnFileOpen != 0 && !request.copied, r, again) && again)
        write_once(d, request, voice, false, r, again);
    return r;
}

} // namespace scn
