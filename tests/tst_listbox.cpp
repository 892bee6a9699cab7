/*
 * Checks how a ListBox shows paths too long for its width, from the text in its rows to the
 * tooltip and the shortening function behind them. The widget tests fill a list, lay it out with
 * showLaidOut and only then ask for row rectangles, since these depend on the finished layout.
 * ShownText takes the place of the list's delegate to expose the text a row is drawn with. The
 * elision test calls elidePath directly and needs no list. Widths are measured with the fonts in
 * use, so the checks compare measured widths and name parts instead of exact shortened strings.
 */
#include "engine/ListBox.h"
#include "engine/ListEntryDelegate.h"
#include "engine/MiddleElision.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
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
    // Lays the rows out at once instead of waiting for the view's delayed layout; the events it
    // posts are then handled before anything is measured.
    list.doItemsLayout();
    QApplication::processEvents();
}

// Lets the test read the text a row is drawn with, as the list lays it out.
class ShownText : public ListEntryDelegate
{
public:
    using ListEntryDelegate::ListEntryDelegate;

    // initStyleOption is protected, hence the subclass. The option gets the row's rectangle and
    // the list's font metrics first, because the text is shortened to fit them; what is left in
    // option.text is the result.
    QString at(const ListBox& list, int row) const
    {
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.rect = list.visualRect(list.model()->index(row, 0));
        option.fontMetrics = list.fontMetrics();
        initStyleOption(&option, list.model()->index(row, 0));
        return option.text;
    }
};

} // namespace

