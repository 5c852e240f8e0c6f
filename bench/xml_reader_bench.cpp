// The XML reader on an XFL-like DOMDocument.xml of about 10.7 MB (324,004
// elements: layers, frames, shapes with their fills and edges), and the
// memory its tree holds at the importer limits: 4,000,000 empty elements in
// one root (16 MB of text) and 1,000,000 elements with 4 attributes each
// (30 MB). Counters: the heap the finished document holds (`doc_MB`), the
// input plus what one parse adds to the resident size at its peak
// (`peak_rss_MB`), comparable with peers measured holding their input, and
// the page faults of one parse (`faults`): whether the allocator handed back
// warm memory or fresh pages decides much of a run's time, for every parser.
//
// Peers in the same run, both loaded at run time so the build needs nothing
// new: pugixml 1.13 (libpugixml.so.1) building its DOM with its default
// options from a copy of the bytes (`load_buffer`), with the same counters,
// and expat 2.5 (libexpat.so.1) parsing the same bytes as SAX with empty
// handlers, so it builds no tree at all. A peer that is not installed is
// skipped.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "libs/xml/xml_reader.hpp"

extern char** environ;

namespace kestrova {
namespace {

constexpr int kLayers = 75;
constexpr int kFramesPerLayer = 127;
constexpr int kEdgesPerShape = 27;

// 75 layers × 127 frames × 34 elements (a frame, its elements, a filled
// shape with 27 edges), plus each layer's DOMLayer and frames and the four
// of the skeleton: 324,004 elements.
const std::string& xfl_document() {
  static const std::string doc = [] {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<DOMDocument xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns=\"http://ns.adobe.com/xfl/2008/\" width=\"1280\" height=\"720\" "
        "frameRate=\"24\" currentTimeline=\"1\" xflVersion=\"2.971\">\n"
        "<timelines>\n<DOMTimeline name=\"Scene &amp; 1\">\n<layers>\n";
    for (int l = 0; l < kLayers; ++l) {
      x += "<DOMLayer name=\"Layer " + std::to_string(l) + "\" color=\"#4FFF4F\">\n<frames>\n";
      for (int f = 0; f < kFramesPerLayer; ++f) {
        x += " <DOMFrame index=\"" + std::to_string(f) +
             "\" keyMode=\"9728\" tweenType=\"motion\">\n  <elements>\n   <DOMShape>\n"
             "    <fills><FillStyle index=\"1\"><SolidColor color=\"#FF9900\"/></FillStyle>"
             "</fills>\n    <edges>\n";
        for (int e = 0; e < kEdgesPerShape; ++e) {
          x += e % 3 ? "<Edge edges=\"!" : "<Edge fillStyle1=\"1\" edges=\"!";
          x += std::to_string(e * 20) + " 6|" + std::to_string(f) + " 8\"/>\n";
        }
        x += "    </edges>\n   </DOMShape>\n  </elements>\n </DOMFrame>\n";
      }
      x += "</frames>\n</DOMLayer>\n";
    }
    x += "</layers>\n</DOMTimeline>\n</timelines>\n</DOMDocument>\n";
    return x;
  }();
  return doc;
}

// A root holding `count` - 1 copies of `child`, built at its exact size so
// that building it adds nothing to the peak.
std::string repeated(std::string_view child, int count) {
  std::string x;
  x.reserve(7 + child.size() * static_cast<std::size_t>(count - 1));
  x += "<r>";
  for (int i = 0; i < count - 1; ++i)
    x += child;
  x += "</r>";
  return x;
}

const std::string& flat_document() {
  static const std::string doc = repeated("<a/>", 4'000'000);
  return doc;
}

const std::string& attribute_document() {
  static const std::string doc = repeated("<e a=\"1\" b=\"22\" c=\"x\" d=\"yy\"/>", 1'000'000);
  return doc;
}

using Document = const std::string& (*)();

Document document_named(std::string_view name) {
  if (name == "xfl") return xfl_document;
  if (name == "flat") return flat_document;
  if (name == "attributes") return attribute_document;
  return nullptr;
}

double minor_faults() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_minflt);
}

double heap_mb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / 1e6;
}

