#include "app/frmmain.h"
#include "controls/buttons/xpcmdbutton.h"
#include "controls/buttons/xptopbuttons.h"
#include "controls/frame/xp_canvas.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <cmath>

namespace {

// The physical pixels of a grab at ratio 2: every logical pixel must be one 2 x 2 block of a
// single colour, so slices meet without seams and edges are not blurred. Returns the first
// logical point whose block is not uniform, or (-1, -1).
QPoint firstBlurredPixel(const QImage& grab, const QRect& logical, const QList<QRect>& skip = {})
{
    for (int y = logical.top(); y <= logical.bottom(); ++y) {
        for (int x = logical.left(); x <= logical.right(); ++x) {
            bool skipped = false;
            for (const QRect& r : skip)
                skipped = skipped || r.contains(x, y);
            if (skipped)
                continue;
            const QRgb c = grab.pixel(2 * x, 2 * y);
            if (grab.pixel(2 * x + 1, 2 * y) != c || grab.pixel(2 * x, 2 * y + 1) != c ||
                grab.pixel(2 * x + 1, 2 * y + 1) != c)
                return {x, y};
        }
    }
    return {-1, -1};
}

bool wholeRatio(const QWidget& window)
{
    return window.devicePixelRatio() == std::floor(window.devicePixelRatio());
}

} // namespace

class tst_HiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowKeepsItsLogicalSize()
    {
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        QCOMPARE(window.size(), QSize(529, 409));
        if (window.devicePixelRatio() == 2) {
            const QImage grab = window.grab().toImage();
            QCOMPARE(grab.size(), QSize(1058, 818));
        }
    }

    // The icon slot holds a picture at the slot's device pixels: at ratio 2 the 32 × 32 icon
    // itself, pixel for pixel.
    void iconAtDevicePixels()
    {
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel* slot = window.xp_canvas1->imgicon;
        const QPixmap shown = slot->pixmap();
        const qreal ratio = window.devicePixelRatio();
        QCOMPARE(shown.devicePixelRatio(), ratio);
        QCOMPARE(shown.size(), (QSizeF(16, 16) * ratio).toSize());
        if (ratio == 2) {
            const QImage icon = window.xp_canvas1->Icon().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(icon.size(), QSize(32, 32));
            QImage pixels = shown.toImage().convertToFormat(QImage::Format_ARGB32);
            pixels.setDevicePixelRatio(icon.devicePixelRatio());
            QCOMPARE(pixels, icon);
        }
    }

    // At any ratio the key colour stays outside the outline: no key-coloured device pixel
    // lies inside the outline as the window system gets it, each of its rectangles scaled
    // to device pixels.
    void noKeyColourInsideTheOutline()
    {
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const qreal ratio = window.devicePixelRatio();
        const QImage grab = window.grab().toImage();
        QRegion outline;
        for (const QRect& r : window.mask())
            outline += QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio)
                           .toRect();
        QVERIFY(!outline.isEmpty());
        QList<QPoint> shown;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x) {
                if (grab.pixel(x, y) == qRgb(255, 0, 255) && outline.contains(QPoint(x, y)))
                    shown << QPoint(x, y);
            }
        QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("%1 pixels, first at %2,%3")
                                                 .arg(shown.size())
                                                 .arg(shown.value(0).x())
                                                 .arg(shown.value(0).y())));
    }

    // The strips meet without a seam: no device pixel of the title or the borders shows the
    // inner surface's colour, and the caption stays inside the title strip.
    void stripsMeetWithoutGaps()
    {
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        xp_canvas* frame = window.xp_canvas1;
        const qreal ratio = window.devicePixelRatio();
        const QImage grab = frame->grab().toImage();
        const QRect inner = frame->rect().adjusted(5, 29, -5, -5);
        const QRgb surface = qRgb(236, 233, 216);
        QList<QPoint> gaps;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x) {
                const QPoint logical(int((x + 0.5) / ratio), int((y + 0.5) / ratio));
                if (!inner.contains(logical) && grab.pixel(x, y) == surface)
                    gaps << QPoint(x, y);
            }
        QVERIFY2(gaps.isEmpty(), qPrintable(QStringLiteral("%1 gap pixels, first at %2,%3")
                                                .arg(gaps.size())
                                                .arg(gaps.value(0).x())
                                                .arg(gaps.value(0).y())));
        for (QLabel* text : {frame->lblcaption, frame->lblshadow})
            QVERIFY(frame->pictop->rect().contains(text->geometry()));
    }

    // Each button's face is stretched from its cell by whole pixels; the caption text is drawn
    // at full resolution and left out.
    void buttonFacesScaleByWholePixels_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Command1", "Command2", "Command3", "Command4", "xptopbuttons1",
                                 "xptopbuttons2", "xptopbuttons3"})
            QTest::newRow(name) << QString(name);
    }
    void buttonFacesScaleByWholePixels()
    {
        QFETCH(QString, name);
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!wholeRatio(window))
            QSKIP("whole-pixel blocks exist only at whole ratios");
        auto* button = window.findChild<QWidget*>(name);
        QVERIFY(button);
        const QImage grab = button->grab().toImage();
        QCOMPARE(grab.size(), button->size() * 2);
        QList<QRect> skip;
        for (QWidget* child : button->findChildren<QWidget*>())
            skip << child->geometry();
        QCOMPARE(firstBlurredPixel(grab, button->rect(), skip), QPoint(-1, -1));
    }

    // The title strip's three slices and the borders scale by whole pixels too; the caption,
    // its shadow and the icon are left out.
    void frameStripsScaleByWholePixels()
    {
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!wholeRatio(window))
            QSKIP("whole-pixel blocks exist only at whole ratios");
        xp_canvas* frame = window.xp_canvas1;
        for (engine::PersistentSurface* strip :
             {frame->pictop, frame->picleft, frame->picright, frame->picbottom}) {
            const QImage grab = strip->grab().toImage();
            QList<QRect> skip;
            for (QLabel* text : strip->findChildren<QLabel*>())
                skip << text->geometry();
            QCOMPARE(firstBlurredPixel(grab, strip->rect(), skip), QPoint(-1, -1));
        }
    }

    // The outline is cut in logical pixels, so the rounded corners keep their shape: the same
    // 12 pixels at each top corner as at ratio 1.
    void outlineKeepsItsShape()
    {
        frmmain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRegion outline = window.mask();
        QCOMPARE(outline.boundingRect(), QRect(0, 0, 529, 409));
        const QRegion cut = QRegion(window.rect()) - outline;
        int pixels = 0;
        for (const QRect& r : cut)
            pixels += r.width() * r.height();
        QCOMPARE(pixels, 24);
        for (const QPoint corner : {QPoint(0, 0), QPoint(528, 0), QPoint(4, 0), QPoint(0, 4)})
            QVERIFY(!outline.contains(corner));
        for (const QPoint inside : {QPoint(5, 0), QPoint(0, 5), QPoint(1, 3), QPoint(264, 0)})
            QVERIFY(outline.contains(inside));
    }
};

int main(int argc, char** argv)
{
    // CTest runs this at 2 and again at the fractional scales it names.
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_HiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
