#include "engine/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <optional>

namespace engine {

namespace {

struct Loaded
{
    std::unique_ptr<QTranslator> qt;
    std::unique_ptr<QTranslator> ours;
    std::optional<QLocale> locale; // none before the first installTranslations()
};

Loaded& loaded()
{
    static Loaded instance;
    return instance;
}

// The translator is kept only when a file for one of the locale's languages was found.
std::unique_ptr<QTranslator> load(const QLocale& locale, const QString& name, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

// Sentences left in English: the C locale writes numbers the English way too, without
// grouping digits.
QLocale untranslatedLocale(const QLocale& locale)
{
    const bool english = locale.language() == QLocale::English || locale.language() == QLocale::C;
    return english ? locale : QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

bool installTranslations(const QLocale& locale)
{
    Loaded& now = loaded();
    // Removed from the application as they are destroyed.
    now.qt.reset();
    now.ours.reset();
    now.qt = load(locale, QStringLiteral("qt"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    now.ours = load(locale, QStringLiteral("trackfuse"), QStringLiteral(":/i18n"));
    if (now.ours) {
        // A translation for the language, not the country, keeps the user's own conventions.
        const QLocale translation(now.ours->language());
        now.locale = translation.language() == locale.language() ? locale : translation;
    } else {
        now.locale = untranslatedLocale(locale);
    }
    return now.ours != nullptr;
}

QLocale textLocale()
{
    return loaded().locale.value_or(untranslatedLocale(QLocale()));
}

} // namespace engine
