// The translations: every text of the sources has a finished German translation that keeps its
// placeholders and access key, and under LANG=de_DE.UTF-8 (set by CTest) the window, its menus
// and --help are German, with numbers written as the sentence's language writes them.
#include "app/frmMerger.h"
#include "app/frmmain.h"
#include "controls/buttons/xpcmdbutton.h"
#include "engine/ListBox.h"
#include "engine/Translations.h"
#include "merge/MergedText.h"
#include "merge/StreamSurvey.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The macro has to expand to a string literal, because it is pasted into one at compile time.
// lupdate's working folder, the German .ts file and the design data are all found through this
// path.
const QString kSourceDir = QStringLiteral(TRACKFUSE_SOURCE_DIR);

struct Message
{
    QString translation;
    // Stays false unless the translation element carries no type attribute, so a message marked
    // unfinished is still in the catalogue and can be reported as such.
    bool finished = false;
};

// context + '\x1f' + source (+ '\x1f' + disambiguation) -> the message; obsolete and vanished
// ones are left out, since nothing shows them.
using Catalogue = QMap<QString, Message>;

// U+001F is not a legal character in XML 1.0, so it cannot occur in a context or source read from
// a .ts file, and splitting a key at it gives the parts back unambiguously.
QString key(const QString& context, const QString& source, const QString& disambiguation = {})
{
    QString k = context + QChar(0x1f) + source;
    if (!disambiguation.isEmpty())
        k += QChar(0x1f) + disambiguation;
    return k;
}

// A single pass over the XML, with the values read so far kept in locals. A context name holds for
// the messages after it until the next name, and a message is stored when its translation element
// arrives, so source and comment must come before translation, as they do in .ts files.
Catalogue readTs(const QString& path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    QString disambiguation;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                // The comment element is optional. Without this reset a message lacking one would
                // inherit the disambiguation of the message before it and be stored under a wrong
                // key.
                source.clear();
                disambiguation.clear();
                message = {};
            } else if (name == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (name == QLatin1String("comment")) {
                disambiguation = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                // The type has to be read first: readElementText moves the reader on to the end
                // tag, where the attributes are gone. It also accepts plain text only, so a child
                // element such as a plural form raises an error and ends in the qFatal below.
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                message.translation = xml.readElementText();
                message.finished = type.isEmpty();
                if (type != QLatin1String("obsolete") && type != QLatin1String("vanished"))
                    catalogue.insert(key(context, source, disambiguation), message);
            }
        }
    }
    // atEnd() is also true after a parse error, so only this check tells a complete file from one
    // that broke off halfway.
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return catalogue;
}

// The texts of the sources as they stand, read by lupdate itself into a fresh catalogue.
Catalogue textsOfTheSources(const QString& folder)
{
    // lupdate merges into a .ts file that already exists. Starting from a name not yet used in the
    // temporary folder leaves only texts that are in the sources now, all of them untranslated, so
    // just the keys of this catalogue are of use.
    const QString fresh = folder + QStringLiteral("/fresh.ts");
    QProcess lupdate;
    lupdate.setWorkingDirectory(kSourceDir);
    lupdate.start(QStringLiteral(LUPDATE_PATH),
                  {"-silent", "-locations", "none", "-extensions", "cpp,h", "-I", kSourceDir, "app",
                   "merge", "controls", "engine", "-ts", fresh});
    // A program that does not start and one that runs past two minutes both make waitForFinished
    // return false, and the exit code is then not looked at.
    if (!lupdate.waitForFinished(120000) || lupdate.exitCode() != 0)
        qFatal("lupdate failed: %s", lupdate.readAllStandardError().constData());
    return readTs(fresh);
}

// Only the numbers count, so %1 and %L1 are equal, and sorting lets a translation change the word
// order: "%1 of %2" and "%2 von %1" both give 1, 2. Repeats are kept, so using %1 twice gives 1, 1
// and does not match a source that uses it once.
QList<int> placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%L?(\\d+)"));
    QList<int> numbers;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        numbers << match.captured(1).toInt();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// How many access keys a caption marks: single "&"s, "&&" being a literal ampersand.
int accessKeys(QString text)
{
    // The pairs must go before counting: "A && &B" has three ampersands but marks one key.
    text.remove(QLatin1String("&&"));
    return int(text.count(QLatin1Char('&')));
}

// Gives the key in its portable form, "&Add" becoming "Alt+A", and an empty string for a caption
// that marks none.
QString accessKey(const QString& caption)
{
    return QKeySequence::mnemonic(caption).toString();
}

} // namespace

