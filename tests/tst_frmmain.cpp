/*
 * Drives the main window, frmmain, through its public controls: size and placement, design values,
 * focus order, adding files, title-bar buttons, list selection and exit. Tests build a window of
 * their own, so no list contents carry over. File dialogs and popup menus are answered by
 * installed callbacks instead of a user, and cleanup() takes these out after each test. Exit would
 * end the test program too, so it runs in a second process: main() looks at an environment
 * variable and either runs the tests or plays the child.
 */
#include "app/frmmain.h"
#include "controls/buttons/xpcmdbutton.h"
#include "controls/buttons/xptopbuttons.h"
#include "controls/frame/xp_canvas.h"
#include "engine/Assets.h"
#include "engine/ListBox.h"
#include "engine/PictureClip.h"
#include "engine/PopupMenu.h"
#include "tests/ExitChild.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

using engine::CommonDialog;

namespace {

// Answers every file dialog with the next name of the queue ("" cancels) and records titles.
struct DialogScript
{
    // Used up from the front. Once it is empty, further dialogs get an empty name, so an
    // unexpected dialog cannot leave a test waiting for a user.
    QStringList answers;
    // Filled before the answer is chosen, so cancelled dialogs are recorded too.
    QStringList titles;

    // The callback keeps a pointer to this object, so the script must stay where it is for as long
    // as dialogs may open. The tests hold it as a local, and cleanup() removes the callback before
    // the next test.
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
    // Qt Test calls this after each test function and data row, also after a failed one, so
    // callbacks tied to a finished test's locals do not reach the next.
    void cleanup()
    {
        CommonDialog::setAnswerer({});
        engine::setPopupMenuRunner({});
    }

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
        // The tolerance of one pixel allows for rounding. On a screen 1080 high the top would be
        // (1080 - 411) / 2 = 334.5, and both 334 and 335 pass.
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

        // The size is compared without returning to the event loop, so the form must have restored
        // it by the time resize() returns.
        window.resize(700, 300); // an edge drag springs back
        QCOMPARE(window.size(), QSize(529, 409));

