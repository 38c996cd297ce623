/*
 * Spreads the net amount of a posted booking over the calendar months of a date range and posts
 * the result as one entry per period plus negated reversals at the booking's own date. A manager
 * loads the booking's expense and revenue lines, copies them per month, scales the copies and then
 * corrects cent differences, so that the parts add up to the amount to spread. Amounts carry their
 * sign through the calculation, debit positive and credit negative, and are split into side and
 * size again when written. The expected order is booking, split number, option, loading, filter,
 * validation, start, as the last method shows. Entries of an earlier run are found through their
 * reference to the booking and removed before new ones are written, except those that are
 * processed or date-locked.
 */
#include "app/kore/AbgrenzungMgr.h"
#include "app/kore/KoreBuchung.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitDateUtils.h"

#include <QtCore/QDate>

#include <cmath>

// ---------------------------------------------------------------- amounts

TAbgrBetrag& TAbgrBetrag::operator+=(const TAbgrBetrag& o)
{
    buch += o.buch;
    euro += o.euro;
    fremd += o.fremd;
    return *this;
}
TAbgrBetrag& TAbgrBetrag::operator-=(const TAbgrBetrag& o)
{
    buch -= o.buch;
    euro -= o.euro;
    fremd -= o.fremd;
    return *this;
}
TAbgrBetrag TAbgrBetrag::operator+(const TAbgrBetrag& o) const { return TAbgrBetrag(*this) += o; }
TAbgrBetrag TAbgrBetrag::operator-(const TAbgrBetrag& o) const { return TAbgrBetrag(*this) -= o; }

namespace {

// Calculations run on unrounded long doubles, so a product is rounded once at its end and not at
// each step.
long double agWert(Currency c) { return static_cast<long double>(c.Raw()) / Currency::Scale; }

// Rounds to the smallest step Currency can hold. Quantities use this, while amounts go through
// AbgrRunden2 and end on whole cents.
Currency agRunden4(long double v) { return Currency::FromRaw(std::llround(v * Currency::Scale)); }

// The three parts are rounded independently of each other, so scaled lines need not add up to the
// scaled total. Callers make up the difference afterwards with AdditionBetrag.
TAbgrBetrag agMal(const TAbgrBetrag& b, long double f)
{
    return {AbgrRunden2(agWert(b.buch) * f), AbgrRunden2(agWert(b.euro) * f), AbgrRunden2(agWert(b.fremd) * f)};
}

QString agDatumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

TDateTime agMonatsEnde(TDateTime d)
{
    const QDate q = d.ToDate();
    return TDateTime::EncodeDate(q.year(), q.month(), q.daysInMonth());
}
TDateTime agMonatsAnfang(TDateTime d)
{
    const QDate q = d.ToDate();
    return TDateTime::EncodeDate(q.year(), q.month(), 1);
}
void agDazu(TCurrencyField& f, Currency c) { f = Currency(f) + c; }

// A date value of zero counts as "not set" for the option's dates and the year's lock date.
bool agLeer(TDateTime d) { return d.Value() == 0.0; }

// Translates the general ledger account ID held by the option into the account ID a movement
// needs. The read can end on a different record, so the ID found is compared with the one wanted.
// An ID of 0 or one without an account ends in the exception or must be kept away by the caller.
int32_t agKontoVonSachkonto(int32_t sachkontoID)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRSachkonto(sachkontoID);
    k.GetPB()->Get(9);
    if (k.GetPB()->status() != 0 || k.fSachkonto_ID != sachkontoID)
        throw Exception(QStringLiteral("Abgrenzung: Sachkonto %1 hat kein Konto!").arg(sachkontoID));
    return k.fID;
}

// The signed date of a family member: its document date, negated for a reversal.
int64_t agVorzeichenDatum(TDateTime d, bool storno)
{
    // Reversals are mapped to negative numbers so that a reversal and a period on the same day
    // stay apart in one set. Day 45000 gives 45000 for a period and -45001 for a reversal; the
    // extra -1 keeps day 0 distinct too.
    const int64_t tage = int64_t(std::floor(d.Value()));
    return storno ? -tage - 1 : tage;
}

// These two texts are stored in the journal header. verarbeiteteBuchungen compares the stored text
// to recognise a reversal, so changing one would make entries already written count as periods.
const QString agQuelleAbgrenzung = QStringLiteral("Abgrenzung");
const QString agQuelleStorno = QStringLiteral("AbgrenzungSTO");

} // namespace

// Rounds to hundredths, halves away from zero: 3.3333 becomes 333 hundredths, then 3.33. The
// integer division needs a Scale that is a multiple of 100.
Currency AbgrRunden2(long double v) { return Currency::FromRaw(std::llround(v * 100.0L) * (Currency::Scale / 100)); }

// Splits an amount by weights without losing a cent. Example: 10.00 over weights 1, 1, 1 with
// total 3 gives 3.33 with 0.0033 carried over, then 3.3367 rounded to 3.34, and the last entry
// takes the remaining 3.33. gesamt should be the sum of the weights; where it differs, the last
// entry absorbs the difference.
std::vector<TAbgrBetrag> AbgrVerteilen(const TAbgrBetrag& a, const std::vector<Currency>& gewichte, Currency gesamt)
{
    // The result has as many entries as there are weights, so callers can index both alike. With
    // no weights it is empty and the amount lands nowhere.
    std::vector<TAbgrBetrag> anteile(gewichte.size());
    if (gewichte.empty() || a.Null())
        return anteile;
    TAbgrBetrag rest = a;
    // Book, euro and foreign amounts round differently, so each needs its own carry.
    long double carry[3] = {0, 0, 0};
    const long double w = agWert(gesamt);
    for (size_t i = 0; i + 1 < gewichte.size(); ++i) {
        // Without a total nothing can be weighed: the last entry takes the whole amount.
        const long double q = w == 0 ? 0 : agWert(gewichte[i]) / w;
        Currency* ziel[3] = {&anteile[i].buch, &anteile[i].euro, &anteile[i].fremd};
        const Currency teile[3] = {a.buch, a.euro, a.fremd};
        for (int t = 0; t < 3; ++t) {
            const long double x = agWert(teile[t]) * q;
            *ziel[t] = AbgrRunden2(x + carry[t]);
            // What rounding cut off or added too much moves on to the next entry. Without it, many
            // small equal shares would all round the same way and pile the error onto the last
            // entry.
            carry[t] = carry[t] + x - agWert(*ziel[t]);
        }
        rest -= anteile[i];
    }
    // The last entry gets what is left instead of a computed share, which makes the sum exact. A
    // single weight therefore receives the whole amount.
    anteile.back() = rest;
    return anteile;
}

// ---------------------------------------------------------------- cost lines

TAbgrenzungKoreZeile::TAbgrenzungKoreZeile() = default;
TAbgrenzungKoreZeile::~TAbgrenzungKoreZeile() = default;

TAbgrBetrag TAbgrenzungKoreZeile::Betrag() const { return {KoreBew->fBetrag, KoreBew->fBetrag_Euro, KoreBew->fBetrag_Fremd}; }

// Adds in place to this line's record, including the quantity; the other line stays as it is.
void TAbgrenzungKoreZeile::Addition(const TAbgrenzungKoreZeile& s)
{
    agDazu(KoreBew->fBetrag, s.KoreBew->fBetrag);
    agDazu(KoreBew->fBetrag_Euro, s.KoreBew->fBetrag_Euro);
    agDazu(KoreBew->fBetrag_Fremd, s.KoreBew->fBetrag_Fremd);
    agDazu(KoreBew->fMenge, s.KoreBew->fMenge);
}

void TAbgrenzungKoreZeile::Subtraktion(const TAbgrenzungKoreZeile& s)
{
    agDazu(KoreBew->fBetrag, -Currency(s.KoreBew->fBetrag));
    agDazu(KoreBew->fBetrag_Euro, -Currency(s.KoreBew->fBetrag_Euro));
    agDazu(KoreBew->fBetrag_Fremd, -Currency(s.KoreBew->fBetrag_Fremd));
    agDazu(KoreBew->fMenge, -Currency(s.KoreBew->fMenge));
}

// Corrects amounts and leaves the quantity alone, since rounding differences and spread remainders
// have no quantity of their own.
void TAbgrenzungKoreZeile::AdditionBetrag(const TAbgrBetrag& b)
{
    agDazu(KoreBew->fBetrag, b.buch);
    agDazu(KoreBew->fBetrag_Euro, b.euro);
    agDazu(KoreBew->fBetrag_Fremd, b.fremd);
}

