/*
 * Turns one MP3 into a new stream block by block: decode, remix, resample if the rates differ,
 * encode, write. The channel count is changed before resampling, so the resampler and the encoder
 * both work with the output's count. After the last block the resampler is flushed before the
 * encoder is finished, and then the finished header frame is written over the start of the output.
 */
#include "codec/EntryConverter.h"

#include "codec/Mp3Decoder.h"
#include "codec/Resampler.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace trackfuse::codec {

namespace {

// Writes at an explicit offset, so the descriptor's own position plays no part. A short write goes
// on from where it stopped, and an interrupted one is tried again.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes, off_t at, std::string& error,
              int* writeError)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so it is reported as a full disk; otherwise the
            // loop could go round for ever.
            const int code = written < 0 ? errno : ENOSPC;
            error = std::strerror(code);
            if (writeError)
                *writeError = code;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Interleaved `from`-channel samples as `to` channels.
void remix(const std::vector<float>& in, int from, int to, std::vector<float>& out)
{
    // Both counts must be 1 or 2, as the last branch takes whatever is left to be stereo to mono.
    const std::size_t frames = in.size() / static_cast<std::size_t>(from);
    out.resize(frames * static_cast<std::size_t>(to));
    for (std::size_t i = 0; i < frames; ++i) {
        if (from == to) {
            for (int ch = 0; ch < to; ++ch)
                out[i * to + ch] = in[i * from + ch];
        } else if (from == 1) {
            out[i * 2] = out[i * 2 + 1] = in[i];
        } else {
            out[i] = 0.5f * (in[i * 2] + in[i * 2 + 1]);
        }
    }
}

} // namespace

bool EntryConverter::convert(int in, int out, const EncoderSettings& settings, std::string& error,
                             const std::function<void()>& poll, int* writeError)
{
    Mp3Decoder decoder(in);
    // libmpg123's own words name its internals, not the file's fault.
    if (!decoder.valid() || decoder.channels() < 1 || decoder.channels() > 2) {
        error = "its audio cannot be decoded";
        return false;
    }
    // A copy, so the caller's settings keep their own values for these two switches.
    EncoderSettings stream = settings;
    stream.infoFrame = true;
    stream.reservoir = true;
    Mp3Encoder encoder(stream);
    if (!encoder.valid()) {
        error = "the encoder cannot write its format";
        return false;
    }
    std::unique_ptr<Resampler> resampler;
    if (decoder.rate() != settings.rate) {
        resampler = std::make_unique<Resampler>(decoder.rate(), settings.rate, settings.channels);
        if (!resampler->valid()) {
            error = "it cannot be resampled";
            return false;
        }
    }
    // lame starts its stream with a blank header frame, filled in at the end.
    std::vector<std::uint8_t> encoded;
    // Bytes written so far, which is also the offset of the next block.
    off_t written = 0;
    std::vector<float> decoded;
    std::vector<float> mixed;
    std::vector<float> resampled;
    bool ended = false;
    while (!ended) {
        // If this throws, `out` is left with a partial stream.
        poll();
        const long frames = decoder.read(decoded, 1 << 15);
        if (frames < 0) {
            error = decoder.formatChanged() ? "it changes its sample rate/format inside the file"
                                            : "its audio cannot be decoded";
            return false;
        }
        // The pass that reads nothing still runs to its end, so that what the resampler and
        // encoder hold back is written too.
        ended = frames == 0;
        remix(decoded, decoder.channels(), settings.channels, mixed);
        const std::vector<float>* pcm = &mixed;
        if (resampler) {
            resampled.clear();
            if (!resampler->process(mixed.data(), mixed.size() / settings.channels, resampled) ||
                (ended && !resampler->process(nullptr, 0, resampled))) {
                error = "it cannot be resampled";
                return false;
            }
            pcm = &resampled;
        }
        encoded.clear();
        if (!encoder.encode(pcm->data(), pcm->size() / settings.channels, encoded) ||
            (ended && !encoder.finish(encoded))) {
            error = "it cannot be encoded";
            return false;
        }
        if (!writeAll(out, encoded, written, error, writeError))
            return false;
        written += static_cast<off_t>(encoded.size());
    }
    // Asked for after `finish`, when the whole stream is known. It must not be longer than what
    // was written, since it replaces bytes from offset 0.
    const std::vector<std::uint8_t> header = encoder.lameTagFrame();
    if (header.empty() || static_cast<off_t>(header.size()) > written) {
        error = "the encoder gave no header frame";
        return false;
    }
    return writeAll(out, header, 0, error, writeError);
}

} // namespace trackfuse::codec
