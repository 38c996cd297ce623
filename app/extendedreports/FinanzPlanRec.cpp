/*
 * Fills the financial plan from the accounting records, reading items, bookings and balances in
 * one snapshot. Items with their payments come first, then the open rest of unpaid items, then
 * bookings on the money accounts, then monthly balances and budgets. The steps share state:
 * FOPGelesen keeps what was read of an item during the run, FDoneKBList names the movements
 * already handled as item payments, and FBudgetKontoListe gathers the accounts the last step has
 * to cover. Items and money bookings whose base amount is 0 are noted in FProtokoll and not
 * distributed.
 */
#include "app/extendedreports/FinanzPlanRec.h"

#include "app/extendedreports/BewegungBetrag.h"
#include "app/structures/EAGliederungEx.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"

namespace {

QString datumText(QDate d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString betragText(Currency c) { return FormatCurr(QStringLiteral("#,##0.00"), c); }

// a × z / n to 4 decimals (n is not 0).
Currency teil(Currency a, Currency z, Currency n)
{
    return CurrencyFromRaw128(DivRoundHalfEven(__int128(a.Raw()) * z.Raw(), n.Raw()));
}
Currency runden2(Currency c)
{
    // Halves go away from zero: 1.2350 is raw 12350, plus 50 and divided by 100 gives 124, so
    // 1.24; -1.2350 gives -1.24.
    const int64_t r = c.Raw();
    const int64_t cent = (r >= 0 ? r + 50 : r - 50) / 100;
    return Currency::FromRaw(cent * 100);
}

Currency mwstVon(const TKontoBewegung& b)
{
    // A VAT movement contributes no VAT of its own, since its amount is the tax itself; otherwise
    // a debit keeps the sign and a credit turns it.
    if (b.LBetragstyp_Nr() == btMwst)
        return Currency();
    const Currency m = b.LMwst_KB_Inland();
    return b.fSollbuchung ? m : -m;
}

QDate monatsErster(QDate d) { return QDate(d.year(), d.month(), 1); }
QDate monatsLetzter(QDate d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

} // namespace

TFinanzPlanMgrRec::TFinanzPlanMgrRec()
{
    // BuchungsjahrZuDatum walks the cached years only, so it depends on this load having taken
    // place.
    Frc.LoadAll<TKonto>();
    Frc.LoadAll<TBuchungsjahr>();
}

TFinanzPlanMgrRec::~TFinanzPlanMgrRec() = default;

// Ids of the structure line that lists the money accounts, in the order they are tried;
// ladeGeldkonten takes the first one the structure has.
const QStringList& TFinanzPlanMgrRec::GeldkontenZeilen()
{
    static const QStringList zeilen {QStringLiteral("{EBD9B2E6-FDC6-48E5-8136-5C7A3513E5BC}"),
                                     QStringLiteral("{6D6305CA-8062-58EF-AD50-F9E0CA506AF2}"),
                                     QStringLiteral("{8C2AE902-5C75-50F1-9442-6EF7D93BBCDA}")};
    return zeilen;
}

TKonto* TFinanzPlanMgrRec::CachedKonto(int32_t id) { return id ? Frc.Get<TKonto>(id) : nullptr; }

TBuchungsjahr* TFinanzPlanMgrRec::BuchungsjahrZuDatum(QDate d)
{
    // Both ends of the year count as inside. A date outside every year gives null, which the
    // callers treat as no budget or nothing to load.
    for (TBuchungsjahr* bj : Frc.Cached<TBuchungsjahr>())
        if (bj->LVon_Datum().ToDate() <= d && bj->LBis_Datum().ToDate() >= d)
            return bj;
    return nullptr;
}

// The number also names the plan line, so an account that cannot be found still gets a line of its
// own under its id.
QString TFinanzPlanMgrRec::ktonr(int32_t kontoID)
{
    TKonto* k = CachedKonto(kontoID);
    return k ? k->LKtonr() : QString::number(kontoID);
}

// 0, 1 and 2 index the discount sums in FOPInfos; an unknown account counts as other.
int TFinanzPlanMgrRec::planKontoart(int32_t kontoID)
{
    TKonto* k = CachedKonto(kontoID);
    if (!k)
        return 2;
    return k->LKontoart_Nr() == kaKundenkonto ? 0 : k->LKontoart_Nr() == kaLieferantenkonto ? 1 : 2;
}

void TFinanzPlanMgrRec::melde(const QString& text)
{
    if (Fortschritt)
        Fortschritt(text);
}

void TFinanzPlanMgrRec::BeforeStart()
{
    // What was read of the items holds only within one snapshot, so it is dropped before the run
    // and again on both ways out.
    FOPGelesen.clear();
    // The engine reads the same moment too, with one read transaction per file instead of one
    // per call.
    const TEngineReadScope einSchnappschuss;
    BeginSnapshot();
    try {
        if (FinanzPlanDaten().count(fpLiquiditaet)) {
            // Delays are learnt before open items are planned, money-account bookings skip what
            // the open items counted, and the monthly values cover the accounts touched so far.
            ladeOffenePosten();
            ladeGeldkonten();
            ladeMonatswerte();
        }
        if (FinanzPlanDaten().count(fpOPUmsatzDetails))
            ladeOPUmsatzDetails();
    } catch (...) {
        FOPGelesen.clear();
        AbortSnapshot();
        throw;
    }
    FOPGelesen.clear();
    EndSnapshot();
}

TFPOPInfo* TFinanzPlanMgrRec::opInfo(TOPHeader& op, Currency offen, Currency entstehung)
{
    // Both passes over an item get the same info object, so details recorded for its payments also
    // show the text written by the later call.
    TFPOPInfo* info = FOPInfos.GetOrCreate(op.fID);
    info->FKonto = ktonr(op.fKonto_ID);
    info->FKontoart = planKontoart(op.fKonto_ID);
    info->FOP_Nummer = op.LOP_Nummer();
    info->FOP_Datum = op.LOP_Datum().ToDate();
    info->FNetto_Tage = op.fNettotage;
    info->FSkonto_Tage = op.fSkontotage_1;
    TBelegart* art = op.fBelegart_ID ? Frc.Get<TBelegart>(op.fBelegart_ID) : nullptr;
    info->FInfoText = QStringLiteral("OP: ") + info->FKonto + u' ' + (art ? art->LBezeichnung() : QString()) + u' '
                      + info->FOP_Nummer + u' ' + datumText(info->FOP_Datum) + QStringLiteral(" offen: ") + betragText(offen)
                      + QStringLiteral(" von ") + betragText(entstehung);
    return info;
}

// The booking accounts of the voucher that created the item: every movement of that voucher on
// the other side than the item's own, the VAT-only movements folded into the VAT of their line.
bool TFinanzPlanMgrRec::split(TOPHeader& op, std::vector<TSplitEintrag>& eintraege, Currency& entstehung)
{
    TOPGelesen& g = FOPGelesen[int32_t(op.fID)];
    // splitOK is unset until the first try and then holds its result, so an item that failed once
    // is not read again either.
    if (!g.splitOK) {
        g.splitOK = [&] {
            // The open amount first: its computation names the origin too, so the item's
            // movements are read once for both.
            offenInland(op);
            TOPBewegung* herkunft = op.LEntstehung();
            if (!herkunft)
                return false;
            g.entstehung = herkunft->LBetrag_Inland();
            TKontoBewegung eigene;
            eigene.GetPB()->SetStatusFilter({4, 9});
            eigene.SetKeyID(herkunft->fKontoBew_ID);
            eigene.GetPB()->Curr();
            if (eigene.GetPB()->status() != 0)
                return false;
            TKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRJournal_Header(eigene.fJouHead_ID);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == eigene.fJouHead_ID; b.GetPB()->Next()) {
                if (bool(b.fSollbuchung) == bool(eigene.fSollbuchung) || b.LBetragstyp_Nr() == btMwst)
                    continue;
                g.eintraege.push_back({b.fKonto_ID, GebuchterBetrag(b), mwstVon(b), bool(b.fMitGegenUVADetail)});
            }
            return true;
        }();
    }
    // As the reads gave it: the origin's amount even where its movement is gone.
    entstehung = g.entstehung;
    if (!*g.splitOK)
        return false;
    eintraege.insert(eintraege.end(), g.eintraege.begin(), g.eintraege.end());
    return true;
}

Currency TFinanzPlanMgrRec::offenInland(TOPHeader& op)
{
    // The open sum is worked out once per item and run; split, the payment pass and the open pass
    // all draw on the stored value.
    TOPGelesen& g = FOPGelesen[int32_t(op.fID)];
    if (!g.offen)
        g.offen = op.LSummeOffen()->LBetragInland();
    return *g.offen;
}

// The VAT in a share of an entry, and the side it goes to.
void TFinanzPlanMgrRec::vstUst(const TSplitEintrag& e, bool lieferant, Currency anteilBetrag, Currency& vst, Currency& ust) const
{
    vst = ust = Currency();
    if (e.betrag == Currency() || e.mwst == Currency())
        return;
    // The VAT it contains, with the sign of minus the amount.
    Currency steuer = runden2(teil(e.mwst, anteilBetrag, e.betrag));
    // For a share of -50.00 in an entry of 100.00 with VAT 19.00 the line above gives -9.50; that
    // has the sign of the share, so it is turned to 9.50.
    if ((anteilBetrag > Currency()) == (steuer > Currency()))
        steuer = -steuer;
    // With this flag both sides get the tax with opposite signs and together come to 0, for
    // example 9.50 as ust and -9.50 as vst.
    if (e.mitGegenUVADetail) {
        vst = -steuer;
        ust = steuer;
    } else if (lieferant) {
        vst = steuer;
    } else {
        ust = steuer;
    }
}

void TFinanzPlanMgrRec::addOPZahlungen(TOPHeader& op)
{
    std::vector<TSplitEintrag> eintraege;
    Currency entstehung;
    if (!split(op, eintraege, entstehung))
        return;
    TFPOPInfo* info = opInfo(op, offenInland(op), entstehung);
    const bool lieferant = info->FKontoart == 1;
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyDatum(op.fID, TDateTime(), QString(), 0);
    bool gemeldet = false;
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op.fID; b.GetPB()->Next()) {
        if (b.LBuchvorgang_Nr() != bvZahlung)
            continue;
        // Marked before the zero check, so a payment that cannot be distributed here is not picked
        // up by the money-account pass instead.
        FDoneKBList.insert(b.fKontoBew_ID);
        if (entstehung == Currency()) {
            if (!gemeldet)
                FProtokoll << QStringLiteral("OP %1 %2: Betrag bei Entstehung 0, Zahlungen nicht verteilt").arg(info->FKonto, info->FOP_Nummer);
            gemeldet = true;
            continue;
        }
        const Currency zahlung = b.LBetrag_Inland();
        for (const TSplitEintrag& e : eintraege) {
            // Negated so that a payment booked against the origin gives a share with the sign the
            // open rest would have: origin 200.00, payment -50.00 and entry 120.00 give 30.00.
            const Currency anteilBetrag = teil(-zahlung, e.betrag, entstehung);
            Currency vst, ust;
            vstUst(e, lieferant, anteilBetrag, vst, ust);
            // The set keeps out duplicates, and the list keeps the order of first use, in which
            // ladeMonatswerte walks the accounts.
            if (!FBudgetKontoSet.contains(e.kontoID)) {
                FBudgetKontoSet.insert(e.kontoID);
                FBudgetKontoListe.push_back(e.kontoID);
            }
            // AddZahlung takes ust before vst, AddOffenenPosten vst before ust; all are Currency,
            // so a swap would still build.
            AddZahlung(info, ktonr(e.kontoID), anteilBetrag, ust, vst, b.LBelegdatum().ToDate());
        }
    }
    // Added once per item, outside the loop over its payments; the rate built from these sums is
    // what AddOffenenPosten later takes off open amounts.
    FOPInfos.AddSkontoSumme(info->FKontoart, op.LSummeSkonto()->LBetragInland(), op.LSummeZahlungen()->LBetragInland());
}

