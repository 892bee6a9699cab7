// The MP3 joins on arbitrary bytes written to a file: the default join's header and tag mend,
// the clean join's scan of an entry, and whole clean and seamless joins of the file with
// itself. Nothing crashes, what the mend rewrites keeps its size and place, the runs the scan
// keeps lie inside the file, and each join either refuses the file as not MPEG audio or deals
// with every byte of it.
#include "fuzz/FuzzCheck.h"
#include "interpreter/CleanJoin.h"
#include "interpreter/EntryAudio.h"
#include "interpreter/FileLocation.h"
#include "interpreter/HeaderMend.h"
#include "interpreter/RunError.h"
#include "interpreter/SeamlessJoin.h"
#include "interpreter/StagedFile.h"
#include "interpreter/UniqueFd.h"
#include "mpeg/SeekPoints.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace trackfuse::cmd;

namespace {

// One folder for the whole run; each input replaces the file in it.
const std::string& folder()
{
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_mp3join-XXXXXX";
        require(::mkdtemp(name) != nullptr);
        return std::string(name);
    }();
    return path;
}

void writeAll(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    require(fd.valid());
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = ::write(fd.get(), data + done, size - done);
        require(put > 0);
        done += std::size_t(put);
    }
}

void mend(const std::string& entry, std::uint64_t size)
{
    HeaderMend mend;
    for (int i = 0; i < 2; ++i) {
        const UniqueFd fd(::open(entry.c_str(), O_RDONLY | O_CLOEXEC));
        require(fd.valid());
        mend.entryStarting(fd.get(), size, i * size);
        mend.entryDone();
    }
    if (const auto patch = mend.patch())
        require(patch->offset + patch->bytes.size() <= 2 * size);
    if (const auto tag = mend.tagPatch())
        require(tag->offset == 0 && tag->bytes.size() <= size);
}

void scan(const std::string& entry, std::uint64_t size)
{
    const UniqueFd fd(::open(entry.c_str(), O_RDONLY | O_CLOEXEC));
    require(fd.valid());
    trackfuse::mpeg::SeekPoints points(8);
    try {
        const EntryAudio audio = scanEntryAudio(fd.get(), size, 0, points, entry, 1);
        std::uint64_t covered = 0;
        std::uint64_t previousEnd = 0;
        for (const ByteRun& run : audio.runs) {
            require(run.offset >= previousEnd && run.offset + run.length <= size);
            previousEnd = run.offset + run.length;
            covered += run.length;
        }
        require(audio.fragmented || covered == audio.bytes);
        require(audio.frames > 0 && audio.first.has_value());
        require(points.count() == audio.frames);
    } catch (const RunError& error) {
        require(error.reason() == FailReason::NotAudio);
    }
}

// A whole join into a staged file that is never committed: a commit would flush to the disk
// for every input. `builder` is the seamless join's, or null for the clean join.
void wholeJoin(const std::string& entry, std::uint64_t size, CleanJoin::Builder builder)
{
    StagedFile target(locateDestination(folder() + "/out.mp3"), "out.mp3");
    CleanJoin join(false, builder);
    join.add(target, entry, 1, 1);
    join.add(target, entry, 1, 2);
    std::uint64_t counted = 0;
    CleanJoin::Reporter reporter;
    reporter.reading = [](std::size_t) {};
    reporter.source = [](std::size_t, std::size_t, std::int64_t, const std::string&) {};
    reporter.counted = [&](std::uint64_t bytes) { counted += bytes; };
    reporter.sourceEnded = [] {};
    reporter.built = [](std::uint64_t) {};
    try {
        join.buildAll(reporter);
        // Every byte of both entries is dealt with, copied or left out.
        require(counted == 2 * size);
    } catch (const RunError& error) {
        require(error.reason() == FailReason::NotAudio);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string entry = folder() + "/a.mp3";
    writeAll(entry, data, size);
    mend(entry, size);
    scan(entry, size);
    wholeJoin(entry, size, nullptr);
    wholeJoin(entry, size, &SeamlessJoin::build);
    return 0;
}
