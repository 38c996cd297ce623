// Building and filtering the candidate list of a proposal.

#include "app/payments/ZVKandidaten.h"

#include "app/payments/ZVZahlart.h"
#include "app/services/ValFilter.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {

// Floors to the whole day, so that the time of day never matters in a comparison: 45000.75 and
// 45000.10 both give 45000.
int64_t tag(TDateTime d) { return int64_t(std::floor(d.Value())); }

QString datumText(TDateTime d) { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); }

// A bound of a key range: empty means none; the upper bound takes every key it begins.
bool zwischen(const QString& schluessel, QString von, QString bis)
{
    // Keys are compared as upper-case text, not as numbers: "1000" lies before "200".
    const QString s = schluessel.trimmed().toUpper();
    von = von.trimmed().toUpper();
    bis = bis.trimmed().toUpper();
    // Reversed bounds are exchanged only when both are set. An empty upper bound sorts before
    // every text, so without that check an open range would turn its lower bound into the upper
    // one.
    if (!von.isEmpty() && !bis.isEmpty() && QString::compare(von, bis) > 0)
        std::swap(von, bis);
    if (!von.isEmpty() && QString::compare(s, von) < 0)
        return false;
    // With the upper bound "12" the key "1299" sorts behind the bound and is still accepted,
    // because it begins with it.
    return bis.isEmpty() || QString::compare(s, bis) <= 0 || s.startsWith(bis);
}

// The rows of a full build are written a few hundred to a transaction: one commit per row made
// the list many times slower than reading its items. An error keeps the rows written before it.
class TZeilenStapel {
public:
    // The transaction is open from construction to destruction, so an instance should live only as
    // long as rows are being written.
    TZeilenStapel()
    {
        BeginTransaction();
        fSeit.start();
    }
    ~TZeilenStapel()
    {
        // Commits the rows since the last interim commit. This also runs when an exception leaves
        // the scope. The check avoids ending a transaction that is no longer active.
        if (TransactionActive())
            EndTransaction();
    }
    // Each commit costs about as much as hundreds of rows: the rows go in by time, so that the
    // table stays locked for a short while only and another user's list is not kept waiting.
    void Geschrieben()
    {
        // The time is tested only after a row has gone in, so a single slow row can hold the
        // transaction longer than the limit.
        if (fSeit.elapsed() < kStapelMs)
            return;
        EndTransaction();
        BeginTransaction();
        // The clock restarts after the commit, so the commit's own duration does not count towards
        // the next stretch.
        fSeit.restart();
    }

private:
    static constexpr qint64 kStapelMs = 250;
    QElapsedTimer fSeit;
};

// Rows a full build holds before it writes them: a few megabytes at most.
constexpr size_t kZeilenJeSchub = 8192;

} // namespace


TZVKandidatenListe::TZVKandidatenListe(TBaseZahlungsverkehr& run, TZVKandidatenFilter filter)
    : fLauf(run), fFilter(std::move(filter))
{
}

TZVKandidatenListe::~TZVKandidatenListe() = default;

// Forgets what was remembered for one item, so that the next call of Texte reads it again. All
// three entries go together, because IstOPKandidat reads the open amount right after asking for
// the texts. What is remembered per account or bank connection stays.
void TZVKandidatenListe::TexteVergessen(int32_t opID)
{
    fTexte.remove(opID);
    fOffen.remove(opID);
    fRaten.remove(opID);
}

// The reference points into the cache that CachesLeeren empties, so use it for the item at hand
// and do not keep it across a rebuild.
const TZVKandidatenListe::Partner& TZVKandidatenListe::partner(TOPHeader& op)
{
    // Accounts, partners and their areas are read once per list.
    auto gemerkt = fPartner.constFind(op.fKonto_ID);
    if (gemerkt == fPartner.constEnd())
        gemerkt = fPartner.insert(op.fKonto_ID, partnerLesen(op.fKonto_ID));
    return *gemerkt;
}

// Follows the account to its customer or supplier and from there to the address, the area and the
// dunning kind. A record that can't be read leaves its values at their defaults, and an unreadable
// account gives a partner without "vorhanden".
TZVKandidatenListe::Partner TZVKandidatenListe::partnerLesen(int32_t kontoID)
{
    Partner p;
    TKonto konto;
    if (!OPLiesID(konto, kontoID))
        return p;
    p.vorhanden = true;
    // An account without a kind (-1) counts as a G/L account, and its kind number is not asked
    // for.
    p.art = konto.fKontoart_ID == -1 ? kaSachkonto : konto.LKontoart_Nr();
    p.kontoNr = konto.LKtonr();
    int32_t bereich = 0, mahnart = 0;
    if (p.art == kaKundenkonto) {
        TBaseKunde k;
        if (OPLiesID(k, konto.fKunde_Adresse_ID)) {
            p.adresseID = k.fAdresse_ID;
            bereich = k.fBereich_ID;
            mahnart = k.fMahnart_ID;
            // The block means something different per partner: for customers it is the
            // direct-debit block, for suppliers the transfer block. modusTest relies on this.
            p.sperre = k.fEinziehungssperre;
            if (TBaseLieferant* gegen = k.LGegenverrechnung_Lieferant())
                p.gegenLieferantNr = gegen->LKtonr();
        }
        // The balance is filled for customers only. The netting and refund tests of modusTest
        // decide by its sign.
        p.saldoInl = konto.LLetzter_Saldo_Inl();
    } else if (p.art == kaLieferantenkonto) {
        TBaseLieferant l;
        if (OPLiesID(l, konto.fLieferant_Adresse_ID)) {
            p.adresseID = l.fAdresse_ID;
            bereich = l.fBereich_ID;
            mahnart = l.fMahnart_ID;
            p.sperre = l.fUeberweisungssperre;
            // Collected by zeileVorbereiten, so that RefreshGegenverrechnungKU knows which
            // customers may be netted against listed suppliers.
            p.gegenKunde = l.fGegenverrKunde_ID;
        }
    }
    TBaseAdresse a;
    if (OPLiesID(a, p.adresseID))
        p.matchcode = a.LMatchcode();
    TBaseBereich b;
    if (OPLiesID(b, bereich))
        p.bereichCode = b.fCode;
    TBaseMahnart m;
    // The payment group is the code of the dunning kind. Its house bank stands in for an item
    // without one when hausbankPasst asks for the same house bank.
    if (OPLiesID(m, mahnart)) {
        p.zahlgruppe = m.fCode;
        p.zahlungsHausbank = m.fHausbank_ID;
    }
    return p;
}

