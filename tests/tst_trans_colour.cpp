// The window's outline cut from the key colour: the region functions, reading the window's own
// surface, cut_key_colour, the frame's make_trans, and the main window that uses it.

#include "app/frmmain.h"
#include "controls/frame/trans_colour.h"
#include "controls/frame/xp_canvas.h"
#include "engine/Form.h"
#include "engine/Regions.h"

#include <QApplication>
#include <QRegion>
#include <QtTest>

namespace {

// The frame's title corners: key-coloured pixels per row, counted inwards from each side.
constexpr int kCornerRun[] = {5, 3, 2, 1, 1, 0};

// The whole window less the key-coloured corners of a window `width` pixels wide.
QRegion expectedOutline(int width, int height)
{
    QRegion region(0, 0, width, height);
    for (int y = 0; y < 6; ++y) {
        if (kCornerRun[y] == 0)
            continue;
        region -= QRegion(0, y, kCornerRun[y], 1);
        region -= QRegion(width - kCornerRun[y], y, kCornerRun[y], 1);
    }
    return region;
}

QList<QPoint> missingPixels(const QRegion& region, QSize size)
{
    QList<QPoint> missing;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (!region.contains(QPoint(x, y)))
                missing << QPoint(x, y);
    return missing;
}

struct Host
{
    engine::Form window;
    xp_canvas* frame = nullptr;

    explicit Host(int width = 500, int height = 300)
    {
        window.setGeometry(50, 60, width, height);
        frame = new xp_canvas(&window);
        frame->setGeometry(0, 0, width, height);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class tst_trans_colour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The offscreen platform keeps the mask on the widget but cannot apply it.
        QTest::failOnWarning(
            QRegularExpression("^(?!This plugin does not support setting window masks)"));
    }

    void regionFunctions()
    {
        engine::HRGN region = engine::CreateRectRgn(0, 0, 4, 3);
        QCOMPARE(*region, QRegion(0, 0, 4, 3)); // right and bottom exclusive
        engine::HRGN pixel = engine::CreateRectRgn(1, 1, 2, 2);
        QCOMPARE(engine::CombineRgn(region, region, pixel, engine::RGN_DIFF),
                 engine::COMPLEXREGION);
        QVERIFY(!region->contains(QPoint(1, 1)));
        QCOMPARE(missingPixels(*region, QSize(4, 3)), QList<QPoint>{QPoint(1, 1)});
        QVERIFY(engine::DeleteObject(pixel));

        QWidget window;
        window.resize(4, 3);
        QCOMPARE(engine::SetWindowRgn(&window, region, true), 1); // the window owns it now
        QCOMPARE(window.mask(), QRegion(0, 0, 4, 3) - QRegion(1, 1, 1, 1));

        engine::HRGN orphan = engine::CreateRectRgn(0, 0, 1, 1);
        QCOMPARE(engine::SetWindowRgn(nullptr, orphan, true), 0); // still ours
        QVERIFY(engine::DeleteObject(orphan));
    }

    void colourValues()
    {
        QCOMPARE(kKeyColour, 0xFF00FFu);
        QCOMPARE(engine::RGB(255, 0, 0), 0x0000FFu);
        QCOMPARE(engine::RGB(0, 0, 255), 0xFF0000u);
    }

    // GetPixel reads what was drawn on the window itself, not the child that covers it.
    void getPixelReadsTheWindowsOwnSurface()
    {
        engine::Form window;
        window.resize(40, 30);
        auto* cover = new QWidget(&window);
        cover->setGeometry(0, 0, 40, 30);
        cover->setAutoFillBackground(true);
        cover->setPalette(QPalette(Qt::red));
        QImage blue(1, 1, QImage::Format_RGB32);
        blue.fill(qRgb(0, 0, 255));
        window.surface().PaintPicture(blue, QRectF(3, 4, 1, 1), QRectF(0, 0, 1, 1));
        QCOMPARE(engine::GetPixel(&window, 3, 4), engine::RGB(0, 0, 255));
        QCOMPARE(engine::GetPixel(cover, 3, 4), engine::CLR_INVALID);
        QCOMPARE(engine::GetPixel(&window, 40, 0), engine::CLR_INVALID);
        QCOMPARE(engine::GetPixel(&window, -1, 0), engine::CLR_INVALID);
        QCOMPARE(engine::GetPixel(&window, 0, 30), engine::CLR_INVALID);
    }

