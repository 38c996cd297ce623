/*
 * Merges or separates customers and vendors by address as a list file says, then renumbers bank
 * and payment-term codes from two optional companion files. Start runs the three steps in one
 * transaction, so an error in a late step undoes the early ones too. abgleichen reads the list
 * twice: once to collect the numbers it uses, once to act on each line. Address numbers, account
 * numbers and payment-term codes pass through a parked value on their way, so that old and new
 * holders never claim the same one at once.
 */
#include "app/converters/KundeIstLieferantAbgleich.h"

#include "app/converters/framework/TextDateien.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"

#include "base/utils/Rtl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {

// Marks an address number moved aside because the list hands that number out; fAlteNummern
// remembers the unmarked one.
const QChar kPraefix = QChar(0xB5); // µ
// Marks the account number of the second of two records while both the old and the new one of a
// partner exist.
const QChar kGeparkt = QChar(0xB0); // °
// Offset that parks a payment-term code: 30 becomes 100030. Codes from this value up count as
// parked.
constexpr int32_t kZBParken = 100000;

void melden(const QString& text) { ProtokollLogMeldung(text, ProtokollStufeHoeher); }

// Takes out every prefix character, not just a leading one, so messages show the number the user
// knows.
QString ohnePraefix(QString nummer) { return nummer.remove(kPraefix); }

// A field of a companion or reconciliation line that must be a whole number.
int32_t zahl(const QString& text, const TVtlTextReader& r)
{
    bool ok = false;
    // Empty text fails here as well, so a missing number ends the run and is not taken as 0.
    const int32_t n = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("%1, Zeile %2: \"%3\" ist keine Zahl.").arg(r.Datei()).arg(r.Zeile()).arg(text));
    return n;
}

// A percentage of the payment-term file, with a decimal comma or point in every locale.
Currency prozent(const QString& text, const TVtlTextReader& r)
{
    QString t = text.trimmed();
    // Unlike zahl, an empty field is allowed and counts as zero percent.
    if (t.isEmpty())
        return Currency();
    t.replace(u'.', u',');
    Currency c;
    if (!DezimalKommaBetrag(t, c))
        throw Exception(QStringLiteral("%1, Zeile %2: \"%3\" ist kein Prozentsatz.").arg(r.Datei()).arg(r.Zeile()).arg(text));
    return c;
}

// The fields of a line; a line with fewer than mindestens fields ends the run.
QStringList felder(const QString& zeile, int mindestens, const TVtlTextReader& r)
{
    // Empty fields count: "100;;" splits into three, so a line may leave fields blank but not drop
    // their semicolons.
    const QStringList f = zeile.split(u';');
    if (f.size() < mindestens)
        throw Exception(QStringLiteral("%1, Zeile %2: %3 Felder erwartet, %4 gefunden.").arg(r.Datei()).arg(r.Zeile()).arg(mindestens).arg(f.size()));
    return f;
}

// Every row whose relation key is alt gets neu in that field; the rows leave the key's range one
// by one, so the range is looked up afresh each time.
template <class R, class Feld>
void umhaengen(void (R::*relKey)(int32_t), Feld feld, int32_t alt, int32_t neu)
{
    // With alt equal to neu the updated row would stay in the key's range and the loop would never
    // end. An alt of 0 means no reference, so there is nothing to move.
    if (alt == 0 || alt == neu)
        return;
    for (;;) {
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        (r.*relKey)(alt);
        if (!RecFirstOfKey(&r) || r.GetPB()->status() != 0)
            return;
        r.*feld = neu;
        r.GetPB()->Update();
    }
}

