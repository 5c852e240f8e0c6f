#pragma once
// The element side of the animatable-property vocabulary: which filter
// fields an element offers as properties, a property's value in display
// units, transform values back to a transform that keeps a symbol
// instance's pivot, the element's filter list for changing, a group's
// members, and the split of a motion's tracks when it is stored.
//
// Display units of filter fields: colour channels red, green and blue × 255,
// alpha × 100, strength × 100, other numeric fields × 1; quality reads as
// its number and the switches inner, knockout and hide object as 1 or 0.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/shared.hpp"
#include "doc/element_properties.hpp"
#include "doc/filter.hpp"
#include "doc/motion.hpp"
#include "doc/property_table.hpp"

namespace kestrova {

struct Element;

// Element filters offered as properties: at most the first 16, and the
// colours of at most the first 15 stops of a gradient filter.
inline constexpr std::size_t kMaxPropertyFilters = 16;
inline constexpr std::size_t kMaxPropertyStops = 15;

// The filter's animatable fields in the order of its kind's field table,
// each colour expanded to red, green, blue and alpha.
std::vector<FilterFieldId> filter_property_fields(const Filter& filter);
// The colours among those fields, each once.
std::vector<FilterColorId> filter_colour_fields(const Filter& filter);
// Every filter field of a symbol instance's or text's filters, with slots.
std::vector<PropertyId> element_filter_property_ids(const Element& element);

// The field's value in display units; none when the kind lacks the field.
std::optional<float> filter_field_value(const Filter& filter, FilterFieldId field);

// Where a numeric field or colour channel is stored, and the display scale
// its stored value is multiplied by. Writers store display value / scale.
struct FilterFieldRef {
  float* place = nullptr;
  float scale = 1;
};
// None for quality and the switches, and for fields the kind lacks.
std::optional<FilterFieldRef> filter_field_ref(Filter& filter, FilterFieldId field);

// The filter a tween fades in from or out to: blurs, strength, distance and
// the colour adjustments at 0; angle, colours, stops, quality and switches
// kept.
Filter filter_neutral(const Filter& filter);

// An object property always has a value; a filter field only when the
// element's filter at the slot has it.
std::optional<float> element_property_value(const Element& element, PropertyId id);

// The transform of tweened values. A symbol instance with a usable pivot
// keeps it in place: the pivot moves by the change of x and y from `base`
// while rotation, scales and skew turn about it.
Affine transform_from_property_values(const Element& element, const ElementPropertyValues& base,
                                      const ElementPropertyValues& values);

// The transform to store when a command sets M on the element: a symbol
// instance with a usable pivot keeps the pivot where its stored transform
// puts it; otherwise (or when the result is not finite) M.
Affine symbol_instance_transform_set(const Element& element, const Affine& m);

// The filter list of a symbol instance or a text (the text's block copied
// first when shared); none for other kinds.
std::vector<FilterEntry>* element_filters_mut(Element& element);
// The same list for reading.
const std::vector<FilterEntry>* element_filters(const Element& element);

// A group's members: the elements of each member layer's keyframe that
// starts at frame 0, from the last layer to the first. Empty for other kinds.
std::vector<Shared<Element>> group_member_elements(const Element& element);

// A motion as files store it: object-property tracks and filter tracks in
// two lists.
struct TweenFile {
  std::uint64_t target = 0;
  std::vector<Track> tracks;
  std::vector<Track> filter_tracks;
  std::optional<Path> path;
  bool orient = false;
  std::vector<MotionPin> pins;
  bool keep_area = false;
};
TweenFile motion_tracks_split(Motion motion);
// `tracks` followed by `filter_tracks`, whichever list a track came from.
Motion motion_tracks_join(TweenFile stored);

}  // namespace kestrova
