// "AS400 Bewegungsdaten": the booking file "S8.txt" of an AS400 system, already in the
// intermediate booking format, handed to the booking import as it is.

#include "app/converters/Konverter.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/records/SSMkAccRecord.h"

#include <QtCore/QFileInfo>

namespace {

class TVtlImportConverter_AS400 : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("AS400 Bewegungsdaten"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }

    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungen txt-Datei:", "S8.Txt-Datei|S8.txt"); }

    void ValidateFiles() override
    {
        TVtlImportConverter_VELTARA_BASE::ValidateFiles();
        const QString d = GetInputFileName(0);
        if (!d.isEmpty() && QFileInfo(d).fileName().toUpper() != QLatin1String("S8.TXT"))
            throw EValidationViolation(QStringLiteral("Dateiname muss \"S8.txt\" lauten!"));
    }

    void ConvertFiles() override
    {
        if (!GetInputFileName(0).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), GetInputFileName(0), GetInputFileName(0));
    }
};

} // namespace

namespace Konverter {
void As400Registrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("AS400 Bewegungsdaten"), [] { return std::make_unique<TVtlImportConverter_AS400>(); });
}
} // namespace Konverter
