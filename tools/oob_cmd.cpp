// qmscn oob: prints the Order of Battle list's entries for one side of an
// order-of-battle file, exactly as the editor lists them, in UTF-8.
#include "tools/commands.h"

#include "oob/parser.h"
#include "os/cp1252.h"
#include "os/textfile.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

const char* const kOobUsage =
    "usage: qmscn oob FILE [--side 1|2]\n"
    "Lists one side of an order-of-battle file as the editor's Order of Battle\n"
    "list shows it, one entry a line (UTF-8). Side 1 (the default) is the\n"
    "Union, side 2 the Rebs.\n";

// Returns 2 for wrong arguments; CmdOob returns 1 when the file cannot be read or the listing
// cannot be written.
int UsageError(const std::string& what)
{
    std::fprintf(stderr, "qmscn oob: %s\n%s", what.c_str(), kOobUsage);
    return 2;
}

} // namespace

int CmdOob(int argc, char** argv)
{
    std::string file;
    int side = 1;
    bool have_file = false;
    // Arguments are judged in order, so --help counts only if no wrong argument stands before it.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kOobUsage, stdout);
            return 0;
        }
        // Both spellings end in the same test of `value`. "--side=" has 7 characters, so with
        // nothing after it the value is empty and refused. A later --side replaces an earlier one.
        if (arg == "--side" || arg.starts_with("--side=")) {
            std::string_view value;
            if (arg == "--side") {
                if (i + 1 >= argc)
                    return UsageError("--side needs 1 or 2");
                value = argv[++i];
            } else {
                value = arg.substr(7);
            }
            if (value == "1")
                side = 1;
            else if (value == "2")
                side = 2;
            else
                return UsageError("--side must be 1 or 2, not \"" + std::string(value) + "\"");
            continue;
        }
        // A lone "-" passes this test and is taken as a file name.
        if (arg.size() > 1 && arg[0] == '-')
            return UsageError("unknown option " + std::string(arg));
        if (have_file)
            return UsageError("only one FILE may be given");
        file = arg;
        // A flag and not file.empty(), so that an empty argument still counts as the one FILE.
        have_file = true;
    }
    if (!have_file)
        return UsageError("FILE is missing");

    pf::TextReader in;
    if (!in.open(file)) {
        std::fprintf(stderr, "Could not open oob file\n%s: %s\n", file.c_str(), in.reason().c_str());
        return 1;
    }
    std::string out;
    // Each entry is converted from Windows-1252 and printed as soon as it is handed over, so the
    // entries before a read failure are already in the output. `out` is kept outside the callback
    // to reuse its storage.
    const bool ok = ListOobFrom(in, side, [&](const std::string& entry) {
        out = pf::cp1252_to_utf8(entry);
        out.push_back('\n');
        std::fwrite(out.data(), 1, out.size(), stdout);
    });
    in.close();
    // Standard output is buffered, so a full disk or a closed pipe may show only when it is
    // flushed. This comes before the test of `ok`: the entries read so far are pushed out even
    // when the reading failed, and a write failure is the one reported.
    if (std::fflush(stdout) != 0) {
        std::fputs("qmscn oob: could not write the listing\n", stderr);
        return 1;
    }
    if (!ok) {
        std::fputs("Could not read oob file\n", stderr);
        return 1;
    }
    return 0;
}