void TFinanzPlanMgrRec::addOPOffen(TOPHeader& op)
{
    std::vector<TSplitEintrag> eintraege;
    Currency entstehung;
    if (!split(op, eintraege, entstehung))
        return;
    const Currency offen = offenInland(op);
    TFPOPInfo* info = opInfo(op, offen, entstehung);
    if (offen == Currency())
        return;
    if (entstehung == Currency()) {
        FProtokoll << QStringLiteral("OP %1 %2: Betrag bei Entstehung 0, nicht geplant").arg(info->FKonto, info->FOP_Nummer);
        return;
    }
    const bool lieferant = info->FKontoart == 1;
    for (const TSplitEintrag& e : eintraege) {
        // The share still to come, with the sign its payment will have.
        const Currency anteilBetrag = teil(offen, e.betrag, entstehung);
        Currency vst, ust;
        vstUst(e, lieferant, anteilBetrag, vst, ust);
        if (!FBudgetKontoSet.contains(e.kontoID)) {
            FBudgetKontoSet.insert(e.kontoID);
            FBudgetKontoListe.push_back(e.kontoID);
        }
        AddOffenenPosten(info, ktonr(e.kontoID), vst, ust, anteilBetrag);
    }
}

void TFinanzPlanMgrRec::ladeOffenePosten()
{
    // Payments are learnt from items dated 700 days back to 10 days ahead, while the second pass
    // takes every unpaid item whatever its date. An item paid in part can be in both: the paid
    // part goes to row Z, the rest to row G.
    std::vector<int32_t> ids = opImZeitraum(StartDatum().addDays(-700), StartDatum().addDays(10));
    fuerJedesOP(ids, QStringLiteral("Zahlungen"), &TFinanzPlanMgrRec::addOPZahlungen);
    ids.clear();
    {
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (!h.fBezahlt)
                ids.push_back(h.fID);
    }
    fuerJedesOP(ids, QStringLiteral("Rechnungen"), &TFinanzPlanMgrRec::addOPOffen);
}

