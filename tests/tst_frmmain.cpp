#include "app/frmmain.h"
#include "controls/frame/xp_canvas.h"
#include "engine/ListBox.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

using engine::CommonDialog;

namespace {

// Answers every file dialog with the next name of the queue ("" cancels) and records titles.
struct DialogScript
{
    QStringList answers;
    QStringList titles;

    void install()
    {
        CommonDialog::setAnswerer([this](const CommonDialog& dialog, CommonDialog::Mode) {
            titles << dialog.DialogTitle;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
};

QRect screenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

} // namespace

class tst_frmmain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { CommonDialog::setAnswerer({}); }

    void startsCentredAtTheFixedSize()
    {
        frmmain window;
        QCOMPARE(window.windowTitle(), QString("Trackfuse"));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(529, 409));
        // Centred for the design height (411 pixels) before the size rule trimmed it.
        const QRect screen = screenRect();
        QVERIFY(qAbs(window.x() + 529 / 2.0 - screen.width() / 2.0) <= 1.0);
        QVERIFY(qAbs(window.y() + 411 / 2.0 - screen.height() / 2.0) <= 1.0);
        QCOMPARE(window.Label1->text(), QString("Files: 0"));
        QCOMPARE(window.lstFiles->ListCount(), 0);
        QCOMPARE(window.lstFiles->ListIndex(), -1);
    }

    void sizeRule()
    {
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.resize(700, 300); // an edge drag springs back
        QCOMPARE(window.size(), QSize(529, 409));

        window.setWindowState(engine::Form::Maximized);
        QTRY_COMPARE(window.WindowState(), int(engine::Form::Maximized));
        QTRY_VERIFY(window.size() != QSize(529, 409));
        // The frame keeps its design size in the window's corner.
        QCOMPARE(window.xp_canvas1->geometry(), QRect(0, 0, 529, 409));

        window.setWindowState(engine::Form::Normal);
        QTRY_COMPARE(window.WindowState(), int(engine::Form::Normal));
        QTRY_COMPARE(window.size(), QSize(529, 409));
    }