// Computes the item as of the run's date. Date and item have to be set before the computation
// starts. It is the costly way to the amounts, so callers first try the cached sums of the item.
std::unique_ptr<TOPBerechnungItem> TZVKandidatenListe::berechnung(TOPHeader& op)
{
    auto item = std::make_unique<TOPBerechnungItem>();
    item->SDatumFuerRateOffen(fLauf.LDatum());
    item->SOPHeader(&op);
    item->StarteBerechnung(false, false);
    return item;
}

// During a full build the answer comes from the set of all plans, otherwise from a look-up for
// this item. Either way it is remembered, because several methods ask for the same item.
bool TZVKandidatenListe::mitRaten(TOPHeader& op)
{
    auto it = fRaten.constFind(op.fID);
    if (it == fRaten.constEnd())
        it = fRaten.insert(op.fID, fRatenOPs ? fRatenOPs->contains(op.fID) : op.LRatenkonfiguration() != nullptr);
    return *it;
}

// An unreadable currency gives an empty name, which is remembered too, so the failing read is not
// repeated for each item.
QString TZVKandidatenListe::waehrungsName(int32_t waehrungID)
{
    auto it = fWaehrungen.constFind(waehrungID);
    if (it == fWaehrungen.constEnd()) {
        TBaseWaehrung w;
        it = fWaehrungen.insert(waehrungID, OPLiesID(w, waehrungID) ? w.LBezeichnung().trimmed() : QString());
    }
    return *it;
}

// Items share few distinct days, so each day number is formatted once per list.
QString TZVKandidatenListe::tagText(int64_t tagNr)
{
    auto it = fTagTexte.constFind(tagNr);
    if (it == fTagTexte.constEnd())
        it = fTagTexte.insert(tagNr, datumText(TDateTime(double(tagNr))));
    return *it;
}

// The text is remembered per set of conditions and not per item. This holds only as long as
// LKonditionen builds it from nothing but the five values of the key; a further influence would
// have to join the key.
QString TZVKandidatenListe::konditionenText(TOPHeader& op)
{
    const auto schluessel = std::make_tuple(int32_t(op.fSkontotage_1), Currency(op.fSkontoprozent_1).Raw(), int32_t(op.fSkontotage_2),
                                            Currency(op.fSkontoprozent_2).Raw(), int32_t(op.fNettotage));
    auto it = fKonditionen.find(schluessel);
    if (it == fKonditionen.end())
        it = fKonditionen.emplace(schluessel, op.LKonditionen().remove(QStringLiteral("Kond.: "))).first;
    return it->second;
}

// Takes the open amount from the item's cached sums where they are valid. A count of -1 marks them
// as stale, and an instalment plan needs the computation in any case. A caller that has already
// run the computation passes it in to save a second run.
Currency TZVKandidatenListe::offenerBetrag(TOPHeader& op, TOPBerechnungItem* opb)
{
    if (op.fCAnzBewegungen != -1 && !mitRaten(op)) {
        // The primary view of the cached sums, decided once for the three.
        const qint64 w = (qint64(op.fCWaehrung_1_ID) << 32) | quint32(op.fCWaehrung_Auto_ID);
        auto u = fUmstellung.constFind(w);
        if (u == fUmstellung.constEnd())
            u = fUmstellung.insert(w, op.LCWaehrung_Auto_Umstellung());
        // The sums are signed and simply added: invoices of 1000.00, payments of -600.00 and
        // discounts of -20.00 leave 380.00.
        if (*u)
            return Currency(op.fCVSRechnungen_Euro) + Currency(op.fCVSZahlungen_Euro) + Currency(op.fCVSNachlaesse_Euro);
        return Currency(op.fCVSRechnungen_Fremd) + Currency(op.fCVSZahlungen_Fremd) + Currency(op.fCVSNachlaesse_Fremd);
    }
    std::unique_ptr<TOPBerechnungItem> eigene;
    if (!opb) {
        eigene = berechnung(op);
        opb = eigene.get();
    }
    // An item for which the computation yields no open sum counts as zero, and so as settled for
    // the filters.
    return opb->LVSummeOffen() ? opb->LVSummeOffen()->LBetragPrimaer() : Currency();
}

// Shares its memory with texteBerechnen, which stores the same amount. Whichever runs first saves
// the other callers the work.
Currency TZVKandidatenListe::offenGemerkt(TOPHeader& op)
{
    const auto it = fOffen.constFind(op.fID);
    if (it != fOffen.constEnd())
        return *it;
    const Currency offen = offenerBetrag(op, nullptr);
    fOffen.insert(op.fID, offen);
    return offen;
}

// The values that decide about payment kind and bank marker, used as the key of both caches. If
// either result comes to depend on another field of the item, that field must be added here, or
// items would get each other's results.
TZVKandidatenListe::BankSchluessel TZVKandidatenListe::bankSchluessel(const TBaseOPHeader& op)
{
    return {{int32_t(op.fKonto_ID), int32_t(op.fAdresse_Bank_ID), int32_t(op.fWaehrung_ID), int32_t(op.fLI_Zahlart_ID),
             int32_t(op.fKU_Zahlart_ID)}};
}

TZV_Zahlart TZVKandidatenListe::zahlart(TOPHeader& op)
{
    // The kind depends only on the account, the item's bank connection, currency and partner kind.
    const BankSchluessel schluessel = bankSchluessel(op);
    const auto it = fZahlarten.constFind(schluessel);
    if (it != fZahlarten.constEnd())
        return *it;
    const TZV_Zahlart z = ZVZahlart::ZahlartFuer(fLauf, op, fFilter.modus, false);
    fZahlarten.insert(schluessel, z);
    return z;
}