        // The window system may apply a state change later, hence the waiting checks. The state is
        // awaited first, then the size that goes with it.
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
        // Places are relative to the frame, in pixels. Neighbouring buttons overlap by one column:
        // Command3 covers 16 to 96, and Command4 starts at 96.
        QTest::newRow("Command3") << "Command3" << QRect(16, 40, 81, 33);
        QTest::newRow("Command4") << "Command4" << QRect(96, 40, 89, 33);
        QTest::newRow("Command1") << "Command1" << QRect(184, 40, 73, 33);
        QTest::newRow("Command2") << "Command2" << QRect(256, 40, 73, 33);
        QTest::newRow("lstFiles") << "lstFiles" << QRect(8, 88, 513, 277);
        QTest::newRow("Label1") << "Label1" << QRect(416, 376, 105, 25);
        QTest::newRow("xptopbuttons1") << "xptopbuttons1" << QRect(496, 6, 21, 21);
        QTest::newRow("xptopbuttons2") << "xptopbuttons2" << QRect(472, 6, 21, 21);
        QTest::newRow("xptopbuttons3") << "xptopbuttons3" << QRect(448, 6, 21, 21);
    }
    void designPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, pixels);
        frmmain window;
        // Looks at all depths by object name, so the names are tested as well as the places. A
        // missing name gives null, which the next check stops before it is used.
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
        // Only direct children are listed: the frame must be the window's sole child widget, with
        // the other controls inside it.
        for (QWidget* control :
             window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QCOMPARE(control, static_cast<QWidget*>(window.xp_canvas1));
    }

    void captionsAndFocusOrder()
    {
        frmmain window;
        QCOMPARE(window.Command3->Caption(), QString("&Add Mp3 File"));
        QCOMPARE(window.Command4->Caption(), QString("A&dd Folder"));
        QCOMPARE(window.Command1->Caption(), QString("&MERGE"));
        QCOMPARE(window.Command2->Caption(), QString("E&xit"));
        for (xpcmdbutton* button :
             {window.Command1, window.Command2, window.Command3, window.Command4}) {
            QCOMPARE(button->Font().family(), QString("Tahoma"));
            QCOMPARE(button->Font().pointSize(), 9);
            // Regular, as designed: the caption label draws with the weight that was stored.
            QCOMPARE(button->Font().weight(), QFont::Normal);
            // The stored font and the font of the inner label are checked apart, since the label
            // could draw in another weight than the button reports.
            auto* caption = button->findChild<QWidget*>(QStringLiteral("lbl"));
            QVERIFY(caption);
            QCOMPARE(caption->font().weight(), QFont::Normal);
            // At least one column must stay free on both sides. QRect::right() is the last column
            // inside, so in a button 81 wide the caption may end at 79 at most, leaving column 80.
            QVERIFY2(caption->geometry().left() > 0 &&
                         caption->geometry().right() < button->width() - 1,
                     qPrintable(button->Caption()));
            QVERIFY(button->Enabled());
            QCOMPARE(button->State(), 0);
        }

        QCOMPARE(window.Label1->font().family(), QString("MS Sans Serif"));
        QCOMPARE(window.Label1->font().pointSize(), 12);
        QCOMPARE(window.Label1->palette().color(QPalette::Window), QColor(236, 233, 216));

        // The keys start in the list; Tab goes on through the buttons left to right and back to
        // the list. The frame is not on the way.
        QCOMPARE(window.focusWidget(), window.lstFiles);
        QVERIFY(!(window.xp_canvas1->focusPolicy() & Qt::TabFocus));
        // The list stands at both ends so that the step from the last button back to it is checked
        // too: six entries, five steps.
        const QList<QWidget*> order{window.lstFiles, window.Command3, window.Command4,
                                    window.Command1, window.Command2, window.lstFiles};
        // Widgets that take no focus (the title-bar buttons, the captions) are passed over.
        auto nextFocusable = [](QWidget* widget) {
            // Steps at least once, so the start is not its own answer straight away. The focus
            // chain is a ring, so the loop ends only if some widget in it accepts Tab.
            do
                widget = widget->nextInFocusChain();
            while (!(widget->focusPolicy() & Qt::TabFocus));
            return widget;
        };
        for (qsizetype i = 0; i + 1 < order.size(); ++i)
            QCOMPARE(nextFocusable(order[i]), order[i + 1]);
    }

    // Each row: the answers given to the "Add File" dialog, then the list and label after.
    void addOneFile_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one file") << QStringList{"/music/a.mp3"} << QStringList{"/music/a.mp3"};
        // Duplicates are kept, and both count in the label.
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
        // The script takes a copy of the answers, so taking names from it leaves the loop's own
        // list whole.
        DialogScript dialogs{answers, {}};
        dialogs.install();
        for (qsizetype i = 0; i < answers.size(); ++i) {
            window.Command3_Click();
            // Checked after each dialog, so a cancelled one must not leave the name of the file
            // before it.
            QCOMPARE(window.AddFile.FileName, answers[i]);
        }
        QCOMPARE(window.lstFiles->entries(), expected);
        QCOMPARE(window.Label1->text(), QString("Files: %1").arg(expected.size()));
        // One title per answer proves that each click opened exactly one dialog, the cancelled
        // ones included.
        QCOMPARE(dialogs.titles, QStringList(answers.size(), "Add File"));
        QCOMPARE(window.AddFile.Filter, QString("Mp3 File(*.mp3)|*.mp3"));
    }

    // The close button is enabled; maximise and minimise show their disabled cells once shown.
    void titleBarButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("strip");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("cell");
        // Cells count from 0 in a strip of four, so 3 is the last; both disabled buttons must show
        // it.
        QTest::newRow("close") << "xptopbuttons1"
                               << "xptopbuttons_close.bmp" << 0 << true << 0;
        QTest::newRow("maximise") << "xptopbuttons2"
                                  << "xptopbuttons_maximise.bmp" << 1 << false << 3;
        QTest::newRow("minimise") << "xptopbuttons3"
                                  << "xptopbuttons_minimise.bmp" << 2 << false << 3;
    }
    void titleBarButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, strip);
        QFETCH(int, value);
        QFETCH(bool, enabled);
        QFETCH(int, cell);
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* button = window.findChild<xptopbuttons*>(name);
        QVERIFY(button);
        QCOMPARE(button->Value(), value);
        QCOMPARE(button->Enabled(), enabled);
        // Image equality needs the same size and a matching format. Turning both sides into RGB32
        // leaves only size and colours to differ.
        const QImage expected = engine::PictureClip(engine::loadAsset(strip), 1, 4)
                                    .GraphicCell(cell)
                                    .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(button->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    }

    void addButtonOpensTheDialog()
    {
        frmmain window;
        DialogScript dialogs{{"/m/x.mp3"}, {}};
        dialogs.install();
        // Sends a real click, where addOneFile calls the handler directly, so the link from button
        // to handler is tested here.
        QTest::mouseClick(window.Command3, Qt::LeftButton);
        QCOMPARE(window.lstFiles->entries(), QStringList{"/m/x.mp3"});
        QCOMPARE(window.Label1->text(), QString("Files: 1"));
    }

    void listStopsAtItsLimit()
    {
        frmmain window;
        QStringList many;
        // Five entries more than fit. AddItems must report only those it took, and the last one
        // kept is "32766", as the texts count from 0.
        for (int i = 0; i < engine::ListBox::kMaxEntries + 5; ++i)
            many << QString::number(i);
        QCOMPARE(window.lstFiles->AddItems(many), engine::ListBox::kMaxEntries);
        DialogScript dialogs{{"/m/one-too-many.mp3"}, {}};
        dialogs.install();
        // The list is full, so this file must be turned away without pushing out the last entry.
        window.Command3_Click();
        QCOMPARE(window.lstFiles->ListCount(), engine::ListBox::kMaxEntries);
        QCOMPARE(window.lstFiles->List(engine::ListBox::kMaxEntries - 1), QString("32766"));
        QCOMPARE(window.Label1->text(), QString("Files: 32767"));
    }

    void rightPressKeepsTheSelection()
    {
        // The right press pops up the list's menu; nobody chooses from it here.
        engine::setPopupMenuRunner([](QMenu&, QPoint) {});
        frmmain window;
        window.lstFiles->AddItems({"a", "b", "c"});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy downs(window.lstFiles, &engine::ListBox::MouseDown);
        // visualItemRect gives viewport coordinates, which is why the mouse events go to the
        // viewport and not to the list. The window is shown first so that the rows are laid out.
        auto rowCentre = [&](int row) {
            return window.lstFiles->visualItemRect(window.lstFiles->item(row)).center();
        };
        QTest::mousePress(window.lstFiles->viewport(), Qt::LeftButton, {}, rowCentre(0));
        QTest::mouseRelease(window.lstFiles->viewport(), Qt::LeftButton, {}, rowCentre(0));
        QCOMPARE(window.lstFiles->ListIndex(), 0);
        QTest::mousePress(window.lstFiles->viewport(), Qt::RightButton, {}, rowCentre(2));
        QTest::mouseRelease(window.lstFiles->viewport(), Qt::RightButton, {}, rowCentre(2));
        QCOMPARE(window.lstFiles->ListIndex(), 0);
        // One signal for each press so far, left then right; the right press must be reported
        // although it leaves the selection alone.
        QCOMPARE(downs.size(), 2);
        QCOMPARE(downs.at(1).at(0).toInt(), 2);
        // There is no release here: the press alone must move the selection.
        QTest::mousePress(window.lstFiles->viewport(), Qt::LeftButton, {}, rowCentre(1));
        QCOMPARE(window.lstFiles->ListIndex(), 1);
    }

    // Exit is run in a child copy of this test, which must end before it can report back.
    void exitEndsTheProcessAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        // Only the word "close" has a meaning to runExitChild; other values lead to
        // Command2_Click.
        QTest::newRow("Command2_Click") << "exit";
        QTest::newRow("click on the close button") << "close";
    }
    void exitEndsTheProcessAtOnce()
    {
        QFETCH(QString, how);
        // The variable's name must match the one that main() and runExitChild read, or the child
        // would run the tests instead.
        verifyChildEndsAtOnce("TST_FRMMAIN_CHILD", how);
    }
};

