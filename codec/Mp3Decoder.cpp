#include "codec/Mp3Decoder.h"

#include "mpeg/FrameScanner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trackfuse::codec {

namespace {

// A file read through a window, for the frame scanner.
class WindowSource : public mpeg::ByteSource
{
public:
    explicit WindowSource(int fd)
        : m_fd(fd)
    {
    }
    std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::size_t count) override
    {
        if (offset < m_from || offset + count > m_from + m_window.size()) {
            m_window.resize(std::max<std::size_t>(count, windowBytes));
            std::size_t done = 0;
            while (done < m_window.size()) {
                const ssize_t got = ::pread(m_fd, m_window.data() + done, m_window.size() - done,
                                            static_cast<off_t>(offset + done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    m_failed = true;
                if (got <= 0)
                    break;
                done += static_cast<std::size_t>(got);
            }
            m_window.resize(done);
            m_from = offset;
        }
        const std::size_t start = static_cast<std::size_t>(offset - m_from);
        return std::span<const std::uint8_t>(m_window).subspan(
            start, std::min(count, m_window.size() - start));
    }
    bool failed() const { return m_failed; }

private:
    static constexpr std::size_t windowBytes = 1 << 16;
    int m_fd;
    std::vector<std::uint8_t> m_window;
    std::uint64_t m_from = 0;
    bool m_failed = false;
};

// Only the file's frames, as the joins' own scanner finds them (header frames included, for
// the gapless trim): libmpg123 gives up on long junk and reads a tag that claims more than the
// file holds as a read error, where the joins pass over both.
class FrameStream
{
public:
    FrameStream(int fd, std::uint64_t size)
        : m_source(fd)
        , m_scanner(m_source, 0, size)
    {
    }

    ssize_t read(void* buffer, std::size_t count)
    {
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            if (m_at == m_end) {
                const auto frame = m_scanner.next();
                // The scanner passes over frames of another stream as junk; decoders would
                // play them, so the file cannot be taken as one stream.
                if (m_scanner.otherStream()) {
                    m_formatChanged = true;
                    return -1;
                }
                if (!frame)
                    break;
                m_at = frame->offset;
                m_end = frame->offset + frame->length;
            }
            const auto bytes = m_source.bytesAt(
                m_at,
                static_cast<std::size_t>(std::min<std::uint64_t>(count - done, m_end - m_at)));
            if (bytes.empty())
                break;
            std::memcpy(out + done, bytes.data(), bytes.size());
            done += bytes.size();
            m_at += bytes.size();
        }
        m_position += done;
        if (done == 0 && m_source.failed())
            return -1;
        return static_cast<ssize_t>(done);
    }
    bool formatChanged() const { return m_formatChanged; }
    // Where it stands; it cannot seek.
    off_t seek(off_t offset, int whence) const
    {
        return whence == SEEK_CUR && offset == 0 ? static_cast<off_t>(m_position) : -1;
    }

private:
    WindowSource m_source;
    mpeg::FrameScanner m_scanner;
    std::uint64_t m_at = 0; // what is left of the current frame
    std::uint64_t m_end = 0;
    std::uint64_t m_position = 0;
    bool m_formatChanged = false;
};

ssize_t readFrames(void* stream, void* buffer, std::size_t count)
{
    return static_cast<FrameStream*>(stream)->read(buffer, count);
}

off_t seekFrames(void* stream, off_t offset, int whence)
{
    return static_cast<FrameStream*>(stream)->seek(offset, whence);
}

} // namespace

struct Mp3Decoder::Handle
{
    mpg123_handle* mh = nullptr;
    std::unique_ptr<FrameStream> stream;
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
    m_handle = new Handle{mh, nullptr};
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
    m_handle = new Handle{mh, nullptr};
    // Junk is left out by the frame stream; should any remain, it is passed over however long.
    mpg123_param(mh, MPG123_RESYNC_LIMIT, -1, 0);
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
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        m_error = std::strerror(errno);
        return;
    }
    m_handle->stream = std::make_unique<FrameStream>(fd, static_cast<std::uint64_t>(info.st_size));
    if (mpg123_replace_reader_handle(mh, readFrames, seekFrames, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, m_handle->stream.get()) != MPG123_OK ||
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
    if (result == MPG123_NEW_FORMAT) {
        // The samples from here on are of the new format: taken at the old rate they would
        // play at the wrong speed.
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(m_handle->mh, &rate, &channels, &encoding) != MPG123_OK ||
            rate != m_rate || channels != m_channels || encoding != MPG123_ENC_FLOAT_32) {
            m_formatChanged = true;
            m_error = "the format changes inside the file";
            return -1;
        }
    }
    // libmpg123 may take the frame stream's refusal for its end.
    if (m_handle->stream && m_handle->stream->formatChanged()) {
        m_formatChanged = true;
        m_error = "the format changes inside the file";
        return -1;
    }
    if (result == MPG123_OK || result == MPG123_DONE || result == MPG123_NEW_FORMAT)
        return static_cast<long>(samples.size() / static_cast<std::size_t>(m_channels));
    m_error = mpg123_strerror(m_handle->mh);
    return -1;
}

} // namespace trackfuse::codec