std::vector<int32_t> TFinanzPlanMgrRec::opImZeitraum(const QDate& von, const QDate& bis)
{
    std::vector<int32_t> ids;
    TBaseOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        const QDate d = h.LOP_Datum().ToDate();
        if (d >= von && d <= bis)
            ids.push_back(h.fID);
    }
    return ids;
}

void TFinanzPlanMgrRec::fuerJedesOP(const std::vector<int32_t>& ids, const QString& text, void (TFinanzPlanMgrRec::*f)(TOPHeader&))
{
    // Each item is read again as an item with its computation.
    int n = 0;
    for (int32_t id : ids) {
        melde(text + u' ' + QString::number(++n));
        TOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        op.SetKeyID(id);
        op.GetPB()->Curr();
        if (op.GetPB()->status() == 0)
            (this->*f)(op);
    }
}

void TFinanzPlanMgrRec::ladeOPUmsatzDetails()
{
    // Covers the items dated in the fiscal year of the start date; without such a year nothing is
    // read.
    TBuchungsjahr* bj = BuchungsjahrZuDatum(StartDatum());
    if (!bj)
        return;
    fuerJedesOP(opImZeitraum(bj->LVon_Datum().ToDate(), bj->LBis_Datum().ToDate()), QStringLiteral("Rechnungsdetails"), &TFinanzPlanMgrRec::addOPUmsatzDetail);
}

