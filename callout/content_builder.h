#pragma once
// The HTML of a callout: the layer's pattern (a field list, the user's
// expression, or a pattern read from a field) in a frame with the close
// link and, for the preview, the pin link; placeholders replaced by the
// layer name, the feature name, the clicked point and the field values.
// Names and values are inserted as text: markup in data never becomes
// markup in the callout.
#include <cstdint>
#include <string>

#include "callout/callout_feature.h"
#include "callout/layer_callout_settings.h"

namespace velkor {

class CalloutService;

inline constexpr const wchar_t* default_callout_pattern =
    L"Layer: %%LAYERNAME%%<br>Feature: %%FEATURENAME%%<br>Point is:<br><b>X:[%%X%%] Y:[%%Y%%]</b>";

// Never fails: a body that cannot be chosen reads "Unknown error".
std::wstring BuildCalloutHtml(CalloutService& service, const CalloutFeature& feature, double x, double y,
                              bool pin_link);
// The body the settings choose for the feature (before substitution).
std::wstring choose_callout_body(LayerCalloutSettings& settings, const CalloutFeature& feature);
void MakeFieldListPattern(LayerCalloutSettings& settings);
// With a service, its pictures are replaced by those of the feature's blob
// and raster values; a picture address of a value that holds no picture
// becomes the value's text instead of a broken picture.
void SubstitutePlaceholders(std::wstring& text, const CalloutFeature& feature, double x, double y,
                            CalloutService* pictures = nullptr);

void ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement);
// "#rrggbb" of a 0x00BBGGRR colour.
std::wstring HtmlColor(std::uint32_t color);
// The display text of the named field; false when it is empty or absent.
bool PatternFromField(std::wstring& out, const std::wstring& field_name, const CalloutFeature& feature);
// Text made safe to show inside HTML.
std::wstring html_escaped(const std::wstring& text);

std::wstring CalloutFrameHead(bool pin_link);
std::wstring CalloutFrameTail();

}  // namespace velkor
