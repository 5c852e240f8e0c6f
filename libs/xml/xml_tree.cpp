#include "libs/xml/xml_tree.hpp"

#include <algorithm>
#include <cstring>

#include "libs/xml/xml_chars.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxChunk = 1024 * 1024;

static_assert(sizeof(XmlElement) % alignof(XmlAttribute) == 0);
static_assert(alignof(XmlElement) <= XmlArena::kAlign && alignof(XmlAttribute) <= XmlArena::kAlign);

}  // namespace

std::span<const XmlAttribute> XmlElement::attributes() const {
  // The builder places them right behind the element.
  return {reinterpret_cast<const XmlAttribute*>(this + 1), extra_size_};
}

std::string_view XmlProcessingInstruction::data() const {
  return {data_, extra_size_};
}

std::byte* XmlArena::new_chunk(Region& region, std::size_t size) {
  // Chunks grow with the tree so a small document stays small and a large
  // one needs few chunks; an oversized request gets a chunk of its own.
  const std::size_t chunk = std::max(size, region.chunk);
  chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(chunk));
  region.next = chunks_.back().get();
  region.left = chunk;
  region.chunk = std::min(region.chunk * 2, kMaxChunk);
  return region.next;
}

void* XmlArena::allocate(std::size_t size) {
  size = (size + kAlign - 1) & ~(kAlign - 1);
  if (size > nodes_.left) new_chunk(nodes_, size);
  std::byte* out = nodes_.next;
  nodes_.next += size;
  nodes_.left -= size;
  return out;
}

char* XmlArena::copy_text(std::string_view text) {
  if (text.empty()) return nullptr;
  char* out = reserve_text(nullptr, 0, text.size());
  xml_copy_bytes(out, text.data(), text.size());
  add_text(text.size());
  return out;
}

char* XmlArena::reserve_text(char* start, std::size_t size, std::size_t more) {
  if (more <= text_.left) return size ? start : reinterpret_cast<char*>(text_.next);
  std::byte* moved = new_chunk(text_, size + more);
  if (size) std::memcpy(moved, start, size);
  text_.next += size;
  text_.left -= size;
  return reinterpret_cast<char*>(moved);
}

XmlText xml_element_text(const XmlElement& element) {
  XmlText out;
  int pieces = 0;
  for (const XmlNode& child : element.children()) {
    if (child.kind() != XmlNodeKind::Text && child.kind() != XmlNodeKind::Cdata) continue;
    if (++pieces == 1) {
      out.view_ = child.text();
      continue;
    }
    if (pieces == 2) out.joined_.assign(out.view_);
    out.joined_.append(child.text());
  }
  return out;
}

}  // namespace kestrova