// Answers in three steps of rising cost: the cached flag, the cached posted sums, then the
// movements themselves. The candidates' tests refuse an item for which this is true.
bool TZVKandidatenListe::NurVorschlagsBewegungen(TOPHeader& op, TBaseOPBewegung* lesen)
{
    // Valid cached sums that saw only proposals and inactive movements answer without a read.
    if (op.fCAnzBewegungen > 0 && op.fCNurVorschlaege)
        return true;
    // The posted sums count posted movements only: one that is not zero proves one.
    if (op.fCAnzBewegungen > 0) {
        const Currency gebucht[] = {op.fCSRechnungen, op.fCSRechnungen_Euro, op.fCSRechnungen_Fremd, op.fCSZahlungen,
                                    op.fCSZahlungen_Euro, op.fCSZahlungen_Fremd, op.fCSEntstehung, op.fCSEntstehung_Euro,
                                    op.fCSEntstehung_Fremd, op.fCSAusgleich, op.fCSAusgleich_Euro, op.fCSAusgleich_Fremd,
                                    op.fCSNachlaesse, op.fCSNachlaesse_Euro, op.fCSNachlaesse_Fremd};
        // Sums that are all zero prove nothing, since posted movements of 100.00 and -100.00
        // cancel out. Only then are the movements read.
        if (std::any_of(std::begin(gebucht), std::end(gebucht), [](const Currency& c) { return c != Currency(); }))
            return false;
    }
    // A full build passes one record in for all items; other callers get a local one.
    TBaseOPBewegung eigene;
    TBaseOPBewegung& b = lesen ? *lesen : eigene;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(op.fID, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op.fID; b.GetPB()->Next())
        if (b.fZahlungsstatus_ID != -1 && b.LZahlungsstatus_Nr() == zsGebucht)
            return false;
    // Also reached by an item without any movement, which is therefore no candidate for payment or
    // collection.
    return true;
}

// True when the supplier netted with this customer already has a row in the payment list. The
// supplier rows must therefore be written before the customers are tested.
bool TZVKandidatenListe::HatGegenverrechnungImZV(const TBaseKunde& kunde)
{
    TBaseKunde k;
    if (!OPLiesID(k, kunde.fAdresse_ID))
        return false;
    TBaseLieferant* gegen = k.LGegenverrechnung_Lieferant();
    if (!gegen)
        return false;
    const QString nr = gegen->LKtonr();
    TBaseTmpLieferantOP t;
    t.GetPB()->SetStatusFilter({4, 9});
    t.SetKeyNach_KontoNr(zvZahlung, nr, TDateTime(), 0);
    t.GetPB()->Get(9);
    // The search may stop at the next higher number or at another mode, so both are compared
    // again. A netted customer's own row carries a "~" behind the number and does not count as the
    // supplier's.
    return t.GetPB()->status() == 0 && t.LZVModus_Nr() == zvZahlung && t.LKontoNr() == nr;
}

bool TZVKandidatenListe::kontoImBereich(const QString& schluessel) const
{
    return zwischen(schluessel, fFilter.vonKonto, fFilter.bisKonto);
}

bool TZVKandidatenListe::bereichPasst(int32_t code) const
{
    int32_t von = fFilter.bereichVon, bis = fFilter.bereichBis;
    // An upper bound of 0 means open, so it is not exchanged: 50 to 20 becomes 20 to 50, while 50
    // to 0 takes 50 and everything above.
    if (bis != 0 && von > bis)
        std::swap(von, bis);
    return code >= von && (bis == 0 || code <= bis);
}

// The name differs per mode, so each mode has its own stored filter. Any mode other than
// collection and dunning gets the one for payments.
TFilterSpez KandidatenFilterSpez(TZVModus modus)
{
    const QString name = modus == zvEinziehung ? QStringLiteral("Einziehungsvorschlag-OP-Filter")
                         : modus == zvMahnung  ? QStringLiteral("Mahnvorschlag-OP-Filter")
                                               : QStringLiteral("Zahlungsvorschlag-OP-Filter");
    return TFilterSpez {name, name, TOPHeader::StaticClass()};
}

bool TZVKandidatenListe::vollerTest(TOPHeader& op, int32_t art)
{
    // The user's stored filter decides last, on what the page's settings let through.
    return modusTest(op, art) && (!fFilter.wertFilter || fFilter.wertFilter->Filter(&op));
}

