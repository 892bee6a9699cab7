#pragma once

#include "mpeg/FrameHeader.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace merge {

// What the first audio frames of a list's files say before they are joined: which file, if
// any, holds no MPEG audio, and which is the first whose stream a player could not carry on
// from the ones before (another MPEG version, layer, sample rate or channel count).
struct StreamSurvey
{
    int notAudio = -1;    // index of the first file without MPEG audio, when that stops a join
    bool missing = false; // that file does not exist (any more)
    int reference = -1;   // index of the first file with MPEG audio
    int differs = -1;     // index of the first file whose stream differs from the reference's
    trackfuse::mpeg::FrameHeader referenceFormat;
    trackfuse::mpeg::FrameHeader otherFormat;

    bool needsAnswer() const { return notAudio >= 0 || differs >= 0; }
};

// The header of the file's first audio frame (after an ID3v2 tag and any header frame's
// neighbours), or nullopt when the first part of the file holds no MPEG audio. Reads a few
// kilobytes at most for an ordinary MP3 file.
std::optional<trackfuse::mpeg::FrameHeader> firstAudioFrame(const QString& path);

// Reads the first frame of every entry. `everyEntryAudio`: a file without MPEG audio is
// reported and ends the survey (a clean join cannot hold it); otherwise such files are passed
// over, as a plain join copies them unchanged.
StreamSurvey surveyStreams(const QStringList& entries, bool everyEntryAudio);

// A stream's format in words: "MPEG-1 Layer III, 44.1 kHz, stereo".
QString streamFormatText(const trackfuse::mpeg::FrameHeader& header);

// The question asked before a join of mixed streams, naming the first file that differs.
QString mixedStreamsQuestion(const QStringList& entries, const StreamSurvey& survey);
// Why a clean join cannot be made of these files, naming the first file without MPEG audio,
// or saying that it does not exist when it has gone (`missing`).
QString notAudioMessage(const QStringList& entries, const StreamSurvey& survey);

} // namespace merge

Q_DECLARE_METATYPE(merge::StreamSurvey)
