// "BESKO CSV" and "Feratel Provision CSV": two ";"-separated booking files, each data line one
// posting. BESKO names its columns in a header line and books every invoice from one G/L account
// to one vendor, both taken from "BESKO.cfg" (the options dialog edits the program folder's);
// Feratel's commission export is read by position.

#include "app/converters/BeskoKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace besko {

namespace {
const QString abschnitt = QStringLiteral("Default");
} // namespace

// Surrounding blanks are trimmed before the check, while the error message quotes the text as it
// came in. The sign may stand in front only, and at most four decimals are accepted.
Currency GruppierterBetrag(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Currency();
    // Points group the thousands, the comma marks the decimals: "12.50" is no amount of this
    // form, and reading it as 1250 would book a hundred times the sum.
    static const QRegularExpression form(QStringLiteral("^[-+]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d{1,4})?$"));
    // The points must go before the comma becomes one: "1.234,56" turns into "1234,56" and then
    // "1234.56", whereas the other order would remove the decimal point too and give "123456". The
    // form is tested first, so TryFromString sees text of the right shape only; its own failure
    // raises the same error.
    Currency c;
    if (!form.match(t).hasMatch() || !Currency::TryFromString(QString(t).remove(u'.').replace(u',', u'.'), c))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(text));
    return c;
}

QString BeskoKonfig(const QString& ein)
{
    return VtlImportConverter::EinstellungsDatei(ein, QStringLiteral("BESKO.cfg"));
}

// Reads the settings once, then turns each data line into one booking line, plus a cost line where
// a profit centre is given. Lines are written as they are read, so an error further down leaves
// the earlier ones already handed to w; it is the caller that must not import them then.
void BeskoJournal(const QString& ein, TVtlTextWriter& w)
{
    // Without a settings file these three stay empty, and the booking lines are written with empty
    // accounts and an empty document type.
    QString lieferant, sachkonto, belegart;
    const QString cfg = BeskoKonfig(ein);
    if (QFileInfo::exists(cfg)) {
        const TIniFile ini(cfg, TIniFile::TLesen::Einmal);
        lieferant = ini.ReadString(abschnitt, QStringLiteral("Lieferant"), QString());
        sachkonto = ini.ReadString(abschnitt, QStringLiteral("Sachkonto"), QString());
        belegart = ini.ReadString(abschnitt, QStringLiteral("Belegart"), QString());
    }
    TVtlTextReader r(ein);
    TCSVHelper csv;
    csv.SetSeperator(u';');
    csv.SetEnclosingChar(u'"');
    QString z;
    // An input without even a header line writes nothing and raises nothing.
    if (!r.ReadLine(z))
        return;
    // The header supplies the column names that GetField looks up below, so the order of the
    // columns in the file does not matter.
    csv.AddHeader(z);
    // Empty lines use up their number too.
    int nr = 0;
    const QString name = QFileInfo(ein).fileName();
    while (r.ReadLine(z)) {
        ++nr;
        if (z.isEmpty())
            continue;
        csv.AddDetail(z);
        // Reads from the detail line added last, so it must not be called before AddDetail has
        // taken the current line.
        const auto feld = [&](const char* n) { return csv.GetField(QLatin1String(n)); };
        // Runs a parser on one column and raises its error again with file, line and column in
        // front. Fields copied as plain text go through feld directly, having nothing to parse.
        const auto spalte = [&](const char* n, auto lesen) {
            try {
                return lesen(feld(n));
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2, Spalte %3: %4").arg(name).arg(r.Zeile()).arg(QLatin1String(n), e.Message()));
            }
        };
        // A fresh object per line, so that no field of the previous invoice can carry over into
        // this one.
        TVtlBewImportLine l;
        l.SetInt(QStringLiteral("Lfnd_Nr"), nr);
        const TDateTime datum = spalte("RCHMGDatum", ParseConverterDate);
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        l.Set(QStringLiteral("Belegnummer"), feld("RCHMGRechnungsNr"));
        l.Set(QStringLiteral("Belegart"), belegart);
        l.Set(QStringLiteral("Buchungstext"), ConcatWithCRLF(feld("LIFSuchname"), feld("RCHLFRechnungsNr")));
        l.SetMwstProzent(spalte("RCHMGSteuer", GruppierterBetrag));
        l.SetBetrag(QStringLiteral("Mwst"), spalte("RCHMGBetragSteuer", GruppierterBetrag));
        l.SetBetrag(QStringLiteral("Brutto"), spalte("RCHMGBetragBrutto", GruppierterBetrag));
        const TDateTime faellig = spalte("RCHMGFaelligkeit", ParseConverterDate);
        // Days from the document date to the due date: 01.03. to 31.03. gives 30. A due date
        // before the document date gives a negative number. The same figure serves as the net term
        // and as the discount term below.
        const int tage = int(datum.ToDate().daysTo(faellig.ToDate()));
        l.SetInt(QStringLiteral("Nettotage"), tage);
        l.SetBetrag(QStringLiteral("Skontoprozent_1"), spalte("RCHMGSkonto", GruppierterBetrag));
        l.SetInt(QStringLiteral("Skontotage_1"), tage);
        l.Set(QStringLiteral("Haben_Konto"), lieferant);
        l.Set(QStringLiteral("Soll_Konto"), sachkonto);
        // The booking line has no profit-centre field: a profit centre comes with a cost line over
        // the invoice's net amount, which then carries every code of the line.
        TKostenanteil k;
        k.kostenstelle = feld("Kostenstelle");
        k.kostentraeger = feld("Kostentraeger");
        k.profitcenter = feld("Profitcenter");
        // Without a profit centre the booking line carries the cost centre and cost unit itself,
        // and no cost line follows.
        if (k.profitcenter.isEmpty()) {
            l.Set(QStringLiteral("Kostenstelle"), k.kostenstelle);
            l.Set(QStringLiteral("Kostentraeger"), k.kostentraeger);
            w.WriteLine(l.GetasString());
            continue;
        }
        k.datum = datum;
        // The net amount is calculated from the values already set in the line: a gross amount of
        // 120,00 with 20,00 VAT gives a cost line of 100,00.
        k.betrag = l.GetBetrag(QStringLiteral("Brutto")) - l.GetBetrag(QStringLiteral("Mwst"));
        // Has to be set before GetasString builds the text. The booking line goes out first and
        // its cost line directly after it.
        l.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("J"));
        w.WriteLine(l.GetasString());
        w.WriteLine(Kostenzeilen::Text(k));
    }
}