// Decides by the page's settings alone whether an item belongs in the list. "art" matters for
// payments: 0 takes supplier accounts, 1 customers netted with a listed supplier, 2 customers to
// be refunded. The cheap tests stand first, because this runs for every unpaid item of a build.
bool TZVKandidatenListe::modusTest(TOPHeader& op, int32_t art)
{
    const Partner& p = partner(op);
    const int32_t modus = fFilter.modus;
    const QString schluessel = fFilter.nachMatchcode ? p.matchcode : p.kontoNr;
    // With 5 days allowed and a run dated the 10th, an item of the 15th still passes and one of
    // the 16th does not.
    const auto zuWeitInZukunft = [&] {
        return fFilter.keineOPinZukunft && tag(op.LOP_Datum()) - tag(fLauf.LDatum()) > fFilter.tageInZukunft;
    };
    if (modus == zvZahlung) {
        if ((fFilter.optimiert && offenGemerkt(op) == Currency()) || zuWeitInZukunft())
            return false;
        // For a customer in a payment run only the item's own block counts. The partner's block is
        // the one for direct debits there and says nothing about paying out.
        bool gesperrt = op.fUeberweisungssperre;
        if (p.art == kaKundenkonto) {
            if (art == 0)
                return false;
            TBaseKunde k;
            // The address id is enough, since HatGegenverrechnungImZV reads the customer again by
            // it.
            k.fAdresse_ID = p.adresseID;
            // Netting needs a balance above zero and a refund one below zero, so no customer
            // passes both tests and a balance of exactly zero passes neither.
            if (art == 1 && !(HatGegenverrechnungImZV(k) && p.saldoInl > Currency()))
                return false;
            if (art == 2 && !(p.saldoInl < Currency()))
                return false;
        } else {
            // Account range, payment group and area limit the suppliers only. Customers are chosen
            // by netting or balance and skip these settings.
            if (!kontoImBereich(schluessel) || (fFilter.zahlgruppe != 0 && p.zahlgruppe != fFilter.zahlgruppe)
                || !bereichPasst(p.bereichCode))
                return false;
            gesperrt = gesperrt || p.sperre;
        }
        if (gesperrt && !fFilter.mitSperre)
            return false;
        // The kind is cached per connection; the movements are a read per item, so they come last.
        return fFilter.zahlarten.contains(zahlart(op)) && !NurVorschlagsBewegungen(op, fBewegung.get());
    }
    if (modus == zvEinziehung) {
        if ((fFilter.optimiert && offenGemerkt(op) == Currency()) || zuWeitInZukunft())
            return false;
        if (p.art != kaKundenkonto)
            return false;
        if (!kontoImBereich(schluessel) || (fFilter.zahlgruppe != 0 && p.zahlgruppe != fFilter.zahlgruppe)
            || !bereichPasst(p.bereichCode))
            return false;
        // A block on the item or on the customer is enough to keep the item out, unless blocked
        // items are wanted.
        if ((op.fEinziehungssperre || p.sperre) && !fFilter.mitSperre)
            return false;
        return fFilter.zahlarten.contains(ZVZahlart::KuZahlart(op)) && !NurVorschlagsBewegungen(op, fBewegung.get());
    }
    // Dunning.
    const int32_t ku = ZVZahlart::KuZahlart(op);
    // Items that are collected by one of the debit procedures are not dunned unless the setting
    // asks for it.
    if (!fFilter.einzieherMahnen && (ku == zkAbbuchung || ku == zkPosteinzug || ku == zkEinzug))
        return false;
    const QString nr = op.LOP_Nummer().trimmed();
    QString von = fFilter.rechnungVon.trimmed(), bis = fFilter.rechnungBis.trimmed();
    // As with the account range, the upper bound takes every number it begins: "12" lets "1250"
    // through.
    if ((!von.isEmpty() && nr.localeAwareCompare(von) < 0) || (!bis.isEmpty() && nr.localeAwareCompare(bis) > 0 && !nr.startsWith(bis)))
        return false;
    if (!bereichPasst(p.bereichCode) || (fFilter.zahlgruppe != 0 && p.zahlgruppe != fFilter.zahlgruppe))
        return false;
    if (!(fFilter.vonKonto.trimmed().isEmpty() && fFilter.bisKonto.trimmed().isEmpty()) && !kontoImBereich(schluessel))
        return false;
    if (fFilter.nurZuMahnende) {
        // Credits pass even when nothing is due, because they have to reduce the account's sum, by
        // which BerechneOPListe decides afterwards whether the account is dunned at all.
        if (!IstMahnfaellig(op) && !(offenGemerkt(op) < Currency()))
            return false;
        TMahnsperre eigene = op.fMahnsperre_ID == -1 ? msKeineSperre : op.LMahnsperre_Nr();
        // A block that ended before the filter date no longer counts; on its last day it still
        // does. Without an end date it holds until it is removed.
        if (op.LMahnsperreBis().Value() != 0.0 && tag(op.LMahnsperreBis()) < tag(fFilter.mahnFilterDatum))
            eigene = msKeineSperre;
        TBaseKunde k;
        // The customer's block is taken without an end date, and it keeps out all items of the
        // customer even when they carry no block themselves.
        const TMahnsperre kunde = OPLiesID(k, p.adresseID) && k.fMahnsperre_ID != -1 ? k.LMahnsperre_Nr() : msKeineSperre;
        if (eigene != msKeineSperre || kunde != msKeineSperre)
            return false;
    }
    return true;
}

// An item is due for dunning when its own term plus the first interval is over and, if the account
// has been dunned before, the interval since the last dunning has passed as well.
bool TZVKandidatenListe::IstMahnfaellig(TOPHeader& op)
{
    const Partner& p = partner(op);
    TBaseKunde k;
    TBaseMahnart m;
    // Without a readable customer or dunning kind every interval is 0, and only the item's own due
    // date counts.
    const bool mitArt = OPLiesID(k, p.adresseID) && OPLiesID(m, k.fMahnart_ID);
    const int16_t intervalle[] = {m.fMahnintervall_1, m.fMahnintervall_2, m.fMahnintervall_3, m.fMahnintervall_4, m.fMahnintervall_5,
                                  m.fMahnintervall_6, m.fMahnintervall_7, m.fMahnintervall_8, m.fMahnintervall_9};
    // A level without interval takes the next lower one's; level 1 counts even when 0.
    const auto intervall = [&](int32_t n) -> int64_t {
        if (!mitArt)
            return 0;
        // Clamped because the caller asks for the level after the highest one: after level 9 it
        // asks for 10 and gets the interval of level 9.
        n = std::clamp(n, 1, 9);
        // With the intervals 14, 0, 0, 10 the levels 2 and 3 use 14 days and level 4 uses 10.
        while (n > 1 && intervalle[n - 1] == 0)
            --n;
        return intervalle[n - 1];
    };
    const int64_t A = tag(fLauf.LDatum());
    int64_t valuta = tag(op.LValuta());
    int64_t netto = valuta + op.fNettotage;
    // With an instalment plan the date of the instalment replaces both the value date and the net
    // due date; the net days are not added to it.
    if (mitRaten(op)) {
        valuta = netto = tag(berechnung(op)->LVValutaRate());
    }
    // An item marked as due at once skips net days and first interval as soon as its value date is
    // reached.
    const bool sofort = valuta <= A && op.fSofortFaellig;
    // With value date on day 100, 30 net days and a first interval of 14, the item is due from day
    // 144 on.
    if (!sofort && A < netto + intervall(1))
        return false;
    // The highest dunning level among the account's unpaid items is found once per account, as all
    // its items share it.
    auto h = fHoechsteStufe.constFind(op.fKonto_ID);
    if (h == fHoechsteStufe.constEnd()) {
        int32_t hoechste = 0;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyOP_Konto_offen_nach_Datum(op.fKonto_ID, QString(), 0, TDateTime(), QString(), false);
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == op.fKonto_ID; o.GetPB()->Next())
            if (!o.fBezahlt)
                hoechste = std::max<int32_t>(hoechste, o.fMahnstufe);
        h = fHoechsteStufe.insert(op.fKonto_ID, hoechste);
    }
    // No unpaid item of the account has been dunned yet, so there is no earlier letter to wait
    // for.
    if (*h == 0)
        return true;
    // If the highest level is 2, the interval of level 3 must have passed since the customer's
    // last dunning date.
    return A >= tag(k.LLetztes_Mahndatum()) + intervall(*h + 1);
}

