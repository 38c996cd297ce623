/*
 * Works out how a discount on one booking process of an open item spreads over the counter
 * accounts it was booked against. StarteBerechnung looks up the account movement behind the
 * process and lets AufteilungNachKB build one row per usable counter movement; without a movement,
 * a single collective row stands in. Both paths end in anteileBerechnen, which compares the rows
 * with the line amount, weights them and derives the discountable share and the VAT rate. The
 * results stay in the line object, so the getters are meaningful only after one of these two
 * calculations has run.
 */
#include "app/settlement/OPBerechnungZeile.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichKopie.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlJournalZeile.h"

#include "base/records/SSMkAccPB.h"

#include <cmath>

namespace {

// The counter movements of one journal line: its main debit and credit movement (copies).
struct OPZeileHauptBewegungen {
    std::unique_ptr<TKontoBewegung> soll, haben;
};

// Only movements of type btHaupt count, and the first one found on each side wins. The results are
// copies because k is the cursor and changes with each Next. A side without a main movement stays
// null, which callers use to tell which side a journal line touches.
OPZeileHauptBewegungen opZeileHaupt(int32_t zeileID)
{
    OPZeileHauptBewegungen r;
    TKontoBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRJournal_Zeile(zeileID);
    // The read follows the key past the wanted line, so the ID check is what ends the loop at the
    // first movement of another line.
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouZeile_ID == zeileID; k.GetPB()->Next()) {
        if (k.LBuchungstyp_Nr() != btHaupt)
            continue;
        auto& ziel = k.fSollbuchung ? r.soll : r.haben;
        if (!ziel) {
            ziel = std::make_unique<TKontoBewegung>();
            k.AssignTo(ziel.get());
        }
    }
    return r;
}

Currency opZeilePrimaer(const TbetragRec* b) { return b ? b->LBetragPrimaer() : Currency(); }

int32_t opZeileWaehrung(const TbetragRec& b) { return b.LWaehrungPrimaer() ? b.LWaehrungPrimaer()->ID : 0; }

} // namespace

// ================================================================ split row

TOPBerechnungItemSkontoAufteilung::TOPBerechnungItemSkontoAufteilung(TOPBerechnungItemOPZeile* aOwner) : fOwner(aOwner) { }
TOPBerechnungItemSkontoAufteilung::~TOPBerechnungItemSkontoAufteilung() = default;

// Prefers the stored movement with this ID and falls back on the one passed in when it can't be
// read. The row amount is zeroed but keeps its currency, so AufteilungNachKB can add to it
// afterwards.
void TOPBerechnungItemSkontoAufteilung::InitFromKB(TBaseKontoBewegung& ktoBew)
{
    TKontoBewegung kb;
    if (!OPLiesID(kb, ktoBew.fID))
        ktoBew.AssignTo(&kb);
    TBaseJournalHeader jh;
    FEAUebernahme = OPLiesID(jh, kb.fJouHead_ID) && jh.LQuelle() == QStringLiteral("EAOP_Ueb");
    FVorbildKontobewegung = std::make_unique<TKontoBewegung>();
    kb.AssignTo(FVorbildKontobewegung.get());
    const TbetragRec* b = kb.LKonto_Betrag();
    FBetrag = b ? *b : TbetragRec();
    FBetrag.SetZero();
    // Discount is never booked on a personal account or a G/L account locked for it.
    FSkontosperre = true;
    TBaseKonto konto;
    // A reservation account takes precedence over the booked account here. The lock set above is
    // lifted only if that account is a G/L account, its G/L record can be read and that record
    // isn't locked; a failed read therefore leaves the row locked.
    if (OPLiesID(konto, kb.fVormerk_Konto_ID ? kb.fVormerk_Konto_ID : kb.fKonto_ID) && konto.LKontoart_Nr() == kaSachkonto) {
        TBaseSachkonto sk;
        FSkontosperre = OPLiesID(sk, konto.fSachkonto_ID) && sk.fSkontosperre;
    }
    fMwstVormerkKontoID = 0;
    TJournalZeile zeile;
    if (OPLiesID(zeile, kb.fJouZeile_ID)) {
        FOrigBuchungstext = zeile.LBuchungstext();
        if (kb.fMwst_Art_ID > 0) {
            TKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyRJournal_Zeile(zeile.fID);
            // Looks for the tax movement of the same journal line on the same side as the model,
            // and takes the first one that carries a reservation account.
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == zeile.fID; m.GetPB()->Next())
                if (m.LBuchungstyp_Nr() == btSteuer && bool(m.fSollbuchung) == bool(kb.fSollbuchung) && m.fVormerk_Konto_ID) {
                    fMwstVormerkKontoID = m.fVormerk_Konto_ID;
                    break;
                }
        }
    }
    // With no booking text on the journal line, the short text of the open item's own account is
    // used, provided the whole owner chain exists.
    if (FOrigBuchungstext.isEmpty() && fOwner && fOwner->LOwner() && fOwner->LOwner()->LOPHeader()) {
        TKonto eigenes;
        if (OPLiesID(eigenes, fOwner->LOwner()->LOPHeader()->fKonto_ID))
            FOrigBuchungstext = eigenes.LKurztext();
    }
}

