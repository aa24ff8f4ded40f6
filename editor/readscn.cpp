// ReadScnFile and LoadListBox over the document's reader.
#include "editor/readscn.h"

#include "editor/mainview.h"
#include "editor/oob_list.h"
#include "editor/state.h"
#include "platform/backend.h"
#include "scenario/check_rules.h"
#include "scenario/reader.h"

#include <cstdint>
#include <optional>

namespace {

void tell(pf::Win window, const std::string& text) {
    pf::message_box(window, text, "Quillmoor", pf::Icon::Information);
}

// Asked once the file is read and before anything of it is taken: a file
// whose header is no scenario's (an order-of-battle file chosen by
// mistake), or with lines that the reader split. The work's window and
// cursor stand aside while the user answers.
bool open_anyway(pf::Win window, const std::string& path, pf::Progress* progress) {
    const std::string name = path.substr(path.rfind('/') + 1);
    if (progress)
        progress->hold();
    const bool yes = pf::message_box(window, name + " does not look like a scenario file. Open it anyway?",
                                     "Quillmoor", pf::Icon::Question, pf::Buttons::YesNo) == pf::kResYes;
    if (progress)
        progress->resume();
    return yes;
}

// The lines of a file with a step of the work after every few: once the
// user cancels, the source ends as a failed read does, so that nothing of
// it is taken.
class SteppedSource : public scn::LineSource {
public:
    SteppedSource(scn::LineSource& in, pf::Progress& progress, std::uint64_t size)
        : in_(in), progress_(progress), size_(size) {}
    bool read_line(std::string& out, std::size_t limit) override {
        if (++lines_ % kLinesAStep == 0 &&
            !progress_.step(size_ ? static_cast<double>(bytes_) / static_cast<double>(size_) : 0.0))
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
    scn::LineSource& in_;
    pf::Progress& progress_;
    std::uint64_t size_;
    std::uint64_t bytes_ = 0;
    unsigned lines_ = 0;
    bool stopped_ = false;
};

void tell_interrupted_saves(pf::Win window, const std::string& path) {
    std::string text;
    for (const std::string& copy : pf::interrupted_save_copies(path))
        text += (text.empty() ? "" : "\n") + copy;
    if (!text.empty())
        tell(window, "An interrupted save of " + path + " left its old contents in\n" + text);
}

} // namespace

int ReadScnFile(pf::Win window, pf::Progress* progress) {
    pf::TextReader f;
    if (!f.open(szScnFile)) {
        tell(window, "Could not open scn file\n" + f.reason());
        return 0;
    }
    scn::DocSetFile(editor.doc, szScnFile, 1, szDir);
    scn::SourceOf<pf::TextReader> file(f);
    std::optional<SteppedSource> stepped;
    if (progress)
        stepped.emplace(file, *progress, static_cast<std::uint64_t>(f.stamp().size));
    scn::LineSource& in = stepped ? static_cast<scn::LineSource&>(*stepped) : file;
    const std::string path = szScnFile;
    const scn::ReadResult r = scn::ReadScenario(in, editor.doc, [&](const scn::ReadNotes& n) {
        return !scn::NotAScenario(n) || open_anyway(window, path, progress);
    });
    if (stepped && stepped->stopped())
        return 0;
    if (progress)
        progress->hold(); // what is left is short, and may tell the user something
    if (r == scn::ReadResult::Declined)
        return 0;
    if (r == scn::ReadResult::ReadError) {
        tell(window, f.changed() ? szScnFile + " changed while it was read"
                                 : "Could not read scn file\n" + szScnFile + "\n" + f.reason());
        return 0;
    }
    scn::DocSetStamp(editor.doc, f.stamp());
    if (editor.doc.notes.header_complete)
        SetCaption(window, szScnFile, false);
    tell_interrupted_saves(window, szScnFile);
    return 1;
}

int LoadListBox(pf::Win window, pf::Win list, int id, int side, pf::TextReader* file) {
    (void)list; // the model repaints the list control when redraw resumes
    pf::lb_suspend_redraw(window, id);
    int result = 1;
    if ((id == kIdUnits || id == kIdReserves) && file) {
        scn::SourceOf<pf::TextReader> in(*file);
        auto read = id == kIdUnits ? scn::ReadUnitSection : scn::ReadReserveSection;
        result = read(in, editor.doc, lastfileline) == scn::ReadResult::Ok ? 1 : 0;
    } else if (id == kIdOob) {
        pf::lb_clear(window, id);
        result = LoadOobList(window, side);
    } else {
        pf::lb_clear(window, id);
    }
    pf::lb_resume_redraw(window, id);
    return result;
}