// Amounts are rounded to cents, the quantity to the finer Currency step. Called with -1, it turns
// a cost line into its reversal, quantity included.
void TAbgrenzungKoreZeile::Multiplikation(long double f)
{
    const TAbgrBetrag b = agMal(Betrag(), f);
    KoreBew->fBetrag = b.buch;
    KoreBew->fBetrag_Euro = b.euro;
    KoreBew->fBetrag_Fremd = b.fremd;
    KoreBew->fMenge = agRunden4(agWert(KoreBew->fMenge) * f);
}

// Makes a separate record, so that each period can scale and date its cost lines without touching
// those of the booking.
std::unique_ptr<TAbgrenzungKoreZeile> TAbgrenzungKoreZeile::Kopie() const
{
    auto k = std::make_unique<TAbgrenzungKoreZeile>();
    k->KoreBew = std::make_unique<TKoreBewegung>();
    KoreBew->AssignTo(k->KoreBew.get());
    return k;
}

TAbgrBetrag TAbgrenzungKoreZeilen::GesamtBetrag() const
{
    TAbgrBetrag s;
    for (const auto& k : Items)
        s += k->Betrag();
    return s;
}

// Either moves the summand's cost lines over, which leaves the summand empty, or adds them pair by
// pair. Pairing goes by position and therefore presumes that both lists were copied from the same
// booking line; surplus lines on either side are ignored.
void TAbgrenzungKoreZeilen::Addition(TAbgrenzungKoreZeilen& summand, bool appendKoreZeilen)
{
    if (appendKoreZeilen) {
        for (auto& k : summand.Items)
            Items.push_back(std::move(k));
        summand.Items.clear();
        return;
    }
    for (size_t i = 0; i < Items.size() && i < summand.Items.size(); ++i)
        Items[i]->Addition(*summand.Items[i]);
}

void TAbgrenzungKoreZeilen::Subtraktion(const TAbgrenzungKoreZeilen& summand)
{
    for (size_t i = 0; i < Items.size() && i < summand.Items.size(); ++i)
        Items[i]->Subtraktion(*summand.Items[i]);
}

void TAbgrenzungKoreZeilen::Multiplikation(long double f)
{
    for (auto& k : Items)
        k->Multiplikation(f);
}

// Weighs by the book amounts of the cost lines. If these cancel out to 0, the last line takes the
// whole difference.
void TAbgrenzungKoreZeilen::AdditionBetrag(const TAbgrBetrag& b)
{
    // Without cost lines there is nothing to correct, and the amount is dropped here on purpose of
    // the caller's line net, which holds it anyway.
    if (Items.empty() || b.Null())
        return;
    std::vector<Currency> gewichte;
    for (const auto& k : Items)
        gewichte.push_back(k->KoreBew->fBetrag);
    const auto anteile = AbgrVerteilen(b, gewichte, GesamtBetrag().buch);
    for (size_t i = 0; i < Items.size(); ++i)
        Items[i]->AdditionBetrag(anteile[i]);
}

void TAbgrenzungKoreZeilen::CopyFrom(const TAbgrenzungKoreZeilen& q)
{
    Items.clear();
    for (const auto& k : q.Items)
        Items.push_back(k->Kopie());
}

// ---------------------------------------------------------------- lines

TAbgrenzungZeile::TAbgrenzungZeile() = default;
TAbgrenzungZeile::~TAbgrenzungZeile() = default;

// Gives the target fresh records of its own, left blank where this line has none. Ktonr and
// Filtered are not carried over: CreateCopy sets the account number itself, and the copy keeps its
// initial filter state.
void TAbgrenzungZeile::AssignTo(TAbgrenzungZeile& z) const
{
    z.JournalZeile = std::make_unique<TJournalZeile>();
    if (JournalZeile)
        JournalZeile->AssignTo(z.JournalZeile.get());
    z.KontoBew = std::make_unique<TKontoBewegung>();
    if (KontoBew)
        KontoBew->AssignTo(z.KontoBew.get());
    z.HatMwst = HatMwst;
    z.HatGgMwst = HatGgMwst;
    z.Netto = Netto;
    z.Mwst = Mwst;
    z.KoreZeilen.CopyFrom(KoreZeilen);
    z.KoreFaktor = KoreFaktor;
    z.Aufwand = Aufwand;
}

// Net, tax and cost lines are scaled and rounded separately, then the cost lines are brought back
// in line with the net. Example: a net of 100.00 with two cost lines of 50.00, times one third,
// gives 33.33 against 16.67 + 16.67 = 33.34, so -0.01 is spread over the cost lines. A negative
// KoreFaktor means the cost lines carry the opposite sign of the net.
void TAbgrenzungZeile::Multiplikation(long double f)
{
    Netto = agMal(Netto, f);
    Mwst = agMal(Mwst, f);
    KoreZeilen.Multiplikation(f);
    // The cost lines sum to the line's net amount again (nothing to spread without lines).
    const TAbgrBetrag soll = KoreFaktor < 0 ? -Netto : Netto;
    KoreZeilen.AdditionBetrag(soll - KoreZeilen.GesamtBetrag());
}

// With appendKoreZeilen the cost lines are moved out of s, which is why s is not const. Account,
// texts and marks stay those of this line.
void TAbgrenzungZeile::Addition(TAbgrenzungZeile& s, bool appendKoreZeilen)
{
    Netto += s.Netto;
    Mwst += s.Mwst;
    KoreZeilen.Addition(s.KoreZeilen, appendKoreZeilen);
}

void TAbgrenzungZeile::Subtraktion(const TAbgrenzungZeile& s)
{
    Netto -= s.Netto;
    Mwst -= s.Mwst;
    KoreZeilen.Subtraktion(s.KoreZeilen);
}

// Changes the net and the cost lines but not the tax. StartAbgrenzen evens out tax in a separate
// step.
void TAbgrenzungZeile::AdditionBetrag(const TAbgrBetrag& b)
{
    Netto += b;
    KoreZeilen.AdditionBetrag(KoreFaktor < 0 ? -b : b);
}

// ---------------------------------------------------------------- line lists

TAbgrenzungZeilen::TAbgrenzungZeilen() = default;
TAbgrenzungZeilen::~TAbgrenzungZeilen() = default;

// The fiscal year is looked up together with the date, so the two cannot drift apart. There may be
// no year for the date; users of Buchungsjahr() check for null.
void TAbgrenzungZeilen::SBelegdatum(TDateTime d)
{
    fBelegdatum = d;
    fBuchungsjahr = TBuchungsjahr::CreateByDate(d);
}

// Filtered lines do not count. That covers accounts excluded by the option as well as the
// balancing line that replaceKonten adds.
TAbgrBetrag TAbgrenzungZeilen::Gesamtbetrag() const
{
    TAbgrBetrag s;
    for (const auto& z : Items)
        if (!z->Filtered)
            s += z->Netto;
    return s;
}

// Reverse-charge tax is left out because its counter tax cancels it. The balancing line is built
// from this sum, and steuerImSaldo applies the same rule when the balance is checked.
TAbgrBetrag TAbgrenzungZeilen::Gesamtbetrag_Mwst() const
{
    TAbgrBetrag s;
    for (const auto& z : Items)
        if (!z->Filtered && z->HatMwst && !z->HatGgMwst)
            s += z->Mwst;
    return s;
}

// Deep copy of the lines with date and group. PartInfo, KontoArt, BJRel and IstStorno are not
// copied and have to be set by the caller. The order of the lines is kept, which the
// position-based Addition and Subtraktion of the copies rely on.
std::unique_ptr<TAbgrenzungZeilen> TAbgrenzungZeilen::CreateCopy(bool addFiltered) const
{
    auto c = std::make_unique<TAbgrenzungZeilen>();
    for (const auto& z : Items) {
        if (z->Filtered && !addFiltered)
            continue;
        auto k = std::make_unique<TAbgrenzungZeile>();
        z->AssignTo(*k);
        k->Ktonr = z->Ktonr;
        c->Items.push_back(std::move(k));
    }
    c->SBelegdatum(fBelegdatum);
    c->GrpIndex = GrpIndex;
    return c;
}

