// The hex grid: flat-topped hexes in columns, x the column and y the row,
// one column in two sitting half a hex lower. World units: a hex's corners
// lie 1 from its centre; y grows downwards, as on the screen.
#pragma once

#include <cstdint>

namespace hexmap {

struct Hex {
    int x = 0, y = 0;
    bool operator==(const Hex&) const = default;
};

struct Pt {
    double x = 0, y = 0;
};

// A world rectangle; empty when x1 < x0 or y1 < y0.
struct Box {
    double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
    bool contains(Pt p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    bool intersects(const Box& b) const { return !(b.x1 < x0 || b.x0 > x1 || b.y1 < y0 || b.y0 > y1); }
};

constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kColumnStep = 1.5;  // between the centres of neighbouring columns
constexpr double kRowStep = kSqrt3;  // between the centres of a column's hexes
constexpr double kApothem = kSqrt3 / 2; // centre to the middle of a side

// The six sides clockwise from the top, as the Dir and Loc values name them
// (1 top, 2 upper right, 4 lower right, 8 bottom, 16 lower left, 32 upper left).
constexpr int kSideCount = 6;
// The side a Dir or Loc value names, 0..5; -1 for any other value.
int SideOf(int value);
// The unit vector from a hex's centre to the middle of side 0..5.
Pt SideDirection(int side);

class HexGrid {
public:
    explicit HexGrid(bool odd_lower = true) : odd_lower_(odd_lower) {}
    bool odd_lower() const { return odd_lower_; }
    // Whether column x sits half a hex lower.
    bool lowered(int x) const { return ((x & 1) != 0) == odd_lower_; }

    Pt center(Hex h) const;
    // The hex that holds p (the one whose centre is nearest).
    Hex hex_at(Pt p) const;
    // Corners clockwise from the upper left one.
    void corners(Hex h, Pt out[6]) const;
    Box bounds(Hex h) const;
    // Columns and rows of every hex that meets box b.
    void hexes_in(const Box& b, int& x0, int& y0, int& x1, int& y1) const;

private:
    bool odd_lower_;
};

} // namespace hexmap