bool TZVKandidatenListe::hausbankPasst(TOPHeader& op)
{
    if (fFilter.bankUmfang == buAlle)
        return true;
    int32_t hb = op.fHausbank_ID;
    // The partner's house bank stands in only for the strict scope. For the scope that also admits
    // items without a house bank, the 0 must stay visible.
    if (hb == 0 && fFilter.bankUmfang == buNurGleicheHausbank)
        hb = partner(op).zahlungsHausbank;
    if (fFilter.bankUmfang == buNurGleicheHausbank)
        return hb == int32_t(fLauf.fHausbank_ID);
    if (fFilter.bankUmfang == buAuchOhneHausbank)
        return hb == 0 || hb == int32_t(fLauf.fHausbank_ID);
    // Same bank code and nation as the run's house bank.
    TBaseAdresseBank* ab = op.Adresse_BankZV(fFilter.modus == zvZahlung, ZVZahlart::USZahlungsart(fLauf));
    THausbank haus;
    TBaseBank eigene, fremde;
    // If the connection, the house bank or one of the two banks is missing, nothing can be
    // compared and the item is refused.
    if (!ab || !OPLiesID(haus, fLauf.fHausbank_ID) || !OPLiesID(eigene, haus.fBank_ID) || !OPLiesID(fremde, ab->fBank_ID))
        return false;
    // The nation is compared too, because a bank code identifies a bank only within its country.
    return eigene.LBlz().trimmed() == fremde.LBlz().trimmed() && eigene.fNation_ID == fremde.fNation_ID;
}

QString TZVKandidatenListe::bankMarker(TOPHeader& op, TDateTime bezug)
{
    if (fFilter.modus == zvMahnung)
        return QString();
    // The connection's part is read once per connection; only the SEPA area follows the date.
    const BankSchluessel schluessel = bankSchluessel(op);
    auto it = fMarker.constFind(schluessel);
    if (it == fMarker.constEnd())
        it = fMarker.insert(schluessel, bankMarkerBerechnen(op));
    // A marker without a nation is not tied to a country and needs no SEPA check.
    if (it->nation == 0)
        return it->text;
    // Nation and day share one 64-bit key: nation 3 and day 5 give 3 * 2^32 + 5 = 12884901893. The
    // unsigned cast keeps a negative day from overwriting the nation's half.
    const qint64 k = (qint64(it->nation) << 32) | quint32(tag(bezug));
    auto n = fNichtSEPA.constFind(k);
    if (n == fNichtSEPA.constEnd()) {
        TNation nation;
        // A nation that can't be read does not count as outside the SEPA area, so its marker
        // stays.
        n = fNichtSEPA.insert(k, OPLiesID(nation, it->nation) && ZVZahlart::IstNichtSEPALand(nation, bezug));
    }
    return *n ? QString() : it->text;
}

// "-" means no bank connection, an empty text one that does not qualify, "*" a qualifying
// connection in euro and "*!" one in another currency. The nation is handed back with the last
// two, so that bankMarker can test it against the date.
TZVKandidatenListe::BankMarker TZVKandidatenListe::bankMarkerBerechnen(TOPHeader& op)
{
    TBaseAdresseBank* ab = op.Adresse_BankZV(fFilter.modus == zvZahlung, ZVZahlart::USZahlungsart(fLauf));
    if (!ab)
        return {QStringLiteral("-")};
    TBaseBank bank;
    const bool mitBIC = OPLiesID(bank, ab->fBank_ID) && !bank.LSwiftcode().trimmed().isEmpty();
    // Only a connection entered as IBAN whose bank has a BIC gets a marker.
    if (ab->fBankkontoeingabeart_ID == -1 || ab->LBankkontoeingabeart_Nr() != beIBAN || !mitBIC)
        return {};
    TBaseWaehrung w;
    const bool euro = OPLiesID(w, op.fWaehrung_ID) && w.LBezeichnung().trimmed().toUpper() == QStringLiteral("EUR");
    THausbank haus;
    const bool hausDa = OPLiesID(haus, fLauf.fHausbank_ID);
    TNation hausNation;
    const bool amerikanisch = hausDa && OPLiesID(hausNation, haus.fNation_ID) && hausNation.LISO_Code().trimmed() == QStringLiteral("US");
    // The nation of the connection goes before that of its bank, which is used only when the
    // connection has none.
    const int32_t nation = ab->fNation_ID != 0 ? int32_t(ab->fNation_ID) : int32_t(bank.fNation_ID);
    // With a readable house bank, a foreign-currency item keeps its marker if that bank is
    // American, lies in the connection's nation, or has a "$" in its SEPA version. Euro items skip
    // this test.
    if (!euro && !amerikanisch && hausDa && nation != int32_t(haus.fNation_ID)
        && !haus.LUeb_SEPA_Version().contains(QLatin1Char('$')))
        return {};
    return {euro ? QStringLiteral("*") : QStringLiteral("*!"), nation};
}

// Builds eight texts in a fixed order and adds an empty one where nothing applies, so that a text
// keeps its position for every item. A new text belongs at the end, or readers by position would
// get the wrong column.
QStringList TZVKandidatenListe::texteBerechnen(TOPHeader& op, TDateTime bezug)
{
    // Only an instalment plan or stale cached sums need the item's computation.
    const bool raten = mitRaten(op);
    std::unique_ptr<TOPBerechnungItem> opb = raten || op.fCAnzBewegungen == -1 ? berechnung(op) : nullptr;
    QStringList t;
    const Currency offen = offenerBetrag(op, opb.get());
    // Stored together with the texts, because the display filter compares this amount instead of
    // computing it again.
    fOffen.insert(op.fID, offen);
    t << FormatCurr(QStringLiteral("#,##0.00"), offen);
    t << waehrungsName(op.fWaehrung_ID);
    t << QString::number(raten ? opb->LMahnstufeFuerRate() : int32_t(op.fMahnstufe));
    if (raten) {
        // The total of the plan's item is invoices plus settlement. Either sum may be absent and
        // then counts as zero.
        Currency summe = opb->LSummeRechnungen() ? opb->LSummeRechnungen()->LBetragPrimaer() : Currency();
        if (opb->LSummeAusgleich())
            summe += opb->LSummeAusgleich()->LBetragPrimaer();
        t << FormatCurr(QStringLiteral("#,##0.00"), summe);
    } else {
        t << QString();
    }
    t << bankMarker(op, bezug);
    t << konditionenText(op);
    // A value date of 01.03.2024 with 10 discount days gives 11.03.2024; without discount days the
    // text stays empty.
    t << (op.fSkontotage_1 != 0 ? tagText(tag(op.LValuta()) + op.fSkontotage_1) : QString());
    // The "R " tells an instalment's date apart from a net due date in the same column.
    if (raten)
        t << QStringLiteral("R ") + datumText(opb->LVValutaRate());
    else
        t << (op.fNettotage != 0 ? tagText(tag(op.LValuta()) + op.fNettotage) : QString());
    return t;
}