    // Rows 0 to 5 are scanned; the key colour anywhere there is cut, row 6 and below is not.
    void cutKeyColourScansSixRows()
    {
        engine::Form window;
        window.resize(60, 20);
        QImage key(1, 1, QImage::Format_RGB32);
        key.fill(qRgb(255, 0, 255));
        QImage near(1, 1, QImage::Format_RGB32);
        near.fill(qRgb(255, 1, 255));
        const QList<QPoint> keyed{{30, 0}, {59, 5}, {10, 6}, {20, 19}};
        for (QPoint p : keyed)
            window.surface().PaintPicture(key, QRectF(p, QSizeF(1, 1)), QRectF(0, 0, 1, 1));
        window.surface().PaintPicture(near, QRectF(31, 0, 1, 1), QRectF(0, 0, 1, 1));
        cut_key_colour(window, kKeyColour);
        QCOMPARE(missingPixels(window.mask(), window.size()), (QList<QPoint>{{30, 0}, {59, 5}}));
    }

    // A 500-pixel window in the normal state with its frame's active look.
    void normalWindowLosesItsCorners()
    {
        Host host(500, 300);
        QCOMPARE(host.frame->imgtop.pixel(0, 0), qRgb(255, 0, 255));
        host.frame->make_trans(host.window);
        const QList<QPoint> missing = missingPixels(host.window.mask(), host.window.size());
        const QList<QPoint> expected = missingPixels(expectedOutline(500, 300), host.window.size());
        QCOMPARE(expected.size(), 24);
        QCOMPARE(missing, expected);
        QCOMPARE(host.window.mask(), expectedOutline(500, 300));
    }

    void maximisedWindowKeepsItsFullRectangle()
    {
        Host host(500, 300);
        host.window.setWindowState(Qt::WindowMaximized);
        QTRY_COMPARE(host.window.WindowState(), int(engine::Form::Maximized));
        host.frame->make_trans(host.window);
        QCOMPARE(host.window.mask(), QRegion(host.window.rect()));
        QCOMPARE(engine::GetPixel(&host.window, 0, 0),
                 engine::RGB(host.window.surface().BackColor().red(),
                             host.window.surface().BackColor().green(),
                             host.window.surface().BackColor().blue()));
    }

    void twoCallsGiveTheSameRegion()
    {
        Host host(420, 200);
        host.frame->make_trans(host.window);
        const QRegion once = host.window.mask();
        host.frame->make_trans(host.window);
        QCOMPARE(host.window.mask(), once);
        QCOMPARE(once, expectedOutline(420, 200));
    }

    // The main window: every key-coloured pixel that it shows lies outside its outline.
    void mainWindowShowsNoKeyColour_data()
    {
        QTest::addColumn<bool>("maximise");
        QTest::addColumn<bool>("restore");
        QTest::newRow("normal") << false << false;
        QTest::newRow("maximised") << true << false;
        QTest::newRow("restored") << true << true;
    }
    void mainWindowShowsNoKeyColour()
    {
        QFETCH(bool, maximise);
        QFETCH(bool, restore);
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (maximise) {
            window.setWindowState(engine::Form::Maximized);
            QTRY_COMPARE(window.WindowState(), int(engine::Form::Maximized));
            QTRY_VERIFY(window.width() > 529);
        }
        if (restore) {
            window.setWindowState(engine::Form::Normal);
            QTRY_COMPARE(window.size(), QSize(529, 409));
        }
        QCoreApplication::processEvents();

        const QImage shown = window.grab().toImage();
        const QRegion outline = window.mask();
        QVERIFY(!outline.isEmpty());
        int keyPixels = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if ((shown.pixel(x, y) & 0xFFFFFF) != 0xFF00FF)
                    continue;
                ++keyPixels;
                QVERIFY2(!outline.contains(QPoint(x, y)),
                         qPrintable(QString("key colour shows at %1,%2").arg(x).arg(y)));
            }
        }
        // The title strip never shows the key colour, even where the outline would let it
        // through; the outline is still cut from the key colour of the title art's corners.
        QCOMPARE(keyPixels, 0);
        if (window.WindowState() == engine::Form::Normal)
            QCOMPARE(outline, expectedOutline(529, 409));
        else
            QCOMPARE(outline, QRegion(window.rect()));
    }
};

QTEST_MAIN(tst_trans_colour)
#include "tst_trans_colour.moc"
