/*
 * Checks that engine::installedFont turns a font as designed into one that names the family really
 * installed, with size and weight kept, and that engine::InstalledFontLabel paints the same pixels
 * as a QLabel. The substitutes are registered once, before the first row runs. Slots ending in
 * _data fill a table, and the slot of the same name then runs once per row. Qt's own handling of
 * the designed font, seen through QFontInfo and a plain QLabel, is the reference.
 */
#include "engine/Fonts.h"
#include "engine/InstalledFontLabel.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QtTest>

// The fonts of the designs are drawn in the family Qt's own substitution would choose, in the
// same size, weight and cut.
class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once ahead of the other slots, so the substitutes are known before a row
    // resolves its font.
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
        // QFontInfo reports the family Qt matched, not the one asked for. Where that differs from
        // the row's family the machine has other fonts, so the row is skipped instead of failing.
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
        // Equal names and sizes could still hide another cut, so the width of a sample text is
        // compared too.
        QCOMPARE(
            QFontMetrics(drawn).horizontalAdvance(QStringLiteral("Add Mp3 File MERGE Exit")),
            QFontMetrics(designed).horizontalAdvance(QStringLiteral("Add Mp3 File MERGE Exit")));
    }

    // A label of the designs measures and draws exactly as a plain label in the same font.
    void labelLooksAsAPlainLabel_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("alignment");
        QFont caption(QStringLiteral("Trebuchet MS"));
        caption.setPointSizeF(9.75);
        caption.setWeight(QFont::Bold);
        const QFont count(QStringLiteral("MS Sans Serif"), 12);
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("window caption") << caption << "Trackfuse" << true << left;
        QTest::newRow("file count") << count << "Files: 32767" << true << left;
        QTest::newRow("disabled") << count << "Files: 0" << false << left;
        QTest::newRow("tab and ampersand") << count << "A\tB & C" << true << left;
        QTest::newRow("centred, wider than its text")
            << count << "Files: 3" << true << int(Qt::AlignCenter);
    }
    void labelLooksAsAPlainLabel()
    {
        QFETCH(QFont, font);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(int, alignment);
        QWidget parent;
        QLabel plain(text, &parent);
        engine::InstalledFontLabel ours(text, &parent);
        // Both labels get the same calls in the same order, so a difference in the pictures comes
        // from the label class alone.
        for (QLabel* label : {static_cast<QLabel*>(&plain), static_cast<QLabel*>(&ours)}) {
            label->setFont(font);
            label->setEnabled(enabled);
            label->setAlignment(Qt::Alignment(alignment));
            label->adjustSize();
            // adjustSize leaves no room to spare, so centring would not show. Only the
            // Qt::AlignCenter row has this flag and grows by 40 by 10 pixels.
            if (alignment & Qt::AlignHCenter)
                label->resize(label->width() + 40, label->height() + 10);
        }
        // The label must still report the font it was given, whatever family it draws with.
        QCOMPARE(ours.font(), font);
        QCOMPARE(ours.sizeHint(), plain.sizeHint());
        QCOMPARE(ours.size(), plain.size());
        const QImage want = plain.grab().toImage();
        const QImage got = ours.grab().toImage();
        QCOMPARE(got, want);
        // Text was drawn at all: not every pixel is the background's.
        bool inked = false;
        for (int y = 0; y < got.height() && !inked; ++y)
            for (int x = 0; x < got.width() && !inked; ++x)
                inked = got.pixel(x, y) != got.pixel(0, 0);
        QVERIFY(inked);
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