// Texts missing after a reset are computed on demand, with today as the date for the SEPA area;
// those from a build used the row's sorting date. An unreadable item is remembered with an empty
// list, which IstOPKandidat takes as not visible.
const QStringList& TZVKandidatenListe::Texte(int32_t opID)
{
    auto it = fTexte.find(opID);
    if (it == fTexte.end()) {
        TOPHeader op;
        QStringList t;
        if (OPLiesID(op, opID))
            t = texteBerechnen(op, TDateTime::Today());
        it = fTexte.insert(opID, t);
    }
    return *it;
}

// Sorting kind 0 takes the document date, 1 the value date, 2 the net due date and any other the
// discount date.
TDateTime TZVKandidatenListe::sortierDatum(TOPHeader& op)
{
    const int32_t art = fFilter.datumsSortierung;
    if (art == 0)
        return op.LOP_Datum();
    double basis = tag(op.LValuta());
    if (mitRaten(op))
        basis = tag(berechnung(op)->LVValutaRate());
    if (art == 1)
        return TDateTime(basis);
    if (art == 2)
        return TDateTime(basis + op.fNettotage);
    // The first discount term that has days decides, and the net term if neither has: days of 0
    // and 14 with net 30 give 14.
    const int32_t tage = op.fSkontotage_1 != 0 ? op.fSkontotage_1 : (op.fSkontotage_2 != 0 ? op.fSkontotage_2 : op.fNettotage);
    return TDateTime(basis + tage);
}

QString TZVKandidatenListe::GegenLieferantNr(TOPHeader& op)
{
    const Partner& p = partner(op);
    return fFilter.modus == zvZahlung && p.art == kaKundenkonto ? p.gegenLieferantNr : QString();
}

QString TZVKandidatenListe::TerminHinweis(TOPHeader& op)
{
    const auto datum = [](TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); };
    QStringList zeilen;
    if (mitRaten(op)) {
        zeilen << QStringLiteral("Rate fällig am: ") + datum(berechnung(op)->LVValutaRate());
    } else {
        const TDateTime valuta = op.LValuta();
        zeilen << QStringLiteral("Valuta-Datum: ") + datum(valuta);
        const struct {
            int tage;
            Currency prozent;
        } konditionen[] = {{op.fSkontotage_1, Currency(op.fSkontoprozent_1)}, {op.fSkontotage_2, Currency(op.fSkontoprozent_2)}};
        // A discount term is shown by its percentage, not its days, so a discount with 0 days
        // still appears with the value date.
        for (int k = 0; k < 2; ++k)
            if (konditionen[k].prozent != Currency())
                zeilen << QStringLiteral("Skonto(%1)-Datum: ").arg(k + 1) + datum(TDateTime(valuta.Value() + konditionen[k].tage)) + u' '
                              + FormatFloat(QStringLiteral("#%"), konditionen[k].prozent.ToDouble());
        zeilen << QStringLiteral("Netto-Datum: ") + datum(TDateTime(valuta.Value() + op.fNettotage));
    }
    QString text = zeilen.join(QStringLiteral("\r\n"));
    TBaseAdresseBank* ab = op.Adresse_BankZV(fFilter.modus == zvZahlung, ZVZahlart::USZahlungsart(fLauf));
    // The iterator is used below only when there is a connection; without one it is the end
    // iterator and must not be dereferenced.
    auto bank = ab ? fBankTexte.constFind(ab->fID) : fBankTexte.constEnd();
    if (ab && bank == fBankTexte.constEnd()) {
        TAdresseBank verbindung;
        bank = fBankTexte.insert(ab->fID, OPLiesID(verbindung, ab->fID) ? verbindung.Beschreibung() : QString());
    }
    // A connection whose description is empty or unreadable is reported like a missing one, except
    // in dunning, where no connection is needed.
    if (ab && !bank->isEmpty())
        text += QStringLiteral("\r\n\r\n") + *bank;
    else if (fFilter.modus != zvMahnung)
        text += QStringLiteral("\r\n\r\nBankverbindung FEHLT!");
    return text;
}

// Does more than fill the row: it stores the item's texts, counts the row and records refunds,
// netted customers and account sums. Call it exactly once for each row that will be written, or
// the count and the sums drift from the table.
TZVKandidatenListe::Zeile TZVKandidatenListe::zeileVorbereiten(TOPHeader& op, int32_t art)
{
    const Partner& p = partner(op);
    Zeile z;
    z.opID = op.fID;
    z.kontoID = op.fKonto_ID;
    z.bezeichnung = p.matchcode;
    z.datum = sortierDatum(op);
    // A netted customer appears under its supplier's number with "~" added: "70001~" sorts behind
    // "70001", so the two stand together in the list.
    z.kontoNr = fFilter.modus == zvZahlung && p.art == kaKundenkonto && !p.gegenLieferantNr.isEmpty()
                    ? p.gegenLieferantNr + QStringLiteral("~")
                    : p.kontoNr;
    z.bereichCode = p.bereichCode;
    z.zahlart = fFilter.modus == zvMahnung ? zzOhne : zahlart(op);
    // Runs before the account sum below, which then finds the open amount already remembered.
    fTexte.insert(op.fID, texteBerechnen(op, z.datum));
    ++fMaxOPs;
    if (art == 2)
        fRueckOPs.insert(op.fID);
    if (p.art == kaLieferantenkonto && p.gegenKunde != 0)
        fGegenKunden.insert(p.gegenKunde);
    // The sums are complete only after the whole walk; BerechneOPListe then uses them to drop
    // accounts without a debt.
    if (fFilter.modus == zvMahnung && fFilter.nurZuMahnende)
        fKontoSummen[op.fKonto_ID] += offenGemerkt(op);
    return z;
}

