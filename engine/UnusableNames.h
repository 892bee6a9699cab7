#pragma once

#include <QByteArrayList>
#include <QCoreApplication>
#include <QString>

namespace engine {

// File names whose bytes are not valid UTF-8, such as a Latin-1 "caf\xE9.mp3" from an old disk.
// Such a name cannot be shown, typed or written into the merge script as the same bytes, so
// wherever names are listed (Add Folder, the command line) it is skipped, and the user is told
// how many and which, each byte that is not UTF-8 shown as \xE9.
class UnusableNames
{
    Q_DECLARE_TR_FUNCTIONS(UnusableNames)

public:
    static bool usable(const QByteArray& name);
    // The name as text: its valid UTF-8 as it is, every other byte as \xHH.
    static QString shown(const QByteArray& name);
    // Why one such name is left out, for a line "NAME: why".
    static QString reason();
    // The message that counts the skipped names and shows them, one a line (the first few
    // of a great many); empty for none.
    static QString message(const QByteArrayList& names);
};

} // namespace engine
