#include "app/frmmain.h"
#include "controls/band/MergeBand.h"
#include "controls/buttons/xpcmdbutton.h"
#include "engine/ListBox.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

const QRgb kSegmentGreen = qRgb(37, 178, 14); // the segment's middle row
const QRgb kTrackBorder = qRgb(104, 104, 104);
const QRgb kFace = qRgb(236, 233, 216);

// The right-most column of the band's grab that shows segment green, or -1.
int lastGreenColumn(const QImage& grab)
{
    int last = -1;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            if (grab.pixel(x, y) == kSegmentGreen)
                last = std::max(last, x);
    return last;
}

int countOf(const QImage& grab, QRgb colour, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += grab.pixel(x, y) == colour;
    return count;
}

// Pixels of text: dark, whatever the smoothing of its edges.
int countDark(const QImage& grab, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(grab.pixel(x, y)) < 80;
    return count;
}

} // namespace

// The merge band's looks, read from its pixels, and its place in the window.
class tst_MergeBand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trackFillsWithThePercentage_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("firstGreen"); // -1: none
        QTest::addColumn<int>("lastGreenAtLeast");
        QTest::addColumn<int>("lastGreenAtMost");
        QTest::addColumn<QString>("text");
        const int inner = MergeBand::kTrackWidth - 4; // border and the gap inside it
        QTest::newRow("0 %") << 0 << -1 << -1 << -1 << "0 %  Merging 3 of 12";
        QTest::newRow("1 %") << 1 << 2 << 2 << 2 + inner / 100 << "1 %  Merging 3 of 12";
        QTest::newRow("50 %") << 50 << 2 << 2 + inner / 2 - 10 << 2 + inner / 2
                              << "50 %  Merging 3 of 12";
        QTest::newRow("100 %") << 100 << 2 << 2 + inner - 10 << 2 + inner - 1
                               << "100 %  Merging 3 of 12";
        QTest::newRow("beyond 100 %")
            << 250 << 2 << 2 + inner - 10 << 2 + inner - 1 << "100 %  Merging 3 of 12";
        // A share that cannot be told (a pipe still to be read) shows no fill and no number.
        QTest::newRow("untold") << -1 << -1 << -1 << -1 << "Merging 3 of 12";
    }
    void trackFillsWithThePercentage()
    {
        QFETCH(int, percent);
        QFETCH(int, firstGreen);
        QFETCH(int, lastGreenAtLeast);
        QFETCH(int, lastGreenAtMost);
        MergeBand band;
        band.resize(402, 25);
        band.ShowProgress(percent, 3, 12);
        const QImage grab = band.grab().toImage();
        const int last = lastGreenColumn(grab);
        QVERIFY2(last >= lastGreenAtLeast && last <= lastGreenAtMost,
                 qPrintable(QString("last green column %1").arg(last)));
        if (firstGreen >= 0)
            QCOMPARE(grab.pixel(firstGreen, 12), kSegmentGreen);
        // The track's border is drawn in every state of progress, and the text beside it.
        QCOMPARE(grab.pixel(MergeBand::kTrackWidth / 2, 5), kTrackBorder);
        QCOMPARE(grab.pixel(MergeBand::kTrackWidth / 2, 18), kTrackBorder);
        QTEST(band.Text(), "text");
        QVERIFY(band.ShowsProgress());
        const QRect textArea(MergeBand::kTrackWidth + 1, 0, 402 - MergeBand::kTrackWidth - 1, 25);
        QVERIFY(countDark(grab, textArea) > 20);
    }

    // A message replaces the track; cleared, the band is the frame's face only.
    void messageAndClearedLooks()
    {
        MergeBand band;
        band.resize(402, 25);
        band.ShowProgress(60, 1, 2);
        band.ShowMessage("Merged 2 files into mix.mp3 (2 MiB)");
        QImage grab = band.grab().toImage();
        QCOMPARE(lastGreenColumn(grab), -1);
        QCOMPARE(countOf(grab, kTrackBorder, grab.rect()), 0);
        QVERIFY(countDark(grab, grab.rect()) > 50);
        QVERIFY(!band.ShowsProgress());

        band.Clear();
        grab = band.grab().toImage();
        QCOMPARE(countOf(grab, kFace, grab.rect()), grab.width() * grab.height());
    }

    // In the window the band fills the empty foot of the frame and covers nothing else.
    void placedInTheFootOfTheWindow()
    {
        frmmain window;
        const QRect band = window.MergeBand1->geometry();
        QCOMPARE(band, QRect(8, 376, 402, 25));
        QCOMPARE(window.MergeBand1->parentWidget(), window.Label1->parentWidget());
        const QList<QWidget*> others = {window.lstFiles, window.Label1,   window.Command1,
                                        window.Command2, window.Command3, window.Command4};
        for (QWidget* other : others)
            QVERIFY2(!band.intersects(other->geometry()), qPrintable(other->objectName()));
    }

    // An outcome stays until the list changes.
    void outcomeClearsWhenTheListChanges()
    {
        frmmain window;
        window.MergeBand1->ShowMessage("Merged 2 files into mix.mp3 (2 MiB)");
        window.lstFiles->AddItem("/m/c.mp3");
        QVERIFY(window.MergeBand1->Text().isEmpty());
    }
};

QTEST_MAIN(tst_MergeBand)
#include "tst_mergeband.moc"