    void designPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("Command3") << "Command3" << QRect(16, 40, 81, 33);
        QTest::newRow("Command4") << "Command4" << QRect(96, 40, 89, 33);
        QTest::newRow("Command1") << "Command1" << QRect(184, 40, 73, 33);
        QTest::newRow("Command2") << "Command2" << QRect(256, 40, 73, 33);
        QTest::newRow("lstFiles") << "lstFiles" << QRect(8, 88, 513, 277);
        QTest::newRow("Label1") << "Label1" << QRect(416, 376, 105, 25);
    }
    void designPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, pixels);
        frmmain window;
        auto* control = window.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget(), window.xp_canvas1);
        QCOMPARE(control->geometry(), pixels);
    }

    // The frame fills the window and takes its caption and icon from the design data.
    void frameFromTheDesign()
    {
        frmmain window;
        QCOMPARE(window.xp_canvas1->geometry(), QRect(0, 0, 529, 409));
        QCOMPARE(window.xp_canvas1->Caption(), QString("Trackfuse"));
        QCOMPARE(window.windowTitle(), QString("Trackfuse"));
        QCOMPARE(window.xp_canvas1->Icon().size(), QSize(32, 32));
        QVERIFY(window.xp_canvas1->Icon() != window.xp_canvas1->Image1);
        QCOMPARE(window.xp_canvas1->Fixed_Single(), false);
        for (QWidget* control :
             window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QCOMPARE(control, static_cast<QWidget*>(window.xp_canvas1));
    }

    void captionsAndFocusOrder()
    {
        frmmain window;
        QCOMPARE(window.Command3->text(), QString("&Add Mp3 File"));
        QCOMPARE(window.Command4->text(), QString("A&dd Folder"));
        QCOMPARE(window.Command1->text(), QString("&MERGE"));
        QCOMPARE(window.Command2->text(), QString("E&xit"));
        QCOMPARE(window.Command1->font().family(), QString("Tahoma"));
        QCOMPARE(window.Command1->font().pointSize(), 9);

        QCOMPARE(window.Label1->font().family(), QString("MS Sans Serif"));
        QCOMPARE(window.Label1->font().pointSize(), 12);
        QCOMPARE(window.Label1->palette().color(QPalette::Window), QColor(236, 233, 216));

        const QList<QWidget*> order{window.xp_canvas1, window.Command2, window.Command1,
                                    window.Command4,   window.Command3, window.lstFiles};
        // The chain also passes the frame's own pieces, which never take the focus.
        auto nextTabStop = [](QWidget* from) {
            QWidget* next = from->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            return next;
        };
        for (qsizetype i = 0; i + 1 < order.size(); ++i)
            QCOMPARE(nextTabStop(order[i]), order[i + 1]);
    }

    // Each row: the answers given to the "Add File" dialog, then the list and label after.
    void addOneFile_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one file") << QStringList{"/music/a.mp3"} << QStringList{"/music/a.mp3"};
        QTest::newRow("same file twice") << QStringList{"/music/a.mp3", "/music/a.mp3"}
                                         << QStringList{"/music/a.mp3", "/music/a.mp3"};
        QTest::newRow("cancel") << QStringList{""} << QStringList{};
        QTest::newRow("cancel between adds")
            << QStringList{"/m/1.mp3", "", "/m/2.mp3"} << QStringList{"/m/1.mp3", "/m/2.mp3"};
        QTest::newRow("typed name that does not exist, kept as typed")
            << QStringList{"/nowhere/ no such.MP3"} << QStringList{"/nowhere/ no such.MP3"};
    }
    void addOneFile()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, expected);
        frmmain window;
        DialogScript dialogs{answers, {}};
        dialogs.install();
        for (qsizetype i = 0; i < answers.size(); ++i) {
            window.Command3_Click();
            QCOMPARE(window.AddFile.FileName, answers[i]);
        }
        QCOMPARE(window.lstFiles->entries(), expected);
        QCOMPARE(window.Label1->text(), QString("Files: %1").arg(expected.size()));
        QCOMPARE(dialogs.titles, QStringList(answers.size(), "Add File"));
        QCOMPARE(window.AddFile.Filter, QString("Mp3 File(*.mp3)|*.mp3"));
    }

    void addButtonOpensTheDialog()
    {
        frmmain window;
        DialogScript dialogs{{"/m/x.mp3"}, {}};
        dialogs.install();
        QTest::mouseClick(window.Command3, Qt::LeftButton);
        QCOMPARE(window.lstFiles->entries(), QStringList{"/m/x.mp3"});
        QCOMPARE(window.Label1->text(), QString("Files: 1"));
    }

    void listStopsAtItsLimit()
    {
        frmmain window;
        QStringList many;
        for (int i = 0; i < engine::ListBox::kMaxEntries + 5; ++i)
            many << QString::number(i);
        QCOMPARE(window.lstFiles->AddItems(many), engine::ListBox::kMaxEntries);
        DialogScript dialogs{{"/m/one-too-many.mp3"}, {}};
        dialogs.install();
        window.Command3_Click();
        QCOMPARE(window.lstFiles->ListCount(), engine::ListBox::kMaxEntries);
        QCOMPARE(window.lstFiles->List(engine::ListBox::kMaxEntries - 1), QString("32766"));
        QCOMPARE(window.Label1->text(), QString("Files: 32767"));
    }

    void rightPressKeepsTheSelection()
    {
        frmmain window;
        window.lstFiles->AddItems({"a", "b", "c"});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy downs(window.lstFiles, &engine::ListBox::MouseDown);
        auto rowCentre = [&](int row) {
            return window.lstFiles->visualItemRect(window.lstFiles->item(row)).center();
        };
        QTest::mousePress(window.lstFiles->viewport(), Qt::LeftButton, {}, rowCentre(0));
        QTest::mouseRelease(window.lstFiles->viewport(), Qt::LeftButton, {}, rowCentre(0));
        QCOMPARE(window.lstFiles->ListIndex(), 0);
        QTest::mousePress(window.lstFiles->viewport(), Qt::RightButton, {}, rowCentre(2));
        QTest::mouseRelease(window.lstFiles->viewport(), Qt::RightButton, {}, rowCentre(2));
        QCOMPARE(window.lstFiles->ListIndex(), 0);
        QCOMPARE(downs.size(), 2);
        QCOMPARE(downs.at(1).at(0).toInt(), 2);
        QTest::mousePress(window.lstFiles->viewport(), Qt::LeftButton, {}, rowCentre(1));
        QCOMPARE(window.lstFiles->ListIndex(), 1);
    }

    // Exit is run in a child copy of this test, which must end before it can report back.
    void exitEndsTheProcessAtOnce()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TST_FRMMAIN_CHILD", "exit");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QByteArray out = child.readAllStandardOutput();
        QVERIFY2(out.contains("before exit"), out.constData());
        QVERIFY2(!out.contains("after exit"), out.constData());
    }
};

static int runExitChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    frmmain window;
    window.lstFiles->AddItems({"/m/a.mp3", "/m/b.mp3"});
    window.show();
    std::printf("before exit\n");
    window.Command2_Click();
    std::printf("after exit\n");
    return 7;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("TST_FRMMAIN_CHILD") == QLatin1String("exit"))
        return runExitChild(argc, argv);
    QApplication app(argc, argv);
    tst_frmmain test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmmain.moc"
