/*
 * Turns one line of text from the interpreter into a ProgressLine by cutting blank-separated
 * fields off its front. The keyword decides which fields must follow. The kind is set only once
 * the required fields have been read, so a line that falls short comes back as Unknown.
 */
#include "merge/ProgressLine.h"

#include <QFile>

#include <limits>

namespace merge {

namespace {

// Splits off the next blank-separated field; the rest stays in text.
QByteArray takeField(QByteArray& text)
{
    // Each blank ends a field, so two in a row give an empty field, which the number readers
    // refuse.
    const qsizetype blank = text.indexOf(' ');
    QByteArray field = blank < 0 ? text : text.left(blank);
    text = blank < 0 ? QByteArray() : text.mid(blank + 1);
    return field;
}

bool takeNumber(QByteArray& text, qint64& number)
{
    const QByteArray field = takeField(text);
    bool ok = false;
    number = field.toLongLong(&ok);
    // toLongLong accepts a leading plus sign, which is refused here. A minus sign passes, so
    // callers that need a count check the range themselves.
    return ok && !field.isEmpty() && field.front() != '+';
}

bool takeCount(QByteArray& text, int& number)
{
    qint64 wide = 0;
    if (!takeNumber(text, wide) || wide < 0 || wide > std::numeric_limits<int>::max())
        return false;
    number = static_cast<int>(wide);
    return true;
}

} // namespace

ProgressLine parseProgressLine(const QByteArray& text)
{
    ProgressLine parsed;
    QByteArray rest = text;
    if (rest.endsWith('\r'))
        rest.chop(1);
    const QByteArray keyword = takeField(rest);

    if (keyword == "source") {
        if (takeCount(rest, parsed.line) && takeCount(rest, parsed.source) &&
            takeNumber(rest, parsed.value)) {
            parsed.kind = ProgressLine::Kind::Source;
            parsed.path = QFile::decodeName(rest);
        }
    } else if (keyword == "bytes") {
        if (takeNumber(rest, parsed.value) && parsed.value >= 0 && rest.isEmpty())
            parsed.kind = ProgressLine::Kind::Bytes;
    } else if (keyword == "length") {
        if (takeNumber(rest, parsed.value) && parsed.value >= 0 && rest.isEmpty())
            parsed.kind = ProgressLine::Kind::Length;
    } else if (keyword == "gap") {
        if (takeCount(rest, parsed.line) && takeCount(rest, parsed.source)) {
            parsed.reason = takeField(rest);
            if (!parsed.reason.isEmpty()) {
                parsed.kind = ProgressLine::Kind::Gap;
                parsed.path = QFile::decodeName(rest);
            }
        }
    } else if (keyword == "fail") {
        if (takeCount(rest, parsed.line) && takeCount(rest, parsed.source)) {
            parsed.reason = takeField(rest);
            if (!parsed.reason.isEmpty() && takeCount(rest, parsed.error)) {
                parsed.kind = ProgressLine::Kind::Fail;
                parsed.path = QFile::decodeName(rest);
            }
        }
    } else if (keyword == "done" && rest.isEmpty()) {
        parsed.kind = ProgressLine::Kind::Done;
    } else if (keyword == "stopped" && rest.isEmpty()) {
        parsed.kind = ProgressLine::Kind::Stopped;
    }
    // Fields may already be filled when a line is refused: "bytes 12 x" has set value to 12. A
    // fresh object keeps such leftovers from the caller.
    if (parsed.kind == ProgressLine::Kind::Unknown)
        return ProgressLine{};
    return parsed;
}

} // namespace merge
