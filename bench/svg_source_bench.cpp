// The SVG source road on large input: the three raw-text guards over a
// 64 MiB drawing (MB/s of text), and inflating a compressed drawing that
// expands to 64 MiB. Peer in the same run: `gzip -dc` of the same file,
// when gzip is installed (skipped otherwise).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "libs/svg/svg_guards.hpp"
#include "libs/svg/svg_source.hpp"

extern char** environ;

namespace kestrova {
namespace {

// A drawing of many small elements with attributes, comments and text, cut
// to 64 MiB.
const std::string& big_drawing() {
  static const std::string text = [] {
    std::string s = "<svg xmlns='http://www.w3.org/2000/svg'>";
    const std::string unit =
        "<g transform='translate(1 2)'><path d='M0 0L10 10C1 2 3 4 5 6Z' fill='#f80' "
        "stroke='red'/><!-- note --><text x='1'>a &amp; b</text></g>\n";
    while (s.size() + unit.size() < kSvgSourceLimit - 6)
      s += unit;
    return s + "</svg>";
  }();
  return text;
}

const std::string& big_svgz() {
  static const std::string gz = [] {
    const std::string& data = big_drawing();
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
  }();
  return gz;
}

void BM_SvgGuards(benchmark::State& state) {
  const std::string& text = big_drawing();
  for (auto _ : state) {
    bool refused = svg_entity_guard(text, kSvgEntityBudget);
    refused |= svg_attribute_guard(text, kSvgAttributesPerTag, kSvgAttributeSquares);
    refused |= svg_nesting_guard(text, kSvgNestingLimit);
    benchmark::DoNotOptimize(refused);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SvgGuards)->Unit(benchmark::kMillisecond);

void BM_SvgInflate(benchmark::State& state) {
  const std::string& gz = big_svgz();
  std::size_t out = 0;
  for (auto _ : state) {
    auto text = decompress_svgz(gz, kSvgSourceLimit);
    out = text ? text->size() : 0;
    benchmark::DoNotOptimize(out);
  }
  state.counters["svgz_KB"] = static_cast<double>(gz.size()) / 1000;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out));
}
BENCHMARK(BM_SvgInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SvgInflatePeerGzip(benchmark::State& state) {
  if (access("/usr/bin/gzip", X_OK) != 0) {
    state.SkipWithError("gzip is not installed");
    return;
  }
  char path[] = "/tmp/svg_bench_XXXXXX";
  const int fd = mkstemp(path);
  const std::string& gz = big_svgz();
  if (fd < 0 || write(fd, gz.data(), gz.size()) != static_cast<ssize_t>(gz.size())) {
    state.SkipWithError("could not write the peer's input");
    return;
  }
  close(fd);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    char arg0[] = "gzip", arg1[] = "-dc";
    char* argv[] = {arg0, arg1, path, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/usr/bin/gzip", &actions, nullptr, argv, environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  unlink(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * big_drawing().size()));
}
BENCHMARK(BM_SvgInflatePeerGzip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
