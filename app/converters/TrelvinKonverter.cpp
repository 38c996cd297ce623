// "Trelvin+Oskamer Hotel-EDV Schnittstelle": the guest file and the journal file of the hotel
// software, both delimited with a header line, their columns configured in "Import.cfg" beside
// each file like those of the generic CSV interface. Amounts carry "," as thousands separator.

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/PelkitStrUtils.h"

namespace {

// "1,234.56": every "," a thousands separator, "." the decimal one.
Currency betrag(const QString& text) { return ParseKommaOderPunkt(QString(text).remove(u',')); }

const QString kEinstellungen = QStringLiteral("Import.cfg");

void gaesteSchreiben(const QString& ein, TVtlTextWriter& w)
{
    // The header line the master-data import reads its columns by.
    w.WriteLine(TVtlStammKundeImpLine().GetasString());
    KonfigurierteDateiLesen(ein, kEinstellungen, [&](TKonfigurierteZeile& z) {
        const auto f = [&](const char* name) { return z.GetConfiguredField(QString::fromUtf8(name)); };
        TVtlStammKundeImpLine k;
        k.Set(QStringLiteral("Kontonummer"), f("Konto"));
        const QString titel = f("Titel"), vorname = f("Vorname"), name = f("Name");
        k.Set(QStringLiteral("Name1"), ConcatWithBlank(ConcatWithBlank(titel, vorname), name));
        k.Set(QStringLiteral("Matchcode"), f("Name"));
        k.Set(QStringLiteral("Strasse"), f("Strasse"));
        k.Set(QStringLiteral("Plz"), f("Postleitzahl"));
        k.Set(QStringLiteral("Ort"), f("Ort"));
        k.Set(QStringLiteral("Nation_Code"), f("Land"));
        const QString uid = f("Gast-UID-Nr.");
        k.Set(QStringLiteral("UID_Nummer"), uid);
        // A VAT id of a country the client does not know keeps no country and no delivery kind.
        if (!uid.isEmpty() && KonverterSuche::UidLandBekannt(uid)) {
            k.Set(QStringLiteral("UID_Nation_ISO"), uid.left(2));
            k.Set(QStringLiteral("UID_Lieferart_Short"), QStringLiteral("R"));
        }
        k.SetInt(QStringLiteral("Preisliste_Code"), 1);
        if (!z.Verworfen())
            w.WriteLine(k.GetasString());
    });
}

void journalSchreiben(const QString& ein, TVtlTextWriter& w)
{
    KonfigurierteDateiLesen(ein, kEinstellungen, [&](TKonfigurierteZeile& z) {
        const auto f = [&](const char* name, const char* standard = "") { return z.GetConfiguredField(QString::fromUtf8(name), QString::fromUtf8(standard)); };
        TKonfigurierteBuchung b;
        b.soll = f("Debitorenkonto");
        b.haben = f("Gegenkonto");
        b.kosten.kostenstelle = f("Kostenstelle");
        if (b.kosten.kostenstelle == QLatin1String("0"))
            b.kosten.kostenstelle.clear();
        b.belegnummer = f("Belegnummer");
        b.datum = ParseConverterDate(f("Belegdatum", "00010101"));
        b.mwst = betrag(f("Mehrwertsteuer", "0"));
        b.brutto = betrag(f("Bruttoumsatz", "0"));
        b.satz = betrag(f("Steuersatz", "0"));
        b.waehrung = f("gl_Jour_Währung", "EUR");
        b.belegart = f("Belegart", "AR");
        // A line of no gross books nothing, whatever VAT it states.
        if (!z.Verworfen() && b.brutto != Currency())
            b.Schreiben(w);
    });
}

class TVtlImportConverter_TrelvinOskamer : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Trelvin+Oskamer Hotel-EDV Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(1), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Stammdaten-Datei:", "CSV-Datei|*.CSV;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.CSV;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*", false);
    }
    // The guests, then the journal; an error ends the run before the file's importer is added.
    // The import never deletes the hotel system's files.
    void ConvertFiles() override
    {
        if (const QString ein = GetInputFileName(0); !ein.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), ZwischendateiSchreiben(*this, QStringLiteral("Kunde.txt"), [&](TVtlTextWriter& w) { gaesteSchreiben(ein, w); }));
        if (const QString ein = GetInputFileName(1); !ein.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), ZwischendateiSchreiben(*this, QStringLiteral("Journal.txt"), [&](TVtlTextWriter& w) { journalSchreiben(ein, w); }));
    }
};

} // namespace

namespace Konverter {
void TrelvinRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Trelvin+Oskamer Hotel-EDV Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_TrelvinOskamer>(); });
}
} // namespace Konverter