// The source texts, read once through lupdate, serve the first two tests. The tests that build
// windows or sentences in this process install the translation they need themselves, while the
// help test starts the built program and so depends only on the environment it passes on.
class tst_Translations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_Work.isValid());
    }

    void everyTextHasAGermanTranslation_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        const Catalogue& texts = sourceTexts();
        // Guards against a lupdate run that succeeds but finds next to nothing, which would leave
        // few rows and a test that passes without checking much.
        QVERIFY(texts.size() > 50);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QStringList parts = it.key().split(QChar(0x1f));
            const QString row = parts.at(0) + QStringLiteral(": ") + parts.at(1);
            QTest::newRow(qPrintable(row)) << parts.at(0) << parts.at(1);
        }
    }
    void everyTextHasAGermanTranslation()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        // Static, so the German file is parsed once and not again for each row.
        static const Catalogue german =
            readTs(kSourceDir + QStringLiteral("/translations/trackfuse_de.ts"));
        const auto found = german.constFind(key(context, source));
        QVERIFY2(found != german.cend(),
                 "not in translations/trackfuse_de.ts: run the update_translations target");
        // Must follow the check above, which leaves the function when nothing was found; the
        // iterator could not be dereferenced then.
        QVERIFY2(found->finished && !found->translation.isEmpty(), "the translation is unfinished");
        QCOMPARE(placeholders(found->translation), placeholders(source));
        // Compares how many keys are marked, not which letters, so the German text may choose a
        // letter of its own.
        QCOMPARE(accessKeys(found->translation), accessKeys(source));
    }

    // The captions of the design data are translated as the controls show them; each must be
    // among the texts lupdate sees.
    void everyDesignCaptionIsATranslatableText()
    {
        QFile design(kSourceDir + QStringLiteral("/app/frmmain.json"));
        QVERIFY(design.open(QIODevice::ReadOnly));
        const QJsonObject controls = QJsonDocument::fromJson(design.readAll()).object();
        const Catalogue& texts = sourceTexts();
        int captions = 0;
        for (auto it = controls.constBegin(); it != controls.constEnd(); ++it) {
            const QString caption = it->toObject().value(QLatin1String("caption")).toString();
            if (caption.isEmpty())
                continue;
            ++captions;
            // The lookup needs the context too, and the control's name decides it: names beginning
            // with "Command" are buttons, and the rest are looked up under the frame's class.
            const QString context = it.key().startsWith(QLatin1String("Command"))
                                        ? QStringLiteral("xpcmdbutton")
                                        : QStringLiteral("xp_canvas");
            QVERIFY2(texts.contains(key(context, caption)), qPrintable(caption));
        }
        // JSON that does not parse gives an empty object and a loop that checks nothing; the fixed
        // count catches that. It has to be changed along with the number of captions in the design
        // data.
        QCOMPARE(captions, 5);
    }

    // LANG=de_DE.UTF-8 picks the German translation; the stored captions stay the source texts.
    void theWindowIsGerman()
    {
        QVERIFY(engine::installTranslations());
        frmmain window;
        QCOMPARE(window.Label1->text(), QString("Dateien: 0"));
        QCOMPARE(window.windowTitle(), QString("Trackfuse"));
        QCOMPARE(window.lstFiles->accessibleName(), QString("Zu verbindende Dateien"));
        QCOMPARE(window.AddFile.DialogTitle, QString("Datei hinzufügen"));
        QCOMPARE(window.Command3->Caption(), QString("&Add Mp3 File"));
        QSet<QString> keys;
        for (const xpcmdbutton* button :
             {window.Command1, window.Command2, window.Command3, window.Command4}) {
            const QString shown = button->ShownCaption();
            QVERIFY2(shown != button->Caption(), qPrintable(shown));
            keys << accessKey(shown);
        }
        // One access key for each button, none twice.
        QCOMPARE(keys.size(), 4);
        // One button without a key would still leave four distinct entries, the empty string being
        // one of them, so the count alone is not enough.
        QVERIFY(!keys.contains(QString()));
    }

    // In every menu, no two entries answer the same letter; shortcuts are named the German way.
    void menuAccessKeysDoNotClash()
    {
        QVERIFY(engine::installTranslations());
        frmmain window;
        frmMerger holder(window);
        QCOMPARE(holder.menuRemAll->text(), QString("Alle entfernen"));
        QCOMPARE(holder.menuRemAll->shortcut().toString(QKeySequence::NativeText), QString("Entf"));
        QCOMPARE(holder.menu1AddFile->text(), QString("MP3-&Datei hinzufügen"));
        QCOMPARE(holder.menu1AddFile->shortcut().toString(QKeySequence::NativeText),
                 QString("Strg+A"));
        for (const QWidget* menu : std::initializer_list<const QWidget*>{
                 holder.menuBar, holder.menuFile, holder.menuHelp, holder.menu1}) {
            QStringList keys;
            for (const QAction* action : menu->actions())
                if (action->isVisible() && !accessKey(action->text()).isEmpty())
                    keys << accessKey(action->text());
            // The set drops repeats and the list keeps them: two entries on Alt+D give sizes 1 and
            // 2, and the failure message lists the keys. Hidden entries and those without a key
            // were left out above.
            const QSet<QString> distinct(keys.cbegin(), keys.cend());
            QVERIFY2(distinct.size() == keys.size(),
                     qPrintable(menu->objectName() + ": " + keys.join(' ')));
        }
    }

    // Numbers follow the sentence: German numbers in a German sentence, with the user's own
    // country's conventions, and English numbers in a sentence left in English, whatever the
    // system's locale (here German).
    void numbersFollowTheSentence_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("translated");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("rate");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << true << "95,51 KiB"
                                << "44,1 kHz";
        QTest::newRow("Swiss German")
            << QLocale(QLocale::German, QLocale::Switzerland) << true << "95.51 KiB"
            << "44.1 kHz";
        QTest::newRow("untranslated French")
            << QLocale(QLocale::French, QLocale::France) << false << "95.51 KiB"
            << "44.1 kHz";
    }
    void numbersFollowTheSentence()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, translated);
        QFETCH(QString, size);
        QFETCH(QString, rate);
        // Checked before each row installs its own locale: the French row proves something only if
        // the default locale is German, with a decimal comma that could slip into the English
        // sentence.
        QCOMPARE(QLocale().language(), QLocale::German);
        QCOMPARE(engine::installTranslations(locale), translated);
        // 97,802 bytes divided by 1024 are 95.509..., shown as 95.51 or 95,51 KiB; below, 44,100
        // Hz become 44.1 or 44,1 kHz.
        const QString merged = merge::mergedText(2, "/music/mix.mp3", 97'802, -1);
        QVERIFY2(merged.endsWith("(" + size + ")"), qPrintable(merged));
        QCOMPARE(merged.startsWith("Merged 2 files"), !translated);
        trackfuse::mpeg::FrameHeader header;
        header.sampleRate = 44'100;
        const QString format = merge::streamFormatText(header);
        QVERIFY2(format.contains(rate), qPrintable(format));
    }

    // The real program, without a display: its help and its complaint are German, Qt's own
    // headings too, and every line of the help fits in 80 columns.
    void helpIsGerman_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList{"--help"}
                                << "Aufruf: trackfuse [Optionen] [DATEI...]";
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << "trackfuse: unbekannte Option „--bogus“";
    }
    void helpIsGerman()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        QProcess program;
        // The rest of the environment is passed on, LANG included, which is what makes the child
        // process German. Only the variables that could lead it to a display or name a platform
        // plugin are taken out.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        program.setProcessEnvironment(environment);
        program.start(TRACKFUSE_PATH, arguments);
        QVERIFY(program.waitForFinished(60000));
        // Both streams are joined, standard output first, so the same first-line check serves the
        // help and the complaint whichever stream they use.
        const QString out =
            QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        const QStringList lines = out.split('\n');
        QCOMPARE(lines.first(), firstLine);
        if (arguments.first() == "--help") {
            QCOMPARE(program.exitCode(), 0);
            QVERIFY2(out.contains("\nOptionen:\n"), "Qt's own translations are loaded");
            // Counted after decoding from UTF-8, so an umlaut takes one column and not two bytes.
            for (const QString& line : lines)
                QVERIFY2(line.size() <= 80, qPrintable(line));
        }
    }

private:
    // An empty catalogue means "not read yet", so the slow lupdate run happens on the first call
    // and later callers get the stored result. The reference stays valid as long as the test
    // object lives.
    const Catalogue& sourceTexts()
    {
        if (m_SourceTexts.isEmpty())
            m_SourceTexts = textsOfTheSources(m_Work.path());
        return m_SourceTexts;
    }

    QTemporaryDir m_Work;
    Catalogue m_SourceTexts;
};

// The tests build real widgets, which need the application object that this main creates.
QTEST_MAIN(tst_Translations)

#include "tst_translations.moc"
