// The repairs of broken links between accounts, their master records and the account search,
// and of account numbers with characters an account number cannot hold.

#include "app/journalcheck/JournalKorrektur.h"

#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

#include <map>
#include <set>
#include <vector>

namespace {

// An account record written with a chosen id and without the account's follow-up work (search
// row, collective-account check, opening balances): the repair restores a row others point to.
class TKontoKorr : public TKonto {
public:
    // When true, the id set before the insert survives, so a restored account gets the id that
    // search rows or movements still name. neuesKonto turns it on for a non-zero id; with id 0 the
    // base class treats the id as usual.
    bool FNewID = false;
    void ClearAutoIncs() override
    {
        if (!FNewID)
            TKonto::ClearAutoIncs();
    }
    void AfterInsert(int16_t status) override { TBaseKonto::AfterInsert(status); }
};

// The list is complete before the caller touches a record, so the callers can remove or rewrite
// accounts while going through it. An id may have lost its record by then, which is why callers
// read it again.
std::vector<int32_t> kontoIDs()
{
    std::vector<int32_t> v;
    TBaseKonto r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        v.push_back(int32_t(r.fID));
    return v;
}

// Asks the table afresh each time, so accounts inserted by an earlier step of the same repair
// count as present.
bool kontoDa(int32_t id)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    return OPLiesID(k, id);
}

// The account of a number and kind; 0 for none.
int32_t kontoMitNummer(const QString& nr, TKontoart art)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    // A number held by an account of another kind also gives 0, so a caller can't tell it from a
    // free number; kontoNummerBelegt answers that question.
    return k.GetPB()->status() == 0 && k.LKontoart_Nr() == art ? int32_t(k.fID) : 0;
}

// Unlike kontoMitNummer it ignores the kind: a number counts as taken whether a customer, vendor
// or G/L account holds it.
bool kontoNummerBelegt(const QString& nr)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

// Only fills the record; the caller still has to set the number and insert it. The number must
// come after this call, because Init runs here. An id of 0 asks for a new account with a fresh id.
void neuesKonto(TKontoKorr& k, int32_t id, TKontoart art, int32_t master)
{
    k.Init();
    k.FNewID = id != 0;
    k.fID = id;
    k.SKontoart_Nr(art);
    if (art == kaKundenkonto)
        k.fKunde_Adresse_ID = master;
    else if (art == kaLieferantenkonto)
        k.fLieferant_Adresse_ID = master;
    else
        k.fSachkonto_ID = master;
    // For customers and vendors the master key is itself an address id, so it serves here too; a
    // G/L account's key is not an address id.
    if (art != kaSachkonto)
        k.fAdresse_ID = master;
    k.fFibu_aktuell = IstFIBU;
    k.fVozi_aktuell = IstVOZI;
}

// The number and key of every customer, vendor or G/L account master of one kind.
struct TMaster {
    // The address id for customers and vendors, the record's own id for G/L accounts. It
    // identifies a master only together with the kind: customer 12 and G/L account 12 are
    // different masters.
    int32_t schluessel = 0;
    QString ktonr;
};

// One generic walk serves the three record types; only the key differs. Numbers are trimmed
// because they are compared with trimmed account and search numbers.
std::vector<TMaster> masterDerArt(TKontoart art)
{
    std::vector<TMaster> v;
    auto sammeln = [&v](auto& r, auto schluessel) {
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            v.push_back({schluessel(r), r.LKtonr().trimmed()});
    };
    if (art == kaKundenkonto) {
        TBaseKunde r;
        sammeln(r, [](TBaseKunde& x) { return int32_t(x.fAdresse_ID); });
    } else if (art == kaLieferantenkonto) {
        TBaseLieferant r;
        sammeln(r, [](TBaseLieferant& x) { return int32_t(x.fAdresse_ID); });
    } else {
        TBaseSachkonto r;
        sammeln(r, [](TBaseSachkonto& x) { return int32_t(x.fID); });
    }
    return v;
}

// Gives the link in the same terms as TMaster::schluessel, so accounts and masters can be matched
// by kind and key. Any kind other than customer or vendor is taken as a G/L account.
int32_t masterDesKontos(const TBaseKonto& k)
{
    switch (k.LKontoart_Nr()) {
    case kaKundenkonto:
        return int32_t(k.fKunde_Adresse_ID);
    case kaLieferantenkonto:
        return int32_t(k.fLieferant_Adresse_ID);
    default:
        return int32_t(k.fSachkonto_ID);
    }
}