// The item's split is computed; the turnover details have no rows of their own in the plan.
void TFinanzPlanMgrRec::addOPUmsatzDetail(TOPHeader& op)
{
    std::vector<TSplitEintrag> eintraege;
    Currency entstehung;
    split(op, eintraege, entstehung);
}

void TFinanzPlanMgrRec::ladeGeldkonten()
{
    // Without the structure, or without one of the candidate lines in it, no money accounts are
    // known and the step adds nothing.
    TEAGliederungEx basis;
    if (!basis.Laden(gtBasis, 1))
        return;
    TEAGliederungEx* zeile = nullptr;
    for (const QString& guid : GeldkontenZeilen())
        if ((zeile = basis.SearchByGUID(guid)))
            break;
    if (!zeile)
        return;
    for (const QString& eintrag : zeile->KontoIDListe()) {
        bool ok = false;
        const int32_t id = eintrag.toInt(&ok);
        TKonto* k = ok ? CachedKonto(id) : nullptr;
        if (!k)
            continue;
        melde(k->LKtonr());
        addGeldkontoBewegungen(*k);
    }
}

void TFinanzPlanMgrRec::addGeldkontoBewegungen(TKonto& konto)
{
    // 61 weeks either way, widened to whole months, cover the grid of 60 weeks before and after
    // the start week, wherever in its week the start date lies.
    const QDate von = monatsErster(StartDatum().addDays(-61 * 7));
    const QDate bis = monatsLetzter(StartDatum().addDays(61 * 7));
    struct TGeld {
        int32_t id, jouHead, jouZeile;
        bool soll;
        Currency betrag;
    };
    std::vector<TGeld> geld;
    {
        TKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyKonto(konto.fID, TDateTime::FromDate(von), QString(), 0, 0);
        // The loop stops at the first date after bis, which relies on the key giving an account's
        // movements by date.
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == konto.fID && m.LBelegdatum().ToDate() <= bis;
             m.GetPB()->Next())
            geld.push_back({m.fID, m.fJouHead_ID, m.fJouZeile_ID, bool(m.fSollbuchung), GebuchterBetrag(m)});
    }
    // One reader of each kind for all money movements: a record made per movement cost more than
    // its reads.
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (const TGeld& g : geld) {
        // The split lines of the booking line the money movement belongs to, read once each.
        std::vector<std::pair<int32_t, QDate>> zeilen;
        {
            // The sort value of the money movement's line is known only once that line has been
            // met, so all lines of the header are gathered first and picked afterwards.
            int32_t sort = -1;
            z.SetKeyRJournal_Header(g.jouHead);
            std::vector<std::tuple<int32_t, int32_t, QDate>> alle;
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == g.jouHead; z.GetPB()->Next()) {
                alle.emplace_back(z.fID, z.fhauptZeileSort, z.LUST_Entrichtdatum().ToDate());
                if (z.fID == g.jouZeile)
                    sort = z.fhauptZeileSort;
            }
            for (const auto& [id, s, uva] : alle)
                if (s == sort)
                    zeilen.emplace_back(id, uva);
        }
        struct TGegen {
            int32_t id, kontoID;
            QDate datum, uva;
            Currency betrag, mwst;
            bool gegenUVA;
            TBetragstyp typ;
            TMwstart art;
            QString nummer;
        };
        Currency summe;
        std::vector<TGegen> gegen;
        for (const auto& [zid, uva] : zeilen) {
            b.SetKeyRJournal_Zeile(zid);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == zid; b.GetPB()->Next()) {
                // Movements on the money side add up to the base for the shares; the other side
                // supplies the counter accounts, less VAT movements and those already handled as
                // item payments.
                if (bool(b.fSollbuchung) == g.soll)
                    summe += GebuchterBetrag(b);
                else if (b.LBetragstyp_Nr() != btMwst && !FDoneKBList.contains(b.fID))
                    gegen.push_back({b.fID, b.fKonto_ID, b.LBelegdatum().ToDate(), uva, GebuchterBetrag(b), b.LMwst_KB_Inland(),
                                     bool(b.fMitGegenUVADetail), b.LBetragstyp_Nr(), b.LMwst_Art_Nr(), b.LBelegnummer_Alt()});
            }
        }
        if (summe == Currency()) {
            FProtokoll << QStringLiteral("Geldkonto %1 Buchung %2: Summe der Geldseite 0, nicht verteilt").arg(konto.LKtonr()).arg(g.id);
            continue;
        }
        for (const TGegen& c : gegen) {
            // A counter movement met through several money movements keeps one info, whose text
            // then names the money account handled last.
            TFPKBInfo* info = FKBInfos.GetOrCreate(c.id);
            info->FKonto = ktonr(c.kontoID);
            info->FKontoart = planKontoart(c.kontoID);
            info->FKB_Datum = c.datum;
            info->FUVA_Datum = c.uva;
            info->FInfoText = info->FKonto + u' ' + c.nummer + u' ' + datumText(info->FKB_Datum) + QStringLiteral(" ggKto: ") + konto.LKtonr();
            // Money movements of 60.00 and 40.00 on one side share a counter movement of 50.00 as
            // 30.00 and 20.00, so it is counted once in total.
            const Currency betrag = teil(c.betrag, g.betrag, summe);
            Currency vst, ust;
            const Currency m = teil(c.mwst, g.betrag, summe);
            // As in vstUst, the flag gives both sides the tax with opposite signs. Otherwise only
            // a net movement carries VAT here, and its own VAT kind, not the kind of account,
            // picks the side.
            if (c.gegenUVA) {
                ust = m;
                vst = -m;
            } else if (c.typ == btNetto) {
                (c.art == maVorsteuer ? vst : ust) = m;
            }
            if (!FBudgetKontoSet.contains(c.kontoID)) {
                FBudgetKontoSet.insert(c.kontoID);
                FBudgetKontoListe.push_back(c.kontoID);
            }
            // Shares keep four decimals up to this point and are rounded to cents here. For the
            // VAT lines, AddKontoBewegung prefers the date taken from the journal line and falls
            // back to the document date.
            AddKontoBewegung(info, info->FKonto, runden2(betrag), runden2(ust), runden2(vst));
        }
    }
}