// Loads a customer or vendor by account number. An empty number counts as not found and does no
// look-up.
template <class Rolle>
bool rolleLesen(Rolle& r, const QString& ktonr)
{
    if (ktonr.isEmpty())
        return false;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyKtonr(ktonr);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// Loads whichever role record hangs on an address; also used for prospects. Callers that already
// know the role exists ignore the result.
template <class Rolle>
bool rolleZuAdresse(Rolle& r, int32_t adresseID)
{
    if (adresseID == 0)
        return false;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyAdresseID(adresseID);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// Finds the first account linked to the address as customer or as vendor; the two links are
// separate keys, so a shared address can lead to two different accounts.
bool kontoZu(TBaseKonto& k, bool kunde, int32_t adresseID)
{
    k.GetPB()->SetStatusFilter({4, 9});
    if (kunde)
        k.SetKeyRKunde(adresseID);
    else
        k.SetKeyRLieferant(adresseID);
    return RecFirstOfKey(&k) && k.GetPB()->status() == 0;
}

// The partner's account moves with it to its new record and address.
void kontoUmhaengen(bool kunde, int32_t altAdresse, int32_t neuAdresse, const QString& ktonr)
{
    TBaseKonto k;
    if (!kontoZu(k, kunde, altAdresse))
        return;
    if (kunde)
        k.fKunde_Adresse_ID = neuAdresse;
    else
        k.fLieferant_Adresse_ID = neuAdresse;
    // The account's general address follows only when it was the old one; an account that points
    // elsewhere keeps that address.
    if (k.fAdresse_ID == altAdresse)
        k.fAdresse_ID = neuAdresse;
    k.SKtonr(ktonr);
    k.GetPB()->Update();
}

// What refers to a vendor record (by its address) follows it to the new one.
void lieferantVerweiseUmhaengen(int32_t alt, int32_t neu)
{
    umhaengen(&TBaseHausfinanzamt::SetKeyRZVLieferant, &TBaseHausfinanzamt::fZVLieferant_ID, alt, neu);
    umhaengen(&TBaseFirma::SetKeyRGKKLieferant, &TBaseFirma::fGKKLieferant_ID, alt, neu);
}

// What refers to a customer record follows it: invoice and statistics customers, the vendor's
// offsetting customer, cost objects, donors and the customer's delivery addresses.
void kundeVerweiseUmhaengen(int32_t alt, int32_t neu)
{
    umhaengen(&TBaseKunde::SetKeyRRechnungsadresse, &TBaseKunde::fRechnung_Adresse_ID, alt, neu);
    umhaengen(&TBaseKunde::SetKeyRStatistikadresse, &TBaseKunde::fStatistik_Adresse_ID, alt, neu);
    umhaengen(&TBaseLieferant::SetKeyRGegenverrechnung_Kunde, &TBaseLieferant::fGegenverrKunde_ID, alt, neu);
    umhaengen(&TBaseKostentraeger::SetKeyRKunde, &TBaseKostentraeger::fKunde_ID, alt, neu);
    umhaengen(&TBaseSpender::SetKeyRKunde, &TBaseSpender::fKunde_ID, alt, neu);
    umhaengen(&TBaseLieferadresse::SetKeyRKundenadresse, &TBaseLieferadresse::fKunde_Adresse_ID, alt, neu);
}

// The company name of a partner: its address's first name line.
QString firmenname(int32_t adresseID)
{
    TBaseAdresse a;
    return LiesID(a, adresseID) ? a.LFirmenname_1().trimmed() : QString();
}

// The highest bank-account code of an address; 0 without one.
int32_t hoechsterBankCode(int32_t adresseID)
{
    int32_t code = 0;
    TBaseAdresseBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRAdresse(adresseID);
    if (RecFirstOfKey(&b))
        for (; b.GetPB()->status() == 0; b.GetPB()->Next())
            code = std::max(code, int32_t(b.fCode));
    return code;
}

// Gathers the ids before anyone works on the rows: callers move records to another address, which
// would take them out of the key range still being walked.
template <class R>
std::vector<int32_t> idsZu(int32_t adresseID)
{
    std::vector<int32_t> ids;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyRAdresse(adresseID);
    if (RecFirstOfKey(&r))
        for (; r.GetPB()->status() == 0; r.GetPB()->Next())
            ids.push_back(int32_t(r.fID));
    return ids;
}

// A copy of a bank account or VAT id on another address; its id.
template <class R>
int32_t kopieAuf(int32_t id, int32_t adresseID)
{
    R alt;
    if (!LiesID(alt, id))
        return 0;
    R neu;
    neu.CopyDataFrom(&alt);
    // The id is cleared so that Insert gives the copy its own, which is returned.
    neu.fID = 0;
    neu.fAdresse_ID = adresseID;
    neu.GetPB()->Insert();
    return int32_t(neu.fID);
}

// The address's VAT-id record equal to uid (blanks not counted); 0 without one.
int32_t gleicheUID(int32_t adresseID, const QString& uid)
{
    // Only the stored number is stripped of blanks here; callers must pass uid already stripped. A
    // stored "DE 12" then matches "DE12".
    for (const int32_t id : idsZu<TBaseAdresseUIDNR>(adresseID)) {
        TBaseAdresseUIDNR u;
        if (LiesID(u, id) && u.LUID_Nummer().remove(u' ') == uid)
            return id;
    }
    return 0;
}

} // namespace

// The companion lies beside the list: kuli.txt leads to kuli_BIC.txt. Only the last suffix is cut,
// so a.b.txt leads to a.b_BIC.txt.
QString TKundeIstLieferantAbgleichen::BankDatei() const
{
    const QFileInfo f(FFileName);
    return f.path() + u'/' + f.completeBaseName() + QStringLiteral("_BIC.txt");
}

QString TKundeIstLieferantAbgleichen::ZahlungsbedingungDatei() const
{
    const QFileInfo f(FFileName);
    return f.path() + u'/' + f.completeBaseName() + QStringLiteral("_ZB.txt");
}

void TKundeIstLieferantAbgleichen::Start()
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Abgleich Kunde ist Lieferant"));
    try {
        // The steps open transactions of their own inside this one. An exception has to leave this
        // block for the whole run to be undone.
        RunInTransaction([this] {
            abgleichen();
            bankCodesAbgleichen();
            zahlungsbedingungenAbgleichen();
        });
    } catch (const Exception& e) {
        melden(QStringLiteral("Abgleich abgebrochen, nichts wurde geändert: ") + e.Message());
        // Passed on after logging, so the caller also learns that the run failed.
        throw;
    }
    voziKU.clear();
    voziLI.clear();
}

