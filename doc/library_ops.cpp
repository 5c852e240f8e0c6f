#include "doc/library_ops.hpp"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "base/saturate.hpp"
#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/document.hpp"
#include "doc/element_animation.hpp"
#include "doc/element_bounds.hpp"
#include "doc/item_names.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kCleanNameMaxChars = 128;
// Room is left below the name limit for a " <number>" suffix.
constexpr std::size_t kUniqueNameMaxChars = 248;
constexpr std::size_t kMaxPathPieces = 32;

template <class List>
auto find_by_id(const List& list, std::uint64_t id) -> decltype(list.front().get()) {
  for (const auto& entry : list) {
    if (entry->id == id) return entry.get();
  }
  return nullptr;
}

const LibraryFolder* find_folder(const Document& doc, std::uint64_t id) {
  if (!doc.library_tree) return nullptr;
  for (const LibraryFolder& f : doc.library_tree->folders) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

const std::string* entry_name(const Document& doc, LibraryItem item) {
  const auto name_of = [](const auto* entry) { return entry ? &entry->name : nullptr; };
  switch (item.kind) {
    case LibraryItemKind::symbol:
      return name_of(find_by_id(doc.library, item.id));
    case LibraryItemKind::bitmap:
      return name_of(find_by_id(doc.bitmaps, item.id));
    case LibraryItemKind::sound:
      return name_of(find_by_id(doc.sounds, item.id));
    case LibraryItemKind::data:
      return doc.data ? name_of(find_by_id(doc.data->tables, item.id)) : nullptr;
    case LibraryItemKind::folder:
      return name_of(find_folder(doc, item.id));
  }
  return nullptr;
}

// The first folder with each id, for walks that look up many chains.
class FolderIndex {
 public:
  explicit FolderIndex(const Document& doc) {
    if (!doc.library_tree) return;
    by_id_.reserve(doc.library_tree->folders.size());
    for (const LibraryFolder& f : doc.library_tree->folders)
      by_id_.try_emplace(f.id, &f);
  }
  const LibraryFolder* find(std::uint64_t id) const {
    const auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::uint64_t, const LibraryFolder*> by_id_;
};

// The chain from `folder` up, innermost first; `find` gives the folder of
// an id or null.
template <class Find>
std::vector<std::uint64_t> chain_upwards(std::uint64_t folder, Find&& find) {
  std::vector<std::uint64_t> chain;
  std::uint64_t current = folder;
  for (;;) {
    const LibraryFolder* f = find(current);
    if (!f || chain.size() >= kMaxFolderDepth) break;
    if (std::find(chain.begin(), chain.end(), current) != chain.end()) break;  // a parent loop
    chain.push_back(current);
    if (!f->parent) break;
    current = *f->parent;
  }
  return chain;
}

std::string numbered(std::string_view base, std::uint64_t n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  std::string out(base);
  out += ' ';
  out.append(digits, end);
  return out;
}

// The folded names of a folder's entries, so that trying many candidates
// folds each entry name once.
struct FolderNames {
  std::unordered_set<std::string> folded;
  std::size_t count = 0;

  FolderNames(const Document& doc, std::optional<std::uint64_t> folder) {
    const std::vector<LibraryEntry> entries = library_folder_entries(doc, folder);
    count = entries.size();
    folded.reserve(entries.size());
    for (const LibraryEntry& e : entries)
      folded.insert(fold_name_case(e.name));
  }
  // Byte-equal names fold equally, so one lookup covers both tests.
  bool taken(std::string_view name) const { return folded.contains(fold_name_case(name)); }
};

std::string_view trimmed(std::string_view text) {
  return trim_unicode_space(text);
}

}  // namespace

// ---- Placed group members

void collect_placed_members(std::span<const Shared<Element>> elements,
                            const std::optional<Placement>& placement, std::uint32_t depth,
                            std::vector<Shared<Element>>& out) {
  for (const Shared<Element>& element : elements) {
    if (element->kind_index() != ElementKindIndex::Group) {
      out.push_back(element_placed_under(placement, element));
      continue;
    }
    if (depth >= kMaxElementNesting) continue;
    const Shared<Element> group = element_placed_under(placement, element);
    const std::vector<Shared<Element>> members = group_member_elements(*group);
    collect_placed_members(members, Placement{group->transform, group->color}, depth + 1, out);
  }
}

// ---- Messages

std::string library_name_error_message(LibraryNameError error) {
  switch (error) {
    case LibraryNameError::empty:
      return "a Library name can't be empty";
    case LibraryNameError::too_long:
      return "a Library name is at most " + std::to_string(kLibraryNameMaxChars) + " characters";
    case LibraryNameError::has_slash:
      return "a Library name can't contain \u201c/\u201d (it separates folders)";
  }
  return {};
}

std::string library_name_taken_message(std::string_view name) {
  std::string out = "this folder already has an item named \u201c";
  out += name;
  out += "\u201d";
  return out;
}

// ---- Names

std::string clean_item_name(std::string_view text) {
  const std::string kept = drop_control_chars(text, kCleanNameMaxChars);
  return std::string(trimmed(kept));
}

std::expected<std::string, LibraryNameError> library_name_check(std::string_view text) {
  const std::string_view name = trimmed(text);
  if (name.empty()) return std::unexpected(LibraryNameError::empty);
  if (utf8_count(name) > kLibraryNameMaxChars) return std::unexpected(LibraryNameError::too_long);
  if (name.find('/') != std::string_view::npos) {
    return std::unexpected(LibraryNameError::has_slash);
  }
  return std::string(name);
}

std::optional<std::string> library_item_name(const Document& doc, LibraryItem item) {
  const std::string* name = entry_name(doc, item);
  if (!name) return std::nullopt;
  return *name;
}

std::optional<std::string> media_item_name(const Document& doc, LibraryItemKind kind,
                                           std::uint64_t id) {
  if (kind == LibraryItemKind::folder) return std::nullopt;
  return library_item_name(doc, LibraryItem{kind, id});
}

bool library_name_taken(const Document& doc, std::optional<std::uint64_t> folder,
                        std::string_view name, std::optional<LibraryItem> leave_out) {
  std::optional<std::string> folded;  // folded only once a name differs byte-wise
  for (const LibraryEntry& e : library_folder_entries(doc, folder)) {
    if (leave_out && e.item == *leave_out) continue;
    if (e.name == name) return true;
    if (!folded) folded = fold_name_case(name);
    if (fold_name_case(e.name) == *folded) return true;
  }
  return false;
}

std::expected<CheckedLibraryName, LibraryNameError> check_library_name_in_folder(
    const Document& doc, std::optional<std::uint64_t> folder, std::string_view proposed,
    std::optional<LibraryItem> leave_out) {
  auto checked = library_name_check(proposed);
  if (!checked) return std::unexpected(checked.error());
  const bool taken = library_name_taken(doc, folder, *checked, leave_out);
  return CheckedLibraryName{std::move(*checked), taken};
}

std::string unique_library_item_name(const Document& doc, std::optional<std::uint64_t> folder,
                                     std::string_view proposed) {
  std::string name(trimmed(proposed));
  std::replace(name.begin(), name.end(), '/', '-');
  name.resize(utf8_prefix_bytes(name, kUniqueNameMaxChars));
  if (name.empty()) name = "Item";

  const FolderNames names(doc, folder);
  if (!names.taken(name)) return name;
  // One more number than the folder has entries, so one is always free.
  const std::uint64_t last = saturating_add<std::uint64_t>(names.count, 2);
  for (std::uint64_t n = 2; n <= last; ++n) {
    std::string candidate = numbered(name, n);
    if (!names.taken(candidate)) return candidate;
  }
  return name;
}

std::string next_free_numbered_name(const Document& doc, std::optional<std::uint64_t> folder,
                                    std::string_view base, std::uint64_t first) {
  const FolderNames names(doc, folder);
  const std::uint64_t last =
      saturating_add(saturating_add<std::uint64_t>(first, names.count), std::uint64_t{1});
  for (std::uint64_t n = std::max<std::uint64_t>(first, 1); n <= last; ++n) {
    std::string candidate = numbered(base, n);
    if (!names.taken(candidate)) return candidate;
    if (n == last) break;  // the counter must not wrap at the largest number
  }
  return numbered(base, last);
}

// ---- Where entries lie

std::optional<std::uint64_t> library_item_folder(const Document& doc, LibraryItem item) {
  switch (item.kind) {
    case LibraryItemKind::folder: {
      const LibraryFolder* f = find_folder(doc, item.id);
      return f ? f->parent : std::nullopt;
    }
    case LibraryItemKind::data: {
      const DataTable* table = doc.data ? find_by_id(doc.data->tables, item.id) : nullptr;
      return table ? table->folder : std::nullopt;
    }
    default:
      break;
  }
  if (!entry_name(doc, item) || !doc.library_tree) return std::nullopt;
  const auto it = doc.library_tree->placed.find(item);
  if (it == doc.library_tree->placed.end()) return std::nullopt;
  return it->second;
}

std::string library_item_path(const Document& doc, LibraryItem item) {
  std::string path;
  if (const auto holder = library_item_folder(doc, item)) {
    for (std::uint64_t id : library_folder_chain(doc, *holder)) {
      const LibraryFolder* f = find_folder(doc, id);
      if (!f) continue;
      path += f->name;
      path += '/';
    }
  }
  if (const std::string* name = entry_name(doc, item)) path += *name;
  return path;
}

void set_library_item_folder(Document& doc, LibraryItem item, std::optional<std::uint64_t> folder) {
  switch (item.kind) {
    case LibraryItemKind::folder: {
      if (!find_folder(doc, item.id)) return;
      for (LibraryFolder& f : library_tree_make_mut(doc.library_tree).folders) {
        if (f.id == item.id) {
          f.parent = folder;
          return;
        }
      }
      return;
    }
    case LibraryItemKind::data: {
      if (!doc.data || !find_by_id(doc.data->tables, item.id)) return;
      for (Shared<DataTable>& table : doc.data.make_mut().tables) {
        if (table->id == item.id) {
          data_table_make_mut(table).folder = folder;
          return;
        }
      }
      return;
    }
    default:
      break;
  }
  if (doc.library_tree) {
    const auto& placed = doc.library_tree->placed;
    const auto it = placed.find(item);
    if (it == placed.end() ? !folder : folder == it->second) return;  // already there
  }
  auto& placed = library_tree_make_mut(doc.library_tree).placed;
  if (folder) {
    placed[item] = *folder;
  } else {
    placed.erase(item);
  }
}

// ---- Folder chains

std::vector<std::uint64_t> library_folder_chain(const Document& doc, std::uint64_t folder) {
  std::vector<std::uint64_t> chain =
      chain_upwards(folder, [&](std::uint64_t id) { return find_folder(doc, id); });
  std::reverse(chain.begin(), chain.end());
  return chain;
}

std::uint32_t library_folder_depth(const Document& doc, std::uint64_t folder) {
  return static_cast<std::uint32_t>(library_folder_chain(doc, folder).size());
}

bool library_folder_contains(const Document& doc, std::uint64_t a, std::uint64_t b) {
  const std::vector<std::uint64_t> chain = library_folder_chain(doc, a);
  return std::find(chain.begin(), chain.end(), b) != chain.end();
}

std::uint32_t library_folder_height(const Document& doc, std::uint64_t folder) {
  if (!doc.library_tree) return 1;
  const FolderIndex index(doc);
  const auto find = [&](std::uint64_t id) { return index.find(id); };
  const std::size_t depth = chain_upwards(folder, find).size();
  std::size_t height = 1;
  for (const LibraryFolder& f : doc.library_tree->folders) {
    const std::vector<std::uint64_t> chain = chain_upwards(f.id, find);
    const auto at = std::find(chain.begin(), chain.end(), folder);
    if (at == chain.end()) continue;
    // The chain of f holds at most 32 ids, at least `depth` of them at or
    // above `folder`, so this never wraps.
    height = std::max(height, chain.size() + 1 - std::min(depth, chain.size()));
  }
  return static_cast<std::uint32_t>(height);
}

std::vector<LibraryItem> library_folder_subtree_items(const Document& doc, std::uint64_t folder) {
  if (!find_folder(doc, folder)) return {};
  const FolderIndex index(doc);
  const auto find = [&](std::uint64_t id) { return index.find(id); };
  std::vector<std::uint64_t> folders;
  for (const LibraryFolder& f : doc.library_tree->folders) {
    if (f.id == folder) continue;
    const std::vector<std::uint64_t> chain = chain_upwards(f.id, find);
    if (std::find(chain.begin(), chain.end(), folder) != chain.end()) folders.push_back(f.id);
  }
  folders.push_back(folder);
  const std::unordered_set<std::uint64_t> holders(folders.begin(), folders.end());
  return library_folders_contents(doc, folders, holders);
}

std::optional<std::string> library_new_folder_refusal(const Document& doc,
                                                      std::optional<std::uint64_t> parent) {
  if (doc.library_tree && doc.library_tree->folders.size() >= kMaxLibraryFolders) {
    return "the Library holds at most 10,000 folders";
  }
  if (parent && library_folder_depth(doc, *parent) >= kMaxFolderDepth) {
    return "folders nest at most " + std::to_string(kMaxFolderDepth) + " deep";
  }
  return std::nullopt;
}

std::optional<std::string> library_move_refusal(const Document& doc, LibraryItem item,
                                                std::optional<std::uint64_t> target) {
  if (item.kind != LibraryItemKind::folder || !target) return std::nullopt;
  if (library_folder_contains(doc, *target, item.id)) {
    const std::string* name = entry_name(doc, item);
    std::string out = "\u201c";
    if (name) out += *name;
    out += "\u201d can't go inside itself";
    return out;
  }
  if (std::uint64_t{library_folder_depth(doc, *target)} + library_folder_height(doc, item.id) >
      kMaxFolderDepth) {
    return "folders nest at most " + std::to_string(kMaxFolderDepth) + " deep";
  }
  return std::nullopt;
}

// ---- Creating entries

std::expected<std::optional<std::uint64_t>, OutOfIds> library_folder_for_path(
    Document& doc, std::string_view path) {
  std::vector<std::string> pieces;
  for (std::size_t start = 0; start <= path.size() && pieces.size() < kMaxPathPieces;) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view piece = trimmed(path.substr(start, slash - start));
    if (!piece.empty()) pieces.emplace_back(utf8_truncate(piece, kLibraryNameMaxChars));
    start = slash + 1;
  }

  // Kept so that running out of ids midway leaves the document as it was.
  std::optional<std::pair<Shared<LibraryTree>, std::uint64_t>> before;
  std::optional<std::uint64_t> current;
  for (const std::string& piece : pieces) {
    const std::string folded = fold_name_case(piece);
    const LibraryFolder* found = nullptr;
    if (doc.library_tree) {
      for (const LibraryFolder& f : doc.library_tree->folders) {
        if (f.parent == current && (f.name == piece || fold_name_case(f.name) == folded)) {
          found = &f;
          break;
        }
      }
    }
    if (found) {
      current = found->id;
      continue;
    }
    if (doc.library_tree && doc.library_tree->folders.size() >= kMaxLibraryFolders) break;
    if (!before) before.emplace(doc.library_tree, doc.next_id);
    const std::optional<std::uint64_t> id = take_next_id(doc);
    if (!id) {
      doc.library_tree = std::move(before->first);
      doc.next_id = before->second;
      return std::unexpected(OutOfIds{});
    }
    library_tree_make_mut(doc.library_tree).folders.push_back(LibraryFolder{*id, piece, current});
    current = *id;
  }
  return current;
}

