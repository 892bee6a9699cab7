/*
 * Checks how files reach the main window's list: through the folder dialog behind a button,
 * through drag and drop, and through AddPaths. Natural ordering, folder listing and the cutting of
 * a folder from a full name are first tested on their own. Helpers build temporary folders with
 * awkward entries, answer the folder dialog without showing it, and send drag events straight to
 * the list's viewport; the window tests then compare the list's entries and the "Files: n" label.
 * A confirmed folder dialog changes the process's working folder, so the starting folder is
 * recorded once and restored after each test.
 */
#include "app/FolderText.h"
#include "app/frmmain.h"
#include "controls/buttons/xpcmdbutton.h"
#include "engine/FolderListing.h"
#include "engine/ListBox.h"
#include "engine/MessageBox.h"
#include "engine/NaturalOrder.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using engine::CommonDialog;

namespace {

// Creates or empties the file and gives it a few bytes. A failed open marks the test as failed but
// returns from this helper alone; the caller carries on.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("ID3");
}

// The folder every listing test reads: four ordinary files (one of them a link to a file) and
// everything that must be left out.
struct MixedFolder
{
    QTemporaryDir dir;
    // Initialised after dir, as members follow their declaration order. The closing slash lets
    // names be appended directly.
    QString path = dir.path() + QLatin1Char('/');

    MixedFolder()
    {
        touch(path + "track10.mp3");
        touch(path + "Track2.mp3");
        touch(path + "notes.TXT");
        // Left out for its leading dot, although the extension is an ordinary one.
        touch(path + ".hidden.mp3");
        QDir(path).mkdir("sub");
        // One level down, so it would show up if the listing went into subfolders.
        touch(path + "sub/inside.mp3");
        // A link counts as what it points to: this one leads to a regular file and is listed,
        // while the link to "sub" below is not.
        QFile::link(path + "track10.mp3", path + "link.mp3");
        // The target is not created, so this link leads nowhere and must be left out.
        QFile::link(path + "missing.mp3", path + "broken.mp3");
        QFile::link(path + "sub", path + "dirlink");
        // A named pipe with an everyday file name: it can be told apart by its type, not by its
        // name.
        QVERIFY(::mkfifo(QFile::encodeName(path + "pipe.mp3").constData(), 0644) == 0);
    }

    // The expected listing, in natural order: case is ignored and 2 comes before 10, so
    // "Track2.mp3" precedes "track10.mp3".
    const QStringList ordinary{"link.mp3", "notes.TXT", "Track2.mp3", "track10.mp3"};
};

// Answers the folder dialog with one name ("" cancels) and records how it was shown.
struct FolderDialog
{
    QString answer;
    QStringList titles;
    QList<CommonDialog::Mode> modes;
    QStringList namesWhenShown;

    // The answerer holds this object's address, so the object must stay in place and alive while
    // dialogs are shown. The destructor removes the answerer before the recorded lists go away.
    explicit FolderDialog(QString answer_)
        : answer(std::move(answer_))
    {
        CommonDialog::setAnswerer([this](const CommonDialog& dialog, CommonDialog::Mode mode) {
            titles << dialog.DialogTitle;
            modes << mode;
            // Taken at the moment of showing, which reveals whether a name left over from earlier
            // was cleared first.
            namesWhenShown << dialog.FileName;
            return answer;
        });
    }
    ~FolderDialog() { CommonDialog::setAnswerer({}); }
};

QStringList prefixed(const QString& folder, const QStringList& names)
{
    QStringList result;
    for (const QString& name : names)
        result << folder + name;
    return result;
}

// For example, numbered("/m/", 3) gives "/m/0", "/m/1" and "/m/2". The paths are plain text; no
// files are created.
QStringList numbered(const QString& stem, int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << stem + QString::number(i);
    return result;
}

