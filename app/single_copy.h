// The single running copy of the editor: the lock that makes a run the
// running copy, and the hand-off of a file to the copy that runs.
#pragma once

#include "app/app.h"

#include <string>

struct CopyClaim {
    enum class Role {
        First,      // this run holds the lock; listen_fd takes handed files (-1: none can be)
        HandedOver, // another copy runs and took `file`: this run ends
        Second,     // another copy runs, and no file was given to it
        Refused,    // no lock can be had (`why` says what is wrong)
    } role = Role::First;
    std::string why;
    int listen_fd = -1;
};

// Takes the lock of `app` for the program `name`. When another copy holds
// it and `file` is given, the file is handed to that copy; should that copy
// have ended meanwhile, the lock is tried once more.
CopyClaim ClaimSingleCopy(App& app, const std::string& name, const std::string& file);
