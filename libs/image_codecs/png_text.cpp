#include "libs/image_codecs/png_text.hpp"

#include <zlib.h>

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "base/utf8.hpp"
#include "libs/image_codecs/byte_io.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kStep = 8192;

struct Utf8Carry {
  int pending = 0;
  std::uint8_t lo = 0x80;
  std::uint8_t hi = 0xBF;

  // False on the first byte that cannot continue a well-formed text.
  bool feed(std::uint8_t b) {
    if (pending > 0) {
      if (b < lo || b > hi) return false;
      --pending;
      lo = 0x80, hi = 0xBF;
      return true;
    }
    if (b < 0x80) return true;
    if (b >= 0xC2 && b <= 0xDF) {
      pending = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      pending = 2;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      pending = 3;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    return true;
  }
};

struct Inflater {
  z_stream z{};
  bool ready = false;
  Inflater() { ready = inflateInit(&z) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

struct PngTextState {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t pos = 0;
  std::unique_ptr<Inflater> inflater;
  std::string text;
  std::uint64_t limit = 0;
  bool validate = false;
  Utf8Carry carry;
  bool latin1 = false;
  bool overflow = false;
};

enum class StepKind { more, finished, stopped, failed };
struct Step {
  StepKind kind;
  std::uint64_t count = 0;
};

enum class Append { ok, invalid, failed };

std::uint64_t utf8_growth(std::span<const std::uint8_t> piece, bool latin1) {
  std::uint64_t n = piece.size();
  if (latin1) {
    for (std::uint8_t b : piece) n += b >= 0x80;
  }
  return n;
}

Append png_text_append(PngTextState& s, std::span<const std::uint8_t> piece) {
  if (s.validate) {
    for (std::uint8_t b : piece) {
      if (!s.carry.feed(b)) return Append::invalid;
    }
  }
  if (s.overflow) return Append::ok;
  const std::uint64_t grown = s.text.size() + utf8_growth(piece, s.latin1);
  if (grown > s.limit) {
    if (!s.validate) return Append::failed;
    s.overflow = true;
    return Append::ok;
  }
  try {
    if (grown > s.text.capacity()) s.text.reserve(std::max<std::uint64_t>(grown, 2 * s.text.capacity()));
    for (std::uint8_t b : piece) {
      if (s.latin1 && b >= 0x80) {
        s.text.push_back(static_cast<char>(0xC0 | (b >> 6)));
        s.text.push_back(static_cast<char>(b & 0xBF));
      } else {
        s.text.push_back(static_cast<char>(b));
      }
    }
  } catch (const std::bad_alloc&) {
    return Append::failed;
  }
  return Append::ok;
}

Step step_stored(PngTextState& s, std::span<const std::uint8_t> file) {
  const std::size_t at = std::max(s.pos, s.begin);
  const std::size_t remaining = s.end - at;
  const std::size_t take = std::min(remaining, kStep);
  s.pos = at + take;
  switch (png_text_append(s, file.subspan(at, take))) {
    case Append::failed: return {StepKind::failed};
    case Append::invalid: return {StepKind::stopped, 0};
    case Append::ok: break;
  }
  if (remaining > kStep) return {StepKind::more};
  if (s.validate && s.carry.pending != 0) return {StepKind::stopped, 0};
  if (s.overflow) return {StepKind::failed};
  return {StepKind::finished};
}

Step step_compressed(PngTextState& s, std::span<const std::uint8_t> file) {
  const std::size_t at = std::max(s.pos, s.begin);
  if (at > s.end) return {StepKind::stopped, s.text.size()};
  std::array<std::uint8_t, kStep> out;
  z_stream& z = s.inflater->z;
  const std::size_t avail = std::min<std::size_t>(s.end - at, 1u << 30);
  z.next_in = const_cast<Bytef*>(file.data() + at);
  z.avail_in = static_cast<uInt>(avail);
  z.next_out = out.data();
  z.avail_out = kStep;
  const int status = inflate(&z, Z_NO_FLUSH);
  const std::size_t produced = kStep - z.avail_out;
  const std::size_t consumed = avail - z.avail_in;
  if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
    return {StepKind::stopped, s.text.size() + utf8_growth({out.data(), produced}, s.latin1)};
  }
  s.pos = at + consumed;
  switch (png_text_append(s, {out.data(), produced})) {
    case Append::failed: return {StepKind::failed};
    case Append::invalid: return {StepKind::stopped, s.text.size()};
    case Append::ok: break;
  }
  if (status == Z_STREAM_END) {
    if (s.validate && s.carry.pending != 0) return {StepKind::stopped, s.text.size()};
    if (s.overflow) return {StepKind::failed};
    return {StepKind::finished};
  }
  if (consumed > 0 || produced > 0) return {StepKind::more};
  return {StepKind::stopped, s.text.size()};
}

Step png_text_step(PngTextState& s, std::span<const std::uint8_t> file) {
  if (s.begin > s.end || s.end > file.size()) return {StepKind::stopped, s.text.size()};
  return s.inflater ? step_compressed(s, file) : step_stored(s, file);
}

struct Collector {
  std::array<std::vector<std::pair<std::string, std::string>>, 3> lists;
  std::optional<std::string> xmp;
  std::uint64_t budget = 0;
};

std::string latin1_to_utf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (std::uint8_t b : bytes) utf8_append(out, b);
  return out;
}

bool charge(Collector& c, std::uint64_t n) {
  if (n > c.budget) return false;
  c.budget -= n;
  return true;
}

ImageCheck png_store_text(Collector& c, std::string keyword, int kind, std::string text) {
  if (!charge(c, keyword.size()) || !charge(c, text.size())) {
    return std::unexpected(png_text_limit_error());
  }
  if (keyword == "XML:com.adobe.xmp") {
    c.xmp = std::move(text);
  } else {
    c.lists[kind].emplace_back(std::move(keyword), std::move(text));
  }
  return {};
}

// Where the text starts and how it is stored; none drops the chunk.
struct TextLayout {
  std::size_t text_begin;
  bool compressed;
  bool utf8;
};

std::optional<TextLayout> text_layout(int kind, std::span<const std::uint8_t> data,
                                      std::size_t after_keyword, std::size_t data_offset) {
  std::size_t p = after_keyword;
  if (kind == 0) return TextLayout{data_offset + p, false, false};
  if (kind == 1) {
    if (p >= data.size() || data[p] != 0) return std::nullopt;
    return TextLayout{data_offset + p + 1, true, false};
  }
  if (p + 2 > data.size()) return std::nullopt;
  const std::uint8_t flag = data[p];
  const std::uint8_t method = data[p + 1];
  if (flag > 1 || (flag == 1 && method != 0)) return std::nullopt;
  p += 2;
  const auto* lang_end = static_cast<const std::uint8_t*>(std::memchr(data.data() + p, 0, data.size() - p));
  if (!lang_end) return std::nullopt;
  for (const std::uint8_t* q = data.data() + p; q < lang_end; ++q) {
    if (*q >= 0x80) return std::nullopt;
  }
  p = static_cast<std::size_t>(lang_end - data.data()) + 1;
  const auto* tk_end = static_cast<const std::uint8_t*>(std::memchr(data.data() + p, 0, data.size() - p));
  if (!tk_end) return std::nullopt;
  const std::string_view translated(reinterpret_cast<const char*>(data.data() + p),
                                    static_cast<std::size_t>(tk_end - (data.data() + p)));
  if (!utf8_is_valid(translated)) return std::nullopt;
  p = static_cast<std::size_t>(tk_end - data.data()) + 1;
  return TextLayout{data_offset + p, flag == 1, true};
}

ImageCheck read_text_chunk(Collector& c, int kind, std::span<const std::uint8_t> file,
                           std::size_t data_offset, std::size_t length) {
  const auto data = file.subspan(data_offset, length);
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data.data(), 0, std::min<std::size_t>(data.size(), 80)));
  if (!zero || zero == data.data()) return {};
  const std::size_t key_len = static_cast<std::size_t>(zero - data.data());
  const auto layout = text_layout(kind, data, key_len + 1, data_offset);
  if (!layout) return {};
  std::string keyword = latin1_to_utf8(data.first(key_len));
  PngTextState s;
  s.begin = layout->text_begin;
  s.end = data_offset + length;
  s.pos = s.begin;
  s.limit = c.budget >= keyword.size() ? c.budget - keyword.size() : 0;
  s.validate = layout->utf8;
  s.latin1 = !layout->utf8;
  if (layout->compressed) {
    s.inflater = std::make_unique<Inflater>();
    if (!s.inflater->ready) return {};
  }
  while (true) {
    const Step step = png_text_step(s, file);
    switch (step.kind) {
      case StepKind::more: continue;
      case StepKind::failed: return std::unexpected(png_text_limit_error());
      case StepKind::stopped:
        if (!charge(c, step.count)) return std::unexpected(png_text_limit_error());
        return {};
      case StepKind::finished:
        return png_store_text(c, std::move(keyword), kind, std::move(s.text));
    }
  }
}

