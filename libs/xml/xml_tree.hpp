#pragma once
// The element tree that the XML reader builds. A document owns an arena that
// holds its nodes and its text; every name, value and text in the tree is a
// view into it, so a node costs no allocation of its own and a document
// moves without copying. Children are a singly linked list in document
// order, which lets the reader link each node once, when it is made; an
// element's attributes follow it in the arena.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

enum class XmlNodeKind : std::uint8_t { Element, Text, Cdata, ProcessingInstruction, Comment };

class XmlElement;
class XmlProcessingInstruction;

// One node of the tree. Text, CDATA and comment nodes hold their content in
// text(); a processing instruction holds its target there and its data in
// XmlProcessingInstruction::data().
class XmlNode {
 public:
  XmlNodeKind kind() const { return static_cast<XmlNodeKind>(link_ & kKindBits); }
  std::string_view text() const { return {text_, text_size_}; }
  const XmlNode* next_sibling() const {
    return reinterpret_cast<const XmlNode*>(link_ & ~kKindBits);
  }
  bool is_element() const { return kind() == XmlNodeKind::Element; }
  // This node as an element, or null when it is not one.
  const XmlElement* as_element() const;
  const XmlProcessingInstruction* as_processing_instruction() const;

 protected:
  explicit XmlNode(XmlNodeKind kind) : link_(static_cast<std::uintptr_t>(kind)) {}
  void set_next(const XmlNode* next) {
    link_ = reinterpret_cast<std::uintptr_t>(next) | (link_ & kKindBits);
  }

  friend class XmlTreeBuilder;
  // Nodes are 8-byte aligned, so the next sibling's address leaves three
  // low bits for this node's kind.
  static constexpr std::uintptr_t kKindBits = 7;
  std::uintptr_t link_;
  const char* text_ = nullptr;
  std::uint32_t text_size_ = 0;
  std::uint32_t extra_size_ = 0;  // attribute count or data size
};

class XmlAttribute {
 public:
  std::string_view name() const { return {name_, name_size_}; }
  std::string_view value() const { return {value_, value_size_}; }

 private:
  friend class XmlTreeBuilder;
  const char* name_ = nullptr;
  const char* value_ = nullptr;
  std::uint32_t name_size_ = 0;
  std::uint32_t value_size_ = 0;
};

// The children of an element, walked in document order.
class XmlChildren {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XmlNode;
    using difference_type = std::ptrdiff_t;
    using pointer = const XmlNode*;
    using reference = const XmlNode&;
    iterator() = default;
    explicit iterator(const XmlNode* node) : node_(node) {}
    reference operator*() const { return *node_; }
    pointer operator->() const { return node_; }
    iterator& operator++() {
      node_ = node_->next_sibling();
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator&) const = default;

   private:
    const XmlNode* node_ = nullptr;
  };
  explicit XmlChildren(const XmlNode* first) : first_(first) {}
  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(); }
  bool empty() const { return first_ == nullptr; }

 private:
  const XmlNode* first_;
};

class XmlElement : public XmlNode {
 public:
  // The name exactly as written in the start tag, prefix and colon included.
  std::string_view name() const { return text(); }
  std::span<const XmlAttribute> attributes() const;
  XmlChildren children() const { return XmlChildren(first_child_); }

 private:
  friend class XmlTreeBuilder;
  XmlElement() : XmlNode(XmlNodeKind::Element) {}
  const XmlNode* first_child_ = nullptr;
};

class XmlProcessingInstruction : public XmlNode {
 public:
  std::string_view target() const { return text(); }
  std::string_view data() const;

 private:
  friend class XmlTreeBuilder;
  XmlProcessingInstruction() : XmlNode(XmlNodeKind::ProcessingInstruction) {}
  const char* data_ = nullptr;
};

inline const XmlElement* XmlNode::as_element() const {
  return kind() == XmlNodeKind::Element ? static_cast<const XmlElement*>(this) : nullptr;
}

inline const XmlProcessingInstruction* XmlNode::as_processing_instruction() const {
  return kind() == XmlNodeKind::ProcessingInstruction
             ? static_cast<const XmlProcessingInstruction*>(this)
             : nullptr;
}

// Bump allocation in chunks that never move, so node addresses stay valid
// while the tree grows and when the document is moved. Nodes and text have
// regions of their own: an element and its attributes stay contiguous, and
// the text written last can still grow or shrink in place.
class XmlArena {
 public:
  static constexpr std::size_t kAlign = alignof(void*);
  XmlArena() = default;
  XmlArena(XmlArena&&) noexcept = default;
  XmlArena& operator=(XmlArena&&) noexcept = default;
  // `size` bytes aligned for any node; never null (throws bad_alloc).
  void* allocate(std::size_t size);
  char* copy_text(std::string_view text);

  // The open text is the last one written: `size` bytes at `start` (none at
  // first). Makes room for `more` bytes after it, moving it when its chunk is
  // full, and returns where it now starts; add_text() then takes what was
  // written there.
  char* reserve_text(char* start, std::size_t size, std::size_t more);
  void add_text(std::size_t written) {
    text_.next += written;
    text_.left -= written;
  }
  // Gives back the last `size` bytes of text written.
  void release_text(std::size_t size) {
    text_.next -= size;
    text_.left += size;
  }

 private:
  struct Region {
    std::byte* next = nullptr;
    std::size_t left = 0;
    std::size_t chunk = 16 * 1024;
  };
  std::byte* new_chunk(Region& region, std::size_t size);
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  Region nodes_;
  Region text_;
};

// A parsed document: the root element and everything it refers to.
class XmlDocument {
 public:
  XmlDocument(XmlDocument&&) noexcept = default;
  XmlDocument& operator=(XmlDocument&&) noexcept = default;
  const XmlElement& root() const { return *root_; }

 private:
  friend class XmlTreeBuilder;
  XmlDocument() = default;
  XmlArena arena_;
  const XmlElement* root_ = nullptr;
};

// The text of an element: a view of its one text child, or the joined text
// of its text and CDATA children when there are several.
class XmlText {
 public:
  std::string_view view() const { return joined_.empty() ? view_ : std::string_view(joined_); }
  operator std::string_view() const { return view(); }

 private:
  friend XmlText xml_element_text(const XmlElement& element);
  std::string_view view_;
  std::string joined_;
};

// The contents of the element's direct text and CDATA children, in order;
// child elements, comments and processing instructions add nothing.
XmlText xml_element_text(const XmlElement& element);

}  // namespace kestrova
