// The commands of qmscn. Each takes its own arguments with argv[0] the
// command's name, and returns the exit code: 0 success, 1 a file could not
// be read or written, 2 a usage error (check: 1 errors found, 3 a file
// could not be read).
#pragma once

#include "scenario/document.h"
#include "scenario/writer.h"

#include <string>

int CmdDump(int argc, char** argv);   // dump FILE
int CmdResave(int argc, char** argv); // resave IN OUT [--force]
int CmdNew(int argc, char** argv);    // new OUT
int CmdOob(int argc, char** argv);    // oob FILE [--side 1|2]
int CmdCheck(int argc, char** argv);  // check FILE... [--oob OOB] [--json]
int CmdMap(int argc, char** argv);    // map FILE [--oob OOB] [--odd|--even] [--size C,R] [--scale N] [--no-picture] -o OUT.svg|png|pdf
int CmdLoad(int argc, char** argv);   // load JSON [--onto OLD] -o OUT
int CmdDiff(int argc, char** argv);   // diff A B [--json]
int CmdMerge(int argc, char** argv);  // merge BASE OURS THEIRS -o OUT [--json]
int CmdText(int argc, char** argv);   // text FILE

// Shared by the commands: a new scenario's document, and reading a file
// into it as Open does, writing it as Save does, merged with its own file
// when it has one (false with the reason on stderr).
scn::Document NewDocument();
bool OpenScenarioFile(scn::Document& d, const std::string& path);
// Tells on stderr the copies of old bytes that cut-off saves of `path` left.
void TellInterruptedSaves(const std::string& path);
// With `copied`, those lines stand in place of an old file's.
bool SaveScenarioFile(const scn::Document& d, const std::string& target,
                      const scn::CopiedLines* copied = nullptr);
