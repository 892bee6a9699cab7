// trackfuse-cmd --mp3-seamless on one continuous glide cut into parts that lame encodes one by
// one, checked with ffmpeg's and mpg123's decoders against the uncut glide, and with ffmpeg's
// frame checksums against the parts' frames.
#include "AudioTools.h"
#include "InterpreterRun.h"
#include "merge/MergeScript.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

const QString cmdPath = QStringLiteral(TRACKFUSE_CMD_PATH);

// One channel of 16-bit samples.
using Samples = QVector<qint16>;

// A glide from 300 Hz to 3 kHz at half of full scale; the right channel is the left at 80 %.
QByteArray glideWav(int rate, int channels, int frames)
{
    QByteArray data(frames * channels * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(data.data());
    const double seconds = double(frames) / rate;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double wave = std::sin(2 * M_PI * (300 * t + 2700 / (2 * seconds) * t * t));
        for (int ch = 0; ch < channels; ++ch) {
            const auto value = qint16(std::lround(wave * (ch == 0 ? 16000 : 12800)));
            qToLittleEndian(value, out + (i * channels + ch) * 2);
        }
    }
    QByteArray wav("RIFF");
    auto put32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto put16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    put32(36 + quint32(data.size()));
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(quint16(channels));
    put32(quint32(rate));
    put32(quint32(rate * channels * 2));
    put16(quint16(channels * 2));
    put16(16);
    wav += "data";
    put32(quint32(data.size()));
    return wav + data;
}

Samples leftOf(const QByteArray& pcm, int channels)
{
    Samples left(pcm.size() / 2 / channels);
    for (int i = 0; i < left.size(); ++i)
        left[i] = qFromLittleEndian<qint16>(pcm.constData() + i * channels * 2);
    return left;
}

// The first channel as ffmpeg and as mpg123 decode it, each trimming a file's own delay and
// padding as a gapless player does.
QList<QPair<QString, Samples>> decoded(const QString& path, int channels)
{
    const Run ffmpeg = runTool("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-"});
    const Run mpg123 = runTool("mpg123", {"-q", "-s", path});
    return {{"ffmpeg", leftOf(ffmpeg.out, channels)}, {"mpg123", leftOf(mpg123.out, channels)}};
}