// Decides for the whole fiscal year: one month with a budget is enough, so a month left at 0 in
// such a year is planned as 0 and not from last year's figures. A date outside every year has no
// budget.
bool TFinanzPlanMgrRec::hatBudget(int32_t kontoID, QDate d)
{
    TBuchungsjahr* bj = BuchungsjahrZuDatum(d);
    if (!bj)
        return false;
    const QString key = QString::number(kontoID) + u'#' + QString::number(bj->fID);
    auto it = FHasBudgetList.find(key);
    if (it != FHasBudgetList.end())
        return it.value();
    bool hat = false;
    for (QDate m = monatsErster(bj->LVon_Datum().ToDate()); !hat && m <= bj->LBis_Datum().ToDate(); m = m.addMonths(1)) {
        TSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Konto(kontoID, int16_t(m.year()), int16_t(m.month()), 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonto_ID == kontoID && s.fJahr == m.year() && s.fMonat == m.month();
             s.GetPB()->Next())
            if (Currency(s.fBudget_1) != Currency())
                hat = true;
    }
    FHasBudgetList.insert(key, hat);
    return hat;
}

void TFinanzPlanMgrRec::addMonatswerteKonto(int32_t kontoID)
{
    const QString nr = ktonr(kontoID);
    const QDate startMonat = monatsErster(StartDatum());
    const QDate ende = monatsLetzter(StartDatum().addDays(61 * 7));
    const auto monate = [&](QDate m, const std::function<void(TSaldoMonat&)>& f) {
        TSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Konto(kontoID, int16_t(m.year()), int16_t(m.month()), 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonto_ID == kontoID && s.fJahr == m.year() && s.fMonat == m.month();
             s.GetPB()->Next())
            f(s);
    };
    const auto info = [&](TSaldoMonat& s, bool budget, QDate m, Currency betrag) {
        // One balance record can supply both a budget and a turnover; the negated id gives the
        // budget an info of its own.
        TFPSaldoInfo* i = FBudgetInfos.GetOrCreate(budget ? -s.fID : s.fID);
        i->FKonto = nr;
        i->FKontoart = planKontoart(kontoID);
        i->FMonat = monatsLetzter(m);
        i->FBudget = budget;
        i->FInfoText = (budget ? QStringLiteral("Budget: ") : QStringLiteral("Saldo: ")) + u' ' + m.toString(QStringLiteral("MM.yyyy"))
                       + u' ' + QStringLiteral("Betrag: ") + betragText(betrag);
        return i;
    };
    for (QDate m = monatsErster(StartDatum().addDays(-61 * 7)); m < ende; m = m.addMonths(1)) {
        // Months before the start month take the booked turnover, debit less credit; the start
        // month itself is already planned from budget or last year.
        if (m < startMonat) {
            monate(m, [&](TSaldoMonat& s) {
                const Currency b = s.LSoll_Umsatz_Inland() - s.LHaben_Umsatz_Inland();
                AddMonatswert(info(s, false, m, b), nr, b, m);
            });
        } else if (hatBudget(kontoID, m)) {
            monate(m, [&](TSaldoMonat& s) {
                const Currency b(s.fBudget_1);
                AddMonatswert(info(s, true, m, b), nr, b, m);
            });
        } else {
            // No budget: last year's month, two per cent more.
            monate(m.addYears(-1), [&](TSaldoMonat& s) {
                // A turnover of 1000.00 in last year's month is planned as 1020.00 in month m.
                const Currency b = runden2(teil(s.LSoll_Umsatz_Inland() - s.LHaben_Umsatz_Inland(), Currency(102), Currency(100)));
                AddMonatswert(info(s, false, m, b), nr, b, m);
            });
        }
    }
}

// The accounts come from the item and money steps, and the delays AddMonatswert spreads along come
// from the payments, so this has to run last. An account neither step touched gets no monthly
// values.
void TFinanzPlanMgrRec::ladeMonatswerte()
{
    melde(QStringLiteral("Budget"));
    for (int32_t id : FBudgetKontoListe)
        addMonatswerteKonto(id);
}