// Works in two passes. A line can only be judged when the whole list is known: whether a partner
// is to be separated depends on its number turning up on some other line, and the numbers to be
// moved aside include those of later lines.
void TKundeIstLieferantAbgleichen::abgleichen()
{
    voziKU.clear();
    voziLI.clear();
    fVergeben.clear();
    fAlteNummern.clear();
    {
        TVtlTextReader r(FFileName);
        QString zeile;
        // The first line holds headings and is skipped in both passes.
        r.ReadLine(zeile);
        while (r.ReadLine(zeile)) {
            if (zeile.isEmpty())
                continue;
            const QStringList f = felder(zeile, 3, r);
            if (!f[0].trimmed().isEmpty())
                voziKU.insert(f[0].trimmed());
            if (!f[1].trimmed().isEmpty())
                voziLI.insert(f[1].trimmed());
            if (!f[2].trimmed().isEmpty())
                fVergeben.insert(f[2].trimmed());
        }
        // a separated partner's new address is numbered with its account number
        fVergeben.unite(voziKU);
        fVergeben.unite(voziLI);
    }
    TVtlTextReader r(FFileName);
    QString zeile;
    if (!r.ReadLine(zeile))
        return;
    WaitIndicator().Info(0, QStringLiteral("Adressnummern Präfix"));
    // Must come before the first line is handled, or a line could give an address a number that
    // another address still holds.
    praefixSetzen();
    int n = 0;
    while (r.ReadLine(zeile)) {
        if (zeile.isEmpty())
            continue;
        const QStringList f = felder(zeile, 3, r);
        // VAT ids and postcode only from lines that carry them: a short line checks nothing
        // rather than the values of the line before.
        TKundeIstLieferantAbgleichenInfo z;
        z.kuKtonr = f[0].trimmed();
        z.liKtonr = f[1].trimmed();
        z.adrNr = f[2].trimmed();
        if (f.size() > 5) {
            // VAT ids keep their blanks here; uidPruefen strips them for comparing and shows them
            // as written.
            z.kuUIDNr = f[3];
            z.liUIDNr = f[4];
            z.plz = f[5].trimmed();
        }
        ++n;
        WaitIndicator().Info(n, QStringLiteral("Adresse ") + QString::number(n));
        zeileAbgleichen(z);
    }
    WaitIndicator().Info(n, QStringLiteral("Adressnummern Präfix entfernen"));
    // Comes after the last line, when each address the list renumbers has its final number and
    // only the others still need theirs back.
    praefixEntfernen();
}

// Frees the address numbers the list hands out. Say the list gives 500 to address A while B holds
// it: B becomes µ500 and A can take 500. B then gets a new number from its own line, or
// praefixEntfernen tries to give it 500 back and ends the run because A has it.
void TKundeIstLieferantAbgleichen::praefixSetzen()
{
    // The ids are collected first, so that no number is changed while the table is being walked.
    std::vector<int32_t> ids;
    {
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            ids.push_back(int32_t(a.fID));
    }
    for (const int32_t id : ids) {
        TBaseAdresse a;
        if (!LiesID(a, id))
            continue;
        const QString nummer = a.LNummer();
        // only a number the run hands out can collide: the others keep theirs untouched
        if (nummer.startsWith(kPraefix) || !fVergeben.contains(nummer.trimmed()))
            continue;
        a.SNummer(kPraefix + nummer);
        RunInTransaction([&] {
            // Status 5 is the duplicate key. It is let through here, so that a prefixed number
            // already in use only logs a message; the address keeps its number and is not noted in
            // fAlteNummern.
            a.GetPB()->SetStatusFilter({5});
            a.GetPB()->Update();
        });
        if (a.GetPB()->status() == 5)
            melden(QStringLiteral("Adresse Nummer ") + nummer.trimmed() + QStringLiteral(" doppelt?!"));
        else
            fAlteNummern[id] = nummer;
    }
}

void TKundeIstLieferantAbgleichen::praefixEntfernen()
{
    for (const auto& [id, nummer] : fAlteNummern) {
        TBaseAdresse a;
        // An address that is gone, or that no longer carries the prefix, has nothing to restore.
        if (!LiesID(a, id) || !a.LNummer().startsWith(kPraefix))
            continue;
        a.SNummer(nummer);
        RunInTransaction([&] {
            a.GetPB()->SetStatusFilter({5});
            a.GetPB()->Update();
        });
        // Here a duplicate ends the run, where praefixSetzen only logs it: going on would leave an
        // address with a prefixed number.
        if (a.GetPB()->status() == 5)
            throw Exception(QStringLiteral("Adresse Nummer ") + nummer.trimmed() + QStringLiteral(" doppelt?!"));
    }
    fAlteNummern.clear();
}

// Picks the action from which account numbers the line names and which of them exist. In each case
// the partner named on the line ends up on the address in adresse, so the checks at the end can
// use it whatever was done before.
void TKundeIstLieferantAbgleichen::zeileAbgleichen(const TKundeIstLieferantAbgleichenInfo& z)
{
    TBaseKunde ku;
    TBaseLieferant li;
    const bool kunde = rolleLesen(ku, z.kuKtonr);
    const bool lieferant = rolleLesen(li, z.liKtonr);
    // The customer's address wins: with the customer on address 10 and the vendor on 20, the
    // vendor moves to 10. The vendor's counts only when no customer was found.
    int32_t adresse = kunde ? int32_t(ku.fAdresse_ID) : lieferant ? int32_t(li.fAdresse_ID) : 0;

    if (kunde && lieferant && ku.fAdresse_ID != li.fAdresse_ID) {
        RunInTransaction([&] {
            TBaseLieferant geteilt;
            // An address has room for one vendor, so another vendor already on the customer's
            // address is moved off before the merge.
            if (rolleZuAdresse(geteilt, adresse))
                lieferantTrennen(adresse);
            zusammenlegen(int32_t(li.fAdresse_ID), adresse);
            nummerSetzen(adresse, z.adrNr);
        });
    } else if (kunde && z.liKtonr.isEmpty()) {
        TBaseLieferant geteilt;
        // The line names a customer alone. A vendor on the same address is split off only if the
        // list names that vendor elsewhere; a vendor the list doesn't know stays where it is.
        if (rolleZuAdresse(geteilt, adresse) && voziLI.contains(geteilt.LKtonr().trimmed()))
            RunInTransaction([&] {
                lieferantTrennen(adresse);
                nummerSetzen(adresse, z.adrNr);
            });
        else
            nummerSetzen(adresse, z.adrNr);
    } else if (lieferant && z.kuKtonr.isEmpty()) {
        // The mirror case: the vendor keeps the address and a customer the list names elsewhere is
        // split off.
        TBaseKunde geteilt;
        if (rolleZuAdresse(geteilt, adresse) && voziKU.contains(geteilt.LKtonr().trimmed()))
            RunInTransaction([&] {
                kundeTrennen(adresse);
                nummerSetzen(adresse, z.adrNr);
            });
        else
            nummerSetzen(adresse, z.adrNr);
    } else if (adresse != 0) {
        // Left over are two partners already on one address, and lines where just one of the two
        // named accounts exists: only the number is set.
        nummerSetzen(adresse, z.adrNr);
    }

    if (kunde)
        uidPruefen(adresse, z.kuUIDNr);
    if (lieferant)
        uidPruefen(adresse, z.liUIDNr);
    if (adresse != 0)
        plzPruefen(adresse, z.plz);
}

