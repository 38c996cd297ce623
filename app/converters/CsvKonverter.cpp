// "CSV Schnittstelle": bookings of any system that writes a delimited file with a header line.
// Columns are found by their names; "CSVImport.cfg" in the input's folder may rename them,
// translate values, fill empty cells and keep or drop lines (CsvFelder.h). A ".txt" file is
// TAB-separated, any other ";" with the double quote enclosing fields.

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

class TVtlImportConverter_CSV : public TJournalDateiKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("CSV Schnittstelle"); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.CSV;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*");
        GetVtlImportFileConfigList().back().SetFileMustExist(false);
    }

protected:
    // This interface never removes its input.
    bool EingabeLoeschbar() const override { return false; }
    void journalSchreiben(const QString& ein, TVtlTextWriter& w) override
    {
        KonfigurierteDateiLesen(ein, QStringLiteral("CSVImport.cfg"), [&](TKonfigurierteZeile& zeile) { buchung(zeile, w); });
    }

private:
    static void buchung(TKonfigurierteZeile& zeile, TVtlTextWriter& w)
    {
        const auto feld = [&](const QString& name, const QString& standard = QString()) { return zeile.GetConfiguredField(name, standard); };
        TVtlBewImportLine l;
        l.Set(QStringLiteral("Belegnummer"), feld(QStringLiteral("RECHNUNGSNUMMER")));
        const TDateTime datum = ParseConverterDate(feld(QStringLiteral("RECHNUNGSDATUM"), QStringLiteral("01.01.0001")));
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        const Currency mwst = ParseConverterAmount(feld(QStringLiteral("MWSTBETRAG"), QStringLiteral("0")));
        l.SetBetrag(QStringLiteral("Mwst"), mwst);
        // Without a gross column (nor a translation for it) the gross is net plus VAT.
        Currency brutto;
        if (feld(QStringLiteral("BRUTTOBETRAG"), QStringLiteral("@")) != QLatin1String("@"))
            brutto = ParseConverterAmount(feld(QStringLiteral("BRUTTOBETRAG"), QStringLiteral("0")));
        else
            brutto = ParseConverterAmount(feld(QStringLiteral("NETTOBETRAG"), QStringLiteral("0"))) + mwst;
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        const Currency satz = ParseConverterAmount(feld(QStringLiteral("MWSTPROZENT"), QStringLiteral("0")));
        // A VAT amount without a rate (a file with no rate column) leaves the rate to the
        // accounts: 0 % would contradict the amount and the import refuse the booking.
        l.SetMwstProzent(satz == Currency() && mwst != Currency() ? Currency(-1) : satz);
        l.Set(QStringLiteral("Waehrung"), feld(QStringLiteral("WAEHRUNG"), QStringLiteral("EUR")));
        l.Set(QStringLiteral("Belegart"), feld(QStringLiteral("BELEGART"), QStringLiteral("AR")));
        l.Set(QStringLiteral("Buchungstext"), feld(QStringLiteral("BUCHUNGSTEXT")));
        if (!feld(QStringLiteral("KUNDE")).isEmpty()) {
            l.Set(QStringLiteral("Soll_Konto"), feld(QStringLiteral("KUNDE")));
            l.Set(QStringLiteral("Haben_Konto"), feld(QStringLiteral("SACHKONTO")));
        } else if (!feld(QStringLiteral("LIEFERANT")).isEmpty()) {
            l.Set(QStringLiteral("Soll_Konto"), feld(QStringLiteral("SACHKONTO")));
            l.Set(QStringLiteral("Haben_Konto"), feld(QStringLiteral("LIEFERANT")));
        } else {
            l.Set(QStringLiteral("Soll_Konto"), feld(QStringLiteral("SOLLKONTO")));
            l.Set(QStringLiteral("Haben_Konto"), feld(QStringLiteral("HABENKONTO")));
        }
        KonfigurierteBuchungSchreiben(zeile, l, w);
    }
};

} // namespace

namespace Konverter {
void CsvRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("CSV Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_CSV>(); });
}
} // namespace Konverter
