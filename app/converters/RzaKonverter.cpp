// "RZA-Lohn Schnittstelle": payroll postings of one month against the contra account of a
// document type. The file name ends with the month as MMYY; "RZAImport.cfg" beside the input (else
// the program's copy) names the document type, the contra account and the document number, and per
// input column its heading ("@@"), replacements of values ("@_" for the empty one) and the rules
// that keep ("@+") or drop ("@-") a line whose value is one of the rule's ","-separated values.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

class TVtlImportConverter_RZA : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("RZA-Lohn Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "RZA-Datei|*.RZA;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*");
    }

    // Configuration, document type, contra account and month are settled before the journal is
    // opened, so a fault in one of them leaves no Journal.txt of this run. A bad amount further
    // down still raises while lines are being written, but then the importer is not attached.
    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QFileInfo fi(ein);
        const QString nebenan = QDir(fi.absolutePath()).filePath(QStringLiteral("RZAImport.cfg"));
        // The two files are not merged: with a file beside the input, a key missing there takes
        // the default in the code, not the value of the program's copy.
        const std::unique_ptr<TIniFile> ini = QFileInfo::exists(nebenan) ? std::make_unique<TIniFile>(nebenan) : CreateProgIni(QStringLiteral("RZAImport.cfg"));
        const QString def = QStringLiteral("Default");

        TBaseBelegart ba;
        ba.GetPB()->SetStatusFilter({4, 9});
        ba.SetKeyMatchcode(ini->ReadString(def, QStringLiteral("Belegart"), QStringLiteral("LG")));
        ba.GetPB()->Get(5);
        if (ba.GetPB()->status() != 0)
            throw EConvertError(QStringLiteral("Belegart %1 nicht gefunden!").arg(ini->ReadString(def, QStringLiteral("Belegart"), QStringLiteral("LG"))));
        TBaseSachkonto standard;
        // An account named in the configuration goes before the one linked to the document type.
        // If neither gives a number, the run stops here, because every posting needs this account
        // as its other side.
        const QString gegen = ini->ReadString(def, QStringLiteral("Sachkonto"), LiesID(standard, ba.fSachkonto_ID) ? standard.LKtonr().trimmed() : QString());
        if (gegen.trimmed().isEmpty())
            throw EConvertError(QStringLiteral("Sachkonto in Belegart %1 fehlt!").arg(ba.LBezeichnung().trimmed()));

        // "Lohn1223.rza" gives "1223", which is put together as "122023" and read as 1 December
        // 2023.
        const QString basis = fi.completeBaseName();
        const QString monat = basis.right(4);
        const QDate erster = QDate::fromString(monat.left(2) + QStringLiteral("20") + monat.right(2), QStringLiteral("MMyyyy"));
        // The length needs its own test: a base name "123" would give "12" and "23" from
        // overlapping halves and pass as a valid month.
        if (monat.size() != 4 || !erster.isValid())
            throw EConvertError(QStringLiteral("%1: der Dateiname endet nicht mit dem Monat (MMJJ)").arg(fi.fileName()));
        // The last day of the month, by way of the first of the next: "0224" gives 1 March 2024
        // less one day, 29 February 2024. All postings of the file carry this date.
        const TDateTime datum = TDateTime::FromDate(erster.addMonths(1).addDays(-1));
        // One document number for the whole file, by default the four digits of the month.
        const QString beleg = ini->ReadString(def, QStringLiteral("Belegnummer"), monat);

        const QChar sep = fi.suffix() == QLatin1String("txt") ? u'\t' : u';';
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        TVtlTextWriter w(journal, true);
        TVtlTextReader r(ein);
        QString z;
        QStringList kopf;
        // Headings are trimmed and put in capitals, as the names asked for below are written that
        // way. An empty file has no heading and no lines, and the result is an empty journal.
        if (r.ReadLine(z))
            for (const QString& k : CsvTeilen(z, sep, u'"'))
                kopf << k.trimmed().toUpper();
        // The line object gets the bare pointer to the configuration, so ini has to outlive it.
        TKonfigurierteZeile zeile(kopf, ini.get(), true);
        while (r.ReadLine(z)) {
            if (z.trimmed().isEmpty())
                continue;
            zeile.Neu(CsvTeilen(z, sep, u'"'));
            // The debit column decides: with an amount there, the account is debited and the
            // credit column is not read. At 0 the account is credited with the credit column.
            // Account 6000 with 100 in debit gives debit 6000, credit contra account.
            const Currency soll = betrag(zeile.GetConfiguredField(QStringLiteral("BETRAG SOLL"), QStringLiteral("0")), fi, r);
            TVtlBewImportLine l;
            l.Set(QStringLiteral("Belegnummer"), beleg);
            l.SetDatum(QStringLiteral("Belegdatum"), datum);
            if (soll != Currency()) {
                l.SetBetrag(QStringLiteral("Brutto"), soll);
                l.Set(QStringLiteral("Soll_Konto"), zeile.GetConfiguredField(QStringLiteral("KONTO")));
                l.Set(QStringLiteral("Haben_Konto"), gegen);
            } else {
                l.SetBetrag(QStringLiteral("Brutto"), betrag(zeile.GetConfiguredField(QStringLiteral("BETRAG HABEN"), QStringLiteral("0")), fi, r));
                l.Set(QStringLiteral("Haben_Konto"), zeile.GetConfiguredField(QStringLiteral("KONTO")));
                l.Set(QStringLiteral("Soll_Konto"), gegen);
            }
            l.Set(QStringLiteral("Waehrung"), zeile.GetConfiguredField(QStringLiteral("WAEHRUNG"), QStringLiteral("EUR")));
            l.Set(QStringLiteral("Belegart"), ba.LBezeichnung().trimmed());
            const QString text = zeile.GetConfiguredField(QStringLiteral("BUCHUNGSTEXT"));
            l.Set(QStringLiteral("Buchungstext"), text);
            l.Set(QStringLiteral("Kostenstelle"), zeile.GetConfiguredField(QStringLiteral("KST")));
            l.SetMwstProzent(Currency(-1));
            // The line is decided on after all its fields have been fetched. Besides the lines the
            // configuration drops, the total line goes too, recognised by the text "Summen" in any
            // case; booked, it would count the postings a second time.
            if (!zeile.Verworfen() && text.toUpper() != QLatin1String("SUMMEN"))
                w.WriteLine(l.GetasString());
        }
        // Closed before the importer is attached, so that the file it is given is complete.
        w.Close();
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal);
    }

private:
    // The text comes by value because the grouping points are removed from it: "1.234,56" becomes
    // "1234,56" and is read as 1234.56. A point is thus no decimal sign here, and the message
    // shows the text without its points.
    static Currency betrag(QString t, const QFileInfo& fi, const TVtlTextReader& r)
    {
        Currency c;
        if (!DezimalKommaBetrag(t.remove(u'.'), c))
            throw EConvertError(QStringLiteral("%1 Zeile %2: \"%3\" ist kein Betrag").arg(fi.fileName()).arg(r.Zeile()).arg(t));
        return c;
    }
};

} // namespace

namespace Konverter {
void RzaRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("RZA-Lohn Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_RZA>(); });
}
} // namespace Konverter
