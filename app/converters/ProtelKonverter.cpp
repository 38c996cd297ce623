// "Protel Schnittstelle": customers (address, VAT id) and bookings (gross with the VAT it contains
// at the line's rate, document type "AR" where an account is a customer of the client, else "BB").

#include "app/converters/ProtelKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/Konverter.h"
#include "app/converters/KundenJournalKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtCore/QFileInfo>

namespace protel {

namespace {
// Blanks and control characters on either side.
QString gestutzt(const QString& t)
{
    // The range from a to e is half-open. The test is on the character code, so a no-break space
    // (U+00A0) stays, which trimmed() would take away.
    qsizetype a = 0, e = t.size();
    while (a < e && t[a].unicode() <= u' ')
        ++a;
    // The bound e > a ends the scan on a text of blanks alone: a has then reached e, and mid gives
    // an empty string.
    while (e > a && t[e - 1].unicode() <= u' ')
        --e;
    return t.mid(a, e - a);
}
} // namespace

// Fields are kept as split. Trimming waits until Feld, so that Roh and Liste can still hand out
// the untouched text.
TFelder::TFelder(const QString& zeile) : fF(CsvTeilen(zeile, u';', u'"')) { }

QString TFelder::Feld(int i) const { return i < fF.size() ? gestutzt(fF[i]) : QString(); }

// The reference points into fF and is valid no longer than this TFelder. The number is counted
// from 0, in the message too: the line "4711" has one field, so Roh(1) reports field 1 missing and
// 1 field present.
const QString& TFelder::Roh(int i) const
{
    if (i >= fF.size())
        throw EConvertError(QStringLiteral("Feld %1 fehlt (die Zeile hat %2 Felder)").arg(i).arg(fF.size()));
    return fF[i];
}

// The TFelder given to je is a temporary of that one call, so je must copy what it wants to keep.
void Lesen(const QString& datei, const std::function<void(const QString& zeile, const TFelder& f)>& je)
{
    TVtlTextReader r(datei);
    QString z;
    while (r.ReadLine(z)) {
        if (z.isEmpty())
            continue;
        // Splitting and je both run inside the try, so a fault from either gets its place.
        // Messages nest: Betrag puts "Feld 6:" in front, this adds the file name and "Zeile 12:"
        // before that. Exceptions of other types pass through unchanged.
        try {
            je(z, TFelder(z));
        } catch (const EConvertError& e) {
            throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(datei).fileName()).arg(r.Zeile()).arg(e.Message()));
        }
    }
}

// feld serves the message alone and has to be the index the text was read from, or the user is
// sent to the wrong column.
Currency Betrag(const QString& text, int feld)
{
    try {
        return ParseKommaOderPunkt(text);
    } catch (const EConvertError& e) {
        throw EConvertError(QStringLiteral("Feld %1: %2").arg(feld).arg(e.Message()));
    }
}

TVtlStammKundeImpLine Kunde(const TFelder& f)
{
    TVtlStammKundeImpLine k;
    // The account is the one field a customer line must have: Roh raises on a line too short for
    // it, while the others read as empty through Feld. It is also taken over with its blanks.
    const QString konto = f.Roh(1);
    k.Set(QStringLiteral("Kontonummer"), konto);
    k.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
    // A customer without a name gets the account number as Name1. The match code has no such
    // fallback and stays empty.
    k.Set(QStringLiteral("Name1"), f.Feld(3).isEmpty() ? konto : f.Feld(3));
    k.Set(QStringLiteral("Name2"), f.Feld(4));
    k.Set(QStringLiteral("Matchcode"), f.Feld(3));
    k.Set(QStringLiteral("Telefon1"), f.Feld(10));
    k.Set(QStringLiteral("Fax"), f.Feld(11));
    k.Set(QStringLiteral("Strasse"), ConcatWithBlank(f.Feld(5), f.Feld(6)));
    k.Set(QStringLiteral("Nation_Code"), f.Feld(9).isEmpty() ? QStringLiteral("A") : f.Feld(9));
    k.Set(QStringLiteral("Plz"), f.Feld(7));
    k.Set(QStringLiteral("Ort"), f.Feld(8));
    // The delivery kind is set together with a VAT id, so a customer without one gets neither
    // field.
    if (!f.Feld(13).isEmpty()) {
        k.Set(QStringLiteral("UID_Nummer"), f.Feld(13));
        k.Set(QStringLiteral("UID_Lieferart_Short"), QStringLiteral("W"));
    }
    return k;
}

