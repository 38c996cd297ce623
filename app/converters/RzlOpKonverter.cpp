// "RZL OP": RZL's open-item list as bookings between each personal account and the suspense
// account 9999, so that the booking import makes the open items.

#include "app/converters/Konverter.h"
#include "app/converters/RzlTabelle.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <memory>

namespace {

using RzlListe::rzlKonto;
using RzlListe::TRzlTabelle;

class TVtlImportConverter_RZL_OP : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("RZL OP"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Journal-Datei:", "TXT-Datei|*.txt", false); }

    void ConvertFiles() override
    {
        const QString datei = GetInputFileName(0);
        if (datei.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        // Everything is read and checked before the journal file is written.
        TRzlTabelle t(datei, u';');
        // The earliest fiscal year's start: no document date before it.
        const TDateTime beginn = TBuchungsjahr::AeltestesBuchungsjahr(true);
        std::vector<QString> zeilen;
        zeilen.reserve(t.Anzahl());
        for (size_t i = 0; i < t.Anzahl(); ++i) {
            t.Zeile(i);
            TVtlBewImportLine l;
            // Both sides filled: the item is what is left of them, on the side it falls.
            const Currency soll = t.Betrag("Soll"), haben = t.Betrag("Haben");
            const Currency rest = soll - haben;
            const QString konto = rzlKonto(t("Konto"));
            const bool sollSeite = soll != Currency() && rest >= Currency();
            l.Set(QStringLiteral("Soll_Konto"), RzlListe::ohneNullKonto(sollSeite ? konto : QStringLiteral("9999")));
            l.Set(QStringLiteral("Haben_Konto"), RzlListe::ohneNullKonto(sollSeite ? QStringLiteral("9999") : konto));
            l.SetBetrag(QStringLiteral("Brutto"), soll == Currency() ? haben : (sollSeite ? rest : -rest));
            l.SetBetrag(QStringLiteral("Mwst"), Currency());
            l.Set(QStringLiteral("Belegnummer"), t("Beleg", "1"));
            l.Set(QStringLiteral("Belegart"), t("BK", "AR"));
            l.Set(QStringLiteral("Buchungstext"), t("Text"));
            const TDateTime datum = t.DatumTTMMJJ(t("Datum"));
            l.SetDatum(QStringLiteral("Belegdatum"), double(beginn) != 0 && double(datum) < double(beginn) ? beginn : datum);
            l.SetDatum(QStringLiteral("Rechnungsdatum"), datum);
            const QString re = t("OP-Nummer");
            l.Set(QStringLiteral("Rechnungsnummer"), re == QLatin1String("0") ? QString() : re);
            l.SetInt(QStringLiteral("Lfnd_Nr"), int64_t(i) + 1);
            zeilen.push_back(l.GetasString());
        }
        TVtlTextWriter w(journal, true);
        for (const QString& z : zeilen)
            w.WriteLine(z);
        w.Close();
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, datei);
    }
};

} // namespace

namespace Konverter {

void RzlOpRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("RZL OP"), [] { return std::make_unique<TVtlImportConverter_RZL_OP>(); });
}

} // namespace Konverter
