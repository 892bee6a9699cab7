// The MP3 joins on arbitrary bytes written to a file: the default join's header and tag mend,
// the clean join's scan of an entry, and a whole clean join run as a script. Nothing crashes,
// what the mend rewrites keeps its size and place, the runs the scan keeps lie inside the file,
// and a clean join either fails its line or leaves an output.
#include "fuzz/FuzzCheck.h"
#include "interpreter/EntryAudio.h"
#include "interpreter/HeaderMend.h"
#include "interpreter/LineReader.h"
#include "interpreter/ProgressChannel.h"
#include "interpreter/RunError.h"
#include "interpreter/ScriptRunner.h"
#include "interpreter/UniqueFd.h"
#include "mpeg/SeekPoints.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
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

void cleanJoin()
{
    const std::string script = folder() + "/join.bat";
    const std::string text = "copy /b \"" + folder() + "/a.mp3\"+\"" + folder() + "/a.mp3\" \"" +
                             folder() + "/out.mp3\"\r\n";
    writeAll(script, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ::unlink((folder() + "/out.mp3").c_str());
    const UniqueFd fd(::open(script.c_str(), O_RDONLY | O_CLOEXEC));
    require(fd.valid());
    LineReader lines = LineReader::fromDescriptor(fd.get());
    std::ostringstream out;
    std::ostringstream err;
    ProgressChannel progress;
    RunOptions options;
    options.cleanJoin = true;
    ScriptRunner runner(script, out, err, processEnvironment, progress, options);
    const int status = runner.run(lines);
    require(status == 0 || status == 1);
    require((status == 0) == (::access((folder() + "/out.mp3").c_str(), F_OK) == 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string entry = folder() + "/a.mp3";
    writeAll(entry, data, size);
    mend(entry, size);
    scan(entry, size);
    cleanJoin();
    return 0;
}
