/*
 * Computes the VAT return of one tax office for the periods von..bis. BerechneUVA scans the
 * office's account movements in key order and hands those in range to verarbeiteKontoBewegung,
 * which filters and signs them and adds them to the reconciliation and to the rebooking lists
 * FListen. Three steps then work on those lists in a fixed order: tax per line, rounding per
 * group, totals. The views ulaAlle, ulaPositiv and ulaNegativ run in parallel, so one index means
 * the same account, rate and detail in all three. A consolidation client fills the lists from its
 * members' returns instead, and an Austrian return also computes the client's other tax offices.
 */
#include "app/vat/UVABerechnung.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>

#include <algorithm>

namespace {

// The kinds that are taxed, rounded and totalled after the scan. The scan can also read maKeine,
// whose lines enter FListen but take no part in those three steps.
constexpr TMwstart kArten[] = {maVorsteuer, maUmsatzsteuer};

// The output tax kinds for which verarbeiteKontoBewegung may move a negative amount to the
// correction detail.
bool istReverseChargeUst(TSteuerkontoart a)
{
    switch (a) {
    case suErwerb: case suLeistung: case suDreieck: case suBauleistung: case suSchrott: case suGasElektrizitaet:
    case suSicherungseigentum:
        return true;
    default:
        return false;
    }
}

// Adds all three parts; both amounts are in the return's currency.
void dazu(TbetragRec& ziel, Currency pri, Currency euro, Currency f)
{
    ziel.SetInternBetragPri(ziel.InternBetragPri() + pri);
    ziel.SetInternBetragEuro(ziel.InternBetragEuro() + euro);
    ziel.SetInternBetragF(ziel.InternBetragF() + f);
}
void dazu(TbetragRec& ziel, const TbetragRec& b) { dazu(ziel, b.InternBetragPri(), b.InternBetragEuro(), b.InternBetragF()); }

// The order Pri, Euro, F is the one used by the three-element arrays for net, tax and base in the
// code below, so an index can be carried from one to another.
void teileAus(Currency (&teile)[3], const TbetragRec& b)
{
    teile[0] = b.InternBetragPri();
    teile[1] = b.InternBetragEuro();
    teile[2] = b.InternBetragF();
}

// True only when all three parts are zero; an amount that is zero in one currency alone does not
// count as null.
bool istNull(const TbetragRec& b)
{
    return b.InternBetragPri() == Currency() && b.InternBetragEuro() == Currency() && b.InternBetragF() == Currency();
}

// Rounds all three parts to whole currency units, half away from zero.
Currency ganzeEinheit(Currency c)
{
    const int64_t raw = c.Raw();
    const int64_t s = Currency::Scale;
    // Integer division cuts toward zero, so half a unit is added with the amount's own sign first:
    // 2.50 becomes 3, -2.50 becomes -3 and -2.49 becomes -2.
    const int64_t q = (raw >= 0 ? raw + s / 2 : raw - s / 2) / s;
    return Currency::FromRaw(q * s);
}

} // namespace

// One readable consolidation record is enough to make the client a consolidation client; its
// content is not looked at.
bool IstKonsolidierungsmandant()
{
    TBaseKonsolidierung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.GetPB()->First();
    return k.GetPB()->status() == 0;
}

TUVABerechnung::TUVABerechnung() : FUVAData(this) { }

TUVABerechnung::~TUVABerechnung() = default;

// Reads a VAT detail once and keeps it for the life of this object. The records are held by
// pointer, so an address handed out stays valid while the list grows. Returns null for id 0 and
// for a detail that cannot be read; such a miss is not remembered and is read again at the next
// call.
TUVADetail* TUVABerechnung::detail(int32_t id)
{
    if (id == 0)
        return nullptr;
    for (auto& d : FDetails)
        if (int32_t(d->fID) == id)
            return d.get();
    auto d = std::make_unique<TUVADetail>();
    d->GetPB()->SetStatusFilter({4, 9});
    d->SetKeyID(id);
    d->GetPB()->Curr();
    if (d->GetPB()->status() != 0)
        return nullptr;
    FDetails.push_back(std::move(d));
    return FDetails.back().get();
}

TUVADetail* TUVABerechnung::berichtigungsDetail()
{
    if (FBerichtigungsDetailGesucht)
        return FBerichtigungsDetail.get();
    // Set before the search, so a search without result is not repeated for later movements; they
    // get null at once and stay under their own detail.
    FBerichtigungsDetailGesucht = true;
    // The Austrian nation: the domestic one when its rule is Austrian, else ISO "AT", else "A".
    QString code;
    if (mandantInland && mandantInland->Nation()) {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyID(mandantInland->Nation()->ID);
        n.GetPB()->Curr();
        if (n.GetPB()->status() == 0 && n.LInterne_Zuordnung_Nr() == lrOesterreich)
            code = n.LCode().trimmed();
    }
    if (code.isEmpty()) {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
            if (n.LISO_Code().trimmed() == QLatin1String("AT")) {
                code = n.LCode().trimmed();
                break;
            }
    }
    if (code.isEmpty())
        code = QStringLiteral("A");
    // The correction detail is the output tax detail with code 36 of the nation found above. It is
    // stored only after a successful read, so the caller sees either a filled record or null.
    auto d = std::make_unique<TUVADetail>();
    d->GetPB()->SetStatusFilter({4, 9});
    d->SetKeyCode(code, maUmsatzsteuer, 36);
    d->GetPB()->Curr();
    if (d->GetPB()->status() == 0)
        FBerichtigungsDetail = std::move(d);
    return FBerichtigungsDetail.get();
}

