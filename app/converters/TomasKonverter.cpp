// "Tomas" and "Tirpa": the "#"-separated exports of the tourism system, a customer file and a
// booking file of vouchers (a "P" header and its "S" lines). Tomas reads net line amounts and
// marks the VAT country "DE"; Tirpa reads gross amounts and also books each header line. The
// settings are the program's "tomas.ini" (or "tirpa.ini"), section "Optionen".

#include "app/converters/TomasKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFileInfo>

namespace tomas {

// Used for line amounts as well as tax rates and the voucher number, so all three accept the same
// decimal notation.
Currency TomasBetrag(const QString& text) { return ParseKommaOderPunkt(text); }

// Reads day, month and year in that order. A two-digit year lands in 2000 to 2099, so "05.03.24"
// is 5 March 2024 and "99" gives 2099. A text without exactly three dot-separated parts, or one
// that forms no real date, yields the null date instead of an error, so a bad date does not stop
// the run.
TDateTime TomasDatum(const QString& text)
{
    const QStringList t = text.trimmed().split(u'.');
    TDateTime d;
    if (t.size() != 3)
        return d;
    int jahr = t[2].toInt();
    if (jahr < 100)
        jahr += 2000;
    if (!TDateTime::TryEncodeDate(jahr, t[1].toInt(), t[0].toInt(), d))
        return TDateTime();
    return d;
}

// Maps a customer number of the export to an account number. With length 6 and prefix "1", "4711"
// is padded to "004711" and becomes "1004711". A number longer than the length loses its leading
// digits, so distinct numbers can then fall together. Length 0 leaves the number as it is and only
// adds the prefix. Customer file and booking file must both go through here with the same
// settings, or the journal would name accounts the customer import never created.
QString TomasKonto(const TTomasEinstellungen& e, const QString& nr)
{
    QString k = nr;
    if (e.laenge != 0)
        k = (QStringLiteral("00000000000") + nr).right(e.laenge);
    return e.praefix + k;
}

// Keys that are not set fall back to no prefix, length 0 and document type "AR", which leaves
// customer numbers unchanged.
TTomasEinstellungen TomasEinstellungen(bool tirpa)
{
    TTomasEinstellungen e;
    const auto ini = CreateProgIni(tirpa ? QStringLiteral("tirpa.ini") : QStringLiteral("tomas.ini"));
    e.praefix = ini->ReadString(QStringLiteral("Optionen"), QStringLiteral("KundenPrefix"), QString());
    e.laenge = ini->ReadInteger(QStringLiteral("Optionen"), QStringLiteral("KundenLaenge"), 0);
    e.belegart = ini->ReadString(QStringLiteral("Optionen"), QStringLiteral("ARBelegart"), QStringLiteral("AR"));
    return e;
}

namespace {

QStringList spalten(const QString& z)
{
    QStringList f;
    StringToStringsSep(z, f, u'#');
    return f;
}

} // namespace

void TomasKunden(const QString& ein, const TTomasEinstellungen& e, TVtlTextWriter& w)
{
    // The text of a freshly constructed record goes out first, even when no input row qualifies;
    // TomasBuchungen writes no such line.
    w.WriteLine(TVtlStammKundeImpLine().GetasString());
    TVtlTextReader r(ein);
    QString z;
    while (r.ReadLine(z)) {
        const QStringList f = spalten(z);
        // Rows need at least 17 fields, indexes 0 to 16. The bank account at index 17 may still be
        // absent; value() then gives an empty string and the bank block below is skipped.
        if (f.size() <= 16)
            continue;
        const auto c = [&](int i) { return f.value(i); };
        TVtlStammKundeImpLine k;
        k.Set(QStringLiteral("Kontonummer"), TomasKonto(e, c(0)));
        k.Set(QStringLiteral("Matchcode"), c(1));
        k.Set(QStringLiteral("Name1"), c(4));
        k.Set(QStringLiteral("Name2"), c(5));
        k.Set(QStringLiteral("Strasse"), c(6));
        k.Set(QStringLiteral("Nation_Code"), c(9));
        k.Set(QStringLiteral("Plz"), c(10));
        k.Set(QStringLiteral("Ort"), c(11));
        k.Set(QStringLiteral("Telefon1"), c(12));
        k.Set(QStringLiteral("Fax"), c(13));
        k.Set(QStringLiteral("Email"), c(14));
        // Bank data is written only when both account number and bank code are present; a bank
        // name alone is dropped. The bank's country is taken from the customer's address country.
        if (!c(17).isEmpty() && !c(15).isEmpty()) {
            k.Set(QStringLiteral("Bankkontonummer"), c(17));
            k.Set(QStringLiteral("Blz"), c(15));
            k.SetInt(QStringLiteral("AdresseBank_Code"), 1);
            k.Set(QStringLiteral("Bankbezeichnung"), c(16));
            k.Set(QStringLiteral("Banknation_Code"), c(9));
        }
        w.WriteLine(k.GetasString());
    }
}

// Works as a small state machine over the file: a "P" line sets customer, second account, dates,
// voucher number, text and the total, and the following "S" lines are booked against that state.
// Line order therefore matters. Each written line carries its own tax rate and currency.
void TomasBuchungen(const QString& ein, const TTomasEinstellungen& e, bool tirpa, TVtlTextWriter& w)
{
    TVtlTextReader r(ein);
    QString z, kunde, konto2, belegnr, text;
    TDateTime datum, valuta;
    Currency rest;
    int beleg = 1, zeilen = 0;
    const QString name = QFileInfo(ein).fileName();
    while (r.ReadLine(z)) {
        const QStringList f = spalten(z);
        // Index 11, the tax rate, is the last field that must exist; the text at index 12 may be
        // missing and is then empty.
        if (f.size() < 12)
            continue;
        const auto c = [&](int i) { return f.value(i); };
        const bool kopf = c(0) == QLatin1String("P");
        if (!kopf && c(0) != QLatin1String("S"))
            continue;
        try {
            if (kopf) {
                // Consecutive headers with the same customer and second account keep sharing one
                // running number; a change of either starts a new one.
                if (c(1) != kunde || c(3) != konto2)
                    ++beleg;
                kunde = c(1);
                konto2 = c(3);
                rest = TomasBetrag(c(8));
                datum = TomasDatum(c(6));
                // The integer division cuts the decimals off, so "1234,00" becomes voucher number
                // "1234".
                belegnr = QString::number(TomasBetrag(c(5)).Raw() / Currency::Scale);
                valuta = TomasDatum(c(7));
                text = c(12);
                zeilen = 0;
                // For Tirpa the header falls through and is booked itself, counting as the first
                // line of the voucher.
                if (!tirpa)
                    continue;
            }
            ++zeilen;
            TVtlBewImportLine l;
            l.Set(QStringLiteral("Belegart"), e.belegart);
            l.SetDatum(QStringLiteral("Rechnungsdatum"), datum);
            l.SetDatum(QStringLiteral("Belegdatum"), datum);
            l.Set(QStringLiteral("Rechnungsnummer"), belegnr);
            l.Set(QStringLiteral("Belegnummer"), belegnr);
            l.Set(QStringLiteral("Buchungstext"), text);
            const QString l1 = c(1), l3 = c(3), kundenkonto = TomasKonto(e, kunde);
            int vorzeichen = 1;
            QString soll, haben;
            // The accounts are chosen by which side of the line repeats an account of the header.
            // If one side is the customer and the other a new account, that new account is booked
            // against the second account. If the line repeats the second account, its other
            // account is booked against the customer. The remaining cases, among them a line
            // naming the same pair as the header, debit the customer and credit the line's second
            // account.
            if (l3 == kunde && l1 != konto2) {
                soll = l1;
                haben = konto2;
            } else if (l1 == kunde && l3 != konto2) {
                soll = l3;
                haben = konto2;
                vorzeichen = -1;
            } else if (l3 == konto2 && l1 != kunde) {
                soll = kundenkonto;
                haben = l1;
                vorzeichen = -1;
            } else {
                soll = kundenkonto;
                haben = l3;
            }
            l.SetDatum(QStringLiteral("Valuta"), valuta);
            const Currency a = TomasBetrag(c(8)), satz = TomasBetrag(c(11));
            Currency brutto, mwst;
            // Tirpa takes the tax out of the gross amount. Tomas adds it to the net one: 100.00 at
            // 19 percent gives 119.00 gross and 19.00 tax.
            if (tirpa) {
                brutto = RoundExtC(a, 2);
                mwst = KonverterRechnen::SteuerInBrutto(a, satz);
            } else {
                brutto = KonverterRechnen::Anteil(a, Currency(100) + satz, Currency(100));
                mwst = RoundExtC(brutto - a, 2);
            }
            l.SetMwstProzent(satz);
            l.Set(QStringLiteral("Waehrung"), c(9));
            brutto = vorzeichen < 0 ? -brutto : brutto;
            mwst = vorzeichen < 0 ? -mwst : mwst;
            // The sign matters only for this running rest. With a header of 80.00, a line of
            // 100.00 leaves -20.00, and a reversed line of 20.00 brings it back to zero.
            rest -= brutto;
            if (!tirpa) {
                l.Set(QStringLiteral("Soll_Mwst_Nation"), QStringLiteral("DE"));
                l.Set(QStringLiteral("Haben_Mwst_Nation"), QStringLiteral("DE"));
            }
            // A reversed line is written with its original sign and with debit and credit
            // exchanged instead. It also opens a new running number, which the lines after it
            // keep; this must happen before Lfnd_Nr is set.
            if (vorzeichen < 0) {
                brutto = -brutto;
                mwst = -mwst;
                std::swap(soll, haben);
                ++beleg;
            }
            l.SetInt(QStringLiteral("Lfnd_Nr"), beleg);
            // The voucher's rounding rest goes on the line at which 0.01 per line so far covers it.
            const Currency toleranz = Currency::FromRaw(int64_t(zeilen) * Currency::Scale / 100);
            const Currency absRest = rest < Currency() ? -rest : rest;
            // Example: a header of 100.00 with gross lines of 50.00 and 49.99 leaves 50.00 after
            // the first line, far above 0.01. After the second it leaves 0.01, within the 0.02
            // allowed for two lines, so that line is written as 50.00. The tax amount is not
            // adjusted.
            if (!(toleranz < absRest)) {
                const Currency r2 = RoundExtC(rest, 2);
                brutto += r2;
                rest -= r2;
            }
            l.Set(QStringLiteral("Soll_Konto"), soll);
            l.Set(QStringLiteral("Haben_Konto"), haben);
            l.SetBetrag(QStringLiteral("Brutto"), brutto);
            l.SetBetrag(QStringLiteral("Mwst"), mwst);
            w.WriteLine(l.GetasString());
        } catch (const Exception& ex) {
            throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(r.Zeile()).arg(ex.Message()));
        }
    }
}

