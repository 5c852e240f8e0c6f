// Opening a 50.6 MB zipped XFL document and reading every entry: a 10.7 MB
// DOMDocument.xml that deflates to well under a megabyte, and a 50 MB entry
// of incompressible media stored under bin/ (raw inflate, CRC-32 and the
// checks included), with the archive already in memory. Peer in the same
// run: `unzip -p` of the whole archive to /dev/null, timed as a process, so
// its figure includes starting up and reading the file. The archive is
// written by Python's zipfile; without python3 and unzip both are skipped.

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

#include "libs/xfl/xfl_archive.hpp"

extern char** environ;

namespace kestrova {
namespace {

namespace fs = std::filesystem;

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

constexpr const char* kMakeArchive = R"(
import os, random, sys, zipfile
rnd = random.Random(1)
layers = ''.join('<DOMLayer name="Layer %d" color="#4FFF4F"><frames>%s</frames></DOMLayer>\n' % (l,
    ''.join('<DOMFrame index="%d" duration="1"><elements><DOMShape><edges><Edge edges="!%d 0|20 %d"/>'
            '</edges></DOMShape></elements></DOMFrame>\n' % (f, f * 20, l) for f in range(1000)))
    for l in range(96))
doc = ('<DOMDocument width="1280" height="720"><timelines><DOMTimeline><layers>\n' + layers +
       '</layers></DOMTimeline></timelines></DOMDocument>\n').encode()
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('DOMDocument.xml', doc)
    z.writestr('PublishSettings.xml', b'<flash_profiles/>')
    z.writestr(zipfile.ZipInfo('bin/M 1 1.dat'), rnd.randbytes(50000000), zipfile.ZIP_STORED)
)";

struct Fixture {
  fs::path dir;
  fs::path file;
  std::string bytes;
  std::uint64_t total = 0;  // uncompressed bytes of every entry
  Fixture() = default;
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
  ~Fixture() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

const Fixture* fixture() {
  static const std::unique_ptr<Fixture> made = []() -> std::unique_ptr<Fixture> {
    std::string pattern = (fs::temp_directory_path() / "kestrova-xfl-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return nullptr;
    auto f = std::make_unique<Fixture>();
    f->dir = pattern;
    f->file = f->dir / "doc.fla";
    if (!run_quietly({"python3", "-c", kMakeArchive, f->file.string()})) return nullptr;
    std::ifstream in(f->file, std::ios::binary);
    f->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto archive =
        xfl_open_archive({reinterpret_cast<const std::uint8_t*>(f->bytes.data()), f->bytes.size()});
    if (!archive) return nullptr;
    for (const auto& [name, entry] : archive->entries)
      f->total += entry.size;
    return f;
  }();
  return made.get();
}

void xfl_open_archive_read_every_entry(benchmark::State& state) {
  const Fixture* f = fixture();
  if (!f) {
    state.SkipWithError("python3 is not installed");
    return;
  }
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(f->bytes.data()), f->bytes.size());
  for (auto _ : state) {
    auto archive = xfl_open_archive(bytes);
    if (!archive) {
      state.SkipWithError("the archive did not open");
      return;
    }
    std::vector<std::string> names;
    for (const auto& [name, entry] : archive->entries)
      names.push_back(name);
    for (const std::string& name : names) {
      auto data = xfl_read_entry_data(*archive, name);
      if (!data || !*data) state.SkipWithError("an entry did not read");
      benchmark::DoNotOptimize(data);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f->total));
  state.counters["archive_MB"] = static_cast<double>(f->bytes.size()) / 1e6;
}
BENCHMARK(xfl_open_archive_read_every_entry)->Unit(benchmark::kMillisecond)->UseRealTime();

void peer_unzip_p_every_entry(benchmark::State& state) {
  const Fixture* f = fixture();
  if (!f) {
    state.SkipWithError("python3 is not installed");
    return;
  }
  for (auto _ : state) {
    if (!run_quietly({"unzip", "-p", f->file.string()}))
      state.SkipWithError("unzip -p failed or is not installed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f->total));
}
BENCHMARK(peer_unzip_p_every_entry)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