void TKundeIstLieferantAbgleichen::nummerSetzen(int32_t adresseID, const QString& nummer)
{
    TBaseAdresse a;
    // an empty field 3 gives no number: the address keeps its own
    if (nummer.isEmpty() || !LiesID(a, adresseID))
        return;
    // The stored number is compared with its prefix, so a parked µ500 that is to become 500 is not
    // taken as done. It is written below, but without a message, since the number without prefix
    // is the same.
    if (a.LNummer().trimmed() == nummer)
        return;
    const QString alt = ohnePraefix(a.LNummer()).trimmed();
    if (alt != nummer)
        melden(QStringLiteral("Adressnummer geändert von ") + alt + QStringLiteral(" auf ") + nummer);
    a.SNummer(nummer);
    // a number the file gives twice: the record layer's duplicate-key error ends the run
    RunInTransaction([&] { a.GetPB()->Update(); });
    // The number from the list is final, so praefixEntfernen must not restore the old one.
    fAlteNummern.erase(adresseID);
}

// Only reports and changes nothing. It stays silent when the line gives no VAT id or the address
// has none, and it is enough that one of the address's ids matches.
void TKundeIstLieferantAbgleichen::uidPruefen(int32_t adresseID, const QString& uid)
{
    const QString ohneLeer = QString(uid).remove(u' ');
    const std::vector<int32_t> ids = idsZu<TBaseAdresseUIDNR>(adresseID);
    if (ohneLeer.isEmpty() || ids.empty() || gleicheUID(adresseID, ohneLeer) != 0)
        return;
    TBaseAdresse a;
    LiesID(a, adresseID);
    melden(QStringLiteral("UID-Nummer ") + uid + QStringLiteral(" bei Adresse ") + ohnePraefix(a.LNummer()).trimmed()
           + QStringLiteral(" unterschiedlich!"));
}

void TKundeIstLieferantAbgleichen::plzPruefen(int32_t adresseID, const QString& plz)
{
    TBaseAdresse a;
    if (plz.isEmpty() || !LiesID(a, adresseID) || a.LPlz().trimmed() == plz)
        return;
    melden(QStringLiteral("PLZ ") + plz + QStringLiteral(" bei Adresse ") + ohnePraefix(a.LNummer()).trimmed() + QStringLiteral(" unterschiedlich!"));
}

