// The commands of qmscn. Each takes its own arguments with argv[0] the
// command's name, and returns the exit code: 0 success, 1 a file could not
// be read or written, 2 a usage error.
#pragma once

#include "scenario/document.h"

#include <string>

int CmdDump(int argc, char** argv);   // dump FILE
int CmdResave(int argc, char** argv); // resave IN OUT
int CmdNew(int argc, char** argv);    // new OUT
int CmdOob(int argc, char** argv);    // oob FILE [--side 1|2]
int CmdMap(int argc, char** argv);    // map FILE [--oob OOB] [--odd|--even] [--size C,R] -o OUT.svg

// Shared by the commands: a new scenario's document, and reading a file
// into it as Open does (false with the reason on stderr).
scn::Document NewDocument();
bool OpenScenarioFile(scn::Document& d, const std::string& path);
