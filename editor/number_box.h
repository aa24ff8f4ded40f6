// Number boxes: what a box's text holds, and the refusal of a number that
// no 16-bit field can take, told by the box's name.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <span>

// The lowest and highest number a box takes: the signed and the unsigned
// reading of a 16-bit field.
constexpr int kBoxMin = -32768;
constexpr int kBoxMax = 65535;

struct NumberBox {
    int id;
    const char *name; // as the user sees the box: its label
};

// The box's number as a 16-bit field holds it: -32768..65535 as typed, the
// numbers from 32768 on as their bit pattern; no number (an empty box,
// letters) gives 0.
std::int16_t ReadNumberBox(pf::Win dlg, int id);
// True when the box's text holds a number outside kBoxMin..kBoxMax.
bool NumberBoxOutOfRange(pf::Win dlg, int id);
// Tells the user that the box takes only numbers from kBoxMin to kBoxMax.
void TellNumberRange(pf::Win owner, const char *name);
// True when no box holds a number out of range. Otherwise the first one
// that does is told of and its text selected, and false: the caller leaves
// its dialog open.
bool NumberBoxesInRange(pf::Win dlg, std::span<const NumberBox> boxes);
