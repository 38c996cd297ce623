/*
 * Renumbers stored records by one text rule and returns a list of old and new numbers. The dry run
 * and the real run share the same dispatcher and differ in how their transaction ends, so both go
 * through the same checks and writes. Each branch first collects ids and then reads and updates
 * one record at a time. Accounts and open items go through two passes, with "@" before the number
 * in between; journal entries and fixed assets are written in one. A thrown EValidationViolation
 * ends the whole run, not just the record at hand.
 */
#include "app/balances/KontenNummernkreise.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <map>

namespace Nummernkreise {

namespace {

// Raised at the end of a dry run to take its transaction back.
struct TProbelaufEnde { };

QString ohneKlammeraffe(const QString& s) { return s.startsWith(u'@') ? s.mid(1) : s; }

// Looks the name up once per id and keeps it in the caller's map. Id 0 and an id without a record
// give an empty name, which is cached too, so a missing document type is not read again for the
// next record.
QString belegartName(int32_t id, std::map<int32_t, QString>& cache)
{
    auto it = cache.find(id);
    if (it != cache.end())
        return it->second;
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyID(id);
    b.GetPB()->Curr();
    const QString name = b.GetPB()->status() == 0 && id != 0 ? b.LBezeichnung() : QString();
    return cache[id] = name;
}

// A text field of fixed width would cut a longer number: refused before anything is written.
void laengePruefen(const QString& nummer, int breite, const QString& was)
{
    if (nummer.size() > breite)
        throw EValidationViolation(
            QStringLiteral("Die neue Nummer \"%1\" (%2) ist länger als %3 Zeichen.").arg(nummer, was).arg(breite));
}

// The ids of the records in key order whose document type passes the order's list.
template <class Layout>
std::vector<int32_t> mitBelegart(const TNummernkreisAuftrag& auftrag)
{
    // The name cache lives for this one call, so a later run sees document types renamed in the
    // meantime.
    std::map<int32_t, QString> arten;
    std::vector<int32_t> ids;
    Layout r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (auftrag.BelegartPasst(belegartName(r.fBelegart_ID, arten)))
            ids.push_back(r.fID);
    // Only ids are handed back: the callers write after this walk has ended, so their updates
    // cannot disturb the position of the loop.
    return ids;
}

} // namespace

// With LinksEntf 1, Prefix "2" and Addition 5, "@10042" becomes "10042", then "0042", then "20042"
// and at last "20047". The cuts work on the old number alone, while the addition works on the
// finished text, so digits at the end of PostFix are the ones counted up.
QString TNummernRegel::NeueNummer(const QString& alt) const
{
    QString s = ohneKlammeraffe(alt);
    // Negative cut lengths count as 0. Cutting more characters than there are leaves an empty
    // middle, so the result is then just prefix and postfix, plus the addition.
    s = s.mid(std::max(0, LinksEntf));
    s.chop(std::min<qsizetype>(std::max(0, RechtsEntf), s.size()));
    s = Prefix + s + PostFix;
    if (Addition != 0)
        s = IncStr(s, Addition);
    return s;
}

bool TNummernkreisAuftrag::KontoImBereich(const QString& ktonr) const
{
    // The highest character is put behind BisKonto so that longer numbers beginning with it still
    // sort below the bound. With VonKonto "1000" and BisKonto "1999", "19995" is inside and "2000"
    // is outside. The comparison is one of text, not of numeric value.
    return ACSCompareStr(ktonr, VonKonto) >= 0 && ACSCompareStr(ktonr, BisKonto + MaxACSString().left(1)) <= 0;
}

bool TNummernkreisAuftrag::BelegartPasst(const QString& belegartName) const
{
    if (Belegarten.isEmpty())
        return true;
    // A record without a document type is none of the listed ones (its empty name followed by
    // "," would occur in every list).
    if (belegartName.isEmpty())
        return false;
    // The comma added to the list gives its last name the same ending as the others: "AR,GS" is
    // searched as "AR,GS,", in which "GS," is found.
    return (Belegarten + u',').contains(belegartName + u',');
}

// The list is declared outside the transaction's lambda, so it outlives the exception that takes
// the writes back. Other exceptions are not caught here, so a number that is too long is reported
// by the dry run just as by the real one. Geschrieben is called in the dry run too, and what an
// override does outside the database is not taken back.
std::vector<TNummernAenderung> TNummernkreisAenderung::Probelauf()
{
    std::vector<TNummernAenderung> r;
    try {
        RunInTransaction([&] {
            r = laufen();
            throw TProbelaufEnde();
        });
    } catch (const TProbelaufEnde&) {
    }
    return r;
}

std::vector<TNummernAenderung> TNummernkreisAenderung::Ausfuehren()
{
    std::vector<TNummernAenderung> r;
    RunInTransaction([&] { r = laufen(); });
    return r;
}

// Opens no transaction of its own; both callers provide it. A new kind of number needs its branch
// here, and the branch has to append to r what it writes.
std::vector<TNummernAenderung> TNummernkreisAenderung::laufen()
{
    std::vector<TNummernAenderung> r;
    TWaitScope warten;
    switch (fAuftrag.Art) {
    case TNummernArt::Belegnummer: belegnummern(r); break;
    case TNummernArt::OPNummer: opNummern(r); break;
    case TNummernArt::Anlagegut: anlagen(r); break;
    case TNummernArt::Kunde:
    case TNummernArt::Lieferant:
    case TNummernArt::Sachkonto: konten(r); break;
    // This kind has no numbers of its own to write, so the result is an empty list.
    case TNummernArt::Bereich: break;
    }
    return r;
}

// The numbers are written on the customer, vendor or G/L record, yet the second pass finds its
// work by the "@" in the account rows. It therefore relies on those writes reaching the account
// row, and it has to read the rows again after the first pass.
void TNummernkreisAenderung::konten(std::vector<TNummernAenderung>& r)
{
    const TKontoart art = fAuftrag.Art == TNummernArt::Kunde       ? kaKundenkonto
                          : fAuftrag.Art == TNummernArt::Lieferant ? kaLieferantenkonto
                                                                   : kaSachkonto;
    // The account rows in key order, read before anything is written: a write moves the row
    // within the number key.
    auto alleKonten = [] {
        std::vector<std::pair<int32_t, QString>> k;
        TBaseKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.GetPB()->SetKeyNo(1);
        for (konto.GetPB()->First(); konto.GetPB()->status() == 0; konto.GetPB()->Next())
            k.emplace_back(konto.fID, konto.LKtonr());
        return k;
    };
    // Loads the full row for an id from the list; false means that it can no longer be read, and
    // both passes then skip it.
    auto lesen = [](TBaseKonto& konto, int32_t id) {
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKonto_ID(id);
        konto.GetPB()->Curr();
        return konto.GetPB()->status() == 0;
    };
    // Writes the number on the customer, vendor or G/L record (and the address that carries the
    // same number); the status of the first refused write, 0 when both went in.
    auto schreiben = [](TBaseKonto& konto, const QString& alt, const QString& neu, bool mitAdresse) -> int16_t {
        switch (konto.LKontoart_Nr()) {
        case kaKundenkonto:
        case kaLieferantenkonto: {
            const int32_t adresseID = konto.LKontoart_Nr() == kaKundenkonto ? konto.fKunde_Adresse_ID
                                                                            : konto.fLieferant_Adresse_ID;
            // The limit also holds for the "@" form of the first pass: an old number of 11
            // characters just fits with its mark, and one of 12 ends the run.
            laengePruefen(neu, 12, QStringLiteral("Konto"));
            TAdresse a;
            a.GetPB()->SetStatusFilter({4, 9});
            a.SetKeyID(adresseID);
            a.GetPB()->Curr();
            // The first pass leaves the address alone, so it still carries the old number when the
            // second pass compares it with alt without its "@". An address numbered differently
            // from its account keeps its own number.
            if (mitAdresse && a.GetPB()->status() == 0 && a.LNummer() == ohneKlammeraffe(alt)) {
                a.SNummer(neu);
                a.GetPB()->SetStatusFilter({5});
                a.GetPB()->Update();
                if (a.GetPB()->status() != 0)
                    return a.GetPB()->status();
            }
            std::unique_ptr<TRecord> rolle;
            if (konto.LKontoart_Nr() == kaKundenkonto) {
                auto k = std::make_unique<TKunde>();
                k->GetPB()->SetStatusFilter({4, 9});
                k->SetKeyAdresseID(adresseID);
                k->GetPB()->Curr();
                // A missing customer record is an error and not a skip, because the account would
                // otherwise stay under "@" or be listed as changed without a write.
                if (k->GetPB()->status() != 0)
                    throw EValidationViolation(QStringLiteral("Kunde zu Konto %1 fehlt.").arg(alt));
                k->SKtonr(neu);
                rolle = std::move(k);
            } else {
                auto l = std::make_unique<TLieferant>();
                l->GetPB()->SetStatusFilter({4, 9});
                l->SetKeyAdresseID(adresseID);
                l->GetPB()->Curr();
                if (l->GetPB()->status() != 0)
                    throw EValidationViolation(QStringLiteral("Lieferant zu Konto %1 fehlt.").arg(alt));
                l->SKtonr(neu);
                rolle = std::move(l);
            }
            rolle->GetPB()->SetStatusFilter({5});
            rolle->GetPB()->Update();
            return rolle->GetPB()->status();
        }
        case kaSachkonto: {
            laengePruefen(neu, 12, QStringLiteral("Sachkonto"));
            TSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            // G/L accounts have no address to keep in step, so mitAdresse plays no part here.
            s.SetKeyID(konto.fSachkonto_ID);
            s.GetPB()->Curr();
            if (s.GetPB()->status() != 0)
                throw EValidationViolation(QStringLiteral("Sachkonto zu Konto %1 fehlt.").arg(alt));
            s.SKtonr(neu);
            s.GetPB()->SetStatusFilter({5});
            s.GetPB()->Update();
            return s.GetPB()->status();
        }
        }
        // A kind outside the cases above writes nothing and gives 0, which the callers take as
        // success.
        return 0;
    };

    // Tells whether neu belongs to another account or, for customers and vendors, to another
    // address. The account's own row and own address do not count as conflicts.
    auto vergeben = [](const TBaseKonto& konto, const QString& alt, const QString& neu) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(neu);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0 && k.fID != konto.fID)
            return true;
        if (konto.LKontoart_Nr() == kaSachkonto)
            return false;
        const int32_t adresseID = konto.LKontoart_Nr() == kaKundenkonto ? konto.fKunde_Adresse_ID : konto.fLieferant_Adresse_ID;
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(adresseID);
        a.GetPB()->Curr();
        // This is the test by which schreiben decides whether to rename the address. The two must
        // stay alike: an address that keeps its number cannot collide, and one that is renamed has
        // to be checked first.
        if (a.GetPB()->status() != 0 || a.LNummer() != ohneKlammeraffe(alt))
            return false;
        TBaseAdresse andere;
        andere.GetPB()->SetStatusFilter({4, 9});
        andere.SetKeyNummer(neu);
        andere.GetPB()->Curr();
        return andere.GetPB()->status() == 0 && andere.fID != adresseID;
    };

    // First pass: every account of the range steps aside under "@", so that old and new numbers
    // never collide.
    const auto erste = alleKonten();
    WaitIndicator().Init(0, int64_t(erste.size()), QStringLiteral("Rename 1/2"));
    int64_t schritt = 0;
    for (const auto& [id, ktonr] : erste) {
        WaitIndicator().InfoLazy(ktonr, ++schritt);
        TBaseKonto konto;
        // A number already under "@" is left as it is and gets no second mark. The row must be
        // loaded before its kind can be tested, so the order of these conditions matters.
        if (ktonr.startsWith(u'@') || !lesen(konto, id) || konto.LKontoart_Nr() != art || !fAuftrag.KontoImBereich(ktonr))
            continue;
        // Here a refused write ends the run, unlike in the second pass, where another number is
        // tried.
        if (const int16_t st = schreiben(konto, ktonr, u'@' + ktonr, false); st != 0)
            throw EValidationViolation(QStringLiteral("Konto %1 konnte nicht umbenannt werden (Status %2).").arg(ktonr).arg(st));
    }
    // Second pass: every account under "@" (also one left by an earlier run) takes its new
    // number; a number already taken gets "#" before it until it is free.
    const auto zweite = alleKonten();
    WaitIndicator().Init(0, int64_t(zweite.size()), QStringLiteral("Rename 1/2"));
    schritt = 0;
    for (const auto& [id, ktonr] : zweite) {
        WaitIndicator().InfoLazy(ktonr, ++schritt);
        TBaseKonto konto;
        // Neither kind nor range is tested, so the present rule is also applied to a leftover
        // account of another kind.
        if (!ktonr.startsWith(u'@') || !lesen(konto, id))
            continue;
        // The rule drops the "@" itself. If "@10042" should become "20042" and that is taken,
        // "#20042" is tried next, then "##20042". A write refused for some other reason adds a "#"
        // as well, until the length check in schreiben throws above 12 characters.
        QString neu = fAuftrag.Regel.NeueNummer(ktonr);
        // The account row's number is unique over all kinds, and the address's over all
        // addresses; the engine refuses a taken one only once the row is half written, so a
        // taken number is found before the writes.
        while (vergeben(konto, ktonr, neu) || schreiben(konto, ktonr, neu, true) != 0)
            neu.prepend(u'#');
        TNummernAenderung a{id, ohneKlammeraffe(ktonr), neu};
        // The hook runs before the entry is moved into the list, while a is still filled. An
        // exception from an override ends the run like a failed write.
        Geschrieben(a);
        r.push_back(std::move(a));
    }
}