TVtlBewImportLine Buchung(const TFelder& f, int nr, const std::function<bool(const QString&)>& istKunde)
{
    TVtlBewImportLine l;
    // Without a voucher number, the text of field 1 takes its place, the same field the document
    // date is read from.
    l.Set(QStringLiteral("Belegnummer"), f.Feld(2).isEmpty() ? f.Feld(1) : f.Feld(2));
    l.SetInt(QStringLiteral("Lfnd_Nr"), nr);
    l.SetDatum(QStringLiteral("Belegdatum"), KonverterSuche::Ctdd(f.Feld(1), 1, 8));
    // Unreadable amounts stop the file: read as 0 they would book nothing and hide the line.
    const Currency brutto = Betrag(f.Feld(6), 6), satz = Betrag(f.Feld(18), 18);
    l.SetBetrag(QStringLiteral("Brutto"), brutto);
    l.SetMwstProzent(satz);
    l.SetBetrag(QStringLiteral("Mwst"), KonverterRechnen::SteuerInBrutto(brutto, satz));
    const QString soll = f.Feld(3), haben = f.Feld(4);
    l.Set(QStringLiteral("Soll_Konto"), soll);
    l.Set(QStringLiteral("Haben_Konto"), haben);
    // The credit account is looked up only if the debit account is no customer, which saves a
    // database access.
    l.Set(QStringLiteral("Belegart"), istKunde(soll) || istKunde(haben) ? QStringLiteral("AR") : QStringLiteral("BB"));
    l.Set(QStringLiteral("Waehrung"), f.Feld(17));
    l.Set(QStringLiteral("Buchungstext"), f.Feld(5));
    l.Set(QStringLiteral("Kostenstelle"), f.Feld(7));
    return l;
}

namespace {

// Whether the open client has a customer account of that number.
bool kundenkonto(const QString& nr)
{
    if (nr.isEmpty())
        return false;
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    // The account type may be read only after status 0, since otherwise no record was found. Any
    // other status counts as "no customer", and the booking becomes "BB".
    return k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaKundenkonto;
}

class TVtlImportConverter_Protel : public TKundenJournalKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Protel Schnittstelle"); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Kunden-Datei", "Kunden-Datei|debi.txt|Alle-Datein|*.*", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "Bewegungsdaten-Datei|bube.txt|Alle-Datein|*.*", false);
    }

    void ConvertFiles() override
    {
        // The count belongs to the object, so it is set back before the base class reads the
        // files. Otherwise a second run would go on from the last number of the first.
        fNr = 0;
        TKundenJournalKonverter::ConvertFiles();
    }

protected:
    void zeilenLesen(const QString& datei, const std::function<void(const QStringList&)>& je) const override
    {
        // je is called from within Lesen, so a fault raised by kunde or buchung for these fields
        // also gets file and line.
        Lesen(datei, [&](const QString&, const TFelder& f) { je(f.Liste()); });
    }
    std::optional<TVtlStammKundeImpLine> kunde(const QStringList& f) const override { return Kunde(TFelder(f)); }
    // The number is raised before the call, so the first booking gets 1. kundenkonto asks the
    // database anew for every line.
    void buchung(const QStringList& f, TVtlTextWriter& w) override { w.WriteLine(Buchung(TFelder(f), ++fNr, kundenkonto).GetasString()); }

private:
    int fNr = 0;
};

} // namespace

} // namespace protel

namespace Konverter {
void ProtelRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Protel Schnittstelle"), [] { return std::make_unique<protel::TVtlImportConverter_Protel>(); });
}
} // namespace Konverter
