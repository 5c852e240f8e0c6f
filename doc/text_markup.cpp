#include "doc/text_markup.hpp"

#include <charconv>
#include <cmath>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

// Sizes and spacings keep two decimals, written without an exponent.
void append_markup_number(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  const double rounded = std::floor(static_cast<double>(value) * 100.0 + 0.5) / 100.0 + 0.0;
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  out.append(buf, end);
}

void append_channel_hex(std::string& out, float channel) {
  static constexpr char kDigits[] = "0123456789abcdef";
  int byte = 0;
  if (!std::isnan(channel)) {
    const float held = std::fmin(std::fmax(channel, 0.0f), 1.0f);
    byte = static_cast<int>(std::round(held * 255.0f));  // within 0..255
  }
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

void append_attribute(std::string& out, std::string_view name) {
  out += ' ';
  out += name;
  out += "=\"";
}

std::string_view align_name(TextAlign align) {
  switch (align) {
    case TextAlign::center:
      return "center";
    case TextAlign::right:
      return "right";
    case TextAlign::left:
      break;
  }
  return "left";
}

void append_group(std::string& out, const TextRun& style, std::u32string_view chars) {
  out += "<font";
  append_attribute(out, "face");
  markup_escape(out, style.font, true);
  out += '"';
  append_attribute(out, "size");
  append_markup_number(out, style.size);
  out += '"';
  append_attribute(out, "color");
  out += '#';
  append_channel_hex(out, style.color.r);
  append_channel_hex(out, style.color.g);
  append_channel_hex(out, style.color.b);
  out += '"';
  if (!(style.letter_spacing == 0)) {
    append_attribute(out, "letterspacing");
    append_markup_number(out, style.letter_spacing);
    out += '"';
  }
  out += '>';

  const bool link = !style.url.empty();
  if (link) {
    out += "<a";
    append_attribute(out, "href");
    markup_escape(out, style.url, true);
    out += "\">";
  }
  if (style.b) out += "<b>";
  if (style.i) out += "<i>";
  if (style.u) out += "<u>";

  std::string text;
  for (const char32_t c : chars)
    utf8_append(text, c);
  markup_escape(out, text, false);

  if (style.u) out += "</u>";
  if (style.i) out += "</i>";
  if (style.b) out += "</b>";
  if (link) out += "</a>";
  out += "</font>";
}

}  // namespace

void markup_escape(std::string& out, std::string_view text, bool in_attribute) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t from = pos;
    const char32_t c = utf8_decode(text, pos);
    switch (c) {
      case U'&':
        out += "&amp;";
        break;
      case U'<':
        out += "&lt;";
        break;
      case U'>':
        out += "&gt;";
        break;
      case U'\u00A0':
        out += "&nbsp;";
        break;
      case U'"':
        if (in_attribute) {
          out += "&quot;";
          break;
        }
        [[fallthrough]];
      default:
        out.append(text.substr(from, pos - from));
    }
  }
}

void paragraph_markup(const std::vector<TextRun>& runs,
                      const std::vector<ParagraphStyle>& paragraphs, const TextRun& default_style,
                      std::size_t paragraph_index, std::vector<PendingChar>& pending,
                      std::string& out) {
  TextAlign align = TextAlign::left;
  if (!paragraphs.empty())
    align = paragraphs[std::min(paragraph_index, paragraphs.size() - 1)].align;
  out += "<p";
  append_attribute(out, "align");
  out += align_name(align);
  out += "\">";

  std::u32string chars;
  for (std::size_t i = 0; i < pending.size();) {
    const std::uint64_t run = pending[i].run;
    chars.clear();
    for (; i < pending.size() && pending[i].run == run; ++i)
      chars += pending[i].c;
    const TextRun& style = run < runs.size() ? runs[run] : default_style;
    append_group(out, style, chars);
  }

  out += "</p>";
  pending.clear();
}

bool markup_tag_end(MarkupCursor& cursor, std::size_t& counter) {
  const std::size_t size = cursor.chars.size();
  if (cursor.skip) {
    const std::size_t skip = *cursor.skip;
    cursor.skip.reset();
    if (skip > size - std::min(cursor.pos, size)) {
      cursor.pos = size;
      return false;
    }
    cursor.pos += skip;
  }
  while (cursor.pos < size) {
    if (cursor.chars[cursor.pos++] == U'>') return true;
    ++counter;
  }
  return false;
}

std::optional<TextShift> text_baseline_shift_from_name(std::string_view name) {
  const std::string key = ascii_lower(trim_unicode_space(name));
  if (key == "normal") return TextShift::normal;
  if (key == "superscript") return TextShift::superscript;
  if (key == "subscript") return TextShift::subscript;
  return std::nullopt;
}

std::optional<GuideAxis> guide_orientation_from_name(std::string_view name) {
  const std::string key = ascii_lower(trim_unicode_space(name));
  if (key == "horizontal" || key == "h") return GuideAxis::horizontal;
  if (key == "vertical" || key == "v") return GuideAxis::vertical;
  return std::nullopt;
}

}  // namespace kestrova