// Tells computed input tax from booked input tax: the former is worked out from base and rate like
// output tax, the latter keeps the amount that was booked.
bool TUVABerechnung::istBerechneteVorsteuer(const TUVADetail& d) const
{
    return UVAIstBerechneteVorsteuer(int(d.LSteuer_Art_Nr()));
}

// Needs the tax office and the periods von and bis set beforehand, both as year * 100 + month, for
// example 202303. Throws without a tax office, and also when a movement belongs to an unprocessed
// voucher outside a trial print, so a caller must not use the figures after an exception.
void TUVABerechnung::BerechneUVA()
{
    TUVAData& d = FUVAData;
    THausfinanzamt* hf = d.Hausfinanzamt();
    if (!hf)
        throw Exception(QStringLiteral("Kein Hausfinanzamt für die UVA angegeben!"));
    UVAVerpDatenLeeren();

    // The stored return of period bis decides the correction flag and the split of negative parts.
    TBaseUVA uva;
    uva.GetPB()->SetStatusFilter({4, 9});
    uva.SetKeyPeriode(hf->fID, d.bis);
    uva.GetPB()->Curr();
    const bool gespeichert = uva.GetPB()->status() == 0;
    d.Berichtigte_UVA = gespeichert && uva.fBerichtigung;
    // A return that is not stored, or stored but neither a correction nor printed, follows the
    // client's current setting. Otherwise the method stored with it is used, so a later change of
    // the setting does not alter its figures.
    if (!gespeichert || (!uva.fBerichtigung && !uva.fGedruckt)) {
        auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        const TDateTime ab = einst->LUVAGesamtsummeAufKZ90ab();
        if (UVADatumLeer(ab)) {
            d.PlusMinusTrennenBei090 = false;
        } else {
            const QDate q = ab.ToDate();
            // The split applies to periods before the month of the setting's date. With a date in
            // April 2022 the limit is 202204: a return ending in 202203 is split, one ending in
            // 202204 is not.
            d.PlusMinusTrennenBei090 = d.bis < q.year() * 100 + q.month();
        }
    } else {
        d.PlusMinusTrennenBei090 = uva.fMethode == 1;
    }
    d.IstKUNeu = false;
    d.NeueSummen();
    {
        const QString stnr = hf->LSteuernummer().trimmed().toUpper();
        FOSSAmt = stnr == QLatin1String("MOSS") || stnr == QLatin1String("EUOSS");
    }
    // The unprocessed vouchers are few and have an index of their own; a movement is tested
    // against them instead of reading its voucher.
    FUnverarbeitet.clear();
    FErsterMwstBereich = 0;
    if (!d.Probedruck) {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // The key begins with the processed flag, so starting at false with the smallest values
        // reaches the first unprocessed voucher, and the loop can stop at the first processed one.
        // A trial print leaves the set empty and so accepts unprocessed vouchers.
        h.SetKeyVerarbeitetBuchungsjahrIDBenutzerIDZeilennummerID(false, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && !h.fVerarbeitet; h.GetPB()->Next())
            FUnverarbeitet.insert(h.fID);
    }

    // A consolidation client has no bookings of its own: its members' returns are added up.
    if (IstKonsolidierungsmandant()) {
        TBaseHausfinanzamtBJ* bj = d.HausfinanzamtBJ();
        // Quarterly returns are stepped by three months back from bis, other ones by one. For
        // 202301 to 202312 a quarterly run reads 202312, 202309, 202306 and 202303 and stops at
        // 202212. The date stands on the first of the month, so adding months cannot shift the
        // day.
        const int schritt = bj && bj->fUVA_Art_ID != -1 && bj->LUVA_Art_Nr() == uaVierteljj ? 3 : 1;
        for (QDate m(d.bis / 100, d.bis % 100, 1); m.year() * 100 + m.month() >= d.von; m = m.addMonths(-schritt))
            LeseKonsolidierteUVA(m.year() * 100 + m.month());
        berechneMwst();
        gruppenRundung();
        berechneSummen();
        // The levy over the members' base; the other tax offices are the members' own affair.
        if (d.isKammerUmlage || hf->fKammerumlage_Drucken)
            berechneKammerumlage();
        return;
    }

    // One pass over the key range of the tax office, kind by kind and detail by detail; periods
    // outside von..bis are skipped by positioning, not by reading.
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    const int32_t hfID = hf->fID;
    std::vector<TMwstart> arten;
    // A requested detail narrows the scan to that detail's own kind. If it cannot be read, the
    // list of kinds stays empty and the scan adds nothing. The levy alone needs input tax only.
    if (d.NurDiesesUVADetail != 0) {
        if (TUVADetail* nur = detail(d.NurDiesesUVADetail))
            arten.push_back(nur->LMwst_Art_Nr());
    } else if (d.isKammerUmlage) {
        arten.push_back(maVorsteuer);
    } else {
        arten = {maKeine, maVorsteuer, maUmsatzsteuer};
    }
    TWaitScope warten;
    // The bar runs from the position of the range's first key to that of its last.
    {
        int64_t erste = 0, letzte = 0;
        if (!arten.empty()) {
            TBaseKontoBewegung g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyAlle_Mwst_Buchungen(hfID, arten.front(), d.NurDiesesUVADetail, d.von, 0, Currency(), 0, 0);
            g.GetPB()->Get(9);
            if (g.GetPB()->status() == 0 && int32_t(g.fMwst_Hausf_ID) == hfID)
                erste = letzte = g.GetPB()->FindPercentage();
            // Without a requested detail the upper key must lie behind the last detail of the last
            // kind, hence the largest value. If the office has no movements, both ends of the bar
            // stay 0; the maximum below keeps the end from falling before the start.
            const int32_t bisDetail = d.NurDiesesUVADetail != 0 ? d.NurDiesesUVADetail : INT32_MAX;
            g.SetKeyAlle_Mwst_Buchungen(hfID, arten.back(), bisDetail, INT32_MAX, INT32_MAX, Currency::FromRaw(INT64_MAX), INT32_MAX,
                                        INT32_MAX);
            g.GetPB()->Get(11);
            if (g.GetPB()->status() == 0 && int32_t(g.fMwst_Hausf_ID) == hfID)
                letzte = std::max(erste, int64_t(g.GetPB()->FindPercentage()));
        }
        WaitIndicator().Init(erste, letzte, QStringLiteral("Berechne UVA"));
    }
    WaitIndicator().Info(-1, QStringLiteral("Berechne UVA"));
    int64_t gelesen = 0;
    QElapsedTimer seit;
    for (TMwstart art : arten) {
        int32_t detailID = d.NurDiesesUVADetail;
        kb.SetKeyAlle_Mwst_Buchungen(hfID, art, detailID, d.von, 0, Currency(), 0, 0);
        kb.GetPB()->Get(9);
        // The rows come by office, kind, detail and then period, which the two jumps below rely
        // on. Leaving the office or the kind ends the loop, since matching rows lie together.
        while (kb.GetPB()->status() == 0 && int32_t(kb.fMwst_Hausf_ID) == hfID && kb.LMwst_Art_Nr() == art) {
            if (d.NurDiesesUVADetail != 0 && int32_t(kb.fUVA_Detail_ID) != d.NurDiesesUVADetail)
                break;
            const int32_t periode = kb.fMwst_Periode;
            // Both jumps move forward, so the loop ends. With von 202301 and bis 202303, a row of
            // detail 5 in 202211 leads to the first row of detail 5 from 202301 on, and a row of
            // detail 5 in 202305 leads to the start of detail 6. The row reached is tested again
            // from the top, as it may belong to another detail, kind or office.
            if (periode < d.von) {
                kb.SetKeyAlle_Mwst_Buchungen(hfID, art, kb.fUVA_Detail_ID, d.von, 0, Currency(), 0, 0);
                kb.GetPB()->Get(9);
                continue;
            }
            if (periode > d.bis) {
                kb.SetKeyAlle_Mwst_Buchungen(hfID, art, kb.fUVA_Detail_ID + 1, 0, 0, Currency(), 0, 0);
                kb.GetPB()->Get(9);
                continue;
            }
            // Comes after the period tests, so only movements within von..bis are written, but
            // before the account filter, so a run for one account also completes the other
            // movements it passes.
            repariereMwstBereich(kb);
            if (d.NurDiesesUVAKonto == 0 || int32_t(kb.fUVA_Konto_ID) == d.NurDiesesUVAKonto)
                verarbeiteKontoBewegung(kb);
            if (++gelesen % 100 == 0) {
                // A position costs the engine a count over the file: the first hundred show it,
                // later ones at most twice a second.
                const bool position = !seit.isValid() || seit.elapsed() >= 500;
                WaitIndicator().Info(position ? int64_t(kb.GetPB()->FindPercentage()) : int64_t(-1), QStringLiteral("Berechne UVA"));
                if (position)
                    seit.start();
            }
            kb.GetPB()->Next();
        }
    }
    WaitIndicator().Info(-1, QStringLiteral("Sortieren..."));
    UVAVerpDatenSortieren();
    // The order matters: the group rounding corrects the tax computed per line, and the totals add
    // up the corrected lines. Totals taken earlier would miss the rounding differences.
    berechneMwst();
    gruppenRundung();
    berechneSummen();
    if (d.isKammerUmlage || hf->fKammerumlage_Drucken)
        berechneKammerumlage();
    // Only a return under the Austrian rule adds the other offices, so a run for an office under
    // another rule does not start them in turn.
    if (d.Landesregel() == lrOesterreich)
        AddAndereUva();
}

