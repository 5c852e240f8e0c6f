// Documents holding every kind of frame script save, reopen equal, and save
// again to the same bytes; a reopened source script compiles as before.

#include <gtest/gtest.h>

#include "actions/compiled_script_cache.hpp"
#include "doc/document.hpp"
#include "doc/equality.hpp"
#include "engine/format/document_reader.hpp"
#include "engine/format/document_writer.hpp"

namespace kestrova {
namespace {

Shared<Keyframe> scripted(std::uint32_t start, FrameScript script) {
  Keyframe kf;
  kf.start = start;
  kf.script = std::move(script);
  return Shared<Keyframe>::make(std::move(kf));
}

Shared<SourceScript> source(ScriptLanguage language, std::string text) {
  return make_shared_record<SourceScript>(language, std::move(text));
}

Document scripted_document() {
  Document doc = new_document();
  Layer& l = layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]);
  l.keyframes = {
      scripted(0, source(ScriptLanguage::actionscript3,
                         "var score:int = 0;\r\nfunction add(n:int):void { score += n; }\n"
                         "trace(\"caf\u00e9 \\\"quoted\\\"\\t\", '\U0001F600');\n")),
      scripted(1, source(ScriptLanguage::actionscript1or2, "on (release) { play(); }")),
      scripted(2, source(ScriptLanguage::other, "print(1)")),
      scripted(3, PluginScript{"my.plugin-1", "run_2"}),
      scripted(4, std::vector<Action>{GotoAndPlayAction{"hero_mc", std::string("intro"), "Scene 2"},
                                      TraceAction{"hi"}, StopAction{}}),
  };
  for (Shared<Keyframe>& k : l.keyframes)
    keyframe_make_mut(k).duration = 1;
  return doc;
}

TEST(ScriptDocumentRoundTrip, ScriptsReopenEqualAndWriteTheSameBytes) {
  const Document doc = scripted_document();
  const auto first = write_document_json(doc);
  ASSERT_TRUE(first) << first.error();
  const auto read = read_document_json(*first);
  ASSERT_TRUE(read) << read.error().payload();
  EXPECT_TRUE(document_equal(*read, doc));
  const auto second = write_document_json(*read);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, *first);

  CompiledScriptCache cache;
  const auto& before = doc.scenes[0]->timeline.layers[0]->keyframes;
  const auto& after = read->scenes[0]->timeline.layers[0]->keyframes;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& a = std::get<Shared<SourceScript>>(*before[i]->script);
    const auto& b = std::get<Shared<SourceScript>>(*after[i]->script);
    EXPECT_FALSE(a.same(b));
    const CompileResult& ca = cache.get(a);
    const CompileResult& cb = cache.get(b);
    EXPECT_EQ(ca.has_value(), cb.has_value()) << i;
    if (!ca) {
      EXPECT_EQ(ca.error(), cb.error());
    }
  }
  EXPECT_TRUE(cache.get(std::get<Shared<SourceScript>>(*after[0]->script)));
}

}  // namespace
}  // namespace kestrova
