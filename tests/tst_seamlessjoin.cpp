// trackfuse-cmd --mp3-seamless on continuous recordings of several kinds (music with drum hits,
// noise, speech, a glide, music broken by digital silence) cut into parts that lame encodes one
// by one in several ways, checked with ffmpeg's and mpg123's decoders against the uncut
// recording and against a gapless player, and with ffmpeg's frame checksums against the parts'
// frames.
#include "AudioTools.h"
#include "InterpreterRun.h"
#include "merge/MergeScript.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "codec/LayerThreeFrame.h"
#include "mpeg/FrameHeader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <span>

namespace {

const QString cmdPath = QStringLiteral(TRACKFUSE_CMD_PATH);

// One channel of 16-bit samples.
using Samples = QVector<qint16>;
// One channel of sound in -1..1.
using Sound = std::vector<double>;

QByteArray wavOf(const Sound& sound, int rate, int channels)
{
    QByteArray data(qsizetype(sound.size()) * channels * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(data.data());
    for (std::size_t i = 0; i < sound.size(); ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            // The right channel is the left at 80 %.
            const double v = std::clamp(sound[i] * (ch == 0 ? 1.0 : 0.8), -1.0, 1.0);
            qToLittleEndian(qint16(std::lround(v * 32767)), out + (i * channels + ch) * 2);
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

// A glide from 300 Hz to 3 kHz at half of full scale.
Sound glide(int rate, int frames)
{
    Sound out(std::size_t(frames), 0.0);
    const double seconds = double(frames) / rate;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        out[std::size_t(i)] = 0.49 * std::sin(2 * M_PI * (300 * t + 2700 / (2 * seconds) * t * t));
    }
    return out;
}

// Plucked chords four to a bar, with a drum hit (a burst of noise over a falling tone) on
// every second beat: transients that a splice cannot hide in a repeating wave.
Sound music(int rate, int frames)
{
    Sound out(std::size_t(frames), 0.0);
    const double chords[4][3] = {
        {220.0, 277.2, 329.6}, {196.0, 246.9, 293.7}, {174.6, 220.0, 261.6}, {246.9, 311.1, 370.0}};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const int beat = rate / 4;
    for (int b = 0, start = 0; start < frames; ++b, start += beat) {
        const int length = std::min(frames - start, beat * 4);
        for (const double f : chords[(b / 4) % 4]) {
            const double w = 2 * M_PI * f / rate;
            for (int k = 0; k < length; ++k)
                out[std::size_t(start + k)] += 0.09 * std::exp(-k / (rate * 0.35)) *
                                               (std::sin(w * k) + 0.4 * std::sin(2 * w * k));
        }
        if (b % 2 == 0) {
            for (int k = 0; k < std::min(frames - start, rate * 6 / 100); ++k)
                out[std::size_t(start + k)] +=
                    std::exp(-k / (rate * 0.012)) *
                    (0.35 * noise(random) + 0.3 * std::sin(2 * M_PI * 70 * k / rate));
        }
    }
    return out;
}

// Pink noise that swells and is gated down now and then.
Sound pinkNoise(int rate, int frames)
{
    Sound out(std::size_t(frames), 0.0);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    double b[7] = {};
    for (int i = 0; i < frames; ++i) {
        const double w = white(random);
        b[0] = 0.99886 * b[0] + w * 0.0555179;
        b[1] = 0.99332 * b[1] + w * 0.0750759;
        b[2] = 0.96900 * b[2] + w * 0.1538520;
        b[3] = 0.86650 * b[3] + w * 0.3104856;
        b[4] = 0.55000 * b[4] + w * 0.5329522;
        b[5] = -0.7616 * b[5] - w * 0.0168980;
        const double pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362;
        b[6] = w * 0.115926;
        const double t = double(i) / rate;
        const double swell = 0.55 + 0.45 * std::sin(2 * M_PI * 0.4 * t);
        const double gate = int(t * 3) % 5 ? 1.0 : 0.15;
        out[std::size_t(i)] = 0.12 * pink * swell * gate;
    }
    return out;
}

// Speech, from espeak-ng, at `rate`.
Sound speech(const QString& folder, int rate, int frames)
{
    const QString raw = folder + "/speech-raw.wav";
    const QString made = folder + "/speech.raw";
    const Run speak = runTool(
        "espeak-ng", {"-s", "170", "-w", raw,
                      "The quick brown fox jumps over the lazy dog. She sells sea shells by the "
                      "sea shore, and the shells she sells are surely seashells."});
    const Run sox = runTool("sox", {"-V1", raw, "-r", QString::number(rate), "-c", "1", "-b", "16",
                                    "-e", "signed", made});
    Sound out(std::size_t(frames), 0.0);
    if (speak.exitCode != 0 || sox.exitCode != 0)
        return {};
    QFile file(made);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pcm = file.readAll();
    for (qsizetype i = 0; i < std::min<qsizetype>(pcm.size() / 2, frames); ++i)
        out[std::size_t(i)] = qFromLittleEndian<qint16>(pcm.constData() + i * 2) / 32768.0;
    return out;
}

// Music broken by digital silence around each cut.
Sound silenceAtCuts(int rate, int frames, const QList<int>& cuts)
{
    Sound out = music(rate, frames);
    for (const int cut : cuts)
        std::fill(out.begin() + cut - rate / 20, out.begin() + cut + rate / 25, 0.0);
    return out;
}

Samples leftOf(const QByteArray& pcm, int channels)
{
    Samples left(pcm.size() / 2 / channels);
    for (int i = 0; i < left.size(); ++i)
        left[i] = qFromLittleEndian<qint16>(pcm.constData() + i * channels * 2);
    return left;
}

Samples decodedBy(const QString& decoder, const QString& path, int channels)
{
    const Run run = decoder == "ffmpeg"
                        ? runTool("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-"})
                        : runTool("mpg123", {"-q", "-s", path});
    return leftOf(run.out, channels);
}

// Near a junction: the samples looked at either side.
constexpr int nearJunction = 1500;
// Steps this small (-54 dBFS) pass whatever the recording does there: in digital silence, 1.5
// times nothing would fail any codec's own noise.
constexpr int quietStep = 64;
// Likewise a level this low (-66 dBFS RMS) is silence: no hole can be heard in it.
constexpr double silentLevel = 16;

double rms(const Samples& s, qsizetype from, qsizetype length)
{
    double sum = 0;
    for (qsizetype i = from; i < from + length; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(length));
}

// The quietest 256 samples near `at` (RMS).
double quietest(const Samples& s, qsizetype at)
{
    double least = 1e300;
    for (qsizetype k = at - nearJunction; k + 256 <= at + nearJunction; k += 16)
        least = std::min(least, rms(s, k, 256));
    return least;
}

int largestStep(const Samples& s, qsizetype from, qsizetype to)
{
    int step = 0;
    for (qsizetype i = std::max<qsizetype>(from, 1); i < std::min(to, s.size()); ++i)
        step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

int stepNear(const Samples& s, qsizetype at)
{
    return largestStep(s, at - nearJunction, at + nearJunction);
}

// Where the part after `at` lies in `out` against `uncut`: matched where its own frames are
// kept, well after the stretch made again (in that stretch a splice may still be fading).
int placeOf(const Samples& out, const Samples& uncut, qsizetype at, int reach)
{
    constexpr int length = 3000;
    const qsizetype from = at + 10000;
    int best = 0;
    double bestError = 1e300;
    for (int shift = -reach; shift <= reach; ++shift) {
        double error = 0;
        for (int i = 0; i < length; i += 3) {
            const double d = double(out[from + shift + i]) - uncut[from + i];
            error += d * d;
        }
        if (error < bestError) {
            bestError = error;
            best = shift;
        }
    }
    return best;
}

// Frames whose windows (block types) do not go on from the frame before's as an encoder
// writes them.
int brokenWindowSequences(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            std::size_t(bytes.size()));
    int broken = 0;
    std::optional<trackfuse::codec::LayerThreeFrame> before;
    for (std::size_t at = 0; at + 4 <= all.size();) {
        const auto header = trackfuse::mpeg::parseFrameHeader(all.subspan(at, 4));
        if (!header || header->layer != 3 || header->length() == 0 ||
            at + header->length() > all.size()) {
            ++at;
            continue;
        }
        const trackfuse::codec::LayerThreeFrame frame(all.subspan(at, header->length()), *header);
        if (before && !before->leadsInto(frame))
            ++broken;
        before = frame;
        at += header->length();
    }
    return broken;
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

    // The parts of one recording join into the recording again, whatever the sound and the
    // encoding: every junction made (each part within half a frame of its place), no hole and
    // no click there (against the recording and a gapless player), ffmpeg and mpg123 agreeing,
    // every window sequence one that encoders write, the whole length, and away from the
    // junctions every frame is a part's own.
    void joinsCutRecordingsSeamlessly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QStringList>("lameArguments");
        // Where the recording is cut (at 44.1 kHz; scaled to the rate), or the usual places.
        QTest::addColumn<QList<int>>("cutsAt44k");
        const QStringList v0{"-V", "0"}, v2{"-V", "2"}, b320{"-b", "320"}, b128{"-b", "128"};
        QTest::newRow("music, -V 0") << "music" << 44100 << 2 << v0 << QList<int>{};
        QTest::newRow("music, -b 320") << "music" << 44100 << 2 << b320 << QList<int>{};
        QTest::newRow("music, 48 kHz -V 2") << "music" << 48000 << 2 << v2 << QList<int>{};
        QTest::newRow("noise, -V 2") << "noise" << 44100 << 2 << v2 << QList<int>{};
        QTest::newRow("noise, -b 320") << "noise" << 44100 << 2 << b320 << QList<int>{};
        QTest::newRow("noise, 22.05 kHz -V 2") << "noise" << 22050 << 2 << v2 << QList<int>{};
        QTest::newRow("speech, -V 2") << "speech" << 44100 << 2 << v2 << QList<int>{};
        QTest::newRow("speech, 48 kHz -b 320") << "speech" << 48000 << 2 << b320 << QList<int>{};
        QTest::newRow("speech, 22.05 kHz mono -b 64")
            << "speech" << 22050 << 1 << QStringList{"-m", "m", "-b", "64"} << QList<int>{};
        QTest::newRow("glide, -V 2") << "glide" << 44100 << 2 << v2 << QList<int>{};
        QTest::newRow("glide, -b 128") << "glide" << 44100 << 2 << b128 << QList<int>{};
        QTest::newRow("glide, 48 kHz -V 4")
            << "glide" << 48000 << 2 << QStringList{"-V", "4"} << QList<int>{};
        QTest::newRow("silence at the cuts, -V 0") << "silence" << 44100 << 2 << v0 << QList<int>{};
        // Parts too short to keep a frame clear of both junctions are played inside them.
        QTest::newRow("music, a part of 500 samples")
            << "music" << 44100 << 2 << v2 << QList<int>{88200, 88700, 176003};
        QTest::newRow("speech, a part of two frames")
            << "speech" << 44100 << 2 << v2 << QList<int>{88200, 90504, 176003};
    }
    void joinsCutRecordingsSeamlessly()
    {
        QFETCH(QString, kind);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QStringList, lameArguments);
        QFETCH(QList<int>, cutsAt44k);
        const int total = rate * 5;
        const int frame = rate >= 32000 ? 1152 : 576;
        // Cut where no frame ends.
        QList<int> cuts;
        for (const qint64 cut : cutsAt44k.isEmpty() ? QList<int>{50001, 123457, 176003} : cutsAt44k)
            cuts << int(cut * rate / 44100);
        Sound sound;
        if (kind == "music")
            sound = music(rate, total);
        else if (kind == "noise")
            sound = pinkNoise(rate, total);
        else if (kind == "speech")
            sound = speech(m_dir.path(), rate, total);
        else if (kind == "glide")
            sound = glide(rate, total);
        else
            sound = silenceAtCuts(rate, total, cuts);
        QVERIFY(!sound.empty());
        const Samples uncut = leftOf(wavOf(sound, rate, 1).mid(44), 1);

        // Each part encoded alone; a gapless player plays each decoded alone, trimmed.
        const QList<int> bounds = QList<int>{0} << cuts << total;
        QStringList parts;
        Samples gapless;
        for (int i = 0; i + 1 < bounds.size(); ++i) {
            const QString name = QString("part%1.mp3").arg(i);
            const Sound part(sound.begin() + bounds[i], sound.begin() + bounds[i + 1]);
            QVERIFY(encode(wavOf(part, rate, channels), name, lameArguments));
            parts << path(name);
            gapless += decodedBy("ffmpeg", path(name), channels);
        }
        QCOMPARE(gapless.size(), qsizetype(total));
        const QString output = path("joined.mp3");
        const Run run = join(parts, output);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // Every junction is made, and none is said to keep its gap.
        QVERIFY2(!run.out.contains("\ngap ") && !run.err.contains("gap"), run.err.constData());

        const Samples ffmpeg = decodedBy("ffmpeg", output, channels);
        const Samples mpg123 = decodedBy("mpg123", output, channels);
        QCOMPARE(ffmpeg.size(), mpg123.size());
        int disagree = 0;
        for (qsizetype i = 0; i < ffmpeg.size(); ++i)
            disagree = std::max(disagree, std::abs(ffmpeg[i] - mpg123[i]));
        QVERIFY2(disagree <= 2,
                 qPrintable(QString("ffmpeg and mpg123 differ by %1").arg(disagree)));
        QCOMPARE(brokenWindowSequences(output), 0);
        // The whole length, give or take the last part's place.
        QVERIFY2(std::abs(ffmpeg.size() - total) <= frame / 2,
                 qPrintable(QString::number(ffmpeg.size())));

        for (const int cut : cuts) {
            const QByteArray at = "junction at " + QByteArray::number(cut) + ": ";
            // The part after it plays where it belongs, within half a frame.
            const int place = placeOf(ffmpeg, uncut, cut, frame);
            QVERIFY2(std::abs(place) <= frame / 2,
                     at + "part " + QByteArray::number(place) + " off");
            // The recording is looked at both where it is and where the part was placed.
            const double recordingLevel =
                std::min(quietest(uncut, cut), quietest(uncut, cut - place));
            const double gaplessLevel =
                std::min(quietest(gapless, cut), quietest(gapless, cut - place));
            const double floor = std::min(0.7 * recordingLevel, 0.8 * gaplessLevel);
            QVERIFY2(floor <= silentLevel || quietest(ffmpeg, cut) >= floor,
                     at + "quietest " + QByteArray::number(quietest(ffmpeg, cut)) + " under " +
                         QByteArray::number(floor));
            const int ceiling =
                std::max({int(1.5 * std::max(stepNear(uncut, cut), stepNear(uncut, cut - place))),
                          stepNear(gapless, cut), stepNear(gapless, cut - place), quietStep});
            QVERIFY2(stepNear(ffmpeg, cut) <= ceiling,
                     at + "step " + QByteArray::number(stepNear(ffmpeg, cut)) + " over " +
                         QByteArray::number(ceiling));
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
        const double playedMs = ffmpeg.size() * 1000.0 / rate;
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
            own.unite(QSet<QString>(sums.begin(), sums.end()));
            if (sums.size() <= 24) // a short part is made again whole
                continue;
            const QStringList middle = sums.mid(12, sums.size() - 24);
            const qsizetype at = joined.indexOf(middle.first());
            QVERIFY2(at >= 0 && joined.mid(at, middle.size()) == middle, qPrintable(part));
        }
        const auto made = std::count_if(joined.begin(), joined.end(),
                                        [&](const QString& sum) { return !own.contains(sum); });
        qInfo("%lld frames of %lld encoded again at %lld junctions", qlonglong(made),
              qlonglong(joined.size()), qlonglong(cuts.size()));
        QVERIFY(made > 0 && made <= 16 * cuts.size());
    }

