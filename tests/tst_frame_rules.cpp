// The frame's pure rules: the direction-code table, the pointer-shape table, the title's
// three-slice geometry, the title as shown without its key colour, the strip and handle places, and
// when the activation timers act.

#include "controls/frame/ActivationRule.h"
#include "controls/frame/DirectionCodes.h"
#include "controls/frame/FrameGeometry.h"
#include "controls/frame/KeyColourFill.h"
#include "controls/frame/PointerShapes.h"
#include "controls/frame/TitleSlices.h"

#include <QWidget>
#include <QtTest>

// Makes TwipsRect known to Qt's meta-type system, so that addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(TwipsRect)

class tst_frame_rules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rectangles are left, top, width, height. Moving the left or top side must leave the opposite
    // side in place: code 0 with 150 gives left 1150 and width 7350, so the right side stays at
    // 1000 + 7500 = 8500.
    void directionCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("dX");
        QTest::addColumn<double>("dY");
        QTest::addColumn<TwipsRect>("expected");
        const TwipsRect b{1000, 2000, 7500, 6000};
        // At 15 twips per pixel: 10 pixels right on the left border.
        QTest::newRow("0 left edge, 10 px right")
            << 0 << 150.0 << 0.0 << TwipsRect{1150, 2000, 7350, 6000};
        // A side follows one axis only. The other distance is not zero here, so that a mix-up
        // shows: dY is 45, yet the height stays 6000.
        QTest::newRow("1 right edge") << 1 << 150.0 << 45.0 << TwipsRect{1000, 2000, 7650, 6000};
        QTest::newRow("2 top edge") << 2 << 150.0 << -90.0 << TwipsRect{1000, 1910, 7500, 6090};
        QTest::newRow("3 bottom edge") << 3 << 150.0 << 45.0 << TwipsRect{1000, 2000, 7500, 6045};
        QTest::newRow("4 bottom-right") << 4 << 30.0 << 45.0 << TwipsRect{1000, 2000, 7530, 6045};
        QTest::newRow("5 bottom-left") << 5 << 30.0 << 45.0 << TwipsRect{1030, 2000, 7470, 6045};
        QTest::newRow("6 top-right") << 6 << 30.0 << 45.0 << TwipsRect{1000, 2045, 7530, 5955};
        // The top-left handle, released 4 pixels left and 6 up.
        QTest::newRow("7 top-left, 4 px left 6 up")
            << 7 << -60.0 << -90.0 << TwipsRect{940, 1910, 7560, 6090};
        QTest::newRow("same point") << 7 << 0.0 << 0.0 << b;
        // Nothing is clamped: 7500 - 9000 gives a width of -1500, and left + width is still 8500.
        QTest::newRow("past the opposite edge")
            << 0 << 9000.0 << 0.0 << TwipsRect{10000, 2000, -1500, 6000};
    }
    void directionCodes()
    {
        QFETCH(int, code);
        QFETCH(double, dX);
        QFETCH(double, dY);
        QFETCH(TwipsRect, expected);
        // The start rectangle repeats b of the data slot; change both together, or the expected
        // values no longer fit.
        const auto after = DirectionCodes::apply(code, TwipsRect{1000, 2000, 7500, 6000}, dX, dY);
        QVERIFY(after.has_value());
        QCOMPARE(after->Left, expected.Left);
        QCOMPARE(after->Top, expected.Top);
        QCOMPARE(after->Width, expected.Width);
        QCOMPARE(after->Height, expected.Height);
    }

    // The codes run from 0 to 7, so -1 and 8 lie just outside. The answer is an empty optional,
    // not the unchanged rectangle, which is what code 7 gives for a distance of zero.
    void unknownDirectionCodesDoNothing()
    {
        for (int code : {-1, 8, 32767})
            QVERIFY(!DirectionCodes::apply(code, TwipsRect{1, 2, 3, 4}, 10, 10).has_value());
    }

    // A fixed frame gets arrows in each of the three states. Otherwise normal shows the sizing
    // pointers, maximised the arrows, and minimised gives an empty optional, meaning no change,
    // which is not the same as eight zeros.
    void pointerShapes_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("state"); // -1: could not be read
        QTest::addColumn<bool>("changes");
        QTest::addColumn<PointerShapes::Codes>("codes");
        const PointerShapes::Codes sizing{9, 9, 7, 6, 7, 8, 6, 8};
        const PointerShapes::Codes arrows{0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("normal") << false << 0 << true << sizing;
        QTest::newRow("state unreadable counts as normal") << false << -1 << true << sizing;
        QTest::newRow("maximised") << false << 2 << true << arrows;
        // With changes false the codes are not compared; the empty value only fills the column.
        QTest::newRow("minimised leaves them") << false << 1 << false << PointerShapes::Codes{};
        QTest::newRow("fixed, normal") << true << 0 << true << arrows;
        QTest::newRow("fixed, minimised") << true << 1 << true << arrows;
        QTest::newRow("fixed, maximised") << true << 2 << true << arrows;
    }
    void pointerShapes()
    {
        QFETCH(bool, fixed);
        QFETCH(int, state);
        QFETCH(bool, changes);
        QFETCH(PointerShapes::Codes, codes);
        // The table holds plain ints, so -1 stands in for the empty optional that codes() takes
        // when the state is unknown.
        const auto result =
            PointerShapes::codes(fixed, state < 0 ? std::nullopt : std::optional<int>(state));
        QCOMPARE(result.has_value(), changes);
        if (changes)
            QCOMPARE(*result, codes);
    }

    // Covers the five codes used in the tables of pointerShapes_data.
    void cursorShapes()
    {
        QCOMPARE(PointerShapes::cursorFor(9), Qt::SizeHorCursor);
        QCOMPARE(PointerShapes::cursorFor(7), Qt::SizeVerCursor);
        QCOMPARE(PointerShapes::cursorFor(6), Qt::SizeBDiagCursor);
        QCOMPARE(PointerShapes::cursorFor(8), Qt::SizeFDiagCursor);
        QCOMPARE(PointerShapes::cursorFor(0), Qt::ArrowCursor);
    }

    void titleSlicesAt500()
    {
        // The caps keep their 5 pixels and only the middle stretches: 66 - 10 = 56 source pixels
        // are spread over 500 - 10 = 490. The right cap is read from 61 and lands at 495.
        const auto slices = TitleSlices::of(QSize(66, 29), QSize(500, 29));
        QCOMPARE(slices[0], (PictureCopy{QRectF(0, 0, 5, 29), QRectF(0, 0, 5, 29)}));
        QCOMPARE(slices[1], (PictureCopy{QRectF(5, 0, 56, 29), QRectF(5, 0, 490, 29)}));
        QCOMPARE(slices[2], (PictureCopy{QRectF(61, 0, 5, 29), QRectF(495, 0, 5, 29)}));
        const auto caps = TitleSlices::caps(QSize(66, 29), QSize(500, 29));
        QCOMPARE(caps[0], slices[0]);
        QCOMPARE(caps[1], slices[2]);
    }

    void stripsAndHandlesAt500By400()
    {
        // The top strip (29) and bottom strip (5) take the full width, and the sides fill what is
        // left between them: 400 - 29 - 5 = 366.
        const FrameGeometry g = FrameGeometry::docked(QSize(500, 400));
        QCOMPARE(g.pictop, QRect(0, 0, 500, 29));
        QCOMPARE(g.picbottom, QRect(0, 395, 500, 5));
        QCOMPARE(g.picleft, QRect(0, 29, 5, 366));
        QCOMPARE(g.picright, QRect(495, 29, 5, 366));
        // Corner handles are 9 pixels square, so the right one starts at 500 - 9 = 491 and the top
        // handle between two corners is 500 - 18 = 482 wide.
        QCOMPARE(FrameGeometry::handle6(500), QRect(491, 0, 9, 9));
        QCOMPARE(FrameGeometry::handle2(500), QRect(9, 0, 482, 9));
        // Placed within the bottom strip, which is only 5 high: 5 - 9 = -4, so the handle reaches
        // above the strip.
        QCOMPARE(FrameGeometry::handle4(QSize(500, 5)), QRect(491, -4, 9, 9));
    }

    // A failed query (null) lets the step run for both timers.
    void activationRule_data()
    {
        QTest::addColumn<int>("parent"); // 0 none, 1 window A
        QTest::addColumn<int>("active"); // 0 none, 1 window A, 2 window B
        QTest::addColumn<bool>("timer1");
        QTest::addColumn<bool>("timer2");
        // With both windows known exactly one timer acts: the first when another window is active,
        // the second when the parent is.
        QTest::newRow("parent active") << 1 << 1 << false << true;
        QTest::newRow("other window active") << 1 << 2 << true << false;
        QTest::newRow("no active window") << 1 << 0 << true << true;
        QTest::newRow("no parent") << 0 << 1 << true << true;
    }
    void activationRule()
    {
        QFETCH(int, parent);
        QFETCH(int, active);
        QFETCH(bool, timer1);
        QFETCH(bool, timer2);
        QWidget a, b;
        // The table's numbers index this array, so its order must match the column comments in the
        // data slot.
        const QWidget* windows[] = {nullptr, &a, &b};
        QCOMPARE(ActivationRule::timer1Acts(windows[parent], windows[active]), timer1);
        QCOMPARE(ActivationRule::timer2Acts(windows[parent], windows[active]), timer2);
    }

    // Key pixels take their row's colour from the middle outwards; other pixels stay.
    void keyColourFill_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("shown");
        // Each half is walked from the middle to its end. On the left, a at index 2 fills index 1
        // and then 0; on the right, c at index 4 fills index 5.
        QTest::newRow("corners of both ends") << "KKabcK"
                                              << "aaabcc";
        QTest::newRow("no key colour") << "abcdef"
                                       << "abcdef";
        // Index 1 takes b from index 2, not a from index 0, and index 4 takes c from index 3, not
        // d.
        QTest::newRow("key inside the row takes its inner neighbour") << "aKbcKd"
                                                                      << "abbccd";
    }
    void keyColourFill()
    {
        QFETCH(QString, row);
        QFETCH(QString, shown);
        const QRgb key = qRgb(255, 0, 255);
        // Letters differ in red and share green 10, while the key has green 0, so no letter can be
        // mistaken for the key.
        auto colourOf = [key](QChar c) {
            return c == QLatin1Char('K') ? key : qRgb(c.unicode(), 10, 20);
        };
        // RGB32 pixels read back fully opaque, as qRgb makes them, so the colours can be compared
        // directly.
        QImage picture(row.size(), 1, QImage::Format_RGB32);
        for (int x = 0; x < row.size(); ++x)
            picture.setPixel(x, 0, colourOf(row.at(x)));
        const QImage result = KeyColourFill::filled(picture, key);
        for (int x = 0; x < shown.size(); ++x)
            QCOMPARE(result.pixel(x, 0), colourOf(shown.at(x)));
    }
};

QTEST_MAIN(tst_frame_rules)
#include "tst_frame_rules.moc"