// Lines are matched by position, so both lists must stem from copies of the same booking made with
// the same filter.
void TAbgrenzungZeilen::Addition(TAbgrenzungZeilen& s, bool appendKoreZeilen)
{
    for (size_t i = 0; i < Items.size() && i < s.Items.size(); ++i)
        Items[i]->Addition(*s.Items[i], appendKoreZeilen);
}

void TAbgrenzungZeilen::Subtraktion(const TAbgrenzungZeilen& s)
{
    for (size_t i = 0; i < Items.size() && i < s.Items.size(); ++i)
        Items[i]->Subtraktion(*s.Items[i]);
}

void TAbgrenzungZeilen::Multiplikation(long double f)
{
    for (auto& z : Items)
        z->Multiplikation(f);
}

// Spreads a difference over the unfiltered lines in proportion to their net. Weights and total
// leave out the same lines; otherwise the last line would receive a distorted remainder.
void TAbgrenzungZeilen::AdditionBetrag(const TAbgrBetrag& b)
{
    std::vector<TAbgrenzungZeile*> offen;
    std::vector<Currency> gewichte;
    for (auto& z : Items)
        if (!z->Filtered) {
            offen.push_back(z.get());
            gewichte.push_back(z->Netto.buch);
        }
    const auto anteile = AbgrVerteilen(b, gewichte, Gesamtbetrag().buch);
    for (size_t i = 0; i < offen.size(); ++i)
        offen[i]->AdditionBetrag(anteile[i]);
}

// ---------------------------------------------------------------- the engine

TAbgrenzungMgr::TAbgrenzungMgr() = default;
TAbgrenzungMgr::~TAbgrenzungMgr() = default;

// Reads just the header. LoadBuchung fetches the lines and fails if no header was set before.
void TAbgrenzungMgr::SetBuchung(int32_t journalHeaderID)
{
    auto jh = std::make_unique<TJournalHeader>();
    if (!Kore::LiesID(*jh, journalHeaderID))
        throw Exception(QStringLiteral("Abgrenzung: Buchung %1 nicht gefunden!").arg(journalHeaderID));
    fZeilen.JournalHeader = std::move(jh);
}

// Keeps a private copy of the option. The two amounts are held in members of their own, which the
// calculation uses and optionSpeichern writes back.
void TAbgrenzungMgr::SetAbgrenzungsoption(const TAbgrenzungsoption& option)
{
    fOption = std::make_unique<TAbgrenzungsoption>();
    const_cast<TAbgrenzungsoption&>(option).AssignTo(fOption.get());
    fNichtBetrag = fOption->LNicht_Betrag();
    fErstBetrag = fOption->LErst_Betrag();
}

TAbgrBetrag TAbgrenzungMgr::alsTeile(Currency buch) const
{
    // The other parts in the booking's own ratio of its parts.
    const TAbgrBetrag g = fZeilen.Gesamtbetrag();
    // A book total of 0 offers no ratio, so the book amount is taken for all three parts.
    // Otherwise a booking of 1000.00 book and 500.00 euro turns 250.00 into 250.00 and 125.00.
    if (g.buch == Currency())
        return {buch, buch, buch};
    const long double q = agWert(buch) / agWert(g.buch);
    return {buch, AbgrRunden2(agWert(g.euro) * q), AbgrRunden2(agWert(g.fremd) * q)};
}

// With a total of 1200.00, 200.00 not to be spread and 100.00 for the first period, this gives
// 1000.00, and AufteilungsBetrag 900.00.
TAbgrBetrag TAbgrenzungMgr::AbgrenzungsBetrag() const { return fZeilen.Gesamtbetrag() - alsTeile(fNichtBetrag); }
TAbgrBetrag TAbgrenzungMgr::AufteilungsBetrag() const { return AbgrenzungsBetrag() - alsTeile(fErstBetrag); }

// Builds the list of lines to spread from the journal lines with the selected split number. Each
// journal line with an expense or revenue account on one side yields one entry with signed amounts
// and its cost lines. The lines are created anew, so UpdateFilter has to run again afterwards.
void TAbgrenzungMgr::LoadBuchung()
{
    KontoInfo.clear();
    Buchungstext1.clear();
    TJournalHeader* jh = fZeilen.JournalHeader.get();
    if (!jh)
        throw Exception(QStringLiteral("Abgrenzung: keine Buchung gewählt!"));
    fZeilen.Items.clear();
    fZeilen.SBelegdatum(jh->LBelegdatum());

    // One side of a journal line: a copy of its movement, the account number and whether the
    // account belongs to profit and loss. An empty kb means the side is not posted.
    struct Seite {
        std::unique_ptr<TKontoBewegung> kb;
        QString ktonr;
        bool guv = false;
    };
    auto seite = [](TBaseKontoBewegung* m) {
        Seite s;
        if (!m)
            return s;
        s.kb = std::make_unique<TKontoBewegung>();
        m->AssignTo(s.kb.get());
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(m->fKonto_ID);
        k.GetPB()->Curr();
        // If the account cannot be read, the number stays empty and guv false, so the side is
        // treated like a balance-sheet account.
        if (m->fKonto_ID != 0 && k.GetPB()->status() == 0) {
            s.ktonr = k.LKtonr().trimmed();
            TBaseSachkonto sk;
            s.guv = k.LKontoart_Nr() == kaSachkonto && Kore::LiesID(sk, k.fSachkonto_ID) && sk.LArt_Nr() == saAufwand;
        }
        return s;
    };

    std::vector<int32_t> zeilen;
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(jh->fID, 0, 0, 0);
        // The key sorts by header, so the loop ends at the first line of another booking.
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == jh->fID; z.GetPB()->Next())
            if (z.finSplitt_Nummer == SelectedinSplitt_Nummer)
                zeilen.push_back(z.fID);
    }
    TEAGldSachkontoEAHlpBase* ea = glbEAGldSachkontoEAHlpBase();
    for (int32_t id : zeilen) {
        TJournalZeile z;
        if (!Kore::LiesID(z, id))
            continue;
        Seite soll = seite(z.LSollKontoRec());
        Seite haben = seite(z.LHabenKontoRec());
        if (Buchungstext1.isEmpty())
            Buchungstext1 = z.LBuchungstext();
        // Finds the account for the %KONTO% placeholder, normally the one opposite the expense or
        // revenue. An expense in debit against account 20000 in credit gives 20000. A line with a
        // single balance-sheet side supplies its own account. The first account found stays, and
        // the search comes before the skip below because such lines can supply it.
        if (KontoInfo.isEmpty()) {
            if (soll.guv && haben.kb)
                KontoInfo = haben.ktonr;
            else if (haben.guv && soll.kb)
                KontoInfo = soll.ktonr;
            else if (!haben.guv && !soll.kb && haben.kb)
                KontoInfo = haben.ktonr;
            else if (!soll.guv && !haben.kb && soll.kb)
                KontoInfo = soll.ktonr;
        }
        if (!soll.guv && !haben.guv)
            continue;
        // With profit and loss accounts on both sides there would be no single side to spread.
        if (soll.guv && haben.guv)
            throw EValidationViolation(QStringLiteral("Soll und Haben mit Aufwand/Ertrag!"));
        const bool istSoll = soll.guv;
        Seite& s = istSoll ? soll : haben;
        auto l = std::make_unique<TAbgrenzungZeile>();
        l->JournalZeile = std::make_unique<TJournalZeile>();
        z.AssignTo(l->JournalZeile.get());
        l->Ktonr = s.ktonr;
        // Movements store size and side separately. From here on a credit is negative: revenue of
        // 500.00 in credit becomes a net of -500.00, and zeilenToDB turns the sign back into a
        // side.
        const int v = s.kb->fSollbuchung ? 1 : -1;
        TAbgrBetrag n {s.kb->fNetto_KB, s.kb->fNetto_KB_Euro, s.kb->fNetto_KB_Fremd};
        l->Netto = v < 0 ? -n : n;
        if (TBaseKontoBewegung* mw = istSoll ? z.LSollMwstKontoRec() : z.LHabenMwstKontoRec()) {
            l->HatMwst = true;
            const TAbgrBetrag m {mw->fMwst_KB, mw->fMwst_KB_Euro, mw->fMwst_KB_Fremd};
            l->Mwst = v < 0 ? -m : m;
        }
        // Marks a reverse charge: the movement has the flag and the opposite side of the same
        // journal line carries a tax movement as well.
        l->HatGgMwst = s.kb->fMitGegenUVADetail && (istSoll ? z.LHabenMwstKontoRec() : z.LSollMwstKontoRec()) != nullptr;
        // Combines the cost accounting sign with the sign applied to the net, so it tells whether
        // the cost lines add up to Netto or to -Netto.
        l->KoreFaktor = Kore::KoreVorzeichen(*s.kb) * v;
        // Expense or revenue: the account's income/expense kind, else its VAT kind or side.
        const int art = ea ? int(ea->SachkontoEAArt(s.kb->fKonto_ID)) : 0;
        if (art != 0)
            l->Aufwand = art != sa2Ertraege;
        else if (s.kb->LMwst_Art_Nr() == maUmsatzsteuer)
            l->Aufwand = false;
        else if (s.kb->LMwst_Art_Nr() == maVorsteuer)
            l->Aufwand = true;
        else
            l->Aufwand = s.kb->fSollbuchung;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyJouHeadIDKontoBewIDID(jh->fID, s.kb->fID, 0);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == jh->fID && k.fKontoBew_ID == s.kb->fID;
             k.GetPB()->Next()) {
            auto kz = std::make_unique<TAbgrenzungKoreZeile>();
            kz->KoreBew = std::make_unique<TKoreBewegung>();
            k.AssignTo(kz->KoreBew.get());
            l->KoreZeilen.Items.push_back(std::move(kz));
        }
        // The movement is handed over last, because the cost lines above are still looked up by
        // its ID.
        l->KontoBew = std::move(s.kb);
        fZeilen.Items.push_back(std::move(l));
    }
}

