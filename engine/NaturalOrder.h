#pragma once

#include <QStringList>
#include <QStringView>

namespace engine {

// File-manager order for names: letters compared without regard to case, runs of digits
// compared by their value, so "track2" comes before "track10" and "a" before "B".
// Names equal under those rules fall back to plain code-unit order, so the order is total.
// Returns a negative number, zero or a positive number, as for strcmp.
int naturalCompare(QStringView a, QStringView b);

// Sorts names in place with naturalCompare.
void sortNaturally(QStringList& names);

} // namespace engine