void TUVABerechnung::repariereMwstBereich(TBaseKontoBewegung& kb)
{
    // Movements of older data carry a VAT detail without a VAT area; the scan gives them the
    // client's first one (code order) as it passes. The engine writes the record the cursor
    // stands on, so the scan goes on from it.
    if (kb.fUVA_Detail_ID == 0 || kb.fMwst_Bereich_ID != 0)
        return;
    // 0 means not looked up yet and -1 means the client has no VAT area, so the table is asked
    // once per run. BerechneUVA resets the value to 0.
    if (FErsterMwstBereich == 0) {
        TBaseMwstBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(INT32_MIN);
        b.GetPB()->Get(9);
        FErsterMwstBereich = b.GetPB()->status() == 0 ? int32_t(b.fID) : -1;
    }
    if (FErsterMwstBereich < 0)
        return;
    kb.fMwst_Bereich_ID = FErsterMwstBereich;
    kb.GetPB()->NCCUpdate();
    if (kb.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Der MwSt-Bereich der Buchung \"%1\" kann nicht gesetzt werden (Status %2).")
                            .arg(kb.LBelegnummer_Alt().trimmed())
                            .arg(kb.GetPB()->status()));
}

// Decides whether and where one movement counts. The filters come first, then the sign and the
// detail, and only then the amounts, which go to the reconciliation, the rebooking lines and the
// down-payment total. A movement without a VAT account or without a readable detail is dropped
// silently.
void TUVABerechnung::verarbeiteKontoBewegung(TBaseKontoBewegung& kb)
{
    TUVAData& d = FUVAData;
    if (kb.fUVA_Konto_ID == 0)
        return;
    THausfinanzamt* hf = d.Hausfinanzamt();
    // One-stop-shop movements belong to the OSS return, unless this is one of its offices.
    const bool ossAmt = FOSSAmt;
    TUVADetail* det = detail(kb.fUVA_Detail_ID);
    if (!det)
        return;
    if (!ossAmt && det->LSteuer_Art_Nr() == suUmsatzsteuer) {
        const QString uid = kb.LUIDNR().trimmed().toUpper();
        if (uid == QLatin1String("MOSS"))
            return;
        if (uid == QLatin1String("EUOSS")) {
            // At an ordinary office a MOSS movement is left out in any case. An EUOSS movement
            // stays only if this is the company's own tax office and the movement names no other
            // office concerned; without company master data it is left out too.
            const bool eigenes = firmenStamm && int32_t(firmenStamm->fHausfinanzamt_ID) == int32_t(hf->fID);
            if (!eigenes || kb.fEUOSS_Betr_Hausf_ID != 0)
                return;
        }
    }
    if (d.NurUmNachbuchungen) {
        if (!FKopf) {
            FKopf = std::make_unique<TBaseJournalHeader>();
            FKopf->GetPB()->SetStatusFilter({4, 9});
        }
        // The answer is kept per voucher, because a voucher can have several movements and each
        // would otherwise read the header and the voucher type again. If either record cannot be
        // read, the voucher does not count as a rebooking and its movements are skipped.
        auto gelesen = FKopfUmbuchung.find(kb.fJouHead_ID);
        if (gelesen == FKopfUmbuchung.end()) {
            FKopf->SetKeyID(kb.fJouHead_ID);
            FKopf->GetPB()->Curr();
            bool um = false;
            if (FKopf->GetPB()->status() == 0) {
                TBaseBelegart art;
                art.GetPB()->SetStatusFilter({4, 9});
                art.SetKeyID(FKopf->fBelegart_ID);
                art.GetPB()->Curr();
                um = art.GetPB()->status() == 0 && art.fUm_Und_Nachbuchungen;
            }
            gelesen = FKopfUmbuchung.emplace(kb.fJouHead_ID, um).first;
        }
        if (!gelesen->second)
            return;
    }
    // Ends the whole calculation, not just this movement, since a return with a part missing would
    // look complete. The voucher is read here only for its number and date in the message.
    if (!d.Probedruck && FUnverarbeitet.count(kb.fJouHead_ID) != 0) {
        TBaseJournalHeader kopf;
        kopf.GetPB()->SetStatusFilter({4, 9});
        kopf.SetKeyID(kb.fJouHead_ID);
        kopf.GetPB()->Curr();
        throw EUVAVerarbeitenException(
            QStringLiteral("Beleg %1 vom %2").arg(kopf.LBelegnummer_Alt().trimmed(), kopf.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")))
            + QStringLiteral("\r\n") + QStringLiteral(" noch nicht verarbeitet!") + QStringLiteral("\r\n")
            + QStringLiteral("Bitte den entsprechenden Zeitraum unter \"Buchen/Buchungen verarbeiten\" abschließen."));
    }
    // The full movement record is built on first need and at most once per call. The levy test,
    // the search for the counter account and the currency conversion share it; the reference must
    // not outlive this call.
    std::unique_ptr<TKontoBewegung> kopie;
    const TVolleBewegung voll = [&]() -> TKontoBewegung& {
        if (!kopie) {
            kopie = std::make_unique<TKontoBewegung>();
            kb.AssignTo(kopie.get());
        }
        return *kopie;
    };
    // Only the chamber levy wanted: a movement not subject to it adds to no rebooking line. It
    // is decided before the movement's amounts are worked out.
    const bool zurUmbuchung = !d.isKammerUmlage || voll().LIstKammerumlage();
    const TMwstart art = det->LMwst_Art_Nr();
    // Input tax on the debit side and output tax on the credit side count positive.
    const int vorzeichen = ((art == maVorsteuer) != bool(kb.fSollbuchung)) ? -1 : 1;
    TUVADetail* zaehlt = det;
    // The amount is tested with its sign applied: output tax of 20 booked on the debit side counts
    // as -20. Such a negative reverse charge amount goes to the correction detail when the counter
    // account is not entitled to deduction, by its own flag or by its detail, and the booking text
    // does not contain STORNO. Without a correction detail it stays where it was.
    if (istReverseChargeUst(det->LSteuer_Art_Nr()) && Currency(kb.fMwst_KB) * int64_t(vorzeichen) < Currency()) {
        auto gegen = voll().CreateGegenKto2();
        bool nichtAbzugsfaehig = false;
        if (gegen) {
            nichtAbzugsfaehig = gegen->fNichtVstAbzugsberch;
            if (TUVADetail* gd = detail(gegen->fUVA_Detail_ID))
                nichtAbzugsfaehig = nichtAbzugsfaehig || gd->LSteuer_Art_Nr() == svNichtVSTabzugsb;
        }
        if (nichtAbzugsfaehig) {
            TBaseJournalZeile zeile;
            zeile.GetPB()->SetStatusFilter({4, 9});
            zeile.SetKeyID(kb.fJouZeile_ID);
            zeile.GetPB()->Curr();
            if (!zeile.LBuchungstext().toUpper().contains(QLatin1String("STORNO")))
                if (TUVADetail* b = berichtigungsDetail())
                    zaehlt = b;
        }
    }
    const TBetragsteile teile = betragsteile(kb, voll, vorzeichen);
    // The reconciliation receives the amounts converted at the month's end, the rebooking lines
    // those converted by Umrechnen. It is also fed when the levy test keeps the movement out of
    // the rebooking lines.
    verpDatenAddieren(kb, *zaehlt, teile.nettoVerp, teile.mwstVerp, vorzeichen);
    if (zurUmbuchung)
        addUmbuchung(kb, *zaehlt, art, teile.netto, teile.mwst);
    addAkonto(kb, teile, vorzeichen);
}

// Returns net and tax in two versions, one for the return and one for the reconciliation, both
// signed. They differ only for a movement in another currency; with no currency set on the return
// or on the movement, the booked amounts are used for both.
TUVABerechnung::TBetragsteile TUVABerechnung::betragsteile(TBaseKontoBewegung& kb, const TVolleBewegung& voll, int vorzeichen)
{
    TBetragsteile t;
    const TWaehrungDaten* heim = FUVAData.Waehrung();
    t.netto[0] = Currency(kb.fNetto_KB);
    t.netto[1] = Currency(kb.fNetto_KB_Euro);
    t.netto[2] = Currency(kb.fNetto_KB_Fremd);
    t.mwst[0] = Currency(kb.fMwst_KB);
    t.mwst[1] = Currency(kb.fMwst_KB_Euro);
    t.mwst[2] = Currency(kb.fMwst_KB_Fremd);
    if (heim && kb.fWaehrung_1_ID != 0 && int32_t(kb.fWaehrung_1_ID) != heim->ID) {
        // A movement in another currency than the return's. The record class of movements
        // answers what the bare row cannot.
        TKontoBewegung& v = voll();
        const TDateTime monatsende = UVAMonatsende(kb.LBelegdatum());
        for (auto [teile, verp, betrag] : {std::tuple{&t.netto, &t.nettoVerp, v.LNetto_Betrag()},
                                           std::tuple{&t.mwst, &t.mwstVerp, v.LMwst_Betrag()}}) {
            if (!betrag)
                continue;
            // Two separate copies, because each conversion changes its record in place; the second
            // one must start from the booked amount and not from the result of the first.
            TbetragRec b(*betrag);
            b.Umrechnen(heim);
            TbetragRec m(*betrag);
            UmrechnenZumMonatsende(m, heim, monatsende);
            teileAus(*teile, b);
            teileAus(*verp, m);
        }
    } else {
        std::copy(std::begin(t.netto), std::end(t.netto), t.nettoVerp);
        std::copy(std::begin(t.mwst), std::end(t.mwst), t.mwstVerp);
    }
    // The sign is applied last and once to all twelve values, so the conversion works on the
    // amounts as booked.
    for (Currency* teil : {t.netto, t.mwst, t.nettoVerp, t.mwstVerp})
        for (int i = 0; i < 3; ++i)
            teil[i] = teil[i] * int64_t(vorzeichen);
    return t;
}

// Finds the line by account, rate and detail in ulaAlle and uses its index for the other two
// views. That holds only while lines are added to all three views together; adding to or removing
// from a single one would assign amounts to the wrong account.
void TUVABerechnung::addUmbuchung(TBaseKontoBewegung& kb, TUVADetail& det, TMwstart art, const Currency (&netto)[3],
                                  const Currency (&mwst)[3])
{
    TUVAData& d = FUVAData;
    const TWaehrungDaten* heim = d.Waehrung();
    const Currency satz(kb.fMwst_Prozent);
    Liste& alle = FListen[ulaAlle][art];
    size_t index = alle.size();
    for (size_t i = 0; i < alle.size(); ++i) {
        const TUmbuchungsDaten& it = *alle[i];
        if (it.Konto_ID == int32_t(kb.fKonto_ID) && it.MwstProzent == satz && it.UVA_Detail
            && int32_t(it.UVA_Detail->fID) == int32_t(det.fID)) {
            index = i;
            break;
        }
    }
    if (index == alle.size()) {
        for (TUmbListArt ula : {ulaAlle, ulaPositiv, ulaNegativ}) {
            auto item = std::make_unique<TUmbuchungsDaten>(heim);
            item->Konto_ID = kb.fKonto_ID;
            item->MwstProzent = satz;
            item->UVA_Detail = std::make_unique<TUVADetail>();
            det.AssignTo(item->UVA_Detail.get());
            // The id is set explicitly because the search above and the group key both compare it;
            // without it the next movement might not find this line.
            item->UVA_Detail->fID = det.fID;
            FListen[ula][art].push_back(std::move(item));
        }
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(kb.fKonto_ID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0)
            for (TUmbListArt ula : {ulaAlle, ulaPositiv, ulaNegativ})
                FListen[ula][art].back()->Ktonr = k.LKtonr().trimmed();
    }
    auto add = [&](TUmbListArt ula) {
        TUmbuchungsDaten& it = *FListen[ula][art][index];
        dazu(it.Basis, netto[0], netto[1], netto[2]);
        dazu(it.Betrag, mwst[0], mwst[1], mwst[2]);
    };
    // The side by the return's figure, the one the form fields add up.
    add(ulaAlle);
    // The net amount picks the side, and the tax decides only when net is zero. Net 100 with tax
    // 20 goes to the positive view, net 0 with tax -0.01 to the negative one, and so does a
    // movement with both at zero.
    const Currency n = UVAWert(netto);
    if (n > Currency())
        add(ulaPositiv);
    else if (n < Currency())
        add(ulaNegativ);
    else
        add(UVAWert(mwst) > Currency() ? ulaPositiv : ulaNegativ);
}

// Tells whether a customer's down payment was still without an invoice in the period it was paid.
// Movements of the open item are split into the payment from this voucher and the invoices. Items
// of other account types, items without such a payment and tax-free or non-taxable details give
// false.
bool TUVABerechnung::istAkontoOffen(TBaseKontoBewegung& kb)
{
    if (kb.fAkonto_OP_Header_ID == 0)
        return false;
    TBaseOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyID(kb.fAkonto_OP_Header_ID);
    op.GetPB()->Curr();
    if (op.GetPB()->status() != 0 || op.LKontoart_Nr() != kaKundenkonto)
        return false;
    int32_t zahlungsPeriode = -1;
    std::vector<int32_t> rechnungsPerioden;
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyKonto(op.fID, 0, 0);
    for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fOPHeader_ID == op.fID; ob.GetPB()->Next()) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyID(ob.fKontoBew_ID);
        m.GetPB()->Curr();
        if (m.GetPB()->status() != 0)
            continue;
        if (ob.LBuchvorgang_Nr() == bvZahlung && m.fJouHead_ID == kb.fJouHead_ID)
            zahlungsPeriode = m.fMwst_Periode;
        else if (ob.LBuchvorgang_Nr() == bvOhneZahlung)
            rechnungsPerioden.push_back(m.fMwst_Periode);
    }
    if (zahlungsPeriode < 0)
        return false;
    const TUVADetail* det = detail(kb.fUVA_Detail_ID);
    if (det && (det->LSteuer_Art_Nr() == suSteuerfrei || det->LSteuer_Art_Nr() == suNichtSteuerbar))
        return false;
    // Each invoice must lie in a later period than the payment. A payment in 202302 with invoices
    // in 202303 and 202305 is open; an invoice in 202302 makes it false. With no invoice at all
    // the test holds.
    return std::all_of(rechnungsPerioden.begin(), rechnungsPerioden.end(), [&](int32_t p) { return p > zahlungsPeriode; });
}

