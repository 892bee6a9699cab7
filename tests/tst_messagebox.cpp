/*
 * Gives engine::setMessageText() texts with long and short paths and long sentences, then reads
 * back the lines the box holds. Each line is compared with a pattern in which an asterisk stands
 * for any text, and lines that begin with a slash are also measured against the allowed width.
 */
#include "engine/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

namespace {

const QString kDeep = QStringLiteral("/home/someone/Music/Collections/Various Artists/The Very "
                                     "Long Compilation Title, Disc One of Several/");

} // namespace

// A message box shows every line of its text within its width: a path too long for it loses
// the middle of its folders, never its start or its file name; sentences wrap as they are.
class tst_MessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longPathsShortenedInTheMiddle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines"); // how each shown line starts and ends: "start…end"
        // The 200 letters form one folder name without a blank, so word wrapping alone could not
        // fit it.
        const QString longFolder = kDeep + QString(200, 'f') + "/";
        // A lone asterisk accepts any line; here it stands for the empty lines between the
        // paragraphs, which must be kept.
        QTest::newRow("read-only output")
            << "The merge failed while writing the output file:\n" + longFolder +
                   "the mix.mp3\n\nThe output file cannot be made or replaced there.\nThe disk "
                   "or folder is read-only.\n\nNo output file was made."
            << QStringList{"The merge failed while writing the output file:*",
                           "/home/someone/*/the mix.mp3",
                           "*",
                           "The output file cannot*",
                           "The disk or folder is read-only.",
                           "*",
                           "No output file was made."};
        QTest::newRow("entry with blanks in its folders")
            << "The merge failed at entry 12 of the list:\n" + kDeep + kDeep + "track.mp3"
            << QStringList{"The merge failed at entry 12 of the list:", "/home/*/track.mp3"};
        QTest::newRow("short path whole")
            << "The merge failed at entry 1 of the list:\n/m/a.mp3"
            << QStringList{"The merge failed at entry 1 of the list:", "/m/a.mp3"};
        QTest::newRow("long sentence left to wrap")
            << QString("The file does not exist. It may have been moved or deleted after it was "
                       "added to the list. ")
                   .repeated(3)
            << QStringList{"The file does not exist.*added to the list. "};
    }
    void longPathsShortenedInTheMiddle()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QMessageBox box(QMessageBox::Critical, "Trackfuse", QString(), QMessageBox::Ok);
        engine::setMessageText(box, text);
        // This is the name Qt itself gives the label with the text. Its font decides how wide a
        // line comes out.
        const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
        QVERIFY(label);
        const QStringList shown = box.text().split('\n');
        // Equal counts show that no path was split and no line dropped.
        QCOMPARE(shown.size(), lines.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QString& line = shown.at(i);
            const QString start = lines.at(i).section('*', 0, 0);
            const QString end = lines.at(i).contains('*') ? lines.at(i).section('*', -1) : "";
            QVERIFY2(line.startsWith(start) && line.endsWith(end), qPrintable(line));
            if (!lines.at(i).contains('*'))
                QCOMPARE(line, lines.at(i));
            // Sentences are not measured, as the label wraps them.
            if (line.startsWith('/'))
                QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= engine::kMessageLineWidth,
                         qPrintable(line));
        }
        // Shown as plain text: a path may hold what rich text would take for markup.
        QCOMPARE(box.textFormat(), Qt::PlainText);
    }
};

// Widgets and font metrics need a full QApplication, which this macro creates.
QTEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"