void TZVKandidatenListe::zeileSchreiben(const Zeile& z)
{
    TBaseTmpLieferantOP eigene;
    TBaseTmpLieferantOP& t = fZeile ? *fZeile : eigene;
    // The record is reused from row to row during a build, so values of the previous row must be
    // cleared first.
    t.Init();
    t.fOP_Header_ID = z.opID;
    t.fKonto_ID = z.kontoID;
    t.SZVModus_Nr(fFilter.modus);
    t.SBezeichnung(z.bezeichnung);
    t.SDatum(z.datum);
    t.SKontoNr(z.kontoNr);
    t.fBereich_Code = z.bereichCode;
    t.SZV_Zahlart_Nr(z.zahlart);
    t.GetPB()->Insert();
}

// Builds the list for one item (opID), one account (kontoID) or, with both at -1, by a walk over
// all open items of an account kind. Kind 0 starts the list; 1 and 2 add customers to a payment
// list. Kind 0 has to come before 1, since netting looks for the supplier's row.
void TZVKandidatenListe::BerechneOPListe(int32_t art, int32_t opID, int32_t kontoID)
{
    // A build reads thousands of items and their movements: one snapshot for all of it.
    const TEngineReadScope lesen;
    const int32_t modus = fFilter.modus;
    if (art == 0) {
        if (opID == -1) {
            LoescheOPListe();
        } else {
            TBaseTmpLieferantOP t;
            t.GetPB()->SetStatusFilter({4, 9});
            t.SetKeyNach_KontoNr(TZVModus(modus), QString(), TDateTime(), 0);
            // The ids are gathered first and the rows removed afterwards, so that removing does
            // not disturb the walk over the same table.
            std::vector<int32_t> weg;
            for (t.GetPB()->Get(9); t.GetPB()->status() == 0 && t.LZVModus_Nr() == modus; t.GetPB()->Next())
                if (int32_t(t.fOP_Header_ID) == opID)
                    weg.push_back(t.fID);
            for (const int32_t id : weg) {
                TBaseTmpLieferantOP r;
                // The row is read again by its id, and the count goes down only if it was still
                // there.
                if (OPLiesID(r, id)) {
                    r.GetPB()->Remove();
                    --fMaxOPs;
                }
            }
        }
    } else if (art == 2) {
        fMitRueckueberweisungsOP = true;
    }
    // Items, partners or balances may have changed since the last call, so nothing remembered may
    // enter the new rows. The set of refunds survives, because the single-item case below still
    // needs it.
    CachesLeeren();

    if (opID != -1) {
        TOPHeader op;
        if (!OPLiesID(op, opID))
            return;
        TKonto konto;
        // A single customer item keeps the kind it had in the list: a refund if it was entered as
        // one, otherwise netting. Kind 0 would refuse it as a customer.
        if (modus == zvZahlung && OPLiesID(konto, op.fKonto_ID) && konto.LKontoart_Nr() != kaLieferantenkonto)
            art = fRueckOPs.contains(opID) ? 2 : 1;
        if (IstOPKandidat(opID, &op, true, art))
            zeileEinfuegen(op, art);
        return;
    }
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    if (kontoID != -1) {
        op.SetKeyOP_Konto_offen_nach_Datum(kontoID, QString(), 0, TDateTime(), QString(), false);
        for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && int32_t(op.fKonto_ID) == kontoID; op.GetPB()->Next())
            if (!op.fBezahlt && IstOPKandidat(op.fID, &op, true, art))
                zeileEinfuegen(op, art);
        return;
    }
    // A payment build of kind 0 walks the suppliers, and its kinds 1 and 2 walk the customers.
    // Collection and dunning start with the customers at kind 0.
    const TKontoart kontoart =
        (modus == zvZahlung && art == 0) || (modus != zvZahlung && art != 0) ? kaLieferantenkonto : kaKundenkonto;
    op.SetKeyOP_Journal_offen_nach_Datum(kontoart, false, TDateTime(), QString(), 0);
    {
        // Few items have a plan: one pass over the plans instead of a look-up per item.
        fRatenOPs.emplace();
        TBaseRatenkonfigurationOP plan;
        plan.GetPB()->SetStatusFilter({4, 9});
        for (plan.GetPB()->First(); plan.GetPB()->status() == 0; plan.GetPB()->Next())
            fRatenOPs->insert(plan.fOPHeader_ID);
        // One movement record and one row record serve the whole build, which saves creating them
        // for every item.
        fBewegung = std::make_unique<TBaseOPBewegung>();
        fZeile = std::make_unique<TBaseTmpLieferantOP>();
        // Each step of the walk cost several times a plain read while rows were written between
        // the steps: the rows are gathered and written in batches between stretches of reading.
        std::vector<Zeile> ausstehend;
        const auto schreiben = [&] {
            // Returning early avoids an empty transaction when nothing is waiting.
            if (ausstehend.empty())
                return;
            // Lives only for this batch, so no transaction is open while the walk goes on reading.
            TZeilenStapel stapel;
            for (const Zeile& z : ausstehend) {
                zeileSchreiben(z);
                stapel.Geschrieben();
            }
            ausstehend.clear();
        };
        try {
            // The account kind is tested for -1 before its number is asked for; either mismatch
            // ends the walk.
            for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.fKontoart_ID != -1 && op.LKontoart_Nr() == kontoart;
                 op.GetPB()->Next())
                if (!op.fBezahlt && IstOPKandidat(op.fID, &op, true, art)) {
                    ausstehend.push_back(zeileVorbereiten(op, art));
                    // A list of 20000 rows is written as two batches of 8192 and a last one of
                    // 3616.
                    if (ausstehend.size() >= kZeilenJeSchub)
                        schreiben();
                }
        } catch (...) {
            // As before the batches: a failing item keeps the rows found before it.
            schreiben();
            // The rows found so far are written, but the caller still learns of the failure.
            throw;
        }
        schreiben();
        // From here on mitRaten looks up each item again; the set would not know a plan created
        // after the build.
        fRatenOPs.reset();
        fBewegung.reset();
        fZeile.reset();
    }
    if (modus == zvMahnung && fFilter.nurZuMahnende) {
        // Accounts whose open items sum to a credit or nothing are not dunned.
        std::vector<int32_t> weg;
        TBaseTmpLieferantOP t;
        t.GetPB()->SetStatusFilter({4, 9});
        t.SetKeyNach_KontoNr(zvMahnung, QString(), TDateTime(), 0);
        // Runs after the last batch is written, since a row still waiting would be missed. An
        // account with open items of 500.00 and -700.00 sums to -200.00 and loses both rows.
        for (t.GetPB()->Get(9); t.GetPB()->status() == 0 && t.LZVModus_Nr() == zvMahnung; t.GetPB()->Next())
            if (!(fKontoSummen.value(t.fKonto_ID) > Currency()))
                weg.push_back(t.fID);
        for (const int32_t id : weg) {
            TBaseTmpLieferantOP r;
            if (OPLiesID(r, id)) {
                // The set of refunds and the count are kept in step with the table.
                fRueckOPs.remove(r.fOP_Header_ID);
                r.GetPB()->Remove();
                --fMaxOPs;
            }
        }
    }
}