void TUVABerechnung::addAkonto(TBaseKontoBewegung& kb, const TBetragsteile& teile, int vorzeichen)
{
    TUVAData& d = FUVAData;
    if (!d.AkontoSumme() || !istAkontoOffen(kb))
        return;
    // The net amount at the rate of the document month's last day, as in the reconciliation,
    // but signed by the side alone: a debit counts negative.
    const int64_t s = (kb.fSollbuchung ? -1 : 1) * int64_t(vorzeichen);
    // The amounts already carry the sign, so multiplying by it again cancels it and leaves the
    // side alone. An input tax movement on the credit side has the sign -1: its net of 100 arrives
    // as -100, s is -1, and 100 is added.
    dazu(*d.AkontoSumme(), teile.nettoVerp[0] * s, teile.nettoVerp[1] * s, teile.nettoVerp[2] * s);
}

// Sets the tax of the lines in all three views. Lines with rate zero and booked input tax keep the
// booked amount; output tax and computed input tax are worked out from base and rate.
void TUVABerechnung::berechneMwst()
{
    const bool deutsch = FUVAData.Landesregel() == lrDeutschland && FUVAData.von / 100 >= 2007;
    const QString stnr = FUVAData.Hausfinanzamt()->LSteuernummer().trimmed().toUpper();
    const bool ganz = deutsch && stnr != QLatin1String("EUOSS") && stnr != QLatin1String("MOSS");
    // Kept for gruppenRundung, which must round its bases in the same way; this method therefore
    // has to run first.
    FGanzeEinheiten = ganz;
    for (auto& sicht : FListen)
        for (TMwstart art : kArten)
            for (auto& it : sicht[art]) {
                const bool gebucht = it->MwstProzent == Currency()
                    || (art == maVorsteuer && !(it->UVA_Detail && istBerechneteVorsteuer(*it->UVA_Detail)));
                if (gebucht) {
                    it->MwstBerechnet = it->Betrag;
                    continue;
                }
                Currency b[3] = {it->Basis.InternBetragPri(), it->Basis.InternBetragEuro(), it->Basis.InternBetragF()};
                // German returns from 2007 on, except those of the one-stop-shop offices, tax the
                // base in whole units. A base of 100.60 at 19% counts as 101 and gives 19.19.
                if (ganz)
                    for (Currency& c : b)
                        c = ganzeEinheit(c);
                it->MwstBerechnet.SetInternBetragPri(UVASteuer(b[0], it->MwstProzent));
                it->MwstBerechnet.SetInternBetragEuro(UVASteuer(b[1], it->MwstProzent));
                it->MwstBerechnet.SetInternBetragF(UVASteuer(b[2], it->MwstProzent));
            }
}