bool masterDa(TKontoart art, int32_t schluessel)
{
    // A key of 0 is no link at all and counts as a missing master, so step 1 of the link repair
    // removes such an account too.
    if (schluessel == 0)
        return false;
    auto daAnAdresse = [schluessel](auto&& r) {
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyAdresseID(schluessel);
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0;
    };
    if (art == kaKundenkonto)
        return daAnAdresse(TBaseKunde());
    if (art == kaLieferantenkonto)
        return daAnAdresse(TBaseLieferant());
    TBaseSachkonto r;
    r.GetPB()->SetStatusFilter({4, 9});
    return LiesID(r, schluessel);
}

// The placeholder address and customer or vendor of a movement whose account is gone.
int32_t platzhalter(TKontoart art, int n)
{
    const QString nr = QStringLiteral("??") + QString::number(n);
    TBaseAdresse a;
    a.Init();
    a.SNummer(nr);
    a.SFirmenname_1(QStringLiteral("??"));
    a.fAnzeige_Firmenname = 1;
    if (firmenStamm) {
        if (TBaseSprache* sprache = firmenStamm->LSprache())
            a.fSprache_ID = sprache->fID;
        a.fNation_ID = firmenStamm->fNation_ID;
        a.SNation_Code(firmenStamm->LNation_Code());
    }
    RunInTransaction([&] { a.GetPB()->Insert(); });
    // The address has to be inserted first: its id exists only afterwards, and both the customer
    // or vendor and the later account link to it.
    const int32_t adresse = int32_t(a.fID);
    auto rolle = [&](auto& r) {
        r.Init();
        r.fAdresse_ID = adresse;
        r.SKtonr(nr);
        if (firmenStamm)
            r.fWaehrung_1_ID = firmenStamm->fWaehrung_Pri_ID;
        r.KULISync = true;
        RunInTransaction([&] { r.GetPB()->Insert(); });
    };
    // Everything that is not a customer becomes a vendor here, so the caller must sort out G/L
    // accounts beforehand.
    if (art == kaKundenkonto) {
        TKunde k;
        rolle(k);
    } else {
        TLieferant l;
        rolle(l);
    }
    return adresse;
}

} // namespace

// ================================================================ account links

