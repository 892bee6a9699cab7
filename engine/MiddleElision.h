#pragma once

#include <QFontMetrics>
#include <QString>

namespace engine {

// A path shortened to a width: whole when it fits; otherwise the middle of its folders gives way
// so that its start and its file name stay. Only a file name wider than the width itself is
// shortened in its own middle.
QString elidePath(const QString& path, const QFontMetrics& metrics, int width);

// A message's text with every line that cannot be wrapped at a blank (a path, or a line that
// starts like one) and is wider than the width shortened as a path; other lines are left to
// wrap.
QString elideUnbreakableLines(const QString& text, const QFontMetrics& metrics, int width);

} // namespace engine
