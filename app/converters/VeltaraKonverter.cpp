// "Veltara Schnittstelle": files already in the intermediate format, imported as they are
// (customers and vendors in place, bookings from a copy in the temporary folder).

#include "app/converters/Konverter.h"
#include "app/converters/framework/VtlImportConverter.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

class TVtlImportConverter_VELTARA : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Veltara Schnittstelle"); }
    bool GetShowDeleteFiles() const override { return false; }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(2), QString()); }

    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Kunden txt-Datei:", "Txt-Datei|*.txt");
        SlotAnhaengen("Lieferanten txt-Datei:", "Txt-Datei|*.txt");
        SlotAnhaengen("Bewegungen txt-Datei:", "Txt-Datei|*.txt|CSV-Datei|*.csv");
    }

    void ConvertFiles() override
    {
        if (!GetInputFileName(0).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), GetInputFileName(0), GetInputFileName(0));
        if (!GetInputFileName(1).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), GetInputFileName(1), GetInputFileName(1));
        const QString bew = GetInputFileName(2);
        if (bew.isEmpty())
            return;
        const QString ziel = GetTmpOutputDir() + QFileInfo(bew).fileName();
        QFile::remove(ziel);
        if (!QFile::copy(bew, ziel))
            throw EInOutError(QStringLiteral("Die Datei %1 kann nicht nach %2 kopiert werden").arg(bew, ziel));
        // The original goes only when the user asked for it and its copy was imported.
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), ziel, bew);
    }
};

} // namespace

namespace Konverter {
void VeltaraRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Veltara Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_VELTARA>(); });
}
} // namespace Konverter