// Tells whether two rows would post alike: same accounts, VAT data and flags. Amount, share, exact
// rate and booking text are left out of the comparison. Two rows without a model movement can be
// equal, but a row with one never equals a row without.
bool TOPBerechnungItemSkontoAufteilung::equals(const TOPBerechnungItemSkontoAufteilung& itm) const
{
    if (fMwstVormerkKontoID != itm.fMwstVormerkKontoID || FEAUebernahme != itm.FEAUebernahme
        || FInitFromSammelkonto != itm.FInitFromSammelkonto || FSkontoBuchungsTyp != itm.FSkontoBuchungsTyp
        || FSkontosperre != itm.FSkontosperre)
        return false;
    const TKontoBewegung* a = FVorbildKontobewegung.get();
    const TKontoBewegung* b = itm.FVorbildKontobewegung.get();
    if (!a || !b)
        return a == b;
    return a->fKU_UID_Lieferart_ID == b->fKU_UID_Lieferart_ID && a->fLI_UID_Lieferart_ID == b->fLI_UID_Lieferart_ID
        && a->fVormerk_Konto_ID == b->fVormerk_Konto_ID && a->LUIDNR() == b->LUIDNR()
        && bool(a->fNichtVstAbzugsberch) == bool(b->fNichtVstAbzugsberch)
        && bool(a->fMitGegenUVADetail) == bool(b->fMitGegenUVADetail) && a->fMwst_Nation_ID == b->fMwst_Nation_ID
        && a->fMwst_Art_ID == b->fMwst_Art_ID && Currency(a->fMwst_Prozent) == Currency(b->fMwst_Prozent)
        && a->fKonto_ID == b->fKonto_ID && a->fUVA_Detail_ID == b->fUVA_Detail_ID
        && a->fOeNB_Leistungsart_ID == b->fOeNB_Leistungsart_ID && a->fOeNB_Leist_Nation_ID == b->fOeNB_Leist_Nation_ID
        && bool(a->fOeNB_IstExport) == bool(b->fOeNB_IstExport) && a->fUST_Version_ID == b->fUST_Version_ID
        && a->fSteuerUndEA_ID == b->fSteuerUndEA_ID && a->fMwst_Bereich_ID == b->fMwst_Bereich_ID;
}

// This row keeps its own model movement, rate and type. Nothing here checks that the two rows
// belong together, so the caller has to, for instance with equals.
void TOPBerechnungItemSkontoAufteilung::AddAufteilung(const TOPBerechnungItemSkontoAufteilung& Value)
{
    // The weights only matter for the cost rows; the amount and share simply add up.
    FBetrag.Addition(&Value.FBetrag);
    FAufteilungsFaktor += Value.FAufteilungsFaktor;
}