// Moves a vendor onto a customer's address by building a new vendor record there and removing the
// old one. Despite its name, lieferantID is the id of the vendor's address. The order matters: new
// record under a parked number, then the account and references, then removal of the old record,
// and only then the real number.
void TKundeIstLieferantAbgleichen::zusammenlegen(int32_t lieferantID, int32_t kundeAdresseID)
{
    TBaseLieferant li;
    TBaseKunde ku;
    rolleZuAdresse(li, lieferantID);
    rolleZuAdresse(ku, kundeAdresseID);
    const QString nr = li.LKtonr().trimmed();
    melden(QStringLiteral("Zusammenlegen von Lieferant: ") + nr + u' ' + firmenname(int32_t(li.fAdresse_ID)) + QStringLiteral(" zu Kunde ")
           + ku.LKtonr().trimmed() + u' ' + firmenname(int32_t(ku.fAdresse_ID)) + u'.');
    const int32_t altAdresse = lieferantID;
    RunInTransaction([&] {
        TLieferant neu;
        neu.CopyDataFrom(&li);
        neu.KULISync = true;
        TBaseAdresse ziel;
        LiesID(ziel, kundeAdresseID);
        neu.SAdresse(&ziel);
        // The old vendor record still holds nr at this point, so the new one is inserted under the
        // parked form.
        neu.SKtonr(kGeparkt + nr);

        // The old address goes only when nothing else lives on it; otherwise it keeps what its
        // other partner uses, and only the vendor's own bank account and VAT id come along
        // (as copies where the other partner uses them too).
        TBaseAdresse alt;
        LiesID(alt, altAdresse);
        TBaseKunde andererKunde;
        TBaseInteressent interessent;
        const bool andererKundeDa = rolleZuAdresse(andererKunde, altAdresse);
        // The old address stays if a customer or prospect uses it or if it is a delivery address.
        const bool bleibt = andererKundeDa || rolleZuAdresse(interessent, altAdresse) || alt.fIst_Lieferadresse;
        // Gives 0 to leave a record, 1 to move it and 2 to copy it. If the old address goes,
        // everything moves. If it stays and the vendor's own record is 7, then 7 is moved, or
        // copied when the other customer uses 7 too, and a record 8 is left behind.
        const auto mitnehmen = [&](int32_t id, int32_t eigene, int32_t desAnderen) {
            return !bleibt || id == eigene ? (andererKundeDa && id == desAnderen ? 2 : 1) : 0;
        };

        // Bank accounts: numbered on from the customer's address's highest code (none is
        // dropped: a payment or open item may name it).
        int32_t code = hoechsterBankCode(kundeAdresseID);
        for (const int32_t id : idsZu<TBaseAdresseBank>(altAdresse)) {
            const int wie = mitnehmen(id, int32_t(li.fAdresse_Bank_ID), int32_t(andererKunde.fAdresse_Bank_ID));
            TBaseAdresseBank b;
            if (wie == 0 || !LiesID(b, id))
                continue;
            if (wie == 2) {
                TBaseAdresseBank kopie;
                kopie.CopyDataFrom(&b);
                kopie.fID = 0;
                kopie.fAdresse_ID = kundeAdresseID;
                kopie.fCode = ++code;
                kopie.GetPB()->Insert();
                // Only a copy needs the vendor's link changed. A moved account keeps its id, so
                // the link taken over from the old record still fits.
                neu.fAdresse_Bank_ID = kopie.fID;
                continue;
            }
            b.fCode = ++code;
            b.fAdresse_ID = kundeAdresseID;
            b.GetPB()->SetStatusFilter({});
            b.GetPB()->Update();
        }

        // VAT ids: an equal one on the customer's address is used; the others come along.
        std::map<int32_t, int32_t> uidNeu;
        for (const int32_t id : idsZu<TBaseAdresseUIDNR>(altAdresse)) {
            const int wie = mitnehmen(id, int32_t(li.fAdresse_UIDNR_ID), int32_t(andererKunde.fAdresse_UIDNR_ID));
            TBaseAdresseUIDNR u;
            if (wie == 0 || !LiesID(u, id))
                continue;
            const int32_t gleich = gleicheUID(kundeAdresseID, u.LUID_Nummer().remove(u' '));
            if (gleich != 0) {
                uidNeu[id] = gleich;
                continue;
            }
            if (wie == 2) {
                uidNeu[id] = kopieAuf<TBaseAdresseUIDNR>(id, kundeAdresseID);
                continue;
            }
            u.fAdresse_ID = kundeAdresseID;
            u.GetPB()->Update();
            uidNeu[id] = id;
        }
        // If the vendor's VAT id record was not among those of the old address, the map yields 0
        // and the new vendor has none.
        neu.fAdresse_UIDNR_ID = li.fAdresse_UIDNR_ID != 0 ? uidNeu[int32_t(li.fAdresse_UIDNR_ID)] : 0;

        neu.GetPB()->Insert();
        // The account takes the parked number as well, so that it matches the new vendor record
        // until both get nr at the end.
        kontoUmhaengen(false, altAdresse, kundeAdresseID, kGeparkt + nr);
        lieferantVerweiseUmhaengen(altAdresse, kundeAdresseID);
        TBaseLieferant weg;
        rolleZuAdresse(weg, altAdresse);
        // Removed only after the account and the references point to the new address; from here on
        // nr is free.
        weg.GetPB()->Remove();

        // its contacts, notes, delivery addresses, output settings and locations move first
        LiesID(alt, altAdresse);
        if (bleibt) {
            alt.fIst_Lieferant = false;
            alt.GetPB()->Update();
            melden(QStringLiteral("Adresse ") + ohnePraefix(alt.LNummer()).trimmed()
                   + QStringLiteral(" bleibt bestehen: sie gehört noch einem Kunden, Interessenten oder ist eine Lieferadresse."));
        } else {
            umhaengen(&TBaseAnsprechpartner::SetKeyRAdresse, &TBaseAnsprechpartner::fAdresse_ID, altAdresse, kundeAdresseID);
            umhaengen(&TBaseNotiz::SetKeyRAdresse, &TBaseNotiz::fAdresse_ID, altAdresse, kundeAdresseID);
            umhaengen(&TBaseLieferadresse::SetKeyRKundenadresse, &TBaseLieferadresse::fKunde_Adresse_ID, altAdresse, kundeAdresseID);
            umhaengen(&TBaseAusgabe::SetKeyRAdresse, &TBaseAusgabe::fAdresse_ID, altAdresse, kundeAdresseID);
            umhaengen(&TBaseStandort::SetKeyRAdresse, &TBaseStandort::fAdresse_ID, altAdresse, kundeAdresseID);
            umhaengen(&TBaseKonto::SetKeyRAdresse, &TBaseKonto::fAdresse_ID, altAdresse, kundeAdresseID);
            // Read again because the moves above ran since the last read; the address is removed
            // once nothing listed above hangs on it.
            LiesID(alt, altAdresse);
            alt.GetPB()->Remove();
            fAlteNummern.erase(altAdresse);
        }

        TBaseAdresse a;
        LiesID(a, kundeAdresseID);
        a.fIst_Lieferant = true;
        a.GetPB()->Update();
        // The new vendor is loaded afresh by its address and gets its real number, now that the
        // old record is gone. The account follows, if there is one.
        TLieferant fertig;
        rolleZuAdresse(fertig, kundeAdresseID);
        fertig.KULISync = true;
        fertig.noBereichCheck = true;
        fertig.SKtonr(nr);
        fertig.GetPB()->Update();
        TBaseKonto k;
        if (kontoZu(k, false, kundeAdresseID)) {
            k.SKtonr(nr);
            k.GetPB()->Update();
        }
    });
}

