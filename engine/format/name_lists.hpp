#pragma once
// The names files give enumeration values, in each enumeration's order: a
// name's position is its value, and the unknown-variant message lists them
// in this order. Matching is exact, letter case included.
//
// Blend modes and filter kinds keep their names beside their types
// (kBlendModeNames, kFilterKindNames in doc/filter_params.hpp).

#include <array>
#include <string_view>

namespace kestrova {

inline constexpr std::array<std::string_view, 6> kLayerKindNames{
    "Normal", "Guide", "Mask", "Folder", "Camera", "Armature",
};
inline constexpr std::array<std::string_view, 3> kMaskModeNames{
    "coverage",
    "alpha",
    "luminance",
};
inline constexpr std::array<std::string_view, 2> kGuideAxisNames{"horizontal", "vertical"};
inline constexpr std::array<std::string_view, 5> kElementKindNames{
    "Shape", "Symbol", "Text", "Camera", "Group",
};
inline constexpr std::array<std::string_view, 3> kLoopModeNames{"Loop", "PlayOnce", "SingleFrame"};
inline constexpr std::array<std::string_view, 2> kFillRuleNames{"NonZero", "EvenOdd"};
inline constexpr std::array<std::string_view, 2> kTweenKindNames{"Classic", "Shape"};
inline constexpr std::array<std::string_view, 5> kTweenGroupNames{
    "position", "rotation", "scale", "color", "filters",
};
inline constexpr std::array<std::string_view, 7> kSetPropertyNames{
    "x", "y", "alpha", "visible", "rotation", "scale_x", "scale_y",
};
inline constexpr std::array<std::string_view, 10> kActionOpNames{
    "stop",       "play",       "goto_and_play", "goto_and_stop", "next_frame",
    "prev_frame", "next_scene", "prev_scene",    "trace",         "set_property",
};
inline constexpr std::array<std::string_view, 5> kInstanceEventNames{
    "click", "press", "release", "over", "out",
};
inline constexpr std::array<std::string_view, 3> kGradientSpreadNames{"pad", "reflect", "repeat"};
inline constexpr std::array<std::string_view, 4> kPaintNames{"Solid", "Linear", "Radial", "Bitmap"};
inline constexpr std::array<std::string_view, 4> kTextFieldLinesNames{
    "single",
    "multiline",
    "multiline_no_wrap",
    "password",
};
inline constexpr std::array<std::string_view, 5> kPathCommandNames{
    "MoveTo", "LineTo", "QuadTo", "CubicTo", "Close",
};
inline constexpr std::array<std::string_view, 7> kBindingPropertyNames{
    "x", "y", "scale_x", "scale_y", "rotation", "alpha", "frame",
};
inline constexpr std::array<std::string_view, 4> kSoundSyncNames{"event", "start", "stop",
                                                                 "stream"};
inline constexpr std::array<std::string_view, 8> kSoundEffectNames{
    "none",    "left_channel", "right_channel", "fade_left_to_right", "fade_right_to_left",
    "fade_in", "fade_out",     "custom",
};
inline constexpr std::array<std::string_view, 32> kEasingNames{
    "Linear",     "QuadIn",    "QuadOut",     "QuadInOut", "CubicIn",    "CubicOut",
    "CubicInOut", "Classic",   "CubicBezier", "QuartIn",   "QuartOut",   "QuartInOut",
    "QuintIn",    "QuintOut",  "QuintInOut",  "SineIn",    "SineOut",    "SineInOut",
    "BackIn",     "BackOut",   "BackInOut",   "CircIn",    "CircOut",    "CircInOut",
    "BounceIn",   "BounceOut", "BounceInOut", "ElasticIn", "ElasticOut", "ElasticInOut",
    "Custom",     "Sampled",
};
inline constexpr std::array<std::string_view, 3> kBevelSideNames{"inner", "outer", "full"};
inline constexpr std::array<std::string_view, 4> kLibraryItemNames{
    "symbol",
    "bitmap",
    "sound",
    "data",
};
inline constexpr std::array<std::string_view, 3> kTextShiftNames{
    "normal",
    "superscript",
    "subscript",
};
inline constexpr std::array<std::string_view, 2> kBrushTipShapeNames{"round", "square"};

inline constexpr std::array<std::string_view, 3> kSymbolKindNames{"Graphic", "MovieClip", "Button"};
inline constexpr std::array<std::string_view, 3> kSoundFormatNames{"wav", "ogg", "mp3"};
inline constexpr std::array<std::string_view, 3> kCapNames{"butt", "round", "square"};
inline constexpr std::array<std::string_view, 3> kJoinNames{"miter", "round", "bevel"};
inline constexpr std::array<std::string_view, 3> kTextAlignNames{"left", "center", "right"};
inline constexpr std::array<std::string_view, 3> kTextFieldKindNames{"static", "dynamic", "input"};
inline constexpr std::array<std::string_view, 3> kScriptLanguageNames{
    "actionscript3",
    "actionscript1or2",
    "other",
};
inline constexpr std::array<std::string_view, 2> kBindingInterpNames{"linear", "step"};

// Tags of the variants stored with a tag key or as one key naming the
// variant, in the variant's order.
// A dash's `kind`: a solid line, the variant's first alternative, has none.
inline constexpr std::array<std::string_view, 2> kDashKindNames{"dashed", "dotted"};
// A swatch paint's `type`.
inline constexpr std::array<std::string_view, 3> kSwatchPaintNames{"solid", "linear", "radial"};
// The one key of a frame script.
inline constexpr std::array<std::string_view, 3> kFrameScriptNames{"actions", "plugin", "source"};

}  // namespace kestrova