bool TZVKandidatenListe::IstOPKandidat(int32_t opID, TOPHeader* op, bool voll, int32_t art)
{
    TOPHeader gelesen;
    if (!op) {
        if (!OPLiesID(gelesen, opID))
            return false;
        op = &gelesen;
    }
    // The full test decides what enters the list. Without it only the display filter below runs,
    // on rows already listed. There the texts are asked for first, because that call also fills
    // the open amount compared next.
    if (voll)
        return vollerTest(*op, art);
    // Display filter: an item paid in the meantime disappears.
    if (Texte(opID).isEmpty() || fOffen.value(opID) == Currency())
        return false;
    // In dunning an item already contained in a line of this run is hidden. The run's lines and
    // their details are read for every call, and the house bank does not matter.
    if (fFilter.modus == zvMahnung) {
        TZahlungsverkehrZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRZahlungsverkehr(fLauf.fID);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fZahlungsverkehr_ID == fLauf.fID; z.GetPB()->Next()) {
            TBaseZahlungsZeileDetail d;
            d.GetPB()->SetStatusFilter({4, 9});
            d.SetKeyZahlungsZeileIDID(z.fID, 0);
            for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fZahlungsZeile_ID == z.fID; d.GetPB()->Next())
                if (int32_t(d.fOP_Header_ID) == opID)
                    return false;
        }
        return true;
    }
    return hausbankPasst(*op);
}

// Clears only what was derived from stored records. The refunds, the netted customers and the row
// count describe the list itself and are left alone. A new cache must be added here, or it would
// carry old values into the next build.
void TZVKandidatenListe::CachesLeeren()
{
    fTexte.clear();
    fOffen.clear();
    fPartner.clear();
    fRaten.clear();
    fRatenOPs.reset();
    fWaehrungen.clear();
    fTagTexte.clear();
    fKonditionen.clear();
    fZahlarten.clear();
    fMarker.clear();
    fBankTexte.clear();
    fNichtSEPA.clear();
    fHoechsteStufe.clear();
    fKontoSummen.clear();
}

void TZVKandidatenListe::LoescheOPListe()
{
    fMitRueckueberweisungsOP = false;
    fRueckOPs.clear();
    CachesLeeren();
    fMaxOPs = 0;
    TBaseTmpLieferantOP t;
    t.GetPB()->SetStatusFilter({4, 9});
    TZeilenStapel stapel;
    for (;;) {
        // The key is set anew for each row, so the loop takes the first remaining row each time
        // and does not depend on a position after a removal. Rows of other modes are not touched.
        t.SetKeyNach_KontoNr(fFilter.modus, QString(), TDateTime(), 0);
        t.GetPB()->Get(9);
        if (t.GetPB()->status() != 0 || t.LZVModus_Nr() != fFilter.modus)
            break;
        t.GetPB()->Remove();
        stapel.Geschrieben();
    }
}

// Returns the item ids, not the row ids, in the order of the chosen key. The empty start values
// place the search before the first row of the mode; an unknown sorting falls back to the account
// number.
std::vector<int32_t> TZVKandidatenListe::Zeilen(TZVKandidatenSortierung sortierung)
{
    std::vector<int32_t> r;
    TBaseTmpLieferantOP t;
    t.GetPB()->SetStatusFilter({4, 9});
    const TZVModus m = fFilter.modus;
    if (sortierung == ksMatchcode)
        t.SetKeyNach_Bezeichnung(m, QString(), TDateTime(), 0);
    else if (sortierung == ksDatum)
        t.SetKeyNach_Datum(m, TDateTime(), QString(), 0);
    else
        t.SetKeyNach_KontoNr(m, QString(), TDateTime(), 0);
    for (t.GetPB()->Get(9); t.GetPB()->status() == 0 && t.LZVModus_Nr() == m; t.GetPB()->Next())
        r.push_back(t.fOP_Header_ID);
    return r;
}

std::vector<int32_t> TZVKandidatenListe::SichtbareZeilen(TZVKandidatenSortierung sortierung)
{
    std::vector<int32_t> r;
    // The items are read one by one here, since the table holds only their ids; the order of
    // Zeilen is kept.
    for (const int32_t id : Zeilen(sortierung))
        if (IstOPKandidat(id, nullptr, false, 0))
            r.push_back(id);
    return r;
}

void TZVKandidatenListe::RefreshGegenverrechnungKU()
{
    // Works on a copy, because building the rows can add customers to the set while the loop runs.
    const QSet<int32_t> kunden = fGegenKunden;
    for (const int32_t adresse : kunden) {
        TBaseKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        // The accounts are searched from the first one for the customer's address, and the search
        // ends at the first match, so one account per customer is handled.
        for (konto.GetPB()->First(); konto.GetPB()->status() == 0; konto.GetPB()->Next())
            if (konto.fKontoart_ID != -1 && konto.LKontoart_Nr() == kaKundenkonto && int32_t(konto.fKunde_Adresse_ID) == adresse) {
                BerechneOPListe(fFilter.modus == zvZahlung ? 1 : 0, -1, konto.fID);
                break;
            }
    }
}
