/*
 * Finds the first MPEG audio frame of each listed file and compares the stream formats, then words
 * the result for the user. surveyStreams calls firstAudioFrame entry by entry and records list
 * indices in a StreamSurvey. The two message functions take that survey together with the same
 * list, since the indices mean nothing without it.
 */
#include "merge/StreamSurvey.h"

#include "mpeg/ByteSource.h"
#include "mpeg/FrameScanner.h"
#include "mpeg/Tags.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace merge {

namespace {

using trackfuse::mpeg::FrameHeader;

QString tr(const char* text)
{
    return QCoreApplication::translate("merge::StreamSurvey", text);
}

// Ordinary files show a frame within the first few kilobytes after the tag; a file that
// starts with junk gets a second, longer look.
constexpr qint64 kFirstLook = 16 * 1024;
// Also the limit of the search: a first frame that lies further than this behind the tag is not
// found, and the file counts as holding no MPEG audio.
constexpr qint64 kSecondLook = 256 * 1024;

std::optional<FrameHeader> firstFrameIn(const QByteArray& bytes)
{
    trackfuse::mpeg::MemorySource source({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size())});
    trackfuse::mpeg::FrameScanner scanner(source, 0, static_cast<std::uint64_t>(bytes.size()));
    if (const auto frame = scanner.next())
        return frame->header;
    return std::nullopt;
}

// The bit rate is not compared, so files that differ only in that count as one stream.
bool playsOn(const FrameHeader& first, const FrameHeader& next)
{
    return first.version == next.version && first.layer == next.layer &&
           first.sampleRate == next.sampleRate && first.channels() == next.channels();
}

QString entryName(const QStringList& entries, int index)
{
    return QFileInfo(entries.at(index)).fileName();
}

} // namespace

std::optional<FrameHeader> firstAudioFrame(const QString& path)
{
    // Only regular files are looked into: a pipe would hold the survey until its writer came.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Ten bytes are the fixed header of an ID3v2 tag, which states the tag's size. The search can
    // then seek past the tag, however large its pictures are, without reading it.
    const QByteArray head = file.read(10);
    const std::uint64_t tag =
        trackfuse::mpeg::id3v2Length({reinterpret_cast<const std::uint8_t*>(head.constData()),
                                      static_cast<std::size_t>(head.size())});
    // The second look starts again right after the tag instead of carrying on at 16 KiB, so a
    // frame lying across that edge is seen whole.
    for (const qint64 look : {kFirstLook, kSecondLook}) {
        if (!file.seek(static_cast<qint64>(tag)))
            return std::nullopt;
        const QByteArray bytes = file.read(look);
        if (const auto header = firstFrameIn(bytes))
            return header;
        // A short read means the file has ended, and a longer look would bring the same bytes
        // again.
        if (bytes.size() < look)
            break;
    }
    return std::nullopt;
}

// Each header is compared with the first one found, not with its neighbour, and only the first
// difference is kept. Take 44.1 kHz, a text file, 48 kHz: a plain join gets reference 0 and
// differs 2, while with everyEntryAudio the survey ends at the text file with notAudio 1 and
// differs still -1.
StreamSurvey surveyStreams(const QStringList& entries, bool everyEntryAudio)
{
    StreamSurvey survey;
    for (int i = 0; i < entries.size(); ++i) {
        const std::optional<FrameHeader> header = firstAudioFrame(entries.at(i));
        if (!header) {
            if (everyEntryAudio) {
                survey.notAudio = i;
                // Looked up only after no frame was found, to tell a file that is gone from one
                // that is there but holds no audio or cannot be opened.
                survey.missing = !QFileInfo::exists(entries.at(i));
                return survey;
            }
            continue;
        }
        if (survey.reference < 0) {
            survey.reference = i;
            survey.referenceFormat = *header;
        } else if (survey.differs < 0 && !playsOn(survey.referenceFormat, *header)) {
            survey.differs = i;
            survey.otherFormat = *header;
            // With everyEntryAudio the loop goes on, because a later file without audio must still
            // be found. Both notAudio and differs can then be set.
            if (!everyEntryAudio)
                return survey;
        }
    }
    return survey;
}

QString streamFormatText(const FrameHeader& header)
{
    using trackfuse::mpeg::Version;
    const QString version = header.version == Version::Mpeg1   ? QStringLiteral("MPEG-1")
                            : header.version == Version::Mpeg2 ? QStringLiteral("MPEG-2")
                                                               : QStringLiteral("MPEG-2.5");
    static const char* const layers[] = {"I", "II", "III"};
    // The clamp keeps the index inside the table for any layer value; layer 3 picks index 2,
    // "III".
    const QString layer = QLatin1String(layers[std::clamp(header.layer, 1, 3) - 1]);
    // Four significant digits without trailing zeros: 44100 gives "44.1", 22050 gives "22.05" and
    // 48000 gives "48".
    const QString rate = QString::number(header.sampleRate / 1000.0, 'g', 4);
    const QString channels = header.channels() == 1 ? tr("mono") : tr("stereo");
    return tr("%1 Layer %2, %3 kHz, %4").arg(version, layer, rate, channels);
}

// Call it only when survey.differs is set; reference is then set as well. At -1 the list access
// would be out of range. Indices count from 0, the entry numbers shown from 1.
QString mixedStreamsQuestion(const QStringList& entries, const StreamSurvey& survey)
{
    return tr("Entry %1, %2, is %3, but entry %4, %5, is %6.\n\n"
              "Players play such a join wrongly from that point on: at the wrong speed, or not "
              "at all. Merge anyway?")
        .arg(survey.differs + 1)
        .arg(entryName(entries, survey.differs), streamFormatText(survey.otherFormat))
        .arg(survey.reference + 1)
        .arg(entryName(entries, survey.reference), streamFormatText(survey.referenceFormat));
}

// Needs survey.notAudio to be set. It shows the whole path rather than the file name, and relies
// on what the survey saw instead of looking at the disk again.
QString notAudioMessage(const QStringList& entries, const StreamSurvey& survey)
{
    // A file that went away since it was listed is not a question of its format.
    if (survey.missing)
        return tr("Entry %1 does not exist:\n%2\n\n"
                  "It may have been moved or deleted after it was added to the list. Remove the "
                  "entry, or add the file again.")
            .arg(survey.notAudio + 1)
            .arg(entries.at(survey.notAudio));
    return tr("Entry %1 is not MPEG audio:\n%2\n\n"
              "A clean MP3 join can hold only MP3 files. Remove the entry, or turn off "
              "\"Clean MP3 join (one tag, chapters)\" in the list's menu to join the files "
              "byte for byte.")
        .arg(survey.notAudio + 1)
        .arg(entries.at(survey.notAudio));
}

} // namespace merge