// Takes the fields by position: date, document type, document number, debit account, credit
// account, gross amount, currency, text. Fields after the eighth are ignored, and the first line
// is skipped without looking at its content.
void FeratelJournal(const QString& ein, TVtlTextWriter& w)
{
    TVtlTextReader r(ein);
    QString z;
    if (!r.ReadLine(z))
        return;
    const QString name = QFileInfo(ein).fileName();
    int nr = 0;
    while (r.ReadLine(z)) {
        // Counted before any check, so skipped lines leave gaps in the numbers: if the second data
        // line is too short, the bookings around it get 1 and 3.
        ++nr;
        QStringList f = CsvTeilen(z, u';', u'"');
        // Index 7 is the highest one read below, hence the eight fields. A line that is too short
        // is reported and left out while the rest goes on; a bad date or amount, in contrast, ends
        // the whole conversion. Blank lines are passed over silently.
        if (f.size() < 8) {
            if (!LeereZeile(z))
                VtlImportConverter::Melden(6, QStringLiteral("%1 Zeile %2: nur %3 von 8 Feldern, nicht übernommen").arg(name).arg(r.Zeile()).arg(f.size()));
            continue;
        }
        // Removes one enclosing pair of quotes per field. The length check keeps a field that is a
        // single quote from counting as both the opening and the closing one.
        for (QString& t : f)
            if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
                t = t.mid(1, t.size() - 2);
        try {
            TVtlBewImportLine l;
            l.SetInt(QStringLiteral("Lfnd_Nr"), nr);
            // An empty date is passed on as a default TDateTime and not given to the parser.
            l.SetDatum(QStringLiteral("Belegdatum"), f[0].isEmpty() ? TDateTime() : ParseConverterDate(f[0]));
            l.Set(QStringLiteral("Belegart"), f[1]);
            l.Set(QStringLiteral("Belegnummer"), f[2]);
            l.Set(QStringLiteral("Buchungstext"), f[7]);
            l.Set(QStringLiteral("Waehrung"), f[6]);
            l.Set(QStringLiteral("Soll_Konto"), f[3]);
            l.Set(QStringLiteral("Haben_Konto"), f[4]);
            l.SetBetrag(QStringLiteral("Brutto"), GruppierterBetrag(f[5]));
            // None of the eight positions is read as a VAT rate or VAT amount, so the rate is the
            // same constant for every line.
            l.SetMwstProzent(Currency(-1));
            w.WriteLine(l.GetasString());
        } catch (const Exception& e) {
            throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(r.Zeile()).arg(e.Message()));
        }
    }
}

