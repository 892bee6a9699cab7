// MERGE on real MP3 files made by lame: the first frames read before the script, the question
// about mixed streams, the refusal of a file without MPEG audio in a clean join, and a clean
// join through the window with its length in the outcome.
#include "app/frmmain.h"
#include "controls/band/MergeBand.h"
#include "engine/ChoiceBox.h"
#include "engine/ListBox.h"
#include "engine/MessageBox.h"
#include "merge/StreamSurvey.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using engine::CommonDialog;

class tst_Mp3Merge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    QStringList m_Errors;
    QStringList m_Questions;
    int m_Choice = 1;

    QString path(const QString& name) const { return m_Dir.filePath(name); }
    QString script() const { return path("program/Trackfuse.bat"); }

    static bool run(const QString& program, const QStringList& arguments, QByteArray* out = nullptr)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return false;
        if (out)
            *out = process.readAllStandardOutput();
        return true;
    }

    // A two-second tone encoded by lame with these switches.
    bool lame(const QString& name, const QStringList& switches)
    {
        const QString wav = path(name + ".wav");
        const bool made = run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                         "sine=frequency=440:duration=2", "-ac", "2", wav}) &&
                          run("lame", QStringList{"--quiet"} << switches << wav << path(name));
        QFile::remove(wav);
        return made;
    }

    void merge(frmmain& window, const QStringList& names, const QString& output)
    {
        window.Merger.programFolder = path("program");
        window.Merger.interpreterPath = TRACKFUSE_CMD_PATH;
        for (const QString& name : names)
            window.lstFiles->AddItem(path(name));
        window.UpdateCount();
        CommonDialog::setAnswerer(
            [output](const CommonDialog&, CommonDialog::Mode) { return output; });
        window.Command1_Click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_Dir.isValid());
        QVERIFY(QDir().mkpath(path("program")));
        engine::setErrorSink([this](const QString& text) { m_Errors << text; });
        engine::setChoiceAnswerer([this](const QString& text, const QStringList& choices) {
            m_Questions << text + "|" + choices.join('|');
            return m_Choice;
        });
        QVERIFY(lame("cbr.mp3", {"-b", "128"}));
        QVERIFY(lame("vbr.mp3", {"-V", "2", "--tt", "Loud"}));
        QVERIFY(lame("mono.mp3", {"-m", "m", "-b", "64"}));
        QVERIFY(lame("low.mp3", {"--resample", "22.05", "-b", "32"}));
        QFile text(path("notes.mp3"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("no audio here\n").repeated(100));
    }

    void init()
    {
        m_Errors.clear();
        m_Questions.clear();
        QFile::remove(script());
    }

    void cleanupTestCase()
    {
        CommonDialog::setAnswerer({});
        engine::setErrorSink({});
        engine::setChoiceAnswerer({});
    }

    // The survey that runs before the script: bitrates may mix, formats may not, and a file
    // without audio matters only to a clean join.
    void surveysFirstFrames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("clean");
        QTest::addColumn<int>("notAudio");
        QTest::addColumn<int>("differs");
        QTest::newRow("bitrates mix") << QStringList{"cbr.mp3", "vbr.mp3"} << false << -1 << -1;
        QTest::newRow("mono after stereo")
            << QStringList{"cbr.mp3", "vbr.mp3", "mono.mp3"} << false << -1 << 2;
        QTest::newRow("another sample rate")
            << QStringList{"cbr.mp3", "low.mp3"} << true << -1 << 1;
        QTest::newRow("plain join passes over a text")
            << QStringList{"notes.mp3", "cbr.mp3", "low.mp3"} << false << -1 << 2;
        QTest::newRow("clean join stops at a text")
            << QStringList{"cbr.mp3", "notes.mp3", "low.mp3"} << true << 1 << -1;
        QTest::newRow("a missing file is no audio")
            << QStringList{"gone.mp3", "cbr.mp3"} << true << 0 << -1;
    }
    void surveysFirstFrames()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, clean);
        QStringList entries;
        for (const QString& name : names)
            entries << path(name);
        const merge::StreamSurvey survey = merge::surveyStreams(entries, clean);
        QTEST(survey.notAudio, "notAudio");
        QTEST(survey.differs, "differs");
    }

    // Mixed streams hold the script back until the question is answered: Cancel writes
    // nothing, Merge Anyway joins the files as they are, Convert makes one stream of them.
    void asksAboutMixedStreams_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("convert") << 0;
        QTest::newRow("merge anyway") << 1;
        QTest::newRow("cancel") << 2;
    }
    void asksAboutMixedStreams()
    {
        QFETCH(int, choice);
        m_Choice = choice;
        const QString out = path("mixed.mp3");
        QFile::remove(out);
        frmmain window;
        merge(window, {"cbr.mp3", "low.mp3"}, out);
        QTRY_COMPARE_WITH_TIMEOUT(m_Questions.size(), 1, 20000);
        QVERIFY2(m_Questions.first().startsWith("Entry 2, low.mp3, is MPEG-2 Layer III, "
                                                "22.05 kHz, stereo, but entry 1, cbr.mp3, is "
                                                "MPEG-1 Layer III, 44.1 kHz, stereo."),
                 qPrintable(m_Questions.first()));
        QVERIFY(m_Questions.first().endsWith("|C&onvert|&Merge Anyway|&Cancel"));
        if (choice == 2) {
            QTRY_VERIFY(!window.Merger.isWritingScript());
            QVERIFY(!QFile::exists(script()));
            QVERIFY(!QFile::exists(out));
            QCOMPARE(window.MergeBand1->Text(), QString());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(window.MergeBand1->Text().startsWith("Merged 2 files"), 60000);
            QCOMPARE(m_Questions.size(), 1);
            QFile a(path("cbr.mp3")), b(path("low.mp3")), joined(out);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) &&
                    joined.open(QIODevice::ReadOnly));
            if (choice == 1) {
                QCOMPARE(joined.readAll(), a.readAll() + b.readAll());
            } else {
                // One stream at the first file's rate: decoded without a complaint, it plays
                // as long as its parts played at that rate, within half a frame.
                const auto samples = [](const QString& file, const QStringList& rate) {
                    QProcess ffmpeg;
                    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-i", file}
                                               << rate
                                               << QStringList{"-f", "s16le", "-ac", "1", "-"});
                    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0 ||
                        !ffmpeg.readAllStandardError().isEmpty())
                        return qint64(-1);
                    return qint64(ffmpeg.readAllStandardOutput().size() / 2);
                };
                const QStringList at44k{"-ar", "44100"};
                const qint64 parts =
                    samples(path("cbr.mp3"), at44k) + samples(path("low.mp3"), at44k);
                const qint64 joinedSamples = samples(out, {});
                QVERIFY2(joinedSamples > 0 && qAbs(joinedSamples - parts) <= 576,
                         qPrintable(QString("%1 against %2").arg(joinedSamples).arg(parts)));
            }
        }
        QVERIFY2(m_Errors.isEmpty(), qPrintable(m_Errors.join('\n')));
    }

    // A clean join names the file without MPEG audio before anything is written.
    void cleanJoinRefusesWhatIsNotAudio()
    {
        const QString out = path("refused.mp3");
        frmmain window;
        // Not kept: other tests share the settings of the test mode.
        window.Merger.cleanMp3Join = true;
        merge(window, {"cbr.mp3", "notes.mp3"}, out);
        QTRY_COMPARE_WITH_TIMEOUT(m_Errors.size(), 1, 20000);
        QVERIFY2(m_Errors.first().startsWith("Entry 2 is not MPEG audio:\n" + path("notes.mp3")),
                 qPrintable(m_Errors.first()));
        QVERIFY(m_Questions.isEmpty());
        QVERIFY(!QFile::exists(script()));
        QVERIFY(!QFile::exists(out));
    }

    // The outcome gives the join's playing time, with the header mend as with the clean join;
    // the clean join has a chapter per file.
    void outcomeShowsTheLength_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::newRow("header mend") << false;
        QTest::newRow("clean join") << true;
    }
    void outcomeShowsTheLength()
    {
        QFETCH(bool, clean);
        const QString out = path("joined.mp3");
        frmmain window;
        // Not kept: other tests share the settings of the test mode.
        window.Merger.cleanMp3Join = clean;
        merge(window, {"cbr.mp3", "vbr.mp3", "cbr.mp3"}, out);
        QTRY_VERIFY_WITH_TIMEOUT(window.MergeBand1->Text().startsWith("Merged"), 20000);
        QVERIFY2(QRegularExpression(R"(^Merged 3 files into joined\.mp3 \(0:06, .+\)$)")
                     .match(window.MergeBand1->Text())
                     .hasMatch(),
                 qPrintable(window.MergeBand1->Text()));
        QByteArray chapters;
        QVERIFY(run("ffprobe", {"-v", "error", "-show_chapters", "-of", "csv", out}, &chapters));
        QCOMPARE(chapters.count("chapter,"), clean ? 3 : 0);
        if (clean)
            QVERIFY2(chapters.contains("Loud"), chapters.constData());
        QVERIFY(m_Errors.isEmpty());
    }
};

QTEST_MAIN(tst_Mp3Merge)
#include "tst_mp3merge.moc"
