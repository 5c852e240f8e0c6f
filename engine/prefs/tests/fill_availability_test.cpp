#include "engine/prefs/fill_availability.hpp"

#include <gtest/gtest.h>

#include "doc/document.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

Element shape_with(std::optional<Paint> fill, bool merge = false) {
  Shape s;
  s.fill = std::move(fill);
  s.merge = merge;
  Element e;
  e.kind = s;
  return e;
}

TEST(FillAvailability, WhichSelectedElementsCount) {
  const Element solid = shape_with(SolidPaint{}), raw_solid = shape_with(SolidPaint{}, true),
                linear = shape_with(LinearGradient{}), radial = shape_with(RadialGradient{}),
                bitmap = shape_with(BitmapFill{}), none = shape_with(std::nullopt);
  Element group;
  group.kind = Group{};
  Element camera;
  camera.kind = Camera{};
  struct Case {
    std::vector<const Element*> selection;
    bool soften;
    bool expand;
  };
  const Case cases[] = {
      {{}, false, false},
      {{&group}, false, false},
      {{&none}, false, false},
      {{&bitmap}, false, true},
      {{&linear}, true, true},
      {{&radial}, true, true},
      {{&raw_solid}, true, true},
      {{&camera, &group, &solid}, true, true},
      {{&bitmap, &none}, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(can_soften_fill_edges(c.selection), c.soften);
    EXPECT_EQ(can_expand_fill(c.selection), c.expand);
  }
}

TEST(FillAvailability, EmptySelectionOfANewDocument) {
  const Engine engine = engine_new(new_document());
  EXPECT_FALSE(can_soften_fill_edges(engine));
  EXPECT_FALSE(can_expand_fill(engine));
}

}  // namespace
}  // namespace kestrova
