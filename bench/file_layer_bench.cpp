// The file layer's fixed costs: an existence question under an access
// policy, whose check resolves the path name by name on the disk, and the
// in-memory tree at 100,000 files (writing, reading, listing). Listing one
// folder finds its run of the ordered map with lower_bound, so a small
// folder lists as fast in a large tree as in a small one; the run still
// holds everything in its sub-folders.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/services/access_policy.hpp"
#include "engine/services/file_layer.hpp"
#include "engine/services/memory_tree.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr int kExistsCalls = 10'000;
constexpr int kPathNames = 12;
constexpr int kTreeFiles = 100'000;
constexpr int kTreeFolders = 100;  // 1,000 files each
constexpr std::size_t kFileBytes = 64;

// A mkdtemp folder holding kPathNames nested folders; removed with them.
class DeepFolders {
 public:
  DeepFolders() {
    auto made = make_private_temp_dir();
    if (!made) return;
    root_ = fs::canonical(*made);
    deepest_ = root_;
    for (int i = 0; i < kPathNames; ++i)
      deepest_ /= "folder" + std::to_string(i);
    fs::create_directories(deepest_);
  }
  ~DeepFolders() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  DeepFolders(const DeepFolders&) = delete;
  DeepFolders& operator=(const DeepFolders&) = delete;

  const fs::path& root() const { return root_; }
  const fs::path& deepest() const { return deepest_; }

 private:
  fs::path root_;
  fs::path deepest_;
};

void run_exists(benchmark::State& state, bool with_policy) {
  const DeepFolders folders;
  if (folders.root().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::shared_ptr<const AccessPolicy> policy;
  if (with_policy) {
    auto built = automation_roots({folders.root().native()}, folders.root().native());
    if (!built) {
      state.SkipWithError(built.error().c_str());
      return;
    }
    policy = *built;
  }
  const AccessPolicyScope scope(policy);
  if (!vfs_exists(folders.deepest())) {
    state.SkipWithError("the deep folder is not seen");
    return;
  }
  for (auto _ : state) {
    int seen = 0;
    for (int i = 0; i < kExistsCalls; ++i)
      seen += vfs_exists(folders.deepest()) ? 1 : 0;
    benchmark::DoNotOptimize(seen);
  }
  state.SetItemsProcessed(state.iterations() * kExistsCalls);
}

// 10,000 questions on a path of twelve real folders below the root: each
// resolves the whole path against the disk before it asks.
void BM_VfsExistsDeepPathUnderPolicy(benchmark::State& state) {
  run_exists(state, true);
}
BENCHMARK(BM_VfsExistsDeepPathUnderPolicy)->Unit(benchmark::kMillisecond);

// The same without a policy: one stat each, the floor the check adds to.
void BM_VfsExistsDeepPathWithoutPolicy(benchmark::State& state) {
  run_exists(state, false);
}
BENCHMARK(BM_VfsExistsDeepPathWithoutPolicy)->Unit(benchmark::kMillisecond);

std::string tree_file(int i, int folders) {
  char name[48];
  std::snprintf(name, sizeof name, "/work/f%03d/file%06d.bin", i % folders, i);
  return name;
}

std::string tree_folder(int f) {
  char name[24];
  std::snprintf(name, sizeof name, "/work/f%03d", f);
  return name;
}

MemoryTree filled_tree(int files, int folders) {
  MemoryTree tree;
  for (int i = 0; i < files; ++i)
    (void)memory_vfs_write(tree, tree_file(i, folders), FileBytes(kFileBytes, std::uint8_t(i)));
  return tree;
}

// 100,000 files written through the layer into a fresh tree.
void BM_MemoryTreeWrite100k(benchmark::State& state) {
  std::vector<fs::path> paths;
  for (int i = 0; i < kTreeFiles; ++i)
    paths.emplace_back(tree_file(i, kTreeFolders));
  for (auto _ : state) {
    MemoryTree tree;
    const MemoryTreeScope scope(tree);
    for (const fs::path& p : paths) {
      if (!vfs_write(p, FileBytes(kFileBytes, 7))) state.SkipWithError("write failed");
    }
    benchmark::DoNotOptimize(tree.total_bytes);
  }
  state.SetItemsProcessed(state.iterations() * kTreeFiles);
}
BENCHMARK(BM_MemoryTreeWrite100k)->Unit(benchmark::kMillisecond);

// Every file of the 100,000 read back through the layer.
void BM_MemoryTreeRead100k(benchmark::State& state) {
  MemoryTree tree = filled_tree(kTreeFiles, kTreeFolders);
  std::vector<fs::path> paths;
  for (int i = 0; i < kTreeFiles; ++i)
    paths.emplace_back(tree_file(i, kTreeFolders));
  const MemoryTreeScope scope(tree);
  for (auto _ : state) {
    std::uint64_t total = 0;
    for (const fs::path& p : paths) {
      auto bytes = vfs_read(p);
      if (!bytes) state.SkipWithError("read failed");
      total += bytes ? bytes->size() : 0;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kTreeFiles);
}
BENCHMARK(BM_MemoryTreeRead100k)->Unit(benchmark::kMillisecond);

// All 100 folders of the tree listed: every file once.
void BM_MemoryTreeListAll100k(benchmark::State& state) {
  const MemoryTree tree = filled_tree(kTreeFiles, kTreeFolders);
  for (auto _ : state) {
    std::size_t listed = 0;
    for (int f = 0; f < kTreeFolders; ++f)
      listed += memory_vfs_read_dir(tree, tree_folder(f), 65'536).size();
    if (listed != std::size_t{kTreeFiles}) state.SkipWithError("listing lost files");
    benchmark::DoNotOptimize(listed);
  }
  state.SetItemsProcessed(state.iterations() * kTreeFiles);
}
BENCHMARK(BM_MemoryTreeListAll100k)->Unit(benchmark::kMillisecond);

// One folder of 10 files listed in a tree of 1,000 and of 100,000 files:
// the time follows the folder, not the tree.
void BM_MemoryTreeListOneSmallFolder(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const int folders = files / 10;
  const MemoryTree tree = filled_tree(files, folders);
  const std::string folder = tree_folder(folders / 2);
  for (auto _ : state) {
    auto listed = memory_vfs_read_dir(tree, folder, 65'536);
    if (listed.size() != 10) state.SkipWithError("listing lost files");
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_MemoryTreeListOneSmallFolder)->Arg(1'000)->Arg(kTreeFiles);

// "/work" itself: no file of its own, 100,000 below it in sub-folders. The
// listing walks the folder's whole run of the map, sub-folders included,
// to find the files directly in it.
void BM_MemoryTreeListFolderAboveLargeSubtree(benchmark::State& state) {
  const MemoryTree tree = filled_tree(kTreeFiles, kTreeFolders);
  for (auto _ : state) {
    auto listed = memory_vfs_read_dir(tree, "/work", 65'536);
    if (!listed.empty()) state.SkipWithError("sub-folders listed as files");
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_MemoryTreeListFolderAboveLargeSubtree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
