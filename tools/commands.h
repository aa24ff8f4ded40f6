// The commands of qmscn. Each takes its own name in argv[0] and returns the
// exit code.
#pragma once

// qmscn oob FILE [--side 1|2]: the order-of-battle listing, one entry a line.
int CmdOob(int argc, char** argv);