// Lines with the same key are rounded as one group. Normally that is one detail at one rate; under
// the Austrian rule several details share a group. Output tax codes 1 and 2 at 20% get the same
// key, while code 1 at 10% gets another one, because the raw rate is part of it.
QString TUVABerechnung::gruppenSchluessel(const TUmbuchungsDaten& it) const
{
    int64_t gruppe = it.UVA_Detail ? int64_t(it.UVA_Detail->fID) : 0;
    if (FUVAData.Landesregel() == lrOesterreich && it.UVA_Detail) {
        const int code = it.UVA_Detail->fCode;
        const TMwstart art = it.UVA_Detail->LMwst_Art_Nr();
        if (art == maUmsatzsteuer && (code == 1 || code == 2 || code == 11))
            gruppe = -1;
        else if (art == maUmsatzsteuer && (code == 40 || code == 47 || code == 48))
            gruppe = -2;
        else if (art == maVorsteuer && (code == 10 || code == 47 || code == 48))
            gruppe = -11;
    }
    return QString::number(gruppe) + u'|' + QString::number(it.MwstProzent.Raw());
}

void TUVABerechnung::gruppenRundung()
{
    // The positive and negative views are handled before ulaAlle, because its last step reads
    // their corrected tax.
    for (TMwstart art : kArten)
        for (TUmbListArt ula : {ulaPositiv, ulaNegativ, ulaAlle}) {
            Liste& liste = FListen[ula][art];
            std::vector<bool> erledigt(liste.size(), false);
            // The first line of a group collects the group's sums and marks its members as done.
            // Suppose tax is rounded to cents: three lines with a base of 0.02 at 20% give 0.00
            // each, but the group's base of 0.06 gives 0.01, so the first line takes the missing
            // 0.01.
            for (size_t i = 0; i < liste.size(); ++i) {
                TUmbuchungsDaten& erstes = *liste[i];
                if (erledigt[i] || erstes.MwstProzent == Currency())
                    continue;
                if (art == maVorsteuer && !(erstes.UVA_Detail && istBerechneteVorsteuer(*erstes.UVA_Detail)))
                    continue;
                const QString schluessel = gruppenSchluessel(erstes);
                Currency basis[3], mwst[3];
                for (size_t j = i; j < liste.size(); ++j) {
                    TUmbuchungsDaten& it = *liste[j];
                    if (erledigt[j] || it.MwstProzent == Currency() || gruppenSchluessel(it) != schluessel)
                        continue;
                    if (art == maVorsteuer && !(it.UVA_Detail && istBerechneteVorsteuer(*it.UVA_Detail)))
                        continue;
                    erledigt[j] = true;
                    basis[0] += it.Basis.InternBetragPri();
                    basis[1] += it.Basis.InternBetragEuro();
                    basis[2] += it.Basis.InternBetragF();
                    mwst[0] += it.MwstBerechnet.InternBetragPri();
                    mwst[1] += it.MwstBerechnet.InternBetragEuro();
                    mwst[2] += it.MwstBerechnet.InternBetragF();
                }
                // The group's tax is the rounded tax of its total base; the first item takes the
                // difference. A German base counts in whole euros here too, as on the form.
                if (FGanzeEinheiten)
                    for (Currency& c : basis)
                        c = ganzeEinheit(c);
                dazu(erstes.MwstBerechnet, UVASteuer(basis[0], erstes.MwstProzent) - mwst[0],
                     UVASteuer(basis[1], erstes.MwstProzent) - mwst[1], UVASteuer(basis[2], erstes.MwstProzent) - mwst[2]);
                if (ula == ulaAlle && FUVAData.PlusMinusTrennenBei090) {
                    // For input tax code 25 the sign is turned before the test, so there a
                    // positive base triggers the replacement; elsewhere a negative base does.
                    const int faktor = (art == maVorsteuer && erstes.UVA_Detail && erstes.UVA_Detail->fCode == 25) ? -1 : 1;
                    if (UVAWert(basis) * int64_t(faktor) < Currency()) {
                        // Detail and rate are the same at one index in the three views, so a group
                        // begins at the same index in each and line i already holds its
                        // corrections there. The tax in ulaAlle is then the sum of the two sides
                        // instead of the tax on the balance.
                        TbetragRec s(FListen[ulaPositiv][art][i]->MwstBerechnet);
                        dazu(s, FListen[ulaNegativ][art][i]->MwstBerechnet);
                        erstes.MwstBerechnet = s;
                    }
                }
            }
        }
}

