// The program icon as the desktop sees it: one PNG per size of the icon theme and a scalable
// picture, all made from the 32 x 32 design.

#include <QFile>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>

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

    // Every pixel of an enlarged icon is the design's pixel under it; at whole multiples that
    // makes each design pixel a square block, so the icon stays crisp.
    void enlargedPixelForPixel_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void enlargedPixelForPixel()
    {
        QFETCH(int, size);
        const QImage img = icon(size);
        QCOMPARE(img.size(), QSize(size, size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb want = seen(m_Design.pixel(x * 32 / size, y * 32 / size));
                const QRgb got = seen(img.pixel(x, y));
                if (got != want)
                    QCOMPARE(describe(x, y, got), describe(x, y, want));
            }
    }

    // The scalable icon is the design's grid of squares: painting its rectangles on a 32 x 32
    // grid gives back the design exactly.
    void scalableIconIsTheDesign()
    {
        QFile file(assetPath("program_icon.svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QImage painted(32, 32, QImage::Format_ARGB32);
        painted.fill(0);
        int rects = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("svg")) {
                QCOMPARE(a.value("viewBox").toString(), QString("0 0 32 32"));
                QCOMPARE(a.value("shape-rendering").toString(), QString("crispEdges"));
                continue;
            }
            QCOMPARE(xml.name().toString(), QString("rect"));
            ++rects;
            const int x = a.value("x").toInt(), y = a.value("y").toInt();
            const int w = a.value("width").toInt(), h = a.value("height").toInt();
            const QString fill = a.value("fill").toString();
            QVERIFY2(fill.size() == 7 && fill.startsWith('#'), qPrintable(fill));
            const QRgb c = 0xff000000u | fill.mid(1).toUInt(nullptr, 16);
            QVERIFY(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= 32 && y + h <= 32);
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i)
                    painted.setPixel(i, j, c);
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(rects > 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb want = seen(m_Design.pixel(x, y)), got = seen(painted.pixel(x, y));
                if (got != want)
                    QCOMPARE(describe(x, y, got), describe(x, y, want));
            }
    }
};

QTEST_MAIN(tst_programicons)
#include "tst_programicons.moc"
