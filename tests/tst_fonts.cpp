#include "engine/Fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QtTest>

// The fonts of the designs are drawn in the family Qt's own substitution would choose, in the
// same size, weight and cut.
class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { engine::installFontSubstitutes(); }

    void sameFaceAsQtsSubstitution_data()
    {
        QTest::addColumn<QFont>("designed");
        QTest::addColumn<QString>("installedFamily");
        QFont caption(QStringLiteral("Trebuchet MS"));
        caption.setPointSizeF(9.75);
        caption.setWeight(QFont::Bold);
        QTest::newRow("window caption") << caption << "DejaVu Sans";
        QTest::newRow("command button")
            << QFont(QStringLiteral("Tahoma"), 9) << "DejaVu Sans Condensed";
        QTest::newRow("band, smaller")
            << QFont(QStringLiteral("Tahoma"), 8) << "DejaVu Sans Condensed";
        QTest::newRow("file count") << QFont(QStringLiteral("MS Sans Serif"), 12) << "DejaVu Sans";
        QTest::newRow("name in other case")
            << QFont(QStringLiteral("tahoma"), 9) << "DejaVu Sans Condensed";
        QTest::newRow("family of the system")
            << QFont(QStringLiteral("DejaVu Sans Mono"), 10) << "DejaVu Sans Mono";
    }
    void sameFaceAsQtsSubstitution()
    {
        QFETCH(QFont, designed);
        QFETCH(QString, installedFamily);
        if (QFontInfo(designed).family() != installedFamily)
            QSKIP("the designed family or its substitute is installed differently here");
        const QFont drawn = engine::installedFont(designed);
        QCOMPARE(drawn.family(), installedFamily);
        QCOMPARE(drawn.pointSizeF(), designed.pointSizeF());
        QCOMPARE(drawn.weight(), designed.weight());
        const QFontInfo want(designed);
        const QFontInfo got(drawn);
        QCOMPARE(got.family(), want.family());
        QCOMPARE(got.styleName(), want.styleName());
        QCOMPARE(got.pixelSize(), want.pixelSize());
        QCOMPARE(
            QFontMetrics(drawn).horizontalAdvance(QStringLiteral("Add Mp3 File MERGE Exit")),
            QFontMetrics(designed).horizontalAdvance(QStringLiteral("Add Mp3 File MERGE Exit")));
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
