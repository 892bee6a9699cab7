/*
 * Exercises the file dialog wrapper in two ways: through an installed answerer that supplies the
 * chosen name, and through the real Qt dialog. The Show calls block while the dialog is open, so
 * the real-dialog tests queue a zero-delay timer first; its lambda runs inside the dialog's event
 * loop, inspects the widgets and accepts or rejects, and the remaining checks follow once the call
 * returns. Results are read back from FileName and FileTitle. The answerer belongs to the class,
 * not to one dialog, and confirming changes the process's working folder, so tests that leave
 * either altered affect later ones.
 */
#include "engine/CommonDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using engine::CommonDialog;

// Qt Test pairs a slot ending in _data with its namesake and runs the latter once for each row.
class tst_CommonDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row. An answerer may hold references to a
    // finished test's locals, and the real-dialog tests need none installed, so it is removed
    // here.
    void cleanup() { CommonDialog::setAnswerer({}); }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("patterns already in the description")
            << "Mp3 File(*.mp3)|*.mp3" << QStringList{"Mp3 File(*.mp3)"};
        // "*.mp2" does not occur in the description, so it is added in parentheses of its own,
        // which is where Qt looks for a filter's patterns.
        QTest::newRow("other patterns in the description")
            << "Mp3 File(*.mp3)|*.mp2" << QStringList{"Mp3 File(*.mp3) (*.mp2)"};
        // The fields pair up as description and patterns: four fields make two filters. The
        // semicolon between patterns becomes a blank, as Qt expects.
        QTest::newRow("two types, several patterns")
            << "Audio|*.mp3;*.wav|All|*" << QStringList{"Audio (*.mp3 *.wav)", "All (*)"};
        QTest::newRow("empty") << "" << QStringList{};
        // A single field has no pattern to pair with, so it yields no filter at all.
        QTest::newRow("description without pattern") << "Lonely" << QStringList{};
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(CommonDialog::nameFilters(filter), expected);
    }

    void confirmedNameAndTitle_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("title");
        // Despite the row's name the file is not created, so open mode also has to hand back a
        // name with nothing behind it.
        QTest::newRow("open, existing-looking name") << false << "a/song.mp3"
                                                     << "song.mp3";
        QTest::newRow("save, no extension") << true << "a/out"
                                            << "out";
        // The title is whatever follows the last slash, with blanks and brackets untouched.
        QTest::newRow("save, blanks and brackets") << true << "a/my (best) mix.mp3"
                                                   << "my (best) mix.mp3";
    }
    void confirmedNameAndTitle()
    {
        QFETCH(bool, save);
        QFETCH(QString, relative);
        QFETCH(QString, title);
        QTemporaryDir dir;
        // The folder has to exist because confirming moves the process into it.
        QVERIFY(QDir(dir.path()).mkpath("a"));
        const QString chosen = dir.filePath(relative);
        // Answers with the path just for the expected mode. If ShowSave and ShowOpen passed the
        // wrong mode, the answer would be empty, which is a cancel, and the FileName check would
        // fail.
        CommonDialog::setAnswerer([&](const CommonDialog&, CommonDialog::Mode mode) {
            return mode == (save ? CommonDialog::Mode::Save : CommonDialog::Mode::Open) ? chosen
                                                                                        : "";
        });
        CommonDialog dialog(nullptr);
        save ? dialog.ShowSave() : dialog.ShowOpen();
        QCOMPARE(dialog.FileName, chosen);
        QCOMPARE(dialog.FileTitle(), title);
        // Confirming moves the process into the chosen name's folder.
        QCOMPARE(QDir::current().canonicalPath(), QDir(dir.filePath("a")).canonicalPath());
    }

    void cancelLeavesNameEmpty()
    {
        // An empty answer stands for a cancel: no name, no title and no change of working folder.
        CommonDialog::setAnswerer([](const CommonDialog&, CommonDialog::Mode) { return ""; });
        const QString before = QDir::currentPath();
        CommonDialog dialog(nullptr);
        dialog.ShowSave();
        QVERIFY(dialog.FileName.isEmpty());
        QVERIFY(dialog.FileTitle().isEmpty());
        QCOMPARE(QDir::currentPath(), before);
    }

    // The real dialog, answered by finding it on screen: it must accept a name that does not
    // exist, leave Qt's own replace question off, add no suffix, and offer the filter.
    void realDialogSettings_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void realDialogSettings()
    {
        QFETCH(bool, save);
        QTemporaryDir dir;
        const QString typed = dir.filePath("does-not-exist");
        CommonDialog dialog(nullptr);
        dialog.DialogTitle = "Output Path";
        dialog.Filter = "Mp3 File(*.mp3)|*.mp3";
        bool seen = false;
        // Queued before the Show call, since that call does not return until the dialog closes.
        // The captured locals are still alive then because the lambda runs during the call.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            // Set once the dialog has been found, so the check after the call fails if the lambda
            // did not run or met some other window.
            seen = true;
            QCOMPARE(shown->windowTitle(), QString("Output Path"));
            QCOMPARE(shown->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            // AnyFile is what lets open mode accept a name that does not exist; ExistingFile would
            // refuse it.
            QCOMPARE(shown->fileMode(), QFileDialog::AnyFile);
            QVERIFY(shown->testOption(QFileDialog::DontConfirmOverwrite));
            // With a default suffix such as "mp3", the typed "does-not-exist" would come back as
            // "does-not-exist.mp3".
            QVERIFY(shown->defaultSuffix().isEmpty());
            QCOMPARE(shown->nameFilters(), QStringList{"Mp3 File(*.mp3)"});
            shown->selectFile(typed);
            // QFileDialog::accept is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(shown, "accept");
        });
        save ? dialog.ShowSave() : dialog.ShowOpen();
        QVERIFY(seen);
        QCOMPARE(dialog.FileName, typed);
    }

    // The folder dialog starts with a name: opening a folder and confirming is enough.
    void defaultNameConfirmedWithoutTyping()
    {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        CommonDialog dialog(nullptr);
        dialog.DialogTitle = "Add Folder";
        dialog.DefaultName = "Add Folder";
        QString shownName;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            // "fileNameEdit" is the object name of the name box in Qt's own dialog. The text is
            // read before the folder changes, and stays empty, failing the later comparison, if
            // the box is not found.
            if (auto* edit = shown->findChild<QLineEdit*>("fileNameEdit"))
                shownName = edit->text();
            // The person opens the folder, then presses Save.
            shown->setDirectory(dir.path());
            // The name box has not been touched, so accepting joins the default name to the folder
            // now shown, giving "Add Folder" inside the temporary folder.
            QMetaObject::invokeMethod(shown, "accept");
        });
        dialog.ShowSave();
        // Restored ahead of the comparisons, because a failing one returns from the function at
        // once.
        QDir::setCurrent(before);
        QCOMPARE(shownName, QString("Add Folder"));
        // absolutePath drops the last part of the name. Both sides are resolved, since a temporary
        // path may run through a symbolic link.
        QCOMPARE(QDir(QFileInfo(dialog.FileName).absolutePath()).canonicalPath(),
                 QDir(dir.path()).canonicalPath());
        QCOMPARE(dialog.FileTitle(), QString("Add Folder"));
    }

    // Confirming an existing file in a dialog that asks first: No keeps the dialog open and
    // nothing is chosen, Yes chooses the file. Other cases ask nothing.
    void replaceQuestion_data()
    {
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("exists");
        // The button to press if a question appears; rows that expect no question carry a value
        // that goes unused.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("chosen");
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        // Used as a marker for pressing the Escape key, not as a button to click.
        const int escape = QMessageBox::Escape;
        QTest::newRow("existing, No") << true << true << true << no << true << false;
        // Escape has to count as No: the question closes, the dialog stays and the file is not
        // chosen.
        QTest::newRow("existing, Escape") << true << true << true << escape << true << false;
        QTest::newRow("existing, Yes") << true << true << true << yes << true << true;
        QTest::newRow("new name") << true << true << false << yes << false << true;
        QTest::newRow("no prompt wanted") << false << true << true << no << false << true;
        QTest::newRow("open mode") << true << false << true << no << false << true;
    }
    void replaceQuestion()
    {
        QFETCH(bool, prompt);
        QFETCH(bool, save);
        QFETCH(bool, exists);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, chosen);
        QTemporaryDir dir;
        const QString target = dir.filePath("old mix.mp3");
        if (exists) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        const QString before = QDir::currentPath();
        CommonDialog dialog(nullptr);
        dialog.DialogTitle = "Output Path";
        dialog.OverwritePrompt = prompt;
        QString question;
        bool noIsDefault = false;
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            shown->selectFile(target);
            // Queued before accept, which does not return while the question is open; the timer
            // then fires inside the question's own event loop. When nothing is asked the cast
            // gives null and the lambda leaves without touching the captured locals.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                question = box->text();
                // With No as the default, a stray Return does not agree to replacing the file.
                noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
                if (answer == QMessageBox::Escape)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->button(QMessageBox::StandardButton(answer))->click();
            });
            QMetaObject::invokeMethod(shown, "accept");
            // By now any question has been answered. A dialog still visible was kept open by a
            // refusal and must be rejected, or the Show call would go on waiting.
            stayedOpen = shown->isVisible();
            if (stayedOpen)
                shown->reject();
        });
        save ? dialog.ShowSave() : dialog.ShowOpen();
        QDir::setCurrent(before);
        // The text is recorded just when a box was found, so a non-empty question means one was
        // asked.
        QCOMPARE(!question.isEmpty(), asked);
        if (asked) {
            QCOMPARE(question, QString("old mix.mp3 already exists.\nDo you want to replace it?"));
            QVERIFY(noIsDefault);
        }
        // In the row "existing, No" chosen is false: the dialog must have stayed open and FileName
        // must be empty.
        QCOMPARE(stayedOpen, !chosen);
        QCOMPARE(dialog.FileName, chosen ? target : QString());
    }

    // A double click on an existing file asks the same question; No keeps the dialog open and
    // chooses nothing.
    void replaceQuestionOnDoubleClick()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("taken.mp3");
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString before = QDir::currentPath();
        CommonDialog dialog(nullptr);
        dialog.DialogTitle = "Output Path";
        dialog.OverwritePrompt = true;
        QStringList asked;
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            // The wait further down runs the event loop, in which the dialog could be destroyed; a
            // QPointer turns null then instead of dangling.
            QPointer<QFileDialog> shown =
                qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            // Whatever fails below, the dialog closes.
            const auto close = qScopeGuard([&] {
                // A failed check returns from the lambda alone, and ShowSave would keep waiting on
                // an open dialog.
                if (shown && shown->isVisible())
                    shown->reject();
            });
            shown->setDirectory(dir.path());
            // List mode makes "listView" the view on show, so the activation below comes from the
            // visible one.
            shown->setViewMode(QFileDialog::List);
            auto* model = shown->findChild<QFileSystemModel*>();
            auto* view = shown->findChild<QAbstractItemView*>("listView");
            QVERIFY(model && view);
            // QFileSystemModel gathers its entries in the background, so the test keeps processing
            // events until the file has an index.
            QTRY_VERIFY(model->index(target).isValid());
            // Queued after the wait, not before: the wait processes events and would fire this
            // timer while no question is up.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                asked << box->text();
                box->button(QMessageBox::No)->click();
            });
            // What a double click on the entry does: its first press selects it.
            view->setCurrentIndex(model->index(target));
            Q_EMIT view->activated(model->index(target));
            // The activation returns after No was clicked, so this sees the state the refusal left
            // behind.
            stayedOpen = shown->isVisible();
        });
        dialog.ShowSave();
        QDir::setCurrent(before);
        QCOMPARE(asked, QStringList{"taken.mp3 already exists.\nDo you want to replace it?"});
        QVERIFY(stayedOpen);
        QVERIFY(dialog.FileName.isEmpty());
    }

    // A folder typed into the name box and confirmed is entered; the name box then holds the
    // default name again, so the next confirmation chooses that folder.
    void typedFolderKeepsTheName()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("music"));
        const QString music = dir.filePath("music");
        const QString before = QDir::currentPath();
        CommonDialog dialog(nullptr);
        dialog.DialogTitle = "Add Folder";
        dialog.DefaultName = "Add Folder";
        dialog.AcceptLabel = "Add Folder";
        QString acceptText;
        QString nameAfterEntering;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            // The first button of the box is taken as the accept button, whose text AcceptLabel
            // should have replaced.
            if (auto* buttons = shown->findChild<QDialogButtonBox*>())
                acceptText = buttons->buttons().constFirst()->text();
            auto* edit = shown->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(edit);
            edit->setText(music);
            // The first Return enters the folder, because the typed text names an existing one;
            // the second, below, confirms the restored default name inside it.
            QTest::keyClick(edit, Qt::Key_Return);
            // Leaves time for events that follow entering the folder before the name box is read.
            QTest::qWait(500);
            nameAfterEntering = edit->text();
            QTest::keyClick(edit, Qt::Key_Return);
            // If the second Return did not confirm, the dialog is closed here so that ShowSave
            // returns and the checks can report it.
            if (shown->isVisible())
                shown->reject();
        });
        dialog.ShowSave();
        QDir::setCurrent(before);
        QCOMPARE(acceptText, QString("Add Folder"));
        QCOMPARE(nameAfterEntering, QString("Add Folder"));
        QCOMPARE(QDir(QFileInfo(dialog.FileName).absolutePath()).canonicalPath(),
                 QDir(music).canonicalPath());
    }

    // One dialog serves every showing, so that closing it never writes Qt's dialog history
    // (with its flush to the disk); each showing still starts as a new dialog would: the name
    // box empty, the focus in it, in the folder the last dialog was left in.
    void reusedDialogStartsAfresh()
    {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        CommonDialog first(nullptr);
        CommonDialog second(nullptr);
        // Becomes null if the dialog is destroyed on closing, so the check after ShowOpen shows
        // that it was merely hidden.
        QPointer<QFileDialog> firstShown;
        QTimer::singleShot(0, [&] {
            firstShown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(firstShown);
            // The folder is changed and text is typed before cancelling: the folder must carry
            // over to the next showing, the text must not.
            firstShown->setDirectory(dir.path());
            firstShown->findChild<QLineEdit*>("fileNameEdit")->setText("typed but cancelled");
            firstShown->reject();
        });
        first.ShowOpen();
        QVERIFY(firstShown);
        QVERIFY(firstShown->isHidden());

        // Reuse is per wrapper object: first must show the same QFileDialog again, while second
        // gets one of its own but still starts in the folder that first was left in.
        for (CommonDialog* dialog : {&first, &second}) {
            QPointer<QFileDialog> shown;
            // Differs from the expected empty name, so a lambda that stopped early is noticed.
            QString name = "unread";
            QString folder;
            bool nameFocused = false;
            QTimer::singleShot(0, [&] {
                shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(shown);
                auto* edit = shown->findChild<QLineEdit*>("fileNameEdit");
                name = edit->text();
                nameFocused = shown->focusWidget() == edit;
                folder = shown->directory().canonicalPath();
                shown->reject();
            });
            dialog->ShowOpen();
            QCOMPARE(shown == firstShown, dialog == &first);
            QCOMPARE(name, QString());
            QVERIFY(nameFocused);
            QCOMPARE(folder, QDir(dir.path()).canonicalPath());
        }
        QDir::setCurrent(before);
    }

    // The dialog opens centred over its owner's window, as the message boxes do.
    void centredOverItsWindow()
    {
        QWidget owner;
        owner.setGeometry(140, 90, 529, 409);
        owner.show();
        // Waits until the window is on screen, so that the dialog is centred over its final
        // position.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        CommonDialog dialog(&owner);
        QRect shownAt;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            shownAt = shown->geometry();
            shown->reject();
        });
        dialog.ShowOpen();
        QVERIFY(shownAt.isValid());
        // The owner spans 140 to 668 across and 90 to 498 down, so its centre is exactly 404,294.
        const QPoint offset = shownAt.center() - owner.geometry().center();
        // QRect::center rounds to whole pixels, so a dialog with an even width or height may
        // appear one pixel off.
        QVERIFY2(offset.manhattanLength() <= 1,
                 qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
    }
};

// Supplies main and the application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_CommonDialog)
#include "tst_commondialog.moc"
