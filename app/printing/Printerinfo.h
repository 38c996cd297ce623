#pragma once
// Printers and fax queues through CUPS: the names the dialogs offer, the paper bins of a queue,
// and the submission of a finished PDF with copies, duplex, page ranges and bins. A printer is a
// CUPS destination name or an ipp:// or ipps:// address of a printer itself. A first-page bin
// splits the output into two jobs (first page, following pages).

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <vector>

struct TDruckerEinrichtung;

namespace Printerinfo {

// The name under which forms and dialogs mean the system's default printer.
inline const QString kStandarddrucker = QStringLiteral("Windows Standarddrucker");

// The CUPS destinations of this machine (default first); empty without a scheduler.
QStringList GetPrinterNames();
// Where the names come from: the scheduler, unless a machine without one puts its own list in
// its place (an empty function gives the scheduler back).
void SetDruckerliste(std::function<QStringList()> liste);
// Whether a printer of the name (letter case ignored) is installed here; an address is a
// printer itself.
bool GetPrinterExists(const QString& name);
QString DefaultPrinter();
// A queue that prints on paper (not a file or fax queue); addresses count as printers.
bool IsPhysicalPrinter(const QString& name);
// The bins ("media-source-supported") of a printer; false with a reason when it cannot be asked.
bool Schaechte(const QString& drucker, QStringList& schaechte, QString& fehler);

// Trays as the forms store them: a tray's number is its 1-based place in the printer's bins.
// -1 and an empty name when the printer has no such tray or cannot be asked.
int GetBinNo(const QString& drucker, const QString& schacht);
QString GetBinName(const QString& drucker, int nummer);
// Every tray of the printer with its number, in the printer's order.
struct TSchacht {
    QString name;
    int nummer = 0;
};
std::vector<TSchacht> GetBinNames(const QString& drucker);
// Lets the records show and take their trays by name (installed at the program's start).
void SchachtAbfrageInstallieren();
void SchachtAbfrageEntfernen();

// The duplex a printer prints with by default ("sides-default"); false with a reason when it
// cannot be asked.
bool StandardDuplex(const QString& drucker, uint8_t& duplex, QString& fehler);

// "1; 3; 5-12" as ascending, merged IPP ranges; false for anything else (reversed or zero pages,
// letters). Empty means all pages.
struct TSeitenbereich {
    int von = 1, bis = 1;
    bool operator==(const TSeitenbereich&) const = default;
};
bool SeitenlisteLesen(const QString& text, std::vector<TSeitenbereich>& bereiche);

struct TCupsAuftrag {
    QString pdfDatei;
    QString titel;
    QString seiten;        // page list in the dialog's syntax; empty: all
    QString faxnummer;     // a fax queue's "phone" option; empty for printers
    int seitenAnzahl = 0;  // pages of the PDF (needed for a first-page bin)
    // Pages that take the first-page bin, each the first of a document of the job; empty: only
    // the first page printed.
    std::vector<int> ersteSeiten;
};

// Sends the PDF to the printer of the setup; true only when every job was accepted. The job ids
// are appended to jobIds.
bool Drucken(const TDruckerEinrichtung& drucker, const TCupsAuftrag& auftrag, QString& fehler,
             std::vector<int>* jobIds = nullptr);

} // namespace Printerinfo
