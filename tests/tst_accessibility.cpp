/*
 * Opens the main window, asks Qt for the accessible interface of its widgets and compares role,
 * name, state and actions with the expected values. Button rows are found by object name, so one
 * test body covers both the command and the title buttons. The click test goes through the
 * accessible action instead of a mouse event and reads the effect from the file list. A file
 * dialog answer is shared static state, so it is reset after each test.
 */
#include "app/frmmain.h"
#include "controls/buttons/xpcmdbutton.h"
#include "controls/buttons/xptopbuttons.h"
#include "engine/ListBox.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using engine::CommonDialog;

// What assistive technology sees of the main window: push buttons named by their captions,
// pressed through the accessible action; a readable list and count label.
class tst_Accessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and data row, also when a check has failed and returned early,
    // so an answerer set by one test cannot reach the next.
    void cleanup() { CommonDialog::setAnswerer({}); }

    void buttonsArePushButtonsNamedByTheirCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<bool>("pressable");
        QTest::newRow("Command3") << "Command3"
                                  << "Add Mp3 File" << true;
        QTest::newRow("Command4") << "Command4"
                                  << "Add Folder" << true;
        QTest::newRow("Command1") << "Command1"
                                  << "MERGE" << true;
        QTest::newRow("Command2") << "Command2"
                                  << "Exit" << true;
        QTest::newRow("close") << "xptopbuttons1"
                               << "Close" << true;
        // A disabled button must keep its role and caption; only its state and its press action
        // differ from the other rows.
        QTest::newRow("maximise, disabled") << "xptopbuttons2"
                                            << "Maximize" << false;
        QTest::newRow("minimise, disabled") << "xptopbuttons3"
                                            << "Minimize" << false;
    }
    void buttonsArePushButtonsNamedByTheirCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        QFETCH(bool, pressable);
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* button = window.findChild<QWidget*>(name);
        QVERIFY(button);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), accessibleName);
        // One column drives two checks: a button that is not pressable must report itself disabled
        // and must also leave the press action out of its list.
        QCOMPARE(face->state().disabled, !pressable);
        QAccessibleActionInterface* actions = face->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
                 pressable);
    }

    void pressActionClicks()
    {
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Must be set before the press: it supplies the path that the click is expected to put
        // into the list.
        CommonDialog::setAnswerer(
            [](const CommonDialog&, CommonDialog::Mode) { return QString("/m/a.mp3"); });
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.Command3);
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(window.lstFiles->entries(), QStringList{"/m/a.mp3"});

        // Asking a disabled button directly for the action must still emit no Click.
        xptopbuttons disabled;
        disabled.setEnabled(false);
        QSignalSpy clicks(&disabled, &xptopbuttons::Click);
        QAccessible::queryAccessibleInterface(&disabled)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.size(), 0);
    }

    void listAndLabelAreReadable()
    {
        frmmain window;
        window.lstFiles->AddItems({"/m/one.mp3", "/m/two.mp3"});
        // The items went straight into the list, so the count is refreshed here before the label
        // is read.
        window.UpdateCount();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.lstFiles);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 2);
        // Children count from zero, so child 1 is the second path.
        QCOMPARE(list->child(1)->text(QAccessible::Name), QString("/m/two.mp3"));
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(window.Label1);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), QString("Files: 2"));
    }
};

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
