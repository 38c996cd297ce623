#pragma once
// For one test of a spreadsheet export: the program's export folder is a temporary one, and
// the file the program opens on the desktop is recorded instead of opened; both are put back
// when the object goes.

#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/RecordingDesktop.h"
#include "tests/TestSupport.h"

namespace qktest {

class ExportUmgebung {
public:
    ExportUmgebung() : vorherOrdner(ProgExportOrdner)
    {
        ProgExportOrdner = tmp.path();
        vorherDesktop = SetDesktopLauncher(&desktop);
    }
    ~ExportUmgebung()
    {
        SetDesktopLauncher(vorherDesktop);
        ProgExportOrdner = vorherOrdner;
    }
    ExportUmgebung(const ExportUmgebung&) = delete;
    ExportUmgebung& operator=(const ExportUmgebung&) = delete;

    TempFolder tmp;
    RecordingDesktop desktop;

private:
    QString vorherOrdner;
    TDesktopLauncher* vorherDesktop = nullptr;
};

} // namespace qktest