// The child's side of the exit test. It returns 8 if the window was not exposed in time and 7 if
// the exit call came back, so the two failures can be told apart.
static int runExitChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    frmmain window;
    window.lstFiles->AddItems({"/m/a.mp3", "/m/b.mp3"});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 8;
    const bool viaCloseButton = qEnvironmentVariable("TST_FRMMAIN_CHILD") == QLatin1String("close");
    std::printf("before exit\n");
    // Output to a pipe is buffered, and a process that ends at once may lose it, so the line is
    // flushed before the exit.
    std::fflush(stdout);
    if (viaCloseButton)
        QTest::mouseClick(window.xptopbuttons1, Qt::LeftButton, {}, QPoint(10, 10));
    else
        window.Command2_Click();
    // Reached only if the exit returned.
    std::printf("after exit\n");
    return 7;
}

int main(int argc, char** argv)
{
    // Checked before a QApplication is made, since a process may hold only one and runExitChild
    // makes its own. It is also why main() is written out here: QTEST_MAIN would run the tests in
    // the child as well, and these would start children in turn.
    if (qEnvironmentVariableIsSet("TST_FRMMAIN_CHILD"))
        return runExitChild(argc, argv);
    QApplication app(argc, argv);
    tst_frmmain test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmmain.moc"