// Loads the option stored for this booking and split number. On false the current option is left
// as it was. The keys are compared after the read to make sure the record belongs to this booking.
bool TAbgrenzungMgr::TryLoadAbgrenzungsoption()
{
    if (!fZeilen.JournalHeader)
        return false;
    TAbgrenzungsoption o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyJouHeadIDinSplittNummer(fZeilen.JournalHeader->fID, SelectedinSplitt_Nummer);
    o.GetPB()->Curr();
    if (o.GetPB()->status() != 0 || o.fJouHead_ID != fZeilen.JournalHeader->fID || o.finSplitt_Nummer != SelectedinSplitt_Nummer)
        return false;
    SetAbgrenzungsoption(o);
    return true;
}

bool TAbgrenzungMgr::kontoGefiltert(const QString& ktonr) const
{
    if (!fOption)
        return false;
    // Whole account numbers: "4000" does not leave out 14000.
    const QStringList liste = fOption->LKonto_Filter().split(u',');
    for (const QString& e : liste)
        if (!e.trimmed().isEmpty() && e.trimmed() == ktonr.trimmed())
            return true;
    return false;
}

// Needs both the loaded lines and the option. The totals, and with them the amount to spread,
// depend on the result, so it has to run before Validate and StartAbgrenzen.
void TAbgrenzungMgr::UpdateFilter()
{
    for (auto& z : fZeilen.Items)
        z->Filtered = kontoGefiltert(z->Ktonr);
}

// A header that refers to another booking was itself produced by a spread, so it may not be spread
// again.
void TAbgrenzungMgr::CheckAbgrenzenErlaubt()
{
    TJournalHeader* jh = fZeilen.JournalHeader.get();
    if (jh && jh->fRefJouHead_ID != 0)
        throw EValidationViolation(QStringLiteral("Abgrenzungsbuchung ") + jh->IdText() + QStringLiteral(" kann nicht nocheinmal abgegrenzt werden!"));
}

// Checks without deleting, and reports the entries that a new run would have to leave in place.
void TAbgrenzungMgr::CheckVerarbeiteteBuchungen()
{
    QString text;
    if (verarbeiteteBuchungen(false, text))
        throw EValidationViolation(text);
}

// Goes through the entries generated earlier for this booking and, with entfernen, deletes those
// that may go. Entries that must stay are listed in text and remembered by signed date in
// fNichtGeloeschte, so that zeilenToDB does not write them a second time. The return value tells
// whether any were kept.
bool TAbgrenzungMgr::verarbeiteteBuchungen(bool entfernen, QString& text)
{
    text.clear();
    fNichtGeloeschte.clear();
    bool blockiert = false;
    if (!fZeilen.JournalHeader)
        return false;
    const int32_t buchung = fZeilen.JournalHeader->fID;
    // The headers that refer to the booking.
    std::vector<int32_t> familie;
    {
        // Scans all journal headers and just notes the IDs. Deleting happens in the second loop,
        // after the scan is finished.
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.fRefJouHead_ID == buchung)
                familie.push_back(h.fID);
    }
    QStringList zeilen;
    for (int32_t id : familie) {
        TJournalHeader h;
        if (!Kore::LiesID(h, id))
            continue;
        // Entries of other fiscal years are neither deleted nor reported. zeilenToDB applies the
        // same limit, otherwise those years would be posted twice.
        if (NurBuchungsjahr && h.fBuchungsjahr_ID != *NurBuchungsjahr)
            continue;
        const int64_t datum = agVorzeichenDatum(h.LBelegdatum(), h.LQuelle().trimmed() == agQuelleStorno);
        if (h.fVerarbeitet) {
            blockiert = true;
            fNichtGeloeschte.insert(datum);
            zeilen << h.IdText() + QStringLiteral(" ist verarbeitet!");
            continue;
        }
        TBuchungsjahr bj;
        // The lock date itself is included: with a lock on 31.03. an entry dated 31.03. stays, one
        // dated 01.04. may be deleted.
        if (Kore::LiesID(bj, h.fBuchungsjahr_ID) && !agLeer(bj.LBelegdatum_Sperre()) && h.LBelegdatum() <= bj.LBelegdatum_Sperre()) {
            blockiert = true;
            fNichtGeloeschte.insert(datum);
            zeilen << h.IdText() + QStringLiteral(" Belegdatum vor ") + agDatumText(bj.LBelegdatum_Sperre()) + QStringLiteral(" (Belegdatumssperre)!");
            continue;
        }
        if (entfernen) {
            h.GetPB()->Remove();
            // A failed delete must stop the run, since writing the new entry beside the old one
            // would double the amount.
            if (h.GetPB()->status() != 0)
                throw Exception(QStringLiteral("Abgrenzung: %1 konnte nicht gelöscht werden (Status %2)!").arg(h.IdText()).arg(h.GetPB()->status()));
        }
    }
    text = zeilen.join(QStringLiteral("\r\n"));
    return blockiert;
}

// Falls back to the booking's document date if the option has no start date. Unless the option
// works by days, the date is moved to the first of its month, for instance 15.03. to 01.03.;
// BisDatum_Eff moves 10.05. to 31.05.
TDateTime TAbgrenzungMgr::VonDatum_Eff() const
{
    TDateTime d = fOption && !agLeer(fOption->LVon_Datum()) ? fOption->LVon_Datum() : fZeilen.Belegdatum();
    return fOption && fOption->fTaggenau ? d : agMonatsAnfang(d);
}

TDateTime TAbgrenzungMgr::BisDatum_Eff() const
{
    TDateTime d = fOption && !agLeer(fOption->LBis_Datum()) ? fOption->LBis_Datum() : fZeilen.Belegdatum();
    return fOption && fOption->fTaggenau ? d : agMonatsEnde(d);
}

// jahr is the position relative to the booking's fiscal year: -1 before, 0 same, 1 after. A year
// without an account of its own falls back to the general one.
int32_t TAbgrenzungMgr::BilanzKontoEff(bool aktiv, int jahr) const
{
    if (!fOption)
        return 0;
    const auto& o = *fOption;
    if (jahr == -1 && (aktiv ? o.fAktiv_VJ_ID : o.fPassiv_VJ_ID) != 0)
        return aktiv ? o.fAktiv_VJ_ID : o.fPassiv_VJ_ID;
    if (jahr == 1 && (aktiv ? o.fAktiv_NJ_ID : o.fPassiv_NJ_ID) != 0)
        return aktiv ? o.fAktiv_NJ_ID : o.fPassiv_NJ_ID;
    return aktiv ? o.fAktiv_ID : o.fPassiv_ID;
}

// Same fallback as for the balance-sheet accounts, but a result of 0 is allowed here:
// replaceKonten then leaves the line on its original account.
int32_t TAbgrenzungMgr::GuVKontoEff(bool aufwand, int jahr) const
{
    if (!fOption)
        return 0;
    const auto& o = *fOption;
    if (jahr == -1 && (aufwand ? o.fAufwand_VJ_ID : o.fErtrag_VJ_ID) != 0)
        return aufwand ? o.fAufwand_VJ_ID : o.fErtrag_VJ_ID;
    if (jahr == 1 && (aufwand ? o.fAufwand_NJ_ID : o.fErtrag_NJ_ID) != 0)
        return aufwand ? o.fAufwand_NJ_ID : o.fErtrag_NJ_ID;
    return aufwand ? o.fAufwand_ID : o.fErtrag_ID;
}

