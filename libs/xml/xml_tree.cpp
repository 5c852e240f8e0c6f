#include "libs/xml/xml_tree.hpp"

#include <algorithm>
#include <cstring>

namespace kestrova {
namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kMaxChunk = 4 * 1024 * 1024;

}  // namespace

std::span<const XmlAttribute> XmlElement::attributes() const {
  return {attributes_, extra_size_};
}

std::string_view XmlProcessingInstruction::data() const {
  return {data_, extra_size_};
}

void* XmlArena::allocate(std::size_t size) {
  return take(size, kAlign);
}

char* XmlArena::copy_text(std::string_view text) {
  if (text.empty()) return nullptr;
  char* out = reinterpret_cast<char*>(take(text.size(), 1));
  std::memcpy(out, text.data(), text.size());
  return out;
}

std::byte* XmlArena::take(std::size_t size, std::size_t align) {
  // `align` is a power of two.
  std::size_t pad = (0 - reinterpret_cast<std::uintptr_t>(next_)) & (align - 1);
  if (pad + size > left_) {
    // Chunks grow with the tree so a small document stays small and a large
    // one needs few chunks; an oversized request gets a chunk of its own.
    const std::size_t chunk = std::max(size, chunk_size_);
    chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(chunk));
    next_ = chunks_.back().get();
    left_ = chunk;
    pad = 0;
    chunk_size_ = std::min(chunk_size_ * 2, kMaxChunk);
  }
  std::byte* out = next_ + pad;
  next_ += pad + size;
  left_ -= pad + size;
  return out;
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
