#pragma once
// Lets shown windows and worker threads work until a condition holds (at most ten seconds).

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <functional>

inline bool DiensteTestWartenBis(const std::function<bool()>& bedingung)
{
    QElapsedTimer t;
    t.start();
    while (!bedingung() && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return bedingung();
}
