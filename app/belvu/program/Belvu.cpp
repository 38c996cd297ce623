// The archive browser: shows documents of the document-archive server beside the accounting
// program, one window per user.
#include "app/belvu/BelvuStart.h"

int main(int argc, char** argv)
{
    BelvuWebEngineVorbereiten();
    TBelvuApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Belvu"));
    return BelvuMain(app);
}
