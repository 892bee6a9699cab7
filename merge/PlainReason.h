#pragma once

#include <QString>

namespace merge {

// What a system error number means for the user, in the plain words of the program's other
// messages; empty for 0 and for numbers that say nothing more than that an error occurred.
QString plainReason(int error);

} // namespace merge
