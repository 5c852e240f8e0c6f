#include "engine/session/descriptions.hpp"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <variant>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/color_ops.hpp"
#include "doc/document.hpp"
#include "doc/paint_ops.hpp"

namespace kestrova {
namespace {

std::string_view symbol_kind_label(SymbolKind kind) {
  switch (kind) {
    case SymbolKind::MovieClip:
      return "Movie clip";
    case SymbolKind::Button:
      return "Button";
    case SymbolKind::Graphic:
      break;
  }
  return "Graphic";
}

std::string symbol_label(const Document& document, std::uint64_t symbol) {
  for (const Shared<Symbol>& s : document.library) {
    if (!s || s->id != symbol) continue;
    std::string out(symbol_kind_label(s->kind));
    out += ": ";
    out += s->name;
    return out;
  }
  return "Graphic: missing";
}

std::string_view text_kind_label(const TextBlock& text) {
  if (!text.field) return "Static text";
  switch (text.field->kind) {
    case TextFieldKind::dynamic:
      return "Dynamic text";
    case TextFieldKind::input:
      return "Input text";
    case TextFieldKind::static_text:
      break;
  }
  return "Static text";
}

std::string text_label(const TextBlock& text) {
  const std::string_view trimmed = trim_unicode_space(text.text);
  if (trimmed.empty()) return std::string(text_kind_label(text));

  std::string_view line = trimmed.substr(0, trimmed.find('\n'));
  if (line.size() < trimmed.size() && line.ends_with('\r')) line.remove_suffix(1);
  const std::string_view piece = utf8_truncate(line, kLabelTextChars);

  std::string out = "Text: ";
  out += piece;
  // Only when something of the text is hidden: a cut line or further lines.
  // Blanks around the text are never shown, so they never earn the mark.
  if (piece.size() < trimmed.size()) out += "…";
  return out;
}

std::string kind_label(const Document& document, const Element& element) {
  switch (element.kind_index()) {
    case ElementKindIndex::Shape:
      return "Shape";
    case ElementKindIndex::Group:
      return "Group";
    case ElementKindIndex::Camera:
      return "Camera";
    case ElementKindIndex::Symbol:
      return symbol_label(document, std::get<SymbolInstance>(element.kind).symbol);
    case ElementKindIndex::Text: {
      const auto& text = std::get<Shared<TextBlock>>(element.kind);
      return text ? text_label(*text) : std::string("Static text");
    }
  }
  return "Shape";
}

// A stored fraction shown as a number with two decimals after scaling,
// every step in single precision as stored values are.
Json scaled_two_decimals(float stored, float scale) {
  float v = stored * scale;
  v = v * 100.0f;
  v = std::round(v);
  v = v / 100.0f;
  return json_f32(v);
}

Json percent(float stored) {
  return scaled_two_decimals(stored, 100.0f);
}

Json offset_255(float stored) {
  return scaled_two_decimals(stored, 255.0f);
}

bool original_newer(const RecoveryEntry& entry) {
  if (!entry.original) return false;
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(*entry.original, ec);
  if (ec) return false;
  const auto since_epoch = std::chrono::file_clock::to_sys(written).time_since_epoch();
  if (since_epoch.count() < 0) return false;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  return static_cast<std::uint64_t>(seconds) > entry.saved_at;
}

std::string path_text(const std::filesystem::path& path) {
  return utf8_repaired(path.native());
}

}  // namespace

std::string element_kind_label(const Document& document, const Element& element) {
  std::string label = kind_label(document, element);
  if (element.name.empty()) return label;
  std::string out = element.name;
  out += " (";
  out += label;
  out += ")";
  return out;
}

Json color_effect_to_json(const ColorEffect& effect) {
  Json out = Json::object();
  struct Writer {
    Json& out;
    void operator()(const NoColorEffect&) const { out["style"] = "none"; }
    void operator()(const BrightnessEffect& e) const {
      out["style"] = "brightness";
      out["brightness"] = percent(e.brightness);
    }
    void operator()(const TintEffect& e) const {
      out["style"] = "tint";
      out["tint"] = rgb_to_hex(e.color);
      out["tint_amount"] = percent(e.tint_amount);
    }
    void operator()(const AdvancedEffect& e) const {
      static constexpr std::string_view kChannels[] = {"red", "green", "blue", "alpha"};
      out["style"] = "advanced";
      for (std::size_t i = 0; i < 4; ++i) {
        const std::string channel(kChannels[i]);
        out[channel + "_multiplier"] = percent(e.multipliers[i]);
        out[channel + "_offset"] = offset_255(e.offsets[i]);
      }
    }
    void operator()(const AlphaEffect& e) const {
      out["style"] = "alpha";
      out["alpha"] = percent(e.alpha);
    }
  };
  std::visit(Writer{out}, effect);
  return out;
}

Json recovery_session_json(const RecoveryEntry& entry) {
  Json out = Json::object();
  out["app"] = entry.app;
  out["bytes"] = entry.bytes;
  out["document"] = path_text(entry.document);
  out["frames"] = entry.frames;
  out["name"] = entry.name;
  out["original"] = entry.original ? Json(path_text(*entry.original)) : Json(nullptr);
  out["original_newer"] = original_newer(entry);
  out["saved_at"] = entry.saved_at;
  out["scenes"] = entry.scenes;
  out["session"] = entry.session;
  return out;
}

std::optional<Affine> element_fill_matrix(const Document& document, const Element& element) {
  const Shape* shape = std::get_if<Shape>(&element.kind);
  if (!shape || !shape->fill) return std::nullopt;
  const Paint& fill = *shape->fill;
  if (std::holds_alternative<SolidPaint>(fill)) return std::nullopt;

  std::optional<BitmapSize> size;
  if (const auto* bitmap = std::get_if<BitmapFill>(&fill)) {
    for (const Shared<Bitmap>& b : document.bitmaps) {
      if (b && b->id == bitmap->bitmap) {
        size = BitmapSize{b->width, b->height};
        break;
      }
    }
  }
  const auto matrix = paint_gradient_matrix(fill, size);
  if (!matrix) return std::nullopt;
  return affine_mul(element.transform, *matrix);
}

}  // namespace kestrova
