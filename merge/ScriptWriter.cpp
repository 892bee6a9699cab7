/*
 * Writes bytes to the first path that takes them, on a thread of its own. start() resets the
 * result members, the thread fills them, and finish(), queued back to this object's thread, waits
 * for the thread, reads them and emits one signal. That order stands in for a lock.
 */
#include "merge/ScriptWriter.h"

#include "merge/ScriptFile.h"

#include <QDir>
#include <QThread>

namespace merge {

namespace {

ScriptWriter::WriteFunction& writeFunction()
{
    static ScriptWriter::WriteFunction function;
    return function;
}

} // namespace

ScriptWriter::ScriptWriter(QObject* parent)
    : QObject(parent)
{
}

ScriptWriter::~ScriptWriter()
{
    // The thread writes to this object's members, and destroying a QThread that still runs aborts
    // the program.
    if (m_Thread)
        m_Thread->wait();
}

void ScriptWriter::setWriteFunction(WriteFunction write)
{
    writeFunction() = std::move(write);
}

void ScriptWriter::start(const QStringList& paths, const QByteArray& bytes,
                         const QString& folderToMake, const HoldFunction& hold)
{
    Q_ASSERT(!m_Writing);
    if (m_Thread)
        m_Thread->wait();
    m_Writing = true;
    m_Path.clear();
    m_Tried.clear();
    m_Reason.clear();
    m_Held = false;
    // Copied before the thread starts, so a later setWriteFunction does not touch a write under
    // way.
    const WriteFunction write =
        writeFunction() ? writeFunction() : WriteFunction(writeFileAtomically);
    m_Thread.reset(QThread::create([this, paths, bytes, write, folderToMake, hold] {
        // Asked before the folder is made, so a script held back creates none.
        if (hold && hold()) {
            m_Held = true;
            return;
        }
        if (!folderToMake.isEmpty())
            QDir().mkpath(folderToMake);
        for (const QString& path : paths) {
            m_Tried = path;
            m_Reason = write(path, bytes);
            if (m_Reason.isEmpty()) {
                m_Path = path;
                return;
            }
        }
    }));
    // Queued to this object's thread: the outcome is reported where the window lives.
    connect(m_Thread.get(), &QThread::finished, this, &ScriptWriter::finish, Qt::QueuedConnection);
    m_Thread->start();
}

void ScriptWriter::finish()
{
    m_Thread->wait();
    m_Writing = false;
    if (m_Held)
        Q_EMIT Held();
    else if (m_Path.isEmpty())
        Q_EMIT Refused(m_Tried, m_Reason);
    else
        Q_EMIT Written(m_Path);
}

} // namespace merge
