#pragma once

#include "interpreter/EntrySpool.h"
#include "interpreter/StagedFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trackfuse::cmd {

// Bytes gathered before one write when a file's frames are copied one by one.
constexpr std::size_t gatherBytes = std::size_t{1} << 20;

struct GatheredFrames
{
    std::uint64_t frames = 0;
    std::uint64_t bytes = 0;
    std::uint64_t digest = 0; // as addToDigest folds them
};

// Copies the audio frames of the file open on `fd` (`size` bytes) that lie between `from` and
// `to`, found again by a scan: for a file split into very many runs, whose runs were not kept.
// They are gathered in one buffer and written in large pieces, never one small run at a time.
// Throws RunError naming `name` (source `index`) when the file cannot be read or is cut short.
GatheredFrames copyFramesGathered(StagedFile& target, int fd, std::uint64_t size,
                                  std::uint64_t from, std::uint64_t to, const std::string& name,
                                  std::size_t index,
                                  const std::function<void(std::uint64_t)>& counted);

// The clean MP3 join: each output becomes one ID3v2.4 tag with a chapter per file, one fresh
// header frame for the whole stream, and the files' audio frames, copied unchanged and in
// order. The script's copy lines only name the files; an output is built once every line has
// run, when all of its files are known, and before anything is committed.
class CleanJoin
{
public:
    struct Reporter
    {
        // A file of script line `line` is about to be read: failures from here on are its.
        std::function<void(std::size_t line)> reading;
        // A file begins to be copied: its line, its place on the line, size and name.
        std::function<void(std::size_t line, std::size_t index, std::int64_t size,
                           const std::string& name)>
            source;
        // Bytes of the files dealt with, counting what is left out as well as what is copied.
        std::function<void(std::uint64_t bytes)> counted;
        // The file begun last is done.
        std::function<void()> sourceEnded;
        // One output is built: how long its audio plays, in milliseconds.
        std::function<void(std::uint64_t milliseconds)> built;
        // A junction of the seamless join keeps its gap, because of file `index` of script
        // line `line`: "nodelay" (its header gives no encoder delay), "format" (the output's
        // format cannot be encoded), "short" (too short to keep a frame between its junctions)
        // or "failed" (its frames could not be made again).
        std::function<void(std::size_t line, std::size_t index, std::string_view why,
                           const std::string& name)>
            gapKept;
    };

    using Entry = EntrySpool::Entry;
    // The files of one output, in order, each read back from the spool when asked for.
    class Entries
    {
    public:
        Entries(const EntrySpool& spool, const std::vector<std::uint64_t>& places)
            : m_spool(spool)
            , m_places(places)
        {
        }
        std::size_t size() const { return m_places.size(); }
        bool empty() const { return m_places.empty(); }
        Entry operator[](std::size_t i) const { return m_spool.get(m_places[i]); }
        Entry front() const { return (*this)[0]; }

    private:
        const EntrySpool& m_spool;
        const std::vector<std::uint64_t>& m_places;
    };
    // What makes one output of its files; the clean join's own unless another is given (the
    // seamless join plans the same way and builds differently).
    using Builder = void (*)(StagedFile& target, const Entries& entries, const Reporter& reporter);

    // `allowMixed`: files of different MPEG streams (version, layer, sample rate, channels) may
    // be joined; else the first that differs from the first file fails its line.
    explicit CleanJoin(bool allowMixed = false, Builder builder = nullptr)
        : m_builder(builder)
        , m_allowMixed(allowMixed)
    {
    }

    // `name` is the next file of `target`, from source `index` of script line `line`.
    void add(StagedFile& target, const std::string& name, std::size_t line, std::size_t index);
    // A later line starts `target` again.
    void restart(StagedFile& target);
    // Builds every output named so far into its staged file, in the order they were first
    // named, and forgets them. Throws RunError or StopRequested.
    void buildAll(const Reporter& reporter);

private:
    // An output and where its files are in the spool: eight bytes of memory per file.
    using Plan = std::pair<StagedFile*, std::vector<std::uint64_t>>;

    std::vector<std::uint64_t>& planFor(StagedFile& target);
    void build(StagedFile& target, const Entries& entries, const Reporter& reporter) const;

    Builder m_builder;
    EntrySpool m_spool;
    std::vector<Plan> m_plans;
    bool m_allowMixed = false;
};

} // namespace trackfuse::cmd
