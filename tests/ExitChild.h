#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

// Runs this test executable again with `variable` set to `how`; its main then ends the program
// between printing "before exit" and "after exit". An exit that ends the process at once
// leaves only the first line and a clean exit status.
inline void verifyChildEndsAtOnce(const QString& variable, const QString& how)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, how);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QByteArray out = child.readAllStandardOutput();
    QVERIFY2(out.contains("before exit"), out.constData());
    QVERIFY2(!out.contains("after exit"), out.constData());
}