class tst_ListBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tooltips are shared by the whole application. QtTest calls this after each test function and
    // data row, so one left open can't be mistaken for the next row's.
    void cleanup() { QToolTip::hideText(); }

    // Every entry is drawn within the list's width, with its file name whole, and the list
    // never scrolls sideways.
    void everyEntryFitsTheListWidth_data()
    {
        QTest::addColumn<QStringList>("entries");
        // Builds a path of exactly 200 characters: the folder prefix, as many n as are needed, and
        // 4 characters for .mp3.
        const QString name200 = deepPath(QString(200 - deepPath("").size() - 4, 'n') + ".mp3");
        QTest::newRow("short entries") << QStringList{"/a.mp3", "/b.mp3"};
        // The same entries come with the longest first and then last, so a width taken from a
        // single row would show up in one of the two orders.
        QTest::newRow("longest first") << QStringList{name200, "/a.mp3", "/b.mp3"};
        QTest::newRow("longest last") << QStringList{"/a.mp3", "/b.mp3", name200};
        QTest::newRow("one folder, many long names")
            << QStringList{deepPath("01 - The First Song of the Evening.mp3"),
                           deepPath("02 - The Second Song of the Evening.mp3"),
                           deepPath("03 - The Third Song of the Evening.mp3")};
        // Sixty i take far less room than eighty W, so a limit counted in characters instead of
        // pixels would fail here.
        QTest::newRow("wide letters") << QStringList{QString(60, 'i'), "/" + QString(80, 'W')};
        QTest::newRow("very long folder") << QStringList{"/" + QString(3000, 'w') + "/tail.mp3"};
    }
    void everyEntryFitsTheListWidth()
    {
        QFETCH(QStringList, entries);
        ListBox list;
        auto* shown = new ShownText(&list);
        // Set before the list is laid out, so the rows are arranged by the same delegate the test
        // asks for their text.
        list.setItemDelegate(shown);
        list.AddItems(entries);
        showLaidOut(list);
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
        for (int row = 0; row < entries.size(); ++row) {
            const QString& entry = entries.at(row);
            const QRect rect = list.visualRect(list.model()->index(row, 0));
            // QRect::right() is the last pixel inside the rectangle, so it must be less than the
            // width, not equal to it.
            QVERIFY2(rect.right() < list.viewport()->width(), qPrintable(entry));
            const QString text = shown->at(list, row);
            QVERIFY2(list.fontMetrics().horizontalAdvance(text) <= rect.width(), qPrintable(text));
            const QString name = entry.mid(entry.lastIndexOf('/') + 1);
            // The whole name is demanded only if it takes less than half the row, which leaves
            // ample room for margins and the start of the path.
            if (list.fontMetrics().horizontalAdvance(name) * 2 < rect.width())
                QVERIFY2(text.endsWith(name), qPrintable(text));
            // The 10 pixels leave room for margins. In a row 500 pixels wide, an entry narrower
            // than 490 must appear unchanged; one between 490 and 500 isn't checked.
            if (list.fontMetrics().horizontalAdvance(entry) < rect.width() - 10)
                QCOMPARE(text, entry);
        }
    }

    // A list that changes width shortens its entries to the new width.
    void entriesFollowTheListWidth()
    {
        ListBox list;
        auto* shown = new ShownText(&list);
        list.setItemDelegate(shown);
        const QString entry = deepPath("the name.mp3");
        list.AddItem(entry);
        showLaidOut(list);
        const QString narrow = shown->at(list, 0);
        // Makes sure the entry was shortened to begin with. Otherwise the comparison after
        // widening would pass without proving that the text is worked out anew.
        QVERIFY(narrow != entry);
        list.resize(2000, 277);
        list.doItemsLayout();
        QApplication::processEvents();
        QCOMPARE(shown->at(list, 0), entry);
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
    }

    // The tooltip holds the whole entry and wraps within the screen, a long path without
    // spaces and a long name without separators too, so that the name's end can be read.
    void tooltipShowsTheWholeEntry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("name with blanks") << deepPath(QString(150, 'y') + " - the name.mp3");
        QTest::newRow("200 characters, no blanks") << deepPath(QString(160, 'y') + "_end.mp3");
        QTest::newRow("one long name") << "/" + QString(240, 'z') + "_end.mp3";
    }
    void tooltipShowsTheWholeEntry()
    {
        QFETCH(QString, path);
        ListBox list;
        // The path under test is the second row, so the tooltip has to come from the row under the
        // pointer and not from the first.
        list.AddItems({"/a.mp3", path});
        showLaidOut(list);
        const QRect row = list.visualRect(list.model()->index(1, 0));
        const QPoint at(10, row.center().y());
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        // The event goes straight to the viewport, in its own coordinates, so the real mouse
        // position and the hover delay play no part.
        QApplication::sendEvent(list.viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        // Parsing the tooltip as HTML undoes its markup and escapes. Zero-width spaces (U+200B)
        // allow line breaks without being visible, so they are taken out before the text is
        // compared with the path.
        QCOMPARE(shown.toPlainText().remove(QChar(0x200B)), path);
        // Qt has no public access to the tooltip's window, so it is looked up among the top-level
        // widgets by its internal class name.
        QWidget* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        QVERIFY(tip);
        const QRect screen = list.screen()->availableGeometry();
        QVERIFY2(screen.contains(tip->frameGeometry()),
                 qPrintable(QStringLiteral("tip at %1,%2 %3 x %4")
                                .arg(tip->x())
                                .arg(tip->y())
                                .arg(tip->width())
                                .arg(tip->height())));
    }

    // An entry too long for its width loses the middle of its folders; its start and its
    // file name stay. Only a name wider than the row itself is cut.
    void middleElision_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QString>("ends");
        // The 400 extra letters make the folder too wide for the widths used below, so rows built
        // on it must be shortened.
        const QString folder = deepPath(QString(400, 'z') + "/");
        QTest::newRow("fits whole") << "/m/a.mp3" << 300 << "/m/a.mp3"
                                    << "/m/a.mp3";
        QTest::newRow("deep folder") << folder + "track one.mp3" << 300 << "/home/"
                                     << "/track one.mp3";
        // The long name uses up most of the 400 pixels, so only the first two characters of the
        // path are required at the start.
        QTest::newRow("long name in a deep folder")
            << folder + "01 - A Rather Long Name For A Song, Live.mp3" << 400 << "/h"
            << "/01 - A Rather Long Name For A Song, Live.mp3";
        // Here the name itself doesn't fit in 200 pixels, so it loses letters from its middle
        // while the folder and the end of the name stay.
        QTest::newRow("name wider than the row")
            << "/m/" + QString(300, 'n') + "end.mp3" << 200 << "/m/"
            << "end.mp3";
        QTest::newRow("no folder") << QString(300, 'x') + "end" << 200 << "xxx"
                                   << "end";
        QTest::newRow("non-Latin name") << folder + QString::fromUtf8("Jóga – 東京.mp3") << 300
                                        << "/home/" << QString::fromUtf8("/Jóga – 東京.mp3");
    }
    void middleElision()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        const QFontMetrics metrics(QApplication::font());
        const QString shown = engine::elidePath(text, metrics, width);
        QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
        QFETCH(QString, starts);
        QFETCH(QString, ends);
        QVERIFY2(shown.startsWith(starts), qPrintable(shown));
        QVERIFY2(shown.endsWith(ends), qPrintable(shown));
        // Holds in both directions: text that fits must come back unchanged, and text that doesn't
        // must differ.
        QCOMPARE(shown == text, metrics.horizontalAdvance(text) <= width);
    }
};

// Widgets, fonts and tooltips need a full QApplication, which this macro creates.
QTEST_MAIN(tst_ListBox)
#include "tst_listbox.moc"