// Adds the tax of ulaAlle to the totals, with input tax reducing the overall sum: output tax of
// 200 and input tax of 50 give 150. With the split active it also makes the two sides add up to
// ulaAlle.
void TUVABerechnung::berechneSummen()
{
    TUVAData& d = FUVAData;
    for (TMwstart art : kArten) {
        Liste& alle = FListen[ulaAlle][art];
        for (size_t i = 0; i < alle.size(); ++i) {
            const TbetragRec& m = alle[i]->MwstBerechnet;
            if (art == maVorsteuer) {
                dazu(*d.SummeV(), m);
                dazu(*d.Summe(), -m.InternBetragPri(), -m.InternBetragEuro(), -m.InternBetragF());
            } else {
                dazu(*d.SummeU(), m);
                dazu(*d.Summe(), m);
            }
            if (!d.PlusMinusTrennenBei090)
                continue;
            TbetragRec& pos = FListen[ulaPositiv][art][i]->MwstBerechnet;
            TbetragRec& neg = FListen[ulaNegativ][art][i]->MwstBerechnet;
            const Currency dp = m.InternBetragPri() - pos.InternBetragPri() - neg.InternBetragPri();
            const Currency de = m.InternBetragEuro() - pos.InternBetragEuro() - neg.InternBetragEuro();
            const Currency df = m.InternBetragF() - pos.InternBetragF() - neg.InternBetragF();
            // The leftover goes to the negative side, or to the positive one if the negative is
            // zero in all parts. With 10.01 in total, 12.00 positive and -2.00 negative, the
            // difference of 0.01 turns the negative side into -1.99.
            dazu(istNull(neg) ? pos : neg, dp, de, df);
        }
    }
}

