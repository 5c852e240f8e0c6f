#pragma once
// Operations that keep a text block's runs, paragraph styles and outline
// pieces consistent with its text, and the small text-field helpers the
// player and the text commands share. Counts are Unicode scalar values.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/text_block.hpp"

namespace kestrova {

// A new empty block: black 32 px text, every other number 0, an empty shared
// outline, no field, no path, no fixed width.
TextBlock text_block_new();

// The block's own style as a run (`chars` 0).
TextRun text_block_default_style(const TextBlock& block);

// Runs covering exactly the text: the stored runs with counts fitted (none
// dropped or merged), or one run of the block's own style.
std::vector<TextRun> text_style_runs(const TextBlock& block);

// One style per paragraph ("\n"-separated): stored styles, the last one
// repeating, or the block's own when none is stored.
std::vector<ParagraphStyle> text_paragraph_styles(const TextBlock& block);

// Stores edited runs and paragraph styles: both cleaned and fitted to the
// text; the first of each becomes the block's own, and a list that adds
// nothing to the block's own style is stored empty.
void text_block_set_runs(TextBlock& block, std::vector<TextRun> runs,
                         std::vector<ParagraphStyle> paragraphs);

// The outline split by the block's fills (one piece per fill), or the whole
// outline in the block's colour and link. Safe to call from several threads
// at once on one block; the split is cached on the block.
std::vector<TextOutlinePiece> text_outline_pieces(const TextBlock& block);

// Replaces the outline by the pieces' commands in order, with one fill per
// piece (none when a single piece adds nothing to the block's own colour).
void text_outline_set_pieces(TextBlock& block, const std::vector<TextOutlinePiece>& pieces);

// Field kinds and line modes by name; trimmed, ASCII case ignored, and for
// line modes spaces and "-" read as "_" ("multiline no-wrap").
std::optional<TextFieldKind> text_field_kind_from_name(std::string_view name);
std::optional<TextFieldLines> text_field_lines_from_name(std::string_view name);

// One "*" per character for an input field in password mode, else the text.
std::string displayed_text(const TextField& field, std::string_view text);

// Text-field settings held to their limits: `variable` at most 256
// characters, `on_change` repaired as any action list, `embed` reduced to its
// distinct characters, `max_chars` at most 16384.
TextField text_field_sanitized(TextField field);

// Text assigned by a script: CR LF and lone CR become LF; at most 16384
// characters kept.
std::string normalize_newlines(std::string_view text);

// The text between two character positions, in either order; positions past
// the end are taken as the end.
std::string_view char_range_to_byte_range(std::string_view text, std::size_t a, std::size_t b);

// Whether an input field's `restrict` pattern lets `c` be typed: ranges
// ("A-Z"), "^" switching between allowing and refusing, "\" escaping; the
// last range holding `c` decides. An empty pattern allows nothing.
bool restrict_allows(std::string_view pattern, char32_t c);

// A run held to its limits: `font` at most 256 characters, `url` cleaned
// (empty when refused), colour channels, `size` and `letter_spacing`
// clamped. `chars` is kept.
TextRun text_run_sanitized(const TextRun& run);

// The distinct characters of `text` in order of first appearance, control
// characters skipped; reads at most 65536 characters, keeps at most 1024.
std::string distinct_text_chars(std::string_view text);

}  // namespace kestrova