int TJournalKorrektur::KundeLieferantKontoKorrektur(bool mitLoeschen)
{
    // The order of the steps matters. Accounts with a real master are restored from the search
    // rows before placeholders are made for what is still missing, and numbers are compared last,
    // when the accounts from the earlier steps exist. The result counts accounts removed, inserted
    // or renumbered.
    int repariert = 0;
    // 1. Accounts whose master is gone (only when asked to remove).
    if (mitLoeschen) {
        for (const int32_t id : kontoIDs()) {
            TKonto k;
            if (!OPLiesID(k, id) || masterDa(k.LKontoart_Nr(), masterDesKontos(k)))
                continue;
            ProtokollLogMeldung(QStringLiteral("Konto ohne Stammsatz entfernt: ") + k.LKtonr(), ProtokollStufeHoeher);
            RunInTransaction([&] { k.GetPB()->Remove(); });
            ++repariert;
        }
    }
    // 2. Search rows whose account is gone get it back under its id, linked to the master of that
    // number (vendor, then customer, then G/L account: the last found wins).
    {
        std::vector<std::pair<int32_t, QString>> fehlend;
        TBaseKontosuche s;
        s.GetPB()->SetStatusFilter({4, 9});
        // Several search rows can name the same missing account; only the first one read supplies
        // the number. Rows (55, "1200") and (55, "1300") restore account 55 as 1200.
        std::set<int32_t> gesehen;
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (!kontoDa(int32_t(s.fKonto_ID)) && gesehen.insert(int32_t(s.fKonto_ID)).second)
                fehlend.emplace_back(int32_t(s.fKonto_ID), s.LKtonr().trimmed());
        // The masters by number: vendor, then customer, then G/L account, the last found winning.
        std::map<QString, std::pair<TKontoart, int32_t>> masterZurNummer;
        // The masters are read only when an account is missing. Assignment overwrites, so the
        // order of the kinds in the loop decides: a number held by both a vendor and a G/L account
        // ends up with the G/L account.
        if (!fehlend.empty())
            for (const TKontoart a : {kaLieferantenkonto, kaKundenkonto, kaSachkonto})
                for (const TMaster& m : masterDerArt(a))
                    masterZurNummer[m.ktonr] = {a, m.schluessel};
        for (const auto& [kontoID, nr] : fehlend) {
            // Id 0 must not get through: neuesKonto would take it as a request for a fresh id, and
            // the search row would still point nowhere.
            if (kontoID == 0 || kontoDa(kontoID))
                continue;
            const auto gefunden = masterZurNummer.find(nr);
            const TKontoart art = gefunden != masterZurNummer.end() ? gefunden->second.first : kaSachkonto;
            const int32_t master = gefunden != masterZurNummer.end() ? gefunden->second.second : 0;
            // No master has this number, so nothing is restored here; if movements use the
            // account, step 3 deals with it.
            if (master == 0)
                continue;
            TKontoKorr k;
            neuesKonto(k, kontoID, art, master);
            k.SKtonr(nr);
            RunInTransaction([&] { k.GetPB()->Insert(); });
            ProtokollLogMeldung(QStringLiteral("Konto aus Suchbegriff wiederhergestellt: ") + nr, ProtokollStufeHoeher);
            ++repariert;
        }
    }
    // 3. Movements on an account that is gone: a placeholder customer or vendor and the account
    // under the movement's account id.
    {
        std::vector<std::pair<int32_t, int>> fehlend; // account id, running number of the movement
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        // The first movement found on a missing account decides which kind of account is made for
        // it.
        std::map<int32_t, TKontoart> arten;
        // Remembers accounts already found, so that the table is asked once per account and not
        // once per movement.
        std::set<int32_t> vorhanden;
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            ++n;
            const int32_t konto = int32_t(b.fKonto_ID);
            if (arten.count(konto) || vorhanden.count(konto))
                continue;
            if (kontoDa(konto)) {
                vorhanden.insert(konto);
                continue;
            }
            arten[konto] = b.LKontoart_Nr();
            fehlend.emplace_back(konto, n);
        }
        for (const auto& [kontoID, nr] : fehlend) {
            if (kontoID == 0 || kontoDa(kontoID))
                continue;
            const TKontoart art = arten[kontoID];
            // A G/L movement gets no placeholder master: its account cannot be made up.
            if (art == kaSachkonto) {
                ProtokollLogMeldung(QStringLiteral("Sachkontobewegungen ohne Konto: Konto-ID ") + QString::number(kontoID), ProtokollStufeHoeher);
                continue;
            }
            const int32_t master = platzhalter(art, nr);
            TKontoKorr k;
            neuesKonto(k, kontoID, art, master);
            // The same number as the placeholder master, so step 4 finds account and master in
            // agreement.
            k.SKtonr(QStringLiteral("??") + QString::number(nr));
            RunInTransaction([&] { k.GetPB()->Insert(); });
            ProtokollLogMeldung(QStringLiteral("Platzhalter für fehlendes Konto angelegt: ??") + QString::number(nr), ProtokollStufeHoeher);
            ++repariert;
        }
    }
    // 4. and 5. Every master's account carries its number; a master without account gets one.
    // The accounts by kind and master, read once.
    std::map<std::pair<int, int32_t>, std::pair<int32_t, QString>> kontoDesMasters;
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        // emplace keeps the first account read for a kind and master; further accounts of the same
        // master are not compared below.
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            kontoDesMasters.emplace(std::pair {int(k.LKontoart_Nr()), masterDesKontos(k)}, std::pair {int32_t(k.fID), k.LKtonr().trimmed()});
    }
    for (const TKontoart art : {kaKundenkonto, kaLieferantenkonto, kaSachkonto}) {
        for (const TMaster& m : masterDerArt(art)) {
            const auto konto = kontoDesMasters.find({int(art), m.schluessel});
            if (konto != kontoDesMasters.end()) {
                if (konto->second.second == m.ktonr)
                    continue;
                TKontoKorr k;
                if (!OPLiesID(k, konto->second.first))
                    continue;
                // A number already on another account of any kind is not given twice. For master
                // 1200 with account 1100, the account becomes 1200 if that is free, otherwise
                // "@1200".
                k.SKtonr(kontoNummerBelegt(m.ktonr) ? QStringLiteral("@") + m.ktonr : m.ktonr);
                RunInTransaction([&] { k.GetPB()->Update(); });
                ++repariert;
                continue;
            }
            // A master without account gets none when its number is already in use; this is
            // neither logged nor counted.
            if (kontoNummerBelegt(m.ktonr))
                continue;
            TKontoKorr neu;
            neuesKonto(neu, 0, art, m.schluessel);
            neu.SKtonr(m.ktonr);
            RunInTransaction([&] { neu.GetPB()->Insert(); });
            ++repariert;
        }
    }
    return repariert;
}

