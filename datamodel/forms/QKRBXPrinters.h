#pragma once
// The workstation's printers as the report package sees them, over Qt's printer information
// (CUPS): paper trays by number and name, and a stored printer name translated to the name of
// this workstation's printer.

#include "datamodel/core/DFibuKl.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// Where the printers come from; tests replace the system's answers.
struct TQKRBXPrinterSource {
    std::function<QStringList()> printerNames;
    std::function<QString()> defaultPrinterName;
    // The tray numbers a printer supports (numbering of the stored forms: 1 upper, 2 lower ...).
    std::function<QList<int>(const QString& printer)> trayNumbers;
};

// The system's printers through QPrinterInfo.
TQKRBXPrinterSource QKRBXSystemPrinters();

// A tray's name by number; empty when the printer has no such tray. And back; -1 when it has none.
class TQKRBXPrinterTrays : public IPrinterTrays {
public:
    explicit TQKRBXPrinterTrays(TQKRBXPrinterSource source = QKRBXSystemPrinters());
    QString GetBinName(const QString& printer, int binNo) override;
    int GetBinNo(const QString& printer, const QString& binName) override;

private:
    TQKRBXPrinterSource m_source;
};

// The printer of this workstation a stored name stands for: the default printer for the default
// text, a printer of the same name in another spelling, the queue of a network printer's name
// ("\\server\printer"). A name without a match comes back unchanged.
QString QKRBXPrinterNameToMyPrinterName(const QString& name, const TQKRBXPrinterSource& source = QKRBXSystemPrinters());

// Installs the tray look-ups and the name translation for the data layer (main program start).
void InstallQKRBXPrinters();
