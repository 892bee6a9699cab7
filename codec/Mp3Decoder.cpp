#include "codec/Mp3Decoder.h"

#include <cstring>
#include <mpg123.h>

namespace trackfuse::codec {

struct Mp3Decoder::Handle
{
    mpg123_handle* mh = nullptr;
};

namespace {

mpg123_handle* newHandle(bool gapless, std::string& error)
{
    int result = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &result);
    if (!mh) {
        error = mpg123_plain_strerror(result);
        return nullptr;
    }
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(mh, gapless ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    return mh;
}

} // namespace

Mp3Decoder::Mp3Decoder(int rate, int channels)
    : m_rate(rate)
    , m_channels(channels)
{
    mpg123_handle* mh = newHandle(false, m_error);
    if (!mh)
        return;
    m_handle = new Handle{mh};
    if (mpg123_format_none(mh) != MPG123_OK ||
        mpg123_format(mh, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32) !=
            MPG123_OK ||
        mpg123_open_feed(mh) != MPG123_OK)
        m_error = mpg123_strerror(mh);
}

Mp3Decoder::Mp3Decoder(int fd)
{
    mpg123_handle* mh = newHandle(true, m_error);
    if (!mh)
        return;
    m_handle = new Handle{mh};
    // Float output at whatever rate and channel count the file has, chosen before it opens.
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    mpg123_format_none(mh);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open_fd(mh, fd) != MPG123_OK ||
        mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK ||
        encoding != MPG123_ENC_FLOAT_32) {
        m_error = mpg123_strerror(mh);
        return;
    }
    m_rate = static_cast<int>(rate);
    m_channels = channels;
}

Mp3Decoder::~Mp3Decoder()
{
    if (m_handle) {
        mpg123_close(m_handle->mh);
        mpg123_delete(m_handle->mh);
        delete m_handle;
    }
}

bool Mp3Decoder::feed(std::span<const std::uint8_t> bytes)
{
    if (!valid())
        return false;
    if (mpg123_feed(m_handle->mh, bytes.data(), bytes.size()) != MPG123_OK) {
        m_error = mpg123_strerror(m_handle->mh);
        return false;
    }
    return true;
}

bool Mp3Decoder::nextFrame(std::vector<float>& samples, std::int64_t& number)
{
    if (!valid())
        return false;
    for (;;) {
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int result = mpg123_decode_frame(m_handle->mh, &frameNumber, &audio, &bytes);
        if (result == MPG123_NEW_FORMAT)
            continue;
        if (result == MPG123_OK) {
            samples.resize(bytes / sizeof(float));
            if (bytes > 0)
                std::memcpy(samples.data(), audio, bytes);
            number = frameNumber;
            return true;
        }
        // A frame whose reservoir lies before what was fed still comes out, maybe silent;
        // the caller places frames by number.
        if (result != MPG123_NEED_MORE && result != MPG123_DONE)
            m_error = mpg123_strerror(m_handle->mh);
        return false;
    }
}

long Mp3Decoder::read(std::vector<float>& samples, std::size_t frames)
{
    if (!valid())
        return -1;
    samples.resize(frames * static_cast<std::size_t>(m_channels));
    std::size_t done = 0;
    const int result =
        mpg123_read(m_handle->mh, samples.data(), samples.size() * sizeof(float), &done);
    samples.resize(done / sizeof(float));
    if (result == MPG123_OK || result == MPG123_DONE || result == MPG123_NEW_FORMAT)
        return static_cast<long>(samples.size() / static_cast<std::size_t>(m_channels));
    m_error = mpg123_strerror(m_handle->mh);
    return -1;
}

} // namespace trackfuse::codec
