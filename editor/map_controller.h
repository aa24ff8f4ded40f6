// The map window's program side: its scene, kept in step with the document,
// and what the user's input on its canvas does. Internal to the editor's map
// files.
#pragma once

#include "map/client.h"
#include "map/oob_names.h"
#include "map/picture_file.h"
#include "map/scene.h"
#include "platform/window.h"
#include "scenario/document.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

struct Session;

class MapController : public pf::CanvasClient, public hexmap::MapClient {
public:
    MapController(pf::Win main, pf::Win dlg);
    ~MapController() override;
    MapController(const MapController&) = delete;
    MapController& operator=(const MapController&) = delete;

    const hexmap::Scene& scene() const override { return scene_; }
    void input(pf::Win ctl, const pf::CanvasInput& in) override;
    void resized(pf::Win ctl, int w, int h) override;

    pf::Win dlg() const { return dlg_; }
    pf::Win canvas() const { return canvas_; }
    void load_names();
    void set_odd_lower(bool odd_lower);
    // A selection made in a main list (by the user or by code).
    void follow_list(scn::List list, int index);
    // The Units list's selection (one entry or several) shown on the map.
    void follow_units();
    // The objective in slot `slot` selected and shown.
    void show_objective(int slot);
    // Ends a drag without moving anything.
    void cancel_drag();
    // Dropping item on hex h: its entry (or objective) takes that hex.
    void move_item(hexmap::ItemRef item, hexmap::Hex h);
    // Dropping the selected counter `item` on hex h: every selected unit
    // moves with it, keeping its place relative to it ("Move Units").
    void move_units(hexmap::ItemRef item, hexmap::Hex h);
    // "Add Unit here": the chosen order-of-battle entry as a unit in hex h.
    void add_unit_at(hexmap::Hex h);
    // "Add Objective here": the Objectives dialog with hex h in its Location boxes.
    void add_objective_at(hexmap::Hex h);
    // "Reserve arrives here": the selected reserve group's arrival hex becomes h.
    void reserve_arrives_at(hexmap::Hex h);
    // "Paste here": the clipboard's units, the top-left one in hex h and the
    // others keeping their places relative to it, as one step "Paste Units".
    void paste_at(hexmap::Hex h);
    // Paste (Ctrl+V) in the map window: at the hex under the pointer, or,
    // with the pointer away from the map, at the hex in the view's centre.
    void paste();
    // "Save map as...".
    void save_as();
    // The map's picture: Background Picture..., Show Picture, Picture
    // Opacity..., Fit Grid to Picture..., Print...
    void choose_picture();
    void show_picture();
    void choose_opacity();
    void fit_grid();
    void print();
    // The scene's picture taken again from the scenario's record.
    void take_picture();
    // While the Fit Grid dialog is open: the grid as the map shows it, moved
    // by picture pixels, scaled about the point clicked, or fitted to the
    // first click and this one named `h` (false when they give no fit).
    const hexmap::PictureFit& grid_fit() const;
    void move_fit(double dx, double dy);
    void scale_fit(double factor);
    bool fit_to_named(hexmap::Hex h);
    // While the Picture Opacity dialog is open: the picture shown at `opacity`.
    double picture_opacity() const;
    void show_opacity(double opacity);

private:
    void on_change(const scn::DocChange& c);
    void keep_objective_selected();
    void select(std::optional<hexmap::ItemRef> item, bool tell_lists);
    // Units entries `indexes` become the Units list's selection, as the
    // map's own pick (the view stays where it is).
    void select_units(std::vector<int> indexes, int focus = -1);
    void toggle_unit(const hexmap::ItemRef& counter); // Shift+click
    void select_band(const hexmap::Scene::Band& b);
    int unit_index(const hexmap::ItemRef& counter) const; // -1 when it is not in the list
    // The selected counters drawn again: each one's hex, or all for many.
    void redraw_counters(const std::unordered_set<std::uint64_t>& ids);
    void centre_on(const hexmap::Item& it);
    void redraw_item(const hexmap::ItemRef& r);
    void redraw_hex(hexmap::Hex h);
    void redraw_all();
    void view_changed();
    void user_moved_view(); // the user zoomed or panned: a new size keeps the view

    void picture_menu();
    void change_picture(int command, const char* label, const std::function<void(hexmap::MapPicture&)>& change);
    void set_fit(const hexmap::PictureFit& f);
    void end_fit();
    bool fit_click(int x, int y);
    void set_status(const std::string& text);
    void press(const pf::CanvasInput& in);
    void move(const pf::CanvasInput& in);
    bool measure(const pf::CanvasInput& in);
    void hover(std::optional<hexmap::ItemRef> r);
    std::optional<hexmap::ItemRef> top_at(int x, int y) const;
    void release(const pf::CanvasInput& in);
    void double_click(const pf::CanvasInput& in);
    void key(const pf::CanvasInput& in);
    void context_menu(const pf::CanvasInput& in);
    void drop(const pf::CanvasInput& in);
    // The status line: the hex under the pointer and what stands there.
    void point_at(std::optional<hexmap::Hex> h);
    void show_status();
    int selected_group() const; // the header of the Reserves list's selection; -1 for none
    std::optional<hexmap::ItemRef> pick(int x, int y);

    pf::Win main_, dlg_, canvas_;
    Session& s_;
    hexmap::Scene scene_;
    hexmap::OobNames names_;
    int token_ = 0;
    int selection_token_ = 0;
    bool fitted_ = true;         // the view shows everything until the user moves it
    bool telling_lists_ = false; // the map itself is selecting in a list
    // While one lives, the selection the lists are given is the map's own.
    struct TellingLists {
        explicit TellingLists(bool& f) : flag(f) { flag = true; }
        ~TellingLists() { flag = false; }
        TellingLists(const TellingLists&) = delete;
        TellingLists& operator=(const TellingLists&) = delete;
        bool& flag;
    };
    hexmap::Item selected_objective_; // what the selected objective shows: it is found again after reordering

    struct Press {
        int x = 0, y = 0;       // where the button went down
        int last_x = 0, last_y = 0;
        std::optional<hexmap::ItemRef> item; // the item picked; none: the ground (a pan)
        bool moved = false;
        bool ruler = false;    // Ctrl was held: the drag measures
        bool shift = false;    // Shift was held: a click adds or removes, a drag on the ground draws a band
        bool together = false; // the item is one of several selected counters: a drag moves them all
    };
    std::optional<Press> press_;
    bool fitting_ = false;                   // Fit Grid waits for clicks
    std::string prompt_;                     // shown in the status line in place of the hex
    std::vector<hexmap::FitClick> fit_clicks_;
    hexmap::PictureFit fit_before_;          // put back when the fit is cancelled
    hexmap::Pt fit_at_;                      // the picture point of the click whose dialog is open
    std::optional<std::pair<int, int>> last_click_; // where the last click on an item was
    std::optional<hexmap::Hex> pointer_hex_;        // the hex under the pointer, while it is over the map
    std::string status_;                            // what the status line shows
};