// The model movement is duplicated, not shared, since each row owns its own. The owner pointer is
// left as it is, so the row stays with its line.
void TOPBerechnungItemSkontoAufteilung::copyFrom(const TOPBerechnungItemSkontoAufteilung& itm)
{
    FVorbildKontobewegung.reset();
    if (itm.FVorbildKontobewegung) {
        FVorbildKontobewegung = std::make_unique<TKontoBewegung>();
        itm.FVorbildKontobewegung->AssignTo(FVorbildKontobewegung.get());
    }
    FBetrag = itm.FBetrag;
    FSkontosperre = itm.FSkontosperre;
    FAufteilungsFaktor = itm.FAufteilungsFaktor;
    FMwstProzentGenau = itm.FMwstProzentGenau;
    fMwstVormerkKontoID = itm.fMwstVormerkKontoID;
    FSkontoBuchungsTyp = itm.FSkontoBuchungsTyp;
    FEAUebernahme = itm.FEAUebernahme;
    FOrigBuchungstext = itm.FOrigBuchungstext;
}

void TOPBerechnungItemSkontoAufteilung::DebugPrint()
{
    QString nr;
    TBaseKonto k;
    if (FVorbildKontobewegung && OPLiesID(k, FVorbildKontobewegung->fKonto_ID))
        nr = k.LKtonr();
    OPAusgleichLog(5, QStringLiteral("KTO - ") + nr, 1);
    OPAusgleichLog(5, QStringLiteral("KTO - ENDE"), -1);
}

// ================================================================ line

TOPBerechnungItemOPZeile::TOPBerechnungItemOPZeile(TOPBerechnungItem* Owner) : fOwner(Owner) { }
TOPBerechnungItemOPZeile::~TOPBerechnungItemOPZeile() = default;


void TOPBerechnungItemOPZeile::SOPBew(TBaseOPBewegung* value) { OPAusgleichKopie(fOPBew, value); }
void TOPBerechnungItemOPZeile::SOPBewSkonto(TBaseOPBewegung* value) { OPAusgleichKopie(fOPBewSkonto, value); }
void TOPBerechnungItemOPZeile::SOPBewKursdif(TBaseOPBewegung* value) { OPAusgleichKopie(fOPBewKursdif, value); }