int largestStep(const Samples& s, qsizetype from, qsizetype to)
{
    int step = 0;
    for (qsizetype i = std::max<qsizetype>(from, 1); i < std::min(to, s.size()); ++i)
        step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

double rms(const Samples& s, qsizetype from, qsizetype length)
{
    double sum = 0;
    for (qsizetype i = from; i < from + length; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(length));
}

// How far `out` around `at` lies from `uncut` there: the shift that matches best, and how well
// (the remaining difference over the signal, RMS).
QPair<int, double> placeOf(const Samples& out, const Samples& uncut, qsizetype at, int reach)
{
    constexpr int length = 1024;
    int best = 0;
    double bestError = 1e300;
    for (int shift = -reach; shift <= reach; ++shift) {
        double error = 0;
        for (int i = 0; i < length; i += 2) {
            const double d = double(out[at + shift + i]) - uncut[at + i];
            error += d * d;
        }
        if (error < bestError) {
            bestError = error;
            best = shift;
        }
    }
    return {best, std::sqrt(bestError / (length / 2)) / rms(uncut, at, length)};
}

// ffmpeg's checksum of every audio frame, in order.
// Each audio frame's size and checksum, as ffmpeg reads them.
QStringList frameSumList(const QString& path)
{
    return QString::fromLatin1(frameSums(path)).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class SeamlessJoinTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    Run join(const QStringList& entries, const QString& output)
    {
        const merge::MergeScript script = merge::buildMergeScript(entries, output);
        writeFile(path("Trackfuse.bat"), script.text);
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(cmdPath, {"--progress", "--mp3-seamless", path("Trackfuse.bat")});
        return finishedRun(process);
    }

    bool encode(const QByteArray& wav, const QString& name, const QStringList& lameArguments)
    {
        writeFile(path(name + ".wav"), wav);
        const Run lame = runTool("lame", QStringList{"--quiet"}
                                             << lameArguments << path(name + ".wav") << path(name));
        QFile::remove(path(name + ".wav"));
        return lame.exitCode == 0;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The parts of one glide join into the glide again: each part within half a frame of its
    // place, no silence and no click at a junction, the whole length, and away from the
    // junctions every frame is a part's own.
    void joinsCutGlideSeamlessly_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QList<int>>("cuts");
        QTest::addColumn<QStringList>("lameArguments");
        QTest::newRow("VBR -V 2, 44.1 kHz stereo")
            << 44100 << 2 << QList<int>{50001, 123457, 200123} << QStringList{"-V", "2"};
        QTest::newRow("CBR 128, 44.1 kHz stereo")
            << 44100 << 2 << QList<int>{47000, 130001, 190000} << QStringList{"-b", "128"};
        QTest::newRow("MPEG-2, 22.05 kHz mono")
            << 22050 << 1 << QList<int>{30001, 61234, 90000} << QStringList{"-m", "m", "-b", "64"};
        QTest::newRow("48 kHz stereo VBR")
            << 48000 << 2 << QList<int>{60001, 140003, 220111} << QStringList{"-V", "4"};
    }
    void joinsCutGlideSeamlessly()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QList<int>, cuts);
        QFETCH(QStringList, lameArguments);
        const int total = rate * 6;
        const QByteArray whole = glideWav(rate, channels, total);
        const Samples uncut = leftOf(whole.mid(44), channels);
        const int frame = rate >= 32000 ? 1152 : 576;

        QList<int> bounds = QList<int>{0} << cuts << total;
        QStringList parts;
        for (int i = 0; i + 1 < bounds.size(); ++i) {
            const QString name = QString("part%1.mp3").arg(i);
            QByteArray wav = glideWav(rate, channels, total);
            const int bytesPerFrame = 2 * channels;
            wav = wav.left(44) + wav.mid(44 + bounds[i] * bytesPerFrame,
                                         (bounds[i + 1] - bounds[i]) * bytesPerFrame);
            const quint32 dataSize = quint32(wav.size() - 44);
            qToLittleEndian(dataSize, wav.data() + 40);
            qToLittleEndian(quint32(wav.size() - 8), wav.data() + 4);
            QVERIFY(encode(wav, name, lameArguments));
            parts << path(name);
        }
        const QString output = path("joined.mp3");
        const Run run = join(parts, output);
        QVERIFY2(run.exitCode == 0, run.err.constData());

        const int ownStep = largestStep(uncut, 0, uncut.size());
        const auto decodings = decoded(output, channels);
        for (const auto& [decoder, out] : decodings) {
            const QByteArray who = decoder.toLatin1();
            // The whole length, give or take the last part's place.
            QVERIFY2(std::abs(out.size() - total) <= frame / 2,
                     who + ": " + QByteArray::number(out.size()));
            // Steps no larger than the glide's own, but for the coding's noise.
            QVERIFY2(largestStep(out, 0, out.size()) <= ownStep * 1.2,
                     who + ": step " + QByteArray::number(largestStep(out, 0, out.size())) +
                         " against " + QByteArray::number(ownStep));
            for (const int cut : cuts) {
                // No silence around the junction: every 64 samples keep the glide's level.
                for (qsizetype at = cut - 3000; at < cut + 3000; at += 32)
                    QVERIFY2(rms(out, at, 64) > 4000, who + ": quiet at " + QByteArray::number(at));
                // The part after it plays where it belongs, within half a frame.
                const auto [shift, error] = placeOf(out, uncut, cut + rate / 10, frame);
                QVERIFY2(std::abs(shift) <= frame / 2 && error < 0.2,
                         who + ": part at " + QByteArray::number(cut) + " is " +
                             QByteArray::number(shift) + " off, error " +
                             QByteArray::number(error));
            }
        }

        // Chapters start where the parts play, and the length told is the length played.
        const Run chapters = runTool("ffprobe", {"-v", "error", "-show_entries",
                                                 "chapter=start_time", "-of", "csv=p=0", output});
        const QList<QByteArray> starts = chapters.out.trimmed().split('\n');
        QCOMPARE(starts.size(), cuts.size() + 1);
        for (int i = 0; i < cuts.size(); ++i)
            QVERIFY2(std::abs(starts[i + 1].toDouble() - double(cuts[i]) / rate) <=
                         (frame / 2 + rate / 1000.0) / rate,
                     starts[i + 1]);
        const Run tlen = runTool("ffprobe", {"-v", "error", "-show_entries", "format_tags=TLEN",
                                             "-of", "csv=p=0", output});
        const double playedMs = decodings.first().second.size() * 1000.0 / rate;
        QVERIFY2(std::abs(tlen.out.trimmed().toDouble() - playedMs) <= 1, tlen.out);
        QVERIFY2(
            run.out.contains("length " + QByteArray::number(qRound(playedMs)) + "\n") ||
                run.out.contains("length " + QByteArray::number(qRound(playedMs) - 1) + "\n") ||
                run.out.contains("length " + QByteArray::number(qRound(playedMs) + 1) + "\n"),
            run.out);

        // mpg123 takes the output without a word of warning.
        const Run check = runTool("mpg123", {"-t", output});
        QVERIFY2(!check.err.contains("arning") && !check.err.contains("rror"), check.err);

        // Away from the junctions the frames are the parts' own, in order.
        const QStringList joined = frameSumList(output);
        QSet<QString> own;
        for (const QString& part : parts) {
            const QStringList sums = frameSumList(part);
            QVERIFY(sums.size() > 24);
            const QStringList middle = sums.mid(12, sums.size() - 24);
            const qsizetype at = joined.indexOf(middle.first());
            QVERIFY2(at >= 0 && joined.mid(at, middle.size()) == middle, qPrintable(part));
            own.unite(QSet<QString>(sums.begin(), sums.end()));
        }
        const auto made = std::count_if(joined.begin(), joined.end(),
                                        [&](const QString& sum) { return !own.contains(sum); });
        qInfo("%lld frames of %lld encoded again at %lld junctions", qlonglong(made),
              qlonglong(joined.size()), qlonglong(cuts.size()));
        QVERIFY(made > 0 && made <= 8 * cuts.size());
    }

    // Parts of other rates and channel counts come out in the first part's format: every
    // frame alike, the parts' whole length, no warning from ffprobe or mpg123.
    void convertsOtherFormats()
    {
        struct Mixed
        {
            int rate;
            int channels;
            double seconds;
            QStringList lame;
        };
        const QList<Mixed> mixed{{44100, 2, 2.5, {"-V", "2"}},
                                 {22050, 1, 1.7, {"-m", "m", "-b", "64"}},
                                 {48000, 2, 2.2, {"-b", "192"}}};
        QStringList parts;
        double seconds = 0;
        for (int i = 0; i < mixed.size(); ++i) {
            const Mixed& m = mixed[i];
            const QString name = QString("mixed%1.mp3").arg(i);
            QVERIFY(encode(glideWav(m.rate, m.channels, int(m.rate * m.seconds)), name, m.lame));
            parts << path(name);
            seconds += m.seconds;
        }
        const QString output = path("mixed.mp3");
        const Run run = join(parts, output);
        QVERIFY2(run.exitCode == 0, run.err.constData());

        const Run frames = runTool("ffprobe", {"-v", "warning", "-show_entries",
                                               "frame=channels,nb_samples,pkt_duration_time", "-of",
                                               "csv=p=0", output});
        QVERIFY2(frames.err.isEmpty(), frames.err.constData());
        // Each frame's duration, samples and channels; a gapless reader trims the first and
        // the last frame's samples, so those two are left out of the comparison.
        const QList<QByteArray> lines = frames.out.trimmed().split('\n');
        QVERIFY(lines.size() > 100);
        const QList<QByteArray> inner = lines.mid(1, lines.size() - 2);
        QCOMPARE(QSet<QByteArray>(inner.begin(), inner.end()), QSet<QByteArray>{"0.026122,1152,2"});
        QVERIFY(lines.first().endsWith(",2") && lines.last().endsWith(",2"));

        for (const auto& [decoder, out] : decoded(output, 2)) {
            QVERIFY2(std::abs(out.size() - seconds * 44100) <= 1152,
                     qPrintable(decoder + ": " + QString::number(out.size())));
        }
        const Run check = runTool("mpg123", {"-t", output});
        QVERIFY2(!check.err.contains("arning") && !check.err.contains("rror"), check.err);
    }

    // Nothing can be encoded into a Layer II stream: a list that starts with one and goes on
    // in another format is refused, naming the file, and no output is written.
    void refusesWhatCannotBeEncoded()
    {
        writeFile(path("tone.wav"), glideWav(44100, 2, 44100));
        const Run mp2 = runTool("ffmpeg", {"-v", "error", "-y", "-i", path("tone.wav"), "-c:a",
                                           "mp2", "-b:a", "192k", path("layer2.mp2")});
        QCOMPARE(mp2.exitCode, 0);
        QVERIFY(encode(glideWav(22050, 1, 22050), "other.mp3", {"-m", "m", "-b", "64"}));
        const QString output = path("refused.mp3");
        const Run run = join({path("layer2.mp2"), path("other.mp3")}, output);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("other.mp3") && run.err.contains("cannot be encoded"),
                 run.err.constData());
        QVERIFY(!QFile::exists(output));
    }
};

QTEST_GUILESS_MAIN(SeamlessJoinTest)
#include "tst_seamlessjoin.moc"
