// trackfuse-cmd's MP3 joins on what readers and hostile files do to them: the default join's
// tag length as sox reads it, the clean join's played lengths, files that are not MPEG audio,
// tags and header frames that lie, files changed while they are joined, and mixed streams. Each
// row is checked with another program's reader (soxi, sox, ffmpeg, ffprobe, mediainfo) or by the
// exit status and what is left on disk.
#include "AudioTools.h"
#include "InterpreterRun.h"
#include "merge/MergeScript.h"
#include "merge/StreamSurvey.h"
#include "mp3tag/TlenRewrite.h"
#include "mpeg/FrameHeader.h"
#include "mpeg/InfoHeader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QString cmdPath = QStringLiteral(TRACKFUSE_CMD_PATH);

// Samples per channel that ffmpeg's decoder plays, gapless trimming included.
qint64 playedSamples(const QString& path, int channels)
{
    const Run run = runTool("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-"});
    return run.out.size() / (2 * channels);
}

double mediainfoSeconds(const QString& path)
{
    return runTool("mediainfo", {"--Inform=General;%Duration%", path}).out.trimmed().toDouble() /
           1000.0;
}

double ffprobeSeconds(const QString& path)
{
    const Run run = runTool(
        "ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    return run.out.trimmed().toDouble();
}

QJsonObject probeJson(const QString& path)
{
    const Run run = runTool("ffprobe", {"-v", "error", "-show_chapters", "-show_entries",
                                        "format_tags", "-of", "json", path});
    return QJsonDocument::fromJson(run.out).object();
}

// The length of the ID3v2 tag that opens `bytes`, 0 without one.
qint64 tagLength(const QByteArray& bytes)
{
    if (!bytes.startsWith("ID3") || bytes.size() < 10)
        return 0;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (quint8(bytes[i]) & 0x7F);
    return 10 + size;
}

// A 10-byte ID3v2.4 header, or a 32-byte APEv2 header, that claims a megabyte.
QByteArray id3HeaderPastEnd()
{
    return QByteArray("ID3\x04\x00\x00\x00\x40\x00\x00", 10);
}
QByteArray apeHeaderPastEnd()
{
    return QByteArray("APETAGEX") + QByteArray("\xd0\x07\x00\x00\x00\x00\x10\x00", 8) +
           QByteArray("\x01\x00\x00\x00\x00\x00\x00\xa0", 8) + QByteArray(8, '\0');
}

// The offset after `count` frames of a stream without tags or junk, found by walking the
// headers (ffmpeg checks the result).
qint64 frameBoundary(const QByteArray& bytes, int count, qint64 at = 0)
{
    for (int i = 0; i < count && at + 4 <= bytes.size(); ++i) {
        const auto header = trackfuse::mpeg::parseFrameHeader(
            {reinterpret_cast<const std::uint8_t*>(bytes.constData() + at), 4});
        if (!header)
            return at;
        at += header->length();
    }
    return at;
}

// An ID3v2 text frame: v2.3 with a plain size, v2.4 with a syncsafe one.
QByteArray textFrame(int version, const QByteArray& id, const QByteArray& text, char format = 0)
{
    const qint64 size = text.size() + 1;
    QByteArray frame = id;
    for (int shift = version == 4 ? 21 : 24; shift >= 0; shift -= version == 4 ? 7 : 8)
        frame += char((size >> shift) & (version == 4 ? 0x7F : 0xFF));
    return frame + char(0) + char(format) + char(0) + text;
}

// A whole tag of `frames` and `padding` zero bytes; `flags` in its header.
QByteArray id3Tag(int version, const QByteArray& frames, int padding, char flags = 0)
{
    const qint64 size = frames.size() + padding;
    QByteArray tag = QByteArray("ID3") + char(version) + char(0) + flags;
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += char((size >> shift) & 0x7F);
    return tag + frames + QByteArray(padding, '\0');
}

class Mp3HostileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A stereo tone of its own pitch and length, encoded by lame with the given switches.
    bool encode(const QString& name, const QStringList& lameArguments, double seconds, int pitch)
    {
        const QString wav = path(name + ".wav");
        const Run tone =
            runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                               QString("sine=frequency=%1:duration=%2").arg(pitch).arg(seconds),
                               "-ac", "2", "-ar", "44100", wav});
        const Run lame =
            runTool("lame", QStringList{"--quiet"} << lameArguments << wav << path(name));
        QFile::remove(wav);
        return tone.exitCode == 0 && lame.exitCode == 0 && QFile::exists(path(name));
    }

    // `wrapper`, when given, is a shell command run first (a `ulimit`).
    Run join(const QStringList& entries, const QString& output, const QStringList& options,
             const QStringList& environment = {}, const QString& wrapper = {})
    {
        const merge::MergeScript script = merge::buildMergeScript(entries, output);
        writeFile(path("Trackfuse.bat"), script.text);
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        if (!environment.isEmpty()) {
            QStringList all = QProcess::systemEnvironment();
            all << environment;
            process.setEnvironment(all);
        }
        const QStringList arguments = QStringList{"--progress"} << options << path("Trackfuse.bat");
        if (wrapper.isEmpty())
            process.start(cmdPath, arguments);
        else
            process.start("bash", QStringList{"-c", wrapper + " && exec \"$@\"", "bash", cmdPath}
                                      << arguments);
        return finishedRun(process);
    }

    QStringList staged() const
    {
        return QDir(m_dir.path())
            .entryList({"*.trackfuse-*"}, QDir::Files | QDir::Hidden | QDir::System);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char* tool : {"lame", "ffmpeg", "ffprobe", "mediainfo", "sox", "soxi"})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);
    }

    // The default join: lame's tags carry TLEN, which sox believes before anything else. The
    // first tag's TLEN must say the whole join's played length, or be gone where the number
    // does not fit (lame leaves no padding); sox then reads and decodes the whole join. Only
    // the first tag and the header frame differ from the plain join.
    void defaultJoinTagLength_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("tlenKept");
        QTest::newRow("short join: the new length fits") << 1.5 << true;
        QTest::newRow("a join of ten seconds or more: one digit more, no padding") << 4.0 << false;
    }
    void defaultJoinTagLength()
    {
        QFETCH(double, seconds);
        QFETCH(bool, tlenKept);
        QStringList entries;
        QByteArray plain;
        for (int i = 0; i < 3; ++i) {
            const QString name = QString("tlen%1-%2.mp3").arg(i).arg(seconds);
            QVERIFY(encode(name, {"-b", "128", "--tt", name}, seconds + 0.1 * i, 300 + 100 * i));
            entries << path(name);
            plain += readFile(entries.last());
        }
        const QString out = path("tlen-join.mp3");
        const Run run = join(entries, out, {"--mp3-header"});
        QVERIFY2(run.exitCode == 0, run.err.constData());

        const QByteArray joined = readFile(out);
        QCOMPARE(joined.size(), plain.size());
        const qint64 tagEnd = tagLength(plain);
        const qint64 headerEnd = tagEnd + 417; // lame's 128 kbps Info frame
        for (qint64 i = 0; i < plain.size(); ++i) {
            if (joined[i] != plain[i])
                QVERIFY2(i < headerEnd, qPrintable(QString("byte %1 differs").arg(i)));
        }
        // The mended header's length, as ffprobe reads it; it counts the first file's encoder
        // delay and the last file's padding, which players leave out: two frames at most.
        const double expected = ffprobeSeconds(out);
        const double tolerance = 2 * 1152 / 44100.0;
        const QJsonObject tags = probeJson(out).value("format").toObject().value("tags").toObject();
        if (tlenKept)
            QVERIFY2(qAbs(tags.value("TLEN").toString().toDouble() / 1000 - expected) <= tolerance,
                     qPrintable(tags.value("TLEN").toString()));
        else
            QVERIFY2(!tags.contains("TLEN"), qPrintable(tags.value("TLEN").toString()));
        QCOMPARE(tags.value("title").toString(), QFileInfo(entries.first()).fileName());

        const double soxi = runTool("soxi", {"-D", out}).out.trimmed().toDouble();
        QVERIFY2(qAbs(soxi - expected) <= tolerance,
                 qPrintable(QString("soxi %1 against %2").arg(soxi).arg(expected)));
        const Run stat = runTool("sox", {out, "-n", "stat"});
        const qsizetype at = stat.err.indexOf("Length (seconds):");
        QVERIFY2(at >= 0, stat.err.constData());
        const double decoded = stat.err.mid(at + 17).trimmed().split('\n').first().toDouble();
        QVERIFY2(qAbs(decoded - expected) <= tolerance,
                 qPrintable(QString("sox stat %1 against %2").arg(decoded).arg(expected)));
    }

    // The tag edit alone, read back by ffprobe before a few frames: the new length where it
    // fits (with the padding's help), gone where it does not, untouched where the tag is not
    // plain; the tag's size and its other frames stay.
    void tagLengthRewrite_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<qulonglong>("milliseconds");
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("tlen");
        const QByteArray title3 = textFrame(3, "TIT2", "Song");
        const QByteArray title4 = textFrame(4, "TIT2", "Song");
        const int rewritten = int(trackfuse::mp3tag::TlenChange::Rewritten);
        const int removed = int(trackfuse::mp3tag::TlenChange::Removed);
        const int none = int(trackfuse::mp3tag::TlenChange::None);
        QTest::newRow("v2.3 as lame writes it: as long")
            << id3Tag(3, title3 + textFrame(3, "TLEN", "2100"), 0) << 6741ull << rewritten
            << "6741";
        QTest::newRow("v2.3 without padding: longer, so removed")
            << id3Tag(3, textFrame(3, "TLEN", "2100") + title3, 0) << 12747ull << removed << "";
        QTest::newRow("v2.4 with padding: longer, fits")
            << id3Tag(4, textFrame(4, "TLEN", "2100") + title4, 64) << 1234567ull << rewritten
            << "1234567";
        QTest::newRow("v2.4: shorter, the next frame moves up")
            << id3Tag(4, textFrame(4, "TLEN", "123456") + title4, 0) << 99ull << rewritten << "99";
        QTest::newRow("unsynchronised tag: left alone")
            << id3Tag(3, title3 + textFrame(3, "TLEN", "2100"), 10, char(0x80)) << 6741ull << none
            << "2100";
        QTest::newRow("compressed TLEN: left alone")
            << id3Tag(3, title3 + textFrame(3, "TLEN", "2100", char(0x80)), 10) << 6741ull << none
            << "";
    }
    void tagLengthRewrite()
    {
        QFETCH(QByteArray, tag);
        QFETCH(qulonglong, milliseconds);
        QFETCH(int, change);
        QFETCH(QString, tlen);
        QByteArray edited = tag;
        QCOMPARE(int(trackfuse::mp3tag::rewriteTlen(
                     {reinterpret_cast<std::uint8_t*>(edited.data()), std::size_t(edited.size())},
                     milliseconds)),
                 change);
        QCOMPARE(edited.size(), tag.size());
        if (change == int(trackfuse::mp3tag::TlenChange::None))
            QCOMPARE(edited, tag);
        QVERIFY(encode("frames.mp3", {"-t", "-b", "128"}, 0.5, 440));
        writeFile(path("tagged.mp3"), edited + readFile(path("frames.mp3")));
        const QJsonObject tags =
            probeJson(path("tagged.mp3")).value("format").toObject().value("tags").toObject();
        QCOMPARE(tags.value("title").toString(), QString("Song"));
        if (!tlen.isEmpty())
            QCOMPARE(tags.value("TLEN").toString(), tlen);
        else if (change == int(trackfuse::mp3tag::TlenChange::Removed))
            QVERIFY(!tags.contains("TLEN"));
        QCOMPARE(frameSums(path("tagged.mp3")), frameSums(path("frames.mp3")));
    }

    // The clean join's TLEN, last chapter end and reported length are what ffmpeg's gapless
    // decoder plays: the first file's encoder delay and the last file's padding left out.
    void cleanJoinPlayedLength()
    {
        QStringList entries;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(
                encode(QString("played%1.mp3").arg(i), {"-V", "2"}, 2.3 + 0.7 * i, 400 + 50 * i));
            entries << path(QString("played%1.mp3").arg(i));
        }
        const QString out = path("played-join.mp3");
        const Run run = join(entries, out, {"--mp3-clean"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const double played = playedSamples(out, 2) * 1000.0 / 44100;

        const QJsonObject probe = probeJson(out);
        const double tlen = probe.value("format")
                                .toObject()
                                .value("tags")
                                .toObject()
                                .value("TLEN")
                                .toString()
                                .toDouble();
        QVERIFY2(qAbs(tlen - played) <= 1.5,
                 qPrintable(QString("TLEN %1, played %2").arg(tlen).arg(played)));
        const QJsonArray chapters = probe.value("chapters").toArray();
        QCOMPARE(chapters.size(), 3);
        const double end =
            chapters.last().toObject().value("end_time").toString().toDouble() * 1000;
        QVERIFY2(qAbs(end - played) <= 1.5,
                 qPrintable(QString("end %1, played %2").arg(end).arg(played)));
        const qsizetype at = run.out.indexOf("\nlength ");
        QVERIFY2(at >= 0, run.out.constData());
        const double reported = run.out.mid(at + 8).split('\n').first().toDouble();
        QVERIFY2(qAbs(reported - played) <= 1.5,
                 qPrintable(QString("reported %1, played %2").arg(reported).arg(played)));
    }

    // A LAME tag that claims more delay and padding than its file holds (a four-frame file
    // claiming 4,095 of each) is held to the file: TLEN, the chapters and the `length` line
    // still say what ffmpeg plays, and no chapter ends before it starts, wherever the file is.
    void overlongTrimIsCut_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("place");
        for (const QString option : {"--mp3-clean", "--mp3-seamless"}) {
            for (const int place : {0, 1, 2})
                QTest::addRow("%s, file %d", qPrintable(option), place) << option << place;
        }
    }
    void overlongTrimIsCut()
    {
        QFETCH(QString, option);
        QFETCH(int, place);
        QVERIFY(encode("liar.mp3", {"-b", "128"}, 0.05, 700));
        QByteArray liar = readFile(path("liar.mp3"));
        QVERIFY(frameSums(path("liar.mp3")).count('\n') <= 7);
        const qsizetype lame = liar.indexOf("LAME");
        QVERIFY(lame > 0 && lame < 400);
        liar.replace(lame + 21, 3, QByteArray(3, '\xff'));
        const std::uint16_t crc = trackfuse::mpeg::lameCrc16(
            {reinterpret_cast<const std::uint8_t*>(liar.constData()), std::size_t(lame + 34)});
        liar[lame + 34] = char(crc >> 8);
        liar[lame + 35] = char(crc & 0xFF);
        writeFile(path("liar.mp3"), liar);
        QStringList entries;
        for (int i = 0; i < 3; ++i) {
            const QString name = QString("honest%1.mp3").arg(i);
            QVERIFY(encode(name, {"-b", "128"}, 1.2 + 0.3 * i, 300 + 120 * i));
            entries << path(name);
        }
        entries[place] = path("liar.mp3");
        const QString out = path("liar-join.mp3");
        const Run run = join(entries, out, {option});
        QVERIFY2(run.exitCode == 0, run.err.constData());

        const double played = playedSamples(out, 2) * 1000.0 / 44100;
        const QJsonObject probe = probeJson(out);
        const QString tlen =
            probe.value("format").toObject().value("tags").toObject().value("TLEN").toString();
        QVERIFY2(qAbs(tlen.toDouble() - played) <= 1.5,
                 qPrintable(QString("TLEN %1, played %2").arg(tlen).arg(played)));
        const QJsonArray chapters = probe.value("chapters").toArray();
        QCOMPARE(chapters.size(), 3);
        double previousEnd = 0;
        for (const QJsonValue& chapter : chapters) {
            const double start = chapter.toObject().value("start_time").toString().toDouble();
            const double end = chapter.toObject().value("end_time").toString().toDouble();
            QVERIFY2(
                start <= end && start >= previousEnd - 0.001 && end * 1000 <= played + 1.5,
                qPrintable(QString("chapter %1 to %2, played %3").arg(start).arg(end).arg(played)));
            previousEnd = end;
        }
        QVERIFY2(qAbs(previousEnd * 1000 - played) <= 1.5,
                 qPrintable(QString("end %1, played %2").arg(previousEnd).arg(played)));
        const qsizetype at = run.out.indexOf("\nlength ");
        QVERIFY2(at >= 0, run.out.constData());
        const double reported = run.out.mid(at + 8).split('\n').first().toDouble();
        QVERIFY2(qAbs(reported - played) <= 1.5,
                 qPrintable(QString("reported %1, played %2").arg(reported).arg(played)));
    }

    // Only MPEG audio is MPEG audio: a file where a few headers agree by chance is refused, by
    // the interpreter and by the window's format check alike, with the same words.
    void refusesWhatIsNotMpegAudio_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("WAV named .mp3") << "wav";
        QTest::newRow("noise") << "noise";
        QTest::newRow("text") << "text";
        QTest::newRow("picture") << "picture";
    }
    void refusesWhatIsNotMpegAudio()
    {
        QFETCH(QString, kind);
        const QString hostile = path("hostile-" + kind + ".mp3");
        QFile::remove(hostile);
        if (kind == "wav") {
            QVERIFY(runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                       "anoisesrc=d=11:c=pink:r=11025:a=0.5", "-ac", "1", "-f",
                                       "wav", hostile})
                        .exitCode == 0);
        } else if (kind == "noise") {
            QByteArray noise(400000, '\0');
            QRandomGenerator random(29);
            for (char& byte : noise)
                byte = char(random.bounded(256));
            writeFile(hostile, noise);
        } else if (kind == "text") {
            writeFile(hostile,
                      QByteArray("Some words, and \xff\xfb numbers 1234.\n").repeated(3000));
        } else {
            QVERIFY(
                runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "mandelbrot=s=640x480",
                                   "-frames:v", "1", "-f", "image2", "-c:v", "png", hostile})
                    .exitCode == 0);
        }
        QVERIFY(encode("good.mp3", {"-b", "128"}, 1, 440));
        const QString out = path("refused.mp3");
        writeFile(out, "earlier output");
        const Run run = join({path("good.mp3"), hostile}, out, {"--mp3-clean"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QFile::encodeName(hostile) +
                                  ": is not MPEG audio: no audio frame was found"),
                 run.err.constData());
        QCOMPARE(readFile(out), QByteArray("earlier output"));
        QVERIFY(staged().isEmpty());

        QVERIFY(!merge::firstAudioFrame(hostile).has_value());
        const merge::StreamSurvey survey = merge::surveyStreams({path("good.mp3"), hostile}, true);
        QCOMPARE(survey.notAudio, 1);
        QVERIFY(merge::notAudioMessage({path("good.mp3"), hostile}, survey)
                    .contains("is not MPEG audio"));
    }

    // The window's check before a clean join names a file that has gone as gone.
    void windowSaysVanishedFileDoesNotExist()
    {
        QVERIFY(encode("here.mp3", {"-b", "128"}, 1, 440));
        const QStringList entries{path("here.mp3"), path("gone.mp3")};
        const merge::StreamSurvey survey = merge::surveyStreams(entries, true);
        QCOMPARE(survey.notAudio, 1);
        const QString message = merge::notAudioMessage(entries, survey);
        QVERIFY2(message.contains("does not exist") && !message.contains("not MPEG audio"),
                 qPrintable(message));
    }

    // A Layer II stream gets no Xing/Info frame, which decoders would play as silence: the
    // clean and seamless joins decode to exactly their parts' samples.
    void layerTwoGetsNoHeaderFrame_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("clean") << "--mp3-clean";
        QTest::newRow("seamless") << "--mp3-seamless";
    }
    void layerTwoGetsNoHeaderFrame()
    {
        QFETCH(QString, option);
        QStringList entries;
        qint64 samples = 0;
        for (int i = 0; i < 2; ++i) {
            entries << path(QString("layer2-%1.mp2").arg(i));
            QVERIFY(runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                       QString("sine=frequency=%1:duration=1.3").arg(500 + 200 * i),
                                       "-ac", "2", "-ar", "44100", "-c:a", "mp2", "-b:a", "192k",
                                       "-f", "mp2", entries.last()})
                        .exitCode == 0);
            samples += playedSamples(entries.last(), 2);
        }
        const QString out = path("layer2-join.mp3");
        const Run run = join(entries, out, {option});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(playedSamples(out, 2), samples);
        QCOMPARE(frameSums(out), frameSums(entries[0]) + frameSums(entries[1]));
    }

    // Lies inside an entry: a tag header that claims more than the file holds, an unterminated
    // Lyrics3 block, a VBRI frame whose table does not fit, and the same entry split into more
    // runs of frames than the join keeps in memory, alone or with others listed with it. Every
    // frame of the entry is kept, by the clean join and by the default join's header, and
    // nothing else is.
    void hostileEntryKeepsItsFrames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("ID3v2 header past the end, mid-entry") << "id3";
        QTest::newRow("APEv2 header past the end, mid-entry") << "ape";
        QTest::newRow("unterminated LYRICSBEGIN, mid-entry") << "lyrics";
        QTest::newRow("VBRI frame whose table does not fit") << "vbri";
        QTest::newRow("5000 runs of two frames split by single junk bytes") << "runs";
        QTest::newRow("17 entries of 4000 runs, more in all than the join keeps") << "many";
        QTest::newRow("a junk byte after every third frame from the start") << "every3";
        QTest::newRow("a junk byte after every second frame, and at the end") << "every2";
    }
    void hostileEntryKeepsItsFrames()
    {
        QFETCH(QString, kind);
        // No header frame, no tags: every byte is a frame. For many runs, ten seconds of them
        // repeated make one stream long enough.
        const bool runs = kind == "runs" || kind == "many";
        const int copies = kind == "many" ? 17 : 1;
        QVERIFY(encode("bare.mp3", {"-t", "-b", "128"}, runs ? 10 : 6, 550));
        QVERIFY(encode("after.mp3", {"-b", "128"}, 1, 660));
        if (runs)
            writeFile(path("bare.mp3"), readFile(path("bare.mp3")).repeated(28));
        const QByteArray bare = readFile(path("bare.mp3"));
        const qint64 middle = frameBoundary(bare, 100);
        QByteArray hostile;
        if (kind == "id3" || kind == "ape" || kind == "lyrics") {
            const QByteArray lie = kind == "id3"   ? id3HeaderPastEnd()
                                   : kind == "ape" ? apeHeaderPastEnd()
                                                   : QByteArray("LYRICSBEGIN") + "la la la";
            hostile = bare.left(middle) + lie + bare.mid(middle);
        } else if (kind == "vbri") {
            // A 128 kbps frame with "VBRI" where Fraunhofer's encoder puts it and a table of
            // 1000 four-byte entries.
            QByteArray frame(417, '\0');
            frame.replace(0, 4, QByteArray("\xff\xfb\x90\x64", 4));
            frame.replace(36, 4, "VBRI");
            frame.replace(36 + 18, 8, QByteArray("\x03\xe8\x00\x01\x00\x04\x00\x01", 8));
            frame.replace(36 + 14, 4, QByteArray("\x7f\xff\xff\xff", 4));
            hostile = frame + bare;
        } else if (kind.startsWith("every")) {
            // No four frames in a row anywhere; decoders play every frame all the same.
            const int run = kind.right(1).toInt();
            for (qint64 from = 0; from < bare.size();) {
                const qint64 to = frameBoundary(bare, run, from);
                hostile += bare.mid(from, to - from) + QByteArray(1, '\x01');
                from = to;
            }
        } else {
            // The stream's first four frames whole, then a junk byte after every second frame.
            hostile = bare.left(frameBoundary(bare, 4));
            qint64 from = hostile.size();
            for (int i = 0; i < (copies > 1 ? 4000 : 5000); ++i) {
                const qint64 to = frameBoundary(bare, 2, from);
                hostile += bare.mid(from, to - from) + QByteArray(1, '\x01');
                from = to;
            }
            hostile += bare.mid(from);
        }
        writeFile(path("hostile.mp3"), hostile);
        QStringList entries;
        for (int i = 0; i < copies; ++i)
            entries << path("hostile.mp3");
        entries << path("after.mp3");

        const QString clean = path("hostile-clean.mp3");
        Run run = join(entries, clean, {"--mp3-clean"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(frameSums(clean),
                 frameSums(path("bare.mp3")).repeated(copies) + frameSums(path("after.mp3")));
        const double parts =
            copies * mediainfoSeconds(path("bare.mp3")) + mediainfoSeconds(path("after.mp3"));
        QVERIFY2(qAbs(mediainfoSeconds(clean) - parts) <= 0.06,
                 qPrintable(QString("%1 against %2").arg(mediainfoSeconds(clean)).arg(parts)));

        if (kind.startsWith("every") || kind == "runs") {
            // The seamless join keeps them too: the entry says no encoder delay, so its
            // junction stays as it is and every frame is its own (for "runs", gathered from a
            // second scan, as there are more runs than it keeps).
            const QString seamless = path("hostile-seamless.mp3");
            run = join(entries, seamless, {"--mp3-seamless"});
            QVERIFY2(run.exitCode == 0, run.err.constData());
            QCOMPARE(frameSums(seamless),
                     frameSums(path("bare.mp3")) + frameSums(path("after.mp3")));
        }

        // The default join with a header frame first: its count takes in every frame.
        QVERIFY(encode("lead.mp3", {"-b", "128"}, 1, 440));
        const QString mended = path("hostile-mended.mp3");
        run = join({path("lead.mp3"), path("hostile.mp3")}, mended, {"--mp3-header"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const double whole =
            mediainfoSeconds(path("lead.mp3")) + mediainfoSeconds(path("bare.mp3"));
        QVERIFY2(qAbs(ffprobeSeconds(mended) - whole) <= 0.06,
                 qPrintable(QString("%1 against %2").arg(ffprobeSeconds(mended)).arg(whole)));
    }

    // An entry converted to the first file's format is read as the joins read entries they
    // keep: long junk and a tag header that claims more than the file holds, in its middle,
    // are passed over, and the music on both sides is converted and plays.
    void convertedEntryPassesOverDamage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("1500 junk bytes, mid-entry") << "junk";
        QTest::newRow("ID3v2 header past the end, mid-entry") << "id3";
    }
    void convertedEntryPassesOverDamage()
    {
        QFETCH(QString, kind);
        QVERIFY(encode("lead48.mp3", {"-b", "128", "--resample", "48"}, 1.5, 440));
        QVERIFY(encode("bare.mp3", {"-t", "-b", "128"}, 6, 550));
        const QByteArray bare = readFile(path("bare.mp3"));
        const qint64 middle = frameBoundary(bare, 100);
        const QByteArray damage = kind == "junk" ? QByteArray(1500, '\0') : id3HeaderPastEnd();
        writeFile(path("damaged.mp3"), bare.left(middle) + damage + bare.mid(middle));
        const QString out = path("damaged-join.mp3");
        const Run run = join({path("lead48.mp3"), path("damaged.mp3")}, out, {"--mp3-seamless"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The lead's music, then the entry's six seconds at 48 kHz; the junction places the
        // entry within half a frame of where it belongs.
        const qint64 expected = playedSamples(path("lead48.mp3"), 2) +
                                qRound64(playedSamples(path("bare.mp3"), 2) * 48 / 44.1);
        const qint64 played = playedSamples(out, 2);
        QVERIFY2(qAbs(played - expected) <= 1152,
                 qPrintable(QString("%1 samples against %2").arg(played).arg(expected)));
    }

    // The disk filling while an entry is converted is the output's failure, named as any
    // other full disk is; a file-size limit stands in for it (EFBIG).
    void conversionOutOfRoom()
    {
        QVERIFY(encode("lead48.mp3", {"-b", "128", "--resample", "48"}, 1, 440));
        QVERIFY(encode("long44.mp3", {"-b", "128"}, 12, 550));
        const QString out = path("room.mp3");
        writeFile(out, "earlier output");
        const Run run = join({path("lead48.mp3"), path("long44.mp3")}, out, {"--mp3-seamless"}, {},
                             "ulimit -f 100");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(" 0 nospace 27 " + QFile::encodeName(out) + "\n"),
                 run.out.constData());
        QVERIFY2(run.err.contains(QFile::encodeName(out) + ": "), run.err.constData());
        QCOMPARE(readFile(out), QByteArray("earlier output"));
        QVERIFY(staged().isEmpty());
    }

    // Lines that must fail, leaving the earlier output as it was and nothing staged.
    void failsTheLine_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("words");
        const QStringList clean{"--mp3-clean"};
        const QStringList changed{"second.mp3: the file changed while it was being joined"};
        QTest::newRow("replaced by a file of the same size between the passes")
            << "replace" << clean << 1 << changed;
        QTest::newRow("overwritten in place between the passes")
            << "overwrite" << clean << 1 << changed;
        const QStringList seamless{"--mp3-seamless"};
        QTest::newRow("seamless: replaced by a file of the same size between the passes")
            << "replace" << seamless << 1 << changed;
        QTest::newRow("seamless: overwritten in place between the passes")
            << "overwrite" << seamless << 1 << changed;
        QTest::newRow("a FIFO, refused before it is opened")
            << "fifo" << clean << 1 << QStringList{"second.mp3: is not a regular file"};
        QTest::newRow("a tag that runs past the end")
            << "tag" << clean << 1
            << QStringList{"second.mp3: its ID3v2 tag runs past the end of the file"};
        QTest::newRow("mixed streams")
            << "mixed" << clean << 1
            << QStringList{"second.mp3: is MPEG-2 Layer III, 22.05 kHz, mono, but the first file",
                           "is MPEG-1 Layer III, 44.1 kHz, stereo"};
        const QStringList rateChange{"second.mp3: ",
                                     "changes its sample rate/format inside the file"};
        QTest::newRow("44.1 kHz, then 48 kHz inside the file")
            << "ratechange" << clean << 1 << rateChange;
        QTest::newRow("seamless: 44.1 kHz, then 48 kHz inside the file")
            << "ratechange" << seamless << 1 << rateChange;
        QTest::newRow("seamless, converted: 48 kHz, then 44.1 kHz inside the file")
            << "ratechange48" << seamless << 1 << rateChange;
        QTest::newRow("mixed streams allowed")
            << "mixed" << QStringList{"--mp3-clean", "--allow-mixed"} << 0 << QStringList{};
        QTest::newRow("the output becomes a folder")
            << "folder" << QStringList{"--mp3-header"} << 1
            << QStringList{"output.mp3: is a folder, not a file"};
    }
    void failsTheLine()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QStringList, words);
        QDir(path("output.mp3")).removeRecursively();
        QFile::remove(path("output.mp3"));
        QFile::remove(path("second.mp3"));
        QVERIFY(encode("first.mp3", {"-b", "128"}, 1.5, 440));
        QVERIFY(encode("second.mp3", {"-b", "128"}, 1.5, 550));
        QVERIFY(encode("other.mp3", {"-b", "128"}, 1.5, 880));
        QCOMPARE(QFileInfo(path("other.mp3")).size(), QFileInfo(path("second.mp3")).size());
        QStringList environment;
        if (kind == "replace" || kind == "overwrite" || kind == "folder") {
#ifdef __SANITIZE_ADDRESS__
            // The shim would have to be preloaded before the sanitizers' runtime; the normal
            // build runs these rows.
            QSKIP("a preloaded shim cannot come before the sanitizers' runtime");
#endif
            environment
                << "LD_PRELOAD=" CHANGE_SOURCE_SHIM << "TRACKFUSE_SHIM_PATH=" + path("second.mp3")
                << "TRACKFUSE_SHIM_NEW=" + path(kind == "folder" ? "output.mp3" : "other.mp3")
                << "TRACKFUSE_SHIM_MODE=" + kind
                // The seamless join opens the next file once more, to learn its format.
                << QString("TRACKFUSE_SHIM_AT=%1").arg(options.contains("--mp3-seamless") ? 4 : 3);
        } else if (kind == "fifo") {
            QFile::remove(path("second.mp3"));
            QCOMPARE(::mkfifo(QFile::encodeName(path("second.mp3")).constData(), 0600), 0);
        } else if (kind == "tag") {
            writeFile(path("second.mp3"), id3HeaderPastEnd() + QByteArray(3000, 'x'));
        } else if (kind.startsWith("ratechange")) {
            // Five frames of one rate, then three seconds of the other.
            const QStringList to48{"-t", "-b", "128", "--resample", "48"};
            const QStringList at44{"-t", "-b", "128"};
            const bool from48 = kind == "ratechange48";
            QVERIFY(encode("opening.mp3", from48 ? to48 : at44, 0.5, 550));
            QVERIFY(encode("rest.mp3", from48 ? at44 : to48, 3.1, 550));
            const QByteArray opening = readFile(path("opening.mp3"));
            writeFile(path("second.mp3"),
                      opening.left(frameBoundary(opening, 5)) + readFile(path("rest.mp3")));
        } else if (kind == "mixed") {
            QFile::remove(path("second.mp3"));
            QVERIFY(encode("second.mp3", {"-m", "m", "--resample", "22.05", "-b", "32"}, 1.5, 550));
        }
        const QString out = path("output.mp3");
        if (kind != "folder")
            writeFile(out, "earlier output");
        const Run run = join({path("first.mp3"), path("second.mp3")}, out, options, environment);
        QVERIFY2(run.exitCode == exitCode, run.err.constData());
        for (const QString& word : words)
            QVERIFY2(run.err.contains(word.toUtf8()), run.err.constData());
        if (exitCode != 0 && kind != "folder")
            QCOMPARE(readFile(out), QByteArray("earlier output"));
        if (kind == "folder")
            QVERIFY(QFileInfo(out).isDir());
        if (exitCode == 0)
            QCOMPARE(frameSums(out), frameSums(path("first.mp3")) + frameSums(path("second.mp3")));
        QVERIFY(staged().isEmpty());
        QFile::remove(path("second.mp3"));
    }
};

} // namespace

QTEST_GUILESS_MAIN(Mp3HostileTest)
#include "tst_mp3hostile.moc"
