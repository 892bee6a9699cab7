#pragma once

#include "codec/Mp3Encoder.h"

#include <functional>
#include <string>

namespace trackfuse::codec {

// Makes an entry of another format into the output's: decodes the file whole as a player
// plays it (encoder delay and padding left out), resamples it, takes its channels to the
// output's count (a mono entry goes to both sides, a stereo one to mono as their mean) and
// encodes it again as its own stream: a LAME header frame, then the frames.
class EntryConverter
{
public:
    // Reads the file open on `in`, writes the new stream to `out` (empty, read-write).
    // `poll` is called now and then and may throw to stop. False with `error` set when the
    // file cannot be decoded or the result not written; in the second case `writeError`, when
    // given, gets the errno, as the fault is the output's file system's and not the file's.
    static bool convert(int in, int out, const EncoderSettings& settings, std::string& error,
                        const std::function<void()>& poll, int* writeError = nullptr);
};

} // namespace trackfuse::codec