int text_kind(const std::uint8_t* type) {
  if (std::memcmp(type, "tEXt", 4) == 0) return 0;
  if (std::memcmp(type, "zTXt", 4) == 0) return 1;
  if (std::memcmp(type, "iTXt", 4) == 0) return 2;
  return -1;
}

}  // namespace

ImageError png_text_limit_error() {
  return image_error_limit("PNG decoded text metadata exceeds max_alloc");
}

ImageCheck png_scan_text(std::span<const std::uint8_t> file, std::size_t end,
                         std::uint64_t max_alloc, ImageMetadata& meta) {
  Collector c;
  c.budget = max_alloc;
  if (end > file.size()) return {};
  std::size_t p = 8;
  while (p <= end && end - p >= 4) {
    const std::size_t r = end - p;
    const std::uint32_t n = load_be32(file.data() + p);
    if (n >= 0x80000000u || r < 8 || r - 8 < std::size_t{n} + 4) break;
    const std::uint8_t* type = file.data() + p + 4;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    const int kind = text_kind(type);
    if (kind >= 0 && n > 0) {
      const uLong crc = crc32_z(crc32_z(0, type, 4), type + 4, n);
      if (crc == load_be32(type + 4 + n)) {
        if (auto ok = read_text_chunk(c, kind, file, p + 8, n); !ok) return ok;
      }
    }
    p += 12 + std::size_t{n};
  }
  for (auto& list : c.lists) {
    for (auto& entry : list) meta.text.push_back(std::move(entry));
  }
  if (c.xmp) meta.xmp = std::vector<std::uint8_t>(c.xmp->begin(), c.xmp->end());
  return {};
}

}  // namespace kestrova
