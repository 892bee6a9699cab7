#include "app/CommandLineFiles.h"
#include "app/frmmain.h"
#include "engine/ListBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

void touch(const QString& path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("ID3");
}

// A folder holding two files and everything else a command line can name.
struct Fixture
{
    QTemporaryDir dir;
    QString path = dir.path() + QLatin1Char('/');

    Fixture()
    {
        touch(path + "a.mp3");
        touch(path + "b b.mp3");
        QDir(path).mkdir("sub");
        QFile::link(path + "a.mp3", path + "link.mp3");
        QFile::link(path + "gone.mp3", path + "broken.mp3");
        QVERIFY(::mkfifo(QFile::encodeName(path + "pipe.mp3").constData(), 0644) == 0);
    }
};

} // namespace

class tst_commandline : public QObject
{
    Q_OBJECT

    Fixture m_Files;
    QString m_StartFolder;

private Q_SLOTS:
    void initTestCase() { m_StartFolder = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(m_StartFolder); }

    // Each row: the arguments (names in the fixture folder) and the entries they give.
    void regularFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("two files, in the order given")
            << QStringList{"b b.mp3", "a.mp3"} << QStringList{"b b.mp3", "a.mp3"};
        QTest::newRow("a file twice")
            << QStringList{"a.mp3", "a.mp3"} << QStringList{"a.mp3", "a.mp3"};
        QTest::newRow("folder left out")
            << QStringList{"a.mp3", "sub", "b b.mp3"} << QStringList{"a.mp3", "b b.mp3"};
        QTest::newRow("missing file left out")
            << QStringList{"none.mp3", "a.mp3"} << QStringList{"a.mp3"};
        QTest::newRow("pipe left out") << QStringList{"pipe.mp3"} << QStringList{};
        QTest::newRow("link to a file kept") << QStringList{"link.mp3"} << QStringList{"link.mp3"};
        QTest::newRow("broken link left out") << QStringList{"broken.mp3"} << QStringList{};
    }
    void regularFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, kept);
        QStringList absolute;
        for (const QString& name : arguments)
            absolute << m_Files.path + name;
        QStringList expected;
        for (const QString& name : kept)
            expected << m_Files.path + name;
        QCOMPARE(CommandLineFiles::regularFiles(absolute), expected);
    }

    void relativeNamesAreTakenFromTheCurrentFolder()
    {
        QVERIFY(QDir::setCurrent(m_Files.path + "sub"));
        QCOMPARE(CommandLineFiles::regularFiles({"../a.mp3", "", "-x"}),
                 QStringList{QDir::cleanPath(m_Files.path + "a.mp3")});
    }

    void noFilesMeansNoDrop_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("only a folder and a missing file")
            << QStringList{m_Files.path + "sub", m_Files.path + "none.mp3"};
    }
    void noFilesMeansNoDrop()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(!CommandLineFiles::asDrop(arguments));
    }

    void filesJoinTheListAfterItsEntries()
    {
        frmmain window;
        window.lstFiles->AddItems({"/old/1.mp3", "/old/2.mp3"});
        window.lstFiles->setListIndex(0);
        const auto drop = CommandLineFiles::asDrop(
            {m_Files.path + "b b.mp3", m_Files.path + "sub", m_Files.path + "a.mp3"});
        QVERIFY(drop);
        window.lstFiles_OLEDragDrop(drop.get());
        QCOMPARE(window.lstFiles->entries(),
                 (QStringList{"/old/1.mp3", "/old/2.mp3", m_Files.path + "b b.mp3",
                              m_Files.path + "a.mp3"}));
        QCOMPARE(window.lstFiles->ListIndex(), 0);
        QCOMPARE(window.Label1->text(), QString("Files: 4"));
    }

    // The drop's limits hold: one drop reads at most 10,000 paths, the list holds 32,767.
    void limits_data()
    {
        QTest::addColumn<int>("prefilled");
        QTest::addColumn<int>("named");
        QTest::addColumn<int>("taken");
        QTest::newRow("more than one drop reads")
            << 0 << frmmain::kMaxDropPaths + 3 << frmmain::kMaxDropPaths;
        QTest::newRow("list limit first") << engine::ListBox::kMaxEntries - 2 << 5 << 2;
    }
    void limits()
    {
        QFETCH(int, prefilled);
        QFETCH(int, named);
        QFETCH(int, taken);
        QStringList arguments;
        for (int i = 0; i < named; ++i)
            arguments << m_Files.path + "a.mp3";
        frmmain window;
        QStringList old;
        for (int i = 0; i < prefilled; ++i)
            old << QString("/old/%1").arg(i);
        window.lstFiles->AddItems(old);
        window.lstFiles_OLEDragDrop(CommandLineFiles::asDrop(arguments).get());
        QCOMPARE(window.lstFiles->ListCount(), prefilled + taken);
        QCOMPARE(window.lstFiles->entries().mid(prefilled), arguments.mid(0, taken));
        QCOMPARE(window.Label1->text(), QString("Files: %1").arg(prefilled + taken));
    }
};

QTEST_MAIN(tst_commandline)
#include "tst_commandline.moc"
