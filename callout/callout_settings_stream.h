#pragma once
// The byte layout of the callout settings in the document: a 16-bit version
// (3 when written), a 32-bit entry count, then per entry the layer's
// position in the document, the three patterns, the mode, the fallback
// byte, the style (version 2 and above) and the field rows. Little-endian;
// strings are a 32-bit count of UTF-16 units and the units.
#include <cstdint>
#include <vector>

#include "callout/layer_callout_settings.h"
#include "platform/com/stream.h"

namespace velkor {

inline constexpr std::uint16_t callout_stream_version = 3;

struct PositionedSettings {
    std::int32_t position = -1;
    LayerCalloutSettings settings;
};

struct CalloutSettingsRead {
    std::uint16_t version = callout_stream_version;
    // The entries read whole, in stream order.
    std::vector<PositionedSettings> entries;
    // False when the stream ended early or held an impossible count.
    bool complete = false;
};

// False when a write fails.
bool write_callout_settings(IStream& stream, const std::vector<PositionedSettings>& entries);
// Never raises: a damaged stream gives the entries before the damage.
CalloutSettingsRead read_callout_settings(IStream& stream);
// The bytes write_callout_settings writes.
std::uint64_t callout_settings_size(const std::vector<PositionedSettings>& entries);

}  // namespace velkor
