// The order-of-battle listing: mode 109 of LoadListBox.
#pragma once

#include "platform/window.h"

// Fills list 109 of `window` with side 1 or 2 of File_OOB. 0 when the file
// cannot be opened (then command 2191 is posted).
int LoadOobList(pf::Win window, int side);
