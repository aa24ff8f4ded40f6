// The numbers along the map window's edges: column numbers along the top,
// row numbers along the left, for the hexes of the extent in view.
#pragma once

#include "map/hex.h"
#include "map/index.h"
#include "map/viewport.h"

#include <vector>

namespace hexmap {

struct EdgeNumber {
    int number = 0;
    double at = 0; // the pixel along the edge of the column's or row's centre
};

struct Rulers {
    std::vector<EdgeNumber> columns, rows;
    int column_step = 0, row_step = 0; // one number in so many columns or rows; 0: none in view
    int top = 0, left = 0;             // pixels of the edges the numbers stand in: the top's height, the left's width
};

// Every column (row) is numbered when its number fits in the room of one
// column (row) with a gap; else every 2nd, 5th, 10th, 20th ... column, the
// numbers a multiple of the step. `digit_px` and `text_px` are the width of
// one digit (or minus sign) and the height of a line of the numbers' font.
Rulers RulersFor(const HexGrid& g, const Viewport& v, const HexRange& extent, int digit_px, int text_px);

} // namespace hexmap