    // A part whose header gives no encoder delay (lame -t writes none) keeps the gap at its
    // junctions, and says so: one line on standard error, one progress line per junction. Its
    // chapter starts where its music is heard, and the length told is the length played.
    void saysWhichJunctionsKeepTheirGap()
    {
        const int rate = 44100;
        const int total = rate * 5;
        const QList<int> bounds{0, 88200, 176400, total};
        const Sound sound = music(rate, total);
        const Samples uncut = leftOf(wavOf(sound, rate, 1).mid(44), 1);
        QStringList parts;
        for (int i = 0; i + 1 < bounds.size(); ++i) {
            const QString name = QString("untold%1.mp3").arg(i);
            const Sound part(sound.begin() + bounds[i], sound.begin() + bounds[i + 1]);
            QVERIFY(encode(wavOf(part, rate, 2), name,
                           i == 1 ? QStringList{"-V", "2", "-t"} : QStringList{"-V", "2"}));
            parts << path(name);
        }
        const QString output = path("untold.mp3");
        const Run run = join(parts, output);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QList<QByteArray> said = run.err.trimmed().split('\n');
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains("untold1.mp3") &&
                     said.first().contains("gives no encoder delay"),
                 run.err.constData());
        int gaps = 0;
        for (const QByteArray& line : run.out.split('\n'))
            gaps += line.startsWith("gap ") &&
                    line.endsWith(" nodelay " + path("untold1.mp3").toUtf8());
        QCOMPARE(gaps, 2);

