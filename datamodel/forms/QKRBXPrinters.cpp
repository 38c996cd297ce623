/*
 * Maps the printers and trays of this workstation to the names and numbers stored with forms. A
 * TQKRBXPrinterSource supplies the raw facts as three functions, and both the tray look-ups and
 * the name translation ask only through it. InstallQKRBXPrinters hands both to the data layer.
 */
#include "datamodel/forms/QKRBXPrinters.h"

#include "datamodel/services/VeltaraUtilsFormulare.h"

#include <QtPrintSupport/QPrintEngine>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <memory>

namespace {

// One row ties a stored tray number to Qt's paper source and to the name shown. Both directions of
// the look-up read the same rows.
struct QKRBXTray {
    int nummer;
    QPrinter::PaperSource quelle;
    const char* name;
};

// The stored numbers are those of the forms' origin; the names are what the user picks.
const QKRBXTray kQKRBXTrays[] = {
    {1, QPrinter::Upper, "Oberer Schacht"},
    {2, QPrinter::Lower, "Unterer Schacht"},
    {3, QPrinter::Middle, "Mittlerer Schacht"},
    {4, QPrinter::Manual, "Manuelle Zufuhr"},
    {5, QPrinter::Envelope, "Umschlag"},
    {6, QPrinter::EnvelopeManual, "Umschlag manuell"},
    {7, QPrinter::Auto, "Automatisch"},
    {8, QPrinter::Tractor, "Traktor"},
    {9, QPrinter::SmallFormat, "Kleinformat"},
    {10, QPrinter::LargeFormat, "Großformat"},
    {11, QPrinter::LargeCapacity, "Großraumschacht"},
    {14, QPrinter::Cassette, "Kassette"},
    {15, QPrinter::FormSource, "Formularschacht"},
};

// The data layer is given only a plain pointer to this object, so it is kept here for the life of
// the program.
std::unique_ptr<TQKRBXPrinterTrays> gQKRBXTrays;

} // namespace

TQKRBXPrinterSource QKRBXSystemPrinters()
{
    TQKRBXPrinterSource s;
    s.printerNames = [] { return QPrinterInfo::availablePrinterNames(); };
    s.defaultPrinterName = [] { return QPrinterInfo::defaultPrinterName(); };
    s.trayNumbers = [](const QString& printer) {
        QList<int> result;
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        // An unknown printer has no trays, so the look-ups then answer with an empty name or -1.
        if (info.isNull())
            return result;
        QPrinter p(info);
        // The print engine lists the printer's input slots as paper sources.
        const QVariantList quellen = p.printEngine()->property(QPrintEngine::PPK_PaperSources).toList();
        // Sources without a row in the table are dropped, and a number is listed once even if the
        // engine reports its source twice. QPrinter::Auto, for example, becomes 7.
        for (const QVariant& q : quellen)
            for (const QKRBXTray& t : kQKRBXTrays)
                if (int(t.quelle) == q.toInt() && !result.contains(t.nummer))
                    result.append(t.nummer);
        return result;
    };
    return s;
}

TQKRBXPrinterTrays::TQKRBXPrinterTrays(TQKRBXPrinterSource source) : m_source(std::move(source)) { }

QString TQKRBXPrinterTrays::GetBinName(const QString& printer, int binNo)
{
    // The printer is asked first: number 3 has a name in the table, but the answer is empty if
    // this printer has no middle tray.
    if (!m_source.trayNumbers(printer).contains(binNo))
        return QString();
    for (const QKRBXTray& t : kQKRBXTrays)
        if (t.nummer == binNo)
            return QString::fromUtf8(t.name);
    return QString();
}

int TQKRBXPrinterTrays::GetBinNo(const QString& printer, const QString& binName)
{
    const QList<int> trays = m_source.trayNumbers(printer);
    // Both conditions must hold. "unterer schacht" gives 2 on a printer with a lower tray and -1
    // on any other.
    for (const QKRBXTray& t : kQKRBXTrays)
        if (QString::fromUtf8(t.name).compare(binName, Qt::CaseInsensitive) == 0 && trays.contains(t.nummer))
            return t.nummer;
    return -1;
}

QString QKRBXPrinterNameToMyPrinterName(const QString& name, const TQKRBXPrinterSource& source)
{
    if (name == kWindowsStandarddrucker) {
        // Without a default printer the placeholder text itself goes back to the caller.
        const QString def = source.defaultPrinterName();
        return def.isEmpty() ? name : def;
    }
    const QStringList printers = source.printerNames();
    // The exact spelling wins before the tolerant search, which would take the first similar name
    // in the list.
    if (printers.contains(name))
        return name;
    // A network printer stored as "\\server\printer" is a local queue named after the printer.
    const QString kurz = name.mid(name.lastIndexOf(u'\\') + 1);
    for (const QString& p : printers)
        if (p.compare(name, Qt::CaseInsensitive) == 0 || (!kurz.isEmpty() && p.compare(kurz, Qt::CaseInsensitive) == 0))
            return p;
    return name;
}

void InstallQKRBXPrinters()
{
    // A repeated call keeps the existing object, so a pointer handed out earlier stays valid.
    if (!gQKRBXTrays)
        gQKRBXTrays = std::make_unique<TQKRBXPrinterTrays>();
    DFibuKl::SetPrinterTrays(gQKRBXTrays.get());
    SetPrinterNameTranslation([](const QString& n) { return QKRBXPrinterNameToMyPrinterName(n); });
}