// Throws at the first violated condition. It works on the filtered totals, so lines, option and
// filter must be in place. The year-specific accounts are not required because they fall back to
// the two checked here.
void TAbgrenzungMgr::Validate()
{
    if (!fOption)
        throw Exception(QStringLiteral("Belegart fehlt!"));
    const auto& o = *fOption;
    if (o.fBelegart_ID == 0)
        throw Exception(QStringLiteral("Belegart fehlt!"));
    if (o.fAktiv_ID == 0)
        throw Exception(QStringLiteral("Aktiv Konto fehlt!"));
    if (o.fPassiv_ID == 0)
        throw Exception(QStringLiteral("Passiv Konto fehlt!"));
    const QDate beleg = fZeilen.Belegdatum().ToDate(), von = VonDatum_Eff().ToDate(), bis = BisDatum_Eff().ToDate();
    // Numbers the months consecutively, so that March 2024 is 2024 * 12 + 3 = 24291 and the same
    // month of another year differs.
    auto monat = [](const QDate& d) { return d.year() * 12 + d.month(); };
    if (monat(beleg) == monat(von) && monat(beleg) == monat(bis))
        throw Exception(QStringLiteral("Von- oder Bis-Monat muss sich vom Monat des Belegdatum unterscheiden!"));
    if (bis < von)
        throw Exception(QStringLiteral("Von-Datum muss vor dem Bis-Datum liegen!"));
    const TAbgrBetrag abgr = AbgrenzungsBetrag();
    if (abgr.buch == Currency())
        throw Exception(QStringLiteral("Abgrenzungsbetrag darf nicht 0,00 sein!"));
    // Amounts that would turn a period's sign: the parts stay within the booking's total.
    const Currency gesamt = fZeilen.Gesamtbetrag().buch;
    // Mirrors the comparisons for a credit booking: with a total of -1200.00, an amount of -200.00
    // is tested as 200.00 between 0 and 1200.00.
    const int s = gesamt < Currency() ? -1 : 1;
    if (fNichtBetrag * s < Currency() || fNichtBetrag * s > gesamt * s)
        throw Exception(QStringLiteral("Nicht-Betrag muss zwischen 0,00 und dem Gesamt-Betrag liegen!"));
    // The limit is the amount left after the part not to be spread, not the booking's total.
    if (fErstBetrag * s < Currency() || fErstBetrag * s > abgr.buch * s)
        throw Exception(QStringLiteral("Erst-Betrag muss zwischen 0,00 und dem Abgrenzungsbetrag liegen!"));
    // Posting on the first or last day of a year makes sense if the range leaves the booking's
    // year, so at least one end must lie outside it.
    if (o.fNurJanDez) {
        TBuchungsjahr* bj = fZeilen.Buchungsjahr();
        auto drin = [&](TDateTime d) { return bj && d >= bj->LVon_Datum() && d <= bj->LBis_Datum(); };
        if (drin(VonDatum_Eff()) && drin(BisDatum_Eff()))
            throw Exception(QStringLiteral("Mit der Option \"ersten / letzten Tag des BJ\" mur das Von- oder Bis-Datum ausserhalb des Buchungsjahres der Buchung liegen!"));
    }
}

// Creates period i of n as a scaled copy of the unfiltered lines. Its date decides the fiscal
// year, its position relative to the booking's year and thereby the group whose reversal will
// cover it.
void TAbgrenzungMgr::teilAnfuegen(int i, int n, TDateTime ende, long double faktor)
{
    auto teil = fZeilen.CreateCopy(false);
    teil->SBelegdatum(ende);
    TBuchungsjahr* bj = fZeilen.Buchungsjahr();
    // A missing fiscal year is an error for periods before the booking's year. For later periods
    // it is accepted: zeilenToDB leaves them out, and AbgrenzungNachbuchen can post them once the
    // year exists.
    if (!teil->Buchungsjahr() && bj && ende < bj->LVon_Datum())
        throw Exception(QStringLiteral("Buchungsjahr für ") + agDatumText(ende) + QStringLiteral(" existiert nicht!"));
    teil->PartInfo = QStringLiteral("%1/%2").arg(i).arg(n);
    teil->GrpIndex = agAJ;
    teil->BJRel = !bj ? 0 : ende < bj->LVon_Datum() ? -1 : ende > bj->LBis_Datum() ? 1 : 0;
    // The group follows the balance-sheet side of the part's own lines.
    bool aufwand = false, ertrag = false;
    for (const auto& z : teil->Items)
        (z->IstAufwand() ? aufwand : ertrag) = true;
    teil->KontoArt = aufwand && ertrag ? akaMixed : ertrag ? akaErtrag : akaAufwand;
    // Expense goes to the active side, revenue to the passive side, and a mixture follows the sign
    // of its total. The sign is read before scaling, as a factor of 0 would wipe it out.
    const bool aktiv = teil->KontoArt == akaMixed ? teil->Gesamtbetrag().buch > Currency() : teil->KontoArt != akaErtrag;
    // A period in another year gets a group of its own only if that year has a different accrual
    // account. Otherwise it stays in agAJ and shares that group's reversal.
    if (teil->BJRel != 0 && BilanzKontoEff(aktiv, teil->BJRel) != BilanzKontoEff(aktiv, 0))
        teil->GrpIndex = teil->BJRel > 0 ? agNJ : agVJ;
    teil->Multiplikation(faktor);
    fAbgrenzungsbuchungen.push_back(std::move(teil));
}

// Advances to the next entry of the group and steps over empty pointers, which exist while entries
// are being moved to another list.
bool TAbgrenzungZeilenListe::TFilteredZeilenEnumerator::MoveNext()
{
    do
        ++fIndex;
    while (fIndex < int(fListe->size()) && (!(*fListe)[size_t(fIndex)] || (*fListe)[size_t(fIndex)]->GrpIndex != fGrp));
    return fIndex < int(fListe->size());
}

TAbgrenzungZeilen* TAbgrenzungZeilenListe::TFilteredZeilenEnumerator::GetCurrent() const
{
    return fIndex >= 0 && fIndex < int(fListe->size()) ? (*fListe)[size_t(fIndex)].get() : nullptr;
}

// Returns the first entry of the group, or null if the group is empty.
TAbgrenzungZeilen* TAbgrenzungZeilenListe::ItemByGrpIndex(TAbgrenzungGrp grp) const
{
    for (TAbgrenzungZeilen* t : Filtered(grp))
        return t;
    return nullptr;
}

// Reversals come before the periods, which is also the order in which StartAbgrenzen writes them.
TMultiList<TAbgrenzungZeilen> TAbgrenzungMgr::AlleStornoUndAbgrenzungsbuchungen() const
{
    TMultiList<TAbgrenzungZeilen> alle;
    alle.AddList(fStornobuchungen);
    alle.AddList(fAbgrenzungsbuchungen);
    return alle;
}