// A field of /proc/self/status in MB ("VmRSS", "VmHWM"). The high-water
// mark belongs to the process image, so a freshly started program does not
// inherit its parent's peak as getrusage's maximum does.
double status_mb(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  double kb = 0;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atof(line + n + 1);
  }
  std::fclose(status);
  return kb / 1e3;
}

// pugixml through its C++ interface, looked up once by mangled name. The
// document is built in place in caller storage; load_buffer returns its
// 24-byte result through a hidden pointer, which a free function of the
// same shape passes the same way.
struct Pugixml {
  struct Result {
    int status;
    std::ptrdiff_t offset;
    int encoding;
  };
  using Construct = void (*)(void*);
  using Load = Result (*)(void*, const void*, std::size_t, unsigned, int);
  static constexpr unsigned kParseDefault = 116;
  Construct construct = nullptr;
  Construct destroy = nullptr;
  Load load = nullptr;
  Pugixml() {
    void* lib = dlopen("libpugixml.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    construct = reinterpret_cast<Construct>(dlsym(lib, "_ZN4pugi12xml_documentC1Ev"));
    destroy = reinterpret_cast<Construct>(dlsym(lib, "_ZN4pugi12xml_documentD1Ev"));
    load = reinterpret_cast<Load>(
        dlsym(lib, "_ZN4pugi12xml_document11load_bufferEPKvmjNS_12xml_encodingE"));
  }
  bool ok() const { return construct && destroy && load; }
};

// Storage for one pugi::xml_document (208 bytes in 1.13), with room to spare.
struct PugixmlDocument {
  const Pugixml& lib;
  alignas(16) unsigned char storage[1024];
  explicit PugixmlDocument(const Pugixml& l) : lib(l) { lib.construct(storage); }
  ~PugixmlDocument() { lib.destroy(storage); }
  PugixmlDocument(const PugixmlDocument&) = delete;
  PugixmlDocument& operator=(const PugixmlDocument&) = delete;
  bool load(const std::string& doc) {
    return lib.load(storage, doc.data(), doc.size(), Pugixml::kParseDefault, 0).status == 0;
  }
};

const Pugixml& pugixml() {
  static const Pugixml lib;
  return lib;
}

constexpr const char* kRssVariable = "KESTROVA_XML_BENCH_RSS_CHILD";

// The peak resident size of a fresh run of this program that builds one
// document and parses it once, less what the program took before: so the
// input and one parse, as the peers' figures were taken. A fresh process,
// because this one has held every other benchmark's data too; the child is
// this program again, measuring before main when it finds its variable
// ("ours:<document>" or "pugixml:<document>").
double fresh_peak_rss_mb(const std::string& what) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> env_strings = {std::string(kRssVariable) + "=" + what};
  for (char** e = environ; *e; ++e)
    env_strings.emplace_back(*e);
  std::vector<char*> env;
  for (std::string& e : env_strings)
    env.push_back(e.data());
  env.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char buf[64] = {};
  const ssize_t got = spawned == 0 ? read(fds[0], buf, sizeof buf - 1) : 0;
  close(fds[0]);
  if (spawned == 0) waitpid(pid, nullptr, 0);
  return got > 0 ? std::atof(buf) : 0;
}

bool parse_once(std::string_view parser, const std::string& doc) {
  if (parser == "pugixml") {
    if (!pugixml().ok()) return false;
    PugixmlDocument d(pugixml());
    return d.load(doc);
  }
  return xml_parse_document(doc, XmlReadOptions::importer()).has_value();
}

// The child's side, run before main.
[[maybe_unused]] const bool measured_in_child = [] {
  const char* what = std::getenv(kRssVariable);
  if (!what) return false;
  const std::string_view spec(what);
  const std::size_t colon = spec.find(':');
  const double base = status_mb("VmRSS");
  const Document document =
      colon == std::string_view::npos ? nullptr : document_named(spec.substr(colon + 1));
  const bool parsed = document && parse_once(spec.substr(0, colon), document());
  std::printf("%f\n", parsed ? status_mb("VmHWM") - base : -1.0);
  std::fflush(stdout);
  _exit(0);
}();

