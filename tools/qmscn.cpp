// qmscn: reads, checks and rewrites scenario files as the editor does.
#include "tools/commands.h"

#include "os/free_memory.h"

#include <cstdio>
#include <cstring>

namespace {

// `run` gets the arguments with the command's own name at index 0, as a main would, and its result
// is the exit code of the program.
struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* summary;
};

// The one table behind both the dispatch in main and the list in usage, which prints the rows in
// this order. `name` is what main compares; the name at the start of `summary` is only text, so
// the two have to be kept alike by hand.
const Command kCommands[] = {
    {"dump", CmdDump, "dump FILE                           print a scenario file as one JSON object"},
    {"load", CmdLoad, "load JSON [--onto OLD] -o OUT       write the object dump prints as a scenario file"},
    {"resave", CmdResave, "resave IN OUT [--force]             read IN as Open does, write OUT as Save As does"},
    {"new", CmdNew, "new OUT                             write the file a new scenario's first Save writes"},
    {"oob", CmdOob, "oob FILE [--side 1|2]               list one side of an order-of-battle file"},
    {"check", CmdCheck, "check FILE... [--oob OOB] [--json]  report what the game or the editor would misread"},
    {"map", CmdMap, "map FILE ... -o OUT.svg|png|pdf     write the map of a scenario as SVG, PNG or PDF"},
    {"diff", CmdDiff, "diff A B [--json]                   list what differs between two scenarios, entry by entry"},
    {"merge", CmdMerge, "merge BASE OURS THEIRS -o OUT [--json] merge two scenarios' changes of one base"},
    {"text", CmdText, "text FILE                           print a scenario one item a line, for git's textconv"},
};

// The stream is a parameter because the text is the result when help is asked for, and part of an
// error otherwise.
void usage(std::FILE* to) {
    std::fprintf(to, "usage: qmscn COMMAND [ARGS]\n\ncommands:\n");
    for (const Command& c : kCommands)
        std::fprintf(to, "  %s\n", c.summary);
    std::fprintf(to, "\n'qmscn COMMAND --help' describes a command.\n");
}

} // namespace

int main(int argc, char** argv) {
    pf::share_one_heap();
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        usage(stdout);
        return 0;
    }
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "qmscn: unknown command '%s'\n\n", argv[1]);
    usage(stderr);
    return 2;
}
