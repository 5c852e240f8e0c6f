#include "engine/format/element_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/format/element_reader.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/tests/writer_text.hpp"

namespace kestrova {
namespace {

using testing_text::compact_text;
using testing_text::pretty_text;
using testing_text::without_layout;

constexpr const char* kNoEffect =
    R"({"alpha":1.0,"tint":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"tint_amount":0.0})";
constexpr const char* kIdentity = R"({"m":[1.0,0.0,0.0,1.0,0.0,0.0]})";

std::string element_text(const Element& e) {
  return compact_text([&](DocJsonWriter& w) { write_element(w, e); });
}

std::string kind_text(const ElementKind& k) {
  return compact_text([&](DocJsonWriter& w) { write_element_kind(w, k); });
}

Element camera(std::uint64_t id) {
  Element e;
  e.id = id;
  e.kind = Camera{};
  return e;
}

TEST(ElementWriter, AllFiveKeysAreAlwaysWritten) {
  EXPECT_EQ(element_text(camera(1)), std::string(R"({"id":1,"name":"","transform":)") + kIdentity +
                                         R"(,"color":)" + kNoEffect + R"(,"kind":"Camera"})");
  Element named = camera(18446744073709551615u);
  named.name = "hero_mc";
  named.transform = Affine::translate(10, -2.5f);
  named.color = AlphaEffect{0.5f};
  EXPECT_EQ(element_text(named),
            R"({"id":18446744073709551615,"name":"hero_mc","transform":)"
            R"({"m":[1.0,0.0,0.0,1.0,10.0,-2.5]},"color":{"alpha":0.5,)"
            R"("tint":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"tint_amount":0.0},"kind":"Camera"})");
}

TEST(ElementWriter, KindsAreExternallyTagged) {
  SymbolInstance full;
  full.symbol = 30;
  full.loop_mode = LoopMode::SingleFrame;
  full.first_frame = 4294967295u;
  full.blend = BlendMode::hardlight;
  full.filters = {{GlowFilter{}, false}};
  full.events = {{InstanceEvent::press, {StopAction{""}}}, {InstanceEvent::out, {}}};
  full.pivot = Vec2{2'000'000, 0};
  struct Case {
    ElementKind kind;
    std::string text;
  };
  const Case cases[] = {
      {Camera{}, R"("Camera")"},
      {SymbolInstance{30, LoopMode::Loop, 0, BlendMode::normal, {}, {}, {}},
       R"({"Symbol":{"symbol":30,"loop_mode":"Loop","first_frame":0}})"},
      {SymbolInstance{31, LoopMode::PlayOnce, 7, BlendMode::erase, {}, {}, {}},
       R"({"Symbol":{"symbol":31,"loop_mode":"PlayOnce","first_frame":7,"blend":"erase"}})"},
      {full,
       R"({"Symbol":{"symbol":30,"loop_mode":"SingleFrame","first_frame":4294967295,)"
       R"("blend":"hardlight","filters":[{"type":"glow","blur_x":5.0,"blur_y":5.0,)"
       R"("strength":1.0,"quality":1,"color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"inner":false,)"
       R"("knockout":false,"enabled":false}],"events":[{"event":"press","actions":[{"op":"stop"}]},)"
       R"({"event":"out","actions":[]}],"pivot":{"x":2000000.0,"y":0.0}}})"},
      {Group{}, R"({"Group":{"members":{"layers":[]}}})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kind_text(c.kind), c.text);
}

TEST(ElementWriter, ElementsReadBackAndWriteTheSameBytes) {
  std::vector<Shared<Element>> elements;
  elements.push_back(make_shared_record<Element>(camera(2)));
  Element instance;
  instance.id = 3;
  instance.name = "btn";
  instance.transform = Affine{{0.5f, 0.25f, -0.25f, 0.5f, 100, 200}};
  instance.color = AdvancedEffect{{0.5f, 0.5f, 0.5f, 0.75f}, {0.25f, 0, 0, 0}};
  instance.kind = SymbolInstance{40,
                                 LoopMode::PlayOnce,
                                 3,
                                 BlendMode::screen,
                                 {{InstanceEvent::click, {PlayAction{"root"}}}},
                                 Vec2{1, 2},
                                 {}};
  elements.push_back(make_shared_record<Element>(instance));
  Element group;
  group.id = 4;
  group.color = BrightnessEffect{-0.4f};
  group.kind = new_group_content(5, {make_shared_record<Element>(camera(6))});
  elements.push_back(make_shared_record<Element>(group));

  for (const JsonLayout layout : {JsonLayout::compact, JsonLayout::pretty}) {
    const auto write_all = [&](const std::vector<Shared<Element>>& list) {
      return testing_text::written(layout, [&](DocJsonWriter& w) {
        w.begin_array();
        for (const auto& e : list)
          write_element(w, *e);
        w.end_array();
      });
    };
    const std::string first = write_all(elements);
    const auto read = read_text(first, doc_read_elements);
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[1]->color, instance.color);
    EXPECT_EQ(write_all(*read), first);
  }
  const std::string pretty = pretty_text([&](DocJsonWriter& w) { write_element(w, group); });
  EXPECT_EQ(without_layout(pretty), element_text(group));
}

}  // namespace
}  // namespace kestrova