// Compares the tax of certain details with the part booked at the expected rates and asks the user
// about a remainder. It reads finished sums, so the return must have been calculated first.
void TUVABerechnung::CheckFalscherProzentsatz()
{
    TUVAData& d = FUVAData;
    const int jahr = d.von / 100;
    TBaseHausfinanzamtBJ* bj = d.HausfinanzamtBJ();
    const bool vereinnahmt2022 = jahr == 2022 && bj && bj->LUST_Version_Nr() == uvVereinnahmt;
    const QString raten = (jahr == 2020 || jahr == 2021 || vereinnahmt2022) ? QStringLiteral(", 5") : QString();
    const QString schluss = QStringLiteral("\r\nDie UVA kann deshalb nicht korrekt abgegeben werden!\r\nTrotzdem fortfahren?");
    // Returning from here means the user wants to go on; any answer but yes leaves the whole check
    // by an exception.
    auto fragen = [](const QString& text) {
        if (UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) != mrYes)
            throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser"));
    };
    auto S = [&](int rate, int code) { return d.SummeUVADetail(true, ulaAlle, Currency(rate), code, maUmsatzsteuer); };
    if (d.BerechneUVAKennzeichen(true, 998) != Currency())
        fragen(QStringLiteral("Es existieren Buchungen mit UVA-Detail Code U1 \"(022,029,025,037,009) Umsatzsteuer\" welche nicht mit 20, 10, 12, 13, 7")
               + raten + QStringLiteral(" oder 19% gebucht wurden.") + schluss);
    if (d.BerechneUVAKennzeichen(true, 898) != Currency())
        fragen(QStringLiteral("Es existieren Buchungen mit UVA-Detail Code U2 \"(022,029,025,037,009) Eigenverbrauch\" welche nicht mit 20, 10, 12, 13, 7")
               + raten + QStringLiteral(" oder 19% gebucht wurden.") + schluss);
    // The rate -1 stands for the sum over the rates. With 100 in total, 60 at 10% and 30 at 8%, a
    // rest of 10 remains and the question appears.
    if (S(-1, 3) - S(10, 3) - S(8, 3) != Currency())
        fragen(QStringLiteral("Es existieren Buchungen mit UVA-Detail Code U3 \"(052,038) pauschalierte Landwirte\" welche nicht mit 10 oder 8% gebucht wurden.")
               + schluss);
    const struct {
        int code;
        const char* text;
    } erwerbe[] = {{40, "UE40 \"(072,073, 088, 010) Umsatzsteuer aus dem innergemeinschaftliche Erwerb\""},
                   {47, "UE47 \"(072,073, 088, 010) Umsatzsteuer aus dem innergemeinschaftliche Erwerb zu KZ 027\""},
                   {48, "UE48 \"(072,073, 088, 010) Umsatzsteuer aus dem innergemeinschaftliche Erwerb zu KZ 028\""}};
    for (const auto& e : erwerbe) {
        Currency rest = S(-1, e.code);
        for (int r : {0, 20, 10, 13, 5, 19})
            rest -= S(r, e.code);
        if (rest != Currency())
            fragen(QStringLiteral("Es existieren Buchungen mit UVA-Detail Code ") + QString::fromUtf8(e.text)
                   + QStringLiteral(" welche nicht mit 20, 10, 0, 13 oder 19% gebucht wurden.") + schluss);
    }
}

