/*
 * Checks the list's pop-up menu, and the hidden frmMerger window that holds its entries, by
 * sending mouse presses and keys to a real frmmain. Person takes the place of dialogs, input boxes
 * and pop-ups through three global hooks, so a press runs the chosen entry and returns without a
 * real menu. Tests build a Fixture first and a Person after it; rightPress() then goes through the
 * list's viewport into the window, which creates the holder when first needed and passes menu1 to
 * Person. One test works without Person to drive the real menu, and Exit runs in a child process
 * that main() recognises by an environment variable.
 */
#include "app/frmMerger.h"
#include "app/frmmain.h"
#include "engine/InputBox.h"
#include "engine/ListBox.h"
#include "engine/PopupMenu.h"
#include "engine/Settings.h"
#include "tests/ExitChild.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using engine::CommonDialog;

namespace {

// Stands in for the person at every dialog, input box and pop-up menu, and records them.
struct Person
{
    // One title for each dialog asked, in order, so an empty list proves that no dialog was
    // opened.
    QStringList dialogTitles;
    QString dialogAnswer;

    QStringList inputBoxes; // "prompt|title|default text"
    // Given to every input box. An empty answer counts as a cancel: the edit command then leaves
    // the entry as it was.
    QString inputAnswer;

    int popups = 0;
    // Not owned: the menu belongs to the window's holder, so the pointer is good only while that
    // window lives. Tests compare it with menu1 and don't use it otherwise.
    QMenu* lastMenu = nullptr;
    QPoint lastPoint;
    // Not cleared after a pop-up, so a second press runs the same entry again unless the test sets
    // another name in between.
    QString choice; // objectName of the entry to choose in the next pop-up, "" for none