// Writes the new number straight over the old one, with no "@" step and no search for a free
// number. A journal entry that can no longer be read is skipped and missing from the result.
void TNummernkreisAenderung::belegnummern(std::vector<TNummernAenderung>& r)
{
    const std::vector<int32_t> ids = mitBelegart<TBaseJournalHeader>(fAuftrag);
    WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Belegnummern"));
    int64_t schritt = 0;
    for (int32_t id : ids) {
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        if (h.GetPB()->status() != 0)
            continue;
        const QString alt = h.LBelegnummer();
        WaitIndicator().InfoLazy(alt, ++schritt);
        const QString neu = fAuftrag.Regel.NeueNummer(alt);
        laengePruefen(neu, 20, QStringLiteral("Beleg"));
        h.SBelegnummer(neu);
        h.GetPB()->Update();
        // The new number is read back from the record after the update, so the list shows what the
        // entry holds.
        TNummernAenderung a{id, alt, h.LBelegnummer()};
        Geschrieben(a);
        r.push_back(std::move(a));
    }
}

void TNummernkreisAenderung::opNummern(std::vector<TNummernAenderung>& r)
{
    const std::vector<int32_t> ids = mitBelegart<TBaseOPHeader>(fAuftrag);
    // Reads one open item, lets the given function form the new number from the old and writes it.
    // Both passes use it with different functions; an item that cannot be read gives two empty
    // strings.
    auto schreiben = [](int32_t id, const std::function<QString(const QString&)>& nummer) -> std::pair<QString, QString> {
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyID(id);
        o.GetPB()->Curr();
        if (o.GetPB()->status() != 0)
            return {};
        const QString alt = o.LOP_Nummer();
        const QString neu = nummer(alt);
        // As the "@" pass goes through this check too, an old number may have at most 19
        // characters.
        laengePruefen(neu, 20, QStringLiteral("OP"));
        o.SOP_Nummer(neu);
        o.GetPB()->Update();
        return {alt, neu};
    };
    // The "@" pass first keeps old and new numbers apart.
    WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Rename 1/2"));
    int64_t schritt = 0;
    for (int32_t id : ids) {
        WaitIndicator().InfoLazy(QString(), ++schritt);
        schreiben(id, [](const QString& alt) { return u'@' + alt; });
    }
    WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Rename 2/2"));
    schritt = 0;
    // The id list from the start serves this pass as well, since a new number does not change the
    // id. Unlike with accounts, only items chosen by document type are touched, not others found
    // under "@".
    for (int32_t id : ids) {
        WaitIndicator().InfoLazy(QString(), ++schritt);
        const auto [alt, neu] = schreiben(id, [this](const QString& alt) { return fAuftrag.Regel.NeueNummer(alt); });
        // After the first pass an item's old number holds at least the "@", so two empty strings
        // mean that the item could not be read.
        if (alt.isEmpty() && neu.isEmpty())
            continue;
        TNummernAenderung a{id, ohneKlammeraffe(alt), neu};
        Geschrieben(a);
        r.push_back(std::move(a));
    }
}

