// Opening a compound file and reading its one 50 MB stream (version 3,
// 512-byte sectors, so the FAT needs a DIFAT chain), with the file already
// in memory. Peer in the same run: `gsf cat` (libgsf) on the same file,
// timed as a whole process with its output sent to /dev/null, which adds
// the process start and the file read to its figure. The file is made by
// `gsf createole`; without gsf both benchmarks are skipped.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "libs/cfb/compound_file.hpp"

extern char** environ;

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStreamBytes = 50'000'000;

// Runs a program from PATH with its output dropped; true when it exits 0.
bool run_quietly(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (std::string& a : argv)
    args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Fixture {
  fs::path dir;
  fs::path file;
  std::string bytes;
  Fixture() = default;
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
  ~Fixture() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

// A private folder holding "Contents" (50 MB of varied bytes) and the
// compound file gsf makes of it; nothing when gsf is missing.
const Fixture* fixture() {
  static const std::unique_ptr<Fixture> made = []() -> std::unique_ptr<Fixture> {
    std::string pattern = (fs::temp_directory_path() / "kestrova-cfb-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return nullptr;
    auto made = std::make_unique<Fixture>();
    Fixture& f = *made;
    f.dir = pattern;
    std::string data(kStreamBytes, '\0');
    std::uint32_t seed = 1;
    for (char& c : data)
      c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    std::ofstream(f.dir / "Contents", std::ios::binary).write(data.data(), data.size());
    f.file = f.dir / "doc.cfb";
    if (!run_quietly({"gsf", "createole", f.file.string(), (f.dir / "Contents").string()})) {
      return nullptr;
    }
    std::ifstream in(f.file, std::ios::binary);
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return made;
  }();
  return made.get();
}

void cfb_open_and_read_50mb_stream(benchmark::State& state) {
  const Fixture* f = fixture();
  if (!f) {
    state.SkipWithError("gsf (libgsf-bin) is not installed");
    return;
  }
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(f->bytes.data()), f->bytes.size());
  for (auto _ : state) {
    auto file = cfb_open(bytes, 1ull << 28, 1ull << 20);
    if (!file) {
      state.SkipWithError("the file did not open");
      return;
    }
    auto stream = cfb_read_stream(*file, file->entries[0].children.at(0), ~std::uint64_t{0});
    if (!stream || stream->size() != kStreamBytes) state.SkipWithError("the stream did not read");
    benchmark::DoNotOptimize(stream);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
}
BENCHMARK(cfb_open_and_read_50mb_stream)->Unit(benchmark::kMillisecond)->UseRealTime();

void peer_gsf_cat_50mb_stream(benchmark::State& state) {
  const Fixture* f = fixture();
  if (!f) {
    state.SkipWithError("gsf (libgsf-bin) is not installed");
    return;
  }
  for (auto _ : state) {
    if (!run_quietly({"gsf", "cat", f->file.string(), "Contents"}))
      state.SkipWithError("gsf cat failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
}
BENCHMARK(peer_gsf_cat_50mb_stream)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
