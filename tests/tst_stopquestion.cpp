#include "InterpreterRun.h"
#include "app/frmmain.h"
#include "engine/ChoiceBox.h"
#include "engine/ListBox.h"
#include "engine/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

struct Asked
{
    QString text;
    QStringList choices;
};

} // namespace

// MERGE during a merge asks whether to stop it. The question never outlives its truth: a merge
// that ends while it is open turns it into the news of how it ended, and a stop that comes too
// late to keep the old output says so. The merge is a stand-in interpreter that the test holds
// and releases through files.
class tst_StopQuestion : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    QList<Asked> m_Asked;
    QStringList m_Messages;
    QString m_Answer;
    frmmain* m_Window = nullptr;

    QString path(const QString& name) const { return m_Dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_Dir.isValid());
        engine::setErrorSink([this](const QString& text) { m_Messages << text; });
        engine::CommonDialog::setAnswerer(
            [this](const engine::CommonDialog&, engine::CommonDialog::Mode) { return m_Answer; });
    }

    // Each row: how the stand-in interpreter ends, when the question is answered Stop, what
    // the question turned into (empty when it was answered before it changed) and which
    // message followed.
    void neverOutlivesItsTruth_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("answerAfterTheEnd");
        QTest::addColumn<QString>("changedTo");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("output");
        const QByteArray heldUntilGo = "touch \"$DIR/running\"\n"
                                       "while [ ! -e \"$DIR/go\" ]; do sleep 0.05; done\n";
        QTest::newRow("finished while asked")
            << heldUntilGo + "printf NEW > \"$DIR/out.mp3\"\necho done\nexit 0\n"
            << true << "The merge had already finished: out.mp3 was replaced."
            << "" << QByteArray("NEW");
        QTest::newRow("failed while asked")
            << heldUntilGo + "echo \"fail 3 1 missing 2 $DIR/a.mp3\"\nexit 1\n"
            << true << "The merge failed at entry 1 of the list"
            << "" << QByteArray("OLD");
        QTest::newRow("stopped from elsewhere while asked")
            << heldUntilGo + "echo stopped\nexit 3\n"
            << true << "Merge stopped. out.mp3 was left as it was."
            << "" << QByteArray("OLD");
        // The interpreter holds a stop that arrives while it puts the output in place.
        QTest::newRow("stop too late")
            << QByteArray("trap 'printf NEW > \"$DIR/out.mp3\"; echo done; exit 0' TERM\n"
                          "touch \"$DIR/running\"\nwhile :; do sleep 0.05; done\n")
            << false << ""
            << "The merge had already finished: out.mp3 was replaced." << QByteArray("NEW");
        QTest::newRow("stop in time")
            << QByteArray("trap 'echo stopped; exit 3' TERM\n"
                          "touch \"$DIR/running\"\nwhile :; do sleep 0.05; done\n")
            << false << ""
            << "" << QByteArray("OLD");
    }
    void neverOutlivesItsTruth()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, answerAfterTheEnd);
        QFETCH(QString, changedTo);
        QFETCH(QString, message);
        QFETCH(QByteArray, output);
        for (const char* name : {"running", "go"})
            QFile::remove(path(name));
        writeFile(path("a.mp3"), "A");
        writeFile(path("out.mp3"), "OLD");
        const QString interpreter = path("interpreter");
        writeFile(interpreter, "#!/bin/sh\n" + body);
        QFile::setPermissions(interpreter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("DIR", QFile::encodeName(m_Dir.path()));

        frmmain window;
        QDir().mkpath(path("program"));
        window.Merger.programFolder = path("program");
        window.Merger.interpreterPath = interpreter;
        window.lstFiles->AddItem(path("a.mp3"));
        m_Answer = path("out.mp3");
        m_Asked.clear();
        m_Messages.clear();
        engine::setChoiceAnswerer([&](const QString& text, const QStringList& choices) {
            m_Asked << Asked{text, choices};
            if (m_Asked.size() == 1 && answerAfterTheEnd) {
                writeFile(path("go"), {});
                [&] { QTRY_VERIFY_WITH_TIMEOUT(!window.Merger.Watcher.isRunning(), 20000); }();
            }
            return 0; // Stop, or OK
        });

        window.Command1_Click();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("running")), 20000);
        QVERIFY(window.Merger.Watcher.isRunning());
        window.Command1_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.Merger.Watcher.isRunning(), 20000);
        engine::setChoiceAnswerer({});

        QVERIFY(!m_Asked.isEmpty());
        QVERIFY2(m_Asked.first().text.contains("Stop it?"), qPrintable(m_Asked.first().text));
        QCOMPARE(m_Asked.first().choices, QStringList({"&Stop", "&Continue"}));
        if (changedTo.isEmpty()) {
            QCOMPARE(m_Asked.size(), 1);
        } else {
            QCOMPARE(m_Asked.size(), 2);
            QVERIFY2(m_Asked.last().text.startsWith(changedTo), qPrintable(m_Asked.last().text));
            QCOMPARE(m_Asked.last().choices, QStringList{"OK"});
        }
        // A stop that came in time needs no message: the band tells it.
        if (message.isEmpty())
            QVERIFY2(m_Messages.isEmpty(), qPrintable(m_Messages.join('\n')));
        else
            QCOMPARE(m_Messages, QStringList{message});
        QCOMPARE(readFile(path("out.mp3")), output);
    }

    // While a pipe is still to be read, the question cannot tell a share, and says where the
    // merge is instead of a percentage that would read 100 %.
    void askedWhileWaitingOnAPipe()
    {
        QFile::remove(path("running"));
        const QString pipe = path("live.mp3");
        QFile::remove(pipe);
        writeFile(path("a.mp3"), "A");
        const QString interpreter = path("interpreter");
        writeFile(interpreter, "#!/bin/sh\ntrap 'echo stopped; exit 3' TERM\n"
                               "echo \"source 3 1 1 $DIR/a.mp3\"\necho 'bytes 1'\n"
                               "echo \"source 4 2 -1 $DIR/live.mp3\"\n"
                               "touch \"$DIR/running\"\nwhile :; do sleep 0.05; done\n");
        QFile::setPermissions(interpreter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        qputenv("DIR", QFile::encodeName(m_Dir.path()));

        frmmain window;
        QDir().mkpath(path("program"));
        window.Merger.programFolder = path("program");
        window.Merger.interpreterPath = interpreter;
        window.lstFiles->AddItems({path("a.mp3"), pipe});
        m_Answer = path("piped.mp3");
        m_Asked.clear();
        engine::setChoiceAnswerer([&](const QString& text, const QStringList& choices) {
            m_Asked << Asked{text, choices};
            return 0;
        });
        window.Command1_Click();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("running")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(window.Merger.Watcher.progress().entry, 2, 20000);
        window.Command1_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.Merger.Watcher.isRunning(), 20000);
        engine::setChoiceAnswerer({});
        QCOMPARE(m_Asked.size(), 1);
        QVERIFY2(m_Asked.first().text.startsWith("The merge is at file 2 of 2. Stop it?"),
                 qPrintable(m_Asked.first().text));
        QVERIFY(!m_Asked.first().text.contains('%'));
    }
};

QTEST_MAIN(tst_StopQuestion)
#include "tst_stopquestion.moc"
