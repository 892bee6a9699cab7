#pragma once

#include <cstdint>
#include <span>

namespace trackfuse::mp3tag {

// What became of a tag's TLEN frame.
enum class TlenChange
{
    None,      // no TLEN frame, or a tag this does not change safely; the tag is as it was
    Rewritten, // the frame holds the new length
    Removed    // the new length did not fit; the frame is gone, its bytes became padding
};

// Makes the ID3v2 tag `tag` (all of it: header, frames, padding) say `milliseconds` in its
// TLEN frame without changing the tag's size: the frames after TLEN move to make room and the
// padding gives or takes the difference. Where the padding is too small for a longer number,
// the frame is taken out instead. Versions 2.2 to 2.4; tags with a footer or with
// unsynchronisation, and a TLEN frame that is compressed, encrypted or grouped, are left
// alone. TagLib renders whole tags anew, which would move the audio; this edits in place.
TlenChange rewriteTlen(std::span<std::uint8_t> tag, std::uint64_t milliseconds);

} // namespace trackfuse::mp3tag
