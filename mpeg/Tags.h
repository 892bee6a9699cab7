#pragma once

#include "mpeg/ByteSource.h"

#include <cstdint>
#include <span>

namespace trackfuse::mpeg {

// Length of the ID3v2 tag that starts `bytes` (header, body and an optional footer), or 0
// when none does. Needs the first 10 bytes.
std::uint64_t id3v2Length(std::span<const std::uint8_t> bytes);

// Length of the tag that starts at `offset` and ends at or before `end`: ID3v2, ID3v1 ("TAG"),
// the extended ID3v1 ("TAG+"), APEv2 (from its header or as a footer-ended block), Lyrics3
// v1 and v2. 0 when none is there. The scanner steps over these.
std::uint64_t tagLengthAt(ByteSource& source, std::uint64_t offset, std::uint64_t end);

// Where the tags that close the range [begin, end) start: ID3v1, extended ID3v1, APEv2 and
// Lyrics3 in any order at the very end. `end` when there are none.
std::uint64_t trailingTagsStart(ByteSource& source, std::uint64_t begin, std::uint64_t end);

} // namespace trackfuse::mpeg