namespace {

// Both write "Journal.txt" in the temporary folder, its importer deleting the input on request.
class TEinDateiKonverter : public TVtlImportConverter_VELTARA_BASE {
public:
    using TJournal = void (*)(const QString&, TVtlTextWriter&);
    // The journal function is the only thing that differs in ConvertFiles between the two formats;
    // it has to match TJournal exactly, as it is held as a plain function pointer.
    TEinDateiKonverter(const char* name, TJournal journal) : fName(QString::fromLatin1(name)), fJournal(journal) { }
    QString GetFriendlyName() const override { return fName; }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.csv", false); }
    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        {
            // The block ends the writer's life before the importer is added, so the journal is
            // complete and closed by then. If fJournal throws, ImporterAnhaengen is not reached
            // and no import is set up for the partial file.
            TVtlTextWriter w(journal, true);
            fJournal(ein, w);
            w.Close();
        }
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, ein);
    }

private:
    QString fName;
    TJournal fJournal;
};

class TVtlImportConverter_BESKO : public TEinDateiKonverter {
public:
    TVtlImportConverter_BESKO() : TEinDateiKonverter("BESKO CSV", BeskoJournal) { }
    // The form edits the program folder's file, but BeskoKonfig prefers a settings file beside the
    // input. Where one exists there, changes made in this dialog have no effect on that input.
    TVtlConfigFormFactory GetConfigFormClass() const override
    {
        return [](QWidget* owner) -> std::unique_ptr<TfmVtlImportConverterConfigBase> {
            // The keys "Lieferant", "Sachkonto" and "Belegart" must stay the same as those
            // BeskoJournal reads.
            return std::make_unique<TfmVtlImportConverterConfigFelder>(
                owner, QStringLiteral("fmVtlImportConverter_BESKO"), ProgOrdnerINST + QStringLiteral("BESKO.cfg"),
                std::vector<TVtlKonfigFeld> {{"Lieferant:", "Lieferant", true, true}, {"Sachkonto:", "Sachkonto", false, true}, {"Belegart:", "Belegart", false, true}});
        };
    }
    // The invoices may always be split onto G/L accounts.
    void ImportFiles() override
    {
        // The qualified call runs the inherited import inside the wrapper; an unqualified one
        // would call this override again without end.
        VtlImportConverter::MitSachkontoSplitt([this] { TEinDateiKonverter::ImportFiles(); });
    }
};

} // namespace

} // namespace besko

namespace Konverter {
void BeskoRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("BESKO CSV"), [] { return std::make_unique<besko::TVtlImportConverter_BESKO>(); });
}
void FeratelRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Feratel Provision CSV"), [] {
        // Uses the common class directly: this format reads no settings, so it needs neither the
        // options form nor the split handling of the BESKO class.
        return std::make_unique<besko::TEinDateiKonverter>("Feratel Provision CSV", besko::FeratelJournal);
    });
}
} // namespace Konverter
