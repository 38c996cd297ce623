#include "app/exchange/masterdata/ImpExporterConfMKAdresse.h"

#include "app/exchange/config/KonfigKlasse.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlMandantInfo.h"

namespace ImpExporterMKBenutzer {

namespace {

bool IstAnmeldename(const TImpExporterTableConfig& c, int fieldNo)
{
    return c.FieldConfig[size_t(fieldNo)]->Name.toUpper() == QLatin1String("_ANMELDENAME");
}

class TImpExporterBenutzerBase : public TStammdatenImpexp {
public:
    using TStammdatenImpexp::TStammdatenImpexp;

    // The client user of the login name is read before any field is applied, wherever the name
    // stands in the line: every imported field then changes the stored user.
    void FillRecordFromDataLine(TRecord* rec, bool searchOnly) override
    {
        const QString name = Wert(QStringLiteral("_ANMELDENAME"));
        if (Gegeben(name)) {
            TSBenutzer s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyAnmeldename(name);
            s.GetPB()->Curr();
            if (s.GetPB()->status() == 0) {
                if (auto* mb = dynamic_cast<TBaseMBenutzer*>(rec)) {
                    mb->GetPB()->SetStatusFilter({4, 9});
                    mb->SetKeySBenutzerID(s.fID);
                    mb->GetPB()->Curr();
                    // A system user without client user fails the line.
                    if (mb->GetPB()->status() != 0)
                        throw Exception(QStringLiteral("Kein Benutzer des Mandanten zur Anmeldung '%1'!").arg(name.trimmed()));
                }
            }
        }
        TStammdatenImpexp::FillRecordFromDataLine(rec, searchOnly);
    }

    // Consumed whatever its value: the user was read before the fields.
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override
    {
        return EigenesFeld(fieldNo, valueIndex, QLatin1String("_ANMELDENAME"));
    }

    bool DoSpecialExportFeature(int fieldNo) override
    {
        if (TStammdatenImpexp::DoSpecialExportFeature(fieldNo))
            return true;
        if (!IstAnmeldename(Configuration(), fieldNo))
            return false;
        QString name;
        if (auto* mb = dynamic_cast<TBaseMBenutzer*>(RecordToRead); mb && mb->fSBenutzer_ID != 0) {
            TSBenutzer s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyID(mb->fSBenutzer_ID);
            s.GetPB()->Curr();
            // A blocked user's name comes masked, as the system user gives it.
            if (s.GetPB()->status() == 0)
                name = s.LAnmeldename();
        }
        DataLine.AddData(name);
        return true;
    }
};

} // namespace

void Registrieren()
{
    RegisterConfMKImpExporter(QStringLiteral("Benutzer"), KonfigurierteKlasse<TImpExporterBenutzerBase>(QStringLiteral("TImpExporterBenutzerBase")));
}

} // namespace ImpExporterMKBenutzer
