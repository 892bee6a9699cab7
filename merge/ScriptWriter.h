#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;

namespace merge {

// Writes a merge script away from the window's thread. On a busy disk the write, and above all
// the flush that makes the file durable, can take seconds; the window stays live meanwhile. The
// first of the given paths that takes the whole text is used.
class ScriptWriter : public QObject
{
    Q_OBJECT

public:
    // Writes bytes to path and returns an empty text, or the reason it could not, in plain words.
    using WriteFunction = std::function<QString(const QString& path, const QByteArray& bytes)>;

    explicit ScriptWriter(QObject* parent = nullptr);
    // Waits for a write still under way, so that nothing outlives the writer half-done.
    ~ScriptWriter() override;

    // Runs on the writing thread first; true holds the script back (Held instead of Written).
    using HoldFunction = std::function<bool()>;

    // folderToMake, when given, is made first where it is missing (the user's data folder).
    void start(const QStringList& paths, const QByteArray& bytes,
               const QString& folderToMake = QString(), const HoldFunction& hold = {});
    bool isWriting() const { return m_Writing; }

    // Stands in for the file system in tests; an empty function restores the real one.
    static void setWriteFunction(WriteFunction write);

Q_SIGNALS:
    void Written(const QString& path);
    // The last path tried, and the reason it gave.
    void Refused(const QString& path, const QString& reason);
    // The hold function kept the script back; nothing was written.
    void Held();

private:
    void finish();

    std::unique_ptr<QThread> m_Thread;
    bool m_Writing = false;
    // Set by the writing thread before it ends; read only once it has.
    QString m_Path;
    QString m_Tried;
    QString m_Reason;
    bool m_Held = false;
};

} // namespace merge
