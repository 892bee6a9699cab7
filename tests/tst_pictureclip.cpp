/*
 * Checks that PictureClip cuts a picture into equal cells and hands them out by number, row by
 * row. The first three tests use a small generated picture in which no two pixels match, so a cell
 * cut one pixel off fails the comparison; the last cuts a bitmap from the assets. Expected cells
 * come from QImage::copy or from pixels read directly, not from the class under test.
 */
#include "engine/Assets.h"
#include "engine/PictureClip.h"

#include <QTest>

using engine::PictureClip;

namespace {

// A 3 × 2 grid of 4 × 5 cells, each filled with its own colour and marked at its own corner.
QImage gridPicture()
{
    QImage picture(12, 10, QImage::Format_RGB32);
    for (int index = 0; index < 6; ++index) {
        const int left = (index % 3) * 4;
        const int top = (index / 3) * 5;
        // Red tells the cell (0 to 200), green the column and blue the row within it.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 4; ++x)
                picture.setPixel(left + x, top + y, qRgb(40 * index, 10 * x, 10 * y));
    }
    return picture;
}

} // namespace

class tst_pictureclip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellsAreNumberedRowByRow_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("area");
        QTest::newRow("first") << 0 << QRect(0, 0, 4, 5);
        QTest::newRow("end of the first row") << 2 << QRect(8, 0, 4, 5);
        QTest::newRow("start of the second row") << 3 << QRect(0, 5, 4, 5);
        QTest::newRow("last") << 5 << QRect(8, 5, 4, 5);
    }
    void cellsAreNumberedRowByRow()
    {
        QFETCH(int, index);
        QFETCH(QRect, area);
        // Rows come before columns: index 3 is therefore the first cell of the second row, at (0,
        // 5).
        const PictureClip clip(gridPicture(), 2, 3);
        const QImage cell = clip.GraphicCell(index);
        QCOMPARE(cell.size(), QSize(4, 5));
        QCOMPARE(cell, gridPicture().copy(area));
    }

    void outOfRangeGivesNoPicture_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        QTest::newRow("one past the last") << 6;
    }
    void outOfRangeGivesNoPicture()
    {
        QFETCH(int, index);
        QVERIFY(PictureClip(gridPicture(), 2, 3).GraphicCell(index).isNull());
        QVERIFY(PictureClip().GraphicCell(0).isNull());
    }

    void changingTheGridCutsAgain()
    {
        PictureClip clip(gridPicture(), 2, 3);
        // Reading a cell before the grid changes makes a cut kept from the old grid show up below.
        QCOMPARE(clip.GraphicCell(1).size(), QSize(4, 5));
        clip.setRows(1);
        clip.setCols(2);
        // One row of two columns gives cells 12 / 2 = 6 wide and 10 high, so cell 1 starts at x =
        // 6.
        QCOMPARE(clip.GraphicCell(1), gridPicture().copy(6, 0, 6, 10));
        // Index 2 was valid in the 2 × 3 grid but is past the end now.
        QVERIFY(clip.GraphicCell(2).isNull());
        QImage other = gridPicture();
        other.fill(Qt::red);
        clip.setPicture(other);
        // The old picture is black at this pixel, so red proves the new one was cut.
        QCOMPARE(clip.GraphicCell(0).pixel(0, 0), qRgb(255, 0, 0));
    }

    // The palette bitmap of the command button, cut into its five looks.
    void commandButtonStrip()
    {
        const QImage strip = engine::loadAsset(QStringLiteral("xpcmdbutton.bmp"));
        QCOMPARE(strip.size(), QSize(90, 21));
        const PictureClip clip(strip, 1, 5);
        QCOMPARE(clip.CellWidth(), 18);
        QCOMPARE(clip.CellHeight(), 21);
        for (int index = 0; index < 5; ++index) {
            const QImage cell = clip.GraphicCell(index);
            QCOMPARE(cell.size(), QSize(18, 21));
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 18; ++x)
                    QCOMPARE(cell.pixel(x, y), strip.pixel(18 * index + x, y));
        }
    }
};

QTEST_MAIN(tst_pictureclip)
#include "tst_pictureclip.moc"
