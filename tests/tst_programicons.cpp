// The program icon as the desktop sees it: one PNG per size of the icon theme and a scalable
// picture. Up to 32 pixels the sizes are pixel pictures; from 48 up they are the vector art
// rendered at each size.

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>

namespace {

QString assetPath(const QString& name)
{
    return QStringLiteral(TRACKFUSE_SOURCE_DIR "/assets/") + name;
}

QImage icon(int size)
{
    return QImage(assetPath(QStringLiteral("program_icon_%1.png").arg(size)))
        .convertToFormat(QImage::Format_ARGB32);
}

QString describe(int x, int y, QRgb c)
{
    return QStringLiteral("(%1,%2) #%3").arg(x).arg(y).arg(c, 8, 16, QLatin1Char('0'));
}

// Transparent pixels compare equal whatever colour they carry.
QRgb seen(QRgb c)
{
    return qAlpha(c) == 0 ? 0u : c;
}

} // namespace

class tst_programicons : public QObject
{
    Q_OBJECT

    QImage m_Design;

private Q_SLOTS:
    void initTestCase()
    {
        m_Design = icon(32);
        QCOMPARE(m_Design.size(), QSize(32, 32));
    }

    void everyThemeSize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void everyThemeSize()
    {
        QFETCH(int, size);
        const QImage img = icon(size);
        QCOMPARE(img.size(), QSize(size, size));
        // Shaped like a window: transparent above the title bar, opaque in the middle.
        QCOMPARE(qAlpha(img.pixel(size / 2, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(size / 2, size / 2)), 255);
    }

    void largeSizes_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }

    // Each large PNG is the scalable picture rendered at its size, not an enlargement.
    void largeSizesAreTheVectorArt_data() { largeSizes_data(); }
    void largeSizesAreTheVectorArt()
    {
        QFETCH(int, size);
        QImageReader reader(assetPath("program_icon.svg"));
        reader.setScaledSize(QSize(size, size));
        const QImage rendered = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!rendered.isNull(), qPrintable(reader.errorString()));
        const QImage img = icon(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb want = seen(rendered.pixel(x, y)), got = seen(img.pixel(x, y));
                if (std::abs(qRed(got) - qRed(want)) > 2 ||
                    std::abs(qGreen(got) - qGreen(want)) > 2 ||
                    std::abs(qBlue(got) - qBlue(want)) > 2 ||
                    std::abs(qAlpha(got) - qAlpha(want)) > 2)
                    QCOMPARE(describe(x, y, got), describe(x, y, want));
            }
    }

    // Crisp at every size: each flat area of the picture (the list, its three entries, the
    // page around it) fills whole pixels exactly in its colour, and the pixels just outside it
    // are its surroundings' colour, with no blended row or column between.
    void crispAtEachSize_data() { largeSizes_data(); }
    void crispAtEachSize()
    {
        QFETCH(int, size);
        const QImage img = icon(size);
        const QRgb edge = qRgb(0, 19, 140), page = qRgb(236, 233, 216), white = qRgb(255, 255, 255),
                   grey = qRgb(96, 96, 96);
        const QList<QRect> lines{{6, 16, 20, 2}, {6, 20, 16, 2}, {6, 24, 20, 2}};
        struct Area
        {
            QRect units; // on the 32-unit grid of the picture
            QRgb inside, outside;
            QList<QRect> holes;
            bool topRing = true;
        };
        const QList<Area> areas{
            {{4, 14, 24, 14}, white, page, lines},
            {lines[0], grey, white, {}},
            {lines[1], grey, white, {}},
            {lines[2], grey, white, {}},
            // The page: the title bar's gradient lies above it.
            {{2, 12, 28, 18}, page, edge, {{4, 14, 24, 14}}, false},
        };
        // Every edge lies on an even unit, a whole pixel at each of these sizes.
        const auto pixels = [size](const QRect& units) {
            return QRect(units.x() * size / 32, units.y() * size / 32, units.width() * size / 32,
                         units.height() * size / 32);
        };
        for (const Area& area : areas)
            QVERIFY(area.units.x() * size % 32 == 0 && area.units.y() * size % 32 == 0 &&
                    area.units.width() * size % 32 == 0 && area.units.height() * size % 32 == 0);
        for (const Area& area : areas) {
            const QRect r = pixels(area.units);
            QList<QRect> holes;
            for (const QRect& hole : area.holes)
                holes << pixels(hole);
            for (int y = r.top() - 1; y <= r.bottom() + 1; ++y)
                for (int x = r.left() - 1; x <= r.right() + 1; ++x) {
                    const bool in = r.contains(x, y);
                    if ((!in && y < r.top() && !area.topRing) ||
                        std::any_of(holes.begin(), holes.end(),
                                    [x, y](const QRect& h) { return h.contains(x, y); }))
                        continue;
                    const QRgb want = in ? area.inside : area.outside;
                    if (img.pixel(x, y) != want)
                        QCOMPARE(describe(x, y, img.pixel(x, y)), describe(x, y, want));
                }
        }
    }

    // The scalable icon is drawn as shapes: a gradient title bar, curved corners, a few
    // rectangles, not a grid of one-pixel squares.
    void scalableIconIsVectorArt()
    {
        QFile file(assetPath("program_icon.svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        int shapes = 0, gradients = 0, arcs = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("svg")) {
                QCOMPARE(a.value("viewBox").toString(), QString("0 0 32 32"));
                QVERIFY(a.value("shape-rendering").isEmpty());
            } else if (xml.name() == QLatin1String("linearGradient")) {
                ++gradients;
            } else if (xml.name() == QLatin1String("rect") || xml.name() == QLatin1String("path")) {
                ++shapes;
                arcs += a.value("d").count(QLatin1Char('a'));
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(gradients, 1);
        QVERIFY(arcs >= 4);
        QVERIFY2(shapes > 0 && shapes < 20, qPrintable(QString::number(shapes)));
    }
};

QTEST_MAIN(tst_programicons)
#include "tst_programicons.moc"