// The caller owns the returned object; the tests here put it into a unique_ptr.
QMimeData* filesData(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// Paths that can be read once after the drop begins and never again, as from another program
// that lets go of its data once the target has read it.
class ReadOnceAtDrop : public QMimeData
{
public:
    // Switched on by the test between the last drag event and the drop, so reads made while
    // dragging are not counted.
    bool dropping = false;

protected:
    // QMimeData's getters fetch their data through this virtual function, so overriding it catches
    // a read of the URLs however the list asks for them.
    QVariant retrieveData(const QString& type, QMetaType wanted) const override
    {
        // The counter is compared before it is raised: the first read during the drop sees 0 and
        // gets the data, the next sees 1 and gets an empty value. While dropping is off, the
        // counter is not touched.
        if (dropping && m_ReadsWhileDropping++ > 0)
            return {};
        return QMimeData::retrieveData(type, wanted);
    }

private:
    // Mutable because retrieveData is const and still has to count.
    mutable int m_ReadsWhileDropping = 0;
};

// Drags data over the list and drops it there, as the window system does: the drop is only
// delivered when the drag was accepted on entering. Returns whether it was accepted.
bool dragAndDrop(engine::ListBox& list, const QMimeData& data, Qt::DropAction* shown = nullptr,
                 const std::function<void()>& beforeDrop = {})
{
    // A scroll area receives its drag events on the viewport, so they are sent there and not to
    // the list itself.
    QWidget* viewport = list.viewport();
    const QPoint pos = viewport->rect().center();
    // Three actions are offered, so a copy action reported by the list is not forced by the offer.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    // Stored before the acceptance check, so the caller gets the action even when the drag was
    // refused.
    if (shown)
        *shown = enter.dropAction();
    // A refused drag gets neither a move nor a drop.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // Lets a test change the data after the last drag event and just before the drop.
    if (beforeDrop)
        beforeDrop();
    QDropEvent drop(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return true;
}

} // namespace

class tst_folderintake : public QObject
{
    Q_OBJECT

    QString m_StartFolder;

private Q_SLOTS:
    // Recorded once, before the first test can move the process into a temporary folder.
    void initTestCase() { m_StartFolder = QDir::currentPath(); }
    // Keeps the process from staying in a temporary folder that is deleted when its test ends.
    void cleanup() { QDir::setCurrent(m_StartFolder); }

    // Each row: names as the file system might yield them, then the order shown.
    void naturalOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // Runs of digits count as numbers: 2 comes before 10 although the character 1 sorts before
        // 2.
        QTest::newRow("numbers by value")
            << QStringList{"track10.mp3", "track2.mp3", "track1.mp3", "track100.mp3"}
            << QStringList{"track1.mp3", "track2.mp3", "track10.mp3", "track100.mp3"};
        QTest::newRow("case ignored") << QStringList{"beta", "Alpha", "gamma", "Delta"}
                                      << QStringList{"Alpha", "beta", "Delta", "gamma"};
        QTest::newRow("numbers inside mixed case") << QStringList{"Track10", "track9", "TRACK1"}
                                                   << QStringList{"TRACK1", "track9", "Track10"};
        // Accents and case are set aside first, so the "uber" names are ordered by their numbers
        // 1, 2, 3 and 10, whichever way they are written.
        QTest::newRow("accents and case beyond ASCII")
            << QStringList{"über2", "zz", "ÜBER10", "Über1", "uber3", "Ecole", "École2"}
            << QStringList{"Ecole", "École2", "Über1", "über2", "uber3", "ÜBER10", "zz"};
        // The first run that differs decides: 2 against 10 puts "cd10-1" last, and between the
        // other two the second run does, 9 before 10.
        QTest::newRow("several number runs")
            << QStringList{"cd2-10", "cd10-1", "cd2-9"} << QStringList{"cd2-9", "cd2-10", "cd10-1"};
        // The long number has 30 digits, while an unsigned 64-bit integer holds at most 20, so
        // runs cannot be compared by converting them.
        QTest::newRow("numbers longer than 64 bits")
            << QStringList{"x123456789012345678901234567890", "x99"}
            << QStringList{"x99", "x123456789012345678901234567890"};
        QTest::newRow("shorter name first")
            << QStringList{"song1b", "song1", "song"} << QStringList{"song", "song1", "song1b"};
        // More digits means a larger number: 254 nines come before 255 ones. The lengths also
        // straddle 255, the most a single byte can count.
        QTest::newRow("digit runs longer than 255 digits")
            << QStringList{"x" + QString(300, '1'), "x" + QString(255, '1'),
                           "x" + QString(254, '9')}
            << QStringList{"x" + QString(254, '9'), "x" + QString(255, '1'),
                           "x" + QString(300, '1')};
        QTest::newRow("long shared stretches after different starts")
            << QStringList{"b shared stretch 10", "a", "b shared stretch 2", "b shared stretch 1"}
            << QStringList{"a", "b shared stretch 1", "b shared stretch 2", "b shared stretch 10"};
        // Names that are otherwise equal still need a fixed order, or the shuffled starts below
        // would give different results: "A" before "a", and "t02" before "t2".
        QTest::newRow("equal but for case or zeros: a fixed order")
            << QStringList{"a", "A", "t2", "t02"} << QStringList{"A", "a", "t02", "t2"};
    }
    // Large folders sort through prepared keys; the order must be the comparison's own,
    // punctuation beside digits, leading zeros and case included.
    void sortAgreesWithTheComparison()
    {
        // Holds the characters just beside the digits and letters in ASCII, such as ":" after "9"
        // and "[" after "Z". The repeated zeros make leading zeros frequent.
        const QString alphabet = "aAbZz09 -_.:;@[`{~0001";
        QStringList names;
        // A fixed seed gives the same names on each run, so a failure can be repeated. The
        // unsigned arithmetic wraps round by definition.
        quint32 seed = 12345;
        for (int n = 0; n < 3000; ++n) {
            QString name;
            // Lengths run from 1 to 8. The upper 16 bits are used because the low bits of such a
            // generator repeat after a few steps.
            const int length = 1 + int((seed = seed * 1103515245 + 12345) >> 16) % 8;
            for (int k = 0; k < length; ++k)
                name +=
                    alphabet.at(int((seed = seed * 1103515245 + 12345) >> 16) % alphabet.size());
            names << name;
        }
        engine::sortNaturally(names);
        // Checks neighbours after the sort. Equality is allowed, since names this short can occur
        // twice.
        for (qsizetype i = 0; i + 1 < names.size(); ++i)
            QVERIFY2(engine::naturalCompare(names.at(i), names.at(i + 1)) <= 0,
                     qPrintable(names.at(i) + " | " + names.at(i + 1)));
    }

    void naturalOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        // Every starting order must give the same result.
        for (int round = 0; round < 6; ++round) {
            QStringList shuffled = names;
            std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
            engine::sortNaturally(shuffled);
            QCOMPARE(shuffled, expected);
        }
        // The expected names differ from each other, so neighbours must compare strictly, and
        // swapping the arguments must turn the sign round.
        for (qsizetype i = 0; i + 1 < expected.size(); ++i) {
            QVERIFY(engine::naturalCompare(expected[i], expected[i + 1]) < 0);
            QVERIFY(engine::naturalCompare(expected[i + 1], expected[i]) > 0);
        }
        QCOMPARE(engine::naturalCompare(expected.first(), expected.first()), 0);
    }

    // Without a prefix argument the listing returns bare names, which is why they are compared
    // with the plain list.
    void listingKeepsOrdinaryFilesOnly()
    {
        MixedFolder folder;
        QCOMPARE(engine::listOrdinaryFiles(folder.dir.path()), folder.ordinary);
    }

    // Names are sorted as the file system's bytes while all are ASCII, and as decoded text
    // otherwise; both give the same order, and paths with a prefix stop at the limit.
    void listingOrder_data()
    {
        QTest::addColumn<QStringList>("expected");
        // "t2 b.mp3" comes before "t2.mp3" because a blank sorts before a full stop.
        QTest::newRow("ASCII") << QStringList{"T1.mp3", "t2 b.mp3", "t2.mp3", "t10.mp3", "U.mp3"};
        QTest::newRow("beyond ASCII")
            << QStringList{"track9.mp3", "track10.mp3", "Über1.mp3", "über2.mp3", "zz.mp3"};
    }
    void listingOrder()
    {
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const QString& name : expected)
            touch(dir.path() + "/" + name);
        QCOMPARE(engine::listOrdinaryFiles(dir.path()), expected);
        // The prefix is put in front of each name as it stands. The limit applies to the sorted
        // order: these are the first three names shown, not the first three the file system
        // yields.
        QCOMPARE(engine::listOrdinaryFiles(dir.path(), "/p/", 3),
                 prefixed("/p/", expected.mid(0, 3)));
        // A limit of zero means no entries, not an unlimited listing.
        QCOMPARE(engine::listOrdinaryFiles(dir.path(), "/p/", 0), QStringList{});
    }

    void listingOfWhatCannotBeRead()
    {
        QTemporaryDir dir;
        touch(dir.path() + "/plain.mp3");
        // A folder that does not exist and a file given in place of a folder both yield an empty
        // list, with no separate error result.
        QCOMPARE(engine::listOrdinaryFiles(dir.path() + "/no such folder"), QStringList{});
        QCOMPARE(engine::listOrdinaryFiles(dir.path() + "/plain.mp3"), QStringList{});
        // Shows that the folder itself can be read, so the empty lists above come from the paths
        // given.
        QCOMPARE(engine::listOrdinaryFiles(dir.path()), QStringList{"plain.mp3"});
    }

    void folderText_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/music/album/x.mp3"
                               << "/music/album/";
        // The cut has to be made at the last slash. Removing the title's text wherever it occurs
        // would turn "/music/b/b" into "/music//".
        QTest::newRow("title also a folder name") << "/music/b/b"
                                                  << "/music/b/";
        // Removing each "al" here would leave "/home//bum/", a folder that has nothing to do with
        // the name.
        QTest::newRow("title letters earlier in the path") << "/home/al/album/al"
                                                           << "/home/al/album/";
        QTest::newRow("root") << "/x"
                              << "/";
        // Without a slash there is no folder part, so the result is empty.
        QTest::newRow("no folder") << "x"
                                   << "";
        QTest::newRow("blanks kept") << "/my music/ name "
                                     << "/my music/";
    }
    void folderText()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, expected);
        // The leading colons reach the global function, which the test slot of the same name would
        // otherwise hide.
        QCOMPARE(::folderText(fullName), expected);
    }

    void addFolderAppendsOrdinaryFilesInOrder()
    {
        MixedFolder folder;
        frmmain window;
        // A name left from an earlier use; the dialog must be shown with an empty one, as checked
        // below.
        window.AddFolder.FileName = "/left/over/name";
        FolderDialog dialog(folder.path + "any name");
        // Presses the real button, so its connection to the handler is tested too; later tests
        // call the handler directly.
        QTest::mouseClick(window.Command4, Qt::LeftButton);
        QCOMPARE(dialog.titles, QStringList{"Add Folder"});
        QCOMPARE(dialog.modes, QList<CommonDialog::Mode>{CommonDialog::Mode::Save});
        QCOMPARE(dialog.namesWhenShown, QStringList{QString()});
        // The folder part of the answer supplies the prefix; the last part, "any name", stands for
        // no file and is dropped.
        QCOMPARE(window.lstFiles->entries(), prefixed(folder.path, folder.ordinary));
        QCOMPARE(window.Label1->text(), QString("Files: 4"));
        // The dialog moved the process into the folder, and it stays there.
        QCOMPARE(QDir::currentPath(), QDir(folder.dir.path()).canonicalPath());
    }

    // Names that are not valid UTF-8 are skipped, and one message counts and shows them.
    void addFolderSkipsUnusableNames()
    {
        QTemporaryDir dir;
        // Kept as bytes, since the names below are not valid text and would not survive a trip
        // through QString.
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        for (const QByteArray& name :
             {QByteArray("a.mp3"), QByteArray("caf\xe9.mp3"), QByteArray("b\xff\xfe.mp3")}) {
            // Opened through the system call, which takes the name's bytes unchanged.
            const int fd = ::open((folder + name).constData(), O_CREAT | O_WRONLY, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        QStringList told;
        // Collects the messages in a local list, so the sink has to be removed again while that
        // list still exists.
        engine::setErrorSink([&told](const QString& text) { told << text; });
        frmmain window;
        FolderDialog dialog(dir.path() + "/x");
        window.Command4_Click();
        engine::setErrorSink(nullptr);
        QCOMPARE(window.lstFiles->entries(), QStringList{dir.path() + "/a.mp3"});
        QCOMPARE(window.Label1->text(), QString("Files: 1"));
        // One message covers both files. They appear in sorted order, "b" before "caf", not as
        // created, and each byte that is not UTF-8 is written out as a backslash, an x and two hex
        // digits.
        QCOMPARE(told,
                 QStringList{"Skipped 2 files, since their names are not valid UTF-8 and "
                             "cannot be used:\n" +
                             dir.path() + "/b\\xFF\\xFE.mp3\n" + dir.path() + "/caf\\xE9.mp3"});
    }

    // A drop lists names too: a dropped name that is not UTF-8, and one inside a dropped folder,
    // are skipped, and told in one message once the drop is over.
    void dropSkipsUnusableNames()
    {
        QTemporaryDir dir;
        const QByteArray base = QFile::encodeName(dir.path());
        QVERIFY(QDir().mkpath(dir.path() + "/folder"));
        for (const QByteArray& name :
             {QByteArray("/a.mp3"), QByteArray("/caf\xe9.mp3"), QByteArray("/folder/t.mp3"),
              QByteArray("/folder/\xff.mp3")}) {
            const int fd = ::open((base + name).constData(), O_CREAT | O_WRONLY, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        QMimeData data;
        // The second URL is built from percent-encoded bytes, since fromLocalFile takes a QString
        // and cannot carry the lone byte E9.
        data.setUrls({QUrl::fromLocalFile(dir.path() + "/a.mp3"),
                      QUrl::fromEncoded("file://" + base.toPercentEncoding("/") + "/caf%E9.mp3"),
                      QUrl::fromLocalFile(dir.path() + "/folder")});
        QStringList told;
        engine::setErrorSink([&told](const QString& text) { told << text; });
        frmmain window;
        QVERIFY(dragAndDrop(*window.lstFiles, data));
        QCOMPARE(window.lstFiles->entries(),
                 QStringList({dir.path() + "/a.mp3", dir.path() + "/folder/t.mp3"}));
        // The message comes once the drop is over, so events are processed until it arrives. The
        // sink stays in place until then.
        QTRY_COMPARE(told.size(), 1);
        engine::setErrorSink(nullptr);
        // One skipped name was dropped directly and the other was found inside the dropped folder,
        // yet both are counted in the same message.
        QCOMPARE(told.first(), "Skipped 2 files, since their names are not valid UTF-8 and cannot "
                               "be used:\n" +
                                   dir.path() + "/caf\\xE9.mp3\n" + dir.path() +
                                   "/folder/\\xFF.mp3");
    }

    // The confirmed name repeats letters of the folder's path: the entries still name the files.
    void folderNameOccurringEarlierInThePath()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/al/album/";
        QVERIFY(QDir().mkpath(folder));
        touch(folder + "one.mp3");
        touch(folder + "two.mp3");
        frmmain window;
        FolderDialog dialog(folder + "al");
        window.Command4_Click();
        QCOMPARE(window.lstFiles->entries(), QStringList({folder + "one.mp3", folder + "two.mp3"}));
        // A folder part cut in the wrong place would produce entries that lead to no file on disk.
        for (const QString& entry : window.lstFiles->entries())
            QVERIFY2(QFileInfo(entry).isFile(), qPrintable(entry));
    }

    // Each row: the folder's files, then whether the dialog is cancelled or points elsewhere.
    void addFolderAfterExistingEntries_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("answer"); // "" cancels; "<folder>" is the temporary folder
        QTest::addColumn<QStringList>("added");
        QTest::newRow("two files")
            << QStringList{"b.mp3", "a.mp3"} << "<folder>/x" << QStringList{"a.mp3", "b.mp3"};
        QTest::newRow("empty folder") << QStringList{} << "<folder>/x" << QStringList{};
        QTest::newRow("cancel") << QStringList{"a.mp3"} << "" << QStringList{};
        // The folder "gone" is not created. Its listing is empty, but since the dialog was
        // confirmed the label is still updated, to "Files: 3".
        QTest::newRow("folder that does not exist")
            << QStringList{"a.mp3"} << "<folder>/gone/x" << QStringList{};
    }
    void addFolderAfterExistingEntries()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, answer);
        QFETCH(QStringList, added);
        QTemporaryDir dir;
        for (const QString& name : files)
            touch(dir.path() + "/" + name);
        frmmain window;
        const QStringList before{"/m/first.mp3", "/m/second.mp3", "/m/third.mp3"};
        window.lstFiles->AddItems(before);
        // Selects the middle entry, so that a selection lost or moved by adding entries would
        // show.
        window.lstFiles->setListIndex(1);
        // A text the program does not write, so a label left alone can be told from one set again
        // to the same count.
        window.Label1->setText("unset");
        // Replaces the placeholder inside answer itself. The cancelling row has none and stays
        // empty, which the choice of label below relies on.
        FolderDialog dialog(answer.replace("<folder>", dir.path()));
        window.Command4_Click();
        QCOMPARE(window.lstFiles->entries(), before + prefixed(dir.path() + "/", added));
        QCOMPARE(window.lstFiles->ListIndex(), 1);
        // A cancel stops before the label; otherwise it follows the count.
        const QString label =
            answer.isEmpty() ? "unset" : QString("Files: %1").arg(before.size() + added.size());
        QCOMPARE(window.Label1->text(), label);
    }

    void addFolderStopsAtTheListLimit()
    {
        QTemporaryDir dir;
        for (const QString& name : QStringList{"c", "a", "b", "d", "e"})
            touch(dir.path() + "/" + name);
        frmmain window;
        // Leaves room for two entries. Of the five files, "a" and "b" are taken, which shows that
        // sorting comes before the cut.
        const int prefilled = engine::ListBox::kMaxEntries - 2;
        window.lstFiles->AddItems(numbered("/m/", prefilled));
        FolderDialog dialog(dir.path() + "/x");
        window.Command4_Click();
        QCOMPARE(window.lstFiles->ListCount(), engine::ListBox::kMaxEntries);
        // Indexes start at 0, so the old count is the index of the first new entry.
        QCOMPARE(window.lstFiles->List(prefilled), dir.path() + "/a");
        QCOMPARE(window.lstFiles->List(prefilled + 1), dir.path() + "/b");
        QCOMPARE(window.Label1->text(), QString("Files: 32767"));
        window.Command4_Click(); // a full list takes nothing more, quietly
        QCOMPARE(window.lstFiles->ListCount(), engine::ListBox::kMaxEntries);
    }

    // Each row: what is dragged, and whether the list takes it with the copy cursor.
    void dragEnterAnswer_data()
    {
        QTest::addColumn<QStringList>("fileUrls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("files") << QStringList{"/m/a.mp3", "/m/b.mp3"} << QString() << true;
        // The text looks like a path, but it is not offered as a URL, so the drag is refused.
        QTest::newRow("text") << QStringList{} << "/m/a.mp3" << false;
        QTest::newRow("web link only")
            << QStringList{"https://example.org/a.mp3"} << QString() << false;
        // One local file is enough for the drag to be accepted; the web link is then passed over
        // and a single entry is added.
        QTest::newRow("web link and a file")
            << QStringList{"https://example.org/a.mp3", "/m/b.mp3"} << QString() << true;
    }
    void dragEnterAnswer()
    {
        QFETCH(QStringList, fileUrls);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        frmmain window;
        QMimeData data;
        QList<QUrl> urls;
        int localFiles = 0;
        for (const QString& url : fileUrls) {
            const bool local = url.startsWith('/');
            // Adds 1 for a local path and 0 for a web address, giving the number of entries
            // expected after the drop.
            localFiles += local;
            urls << (local ? QUrl::fromLocalFile(url) : QUrl(url));
        }
        if (!urls.isEmpty())
            data.setUrls(urls);
        // The rows without text hold a null string, so no text is set on the data for them.
        if (!text.isNull())
            data.setText(text);
        // Starts as an action other than copy, so the later check cannot pass on an unwritten
        // value.
        Qt::DropAction shown = Qt::IgnoreAction;
        QCOMPARE(dragAndDrop(*window.lstFiles, data, &shown), accepted);
        if (accepted)
            QCOMPARE(shown, Qt::CopyAction);
        QCOMPARE(window.lstFiles->ListCount(), accepted ? localFiles : 0);
    }

    // A dropped folder adds its ordinary files at its place among the dropped items, in Add
    // Folder's order; a folder as an entry would only make the merge fail.
    void dropOfFilesAndAFolder()
    {
        QTemporaryDir dir;
        touch(dir.path() + "/b.mp3");
        touch(dir.path() + "/a.mp3");
        const QString folder = dir.path() + "/folder";
        QVERIFY(QDir().mkpath(folder + "/sub"));
        touch(folder + "/t10.mp3");
        touch(folder + "/t2.mp3");
        touch(folder + "/.hidden");
        touch(folder + "/sub/deep.mp3");
        frmmain window;
        window.lstFiles->AddItems({"/m/first.mp3", "/m/second.mp3"});
        window.lstFiles->setListIndex(0);
        // The drag source's order, not the file system's.
        const QStringList dropped{dir.path() + "/b.mp3", folder, dir.path() + "/a.mp3"};
        std::unique_ptr<QMimeData> data(filesData(dropped));
        QVERIFY(dragAndDrop(*window.lstFiles, *data));
        // The folder's files stand between "b.mp3" and "a.mp3", where the folder itself was
        // dropped, with t2 before t10. The hidden file and the one in "sub" are left out.
        QCOMPARE(window.lstFiles->entries(),
                 QStringList({"/m/first.mp3", "/m/second.mp3", dir.path() + "/b.mp3",
                              folder + "/t2.mp3", folder + "/t10.mp3", dir.path() + "/a.mp3"}));
        QCOMPARE(window.lstFiles->ListIndex(), 0);
        // Two entries from before, two dropped files and two from the folder.
        QCOMPARE(window.Label1->text(), QString("Files: 6"));
    }

    // Each read of a drop from another program asks that program again, and it may have let go
    // of its data after the first: the list takes what that first read gave.
    void dropReadsItsPathsOnce()
    {
        frmmain window;
        window.lstFiles->AddItems({"/m/first.mp3"});
        ReadOnceAtDrop data;
        data.setUrls({QUrl::fromLocalFile("/m/a.mp3"), QUrl::fromLocalFile("/m/b.mp3")});
        // The flag goes on after the enter and move events, so whatever the list read to decide on
        // acceptance does not use up the one read allowed.
        QVERIFY(dragAndDrop(*window.lstFiles, data, nullptr, [&data] { data.dropping = true; }));
        // An intake that read the paths a second time during the drop would get nothing from that
        // read.
        QCOMPARE(window.lstFiles->entries(), QStringList({"/m/first.mp3", "/m/a.mp3", "/m/b.mp3"}));
        QCOMPARE(window.Label1->text(), QString("Files: 3"));
    }

    // Paths from outside the program go through the same intake as a drop.
    void addPathsExpandsFoldersUpToTheListLimit()
    {
        QTemporaryDir dir;
        for (const QString& name : QStringList{"c", "a", "b"})
            touch(dir.path() + "/" + name);
        frmmain window;
        // Room for two entries: the folder's "a" and "b" fill it, so neither "c" nor the path
        // given after the folder gets in.
        const int prefilled = engine::ListBox::kMaxEntries - 2;
        window.lstFiles->AddItems(numbered("/m/", prefilled));
        window.AddPaths({dir.path(), "/m/after"});
        QCOMPARE(window.lstFiles->entries().mid(prefilled),
                 QStringList({dir.path() + "/a", dir.path() + "/b"}));
        QCOMPARE(window.Label1->text(), QString("Files: 32767"));
    }

    void dropWithoutFilesSetsTheLabelOnly()
    {
        frmmain window;
        window.lstFiles->AddItems({"/m/a.mp3", "/m/b.mp3"});
        QMimeData data;
        data.setText("/m/c.mp3");
        data.setHtml("<b>/m/c.mp3</b>");
        // Calls the handler directly, because a drag without files is refused on entering and its
        // drop would not be delivered.
        window.lstFiles_OLEDragDrop(&data);
        QCOMPARE(window.lstFiles->entries(), QStringList({"/m/a.mp3", "/m/b.mp3"}));
        // The label is written even though nothing was added, and shows the two entries already
        // there.
        QCOMPARE(window.Label1->text(), QString("Files: 2"));
    }

    // Each row: entries already there, paths dropped, and how many of them the list takes.
    void dropLimits_data()
    {
        QTest::addColumn<int>("prefilled");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<int>("taken");
        QTest::newRow("10,000 paths, all taken") << 0 << 10000 << 10000;
        // A single drop has a limit of its own, 10,000 paths, which applies although the list has
        // room for more.
        QTest::newRow("more than 10,000 paths") << 0 << 10007 << 10000;
        // Ten places are left, so 10 of the 25 paths are taken and the list's limit decides before
        // the drop's does.
        QTest::newRow("list limit first") << engine::ListBox::kMaxEntries - 10 << 25 << 10;
        // A full list still accepts the drag, as the test requires, but takes none of the paths.
        QTest::newRow("full list") << engine::ListBox::kMaxEntries << 3 << 0;
    }
    void dropLimits()
    {
        QFETCH(int, prefilled);
        QFETCH(int, dropped);
        QFETCH(int, taken);
        frmmain window;
        window.lstFiles->AddItems(numbered("/old/", prefilled));
        const QStringList paths = numbered("/drop/", dropped);
        std::unique_ptr<QMimeData> data(filesData(paths));
        QVERIFY(dragAndDrop(*window.lstFiles, *data));
        QCOMPARE(window.lstFiles->ListCount(), prefilled + taken);
        // The paths taken are the first ones in dropped order; whatever is over the limit is cut
        // from the end.
        QCOMPARE(window.lstFiles->entries().mid(prefilled), paths.mid(0, taken));
        QCOMPARE(window.Label1->text(), QString("Files: %1").arg(prefilled + taken));
    }
};

// The window tests need the application object that this macro's main creates before any slot
// runs.
QTEST_MAIN(tst_folderintake)
#include "tst_folderintake.moc"
