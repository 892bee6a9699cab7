#pragma once

#include <QLocale>

namespace engine {

// Loads Qt's own translations and the program's for the locale's languages, in place of any
// loaded before. Needs the application object; a QCoreApplication is enough (--help).
// Returns whether the program's texts are translated.
bool installTranslations(const QLocale& locale = QLocale());

// The locale for numbers inside the program's sentences: the user's when the sentences are in
// the user's language, English when they stayed in English, so that a sentence never mixes
// English words with German numbers.
QLocale textLocale();

} // namespace engine
