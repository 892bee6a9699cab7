#include "engine/CommonDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using engine::CommonDialog;

class tst_CommonDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { CommonDialog::setAnswerer({}); }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("patterns already in the description")
            << "Mp3 File(*.mp3)|*.mp3" << QStringList{"Mp3 File(*.mp3)"};
        QTest::newRow("other patterns in the description")
            << "Mp3 File(*.mp3)|*.mp2" << QStringList{"Mp3 File(*.mp3) (*.mp2)"};
        QTest::newRow("two types, several patterns")
            << "Audio|*.mp3;*.wav|All|*" << QStringList{"Audio (*.mp3 *.wav)", "All (*)"};
        QTest::newRow("empty") << "" << QStringList{};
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
        QTest::newRow("open, existing-looking name") << false << "a/song.mp3"
                                                     << "song.mp3";
        QTest::newRow("save, no extension") << true << "a/out"
                                            << "out";
        QTest::newRow("save, blanks and brackets") << true << "a/my (best) mix.mp3"
                                                   << "my (best) mix.mp3";
    }
    void confirmedNameAndTitle()
    {
        QFETCH(bool, save);
        QFETCH(QString, relative);
        QFETCH(QString, title);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("a"));
        const QString chosen = dir.filePath(relative);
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
        CommonDialog::setAnswerer([](const CommonDialog&, CommonDialog::Mode) { return ""; });
        const QString before = QDir::currentPath();
        CommonDialog dialog(nullptr);
        dialog.ShowSave();
        QVERIFY(dialog.FileName.isEmpty());
        QVERIFY(dialog.FileTitle().isEmpty());
        QCOMPARE(QDir::currentPath(), before);
    }

    // The real dialog, answered by finding it on screen: it must accept a name that does not
    // exist, never ask before replacing, add no suffix, and offer the filter.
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
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            seen = true;
            QCOMPARE(shown->windowTitle(), QString("Output Path"));
            QCOMPARE(shown->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            QCOMPARE(shown->fileMode(), QFileDialog::AnyFile);
            QVERIFY(shown->testOption(QFileDialog::DontConfirmOverwrite));
            QVERIFY(shown->defaultSuffix().isEmpty());
            QCOMPARE(shown->nameFilters(), QStringList{"Mp3 File(*.mp3)"});
            shown->selectFile(typed);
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
            if (auto* edit = shown->findChild<QLineEdit*>("fileNameEdit"))
                shownName = edit->text();
            // The person opens the folder, then presses Save.
            shown->setDirectory(dir.path());
            QMetaObject::invokeMethod(shown, "accept");
        });
        dialog.ShowSave();
        QDir::setCurrent(before);
        QCOMPARE(shownName, QString("Add Folder"));
        QCOMPARE(QDir(QFileInfo(dialog.FileName).absolutePath()).canonicalPath(),
                 QDir(dir.path()).canonicalPath());
        QCOMPARE(dialog.FileTitle(), QString("Add Folder"));
    }
};

QTEST_MAIN(tst_CommonDialog)
#include "tst_commondialog.moc"