// The range selects by the asset's G/L account, while the rule is applied to the asset's code. Ids
// are collected first, so the updates do not run inside the walk over the records.
void TNummernkreisAenderung::anlagen(std::vector<TNummernAenderung>& r)
{
    std::vector<int32_t> ids;
    {
        TBaseAnlagegut g;
        g.GetPB()->SetStatusFilter({4, 9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
            ids.push_back(g.fID);
    }
    WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Rename 1/2"));
    int64_t schritt = 0;
    for (int32_t id : ids) {
        WaitIndicator().InfoLazy(QString(), ++schritt);
        TAnlagegut g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyID(id);
        g.GetPB()->Curr();
        if (g.GetPB()->status() != 0)
            continue;
        QString ktonr;
        {
            TBaseSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyID(g.fSachkonto_ID);
            s.GetPB()->Curr();
            // The number of the linked G/L account comes first; the one stored in the asset stands
            // in when there is no link or the account cannot be read.
            ktonr = s.GetPB()->status() == 0 && g.fSachkonto_ID != 0 ? s.LKtonr() : g.LSachkonto_Ktonr();
        }
        if (!fAuftrag.KontoImBereich(ktonr))
            continue;
        const QString alt = QString::number(g.fCode);
        const QString neuText = fAuftrag.Regel.NeueNummer(alt);
        bool ok = false;
        // The code is a 32-bit number, so prefix and postfix may add digits only: code 12 with
        // prefix "3" gives 312, while "A12" or a value out of range ends the run.
        const int32_t neu = neuText.toInt(&ok);
        if (!ok)
            throw EValidationViolation(
                QStringLiteral("Der neue Code \"%1\" des Anlageguts %2 ist keine Zahl.").arg(neuText, alt));
        // The code is padded to four digits, not cut to them: account "0400" gives "0400-0312" for
        // 312 and "0400-12345" for 12345.
        const QString inventar = ktonr + u'-' + QStringLiteral("%1").arg(neu, 4, 10, QLatin1Char('0'));
        // The old inventory number is kept in the second description and must be taken before the
        // field is overwritten. Each run adds another " Inv." part, so repeated runs can reach the
        // 50-character limit, which ends the run.
        const QString bez2 = g.LBezeichnung2() + QStringLiteral(" Inv.") + g.LInventarnummer();
        laengePruefen(inventar, 35, QStringLiteral("Inventarnummer"));
        laengePruefen(bez2, 50, QStringLiteral("Bezeichnung 2"));
        g.fCode = neu;
        g.SBezeichnung2(bez2);
        g.SInventarnummer(inventar);
        g.GetPB()->Update();
        // The number is turned back into text instead of using neuText, because leading zeros are
        // lost in the code: "0012" is stored and listed as 12.
        TNummernAenderung a{id, alt, QString::number(neu)};
        Geschrieben(a);
        r.push_back(std::move(a));
    }
}

} // namespace Nummernkreise
