// The diff and the three-way merge of arbitrary files (the input cut in
// three at its first two NUL bytes): a file against itself has no change; a
// merge in which only one side changed anything is that side, without a
// conflict; and the merged scenario is written without a fault.
#include "os/textfile.h"
#include "scenario/diff.h"
#include "scenario/merge.h"
#include "scenario/writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "diff_fuzz: %s\n", what);
        std::abort();
    }
}

scn::Version read(std::string_view bytes) {
    pf::TextReader r1, r2;
    r1.open_memory(bytes);
    r2.open_memory(bytes);
    scn::SourceOf<pf::TextReader> s1(r1), s2(r2);
    scn::Version v;
    check(scn::ReadVersion(s1, s2, v), "read failed");
    return v;
}

// The merge of base `o` with `changed` on one side and `o` itself on the
// other: `changed` again, on whichever side it stands.
void merges_to(const scn::Version& o, const scn::Version& changed, bool ours) {
    scn::MergedScenario m = ours ? scn::MergeVersions(o, changed, o) : scn::MergeVersions(o, o, changed);
    check(m.conflicts.empty(), "a one-sided merge has a conflict");
    scn::Version merged{std::move(m.doc), std::move(m.copied)};
    const scn::ScenarioDiff d = scn::DiffVersions(merged, changed);
    check(d.changes.empty(), "a one-sided merge is not that side");
    scn::StringSink out;
    const scn::WriteResult r = scn::WriteScenarioWith(merged.doc, merged.copied, out);
    check(r == scn::WriteResult::Ok || r == scn::WriteResult::LongLine, "the merge was not written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::size_t cut1 = in.find('\0');
    const std::size_t cut2 = cut1 == std::string_view::npos ? cut1 : in.find('\0', cut1 + 1);
    const std::string_view o = in.substr(0, cut1);
    const std::string_view a = cut1 == std::string_view::npos ? o : in.substr(cut1 + 1, cut2 - cut1 - 1);
    const std::string_view b = cut2 == std::string_view::npos ? a : in.substr(cut2 + 1);
    const scn::Version vo = read(o), va = read(a), vb = read(b);
    check(scn::DiffVersions(va, va).changes.empty(), "a file differs from itself");
    const scn::ScenarioDiff d = scn::DiffVersions(va, vb);
    for (std::size_t i = 0; i < d.changes.size(); i += scn::EntryRecords(d.changes, i))
        scn::DescribeChanges(std::span(d.changes).subspan(i, scn::EntryRecords(d.changes, i)));
    merges_to(vo, va, true);
    merges_to(vo, vb, false);
    scn::MergedScenario m = scn::MergeVersions(vo, va, vb);
    for (const scn::Conflict& c : m.conflicts)
        scn::DescribeConflict(c);
    scn::StringSink out;
    const scn::WriteResult r = scn::WriteScenarioWith(m.doc, m.copied, out);
    check(r == scn::WriteResult::Ok || r == scn::WriteResult::LongLine, "the merge was not written");
    return 0;
}