namespace {

// Separates the role Rolle (customer or vendor) of a shared address onto an address of its own,
// numbered with its account number, with copies of its bank account and VAT id; the account
// and whatever refers to the role follow it. The new address's id.
template <class Rolle, class Andere>
int32_t trennen(int32_t adresseID)
{
    // Decides at compile time which texts, flags and references apply, so both directions share
    // one sequence.
    constexpr bool kunde = std::is_same_v<Rolle, TKunde>;
    Rolle r;
    Andere andere;
    rolleZuAdresse(r, adresseID);
    rolleZuAdresse(andere, adresseID);
    const QString nr = r.LKtonr().trimmed();
    melden((kunde ? QStringLiteral("Trennen von Kunde: ") : QStringLiteral("Trennen von Lieferant: ")) + nr + u' ' + firmenname(adresseID)
           + (kunde ? QStringLiteral(" von Lieferant ") : QStringLiteral(" von Kunde ")) + andere.LKtonr().trimmed() + u'.');
    int32_t neuAdresse = 0;
    RunInTransaction([&] {
        r.KULISync = true;
        r.noBereichCheck = true;
        // The old record gives up nr first, because the new one is inserted under it while the old
        // one still exists.
        r.SKtonr(kGeparkt + nr);
        r.GetPB()->Update();

        TBaseAdresse alt;
        LiesID(alt, adresseID);
        TAdresse a;
        a.CopyDataFrom(&alt);
        a.fID = 0;
        a.SNummer(nr);
        (kunde ? a.fIst_Lieferant : a.fIst_Kunde) = false;
        // the GLN is unique: it stays with the shared address
        a.SGLN(QString());
        // The address has to be inserted before the role: its new id is needed for the copies and
        // the references.
        a.GetPB()->Insert();
        neuAdresse = int32_t(a.fID);

        Rolle neu;
        neu.CopyDataFrom(&r);
        neu.KULISync = true;
        neu.SAdresse(&a);
        // Replaces the parked number that came along with the copy of r.
        neu.SKtonr(nr);
        // Copies and not moves, since the partner that stays may use the same bank account or VAT
        // id. Without one the link stays 0.
        neu.fAdresse_Bank_ID = r.fAdresse_Bank_ID != 0 ? kopieAuf<TBaseAdresseBank>(int32_t(r.fAdresse_Bank_ID), neuAdresse) : 0;
        neu.fAdresse_UIDNR_ID = r.fAdresse_UIDNR_ID != 0 ? kopieAuf<TBaseAdresseUIDNR>(int32_t(r.fAdresse_UIDNR_ID), neuAdresse) : 0;
        if constexpr (kunde) {
            // The copied record may still name the old address for invoices and statistics; the
            // separated customer is its own invoice and statistics customer.
            neu.fRechnung_Adresse_ID = neuAdresse;
            neu.fStatistik_Adresse_ID = neuAdresse;
        }
        neu.GetPB()->Insert();

        kontoUmhaengen(kunde, adresseID, neuAdresse, nr);
        if constexpr (kunde)
            kundeVerweiseUmhaengen(adresseID, neuAdresse);
        else
            lieferantVerweiseUmhaengen(adresseID, neuAdresse);
        typename std::conditional_t<kunde, TBaseKunde, TBaseLieferant> weg;
        rolleZuAdresse(weg, adresseID);
        // Comes after the references have moved, so none of those handled above is left pointing
        // at the removed record.
        weg.GetPB()->Remove();
        // Loaded again so that the flag is cleared on the address as it is now stored; the address
        // itself stays with the other partner.
        LiesID(alt, adresseID);
        (kunde ? alt.fIst_Kunde : alt.fIst_Lieferant) = false;
        alt.GetPB()->Update();
    });
    return neuAdresse;
}

} // namespace

int32_t TKundeIstLieferantAbgleichen::kundeTrennen(int32_t adresseID) { return trennen<TKunde, TBaseLieferant>(adresseID); }

int32_t TKundeIstLieferantAbgleichen::lieferantTrennen(int32_t adresseID) { return trennen<TLieferant, TBaseKunde>(adresseID); }

// ---------------------------------------------------------------- bank codes

namespace {

bool bankZuCode(TBank& b, const QString& nation, int32_t code)
{
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyCode(nation, code);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0;
}

// Counts on from the highest code in the nation and leaves gaps unfilled: codes 1, 2 and 7 give 8,
// a nation without banks gives 1.
int32_t naechsterBankCode(const QString& nation)
{
    int32_t hoechster = 0;
    TBaseBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.LNation_Code().trimmed() == nation)
            hoechster = std::max(hoechster, int32_t(b.fCode));
    return hoechster + 1;
}

// The letter in art tells which path changed the code: a found by BIC and postcode, b by BIC
// alone, c moved to its sort code, d moved to the next free code.
QString bankMeldung(const char* art, const QString& n, const QString& s, int32_t von, const QString& auf)
{
    return QStringLiteral("Bank CODE Update (%1) bei Bank ").arg(QLatin1String(art)) + n + u' ' + s + QStringLiteral(" von: ")
           + QString::number(von) + QStringLiteral(" auf ") + auf + u'!';
}

} // namespace

