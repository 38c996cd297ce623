// The archive browser: shows documents of the document-archive server beside the accounting
// program, one window per user.
#include "app/belvu/BelvuStart.h"

// Under the address sanitizer (the checked build) the web engine's own library frees some of its
// objects with a smaller sized delete and keeps its profile and font caches to the end; neither
// is this program's memory, so only these reports are left out.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n"; }

int main(int argc, char** argv)
{
    BelvuWebEngineVorbereiten();
    TBelvuApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Belvu"));
    return BelvuMain(app);
}
