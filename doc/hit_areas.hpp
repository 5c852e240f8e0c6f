#pragma once
// Test Movie's hit areas: joining display lists, the picture of a button's
// Hit frame, and the tinted overlay that shows every button's hit area on top
// of the movie. Also the two small conversions scripts go through when they
// set or read an instance's properties.
//
// Nothing here fails; an exhausted budget gives a partial list marked
// truncated.

#include <cstdint>

#include "doc/color.hpp"
#include "doc/display_list.hpp"
#include "doc/player_state.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Document;
struct Timeline;

// Appends `source` after everything `target` holds; the source's mask, group
// and item references are moved along to where its records land.
void display_list_append(DisplayList& target, const DisplayList& source);

// What a pointer can hit on the button whose timeline is `timeline`, placed by
// `transform`: its Hit frame (frame 3) when it has four frames or more, else
// its Up frame. Guides and masks neither show nor clip; there are no links.
DisplayList button_hit_display_list(const Document& doc, const Timeline& timeline,
                                    const Affine& transform, ItemBudget& budget);

// `list` as a flat silhouette in `color` (its alpha unused), each item keeping
// its own alpha, all drawn in one group of opacity `alpha` (held to 0..1; not
// finite: 1).
DisplayList tint_display_list(const DisplayList& list, Rgba color, float alpha);

// The hit areas of every interactive button the player shows now, tinted in
// `color` at `alpha`, sharing one budget of kItemBudget units.
DisplayList hit_area_overlay(const Document& doc, const PlayerState& player, Rgba color,
                             float alpha);

// Property numbers a script sets: 0 x, 1 y, 2 alpha, 3 visible, 4 rotation
// (degrees), 5 scale x, 6 scale y. The value is held to the property's range
// and stored as a 32-bit float; a value that is not finite, or a number
// outside 0..6, changes nothing.
void set_instance_state_property(InstanceState& state, std::uint32_t property, double value);

// A stored 32-bit number as a script sees it: the shortest decimal that reads
// back as the same float, read as a double, so a stored 0.1 shows as 0.1.
double script_number(float value);

}  // namespace kestrova
