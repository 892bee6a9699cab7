#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace trackfuse::codec {

// libmpg123, decoding to interleaved 32-bit float. Two ways in: frames handed over one by one
// (feed mode, gapless off, so each frame's output is its whole frame and the sample positions
// are the stream's own), or a whole file read from a descriptor with the gapless mode on, so
// the encoder's delay and padding are trimmed as a player trims them.
class Mp3Decoder
{
public:
    // Frames of a stream of `rate` Hz and `channels` channels.
    Mp3Decoder(int rate, int channels);
    // A whole file; its format is what its first frame says (rate(), channels()).
    explicit Mp3Decoder(int fd);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Empty when the decoder could not be set up; else what went wrong last.
    const std::string& error() const { return m_error; }
    bool valid() const { return m_handle != nullptr && m_error.empty(); }
    // File mode: read() failed where the sample rate or channel count changes.
    bool formatChanged() const { return m_formatChanged; }
    int rate() const { return m_rate; }
    int channels() const { return m_channels; }

    // Feed mode: hands over more stream bytes.
    bool feed(std::span<const std::uint8_t> bytes);
    // Feed mode: the next decoded frame, its number (from 0, the first frame fed) in `number`.
    // False when more bytes are needed.
    bool nextFrame(std::vector<float>& samples, std::int64_t& number);
    // File mode: up to `frames` sample frames into `samples` (resized to what came); 0 at the
    // end, -1 on an error (a file that changes its rate or channels inside it is one).
    long read(std::vector<float>& samples, std::size_t frames);

private:
    struct Handle;
    Handle* m_handle = nullptr;
    std::string m_error;
    int m_rate = 0;
    int m_channels = 0;
    bool m_formatChanged = false;
};

} // namespace trackfuse::codec
