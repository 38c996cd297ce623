#pragma once
// A second workstation for the multi-process tests: this test program started again with a
// filter that runs only its command loop. Commands go in as lines; answers come back as lines
// marked '@', everything else is the program's own output.

#include "base/utils/Rtl.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <functional>
#include <iostream>
#include <memory>
#include <string>

inline bool ZweiterPlatzStarten(std::unique_ptr<QProcess>& platz, const QString& filter, const QString& ordnerVariable,
                                const QString& ordner)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(ordnerVariable, ordner);
    platz = std::make_unique<QProcess>();
    platz->setProcessEnvironment(env);
    platz->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    platz->start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), {QStringLiteral("--gtest_filter=") + filter});
    return platz->waitForStarted(30000);
}

inline QString ZweiterPlatzBefehl(QProcess& platz, const QString& text)
{
    platz.write((text + QLatin1Char('\n')).toUtf8());
    for (;;) {
        QByteArray zeile;
        while (!zeile.endsWith('\n') && (platz.state() == QProcess::Running || platz.bytesAvailable() > 0)) {
            if (!platz.canReadLine())
                platz.waitForReadyRead(1000);
            zeile += platz.readLine();
        }
        if (zeile.isEmpty() || zeile.startsWith('@'))
            return QString::fromUtf8(zeile.mid(1)).trimmed();
    }
}

inline void ZweiterPlatzBeenden(std::unique_ptr<QProcess>& platz)
{
    if (platz && platz->state() == QProcess::Running) {
        platz->write("ende\n");
        if (!platz->waitForFinished(30000))
            platz->kill();
    }
}

// The second workstation's side: one command per line of the input, its words split at ':',
// answered by antwort (a raised error as "fehler:<message>"), each answer a line marked '@';
// "ende" or the end of the input stops it.
inline void ZweiterPlatzBefehle(const std::function<QString(const QStringList& w)>& antwort)
{
    std::string zeile;
    while (std::getline(std::cin, zeile)) {
        const QStringList w = QString::fromStdString(zeile).split(QLatin1Char(':'));
        if (w.value(0) == QLatin1String("ende"))
            break;
        QString a;
        try {
            a = antwort(w);
        } catch (const Exception& e) {
            a = QStringLiteral("fehler:") + e.Message();
        }
        std::cout << '@' << a.toStdString() << std::endl;
    }
}
