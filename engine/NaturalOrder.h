#pragma once

#include <QStringList>
#include <QStringView>

#include <string_view>
#include <vector>

namespace engine {

// File-manager order for names: letters compared without regard to case, runs of digits
// compared by their value, so "track2" comes before "track10" and "a" before "B".
// Names equal under those rules fall back to plain code-unit order, so the order is total.
// Returns a negative number, zero or a positive number, as for strcmp.
int naturalCompare(QStringView a, QStringView b);

// Sorts names in place with naturalCompare.
void sortNaturally(QStringList& names);

// The same order for names given as bytes, when every name is ASCII: sets order to indexes
// into names, first name first. Returns false, leaving order as it was, when a name holds any
// other byte; such names need decoding first.
bool naturalOrderOfAscii(const std::vector<std::string_view>& names, std::vector<qsizetype>* order);

} // namespace engine