// Gives code c to the bank with that nation and BIC, preferring the one with the same postcode.
// The code must be free by then, which bankCodesAbgleichen sees to. False when no such bank
// exists, and nothing is changed.
bool TKundeIstLieferantAbgleichen::bankCodeGeben(const QString& n, int32_t c, const QString& s, const QString& p)
{
    TBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeySwiftcode(n, s, p, 0);
    b.GetPB()->Get(9);
    // The search can land on a neighbouring entry, so nation, BIC and postcode are compared before
    // the bank is accepted.
    if (b.GetPB()->status() == 0 && b.LSwiftcode().trimmed() == s && b.LNation_Code().trimmed() == n && b.LPlz().trimmed() == p) {
        melden(bankMeldung("a", n, s, int32_t(b.fCode), QString::number(c)));
    } else {
        b.SetKeySwiftcode(n, s, QString(), 0);
        b.GetPB()->Get(9);
        if (b.GetPB()->status() != 0 || b.LSwiftcode().trimmed() != s || b.LNation_Code().trimmed() != n)
            return false;
        melden(bankMeldung("b", n, s, int32_t(b.fCode), QString::number(c)));
    }
    b.fCode = c;
    b.GetPB()->SetStatusFilter({});
    b.GetPB()->Update();
    return true;
}

// Makes each code of the file belong to the bank the file names for it. Lines with a sort code are
// only checked and reported; lines with just a BIC may move banks. Without the file the step is
// skipped.
void TKundeIstLieferantAbgleichen::bankCodesAbgleichen()
{
    if (!QFileInfo::exists(BankDatei()))
        return;
    WaitIndicator().Info(0, QStringLiteral("Bank-Code ablgeichen"));
    TVtlTextReader r(BankDatei());
    QString zeile;
    r.ReadLine(zeile);
    int zaehler = 0;
    while (r.ReadLine(zeile)) {
        if (zeile.isEmpty())
            continue;
        ++zaehler;
        WaitIndicator().Info(zaehler, QStringLiteral("Bank ") + QString::number(zaehler));
        const QStringList f = felder(zeile, 5, r);
        const QString n = f[0].trimmed(), blz = f[2].trimmed(), p = f[3].trimmed(), s = f[4].trimmed();
        const int32_t c = zahl(f[1], r);
        TBank b;
        if (!bankZuCode(b, n, c)) {
            // The code is free, so the bank with this BIC can take it at once. Without a BIC there
            // is nothing to look it up by.
            if (!s.isEmpty())
                bankCodeGeben(n, c, s, p);
            continue;
        }
        if (!blz.isEmpty()) {
            if (b.LBlz().trimmed() != blz)
                melden(QStringLiteral("Bank BLZ falsch bei Bank ") + n + u' ' + QString::number(c) + QStringLiteral(" erwartet: ") + blz
                       + QStringLiteral(" gefunden: ") + b.LBlz().trimmed() + u'!');
            continue;
        }
        if (b.LSwiftcode().trimmed() == s)
            continue;
        // the bank stands in the way of code C: it gets its sort code, or the next free code
        bool umgestellt = false;
        const int32_t alterCode = int32_t(b.fCode);
        if (!b.LBlz().trimmed().isEmpty()) {
            melden(bankMeldung("c", n, s, alterCode, b.LBlz().trimmed()));
            b.fCode = zahl(b.LBlz(), r);
            RunInTransaction([&] {
                // A sort code already taken as a code is let through as status 5 and leads to the
                // next free code below.
                b.GetPB()->SetStatusFilter({5});
                b.GetPB()->Update();
            });
            umgestellt = b.GetPB()->status() == 0;
        }
        if (!umgestellt) {
            // Read again, because after a failed update the record in memory carries the refused
            // code.
            bankZuCode(b, n, c);
            const int32_t frei = naechsterBankCode(n);
            melden(bankMeldung("d", n, s, alterCode, QString::number(frei)));
            b.fCode = frei;
            b.GetPB()->SetStatusFilter({});
            b.GetPB()->Update();
        }
        // Code c is free now. If no bank has the BIC, it simply stays unused, so the result isn't
        // needed.
        bankCodeGeben(n, c, s, p);
    }
}

// ---------------------------------------------------------------- payment terms

namespace {

// What makes two payment terms the same: net days, both discount periods and both percentages must
// all agree. Text and code play no part.
struct TZBWerte {
    int32_t netto = 0, tage1 = 0, tage2 = 0;
    Currency prozent1, prozent2;
    bool operator==(const TZBWerte&) const = default;
};

TZBWerte werteVon(const TBaseZahlungsbedingung& z)
{
    return {int32_t(z.fNettotage), int32_t(z.fSkontotage_1), int32_t(z.fSkontotage_2), Currency(z.fSkontoprozent_1), Currency(z.fSkontoprozent_2)};
}

// Keeps customer and vendor codes apart in one set: code 30 is "-1&30" for customers and "0&30"
// for vendors.
QString zbSchluessel(bool kunde, int32_t code) { return (kunde ? QStringLiteral("-1") : QStringLiteral("0")) + u'&' + QString::number(code); }

bool zbLesen(TBaseZahlungsbedingung& z, bool kunde, int32_t code)
{
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyCode(kunde, code);
    z.GetPB()->Curr();
    return z.GetPB()->status() == 0;
}

void zbCodeSetzen(TBaseZahlungsbedingung& z, int32_t code)
{
    z.fCode = code;
    z.GetPB()->SetStatusFilter({});
    z.GetPB()->Update();
}

struct TZBZeile {
    bool kunde;
    int32_t code;
    TZBWerte werte;
};

} // namespace

