// "CSV Schnittstelle": bookings of any system that writes a delimited file with a header line.
// Columns are found by their names; "CSVImport.cfg" in the input's folder may rename them,
// translate values, fill empty cells and keep or drop lines (CsvFelder.h). A ".txt" file is
// TAB-separated, any other ";" with the double quote enclosing fields.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

class TVtlImportConverter_CSV : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("CSV Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.CSV;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*");
        GetVtlImportFileConfigList().back().SetFileMustExist(false);
    }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        {
            TVtlTextWriter w(journal, true);
            journalSchreiben(ein, w);
            w.Close();
        }
        // No file to delete: this interface never removes its input.
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal);
    }

private:
    static void journalSchreiben(const QString& ein, TVtlTextWriter& w)
    {
        const QFileInfo fi(ein);
        const QChar sep = fi.suffix() == QLatin1String("txt") ? u'\t' : u';';
        TVtlTextReader r(ein);
        const QString cfg = QDir(fi.absolutePath()).filePath(QStringLiteral("CSVImport.cfg"));
        const std::unique_ptr<TIniFile> ini = QFileInfo::exists(cfg) ? std::make_unique<TIniFile>(cfg, TIniFile::TLesen::Einmal) : nullptr;
        QString z;
        if (!r.ReadLine(z))
            return;
        const QStringList kopf = CsvTeilen(z.toUpper(), sep, u'"');
        TKonfigurierteZeile zeile(kopf, ini.get());
        while (r.ReadLine(z)) {
            if (LeereZeile(z))
                continue;
            zeile.Neu(CsvTeilen(z, sep, u'"'));
            try {
                buchung(zeile, w);
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(fi.fileName()).arg(r.Zeile()).arg(e.Message()));
            }
        }
    }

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
        TKostenanteil k;
        k.kostenstelle = feld(QStringLiteral("KOSTENSTELLE"));
        k.kostentraeger = feld(QStringLiteral("KOSTENTRAEGER"));
        k.kostenart = feld(QStringLiteral("KOSTENART"));
        k.profitcenter = feld(QStringLiteral("PROFITCENTER"));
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
        if (zeile.Verworfen())
            return;
        // The booking line has no field for a cost type or profit centre: those come with a
        // cost line over the net amount, which then carries every code of the line.
        const bool koreZeile = !k.kostenart.isEmpty() || !k.profitcenter.isEmpty();
        if (koreZeile) {
            k.datum = datum;
            k.betrag = brutto - mwst;
            k.waehrung = l.Get(QStringLiteral("Waehrung"));
            l.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("J"));
        } else {
            l.Set(QStringLiteral("Kostenstelle"), k.kostenstelle);
            l.Set(QStringLiteral("Kostentraeger"), k.kostentraeger);
        }
        w.WriteLine(l.GetasString());
        if (koreZeile)
            w.WriteLine(Kostenzeilen::Text(k));
    }
};

} // namespace

namespace Konverter {
void CsvRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("CSV Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_CSV>(); });
}
} // namespace Konverter