void parse_with_counters(benchmark::State& state, const char* name) {
  const Document document = document_named(name);
  const std::string& doc = document();
  double held = 0;
  const double faults_before = minor_faults();
  for (auto _ : state) {
    const double before = heap_mb();
    auto parsed = xml_parse_document(doc, XmlReadOptions::importer());
    if (!parsed) state.SkipWithError("the document did not parse");
    held = heap_mb() - before;
    benchmark::DoNotOptimize(parsed);
  }
  const double faults = minor_faults() - faults_before;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
  state.counters["doc_MB"] = held;
  state.counters["input_MB"] = static_cast<double>(doc.size()) / 1e6;
  state.counters["faults"] = faults / static_cast<double>(state.iterations());
  state.counters["peak_rss_MB"] = fresh_peak_rss_mb(std::string("ours:") + name);
}

void pugixml_with_counters(benchmark::State& state, const char* name) {
  if (!pugixml().ok()) {
    state.SkipWithError("libpugixml.so.1 is not installed");
    return;
  }
  const std::string& doc = document_named(name)();
  double held = 0;
  const double faults_before = minor_faults();
  for (auto _ : state) {
    const double before = heap_mb();
    PugixmlDocument parsed(pugixml());
    if (!parsed.load(doc)) state.SkipWithError("pugixml refused the document");
    held = heap_mb() - before;
  }
  const double faults = minor_faults() - faults_before;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
  state.counters["doc_MB"] = held;
  state.counters["input_MB"] = static_cast<double>(doc.size()) / 1e6;
  state.counters["faults"] = faults / static_cast<double>(state.iterations());
  state.counters["peak_rss_MB"] = fresh_peak_rss_mb(std::string("pugixml:") + name);
}

void xml_parse_document_xfl(benchmark::State& state) {
  parse_with_counters(state, "xfl");
}
BENCHMARK(xml_parse_document_xfl)->Unit(benchmark::kMillisecond);

void peer_pugixml_xfl(benchmark::State& state) {
  pugixml_with_counters(state, "xfl");
}
BENCHMARK(peer_pugixml_xfl)->Unit(benchmark::kMillisecond);

void xml_parse_document_4m_empty_elements(benchmark::State& state) {
  parse_with_counters(state, "flat");
}
BENCHMARK(xml_parse_document_4m_empty_elements)->Unit(benchmark::kMillisecond)->Iterations(3);

void peer_pugixml_4m_empty_elements(benchmark::State& state) {
  pugixml_with_counters(state, "flat");
}
BENCHMARK(peer_pugixml_4m_empty_elements)->Unit(benchmark::kMillisecond)->Iterations(3);

void xml_parse_document_4m_attributes(benchmark::State& state) {
  parse_with_counters(state, "attributes");
}
BENCHMARK(xml_parse_document_4m_attributes)->Unit(benchmark::kMillisecond)->Iterations(3);

void peer_pugixml_4m_attributes(benchmark::State& state) {
  pugixml_with_counters(state, "attributes");
}
BENCHMARK(peer_pugixml_4m_attributes)->Unit(benchmark::kMillisecond)->Iterations(3);

// expat through its C interface, looked up once.
struct Expat {
  using Create = void* (*)(const char*);
  using Parse = int (*)(void*, const char*, int, int);
  using Free = void (*)(void*);
  Create create = nullptr;
  Parse parse = nullptr;
  Free free = nullptr;
  Expat() {
    void* lib = dlopen("libexpat.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    create = reinterpret_cast<Create>(dlsym(lib, "XML_ParserCreate"));
    parse = reinterpret_cast<Parse>(dlsym(lib, "XML_Parse"));
    free = reinterpret_cast<Free>(dlsym(lib, "XML_ParserFree"));
  }
  bool ok() const { return create && parse && free; }
};

void peer_expat_sax_xfl(benchmark::State& state) {
  static const Expat expat;
  if (!expat.ok()) {
    state.SkipWithError("libexpat.so.1 is not installed");
    return;
  }
  const std::string& doc = xfl_document();
  for (auto _ : state) {
    void* parser = expat.create(nullptr);
    const int ok = expat.parse(parser, doc.data(), static_cast<int>(doc.size()), 1);
    expat.free(parser);
    if (!ok) state.SkipWithError("expat refused the document");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(peer_expat_sax_xfl)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