    Person()
    {
        // All three hooks capture this object's address, so it must stay where it was built until
        // the destructor has removed them.
        CommonDialog::setAnswerer([this](const CommonDialog& dialog, CommonDialog::Mode) {
            dialogTitles << dialog.DialogTitle;
            return dialogAnswer;
        });
        engine::setInputBoxAnswerer(
            [this](const QString& prompt, const QString& title, const QString& defaultText) {
                inputBoxes << prompt + "|" + title + "|" + defaultText;
                return inputAnswer;
            });
        engine::setPopupMenuRunner([this](QMenu& menu, QPoint point) {
            ++popups;
            lastMenu = &menu;
            lastPoint = point;
            if (choice.isEmpty())
                return;
            // Any entry of the holder, so that the never-shown File and Help menus are reached too.
            auto* action = menu.parentWidget()->window()->findChild<QAction*>(choice);
            // A misspelt name stops the run here. Were it ignored, it would look like a command
            // that did nothing, which is just what several tests expect to see.
            if (!action)
                qFatal("no entry named %s", qPrintable(choice));
            // trigger() emits before it returns, still inside the simulated press, so tests can
            // look at the list right after rightPress().
            action->trigger();
        });
    }
    // Empty hooks take the place of those pointing into this object. There is one set of hooks for
    // the process, so two Persons must not overlap: the second would replace the first's hooks,
    // and whichever ended first would clear them for both. Tests that need several keep them in
    // separate scopes.
    ~Person()
    {
        CommonDialog::setAnswerer({});
        engine::setInputBoxAnswerer({});
        engine::setPopupMenuRunner({});
    }
};

// The point is in the viewport's coordinates, as visualItemRect() gives it, so the event must be
// sent to the viewport and not to the list itself.
QPoint rowCentre(const engine::ListBox& list, int row)
{
    // Row -1, or a row past the end, gives the middle of the view. A list holding only "a" that is
    // asked for row 2 takes this path, as does an empty list. The middle may still lie on an
    // entry, so callers must not count on hitting blank space.
    if (row < 0 || row >= list.count())
        return list.viewport()->rect().center();
    return list.visualItemRect(list.item(row)).center();
}

// With a Person in place the press returns once the chosen entry has run. Without one it returns
// only after the real menu has closed, so something must be set up beforehand to close it.
void rightPress(frmmain& window, int row = -1)
{
    const QPoint at = rowCentre(*window.lstFiles, row);
    QTest::mousePress(window.lstFiles->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(window.lstFiles->viewport(), Qt::RightButton, {}, at);
}

// A shown main window whose list holds the given entries, one of them selected (-1: none).
// The label is set to a marker so that a test sees whether a command set it.
struct Fixture
{
    frmmain window;

    // The window is built and shown before the test makes its Person, and is destroyed after it,
    // so the hooks are gone before the window is torn down. The list is filled before the
    // selection is set, since an index needs its entry to exist.
    Fixture(const QStringList& entries, int selected)
    {
        window.lstFiles->AddItems(entries);
        window.lstFiles->setListIndex(selected);
        window.Label1->setText("marker");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// "name|caption|shortcut text"; a separator is "name|-|".
using MenuTable = QStringList;

// An entry without a shortcut still ends in a bar, as in "menuExit|E&xit|", because the text of an
// empty key sequence is empty. The ampersands stay in, so a changed access letter makes the
// comparison fail too.
QString describe(const QAction* action)
{
    if (action->isSeparator())
        return action->objectName() + "|-|";
    return action->objectName() + "|" + action->text() + "|" +
           action->shortcut().toString(QKeySequence::NativeText);
}

} // namespace

// Whether a separator's line shows on the menu as drawn: across the middle of its row some
// pixel differs from the plain background just below the row, away from the menu's border.
bool lineDrawn(QMenu& menu, QAction* separator)
{
    // QMenu gives an empty rectangle to an action it has not laid out, such as a separator it has
    // collapsed, and there are then no pixels to look at.
    const QRect row = menu.actionGeometry(separator);
    if (row.isEmpty())
        return false;
    const QImage shot = menu.grab().toImage();
    const int x = shot.width() / 2;
    // The sample is held at least two pixels clear of the bottom edge. For a menu 200 high whose
    // last row ends at 197, min(199, 197) picks 197; for a row ending at 50 it picks 52, just
    // below the row.
    const QRgb background = shot.pixel(x, std::min(row.bottom() + 2, shot.height() - 3));
    // Both ends are clamped in the same way, so the frame around the menu is not mistaken for a
    // separator's line when the row touches the top or bottom edge.
    for (int y = std::max(row.top(), 2); y <= std::min(row.bottom(), shot.height() - 3); ++y) {
        if (shot.pixel(x, y) != background)
            return true;
    }
    return false;
}

// Each test builds its own window, so lists, selections and holders don't carry over. The settings
// file does, which is why the two tests of the join choices remove it before they start.
class tst_listmenu : public QObject
{
    Q_OBJECT

    // The window reads and writes the user's choices; this run keeps its own, apart from the
    // user's and from other tests running beside it.
    QTemporaryDir m_Config;

    // Lies below the folder that initTestCase() sets as XDG_CONFIG_HOME. The last part follows the
    // application name set there, so the two must change together.
    QString settingsFile() const { return m_Config.filePath("Trackfuse/Trackfuse.conf"); }

private Q_SLOTS:
    // Qt Test calls this before the other slots. Both settings must be in place before the first
    // frmmain is built, since a window reads the kept choices when it starts.
    void initTestCase()
    {
        QVERIFY(m_Config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Config.path()));
        // The settings file is named after the program, as in the real one.
        QCoreApplication::setApplicationName(QStringLiteral("Trackfuse"));
    }

    // Names are matched exactly, including their uneven capitals, as in "Line4" beside "line3" and
    // "menuMovedown". The order of the entries counts as well, since the whole lists are compared.
    void menuStructure_data()
    {
        QTest::addColumn<QString>("menuName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("onTheBar");
        QTest::addColumn<MenuTable>("entries");
        QTest::newRow("menuFile") << "menuFile"
                                  << "&File" << true
                                  << MenuTable{"menuAddFile|&Add Mp3 File|",
                                               "menu1AddFolder|Add &Folder|",
                                               "menuMergeAll|&Merge Mp3 Files|",
                                               "menuGenerate|&Generate Batch File|",
                                               "line6|-|",
                                               "menuExit|E&xit|"};
        QTest::newRow("menuHelp") << "menuHelp"
                                  << "&Help" << true << MenuTable{"menuAbout|About|"};
        QTest::newRow("menu1") << "menu1"
                               << "Menu1" << false
                               << MenuTable{"Line1|-|",
                                            "menu1AddFile|A&dd Mp3 File|Ctrl+A",
                                            "menuAddFolder|Add &Folder|Ctrl+F",
                                            "menuEditPath|&Edit File Path|Ctrl+E",
                                            "Line2|-|",
                                            "menuMoveUp|Move &Up|Ctrl+U",
                                            "menuMovedown|Move &Down|Ctrl+D",
                                            "Line4|-|",
                                            "menuRemFile|&Remove File|Ctrl+R",
                                            "menuRemAll|Remove All|Del",
                                            "line3|-|",
                                            "menuCleanJoin|&Clean MP3 join (one tag, chapters)|",
                                            "menuSeamlessJoin|&Seamless MP3 join (no gaps, one "
                                            "format)|",
                                            "line7|-|"};
    }
    void menuStructure()
    {
        QFETCH(QString, menuName);
        QFETCH(QString, caption);
        QFETCH(bool, onTheBar);
        QFETCH(MenuTable, entries);
        frmmain window;
        frmMerger holder(window);
        // menu1 sits on the bar like the other two but is hidden there, so the bar has three
        // actions of which two can be seen.
        const QList<QAction*> bar = holder.menuBar->actions();
        QCOMPARE(bar.size(), 3);
        const QStringList barOrder{"menuFile", "menuHelp", "menu1"};
        auto* menu = holder.findChild<QMenu*>(menuName);
        QVERIFY(menu);
        // indexOf() turns the menu's name into its expected place: "menu1" gives 2, so the third
        // action on the bar must be the one that opens menu1.
        QCOMPARE(bar.at(barOrder.indexOf(menuName)), menu->menuAction());
        QCOMPARE(menu->title(), caption);
        QCOMPARE(menu->menuAction()->isVisible(), onTheBar);
        QStringList actual;
        for (const QAction* action : menu->actions()) {
            actual << describe(action);
            // Shown beside the entry only: the key never runs the entry.
            if (!action->shortcut().isEmpty()) {
                // Qt hands a matched shortcut to its action as this event, and a plain QAction
                // answers it by triggering. Sending it directly tests the entry itself, whatever
                // window is active or has the focus.
                QShortcutEvent pressed(action->shortcut(), 0);
                QSignalSpy triggered(action, &QAction::triggered);
                QCoreApplication::sendEvent(const_cast<QAction*>(action), &pressed);
                QCOMPARE(triggered.size(), 0);
            }
            // Person finds entries by objectName, so a name used twice in the holder could make it
            // run the wrong one. This checks that the search ends at this very action.
            QCOMPARE(holder.findChild<QAction*>(action->objectName()), action);
        }
        QCOMPARE(actual, entries);
    }

    // The holder is built directly from a window here, without a press, and must stay hidden.
    // geometry() leaves out any window frame, so the numbers describe the client area alone.
    void holderDesign()
    {
        frmmain window;
        frmMerger holder(window);
        QCOMPARE(holder.windowTitle(), QString("xp_canvas1"));
        QCOMPARE(holder.geometry(), QRect(11, 34, 131, 88));
        QVERIFY(!holder.isVisible());
        QVERIFY(!(holder.windowFlags() & Qt::WindowMaximizeButtonHint));
        const QList<QSize> iconSizes = holder.windowIcon().availableSizes();
        QVERIFY(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)));
    }

    // The cursor is parked away from the point of the simulated press. The event goes to the
    // centre of row 2, yet the menu is expected at (321, 123), so the position must come from the
    // cursor and not from the event.
    void rightPressPopsUpMenu1AndKeepsTheSelection()
    {
        Fixture f({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}, 0);
        Person person;
        // No holder exists until a menu is first wanted, so MenuHolder() is null here and a test
        // must press once before it uses the result.
        QVERIFY(!f.window.MenuHolder());
        QCursor::setPos(321, 123);
        rightPress(f.window, 2);
        frmMerger* holder = f.window.MenuHolder();
        QVERIFY(holder);
        QCOMPARE(person.popups, 1);
        QCOMPARE(person.lastMenu, holder->menu1);
        QCOMPARE(person.lastPoint, QPoint(321, 123));
        QCOMPARE(f.window.lstFiles->ListIndex(), 0);
        QVERIFY(!holder->isVisible());

        rightPress(f.window, 1);
        QCOMPARE(f.window.MenuHolder(), holder); // created once, kept
        QCOMPARE(person.popups, 2);
        QVERIFY(!holder->isVisible());
        QCOMPARE(f.window.lstFiles->ListIndex(), 0);
    }

    void otherButtonsPopUpNothing_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    // Checks the holder as well as the count: another button must not even cause the holder to be
    // created.
    void otherButtonsPopUpNothing()
    {
        QFETCH(Qt::MouseButton, button);
        Fixture f({"/m/a.mp3", "/m/b.mp3"}, 0);
        Person person;
        QTest::mousePress(f.window.lstFiles->viewport(), button, {},
                          rowCentre(*f.window.lstFiles, 1));
        QCOMPARE(person.popups, 0);
        QVERIFY(!f.window.MenuHolder());
    }

    // Without the seam, the real menu opens at the cursor and a chosen entry runs after it closed.
    // The clean join is off until chosen; the choice shows as a check mark, reaches the merge
    // and is there again in the next run, as the next window reads it.
    void cleanJoinChoiceIsKept()
    {
        QFile::remove(settingsFile());
        // The second pass depends on the first. With no settings file the choice starts off and is
        // turned on; the next pass finds it on, as kept, and turns it off. At the start the
        // expected state is therefore !on, and after the command it is on.
        for (const bool on : {true, false}) {
            {
                Fixture f({"/m/a.mp3"}, 0);
                QCOMPARE(f.window.CleanMp3Join(), !on);
                QCOMPARE(f.window.Merger.cleanMp3Join, !on);
                Person person;
                person.choice = "menuCleanJoin";
                rightPress(f.window);
                QVERIFY(f.window.MenuHolder()->menuCleanJoin->isCheckable());
                QCOMPARE(f.window.MenuHolder()->menuCleanJoin->isChecked(), on);
                QCOMPARE(f.window.Merger.cleanMp3Join, on);
                // The list is left alone.
                QCOMPARE(f.window.lstFiles->entries(), QStringList{"/m/a.mp3"});
            }
            // The braces above have already destroyed the first window. Pending writes are
            // finished before the file is looked for and the next window reads it; otherwise that
            // window could still see the old choice.
            engine::finishSettingsWrites();
            QVERIFY(QFile::exists(settingsFile()));
            Fixture next({}, -1);
            QCOMPARE(next.window.CleanMp3Join(), on);
            Person person;
            // This Person chooses nothing. The press is needed only because the holder, and with
            // it the check mark, does not exist before the first pop-up.
            rightPress(next.window);
            QCOMPARE(next.window.MenuHolder()->menuCleanJoin->isChecked(), on);
        }
    }

    // The two joins exclude each other; each is kept as the clean join is, and choosing the
    // one that is on again turns it off, leaving the plain join.
    void joinChoicesExcludeEachOther()
    {
        QFile::remove(settingsFile());
        {
            Fixture f({"/m/a.mp3"}, 0);
            Person person;
            // Clean is turned on first, so choosing seamless must both set itself and clear clean.
            // Flags and check marks are compared separately, since either could be left behind
            // without the other.
            person.choice = "menuCleanJoin";
            rightPress(f.window);
            person.choice = "menuSeamlessJoin";
            rightPress(f.window);
            QVERIFY(f.window.SeamlessMp3Join());
            QVERIFY(!f.window.CleanMp3Join());
            QVERIFY(!f.window.MenuHolder()->menuCleanJoin->isChecked());
            QVERIFY(f.window.MenuHolder()->menuSeamlessJoin->isChecked());
        }
        engine::finishSettingsWrites();
        {
            Fixture next({}, -1);
            QVERIFY(next.window.SeamlessMp3Join());
            QVERIFY(!next.window.CleanMp3Join());
            Person person;
            // Seamless is on from the previous window, so choosing it once more turns it off.
            // Clean must stay off as well: the earlier choice does not come back.
            person.choice = "menuSeamlessJoin";
            rightPress(next.window);
            QVERIFY(!next.window.SeamlessMp3Join());
            QVERIFY(!next.window.CleanMp3Join());
        }
        engine::finishSettingsWrites();
        Fixture last({}, -1);
        QVERIFY(!last.window.SeamlessMp3Join());
    }

    // The Menu key and Shift+F10 pop menu1 up below the selected entry, or at the list's
    // corner when nothing is selected.
    void menuKeysPopUpAtTheSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("selected");
        QTest::newRow("Menu key, entry 2") << int(Qt::Key_Menu) << 0 << 1;
        QTest::newRow("Shift+F10, entry 3") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 2;
        QTest::newRow("Menu key, no selection") << int(Qt::Key_Menu) << 0 << -1;
        QTest::newRow("F10 alone") << int(Qt::Key_F10) << 0 << 1;
    }
    void menuKeysPopUpAtTheSelection()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, selected);
        Fixture f({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}, selected);
        Person person;
        QTest::keyClick(f.window.lstFiles, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Repeats the rule for the rows above: the Menu key opens with no modifier, F10 only with
        // Shift. Key_F10 with 0 makes both halves false, and the test then ends after checking
        // that nothing popped up.
        const bool opens = key == Qt::Key_Menu || modifiers == Qt::ShiftModifier;
        QCOMPARE(person.popups, opens ? 1 : 0);
        if (!opens)
            return;
        QCOMPARE(person.lastMenu, f.window.MenuHolder()->menu1);
        QWidget* view = f.window.lstFiles->viewport();
        // The runner gets a global point, so it is brought back into the viewport's coordinates
        // before it is compared with a row's rectangle.
        const QPoint at = view->mapFromGlobal(person.lastPoint);
        if (selected < 0) {
            QCOMPARE(at, QPoint(0, 0));
        } else {
            const QRect row = f.window.lstFiles->visualItemRect(f.window.lstFiles->item(selected));
            // QRect::bottom() is the last pixel inside the rectangle. A row with top 0 and height
            // 20 has bottom 19, so the menu opens at 20, leaving the selected entry uncovered.
            QCOMPARE(at.y(), row.bottom() + 1);
            QVERIFY(row.left() <= at.x() && at.x() < row.right());
        }
        QCOMPARE(f.window.lstFiles->ListIndex(), selected);
    }

    // No Person is made here, so no hook is set and the press opens the menu itself.
    void realPopupAtTheCursor()
    {
        Fixture f({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}, 1);
        QCursor::setPos(200, 150);
        QPoint shownAt;
        bool wasVisible = false;
        bool firstLineShown = false;
        bool lastLineShown = false;
        // The real menu blocks inside rightPress() with its own event loop. The zero timer has to
        // be started first: it fires within that loop, when the holder exists and the menu is up,
        // and its key press is what lets rightPress() return. Results go to locals and are checked
        // afterwards, since a failed check in the lambda would leave before sending the key and
        // the menu would stay open.
        QTimer::singleShot(0, [&] {
            QMenu* menu = f.window.MenuHolder()->menu1;
            wasVisible = menu->isVisible();
            shownAt = menu->pos();
            // QMenu by default hides separators at the start and end of a menu. Line1 and line7
            // stand at exactly those places, so they are the two to check.
            firstLineShown = lineDrawn(*menu, f.window.MenuHolder()->Line1);
            lastLineShown = lineDrawn(*menu, f.window.MenuHolder()->line7);
            // The letter marked in "Move &Up" chooses the entry.
            QTest::keyClick(menu, Qt::Key_U);
        });
        rightPress(f.window, 2);
        QVERIFY(wasVisible);
        QCOMPARE(shownAt, QPoint(200, 150));
        QVERIFY(firstLineShown);
        QVERIFY(lastLineShown);
        QVERIFY(!f.window.MenuHolder()->menu1->isVisible());
        // The press was on row 2 but entry 1 was selected, so "/m/b.mp3" moves up to index 0 and
        // takes the selection with it.
        QCOMPARE(f.window.lstFiles->entries(), QStringList({"/m/b.mp3", "/m/a.mp3", "/m/c.mp3"}));
        QCOMPARE(f.window.lstFiles->ListIndex(), 0);
    }

    // Each row: the list and its selection, the entry chosen in the pop-up, the input box's
    // answer; then the list, selection and label after, and how many input boxes were shown.
    void commands_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("inputBoxes");

        // A label of "marker" in the rows below means the command left the label alone.
        const QStringList abc{"a", "b", "c"};
        const QStringList none;

        QTest::newRow("edit: replaced")
            << abc << 1 << "menuEditPath"
            << "/new/x.mp3" << QStringList{"a", "/new/x.mp3", "c"} << 1 << "marker" << 1;
        QTest::newRow("edit: blanks kept")
            << abc << 2 << "menuEditPath"
            << "  /x y.mp3 " << QStringList{"a", "b", "  /x y.mp3 "} << 2 << "marker" << 1;
        // A single blank is an answer like any other and replaces the entry; only the empty string
        // counts as a cancel.
        QTest::newRow("edit: only blanks")
            << abc << 0 << "menuEditPath"
            << " " << QStringList{" ", "b", "c"} << 0 << "marker" << 1;
        QTest::newRow("edit: empty answer or cancel") << abc << 1 << "menuEditPath"
                                                      << "" << abc << 1 << "marker" << 1;
        QTest::newRow("edit: no selection") << abc << -1 << "menuEditPath"
                                            << "/x" << abc << -1 << "marker" << 0;
        QTest::newRow("edit: empty list") << none << -1 << "menuEditPath"
                                          << "/x" << none << -1 << "marker" << 0;

        QTest::newRow("up: middle") << abc << 1 << "menuMoveUp"
                                    << "" << QStringList{"b", "a", "c"} << 0 << "marker" << 0;
        QTest::newRow("up: last") << abc << 2 << "menuMoveUp"
                                  << "" << QStringList{"a", "c", "b"} << 1 << "marker" << 0;
        // Moving does not wrap round: the first entry stays put on "up", the last on "down", and
        // the selection stays with it.
        QTest::newRow("up: first") << abc << 0 << "menuMoveUp"
                                   << "" << abc << 0 << "marker" << 0;
        QTest::newRow("up: no selection") << abc << -1 << "menuMoveUp"
                                          << "" << abc << -1 << "marker" << 0;
        QTest::newRow("up: empty list") << none << -1 << "menuMoveUp"
                                        << "" << none << -1 << "marker" << 0;

        QTest::newRow("down: middle") << abc << 1 << "menuMovedown"
                                      << "" << QStringList{"a", "c", "b"} << 2 << "marker" << 0;
        QTest::newRow("down: first") << abc << 0 << "menuMovedown"
                                     << "" << QStringList{"b", "a", "c"} << 1 << "marker" << 0;
        QTest::newRow("down: last") << abc << 2 << "menuMovedown"
                                    << "" << abc << 2 << "marker" << 0;
        QTest::newRow("down: no selection") << abc << -1 << "menuMovedown"
                                            << "" << abc << -1 << "marker" << 0;
        QTest::newRow("down: empty list") << none << -1 << "menuMovedown"
                                          << "" << none << -1 << "marker" << 0;

        // After a removal nothing is selected, even when a neighbour could be, so a second
        // "remove" without a new selection changes nothing.
        QTest::newRow("remove: middle") << abc << 1 << "menuRemFile"
                                        << "" << QStringList{"a", "c"} << -1 << "Files: 2" << 0;
        QTest::newRow("remove: first") << abc << 0 << "menuRemFile"
                                       << "" << QStringList{"b", "c"} << -1 << "Files: 2" << 0;
        QTest::newRow("remove: last") << abc << 2 << "menuRemFile"
                                      << "" << QStringList{"a", "b"} << -1 << "Files: 2" << 0;
        QTest::newRow("remove: only entry") << QStringList{"a"} << 0 << "menuRemFile"
                                            << "" << none << -1 << "Files: 0" << 0;
        QTest::newRow("remove: no selection") << abc << -1 << "menuRemFile"
                                              << "" << abc << -1 << "marker" << 0;
        QTest::newRow("remove: empty list") << none << -1 << "menuRemFile"
                                            << "" << none << -1 << "marker" << 0;

        QTest::newRow("remove all") << abc << 1 << "menuRemAll"
                                    << "" << none << -1 << "Files: 0" << 0;
        // Remove All writes the count even for an empty list, whereas Remove File with no
        // selection leaves the label as it was.
        QTest::newRow("remove all: empty list") << none << -1 << "menuRemAll"
                                                << "" << none << -1 << "Files: 0" << 0;

        QTest::newRow("about") << abc << 1 << "menuAbout"
                               << "" << abc << 1 << "marker" << 0;
    }
    void commands()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, selected);
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);
        QFETCH(QString, label);
        QFETCH(int, inputBoxes);
        Fixture f(entries, selected);
        Person person;
        person.inputAnswer = answer;
        person.choice = command;
        // Pressed on another entry than the selected one: the command acts on the selected one.
        rightPress(f.window, selected == 0 ? 2 : 0);
        QCOMPARE(person.popups, 1);
        QCOMPARE(f.window.lstFiles->entries(), after);
        QCOMPARE(f.window.lstFiles->ListIndex(), selectedAfter);
        QCOMPARE(f.window.Label1->text(), label);
        QCOMPARE(person.inputBoxes.size(), inputBoxes);
        // The rows that expect an input box all have a selection, so entries.at(selected) is in
        // range here; with -1 it would not be. The box must open with the selected path as its
        // default text.
        if (inputBoxes)
            QCOMPARE(person.inputBoxes.first(),
                     "Edit the selected path:|Edit Path|" + entries.at(selected));
        QVERIFY(person.dialogTitles.isEmpty());
    }

    // The second move needs no new selection. "b" goes from 1 to 0 and stays selected, so moving
    // down brings it back to 1; had the selection stayed at 1, "a" would be the entry to move.
    void moveUpThenDownRestoresTheOrder()
    {
        Fixture f({"a", "b", "c"}, 1);
        Person person;
        person.choice = "menuMoveUp";
        rightPress(f.window, 2);
        QCOMPARE(f.window.lstFiles->entries(), QStringList({"b", "a", "c"}));
        person.choice = "menuMovedown";
        rightPress(f.window, 2);
        QCOMPARE(f.window.lstFiles->entries(), QStringList({"a", "b", "c"}));
        QCOMPARE(f.window.lstFiles->ListIndex(), 1);
    }

    // The entries that repeat the main window's add commands open the same dialogs.
    void addCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("menu1AddFile") << "menu1AddFile"
                                      << "Add File";
        QTest::newRow("menuAddFolder") << "menuAddFolder"
                                       << "Add Folder";
        QTest::newRow("menuAddFile") << "menuAddFile"
                                     << "Add File";
        QTest::newRow("menu1AddFolder") << "menu1AddFolder"
                                        << "Add Folder";
    }
    void addCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QTemporaryDir dir;
        // The file must really exist, and be the only one in its folder, so that adding the folder
        // yields exactly one entry.
        QFile file(dir.path() + "/only.mp3");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Fixture f({"a"}, 0);
        Person person;
        // Both kinds of command get this same file path as the dialog's answer.
        person.dialogAnswer = dir.path() + "/only.mp3";
        person.choice = command;
        rightPress(f.window);
        QCOMPARE(person.dialogTitles, QStringList{title});
        // Add File appends the name, Add Folder the folder's one file: the same text here.
        QCOMPARE(f.window.lstFiles->entries(), QStringList({"a", dir.path() + "/only.mp3"}));
        QCOMPARE(f.window.Label1->text(), QString("Files: 2"));
        QCOMPARE(f.window.lstFiles->ListIndex(), 0);
    }

    // The File menu's Merge and Generate write the script: Merge into the program's folder,
    // Generate beside the output.
    void fileMenuMergeAndGenerate_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("scriptFolder");
        QTest::newRow("menuMergeAll") << "menuMergeAll"
                                      << "program";
        QTest::newRow("menuGenerate") << "menuGenerate"
                                      << "out";
    }
    void fileMenuMergeAndGenerate()
    {
        QFETCH(QString, command);
        QFETCH(QString, scriptFolder);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("program") && QDir(dir.path()).mkpath("out"));
        // Real inputs, so that the merge the menu starts ends well and asks nothing.
        for (const char* name : {"/a.mp3", "/b.mp3"}) {
            // Each input is closed at the end of its pass, which puts its bytes on disk before the
            // merge reads them. The content is just the name, enough to make the file non-empty.
            QFile input(dir.path() + name);
            QVERIFY(input.open(QIODevice::WriteOnly) && input.write(name) > 0);
        }
        Fixture f({dir.path() + "/a.mp3", dir.path() + "/b.mp3"}, 0);
        // Set before the press, because the chosen command uses these paths at once. The
        // interpreter's path comes from the build as a macro.
        f.window.Merger.programFolder = dir.path() + "/program";
        f.window.Merger.interpreterPath = TRACKFUSE_CMD_PATH;
        Person person;
        person.dialogAnswer = dir.path() + "/out/all.mp3";
        person.choice = command;
        rightPress(f.window);
        QCOMPARE(person.dialogTitles, QStringList{"Output Path"});
        // The script is written while the event loop runs, so the test keeps processing events
        // until the merger reports that it is done, for up to 20 seconds, and only then opens the
        // file.
        QTRY_VERIFY_WITH_TIMEOUT(!f.window.Merger.isWritingScript(), 20000);
        QFile script(dir.path() + "/" + scriptFolder + "/Trackfuse.bat");
        QVERIFY(script.open(QIODevice::ReadOnly));
        QCOMPARE(script.readAll().count("\r\n"), 7);
        QCOMPARE(f.window.Label1->text(), QString("marker"));
    }

    void shortcutKeysDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl;
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl;
        QTest::newRow("Ctrl+E") << int(Qt::Key_E) << ctrl;
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << ctrl;
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl;
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << ctrl;
        QTest::newRow("Del") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    }
    void shortcutKeysDoNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Fixture f({"a", "b", "c"}, 1);
        Person person;
        // The answers are deliberately not empty. If a key did run an add or edit command, the
        // list would change or a record would appear; an empty answer could pass for a command
        // that never ran.
        person.dialogAnswer = "/m/added.mp3";
        person.inputAnswer = "edited";
        f.window.activateWindow();
        // Qt matches window shortcuts only in the active window, so without this wait the keys
        // could do nothing for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        rightPress(f.window); // the holder and its entries exist from here on
        QVERIFY(f.window.MenuHolder());
        f.window.lstFiles->setFocus();
        // The keys are tried on the list, which has the focus, and on the window itself, so that
        // handling in either place would be noticed.
        for (QWidget* target :
             {static_cast<QWidget*>(f.window.lstFiles), static_cast<QWidget*>(&f.window)}) {
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(f.window.lstFiles->entries(), QStringList({"a", "b", "c"}));
            QCOMPARE(f.window.lstFiles->ListIndex(), 1);
            QCOMPARE(f.window.Label1->text(), QString("marker"));
            QVERIFY(person.dialogTitles.isEmpty());
            QVERIFY(person.inputBoxes.isEmpty());
        }
    }

    // Exit is run in a child copy of this test, which must end before it can report back.
    void exitEndsTheProcessAtOnce() { verifyChildEndsAtOnce("TST_LISTMENU_CHILD", "exit"); }
};

// Stands for the whole program in the child. If Exit ends the process as it should, neither the
// second line of output nor the return value 7 is reached, and either one tells the parent that
// the command came back.
static int runExitChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    frmmain window;
    window.lstFiles->AddItems({"/m/a.mp3", "/m/b.mp3"});
    window.show();
    Person person;
    person.choice = "menuExit";
    std::printf("before exit\n");
    // Calls the window's handler directly instead of sending a mouse event. Person's runner then
    // triggers menuExit within this call.
    window.lstFiles_MouseDown(2, 0, 0, 0);
    std::printf("after exit\n");
    return 7;
}

int main(int argc, char** argv)
{
    // Decided before an application object exists, because runExitChild() makes its own and a
    // process can have only one at a time.
    if (qEnvironmentVariable("TST_LISTMENU_CHILD") == QLatin1String("exit"))
        return runExitChild(argc, argv);
    QApplication app(argc, argv);
    tst_listmenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listmenu.moc"
