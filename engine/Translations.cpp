#include "engine/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace engine {

namespace {

struct Loaded
{
    std::unique_ptr<QTranslator> qt;
    std::unique_ptr<QTranslator> ours;
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);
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

} // namespace

bool installTranslations(const QLocale& locale)
{
    Loaded& now = loaded();
    // Removed from the application as they are destroyed.
    now.qt.reset();
    now.ours.reset();
    now.qt = load(locale, QStringLiteral("qt"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    now.ours = load(locale, QStringLiteral("trackfuse"), QStringLiteral(":/i18n"));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (now.ours) {
        // A translation for the language, not the country, keeps the user's own conventions.
        const QLocale translation(now.ours->language());
        now.locale = translation.language() == locale.language() ? locale : translation;
    } else {
        now.locale = locale.language() == QLocale::English ? locale : english;
    }
    return now.ours != nullptr;
}

QLocale textLocale()
{
    return loaded().locale;
}

} // namespace engine