// Three cases: a readable account movement gives the real split; a process without one uses its
// own amount and sign 1; no process at all gives an empty amount. The last two get one collective
// row. Old rows and rates are cleared first, so the method can be called again.
void TOPBerechnungItemOPZeile::StarteBerechnung()
{
    FAufteilungListe.clear();
    FSkontierbar = FMwstProzent = 0;
    TKontoBewegung k;
    if (fOPBew && OPLiesID(k, fOPBew->fKontoBew_ID)) {
        AufteilungNachKB(k);
        return;
    }
    if (fOPBew)
        fKBBetrag.ReadFromRecord(*fOPBew, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    else
        fKBBetrag = TbetragRec();
    fOPVorzeichen = 1;
    sammelkontoZeile();
    anteileBerechnen();
}

// The row carries the full line amount and no model movement, so the rows add up to the line by
// construction. Code that reads LVorbildKontobewegung must expect null here.
void TOPBerechnungItemOPZeile::sammelkontoZeile()
{
    auto z = std::make_unique<TOPBerechnungItemSkontoAufteilung>(this);
    z->FInitFromSammelkonto = true;
    z->FBetrag = fKBBetrag;
    z->FAufteilungsFaktor = fKBBetrag.LBetragPrimaer().ToDouble();
    FAufteilungListe.push_back(std::move(z));
}

// Collects the counter movements from the journal lines sharing K's header and split number, then
// turns them into rows. If K's journal line can't be read, split number 0 is used.
void TOPBerechnungItemOPZeile::AufteilungNachKB(TKontoBewegung& K)
{
    FAufteilungListe.clear();
    fOPVorzeichen = K.LOPVorzeichen();
    fKBBetrag = K.LKonto_Betrag() ? *K.LKonto_Betrag() : TbetragRec();
    fKBBetrag.Multiplikation(fOPVorzeichen, false);

    TBaseJournalZeile eigene;
    const int16_t splitt = OPLiesID(eigene, K.fJouZeile_ID) ? eigene.finSplitt_Nummer : 0;
    int aufKSeite = 0;
    std::vector<std::unique_ptr<TKontoBewegung>> gegen;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDinSplittNummerID(K.fJouHead_ID, splitt, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == K.fJouHead_ID && z.finSplitt_Nummer == splitt;
         z.GetPB()->Next()) {
        auto h = opZeileHaupt(z.fID);
        // One journal line may hold both sides, so it can count for K's side and deliver a counter
        // movement at the same time.
        auto& eigen = K.fSollbuchung ? h.soll : h.haben;
        auto& anders = K.fSollbuchung ? h.haben : h.soll;
        if (eigen)
            ++aufKSeite;
        if (anders)
            gegen.push_back(std::move(anders));
    }
    // Several movements on K's side make it unclear which counter amount belongs to K, except when
    // there is just one counter movement and it is on a G/L account. Example: 300 on one revenue
    // account against customers with 100 and 200. For the customer with 100, the account comes
    // from the counter movement but the amount from K, giving 100 and not 300. In other such cases
    // the list is emptied and the collective row takes over.
    bool betraegeVonK = false;
    if (aufKSeite == 0)
        gegen.clear();
    else if (aufKSeite > 1) {
        TBaseKonto gk;
        if (gegen.size() == 1 && OPLiesID(gk, gegen.front()->fKonto_ID) && gk.LKontoart_Nr() == kaSachkonto)
            betraegeVonK = true;
        else
            gegen.clear();
    }
    for (auto& C : gegen) {
        auto zeile = std::make_unique<TOPBerechnungItemSkontoAufteilung>(this);
        zeile->InitFromKB(*C);
        TKontoBewegung& quelle = betraegeVonK ? K : *C;
        const Currency netto = opZeilePrimaer(C->LNetto_Betrag());
        const Currency steuer = opZeilePrimaer(C->LMwst_Betrag());
        if (netto != Currency()) {
            // Uses the booked amounts, not the stored percentage: tax 20 on net 100 gives 0.2. A
            // result below 0 or from 1 upwards is replaced by 0, which also keeps the later
            // division by 1 + rate away from zero.
            const double genau = steuer.ToDouble() / netto.ToDouble();
            zeile->FMwstProzentGenau = genau >= 0 && genau < 1 ? genau : 0;
        }
        const TbetragRec* betrag;
        if (C->LBetragstyp_Nr() == btMwst || (netto == Currency() && steuer != Currency())) {
            zeile->FSkontoBuchungsTyp = sbtNurSteuer;
            betrag = quelle.LMwst_Betrag();
        } else if (C->fMitGegenUVADetail) {
            // This row takes the net amount at rate 0, so anteileBerechnen won't extract any tax
            // from it.
            zeile->FSkontoBuchungsTyp = sbtErwerb;
            zeile->FMwstProzentGenau = 0;
            betrag = quelle.LNetto_Betrag();
        } else {
            zeile->FSkontoBuchungsTyp = sbtNormal;
            betrag = quelle.LBrutto_Betrag();
        }
        TbetragRec wert = betrag ? *betrag : TbetragRec();
        // The line amount was multiplied by the same sign above. Rows and line must agree in sign,
        // or their sums could not match in anteileBerechnen.
        wert.Multiplikation(fOPVorzeichen, false);
        if (bool(C->fSollbuchung) == bool(K.fSollbuchung))
            zeile->FBetrag.Subtraktion(&wert);
        else
            zeile->FBetrag.Addition(&wert);
        FAufteilungListe.push_back(std::move(zeile));
    }
    anteileBerechnen();
}

// Needs fKBBetrag and the rows to be filled. It sums the rows, sets their weights in the line's
// primary currency and drops those that can't carry a discount. The parameter marks the second
// pass with the collective row and stops further recursion.
void TOPBerechnungItemOPZeile::anteileBerechnen(bool nachSammelkonto)
{
    const int32_t zeilenWaehrung = opZeileWaehrung(fKBBetrag);
    fEinheitlicheFW = true;
    for (auto& z : FAufteilungListe)
        if (!z->FBetrag.CompareAllZero() && opZeileWaehrung(z->FBetrag) != zeilenWaehrung)
            fEinheitlicheFW = false;
    // If a non-zero row has another currency than the line, amounts in both are compared in
    // domestic currency; otherwise the primary amounts are used.
    auto wert = [&](const TbetragRec& b) { return fEinheitlicheFW ? b.LBetragPrimaer() : b.LBetragInland(); };
    const Currency B = wert(fKBBetrag);
    const Currency primaer = fKBBetrag.LBetragPrimaer();

    Currency N;
    // N is the net total: a row of 120 at rate 0.2 adds 100.
    for (auto& z : FAufteilungListe)
        N += Currency::FromDouble(wert(z->FBetrag).ToDouble() / (1.0 + z->FMwstProzentGenau));
    Currency D, E;
    double T = 0, S = 0, steuer = 0;
    for (auto it = FAufteilungListe.begin(); it != FAufteilungListe.end();) {
        auto& z = **it;
        const Currency m = wert(z.FBetrag);
        D += m;
        // Converts the row into the line's primary currency. With a line of 100 foreign and 90
        // domestic, a row of 45 domestic weighs 100 * 45 / 90 = 50.
        double t = B == Currency() ? 0.0 : primaer.ToDouble() * m.ToDouble() / B.ToDouble();
        const TKontoBewegung* vorbild = z.FVorbildKontobewegung.get();
        // A row excluded here adds no tax, but its net amount is still in N and so lowers the
        // rate. Two rows of 120 at 0.2, one of them excluded, give 20 / 200 = 0.1.
        if (!(vorbild && vorbild->fNichtVstAbzugsberch && !vorbild->fMitGegenUVADetail))
            steuer += m.ToDouble() * z.FMwstProzentGenau / (1.0 + z.FMwstProzentGenau);
        T += t;
        if (fOwner)
            fOwner->GesamtFaktorAddieren(t);
        // Locked rows stay in D and T but not in E and S. That difference yields the discountable
        // share and the scaling further down.
        if (z.FSkontosperre) {
            z.FAufteilungsFaktor = 0;
            t = 0;
        } else {
            E += m;
            z.FAufteilungsFaktor = t;
            S += t;
        }
        // Locked and zero rows leave the list here, after their amounts were summed. With a line
        // amount of zero all weights are 0, so the rows are kept.
        if (B != Currency() && (m == Currency() || t == 0.0))
            it = FAufteilungListe.erase(it);
        else
            ++it;
    }
    // The sums are compared exactly. If they differ, the line counts as not discountable and the
    // weights stay unscaled.
    if (D != B) {
        OPAusgleichLog(5, QStringLiteral("Skontoaufteilung laut Rechnung nicht möglich!!  (") + BetragString(D)
            + QStringLiteral(" ~ ") + BetragString(B) + QStringLiteral(")"), 0);
        FSkontierbar = 0;
        FMwstProzent = D == Currency() ? 0.0 : steuer / D.ToDouble();
    } else if (B == Currency()) {
        FSkontierbar = 1;
        FMwstProzent = 0;
    } else {
        FSkontierbar = E.ToDouble() / B.ToDouble();
        FMwstProzent = N == Currency() ? 0.0 : steuer / N.ToDouble();
        // The remaining rows take over the weight of the locked ones. With 60 free and 40 locked,
        // FSkontierbar is 0.6 and the free row's weight grows from 60 to 100. The last row gets
        // the remainder, so rounding can't move the total away from T.
        if (S != 0.0 && !FAufteilungListe.empty()) {
            double summe = 0;
            for (size_t i = 0; i + 1 < FAufteilungListe.size(); ++i) {
                FAufteilungListe[i]->FAufteilungsFaktor *= T / S;
                summe += FAufteilungListe[i]->FAufteilungsFaktor;
            }
            FAufteilungListe.back()->FAufteilungsFaktor = T - summe;
        }
    }
    // No row left means there were no usable counter movements or all were locked. The collective
    // row is then calculated instead; that pass would report a share of 1, so the share must be
    // set to 0 after it.
    if (FAufteilungListe.empty() && !nachSammelkonto) {
        sammelkontoZeile();
        anteileBerechnen(true);
        FSkontierbar = 0;
    }
}

void TOPBerechnungItemOPZeile::DebugPrint()
{
    OPAusgleichLog(5, QStringLiteral("OPB - ") + (fOPBew ? fOPBew->IdText() : QString()), 1);
    struct Ende {
        // The destructor writes the closing entry after the rows have been logged, and does so
        // however the method is left.
        ~Ende() { OPAusgleichLog(5, QStringLiteral("OPB - ENDE"), -1); }
    } ende;
    for (auto& z : FAufteilungListe)
        z->DebugPrint();
}
