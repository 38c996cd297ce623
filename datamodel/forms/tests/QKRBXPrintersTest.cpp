// Trays by number and name, and stored printer names translated to this workstation's printers.

#include "datamodel/forms/QKRBXPrinters.h"

#include "datamodel/services/VeltaraUtilsFormulare.h"

#include <gtest/gtest.h>

namespace {

// A fixed workstation in place of the real one: Buero_Laser is the default printer and has trays
// 1, 2 and 4, with a gap at 3, while Etiketten reports none. A test may replace a single function
// in the copy it gets.
TQKRBXPrinterSource QKRBXTestPrinters()
{
    TQKRBXPrinterSource s;
    s.printerNames = [] { return QStringList {QStringLiteral("Buero_Laser"), QStringLiteral("Etiketten")}; };
    s.defaultPrinterName = [] { return QStringLiteral("Buero_Laser"); };
    s.trayNumbers = [](const QString& p) {
        return p == QLatin1String("Buero_Laser") ? QList<int> {1, 2, 4} : QList<int> {};
    };
    return s;
}

TEST(QKRBXPrinters, TrayNamesAndNumbersMapBothWays)
{
    TQKRBXPrinterTrays trays(QKRBXTestPrinters());
    for (int no : {1, 2, 4}) {
        const QString name = trays.GetBinName(QStringLiteral("Buero_Laser"), no);
        EXPECT_FALSE(name.isEmpty()) << no;
        EXPECT_EQ(no, trays.GetBinNo(QStringLiteral("Buero_Laser"), name)) << no;
        // Tray names are found without regard to case, so capitals lead back to the same number.
        EXPECT_EQ(no, trays.GetBinNo(QStringLiteral("Buero_Laser"), name.toUpper())) << no;
    }
    EXPECT_EQ(QStringLiteral("Manuelle Zufuhr"), trays.GetBinName(QStringLiteral("Buero_Laser"), 4));
    // Trays the printer lacks, unknown names and printers.
    EXPECT_EQ(QString(), trays.GetBinName(QStringLiteral("Buero_Laser"), 3));
    // -1 is what GetBinNo answers for "not found"; handed back in, it gives an empty name.
    EXPECT_EQ(QString(), trays.GetBinName(QStringLiteral("Buero_Laser"), -1));
    EXPECT_EQ(-1, trays.GetBinNo(QStringLiteral("Buero_Laser"), QStringLiteral("Mittlerer Schacht")));
    EXPECT_EQ(-1, trays.GetBinNo(QStringLiteral("Buero_Laser"), QStringLiteral("Fach 9")));
    EXPECT_EQ(QString(), trays.GetBinName(QStringLiteral("Etiketten"), 1));
    EXPECT_EQ(-1, trays.GetBinNo(QStringLiteral("Gibtsnicht"), QStringLiteral("Oberer Schacht")));
}

// A printer name as stored, and the one this workstation must use for it.
struct QKRBXNameCase {
    const char* stored;
    const char* local;
};

TEST(QKRBXPrinters, StoredNamesBecomeThisWorkstationsPrinters)
{
    // A match ignores case and yields the local spelling. For a network path the part after the
    // server counts: \\server\buero_laser becomes Buero_Laser, whereas \\server\Farbe matches no
    // local printer and stays whole, server included.
    const QKRBXNameCase cases[] = {
        {"Windows Standarddrucker", "Buero_Laser"},
        {"Etiketten", "Etiketten"},
        {"ETIKETTEN", "Etiketten"},
        {"\\\\server\\buero_laser", "Buero_Laser"},
        {"\\\\server\\Farbe", "\\\\server\\Farbe"},
        {"Unbekannt", "Unbekannt"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.local), QKRBXPrinterNameToMyPrinterName(QString::fromUtf8(c.stored), QKRBXTestPrinters()))
            << c.stored;

    // Without a default printer the text stays for the print dialog to resolve.
    TQKRBXPrinterSource keiner = QKRBXTestPrinters();
    // Only this function is replaced; the list of printers stays as it was.
    keiner.defaultPrinterName = [] { return QString(); };
    EXPECT_EQ(QStringLiteral("Windows Standarddrucker"), QKRBXPrinterNameToMyPrinterName(QStringLiteral("Windows Standarddrucker"), keiner));
}

TEST(QKRBXPrinters, InstallingRoutesTheDataLayersTranslation)
{
    InstallQKRBXPrinters();
    // The workstation's printers are whatever CUPS offers; a name no printer has stays as it is.
    EXPECT_EQ(QStringLiteral("Kein Drucker 4711"), PrinterNameToMyPrinterName(QStringLiteral("Kein Drucker 4711")));
    // The installed translation and trays outlive the test, so both are taken out again and later
    // tests start without them.
    SetPrinterNameTranslation({});
    DFibuKl::SetPrinterTrays(nullptr);
}

} // namespace
