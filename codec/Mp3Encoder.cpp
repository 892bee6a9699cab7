/*
 * Drives one lame encoder that turns interleaved float samples into MP3 bytes, appended to the
 * caller's vector. The constructor applies the settings and keeps the handle only if lame accepts
 * them; without it encode() and finish() return false and lameTagFrame() gives an empty frame.
 * Call encode() as often as needed, then finish() for what lame still holds back, and
 * lameTagFrame() after that, when the totals are known.
 */
#include "codec/Mp3Encoder.h"

#include <algorithm>
#include <cstdarg>
#include <lame/lame.h>

namespace trackfuse::codec {

namespace {

lame_t handle(void* lame)
{
    return static_cast<lame_t>(lame);
}

} // namespace

Mp3Encoder::Mp3Encoder(const EncoderSettings& settings)
    : m_channels(settings.channels)
{
    lame_t lame = lame_init();
    if (!lame)
        return;
    lame_set_in_samplerate(lame, settings.rate);
    lame_set_out_samplerate(lame, settings.rate);
    lame_set_num_channels(lame, settings.channels);
    lame_set_mode(lame, settings.channels == 1 ? MONO : JOINT_STEREO);
    if (settings.variable) {
        lame_set_VBR(lame, vbr_default);
        lame_set_VBR_quality(lame, static_cast<float>(settings.quality));
    } else {
        lame_set_VBR(lame, vbr_off);
        lame_set_brate(lame, settings.kbps);
    }
    // lame's switch disables, so the flag is turned round. Without the reservoir a frame's audio
    // data does not reach back into the frames before it.
    lame_set_disable_reservoir(lame, settings.reservoir ? 0 : 1);
    if (settings.blocks == Blocks::LongOnly)
        lame_set_no_short_blocks(lame, 1);
    else if (settings.blocks == Blocks::ShortOnly)
        lame_set_force_short_blocks(lame, 1);
    // With this on, lame starts its output with a placeholder frame, which the one from
    // lameTagFrame() is meant to replace.
    lame_set_bWriteVbrTag(lame, settings.infoFrame ? 1 : 0);
    lame_set_write_id3tag_automatic(lame, 0);
    // lame prints to standard error unless told otherwise.
    lame_set_errorf(lame, [](const char*, va_list) {});
    lame_set_debugf(lame, [](const char*, va_list) {});
    lame_set_msgf(lame, [](const char*, va_list) {});
    // Its own rate choice must not differ from the stream's.
    if (lame_init_params(lame) < 0 || lame_get_out_samplerate(lame) != settings.rate) {
        // m_lame is not set yet, so the destructor would not close this handle.
        lame_close(lame);
        return;
    }
    m_lame = lame;
}

Mp3Encoder::~Mp3Encoder()
{
    if (m_lame)
        lame_close(handle(m_lame));
}

bool Mp3Encoder::encode(const float* samples, std::size_t frames, std::vector<std::uint8_t>& out)
{
    if (!m_lame)
        return false;
    // lame takes at most an int's worth at once; these pieces stay small.
    constexpr std::size_t piece = 1 << 16;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t count = std::min(piece, frames - done);
        m_left.resize(count);
        m_right.resize(count);
        // lame's call takes one array per channel, so the interleaved samples are split; mono
        // fills both sides with the same sample.
        for (std::size_t i = 0; i < count; ++i) {
            const float* frame = samples + (done + i) * static_cast<std::size_t>(m_channels);
            m_left[i] = frame[0];
            m_right[i] = m_channels > 1 ? frame[1] : frame[0];
        }
        const std::size_t before = out.size();
        // Room for lame's worst case, 1.25 bytes a sample plus 7200: a full piece of 65536 samples
        // gets 89120 bytes. What is not used is cut off after the call.
        out.resize(before + count * 5 / 4 + 7200);
        const int made = lame_encode_buffer_ieee_float(
            handle(m_lame), m_left.data(), m_right.data(), static_cast<int>(count),
            out.data() + before, static_cast<int>(out.size() - before));
        if (made < 0) {
            // Drops only this piece's room; the bytes of earlier pieces stay in the vector.
            out.resize(before);
            return false;
        }
        out.resize(before + static_cast<std::size_t>(made));
        done += count;
    }
    return true;
}

bool Mp3Encoder::finish(std::vector<std::uint8_t>& out)
{
    if (!m_lame)
        return false;
    const std::size_t before = out.size();
    out.resize(before + 7200);
    const int made = lame_encode_flush(handle(m_lame), out.data() + before, 7200);
    // A negative result is an error code, not a length, so it counts as no bytes.
    out.resize(before + static_cast<std::size_t>(made > 0 ? made : 0));
    return made >= 0;
}

std::vector<std::uint8_t> Mp3Encoder::lameTagFrame()
{
    std::vector<std::uint8_t> frame(2880);
    const std::size_t size =
        m_lame ? lame_get_lametag_frame(handle(m_lame), frame.data(), frame.size()) : 0;
    // When the buffer is too small, lame returns the size it needs and copies nothing, so a size
    // above 2880 gives an empty frame.
    frame.resize(size <= 2880 ? size : 0);
    return frame;
}

} // namespace trackfuse::codec