// Sends one movement through the same filters as a full run and reports whether it left anything
// in the reconciliation data. Sums and reconciliation data are cleared first, so a call on an
// object holding a finished return destroys that result.
bool TUVABerechnung::ZaehltBewegung(TBaseKontoBewegung& kb)
{
    FUVAData.NeueSummen();
    UVAVerpDatenLeeren();
    verarbeiteKontoBewegung(kb);
    return !UVAVerpDaten.empty();
}

// Uses a calculation object of its own, set to the movement's tax office and period, so no running
// return is touched. A movement without an office, or with one that cannot be read, does not
// count.
bool IstUVAKontoBewegung(TBaseKontoBewegung& kb)
{
    if (kb.fMwst_Hausf_ID == 0)
        return false;
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyID(kb.fMwst_Hausf_ID);
    hf.GetPB()->Curr();
    if (hf.GetPB()->status() != 0)
        return false;
    TUVABerechnung b;
    b.UVARecord().SHausfinanzamt(&hf);
    b.UVARecord().von = b.UVARecord().bis = kb.fMwst_Periode;
    // As a trial print the check passes over the test for unprocessed vouchers, so the question
    // can be asked before a voucher is processed.
    b.UVARecord().Probedruck = true;
    return b.ZaehltBewegung(kb);
}

// Computes a full return for each other tax office of the client and hangs it on this one. Earlier
// results are dropped first, also for a consolidation client, which then adds none.
void TUVABerechnung::AddAndereUva()
{
    TUVAData& d = FUVAData;
    d.AlleAnderenUVA().clear();
    if (IstKonsolidierungsmandant())
        return;
    std::vector<int32_t> andere;
    TBaseHausfinanzamt h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (int32_t(h.fID) != int32_t(d.Hausfinanzamt()->fID))
            andere.push_back(h.fID);
    // The ids were collected beforehand, so the nested calculations run after the pass over the
    // tax office table has ended.
    for (int32_t id : andere) {
        TBaseHausfinanzamt o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyID(id);
        o.GetPB()->Curr();
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyID(o.fNation_ID);
        n.GetPB()->Curr();
        const TLandesregel regel = n.GetPB()->status() == 0 ? n.LInterne_Zuordnung_Nr() : lrKeine;
        // An office whose nation follows the same rule as this return stops the calculation with
        // an exception. A nation that cannot be read counts as lrKeine.
        if (regel == d.Landesregel())
            throw Exception(QStringLiteral("Nation ") + n.LBezeichnung().trimmed() + QStringLiteral(" und Nation ")
                            + d.NationName() + QStringLiteral(" haben die selbe Landesregel: ")
                            + QString::number(int(regel)) + QStringLiteral(" !"));
        // The nested object has its own lists, sums and caches and takes over only the settings
        // copied here; a new setting that should apply to the other offices must be added to them.
        // It joins the list, which then owns it, after its calculation succeeded, so an exception
        // leaves no half-finished return behind.
        auto b = std::make_unique<TUVABerechnung>();
        TUVAData& a = b->UVARecord();
        a.isZM = d.isZM;
        a.InEURDrucken = d.InEURDrucken;
        a.SHausfinanzamt(&o);
        a.von = d.von;
        a.bis = d.bis;
        a.isKammerUmlage = d.isKammerUmlage;
        a.Stapeldruck = d.Stapeldruck;
        a.WaehrungIE = d.WaehrungIE;
        a.Jahreserklaerung = d.Jahreserklaerung;
        a.Probedruck = d.Probedruck;
        a.Monatssumme = d.Monatssumme;
        b->Umb_MitDruck = Umb_MitDruck;
        b->Umb_DruckAufBilschirm = Umb_DruckAufBilschirm;
        b->BerechneUVA();
        d.AlleAnderenUVA().push_back(std::move(b));
    }
}