// Gives payment terms the codes of the file in four rounds: park all codes, return those whose
// code and values both fit, search by values for the lines still open, then bring back the rest.
// Parking first means that two terms can swap codes without clashing.
void TKundeIstLieferantAbgleichen::zahlungsbedingungenAbgleichen()
{
    if (!QFileInfo::exists(ZahlungsbedingungDatei()))
        return;
    WaitIndicator().Info(0, QStringLiteral("Zahlungsbedinung-Code ablgeichen"));
    // the whole file first: a bad line stops the step before any code is parked
    std::vector<TZBZeile> zeilen;
    {
        TVtlTextReader r(ZahlungsbedingungDatei());
        QString zeile;
        r.ReadLine(zeile);
        while (r.ReadLine(zeile)) {
            if (zeile.isEmpty())
                continue;
            // Field 15 at index 14 is the last one used, hence the minimum.
            const QStringList f = felder(zeile, 15, r);
            TZBZeile z;
            // Anything other than "1" makes the line a vendor's.
            z.kunde = f[0].trimmed() == QLatin1String("1");
            z.code = zahl(f[1], r);
            z.werte.netto = zahl(f[6], r);
            z.werte.prozent1 = prozent(f[9], r);
            z.werte.prozent2 = prozent(f[10], r);
            z.werte.tage1 = zahl(f[11], r);
            z.werte.tage2 = zahl(f[14], r);
            zeilen.push_back(z);
        }
    }
    ZBVoziCode.clear();
    // Replacement codes start at 101, or above the file's highest code for that kind if it is over
    // 100.
    ZBHighKU = ZBHighLI = 100;
    for (const TZBZeile& z : zeilen) {
        ZBVoziCode.insert(zbSchluessel(z.kunde, z.code));
        int32_t& hoch = z.kunde ? ZBHighKU : ZBHighLI;
        hoch = std::max(hoch, z.code);
    }

    // park every code, 0 too
    const std::vector<int32_t> ids = TabellenIDs<TBaseZahlungsbedingung>();
    std::vector<int32_t> geparkt;
    for (const int32_t id : ids) {
        TBaseZahlungsbedingung z;
        // A code already in the parked range is left alone and not noted in geparkt, so the last
        // loop does not touch it.
        if (!LiesID(z, id) || z.fCode >= kZBParken)
            continue;
        zbCodeSetzen(z, int32_t(z.fCode) + kZBParken);
        geparkt.push_back(id);
    }

    int zaehler = 0;
    for (const TZBZeile& l : zeilen) {
        ++zaehler;
        WaitIndicator().Info(zaehler, QStringLiteral("Bank ") + QString::number(zaehler));
        TBaseZahlungsbedingung z;
        // Runs over all lines before any search by values; otherwise such a search could take a
        // term that fits its own line exactly.
        if (zbLesen(z, l.kunde, l.code + kZBParken) && werteVon(z) == l.werte)
            zbCodeSetzen(z, l.code);
    }
    for (const TZBZeile& l : zeilen) {
        TBaseZahlungsbedingung z;
        // The code was already given out, by the round before or by an earlier line.
        if (zbLesen(z, l.kunde, l.code))
            continue;
        z.GetPB()->SetStatusFilter({4, 9});
        // Starts at the lowest parked code of this kind and walks upwards until the kind changes.
        // The first term with equal values is taken; if none fits, no term gets the code.
        z.SetKeyCode(l.kunde, kZBParken);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && bool(z.fFuer_Kunde) == l.kunde; z.GetPB()->Next()) {
            if (z.fCode < kZBParken || werteVon(z) != l.werte)
                continue;
            melden(QStringLiteral("Zahlungsbedinung ") + (l.kunde ? QStringLiteral("Kunde") : QStringLiteral("Lieferant")) + QStringLiteral("geändert von ")
                   + QString::number(z.fCode - kZBParken) + QStringLiteral(" auf ") + QString::number(l.code));
            zbCodeSetzen(z, l.code);
            break;
        }
    }

    // the parked ones back: a code the file uses for the same kind, or one taken meanwhile, gives
    // way to the next code above the file's highest
    for (const int32_t id : geparkt) {
        TBaseZahlungsbedingung z;
        // Terms that received a code from the file are no longer parked and are done.
        if (!LiesID(z, id) || z.fCode < kZBParken)
            continue;
        const bool kunde = z.fFuer_Kunde;
        int32_t code = int32_t(z.fCode) - kZBParken;
        int32_t& hoch = kunde ? ZBHighKU : ZBHighLI;
        TBaseZahlungsbedingung belegt;
        // A customer term parked as 100030 goes back to 30 unless the file or another term uses
        // it. If it does and the file's highest is 140, it gets 141. hoch refers to the shared
        // counter, so the next one tried is 142.
        while (ZBVoziCode.contains(zbSchluessel(kunde, code)) || zbLesen(belegt, kunde, code))
            code = ++hoch;
        zbCodeSetzen(z, code);
    }
}

// ---------------------------------------------------------------- menu

namespace KundeIstLieferantAbgleich {

QString StandardDatei() { return ProgExportOrdner + QStringLiteral("kuli.txt"); }

// Registers the menu command. Each call works on a fresh object, so no collected numbers carry
// over from an earlier run, and its messages go to the log opened around it.
void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miKULIausWAWIabgleichen"), [](TfmMainFibu*) {
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Abgleich Kunden ist Lieferant"), [] {
            TKundeIstLieferantAbgleichen a;
            a.SetFileName(StandardDatei());
            a.Start();
        });
    });
}

} // namespace KundeIstLieferantAbgleich
