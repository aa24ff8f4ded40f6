/*
 * Builds scenario files from a shape: a fixed header, then unit lines, groups, objectives,
 * trailing lines and the tail. One generator, seeded from the shape, first shuffles the unit order
 * and then supplies the drawn fields, so adding or moving a draw changes the bytes that follow.
 * ScenarioFileOnce sits on top and remembers which paths this process has already written.
 */
#include "scenario_gen.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace qmtest {
namespace {

using Shape = ScenarioShape;

// Unit 101 is "2.1.2" when spread and unit 2345 is "1.3.345" when numbered.
std::string UnitName(Shape::Names names, int i) {
    if (names == Shape::Names::Numbered)
        return "1." + std::to_string(1 + i / 1000) + "." + std::to_string(i % 1000);
    return std::to_string(1 + i % 2) + "." + std::to_string(1 + (i / 2) % 50) + "." +
           std::to_string(1 + i / 100);
}

// The flags, x and y of unit i, drawn in that order.
void WriteFields(std::ostream& s, Shape::Fields fields, int i, std::mt19937& rng) {
    // Chained << operands are evaluated left to right since C++17, which keeps the draws in order.
    switch (fields) {
    case Shape::Fields::Drawn:
        s << rng() % 64 << " " << rng() % 99 << " " << rng() % 99;
        break;
    case Shape::Fields::OnMap:
        s << "0 " << 1 + rng() % 60 << " " << 1 + rng() % 40;
        break;
    case Shape::Fields::FromIndex:
        s << "0 " << i % 99 << " " << i % 77;
        break;
    }
}

void WriteUnits(std::ostream& s, const Shape& shape) {
    std::mt19937 rng(shape.seed);
    // A negative count gives an empty list, not a huge size.
    std::vector<int> order(static_cast<std::size_t>(std::max(shape.units, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    for (int i : order) {
        s << "1 " << UnitName(shape.names, i) << " 1 2 5 3 4 ";
        WriteFields(s, shape.fields, i, rng);
        s << "\r\n";
    }
}

} // namespace

bool WriteScenarioFile(const std::filesystem::path& path, const ScenarioShape& shape) {
    std::ofstream s(path, std::ios::binary | std::ios::trunc);
    s << "1\r\n" << shape.title << "\r\n1863 7 1 8 0 0 0 1 8\r\n10 20 30\r\n10 20 30\r\n"
      << "200 300 400 500\r\n0 0 0\r\n0 0\r\n0 0 0 0 0 0\r\n";
    WriteUnits(s, shape);
    for (int g = 0; g < shape.groups; ++g)
        s << "2 1863 7 2 14 30 1 12 40 2 0\r\n    " << shape.member_side << "." << g << ".1\r\n    "
          << shape.member_side << "." << g << ".2\r\n";
    for (int o = 0; o < shape.objectives; ++o)
        s << "7 " << o << " 15 100 0\r\n";
    for (int t = 0; t < shape.trailing; ++t)
        s << t % 7 << " " << t << " trailing section line\r\n";
    s << shape.tail;
    // Closing flushes the buffer, so a failure there still shows in fail().
    s.close();
    return !s.fail();
}

std::string ScenarioFileOnce(const std::filesystem::path& dir, const std::string& name,
                             const ScenarioShape& shape) {
    static std::set<std::string> made;
    const std::string path = (dir / name).string();
    // A failed write forgets the path, so the next call tries again.
    if (made.insert(path).second && !WriteScenarioFile(path, shape)) made.erase(path);
    return path;
}

} // namespace qmtest
