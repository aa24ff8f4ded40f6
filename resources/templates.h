// Dialog templates, menu 1 and icon 1 as data. Positions and sizes are in
// dialog units; both backends convert them with to_pixels().
#pragma once

#include <cstdint>
#include <span>

namespace res {

// Canvas: a surface the program draws on and takes pointer input from.
// Bar: a progress bar; its text is the share done, in thousandths.
enum class Kind { Edit, Label, Button, Radio, Check, GroupBox, List, Icon, Frame, Canvas, Bar };

// Control style bits.
enum : unsigned {
    kTabStop = 1u << 0,
    kGroup = 1u << 1,     // first control of a group
    kReadOnly = 1u << 2,  // edit
    kSorted = 1u << 3,    // list
    kNotify = 1u << 4,    // list
    kExtended = 1u << 5,  // list: extended selection
    kVScroll = 1u << 6,   // list
    kTextLeft = 1u << 7,  // radio, check: text left of the button
    kDefault = 1u << 8,   // push button: the default button
    kCenter = 1u << 9,    // label: centred
    kMultiLine = 1u << 10,// label: several lines
    kBorder = 1u << 11,   // edit: bordered
    kCancelButton = 1u << 12, // push button: the one Escape presses
    kMarks = 1u << 13,    // list: an entry's first byte is its mark (1 error, 2 warning),
                          // shown as an icon rather than as text
    kDragOut = 1u << 14,  // list: an entry can be dragged onto a canvas (the map)
    kTriState = 1u << 15, // check: a third state, "mixed"; a click goes unchecked,
                          // checked, mixed, unchecked
};

// The marks of kMarks lists.
enum : char { kMarkError = 1, kMarkWarning = 2 };

// Dialog frame style bits.
enum : unsigned {
    kCaption = 1u << 0,
    kSysMenu = 1u << 1,
    kSizing = 1u << 2,
    kMinMax = 1u << 3,
    kModalFrame = 1u << 4,
    kVisible = 1u << 5,
    kOwnerKeys = 1u << 6, // the shortcut keys of the owner's menu choose its items here too
    // The arrows, with Shift or without, and + and - go to the dialog's
    // procedure (Msg::KeyDown) wherever its focus is: they step something
    // the dialog shows, and its edit boxes go without them.
    kStepKeys = 1u << 7,
};

constexpr int kNoId = -1; // labels and frames without an id

struct Control {
    Kind kind;
    int id;
    const char* text;
    int x, y, w, h;
    unsigned style;
    int limit = 0; // edit: the most characters it holds; 0 for no limit
};

// How a control follows a window made larger than its template: of the
// extra width it moves right by x and widens by w percent; of the extra
// height it moves down by y and grows by h percent. Controls without a
// Grow keep their template place and size.
struct Grow {
    int id;
    int x, w, y, h;
};

struct Dialog {
    int number;
    const char* caption;
    int x, y, w, h;
    const char* font;
    int font_points;
    unsigned style;
    int menu; // 0 for none
    std::span<const Control> controls;
    std::span<const Grow> grow = {};
};

struct MenuItem {
    int level;        // 0: a menu of the bar; 1: an item of the last menu; 2: an item of
                      // the last submenu
    const char* text; // "&" marks the mnemonic; nullptr for a separator
    int command;      // 0 for separators and most menus of the bar; a submenu's id
    bool right;       // menu placed at the right end of the bar
    // Keys that choose the item from anywhere in its window, "; " between
    // two ("Ctrl+Y; Ctrl+Shift+Z"); nullptr for none.
    const char* shortcut = nullptr;
    bool grayed = false;    // greyed until the program enables it
    bool checkable = false; // the item shows a check mark (pf::check_menu_item)
    // A submenu (level 1): the level 2 items after it are its own, and the
    // program may put items of its own above them (pf::set_menu_entries).
    // A menu of the bar (level 0) with an id may hold the program's items too.
    bool submenu = false;
};

// Templates of our own, beyond the six of the Parts.
constexpr int kMapTemplate = 101; // the map window; its menu has the same number
constexpr int kSaveMapTemplate = 102;
constexpr int kFitGridTemplate = 105; // the column and row of a hex clicked for Fit Grid
constexpr int kOpacityTemplate = 107; // how strongly the map's picture shows
constexpr int kHexMenu = 110; // the map's menu for a hex: a context menu, of no template
constexpr int kUnitsEditTemplate = 103; // Edit Units: several units at once


const Dialog* find_dialog(int number); // nullptr when there is none
std::span<const MenuItem> menu(int number);
// The numbers of every menu, the bars' and the context menus'.
std::span<const int> menus();

// Icon 1: 32 x 32 pixels, 16 colours, one palette index (0-15) per pixel.
struct IconData {
    int width, height;
    const std::uint32_t* palette; // 16 entries, 0xRRGGBB
    const std::uint8_t* pixels;   // width * height indexes, rows from the top
};
const IconData* icon(int number);

// Dialog units to pixels: x * base_x / 4, y * base_y / 8.
struct Base {
    int x, y;
};
struct Rect {
    int x, y, w, h;
};
constexpr Rect to_pixels(Base b, int x, int y, int w, int h) {
    return {x * b.x / 4, y * b.y / 8, w * b.x / 4, h * b.y / 8};
}

} // namespace res
