// Reading stored fonts: the weight that comes out is the one that was written.
#include "engine/PropertyBag.h"

#include <QTest>

class tst_PropertyBag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontWeight_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("weight");
        // The ten-field form that older Qt wrote, on its 0 to 99 scale.
        QTest::newRow("old form, old scale, normal") << "Tahoma,9,-1,5,50,0,0,0,0,0" << 400;
        QTest::newRow("old form, old scale, bold") << "Tahoma,9,-1,5,75,0,0,0,0,0" << 700;
        // Ten fields with a weight only today's scale has: kept as written, not read as 900.
        QTest::newRow("old form, new scale, 400") << "Tahoma,9,-1,5,400,0,0,0,0,0" << 400;
        QTest::newRow("old form, new scale, 700") << "Tahoma,9,-1,5,700,0,0,0,0,0" << 700;
        QTest::newRow("today's form, 400") << "Tahoma,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1" << 400;
        QTest::newRow("today's form, 600") << "Tahoma,9,-1,5,600,0,0,0,0,0,0,0,0,0,0,1" << 600;
    }
    void fontWeight()
    {
        QFETCH(QString, stored);
        QFETCH(int, weight);
        const QFont font = engine::PropertyBag::toFont(stored, QFont());
        QCOMPARE(font.family(), QString("Tahoma"));
        QCOMPARE(font.pointSize(), 9);
        QCOMPARE(int(font.weight()), weight);
    }

    void unreadableFontGivesTheFallback()
    {
        QFont fallback(QStringLiteral("Serif"), 13);
        QCOMPARE(engine::PropertyBag::toFont(QStringLiteral(""), fallback), fallback);
    }
};

QTEST_MAIN(tst_PropertyBag)
#include "tst_propertybag.moc"
