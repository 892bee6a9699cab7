#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace trackfuse::mp3tag {

// One joined file's place in the output, in milliseconds of audio.
struct Chapter
{
    std::string title; // UTF-8
    std::uint32_t startMs = 0;
    std::uint32_t endMs = 0;
};

// The title a chapter takes from its file: the file's own title tag (ID3v2, else ID3v1), else
// its file name without the extension. Never empty for a path with a name.
std::string chapterTitle(const std::string& path);

// The ID3v2.4 tag that opens a clean join: the first file's text frames and pictures, TLEN for
// the whole, one CHAP per chapter under one ordered top-level CTOC, and 1 KiB of padding.
// It is rendered piece by piece into `write`, each chapter asked of `chapter` in turn, so that a
// join of thousands of files never holds all of its chapters at once. The header, which counts
// every byte after it, comes first but is known last: ten zero bytes stand in its place, and it
// is returned, to be written over them. Empty when TagLib cannot render the tag.
std::string renderJoinTag(const std::string& firstPath, std::size_t chapters, std::uint32_t totalMs,
                          const std::function<Chapter(std::size_t index)>& chapter,
                          const std::function<void(std::string_view bytes)>& write);

} // namespace trackfuse::mp3tag
