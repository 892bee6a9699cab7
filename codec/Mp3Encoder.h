#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trackfuse::codec {

enum class Blocks
{
    Any,
    LongOnly,
    ShortOnly,
};

// What an encoder is to write: one Layer III stream format and how to spend bits on it.
struct EncoderSettings
{
    int rate = 44100;
    int channels = 2;
    bool variable = false; // VBR at `quality`, else CBR at `kbps`
    int kbps = 128;
    int quality = 2; // VBR 0 (best) to 9
    // Off for frames that must stand alone: each frame then holds all of its own audio data.
    bool reservoir = true;
    // Frames set between others may be held to one kind of window, to continue theirs.
    Blocks blocks = Blocks::Any;
    // A Xing/Info header frame with a LAME tag opens the stream (see lameTagFrame()).
    bool infoFrame = false;
};

// libmp3lame, fed interleaved 32-bit float in -1..1.
class Mp3Encoder
{
public:
    explicit Mp3Encoder(const EncoderSettings& settings);
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;

    // False when lame refuses the settings (a rate or bitrate it cannot write).
    bool valid() const { return m_lame != nullptr; }
    // Encodes `frames` sample frames; the stream bytes made so far are appended to `out`.
    bool encode(const float* samples, std::size_t frames, std::vector<std::uint8_t>& out);
    // Ends the stream: the last frames, padded, are appended to `out`.
    bool finish(std::vector<std::uint8_t>& out);
    // After finish(): the header frame that belongs at the stream's start (infoFrame only).
    std::vector<std::uint8_t> lameTagFrame();

private:
    void* m_lame = nullptr;
    int m_channels = 2;
    std::vector<float> m_left;
    std::vector<float> m_right;
};

} // namespace trackfuse::codec
