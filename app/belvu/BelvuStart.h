#pragma once
// The archive browser's start: one window per user; a later start hands its request to the
// running one and ends.

#include <QtWidgets/QApplication>

// The application: a failure raised in an event handler of the running window is logged and
// otherwise ignored.
class TBelvuApplication : public QApplication {
public:
    TBelvuApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The web engine's switches this process needs: no sandbox when run as root (the engine refuses
// it), no GPU without a display server. Must run before the application object exists.
void BelvuWebEngineVorbereiten();

// The program: arguments as on the command line (URL or "-CLOSE", optionally "/nopopup").
int BelvuMain(TBelvuApplication& app);