// Builds the periods, evens out rounding, derives the reversals, applies the date and cost
// accounting options, removes the earlier entries and writes the new ones. The calculation comes
// before the deletion, so an error in it arises while the old entries are still untouched. The
// whole sequence runs within one Kore::InTransaktion call.
void TAbgrenzungMgr::StartAbgrenzen()
{
    if (!fOption || !fZeilen.JournalHeader)
        throw Exception(QStringLiteral("Abgrenzung: Buchung oder Option fehlt!"));
    const auto& o = *fOption;
    Kore::InTransaktion([&] {
        fStornobuchungen.clear();
        fAbgrenzungsbuchungen.clear();
        const TDateTime von = VonDatum_Eff(), bis = BisDatum_Eff();
        const QDate qv = von.ToDate(), qb = bis.ToDate();
        // Every calendar month the range touches gets its period, with its own days.
        const int n = (qb.year() - qv.year()) * 12 + qb.month() - qv.month() + 1;
        const int tage = DaysBetween(von, bis);
        const TAbgrBetrag abgr = AbgrenzungsBetrag();
        const long double aufteilung = agWert(abgr.buch - fErstBetrag);
        const long double gesamt = agWert(fZeilen.Gesamtbetrag().buch);
        TDateTime ende = agMonatsEnde(von);
        for (int i = 1; i <= n; ++i) {
            // The last period ends on the range's end date, which with day accuracy can be in the
            // middle of a month.
            if (i == n)
                ende = bis;
            long double anteil = 1.0L / n;
            if (o.fTaggenau) {
                // The first period counts from the start date, later ones from the first of their
                // month. A short first or last month thus gets a smaller share than a full one.
                const int d = i == 1 ? DaysBetween(von, ende) : DaysBetween(agMonatsAnfang(ende), ende);
                anteil = tage > 0 ? static_cast<long double>(d) / tage : 1.0L;
            }
            long double betrag = aufteilung * anteil;
            // The first amount comes on top of the first period's regular share. With a total of
            // 1200.00, 200.00 left out, 100.00 first and 3 equal months, 900.00 is divided: the
            // periods get 400.00, 300.00 and 300.00.
            if (i == 1)
                betrag += agWert(fErstBetrag);
            // The factor relates to the booking's full total because the copied lines still hold
            // full amounts. 300.00 of 1200.00 is a factor of 0.25. A total of 0 gives 0 instead of
            // a division by zero.
            teilAnfuegen(i, n, ende, gesamt == 0 ? 0 : betrag / gesamt);
            // One day past a month's end lies in the next month, whatever its length: 31.01. leads
            // to 01.02. and from there to the end of February.
            ende = agMonatsEnde(IncDay(ende, 1));
        }

        // Rounding: the parts together carry exactly the amount to spread.
        {
            TAbgrBetrag summe;
            std::vector<Currency> gewichte;
            for (const auto& t : fAbgrenzungsbuchungen) {
                summe += t->Gesamtbetrag();
                gewichte.push_back(t->Gesamtbetrag().buch);
            }
            // For 100.00 over three months the scaled periods are 33.33 each and 0.01 is missing.
            // The carry in AbgrVerteilen gives it to the second period, so the result is 33.33,
            // 33.34 and 33.33.
            const auto anteile = AbgrVerteilen(abgr - summe, gewichte, abgr.buch);
            for (size_t i = 0; i < fAbgrenzungsbuchungen.size(); ++i)
                fAbgrenzungsbuchungen[i]->AdditionBetrag(anteile[i]);
        }
        // With tax every taxed line's periods add up to the spread amount's share of that line's
        // tax, a reverse charge's counter tax included (posted with it, it nets to nothing).
        if (o.fMitSteuer && gesamt != 0) {
            // Leaves out the same lines as CreateCopy(false), so index j means the same line here
            // and in each period. This has to happen before replaceKonten, which puts the
            // balancing line in front and shifts the positions.
            std::vector<const TAbgrenzungZeile*> quelle;
            for (const auto& z : fZeilen.Items)
                if (!z->Filtered)
                    quelle.push_back(z.get());
            for (size_t j = 0; j < quelle.size(); ++j) {
                if (!quelle[j]->HatMwst)
                    continue;
                // If 750.00 of a 1000.00 booking is spread, a line tax of 190.00 has a target of
                // 142.50. The periods' rounded taxes are then corrected by the difference to it.
                const TAbgrBetrag ziel = agMal(quelle[j]->Mwst, agWert(abgr.buch) / gesamt);
                TAbgrBetrag summe;
                std::vector<Currency> gewichte;
                for (const auto& t : fAbgrenzungsbuchungen) {
                    summe += t->Items[j]->Mwst;
                    gewichte.push_back(t->Items[j]->Mwst.buch);
                }
                const auto anteile = AbgrVerteilen(ziel - summe, gewichte, ziel.buch);
                for (size_t i = 0; i < fAbgrenzungsbuchungen.size(); ++i)
                    fAbgrenzungsbuchungen[i]->Items[j]->Mwst += anteile[i];
            }
        }

        // One reversal per group: the negated sum of its periods at the booking's date.
        for (TAbgrenzungGrp g : {agVJ, agAJ, agNJ}) {
            std::unique_ptr<TAbgrenzungZeilen> sto;
            for (TAbgrenzungZeilen* t : fAbgrenzungsbuchungen.Filtered(g)) {
                if (!sto) {
                    // The first period of the group is copied and negated, the others are
                    // subtracted from it. Periods of 33.33, 33.34 and 33.33 thus lead to a
                    // reversal of exactly -100.00. Taking the corrected periods as the source is
                    // what makes both sides cancel.
                    sto = t->CreateCopy(true);
                    sto->KontoArt = t->KontoArt;
                    for (auto& z : sto->Items) {
                        z->Netto = -z->Netto;
                        z->Mwst = -z->Mwst;
                        for (auto& k : z->KoreZeilen.Items)
                            k->Multiplikation(-1);
                    }
                } else {
                    sto->Subtraktion(*t);
                }
            }
            if (!sto)
                continue;
            sto->SBelegdatum(fZeilen.Belegdatum());
            sto->PartInfo = o.fNurKostenrechnung ? QStringLiteral("KORE") : QStringLiteral("STO");
            sto->IstStorno = true;
            sto->BJRel = 0;
            sto->GrpIndex = g;
            fStornobuchungen.push_back(std::move(sto));
        }

        // Cost lines receive the period's date before the options below move or merge entries.
        // They therefore keep their own month even when the journal entry ends up on another day.
        for (TAbgrenzungZeilen* t : AlleStornoUndAbgrenzungsbuchungen())
            for (auto& z : t->Items)
                for (auto& k : z->KoreZeilen.Items)
                    k->KoreBew->SDatum(t->Belegdatum());

        if (o.fNurJanDez) {
            // Periods of an earlier year move to the last day of their fiscal year, the others to
            // the first day of theirs. A period without a fiscal year keeps its date.
            for (auto& t : fAbgrenzungsbuchungen) {
                if (t->BJRel == -1 && t->Buchungsjahr())
                    t->SBelegdatum(t->Buchungsjahr()->LBis_Datum());
                else if (t->Buchungsjahr())
                    t->SBelegdatum(t->Buchungsjahr()->LVon_Datum());
            }
            // Periods that now share a date become one entry. With calendar years, January and
            // February 2024 of a 2023 booking both fall on 01.01.2024 and are merged. The first
            // one keeps its PartInfo, and fNurJanDez_KoreAuft decides whether cost lines stay
            // separate with their own dates or are added up.
            TAbgrenzungZeilenListe zusammen;
            for (auto& t : fAbgrenzungsbuchungen) {
                TAbgrenzungZeilen* erster = nullptr;
                for (auto& z : zusammen)
                    if (z->Belegdatum() == t->Belegdatum())
                        erster = z.get();
                if (erster)
                    erster->Addition(*t, o.fNurJanDez_KoreAuft);
                else
                    zusammen.push_back(std::move(t));
            }
            fAbgrenzungsbuchungen = std::move(zusammen);
        }

        if (o.fNurKostenrechnung) {
            // The reversal absorbs the periods of its group. Net and tax then cancel to 0, while
            // the cost lines are appended one by one and still shift the cost between months
            // through their dates. The absorbed periods must go, or they would be posted as well.
            for (auto& sto : fStornobuchungen) {
                for (TAbgrenzungZeilen* t : fAbgrenzungsbuchungen.Filtered(sto->GrpIndex))
                    sto->Addition(*t, true);
                std::erase_if(fAbgrenzungsbuchungen, [&](const auto& t) { return t->GrpIndex == sto->GrpIndex; });
            }
        }

        QString text;
        // The result is not needed here: entries that had to stay are in fNichtGeloeschte, and
        // zeilenToDB skips their dates.
        verarbeiteteBuchungen(true, text);

        for (TAbgrenzungZeilen* t : AlleStornoUndAbgrenzungsbuchungen()) {
            replaceKonten(*t);
            zeilenToDB(*t);
            optionSpeichern();
        }
    });
}

