#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// the whole, one CHAP per chapter under one ordered top-level CTOC. Empty when TagLib cannot
// render it.
std::string renderJoinTag(const std::string& firstPath, const std::vector<Chapter>& chapters,
                          std::uint32_t totalMs);

} // namespace trackfuse::mp3tag
