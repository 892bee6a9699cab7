// Reading a file in place for the header mend: the bytes are the file's across its windows,
// and a file cut short while mapped reads as zeros and says so instead of killing the run.
#include "interpreter/MappedByteSource.h"
#include "interpreter/UniqueFd.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

using trackfuse::cmd::MappedByteSource;
using trackfuse::cmd::UniqueFd;

namespace {

constexpr off_t mebibyte = off_t{1} << 20;

// The byte a test file holds at `offset`.
std::uint8_t patternAt(off_t offset)
{
    // The product alone repeats every 256 bytes, so every mebibyte would look alike and a window
    // mapped at the wrong place would go unnoticed. The quotient shifts the pattern along: offset
    // 0 holds 0, offset 1 MiB holds 255.
    return std::uint8_t((offset * 7 + offset / 4099) & 0xFF);
}

} // namespace

class tst_MappedByteSource : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the pattern a mebibyte at a time, the last block cut to what is left. A failed open
    // or a short write yields an invalid descriptor, which callers must check for. Each call
    // reuses and empties the same file.
    UniqueFd makeFile(off_t size)
    {
        UniqueFd fd(::open(QFile::encodeName(m_dir.filePath("file")).constData(),
                           O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        std::vector<std::uint8_t> block(static_cast<std::size_t>(mebibyte));
        for (off_t at = 0; at < size; at += mebibyte) {
            const std::size_t length = std::size_t(std::min(mebibyte, size - at));
            for (std::size_t i = 0; i < length; ++i)
                block[i] = patternAt(at + off_t(i));
            if (::pwrite(fd.get(), block.data(), length, at) != ssize_t(length))
                return UniqueFd();
        }
        return fd;
    }

private Q_SLOTS:
    void readsTheFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("start") << qint64(mebibyte) << qint64(0) << 10 << 10;
        // Ten bytes are asked for with four left, so the result is shortened to 4; starting
        // exactly at the end gives 0.
        QTest::newRow("to the end") << qint64(mebibyte) << qint64(mebibyte - 4) << 10 << 4;
        QTest::newRow("past the end") << qint64(mebibyte) << qint64(mebibyte) << 10 << 0;
        // Starts 3 bytes before the 4 MiB mark, so 4093 of the 4096 bytes lie beyond it.
        QTest::newRow("across windows")
            << 40 * qint64(mebibyte) << 4 * qint64(mebibyte) - 3 << 4096 << 4096;
        QTest::newRow("far window")
            << 40 * qint64(mebibyte) << 39 * qint64(mebibyte) + 5 << 100 << 100;
        QTest::newRow("more than a window")
            << 40 * qint64(mebibyte) << qint64(12345) << int(20 * mebibyte) << int(20 * mebibyte);
    }
    void readsTheFile()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, offset);
        QFETCH(int, count);
        QFETCH(int, expected);
        const UniqueFd fd = makeFile(size);
        QVERIFY(fd.valid());
        MappedByteSource source(fd.get(), std::uint64_t(size));
        QVERIFY(source.valid());
        // Something else first, so the read below needs another window.
        QCOMPARE(source.bytesAt(0, 1).size(), std::size_t(1));
        const auto bytes = source.bytesAt(std::uint64_t(offset), std::size_t(count));
        QCOMPARE(int(bytes.size()), expected);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != patternAt(offset + off_t(i)))
                QFAIL(qPrintable(QString("byte %1 differs").arg(offset + off_t(i))));
        }
        QVERIFY(!source.truncated());
    }

    void survivesAFileCutShort()
    {
        const UniqueFd fd = makeFile(24 * mebibyte);
        QVERIFY(fd.valid());
        MappedByteSource source(fd.get(), std::uint64_t(24 * mebibyte));
        // This byte is 255 before the cut, so the zero read afterwards can't be the file's own
        // content. The read also makes sure the page is mapped before the file shrinks.
        QCOMPARE(source.bytesAt(std::uint64_t(5 * mebibyte), 1)[0], patternAt(5 * mebibyte));
        // One mebibyte remains while the source still goes by 24. Touching a mapped page wholly
        // past a file's end raises SIGBUS, which would normally end the process.
        QVERIFY(::ftruncate(fd.get(), mebibyte) == 0);
        // In the window already mapped, and in one mapped after the cut.
        QCOMPARE(source.bytesAt(std::uint64_t(5 * mebibyte), 1)[0], std::uint8_t(0));
        QVERIFY(source.truncated());
        const auto later = source.bytesAt(std::uint64_t(20 * mebibyte), 64);
        QVERIFY(std::all_of(later.begin(), later.end(), [](std::uint8_t b) { return b == 0; }));
        QCOMPARE(source.bytesAt(0, 1)[0], patternAt(0));
    }

    void refusesWhatCannotBeMapped()
    {
        // A pipe has no contents that can be mapped, whatever size is claimed for it. The source
        // then reports itself invalid and answers reads with an empty span.
        int ends[2];
        QVERIFY(::pipe(ends) == 0);
        const UniqueFd reader(ends[0]), writer(ends[1]);
        MappedByteSource source(reader.get(), 100);
        QVERIFY(!source.valid());
        QVERIFY(source.bytesAt(0, 10).empty());
    }
};

QTEST_APPLESS_MAIN(tst_MappedByteSource)
#include "tst_mappedbytesource.moc"
