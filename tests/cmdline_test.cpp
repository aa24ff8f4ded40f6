// The editor's command line: --help and --version answered early, at most
// one file, other options refused.
#include "app/cmdline.h"

#include "resources/version.h"

#include <gtest/gtest.h>

namespace {

using A = CommandLine::Action;

TEST(CommandLine, ArgumentsGiveTheActionAndTheFile) {
    struct Case {
        std::vector<std::string> args;
        // Passed straight to ParseCommandLine. With it set, "-platform" is passed over and the
        // action stays Run; without it, an unknown option such as "--open" gives Error.
        bool early;
        A action;
        // A file already taken stays set when an error follows: "a.scn" and then "b.scn" gives the
        // file "a.scn" together with the error text.
        std::string file, error;
    };
    const Case cases[] = {
        {{}, false, A::Run, "", ""},
        {{"battle.scn"}, false, A::Run, "battle.scn", ""},
        {{"--help"}, true, A::Help, "", ""},
        {{"x.scn", "-h"}, false, A::Help, "", ""},
        {{"--version"}, true, A::Version, "", ""},
        {{"-platform", "--version"}, true, A::Version, "", ""}, // before the window system's options are out
        {{"-platform", "offscreen"}, true, A::Run, "", ""},
        {{"--", "--help"}, false, A::Run, "--help", ""},        // a file of that name
        {{"--", "-"}, false, A::Run, "-", ""},
        {{"-"}, false, A::Run, "-", ""},
        {{"--open"}, false, A::Error, "", "unknown option '--open'"},
        {{"a.scn", "b.scn"}, false, A::Error, "a.scn", "one scenario file at most"},
        {{""}, false, A::Error, "", "an empty file name"},
    };
    for (const Case& c : cases) {
        CommandLine cl = ParseCommandLine(c.args, c.early);
        // The joined arguments name the failing row, since all rows run through the same three
        // expectations.
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(cl.action, c.action) << shown;
        EXPECT_EQ(cl.file, c.file) << shown;
        EXPECT_EQ(cl.error, c.error) << shown;
    }
}

TEST(CommandLine, VersionAndUsageNameTheProgram) {
    EXPECT_EQ(VersionText(), std::string("qmedt (Quillmoor Scenerio Editor) ") + QM_VERSION + "\n");
    // rfind with position 0 can match only at the very start, so 0 means the text begins with the
    // usage line; --version may stand anywhere in it.
    EXPECT_EQ(UsageText().rfind("usage: qmedt [FILE]\n", 0), 0u);
    EXPECT_NE(UsageText().find("--version"), std::string::npos);
}

} // namespace
