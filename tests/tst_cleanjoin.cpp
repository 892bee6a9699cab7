// trackfuse-cmd --mp3-clean on files that lame makes here, checked with other programs' readers:
// ffmpeg's frame checksums, chapters and decoder, ffprobe's and mediainfo's durations, mpg123's
// warnings.
#include "AudioTools.h"
#include "InterpreterRun.h"
#include "merge/MergeScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// One file: the lame switches that make it from a short tone, and its name.
struct Part
{
    QString name;
    QStringList lameArguments;
    double seconds = 2;
};

Q_DECLARE_METATYPE(Part)

namespace {

const QString cmdPath = QStringLiteral(TRACKFUSE_CMD_PATH);

double mediainfoSeconds(const QString& path)
{
    const Run run = runTool("mediainfo", {"--Inform=General;%Duration%", path});
    return run.out.trimmed().toDouble() / 1000.0;
}

double ffprobeSeconds(const QString& path)
{
    const Run run = runTool(
        "ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    return run.out.trimmed().toDouble();
}

// Samples per frame over the sample rate: the length of one frame, the checks' tolerance.
double frameSeconds(const QString& path)
{
    const Run run = runTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                        "stream=sample_rate", "-of", "csv=p=0", path});
    const double rate = run.out.trimmed().toDouble();
    return rate >= 32000 ? 1152 / rate : 576 / rate;
}

// How long ffmpeg's gapless decoder plays the file.
double playedSeconds(const QString& path)
{
    const Run rate = runTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                         "stream=sample_rate", "-of", "csv=p=0", path});
    const Run decoded =
        runTool("ffmpeg", {"-v", "error", "-i", path, "-ac", "1", "-f", "s16le", "-"});
    return decoded.out.size() / 2.0 / rate.out.trimmed().toDouble();
}

class CleanJoinTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A stereo tone of a pitch of its own, encoded by lame with the given switches.
    bool makePart(const Part& part, int pitch)
    {
        const QString wav = path(part.name + ".wav");
        const Run tone = runTool(
            "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                       QString("sine=frequency=%1:duration=%2").arg(pitch).arg(part.seconds), "-ac",
                       "2", "-ar", "44100", wav});
        const Run lame =
            runTool("lame", QStringList{"--quiet"} << part.lameArguments << wav << path(part.name));
        QFile::remove(wav);
        return tone.exitCode == 0 && lame.exitCode == 0 && QFile::exists(path(part.name));
    }

    Run join(const QStringList& entries, const QString& output)
    {
        const merge::MergeScript script = merge::buildMergeScript(entries, output);
        writeFile(path("Trackfuse.bat"), script.text);
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(cmdPath, {"--progress", "--mp3-clean", path("Trackfuse.bat")});
        return finishedRun(process);
    }

    QStringList staged() const
    {
        return QDir(m_dir.path())
            .entryList({"*.trackfuse-*"}, QDir::Files | QDir::Hidden | QDir::System);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every kind of file lame makes joins into one that every reader takes whole: the same
    // frames in order, one chapter per file with its times and title, no warning, no decoding
    // error, and the length of its parts.
    void joinsWhatLameMakes_data()
    {
        QTest::addColumn<QList<Part>>("parts");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("CBR, VBR and ABR with ID3v2 titles")
            << QList<Part>{{"a.mp3", {"-b", "128", "--tt", "One", "--ta", "Band"}},
                           {"b.mp3", {"-V", "2", "--tt", "Two"}, 3},
                           {"c.mp3", {"--abr", "96", "--resample", "44.1", "--tt", "Three"}}}
            << QStringList{"One", "Two", "Three"};
        QTest::newRow("mono, untitled: titles from the names")
            << QList<Part>{{"part 1.mp3", {"-m", "m", "-b", "64"}},
                           {"part 2.mp3", {"-m", "m", "-V", "4"}}}
            << QStringList{"part 1", "part 2"};
        QTest::newRow("MPEG-2 at 22.05 kHz with CRC")
            << QList<Part>{{"low1.mp3", {"--resample", "22.05", "-b", "64", "-p"}},
                           {"low2.mp3", {"--resample", "22.05", "-V", "5", "-p"}}}
            << QStringList{"low1", "low2"};
        QTest::newRow("ID3v1 only, and no header frame")
            << QList<Part>{{"old.mp3", {"-b", "128", "--id3v1-only", "--tt", "Old"}},
                           {"bare.mp3", {"-t", "-b", "128"}}}
            << QStringList{"Old", "bare"};
        QTest::newRow("one file") << QList<Part>{{"solo.mp3", {"-V", "2", "--tt", "Solo"}}}
                                  << QStringList{"Solo"};
    }
    void joinsWhatLameMakes()
    {
        QFETCH(QList<Part>, parts);
        QFETCH(QStringList, titles);
        QStringList entries;
        QByteArray partSums;
        double mediainfoSum = 0;
        double ffprobeSum = 0;
        for (int i = 0; i < parts.size(); ++i) {
            QVERIFY2(makePart(parts[i], 300 + 110 * i), qPrintable(parts[i].name));
            entries << path(parts[i].name);
            partSums += frameSums(entries.last());
            mediainfoSum += mediainfoSeconds(entries.last());
            ffprobeSum += ffprobeSeconds(entries.last());
        }
        const QString out = path("joined.mp3");
        QFile::remove(out);
        const Run run = join(entries, out);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(run.out.contains("\nlength "));
        QVERIFY(staged().isEmpty());

        QCOMPARE(frameSums(out), partSums);
        const double frame = frameSeconds(out);
        QVERIFY2(qAbs(mediainfoSeconds(out) - mediainfoSum) <= frame,
                 qPrintable(QString("%1 against %2").arg(mediainfoSeconds(out)).arg(mediainfoSum)));
        QVERIFY2(qAbs(ffprobeSeconds(out) - ffprobeSum) <= frame,
                 qPrintable(QString("%1 against %2").arg(ffprobeSeconds(out)).arg(ffprobeSum)));

        const Run probe =
            runTool("ffprobe", {"-v", "warning", "-show_chapters", "-of", "json", out});
        QVERIFY2(probe.err.isEmpty(), probe.err.constData());
        const QJsonArray chapters =
            QJsonDocument::fromJson(probe.out).object().value("chapters").toArray();
        QCOMPARE(chapters.size(), parts.size());
        // Chapter times are played time: the first file's encoder delay and the last file's
        // padding, which the header frame tells gapless players to leave out, are not in them;
        // the parts' and the join's lengths above count them. Together at most two frames.
        double start = 0;
        for (int i = 0; i < chapters.size(); ++i) {
            const QJsonObject chapter = chapters[i].toObject();
            QCOMPARE(chapter.value("tags").toObject().value("title").toString(), titles[i]);
            const double from = chapter.value("start_time").toString().toDouble();
            const double to = chapter.value("end_time").toString().toDouble();
            QVERIFY(qAbs(from - start) < 0.0015);
            QVERIFY2(qAbs(to - from - mediainfoSeconds(entries[i])) <= 2 * frame,
                     qPrintable(QString("chapter %1: %2 to %3").arg(i).arg(from).arg(to)));
            start = to;
        }
        QVERIFY2(qAbs(start - playedSeconds(out)) <= 0.0015,
                 qPrintable(QString("%1 against %2").arg(start).arg(playedSeconds(out))));

        const Run decode = runTool("ffmpeg", {"-v", "error", "-i", out, "-f", "null", "-"});
        QCOMPARE(decode.exitCode, 0);
        QVERIFY2(decode.err.isEmpty(), decode.err.constData());
        const Run play = runTool("mpg123", {"-t", out});
        QCOMPARE(play.exitCode, 0);
        for (const char* word : {"Warning", "warning", "Frankenstein", "rror"})
            QVERIFY2(!play.err.contains(word), play.err.constData());
    }

    // The tag is the first file's: its text frames and picture, and the whole join's length.
    void tagTakesTheFirstFilesText()
    {
        const QString cover = path("cover.png");
        QVERIFY(runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=16x16",
                                   "-frames:v", "1", cover})
                    .exitCode == 0);
        QVERIFY(makePart({"tagged.mp3",
                          {"-b", "128", "--tt", "Song", "--ta", "Artist", "--tl", "Album", "--ty",
                           "2001", "--ti", cover}},
                         440));
        QVERIFY(makePart({"second.mp3", {"-b", "128", "--tt", "Other", "--ta", "Someone"}}, 550));
        const QString out = path("tagged join.mp3");
        const Run run = join({path("tagged.mp3"), path("second.mp3")}, out);
        QVERIFY2(run.exitCode == 0, run.err.constData());

        const Run probe = runTool("ffprobe", {"-v", "error", "-show_entries",
                                              "format_tags:stream=codec_type", "-of", "json", out});
        const QJsonObject tags = QJsonDocument::fromJson(probe.out)
                                     .object()
                                     .value("format")
                                     .toObject()
                                     .value("tags")
                                     .toObject();
        QCOMPARE(tags.value("title").toString(), QString("Song"));
        QCOMPARE(tags.value("artist").toString(), QString("Artist"));
        QCOMPARE(tags.value("album").toString(), QString("Album"));
        // The length ffmpeg's gapless decoder plays.
        const qint64 length = tags.value("TLEN").toString().toLongLong();
        QVERIFY2(qAbs(length - qRound64(playedSeconds(out) * 1000)) <= 1,
                 qPrintable(QString::number(length)));
        // The picture is there as a still image stream.
        QVERIFY2(probe.out.contains("\"video\""), probe.out.constData());
        QVERIFY(runTool("mediainfo", {out}).out.contains("Cover"));
    }

    // A long list: more names than the join holds in memory before it puts them aside. Each
    // file keeps its place: its frames and its chapter, titled after its name, in order.
    void manyFilesKeepTheirPlaces()
    {
        QVERIFY(makePart({"part.mp3", {"-b", "64"}, 0.2}, 480));
        QDir().mkpath(path("many"));
        constexpr int count = 3000;
        QStringList entries;
        for (int i = 0; i < count; ++i) {
            entries << path(QString("many/part %1.mp3").arg(i, 4, 10, QChar('0')));
            QVERIFY(QFile::link(path("part.mp3"), entries.last()) ||
                    QFile::copy(path("part.mp3"), entries.last()));
        }
        const QString out = path("many.mp3");
        const Run run = join(entries, out);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(frameSums(out), frameSums(path("part.mp3")).repeated(count));
        const Run probe = runTool("ffprobe", {"-v", "error", "-show_chapters", "-of", "json", out});
        const QJsonArray chapters =
            QJsonDocument::fromJson(probe.out).object().value("chapters").toArray();
        QCOMPARE(chapters.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(chapters[i].toObject().value("tags").toObject().value("title").toString(),
                     QString("part %1").arg(i, 4, 10, QChar('0')));
    }

    // What lame does not make: a file that is itself a plain join (an inner tag and header
    // frame), junk between frames, and APEv2 and Lyrics3 tags at the end. Only the frames stay.
    void leavesOutTagsHeadersAndJunk()
    {
        QVERIFY(makePart({"x.mp3", {"-V", "2", "--tt", "X"}}, 330));
        QVERIFY(makePart({"y.mp3", {"-b", "128", "--tt", "Y"}}, 660));
        QVERIFY(makePart({"z.mp3", {"-b", "160"}}, 770));
        const QByteArray apeFooter = QByteArray("APETAGEX") +
                                     QByteArray("\xd0\x07\x00\x00\x20\x00\x00\x00", 8) +
                                     QByteArray(16, '\0');
        const QByteArray lyrics = "LYRICSBEGINhello" + QByteArray("000016") + "LYRICS200";
        const QByteArray id3v1 = "TAG" + QByteArray("Messy").leftJustified(125, '\0');
        const QByteArray junk(37, '\x55');
        const QByteArray messy = readFile(path("x.mp3")) + junk + readFile(path("y.mp3")) + junk +
                                 apeFooter + lyrics + id3v1;
        writeFile(path("messy.mp3"), messy);
        const QString out = path("clean.mp3");
        const Run run = join({path("messy.mp3"), path("z.mp3")}, out);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(frameSums(out),
                 frameSums(path("x.mp3")) + frameSums(path("y.mp3")) + frameSums(path("z.mp3")));
        const Run decode = runTool("ffmpeg", {"-v", "error", "-i", out, "-f", "null", "-"});
        QVERIFY2(decode.err.isEmpty(), decode.err.constData());
    }

    // A file without MPEG audio fails the run before anything is written, naming that file;
    // an earlier output is left as it was.
    void refusesWhatIsNotAudio_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("just some words\n").repeated(200);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ID3v2 tag only") << QByteArray("ID3\x04\0\0\0\0\0\0", 10);
    }
    void refusesWhatIsNotAudio()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(makePart({"good.mp3", {"-b", "128"}}, 440));
        writeFile(path("notes.mp3"), bytes);
        const QString out = path("kept.mp3");
        writeFile(out, "earlier output");
        const Run run = join({path("good.mp3"), path("notes.mp3")}, out);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("notes.mp3") && run.err.contains("not MPEG audio"),
                 run.err.constData());
        // Line 4 appends entry 2, its second source.
        QVERIFY2(run.out.contains("fail 4 2 notaudio 0 " + QFile::encodeName(path("notes.mp3"))),
                 run.out.constData());
        QCOMPARE(readFile(out), QByteArray("earlier output"));
        QVERIFY(staged().isEmpty());
    }
};

} // namespace

QTEST_GUILESS_MAIN(CleanJoinTest)
#include "tst_cleanjoin.moc"
