#pragma once
// The import of a fixed-asset text file in the standard formats: the master data the assets refer
// to (G/L accounts, cost centres, cost objects, cost types, the fixed-asset settings, groups and
// fire compartments) in a first reading, the assets with their cost lines, hidden reserves,
// partial write-downs and subsidies in a second one. The second reading may write into closed
// depreciation periods: the permission goes with the run to the asset manager, the stored closing
// date stays as it is. Provisional codes of transferred assets get regular codes at the end.

#include <QtCore/QString>

#include <functional>

// The journal-import bracket around the second reading; the booking import installs it. Without
// it the run says that it is not available yet and goes on: asset lines post no vouchers.
struct TAnlagenImportKlammer {
    std::function<void()> InitForImport;
    std::function<void()> UnInitForImport;
};
TAnlagenImportKlammer& AnlagenImportKlammer();

// Imports the file; answers the number of errors of both readings (0 = clean) or -1 when the
// user aborted. Rejected lines of both readings stay in one file ".ERR" beside the input, the
// master-data lines first. With loeschenWennFehlerfrei a clean file is deleted afterwards. A
// missing configuration, format or file raises; so does an open transaction.
int ImportiereAnlagendaten(const QString& datei, bool loeschenWennFehlerfrei);

// Gives every asset of the open client with a provisional code (above 990000) the next regular
// code of its G/L account, the highest provisional code first; its additional investments follow
// it. One transaction: a failure leaves every code as it was.
void NummeriereAnlagenNeu();

// A run that can transfer assets (this import, a standard-format import with asset lines): its
// provisional codes start at 999999 and Abschliessen, its last step, renumbers them.
class TAnlagenUmbuchungsLauf {
public:
    TAnlagenUmbuchungsLauf();
    void Abschliessen();
    TAnlagenUmbuchungsLauf(const TAnlagenUmbuchungsLauf&) = delete;
    TAnlagenUmbuchungsLauf& operator=(const TAnlagenUmbuchungsLauf&) = delete;
};
