// "DATEV KNE CSV": a semicolon-separated DATEV booking file (amount, contra account, voucher
// fields, date, account, cost centre, ..., text) into Journal.txt, with the document type of the
// DATEV options form. The voucher number comes from the field the options name (voucher field 1
// unless changed), never from the account's field.

#include "app/converters/FDatevOptionen.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QDate>
#include <QtWidgets/QLineEdit>

namespace {

// Converts a semicolon-separated booking file line by line into Journal.txt and hands the result
// to the VTL_BEW import. ConvertFiles first shows the options form, which supplies the document
// type and the number of the voucher field for the whole run; leaving the form without OK ends the
// run by exception. Lines with fewer than nine fields are reported and skipped. Betrag and Datum
// turn text that their parsers refuse into zero or the empty date, so such a line is still
// written.
class TVtlImportConverter_DATEV_KNE : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("DATEV KNE CSV"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }

    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "ASC-Datei|*.ASC"); }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        TVtlTextWriter w(journal, true);
        QString belegart;
        int belegnummerFeld = 3;
        {
            TfmVtlImportConverter_DATEV_KNE f(Application().MainForm());
            f.Laden();
            if (f.ShowModal() != mrOk)
                throw ESilentRIViolation(QStringLiteral("Abbruch"));
            // Reached only after OK, so a cancelled form does not get to store its entries.
            f.Speichern();
            belegart = f.edBelegart->text().trimmed().toUpper();
            bool ok = false;
            belegnummerFeld = f.edBelegnummerFeld->text().trimmed().toInt(&ok);
            // Text that is no number, and numbers below 1, fall back to field 3. The lower bound
            // matters because feld subtracts 1 to get the list index; a number past the end of a
            // line merely gives an empty voucher number.
            if (!ok || belegnummerFeld < 1)
                belegnummerFeld = 3;
        }
        TVtlTextReader r(ein);
        QString z;
        while (r.ReadLine(z)) {
            const QStringList f = z.split(u';');
            if (f.size() < 9) {
                VtlImportConverter::Melden(6, QStringLiteral("%1 Zeile %2: %3 statt mindestens 9 Felder, die Zeile wird übersprungen").arg(ein).arg(r.Zeile()).arg(f.size()));
                continue;
            }
            // Field numbers count from 1, and a field past the end reads as empty. Nine fields are
            // enough for a line to be accepted, yet the text is read from field 10, so a
            // nine-field line gets an empty text instead of an index error.
            const auto feld = [&](int n) { return n <= f.size() ? f[n - 1].trimmed() : QString(); };
            TVtlBewImportLine l;
            // The serial number is the line number in the input, so skipped lines leave gaps in
            // it.
            l.SetInt(QStringLiteral("Lfnd_Nr"), r.Zeile());
            l.SetBetrag(QStringLiteral("Brutto"), Betrag(feld(1)));
            l.Set(QStringLiteral("Haben_Konto"), feld(2));
            l.SetDatum(QStringLiteral("Belegdatum"), Datum(feld(5)));
            l.Set(QStringLiteral("Belegnummer"), feld(belegnummerFeld));
            l.Set(QStringLiteral("Soll_Konto"), feld(6));
            l.Set(QStringLiteral("Kostenstelle"), feld(7));
            l.Set(QStringLiteral("Buchungstext"), feld(10));
            l.Set(QStringLiteral("Belegart"), belegart);
            l.SetMwstProzent(Currency(-1));
            w.WriteLine(l.GetasString());
        }
        // Closed before the import is registered, so that the journal is complete when it is read.
        w.Close();
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, ein);
    }

    // "1.234,56": grouping points removed, decimal comma; 0 when empty or unreadable.
    static Currency Betrag(const QString& t)
    {
        Currency c;
        return DezimalKommaBetrag(t, c) ? c : Currency();
    }

    // "d.m.yy" or "d.m.yyyy" (a two-digit year in this century); the empty date otherwise.
    static TDateTime Datum(const QString& t)
    {
        const QStringList teile = t.split(u'.');
        if (teile.size() != 3)
            return {};
        int jahr = teile[2].toInt();
        // "5.3.24" splits into 5, 3 and 24, and 24 becomes 2024; a year of 100 or more is taken as
        // written.
        if (jahr < 100)
            jahr += 2000;
        TDateTime d;
        return TDateTime::TryEncodeDate(jahr, teile[1].toInt(), teile[0].toInt(), d) ? d : TDateTime();
    }
};

} // namespace

namespace Konverter {
void DatevKneRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("DATEV KNE CSV"), [] { return std::make_unique<TVtlImportConverter_DATEV_KNE>(); });
}
} // namespace Konverter
