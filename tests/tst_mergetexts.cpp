// The words a merge of MP3 files shows: its outcome with the playing time, the question about
// mixed streams and the refusal of a file without MPEG audio.
#include "merge/MergedText.h"
#include "merge/StreamSurvey.h"

#include <QLocale>
#include <QTest>

using trackfuse::mpeg::ChannelMode;
using trackfuse::mpeg::FrameHeader;
using trackfuse::mpeg::Version;

namespace {

// Sets the four fields these tests vary; every other field keeps its FrameHeader default, so a
// text that came to use another field would need it set here.
FrameHeader format(Version version, int layer, int rate, ChannelMode mode)
{
    FrameHeader header;
    header.version = version;
    header.layer = layer;
    header.sampleRate = rate;
    header.mode = mode;
    return header;
}

} // namespace

// Test columns carry their values in a QVariant, so the type must be known to Qt's meta-type
// system. The macro specialises a Qt template and therefore has to stand at global scope, ahead of
// the first use.
Q_DECLARE_METATYPE(FrameHeader)

class tst_MergeTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the data functions, so the sizes formatted there and the decimal points expected
    // below do not depend on the machine's language.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void playingTime_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << qint64(0) << "0:00";
        // Half a second is the border: 4499 ms shows as 4 s and 4500 ms as 5 s.
        QTest::newRow("rounded down") << qint64(4499) << "0:04";
        QTest::newRow("rounded up") << qint64(4500) << "0:05";
        QTest::newRow("minutes") << qint64(605'000) << "10:05";
        // Rounding has to come before the split into hours and minutes. 3,599,400 ms gives 3599 s,
        // or 59:59, while 100 ms more gives 3600 s, which must read 1:00:00 and not 59:60.
        QTest::newRow("just under an hour") << qint64(3'599'400) << "59:59";
        QTest::newRow("an hour") << qint64(3'599'500) << "1:00:00";
        // 3733 s is 3600 + 2 * 60 + 13. Minutes are padded to two digits only once an hour stands
        // before them.
        QTest::newRow("hours keep two-digit minutes") << qint64(3'733'000) << "1:02:13";
        QTest::newRow("ten hours") << qint64(36'061'000) << "10:01:01";
    }
    void playingTime()
    {
        QFETCH(qint64, milliseconds);
        QTEST(merge::playingTime(milliseconds), "shown");
    }

    void mergedText_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("shown");
        const qint64 size = 57'300'000;
        // Built with the default locale, so the rows do not fix how Qt writes a size. The number
        // must stay equal to the one passed in mergedText().
        const QString bytes = QLocale().formattedDataSize(size);
        QTest::newRow("MP3 files")
            << 12 << qint64(3'733'000) << "Merged 12 files into book.mp3 (1:02:13, " + bytes + ")";
        QTest::newRow("one MP3 file")
            << 1 << qint64(65'000) << "Merged 1 file into book.mp3 (1:05, " + bytes + ")";
        // A length of -1 means that none is known; the time and its comma are then left out.
        QTest::newRow("length unknown: as before")
            << 3 << qint64(-1) << "Merged 3 files into book.mp3 (" + bytes + ")";
    }
    void mergedText()
    {
        QFETCH(int, files);
        QFETCH(qint64, length);
        // The full path goes in, but the rows expect the file name alone.
        QTEST(merge::mergedText(files, "/home/u/book.mp3", 57'300'000, length), "shown");
    }

    // Seamless junctions that kept their gap: how many, and the first one's file and reason.
    void gapsText_data()
    {
        QTest::addColumn<int>("junctions");
        QTest::addColumn<QByteArray>("why");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no encoder delay")
            << 2 << QByteArray("nodelay")
            << "2 junctions keep their gap: b.mp3 gives no encoder delay";
        QTest::newRow("one, too short")
            << 1 << QByteArray("short") << "1 junction keeps its gap: b.mp3 is too short";
        QTest::newRow("a format that cannot be encoded")
            << 3 << QByteArray("format")
            << "3 junctions keep their gap: b.mp3 is of a format that cannot be encoded";
        // A reason word without a wording of its own still gives a whole sentence, so the user is
        // told of the gap either way.
        QTest::newRow("a reason not known here")
            << 1 << QByteArray("failed")
            << "1 junction keeps its gap: b.mp3 could not be joined without it";
    }
    void gapsText()
    {
        QFETCH(int, junctions);
        QFETCH(QByteArray, why);
        QTEST(merge::gapsText(junctions, "/m/b.mp3", why), "shown");
    }

    void formatText_data()
    {
        QTest::addColumn<FrameHeader>("header");
        QTest::addColumn<QString>("shown");
        // Joint stereo and dual channel both read as stereo; only Mono reads as mono.
        QTest::newRow("CD") << format(Version::Mpeg1, 3, 44100, ChannelMode::JointStereo)
                            << "MPEG-1 Layer III, 44.1 kHz, stereo";
        QTest::newRow("MPEG-2 mono") << format(Version::Mpeg2, 3, 22050, ChannelMode::Mono)
                                     << "MPEG-2 Layer III, 22.05 kHz, mono";
        QTest::newRow("MPEG-2.5") << format(Version::Mpeg25, 3, 8000, ChannelMode::Stereo)
                                  << "MPEG-2.5 Layer III, 8 kHz, stereo";
        QTest::newRow("Layer II, dual channel")
            << format(Version::Mpeg1, 2, 48000, ChannelMode::DualChannel)
            << "MPEG-1 Layer II, 48 kHz, stereo";
        QTest::newRow("Layer I") << format(Version::Mpeg1, 1, 32000, ChannelMode::Stereo)
                                 << "MPEG-1 Layer I, 32 kHz, stereo";
    }
    void formatText()
    {
        QFETCH(FrameHeader, header);
        QTEST(merge::streamFormatText(header), "shown");
    }

    // The question names the entry that differs and the one it differs from, by number and
    // name, with both formats.
    void questionsAndRefusals_data()
    {
        QTest::addColumn<bool>("refusal");
        QTest::addColumn<QString>("shown");
        // The survey holds indexes from 0 and the text counts from 1, so differs = 2 is shown as
        // entry 3. This question gives file names, while the refusal below gives the whole path.
        QTest::newRow("mixed streams")
            << false
            << "Entry 3, c d.mp3, is MPEG-2 Layer III, 22.05 kHz, mono, but entry 1, a.mp3, is "
               "MPEG-1 Layer III, 44.1 kHz, stereo.\n\nPlayers play such a join wrongly from "
               "that point on: at the wrong speed, or not at all. Merge anyway?";
        QTest::newRow("not MPEG audio")
            << true
            << "Entry 2 is not MPEG audio:\n/m/notes.txt\n\nA clean or seamless MP3 join can "
               "hold only MP3 files. Remove the entry, or choose neither join in the list's menu "
               "to join the files byte for byte.";
    }
    void questionsAndRefusals()
    {
        QFETCH(bool, refusal);
        const QStringList entries{"/m/a.mp3", "/m/notes.txt", "/m/c d.mp3"};
        merge::StreamSurvey survey;
        if (refusal) {
            // Index 1 is the second entry, /m/notes.txt. The survey's other fields keep their
            // defaults, as the refusal needs no format.
            survey.notAudio = 1;
            QTEST(merge::notAudioMessage(entries, survey), "shown");
            return;
        }
        survey.reference = 0;
        survey.referenceFormat = format(Version::Mpeg1, 3, 44100, ChannelMode::Stereo);
        survey.differs = 2;
        survey.otherFormat = format(Version::Mpeg2, 3, 22050, ChannelMode::Mono);
        QTEST(merge::mixedStreamsQuestion(entries, survey), "shown");
    }
};

QTEST_GUILESS_MAIN(tst_MergeTexts)
#include "tst_mergetexts.moc"