std::expected<Timeline, OutOfIds> timeline_copy_fresh_ids(const Timeline& timeline, Document& doc) {
  const std::uint64_t next_before = doc.next_id;
  std::unordered_map<std::uint64_t, std::uint64_t> layer_ids;
  std::unordered_map<std::uint64_t, std::uint64_t> element_ids;
  const auto hand_out = [&](std::unordered_map<std::uint64_t, std::uint64_t>& map,
                            std::uint64_t old_id) {
    if (map.contains(old_id)) return true;
    const std::optional<std::uint64_t> id = take_next_id(doc);
    if (!id) return false;
    map.emplace(old_id, *id);
    return true;
  };
  for (const Shared<Layer>& layer : timeline.layers) {
    bool ok = hand_out(layer_ids, layer->id);
    for (const Shared<Keyframe>& keyframe : layer->keyframes) {
      for (const Shared<Element>& element : keyframe->elements)
        ok = ok && hand_out(element_ids, element->id);
    }
    if (!ok) {
      doc.next_id = next_before;
      return std::unexpected(OutOfIds{});
    }
  }

  const auto remap = [](const std::unordered_map<std::uint64_t, std::uint64_t>& map,
                        std::uint64_t& id) {
    const auto it = map.find(id);
    if (it != map.end()) id = it->second;
  };
  const auto remap_optional = [&](const std::unordered_map<std::uint64_t, std::uint64_t>& map,
                                  std::optional<std::uint64_t>& id) {
    if (id) remap(map, *id);
  };

  Timeline copy;
  copy.layers.reserve(timeline.layers.size());
  for (const Shared<Layer>& source : timeline.layers) {
    Layer layer = *source;
    remap(layer_ids, layer.id);
    remap_optional(layer_ids, layer.parent);
    // Following the copied layer rather than the source's keeps the copy's
    // rig to itself.
    remap_optional(layer_ids, layer.rig_parent);
    if (layer.armature) {
      ArmatureIn& armature = layer.armature.make_mut();
      for (Bone& bone : armature.bones) {
        remap(element_ids, bone.parent);
        remap(element_ids, bone.child);
        remap_optional(element_ids, bone.shape);
      }
      for (Skin& skin : armature.skins)
        remap(element_ids, skin.shape);
    }
    for (Shared<Keyframe>& slot : layer.keyframes) {
      Keyframe& keyframe = keyframe_make_mut(slot);
      for (Shared<Element>& element : keyframe.elements)
        remap(element_ids, element_make_mut(element).id);
      if (keyframe.motion) remap(element_ids, keyframe.motion->target);
    }
    copy.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  return copy;
}

std::expected<std::optional<std::uint64_t>, OutOfIds> duplicate_symbol(Document& doc,
                                                                       std::uint64_t symbol_id,
                                                                       std::string name) {
  const auto source = std::find_if(doc.library.begin(), doc.library.end(),
                                   [&](const Shared<Symbol>& s) { return s->id == symbol_id; });
  if (source == doc.library.end()) return std::optional<std::uint64_t>{};
  const std::size_t at = static_cast<std::size_t>(source - doc.library.begin());

  const std::uint64_t next_before = doc.next_id;
  const std::optional<std::uint64_t> id = take_next_id(doc);
  if (!id) return std::unexpected(OutOfIds{});
  auto timeline = timeline_copy_fresh_ids(doc.library[at]->timeline, doc);
  if (!timeline) {
    doc.next_id = next_before;
    return std::unexpected(OutOfIds{});
  }

  Symbol copy = *doc.library[at];
  copy.id = *id;
  copy.name = std::move(name);
  copy.linkage.reset();
  copy.timeline = std::move(*timeline);
  doc.library.insert(doc.library.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                     Shared<Symbol>::make(std::move(copy)));

  if (doc.library_tree) {
    const auto placed = doc.library_tree->placed.find({LibraryItemKind::symbol, symbol_id});
    if (placed != doc.library_tree->placed.end()) {
      const std::uint64_t folder = placed->second;
      library_tree_make_mut(doc.library_tree).placed[{LibraryItemKind::symbol, *id}] = folder;
    }
  }
  return std::optional<std::uint64_t>{*id};
}

}  // namespace kestrova