        const Samples out = decodedBy("ffmpeg", output, 2);
        const Run tlen = runTool("ffprobe", {"-v", "error", "-show_entries", "format_tags=TLEN",
                                             "-of", "csv=p=0", output});
        QVERIFY2(std::abs(tlen.out.trimmed().toDouble() - out.size() * 1000.0 / rate) <= 1,
                 tlen.out);
        const Run chapters = runTool("ffprobe", {"-v", "error", "-show_entries",
                                                 "chapter=start_time", "-of", "csv=p=0", output});
        const QList<QByteArray> starts = chapters.out.trimmed().split('\n');
        QCOMPARE(starts.size(), 3);
        // Where the untold part's music plays: the gap before it puts it over a frame late.
        const int heard = bounds[1] + placeOf(out, uncut, bounds[1], 3000);
        QVERIFY2(std::abs(starts[1].toDouble() * rate - heard) <= rate / 1000 + 1,
                 qPrintable(QString("chapter at %1 s, music at %2 s")
                                .arg(starts[1].constData())
                                .arg(double(heard) / rate)));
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
            QVERIFY(encode(wavOf(glide(m.rate, int(m.rate * m.seconds)), m.rate, m.channels), name,
                           m.lame));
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

        for (const QString decoder : {"ffmpeg", "mpg123"}) {
            const Samples out = decodedBy(decoder, output, 2);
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
        writeFile(path("tone.wav"), wavOf(glide(44100, 44100), 44100, 2));
        const Run mp2 = runTool("ffmpeg", {"-v", "error", "-y", "-i", path("tone.wav"), "-c:a",
                                           "mp2", "-b:a", "192k", path("layer2.mp2")});
        QCOMPARE(mp2.exitCode, 0);
        QVERIFY(encode(wavOf(glide(22050, 22050), 22050, 1), "other.mp3", {"-m", "m", "-b", "64"}));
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