// ================================================================ account numbers

QString TJournalKorrektur::SaubereKtonr(const QString& nr)
{
    // Keeps ASCII digits and letters, raising small letters to capitals: "k-10/b" becomes "K10B".
    // Umlauts and all other characters drop out, so the result can be empty, which callers must
    // check.
    QString s;
    for (const QChar c : nr) {
        // In ASCII a small letter lies 32 above its capital: 'a' is 97, 'A' is 65.
        const QChar g = c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
        if ((g >= u'0' && g <= u'9') || (g >= u'A' && g <= u'Z'))
            s += g;
    }
    return s;
}

// First moves movements and open items from accounts with unclean numbers to existing accounts
// with the clean one, then renames customers. The result counts movements and customers; open
// items are moved without being counted.
int TJournalKorrektur::DubioseKtonrBereinigen()
{
    int geaendert = 0;
    // The account a number's clean form names, of the same kind only: a vendor's movements never
    // move onto a customer.
    auto ziel = [](int32_t kontoID) -> int32_t {
        TKonto* k = KontoWoPBID(kontoID);
        if (!k)
            return 0;
        const QString nr = k->LKtonr().trimmed(), sauber = SaubereKtonr(nr);
        // 0 means nothing to move: the number is clean already, nothing is left of it, or no
        // account of the same kind has the clean form. "12-00" leads to account 1200 only if that
        // account exists with this kind.
        return sauber == nr || sauber.isEmpty() ? 0 : kontoMitNummer(sauber, k->LKontoart_Nr());
    };
    std::map<int32_t, int32_t> umzug;
    for (const int32_t id : kontoIDs())
        if (const int32_t z = ziel(id))
            umzug[id] = z;
    if (!umzug.empty()) {
        // Both lists are filled before the first write, because the updates below change the very
        // field these walks select by.
        std::vector<int32_t> bewegungen, posten;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (umzug.count(int32_t(b.fKonto_ID)))
                bewegungen.push_back(int32_t(b.fID));
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (umzug.count(int32_t(o.fKonto_ID)))
                posten.push_back(int32_t(o.fID));
        // Through the movement class: the month balances move with the movement.
        for (const int32_t id : bewegungen) {
            TKontoBewegung m;
            if (!LiesID(m, id))
                continue;
            // Relies on the row still naming the account it had during the walk; the map holds
            // only accounts that are to be moved.
            m.fKonto_ID = umzug[int32_t(m.fKonto_ID)];
            RunInTransaction([&] { m.GetPB()->Update(); });
            ++geaendert;
        }
        for (const int32_t id : posten) {
            TOPHeader op;
            if (!OPLiesID(op, id))
                continue;
            op.fKonto_ID = umzug[int32_t(op.fKonto_ID)];
            RunInTransaction([&] { op.GetPB()->Update(); });
        }
    }
    // Customers: the clean number when it is free; a taken one is listed, the customer stays.
    std::vector<int32_t> adressen;
    {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        // A small letter alone makes a number unclean: "k100" differs from its clean form "K100".
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (SaubereKtonr(k.LKtonr().trimmed()) != k.LKtonr().trimmed())
                adressen.push_back(int32_t(k.fAdresse_ID));
    }
    for (const int32_t adresse : adressen) {
        TKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyAdresseID(adresse);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0)
            continue;
        const QString alt = k.LKtonr().trimmed(), sauber = SaubereKtonr(alt);
        TBaseKunde anderer;
        anderer.GetPB()->SetStatusFilter({4, 9});
        anderer.SetKeyKtonr(sauber);
        anderer.GetPB()->Curr();
        // The tables are read anew for each customer, so of "K-100" and "K/100" the first can
        // become K100 and the second then finds it taken. An account with the clean number blocks
        // the change as well, so a customer whose movements were just moved to such an account
        // keeps the old number.
        if (sauber.isEmpty() || anderer.GetPB()->status() == 0 || kontoNummerBelegt(sauber)) {
            ProtokollLogMeldung(QStringLiteral("Dubiose Ktonr: Kunde ") + alt + QStringLiteral(" bleibt, die Nummer ") + sauber
                                    + QStringLiteral(" ist vergeben."),
                                ProtokollStufeHoeher);
            continue;
        }
        k.SKtonr(sauber);
        RunInTransaction([&] { k.GetPB()->Update(); });
        ++geaendert;
    }
    return geaendert;
}