// Prepares a part for posting: target accounts, home currency, tax marks, the balancing line and
// the texts. It may run just once per part, since it inserts a line at the front each time.
void TAbgrenzungMgr::replaceKonten(TAbgrenzungZeilen& teil)
{
    // With a home currency known, the entries are posted in it and the foreign amount equals the
    // book amount. With 0 the currency and foreign amounts of the booking remain.
    const int32_t heim = mandantInland ? mandantInland->WaehrungPrimaerID() : 0;
    bool aufwand = false, ertrag = false;
    for (auto& z : teil.Items) {
        (z->IstAufwand() ? aufwand : ertrag) = true;
        if (const int32_t guv = GuVKontoEff(z->IstAufwand(), teil.BJRel))
            z->KontoBew->fKonto_ID = agKontoVonSachkonto(guv);
        if (heim != 0) {
            z->KontoBew->fWaehrung_1_ID = heim;
            z->Netto.fremd = z->Netto.buch;
        }
        if (fOption->fMitSteuer) {
            // With tax a spread line keeps its VAT marks and its share of the tax.
            if (heim != 0)
                z->Mwst.fremd = z->Mwst.buch;
        } else {
            // Without tax the spread lines carry no VAT movement and no VAT marks.
            z->HatMwst = z->HatGgMwst = false;
            z->Mwst = {};
            TKontoBewegung& m = *z->KontoBew;
            m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = Currency();
            m.fMwst_Hausf_ID = 0;
            m.fUVA_Detail_ID = 0;
            m.fMwst_Bereich_ID = 0;
            m.fMwst_Nation_ID = 0;
            m.fMwst_Prozent = Currency();
            m.SMwst_Art_Nr(maKeine);
            m.fMitGegenUVADetail = false;
        }
        for (auto& k : z->KoreZeilen.Items)
            if (heim != 0) {
                k->KoreBew->fWaehrung_1_ID = heim;
                k->KoreBew->fBetrag_Fremd = k->KoreBew->fBetrag;
            }
    }
    // Determined afresh because periods may have been merged since the part was created, and the
    // accrual account depends on it.
    teil.KontoArt = aufwand && ertrag ? akaMixed : ertrag ? akaErtrag : akaAufwand;
    const bool aktiv = teil.KontoArt == akaMixed ? teil.Gesamtbetrag().buch > Currency() : teil.KontoArt != akaErtrag;

    // The counter-entry on the accrual account carries the part's total with the opposite sign.
    auto ausgleich = std::make_unique<TAbgrenzungZeile>();
    // Marked as filtered so that the totals, the tax sum and mitSteuer pass over it. Counted in,
    // it would bring the part's total to 0.
    ausgleich->Filtered = true;
    ausgleich->JournalZeile = std::make_unique<TJournalZeile>();
    ausgleich->JournalZeile->Init();
    ausgleich->JournalZeile->fhauptZeileSort = 1;
    ausgleich->JournalZeile->finSplitt_Nummer = 1;
    ausgleich->JournalZeile->SBuchungstext(Buchungstext1);
    ausgleich->KontoBew = std::make_unique<TKontoBewegung>();
    ausgleich->KontoBew->Init();
    ausgleich->KontoBew->fKonto_ID = agKontoVonSachkonto(BilanzKontoEff(aktiv, teil.BJRel));
    // Without a home currency it follows the first spread line, which is still at the front at
    // this point.
    ausgleich->KontoBew->fWaehrung_1_ID = heim != 0 ? heim : (teil.Items.empty() ? 0 : teil.Items.front()->KontoBew->fWaehrung_1_ID);
    // Tax within the balance is included: a net of 100.00 with 19.00 tax needs -119.00 here, but
    // -100.00 for a reverse charge.
    ausgleich->Netto = -(teil.Gesamtbetrag() + teil.Gesamtbetrag_Mwst());
    // zeilenToDB relies on the balancing line being at index 0.
    teil.Items.insert(teil.Items.begin(), std::move(ausgleich));

    // Runs after the insertion so that the balancing line gets its text too; for it, %TEXT% stands
    // for the booking's first line text.
    for (auto& z : teil.Items)
        z->JournalZeile->SBuchungstext(buchungstext(teil, z->JournalZeile->LBuchungstext()));
}

// Fills the option's template. The order of the replacements matters: the line's own text comes in
// second to last, so a %KONTO% inside it is still replaced while the other placeholders in it stay
// as written.
QString TAbgrenzungMgr::buchungstext(const TAbgrenzungZeilen& teil, const QString& text) const
{
    QString t = fOption->LBuchungstext();
    // Without a template the line keeps its own text.
    if (t.trimmed().isEmpty())
        return text;
    TJournalHeader& jh = *fZeilen.JournalHeader;
    TBaseBelegart art;
    const QString artText = Kore::LiesID(art, jh.fBelegart_ID) ? art.LBezeichnung().trimmed() : QString();
    t.replace(QStringLiteral("%ABGRNR%"), teil.PartInfo);
    t.replace(QStringLiteral("%BELEGART%"), artText);
    t.replace(QStringLiteral("%BELEGNUMMER%"), jh.LBelegnummer().trimmed());
    t.replace(QStringLiteral("%BELEGDATUM%"), agDatumText(jh.LBelegdatum()));
    t.replace(QStringLiteral("%TEXT%"), text);
    t.replace(QStringLiteral("%KONTO%"), KontoInfo);
    return t;
}

// Says whether a line is posted with tax. The balancing line is excluded by its filter mark.
bool TAbgrenzungMgr::mitSteuer(const TAbgrenzungZeile& z) const
{
    return fOption && fOption->fMitSteuer && !z.Filtered && z.HatMwst;
}

// Reverse-charge tax is posted but does not change the balance, because the counter tax offsets
// it.
bool TAbgrenzungMgr::steuerImSaldo(const TAbgrenzungZeile& z) const
{
    return mitSteuer(z) && !z.HatGgMwst;
}

