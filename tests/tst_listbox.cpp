#include "engine/ListBox.h"
#include "engine/ListEntryDelegate.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

using engine::ListBox;
using engine::ListEntryDelegate;

namespace {

// Entries of one deep folder: alike for their first hundred characters.
QString deepPath(const QString& name)
{
    return QStringLiteral("/home/someone/Music/Collections/Various Artists/The Very Long "
                          "Compilation Title, Disc One of Several/") +
           name;
}

// The list laid out at its designed size, as the window shows it.
void showLaidOut(ListBox& list)
{
    list.resize(513, 277);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.doItemsLayout();
    QApplication::processEvents();
}

// How far the view reaches to the right: what is visible plus what the scroll bar reaches.
int reach(ListBox& list)
{
    return list.viewport()->width() + list.horizontalScrollBar()->maximum();
}

} // namespace

class tst_ListBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QToolTip::hideText(); }

    // Each row: the entries, and which of them is the longest.
    void scrollRangeReachesTheLongestEntry_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("longest");
        const QString name200 = deepPath(QString(200 - deepPath("").size() - 4, 'n') + ".mp3");
        QTest::newRow("longest first") << QStringList{name200, "/a.mp3", "/b.mp3"} << 0;
        QTest::newRow("longest last") << QStringList{"/a.mp3", "/b.mp3", name200} << 2;
        QTest::newRow("longest between")
            << QStringList{"/a.mp3", deepPath("x.mp3"), name200, "/b.mp3"} << 2;
        QTest::newRow("wide letters win over many narrow ones")
            << QStringList{QString(60, 'i'), QString(40, 'W')} << 1;
    }
    void scrollRangeReachesTheLongestEntry()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, longest);
        ListBox list;
        for (const QString& entry : entries)
            list.AddItem(entry);
        showLaidOut(list);
        const int textWidth = list.fontMetrics().horizontalAdvance(entries.at(longest));
        QVERIFY2(reach(list) >= textWidth,
                 qPrintable(QString("reach %1, text %2").arg(reach(list)).arg(textWidth)));
        if (textWidth > list.viewport()->width())
            QVERIFY(list.horizontalScrollBar()->maximum() > 0);
        // The range ends near the entry's end, not far beyond it.
        QVERIFY2(reach(list) <= std::max(textWidth * 21 / 20 + 20, list.viewport()->width()),
                 qPrintable(QString("reach %1, text %2").arg(reach(list)).arg(textWidth)));
    }

    void scrollRangeFollowsAddsEditsAndRemovals()
    {
        ListBox list;
        list.AddItems({"/a.mp3", "/b.mp3"});
        showLaidOut(list);
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);

        list.AddItem(deepPath(QString(120, 'x') + ".mp3"));
        showLaidOut(list);
        const int wide = reach(list);
        QVERIFY(list.horizontalScrollBar()->maximum() > 0);

        list.setList(0, deepPath(QString(160, 'x') + ".mp3"));
        showLaidOut(list);
        QVERIFY(reach(list) > wide);

        list.RemoveItem(0);
        showLaidOut(list);
        QCOMPARE(reach(list), wide);

        list.Clear();
        list.AddItem("/c.mp3");
        showLaidOut(list);
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
    }

    void tooltipShowsTheWholeEntry()
    {
        ListBox list;
        const QString path = deepPath(QString(150, 'y') + " - the name.mp3");
        list.AddItems({"/a.mp3", path});
        showLaidOut(list);
        const QRect row = list.visualRect(list.model()->index(1, 0));
        const QPoint at(10, row.center().y());
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), path);
    }

    // Past the width limit an entry is cut in the middle: entries of one deep folder still
    // differ where their file names stand.
    void cutEntriesKeepTheirFileNames()
    {
        const QFontMetrics metrics(QApplication::font());
        const QString folder = deepPath(QString(400, 'z') + "/");
        const QString one = ListEntryDelegate::shownText(folder + "track one.mp3", metrics, 300);
        const QString two = ListEntryDelegate::shownText(folder + "track two.mp3", metrics, 300);
        QVERIFY(metrics.horizontalAdvance(one) <= 300);
        QVERIFY(one.startsWith("/home/"));
        QVERIFY(one.endsWith("track one.mp3"));
        QVERIFY(two.endsWith("track two.mp3"));
        QVERIFY(one != two);
    }

    void rowsStopWideningAtTheLimit()
    {
        ListBox list;
        list.AddItem(deepPath(QString(3000, 'w') + ".mp3"));
        showLaidOut(list);
        QVERIFY(list.widestTextWidth() > ListEntryDelegate::kMaxTextWidth);
        QVERIFY(reach(list) < ListEntryDelegate::kMaxTextWidth + 40);
        QVERIFY(reach(list) >= ListEntryDelegate::kMaxTextWidth);
    }
};

QTEST_MAIN(tst_ListBox)
#include "tst_listbox.moc"
