// "Veltara Schnittstelle": files already in the intermediate format, imported as they are
// (customers and vendors in place, bookings from a copy in the temporary folder).

#include "app/converters/Konverter.h"
#include "app/converters/VeltaraDateienKonverter.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

class TVtlImportConverter_VELTARA : public TVtlImportConverter_VeltaraDateien {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Veltara Schnittstelle"); }
    bool GetShowDeleteFiles() const override { return false; }

protected:
    void BewegungenAnhaengen(const QString& bew) override
    {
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