// Writes one part as a journal entry of its own, or silently leaves it out if an old entry was
// kept, its fiscal year does not exist or the run is limited to another year. Expects a part that
// replaceKonten has prepared.
void TAbgrenzungMgr::zeilenToDB(TAbgrenzungZeilen& teil)
{
    // The earlier entry for this date and kind could not be deleted and still stands, so a new one
    // would post the amount twice.
    if (fNichtGeloeschte.count(agVorzeichenDatum(teil.Belegdatum(), teil.IstStorno)))
        return;
    if (!teil.Buchungsjahr())
        return;
    if (NurBuchungsjahr && teil.Buchungsjahr()->fID != *NurBuchungsjahr)
        return;
    // Debit and credit must agree before anything is written.
    TAbgrBetrag saldo;
    // Book, euro and foreign amounts must each come to 0, for example 100.00 + 19.00 - 119.00.
    for (const auto& z : teil.Items)
        saldo += steuerImSaldo(*z) ? z->Netto + z->Mwst : z->Netto;
    if (!saldo.Null())
        throw Exception(QStringLiteral("Abgrenzungsbuchung %1 ist nicht ausgeglichen!").arg(teil.PartInfo));

    auto h = std::make_unique<TJournalHeader>();
    fZeilen.JournalHeader->AssignTo(h.get());
    // The header starts as a copy of the booking's. ID, date, year, document type, user and
    // processing state must be replaced, or the new entry would pass for the old one or for
    // already processed.
    h->fID = 0;
    h->SBelegdatum(teil.Belegdatum());
    h->fBuchungsjahr_ID = teil.Buchungsjahr()->fID;
    h->fBelegart_ID = fOption->fBelegart_ID;
    h->fBenutzer_ID = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
    h->SVerarbeitungsdatum(TDateTime());
    h->SVerarbeitungszeit(TDateTime());
    h->fVerarbeitet_Von_ID = 0;
    h->fVerarbeitet = false;
    h->fInBearbeitung = false;
    h->SQuelle(teil.IstStorno ? agQuelleStorno : agQuelleAbgrenzung);
    // This reference is how later runs find the entry again, and how CheckAbgrenzenErlaubt
    // recognises it as generated.
    h->fRefJouHead_ID = fZeilen.JournalHeader->fID;
    // Inserted before the lines, because the cost records store its ID.
    h->GetPB()->Insert();
    Kore::Geschrieben(*h, h->IdText());

    // Turns a signed line into a movement with side and positive book amount: -500.00 becomes
    // 500.00 in credit. A line of 0.00 has no sign and keeps the side of its source movement.
    // Euro, foreign and tax amounts follow the sign of the book amount.
    auto bewegung = [&](const TAbgrenzungZeile& z) {
        auto m = JournalBewegungKopie(*z.KontoBew);
        m->fID = 0;
        m->fJouHead_ID = 0;
        m->fJouZeile_ID = 0;
        m->fBuchungsjahr_ID = h->fBuchungsjahr_ID;
        m->SBelegdatum(teil.Belegdatum());
        // A line with its tax carries it beside the net amount: the posting writes the VAT
        // movement from it, and for a reverse charge the counter tax beside it.
        const bool steuer = mitSteuer(z);
        const TAbgrBetrag& betrag = z.Netto;
        const bool soll = betrag.buch == Currency() ? bool(z.KontoBew->fSollbuchung) : betrag.buch > Currency();
        const int v = soll ? 1 : -1;
        m->fSollbuchung = soll;
        m->fNetto_KB = betrag.buch * v;
        m->fNetto_KB_Euro = betrag.euro * v;
        m->fNetto_KB_Fremd = betrag.fremd * v;
        if (steuer) {
            m->SBetragstyp_Nr(btBrutto);
            m->fMwst_KB = z.Mwst.buch * v;
            m->fMwst_KB_Euro = z.Mwst.euro * v;
            m->fMwst_KB_Fremd = z.Mwst.fremd * v;
        }
        m->SWaehrung_Auto_Nr(aeNicht);
        m->SBuchungstyp_Nr(btHaupt);
        return m;
    };
    // Uses the ID of the movement, so it has to be called after DoAdd. The period date goes into
    // the document date, while the date set in StartAbgrenzen stays with the cost line.
    auto koreSchreiben = [&](const TAbgrenzungZeile& z, TBaseKontoBewegung& m) {
        for (const auto& k : z.KoreZeilen.Items) {
            TKoreBewegung r;
            k->KoreBew->AssignTo(&r);
            r.fID = 0;
            r.fJouHead_ID = h->fID;
            r.fKontoBew_ID = m.fID;
            r.SBelegdatum(teil.Belegdatum());
            r.fBenutzer_ID = h->fBenutzer_ID;
            r.SWaehrung_Auto_Nr(aeNicht);
            r.GetPB()->Insert();
            Kore::Geschrieben(r, QStringLiteral("Kore-Bewegung"));
        }
    };
    auto journalZeile = [&](const TAbgrenzungZeile& z, int sort) {
        auto jz = std::make_unique<TJournalZeile>();
        jz->Init();
        jz->SJournal_Header(h.get());
        jz->fhauptZeileSort = sort;
        jz->finSplitt_Nummer = 1;
        jz->SBuchungstext(z.JournalZeile->LBuchungstext());
        jz->SUST_Entrichtdatum(teil.Belegdatum());
        return jz;
    };
    if (teil.Items.size() == 2) {
        // The balancing line and one spread line: one journal line with both movements.
        auto jz = journalZeile(*teil.Items[0], 1);
        auto a = bewegung(*teil.Items[0]);
        auto b = bewegung(*teil.Items[1]);
        // A reverse charge goes to the posting as the booking dialog gives it, the same gross on
        // both sides: the posting takes the balancing side net and writes the counter tax.
        if (mitSteuer(*teil.Items[1]) && teil.Items[1]->HatGgMwst) {
            a->fMwst_KB = b->fMwst_KB;
            a->fMwst_KB_Euro = b->fMwst_KB_Euro;
            a->fMwst_KB_Fremd = b->fMwst_KB_Fremd;
        }
        TBaseKontoBewegung* soll = a->fSollbuchung ? a.get() : b.get();
        TBaseKontoBewegung* haben = a->fSollbuchung ? b.get() : a.get();
        if (soll == haben)
            throw Exception(QStringLiteral("Abgrenzungsbuchung %1 ist nicht ausgeglichen!").arg(teil.PartInfo));
        jz->DoAdd(soll, haben, true);
        // The cost lines belong to the spread line's movement; the balancing line has none.
        koreSchreiben(*teil.Items[1], *b);
    } else {
        // With several spread lines, each line becomes a journal line with one side posted. The
        // balancing line is at the front and gets sort number 1.
        int sort = 0;
        for (const auto& z : teil.Items) {
            auto jz = journalZeile(*z, ++sort);
            auto m = bewegung(*z);
            jz->DoAdd(m->fSollbuchung ? m.get() : nullptr, m->fSollbuchung ? nullptr : m.get(), true);
            koreSchreiben(*z, *m);
        }
    }
    // Checks the entry as a whole, so it has to wait until the last line has been added.
    h->PruefeAusgeglichen();
    teil.JournalHeader = std::move(h);
}

// Stores the option under the booking and split number, which lets TryLoadAbgrenzungsoption and
// AbgrenzungNachbuchen find it again. An existing record is updated, otherwise a new one is
// inserted.
void TAbgrenzungMgr::optionSpeichern()
{
    fOption->SNicht_Betrag(fNichtBetrag);
    fOption->SErst_Betrag(fErstBetrag);
    TAbgrenzungsoption gespeichert;
    // A booking keeps one option: settings taken from elsewhere replace the stored ones.
    if (fOption->fID == 0) {
        gespeichert.GetPB()->SetStatusFilter({4, 9});
        gespeichert.SetKeyJouHeadIDinSplittNummer(fZeilen.JournalHeader->fID, SelectedinSplitt_Nummer);
        gespeichert.GetPB()->Curr();
        if (gespeichert.GetPB()->status() == 0 && gespeichert.fJouHead_ID == fZeilen.JournalHeader->fID
            && gespeichert.finSplitt_Nummer == SelectedinSplitt_Nummer)
            fOption->fID = gespeichert.fID;
    }
    // An ID whose record can no longer be read falls through to the insert below, where the ID is
    // reset first.
    if (fOption->fID != 0 && Kore::LiesID(gespeichert, fOption->fID)) {
        fOption->fIstVorlage = false;
        fOption->fCode = 1;
        fOption->fJouHead_ID = fZeilen.JournalHeader->fID;
        fOption->finSplitt_Nummer = SelectedinSplitt_Nummer;
        fOption->AssignTo(&gespeichert);
        gespeichert.GetPB()->Update();
        Kore::Geschrieben(gespeichert, QStringLiteral("Abgrenzungsoption"));
        return;
    }
    fOption->fID = 0;
    fOption->fIstVorlage = false;
    fOption->fCode = 1;
    fOption->fJouHead_ID = fZeilen.JournalHeader->fID;
    fOption->finSplitt_Nummer = SelectedinSplitt_Nummer;
    fOption->GetPB()->Insert();
    Kore::Geschrieben(*fOption, QStringLiteral("Abgrenzungsoption"));
}

// Repeats the spread of the stored options for one fiscal year, so that periods skipped for lack
// of that year are posted. An unknown year ends the call without effect.
void TAbgrenzungMgr::AbgrenzungNachbuchen(int32_t buchungsjahrID)
{
    TBuchungsjahr bj;
    if (!Kore::LiesID(bj, buchungsjahrID))
        return;
    // The options are collected completely before any is processed, because StartAbgrenzen writes
    // to the option records itself.
    std::vector<std::unique_ptr<TAbgrenzungsoption>> optionen;
    {
        // The booking options, the only ones index 2 holds, in one extended read.
        TAbgrenzungsoption o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyJouHeadIDinSplittNummer(1, 0);
        o.GetPB()->Get(9);
        std::vector<TRecord*> gelesen;
        if (o.GetPB()->status() == 0)
            o.GetPB()->NextExtended(std::max(o.GetPB()->GetRecCount(), 1), gelesen);
        for (TRecord* r : gelesen) {
            // Takes ownership of the raw record at once, so that entries rejected below are freed.
            // Ownership passes to the list only after the type and content checks.
            std::unique_ptr<TRecord> besitz(r);
            auto* k = dynamic_cast<TAbgrenzungsoption*>(r);
            if (!k || k->fIstVorlage || k->fJouHead_ID == 0)
                continue;
            besitz.release();
            optionen.emplace_back(k);
        }
    }
    for (const auto& o : optionen) {
        // A spread that begins after this year's end has no period in it. Without a start date the
        // option stays in, since the booking's date then applies.
        if (!agLeer(o->LVon_Datum()) && o->LVon_Datum() > bj.LBis_Datum())
            continue;
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(o->fJouHead_ID);
        // Must be set before LoadBuchung, which picks the journal lines by this number.
        mgr.SelectedinSplitt_Nummer = o->finSplitt_Nummer;
        mgr.SetAbgrenzungsoption(*o);
        mgr.LoadBuchung();
        // Limits both deletion and writing to this year. The amounts are still computed over the
        // full range, so the periods match those already posted elsewhere.
        mgr.NurBuchungsjahr = buchungsjahrID;
        mgr.UpdateFilter();
        mgr.Validate();
        mgr.StartAbgrenzen();
    }
}