namespace {

class TVtlImportConverter_Tomas : public TVtlImportConverter_VELTARA_BASE {
public:
    explicit TVtlImportConverter_Tomas(bool tirpa) : fTirpa(tirpa) { }
    QString GetFriendlyName() const override { return fTirpa ? QStringLiteral("Tirpa") : QStringLiteral("Tomas"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(1), QString()); }
    void InitImportFileConfigs() override
    {
        // The order of the two slots fixes the indexes used elsewhere in the class: 0 is the
        // customer file, 1 the booking file.
        SlotAnhaengen("Stammdaten-Datei:", "TXT-Datei|*.txt");
        SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|*.txt");
    }
    // Either input may be left empty and is then skipped. The settings are read once, so both
    // conversions form account numbers alike.
    void ConvertFiles() override
    {
        const QString stamm = GetInputFileName(0), bew = GetInputFileName(1);
        const TTomasEinstellungen e = TomasEinstellungen(fTirpa);
        const QString kunden = GetTmpOutputDir() + QStringLiteral("Kunde.txt"), journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        // Both files are converted before any importer is registered: an error leaves none.
        if (!stamm.isEmpty()) {
            TVtlTextWriter w(kunden, true);
            TomasKunden(stamm, e, w);
            w.Close();
        }
        if (!bew.isEmpty()) {
            TVtlTextWriter w(journal, true);
            TomasBuchungen(bew, e, fTirpa, w);
            w.Close();
        }
        if (!stamm.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), kunden, stamm);
        if (!bew.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, bew);
    }

private:
    bool fTirpa;
};

} // namespace

} // namespace tomas

namespace Konverter {
void TomasRegistrieren()
{
    // Both names share one class; the flag selects the settings file, net or gross amounts and
    // whether header lines are booked.
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Tomas"), [] { return std::make_unique<tomas::TVtlImportConverter_Tomas>(false); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Tirpa"), [] { return std::make_unique<tomas::TVtlImportConverter_Tomas>(true); });
}
} // namespace Konverter
