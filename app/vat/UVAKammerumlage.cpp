// The chamber levy of a return: its base from the input tax of the quarter (or of the year so far
// for the band method), the levy by a per-mille rate or by degressive bands.
#include "app/vat/UVABerechnung.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/SharedMandantKl.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>

#include <unordered_map>

namespace {

// Works out the levy of one return and leaves base, levy and band figures in FUVAData.
// berechneKammerumlage decides whether a levy is due for the period, collects the input tax
// bookings into the base, and then either applies the per-mille rate or hands the base to
// BerechneKUNeu. The band method works on the year so far, so BerechneKUNeu first has
// BerechneKUBisherBezahlt total what earlier returns carried, and the caller deducts that total
// afterwards. Halves are rounded away from zero on 128-bit products, so -25 over 10 gives -3.
Currency halbWeg(__int128 raw, __int128 teiler)
{
    const bool neg = raw < 0;
    const __int128 a = neg ? -raw : raw;
    const __int128 q = (a + teiler / 2) / teiler;
    return Currency::FromRaw(int64_t(neg ? -q : q));
}

} // namespace

// Reads the returns of the year's earlier months and adds up the amounts in those of their six
// extra slots whose code is "KU". Months without a readable return are skipped. The sum is also
// kept in KUNeuInfo_BisherBezahl, which the levy calculation reads later.
Currency TUVABerechnung::BerechneKUBisherBezahlt()
{
    TUVAData& d = FUVAData;
    Currency summe;
    std::unordered_map<int32_t, bool> istKU;
    // Each ID is looked up once and the answer kept, since the same few recur in the slots of up
    // to eleven months. A record that can't be read counts as not "KU".
    auto ku = [&](int32_t id) {
        if (id == 0)
            return false;
        auto it = istKU.find(id);
        if (it == istKU.end()) {
            TBaseSelbstbemkennzeichen k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyID(id);
            k.GetPB()->Curr();
            it = istKU.emplace(id, k.GetPB()->status() == 0 && k.LShort().trimmed() == QLatin1String("KU")).first;
        }
        return it->second;
    };
    // With bis = 202409 this runs from 202401 to 202408; the return's own last month is left out,
    // and a January return has nothing to add.
    for (int32_t p = (d.bis / 100) * 100 + 1; p < d.bis; ++p) {
        TUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyPeriode(d.Hausfinanzamt()->fID, p);
        u.GetPB()->Curr();
        if (u.GetPB()->status() != 0)
            continue;
        const int32_t kennz[] = {u.fSelbstbemKennz1_ID, u.fSelbstbemKennz2_ID, u.fSelbstbemKennz3_ID,
                                 u.fSelbstbemKennz4_ID, u.fSelbstbemKennz5_ID, u.fSelbstbemKennz6_ID};
        // The slot index doubles as the UVASatzGruppe value, so the order of kennz has to follow
        // that enumeration.
        for (int i = 0; i < 6; ++i)
            if (ku(kennz[i]))
                summe += UVASatzBetrag(u, UVASatzGruppe(i), d.Waehrung());
    }
    d.KUNeuInfo_BisherBezahl = summe;
    return summe;
}

// Cuts the base into slices between the thresholds and taxes each at its own reduced rate. With
// thresholds 100 and 300, a base of 250 puts 100 in the first band and 150 in the second. The
// result is the gross levy, before what was already paid. HausfinanzamtBJ must exist; the caller
// makes sure through baender.
Currency TUVABerechnung::BerechneKUNeu(Currency basis, bool mitInfo)
{
    TUVAData& d = FUVAData;
    BerechneKUBisherBezahlt();
    TBaseHausfinanzamtBJ* bj = d.HausfinanzamtBJ();
    const Currency schwelle[5] = {Currency(bj->fSchwellenwert_1), Currency(bj->fSchwellenwert_2), Currency(bj->fSchwellenwert_3),
                                  Currency(bj->fSchwellenwert_4), Currency(bj->fSchwellenwert_5)};
    const Currency reduzierung[5] = {Currency(bj->fReduzierung_1), Currency(bj->fReduzierung_2), Currency(bj->fReduzierung_3),
                                     Currency(bj->fReduzierung_4), Currency(bj->fReduzierung_5)};
    const Currency prozent(bj->fKammerumlage_Prozent);
    Currency brutto;
    Currency rest = basis;
    for (int i = 0; i < 6; ++i) {
        // A band reaches from the threshold below to its own; the last one has no upper end.
        Currency breite = i < 5 ? schwelle[i] - (i > 0 ? schwelle[i - 1] : Currency()) : Currency();
        // A threshold that is unset or not above the one before it also opens the band upwards, so
        // the rest of the base lands there and the loop ends.
        if (breite <= Currency())
            breite = Currency(int64_t(999999999));
        const Currency reduktion = i == 0 ? Currency() : reduzierung[i - 1];
        const Currency band = rest <= breite ? rest : breite;
        rest -= band;
        // rate x (100 - reduction) / 100, kept with four decimals.
        const Currency satz = halbWeg(__int128(prozent.Raw()) * (Currency(100) - reduktion).Raw(), __int128(Currency::Scale) * 100);
        const Currency levy = UVASteuer(band, satz);
        brutto += levy;
        if (mitInfo) {
            d.KUNeuInfo_Bemessung[size_t(i)] = band;
            d.KUNeuInfo_Prozent[size_t(i)] = satz;
            d.KUNeuInfo_Betrag[size_t(i)] = levy;
        }
        // A zero or negative base is used up by the first band, at the unreduced rate.
        if (rest <= Currency())
            break;
    }
    return brutto;
}

void TUVABerechnung::berechneKammerumlage()
{
    TUVAData& d = FUVAData;
    THausfinanzamt* hf = d.Hausfinanzamt();
    const bool quartalsende = d.bis % 100 % 3 == 0 && !d.Jahreserklaerung;
    if (!quartalsende && !d.Jahreserklaerung && !d.KammerumlageBenutzerBisDatum)
        return;
    WaitIndicator().Info(0, QStringLiteral("Berechne Kammerumlage..."));
    TBaseHausfinanzamtBJ* bj = d.HausfinanzamtBJ();
    const bool baender = bj && Currency(bj->fKammerumlage_Prozent) != Currency();
    // The per-mille method covers the quarter: bis = 202406 starts at 202404. The bands need the
    // whole year from January, because their thresholds apply to the accumulated base.
    int32_t erste = d.bis - 2;
    if (baender)
        erste = (d.bis / 100) * 100 + 1;
    else if (d.Jahreserklaerung || d.KammerumlageBenutzerBisDatum)
        erste = d.von;
    const int32_t start = d.von;
    TbetragRec& basis = *d.KammerumlageFuerUVA();
    if (IstKonsolidierungsmandant()) {
        // The members' lists gave the base; only the bands turn it into a levy here.
        if (baender) {
            d.IstKUNeu = true;
            d.KammerumlageFuerUVA_Berechnet_Orig = BerechneKUNeu(UVAWert(basis), true);
            *d.KammerumlageFuerUVA_Berechnet() = UVABetrag(d.KammerumlageFuerUVA_Berechnet_Orig - d.KUNeuInfo_BisherBezahl, d.Waehrung());
        }
        return;
    }
    Currency anfang, befreit;
    std::unordered_map<int32_t, bool> bereichZaehlt;
    auto bereich = [&](int32_t id) {
        auto it = bereichZaehlt.find(id);
        if (it == bereichZaehlt.end()) {
            TBaseMwstBereich b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyID(id);
            b.GetPB()->Curr();
            it = bereichZaehlt.emplace(id, b.GetPB()->status() == 0 && b.fKammerumlage).first;
        }
        return it->second;
    };
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    const int32_t hfID = hf->fID;
    kb.SetKeyAlle_Mwst_Buchungen(hfID, maVorsteuer, 0, erste, 0, Currency(), 0, 0);
    kb.GetPB()->Get(9);
    while (kb.GetPB()->status() == 0 && int32_t(kb.fMwst_Hausf_ID) == hfID && kb.LMwst_Art_Nr() == maVorsteuer) {
        const int32_t periode = kb.fMwst_Periode;
        // The walk relies on the key running by detail and then period. Seeking ahead within the
        // same detail skips the months before the range unread.
        if (periode < erste) {
            kb.SetKeyAlle_Mwst_Buchungen(hfID, maVorsteuer, kb.fUVA_Detail_ID, erste, 0, Currency(), 0, 0);
            kb.GetPB()->Get(9);
            continue;
        }
        // Nothing later in this detail can fall in the range, so the walk moves on to the next
        // detail ID.
        if (periode > d.bis) {
            kb.SetKeyAlle_Mwst_Buchungen(hfID, maVorsteuer, kb.fUVA_Detail_ID + 1, 0, 0, Currency(), 0, 0);
            kb.GetPB()->Get(9);
            continue;
        }
        // The quarter's earlier months are outside the return's scan: their movements get their
        // VAT area here, or the levy would miss them.
        repariereMwstBereich(kb);
        // Only the movements that carry the tax count, as in the return; the net side carries
        // the same tax amount once more.
        if (kb.fUVA_Konto_ID == 0) {
            kb.GetPB()->Next();
            continue;
        }
        TUVADetail* det = detail(kb.fUVA_Detail_ID);
        const TDateTime tag = TDateTime::EncodeDate(periode / 100, periode % 100, 1);
        if (det && det->KammerumlageDatum(tag) && bereich(kb.fMwst_Bereich_ID)) {
            TKontoBewegung voll;
            kb.AssignTo(&voll);
            // The tax in the return's currency, as the return's own figures take it.
            const Currency steuer = UVAWert(betragsteile(kb, [&]() -> TKontoBewegung& { return voll; }, kb.fSollbuchung ? 1 : -1).mwst);
            if (voll.LIstKammerumlage()) {
                // Keeps the part of the yearly base that lies before the return's own period, for
                // the separate opening levy further down.
                if (baender && periode < start)
                    anfang += steuer;
                basis.AddToWEH(steuer, d.Waehrung());
            } else {
                befreit += steuer;
            }
        }
        kb.GetPB()->Next();
    }
    d.KammerumlageFuerUVA_Anfang = anfang;
    d.KammerumlageFuerUVA_Befreit = befreit;
    TbetragRec& levy = *d.KammerumlageFuerUVA_Berechnet();
    if (baender) {
        d.IstKUNeu = true;
        // Must run before the deduction in the next statement, as it refreshes
        // KUNeuInfo_BisherBezahl. The later call for the opening part passes false so that the
        // band breakdown stored here stays.
        d.KammerumlageFuerUVA_Berechnet_Orig = BerechneKUNeu(UVAWert(basis), true);
        levy = UVABetrag(d.KammerumlageFuerUVA_Berechnet_Orig - d.KUNeuInfo_BisherBezahl, d.Waehrung());
        d.KammerumlageFuerUVA_Berechnet_Orig_Anfang = BerechneKUNeu(anfang, false);
    } else {
        const Currency promille(hf->fKammerumlage_Prozent);
        const __int128 produkt = __int128(UVAWert(basis).Raw()) * promille.Raw();
        const bool sekundaer = mandantInland && basis.LWaehrungPrimaer() && mandantInland->Waehrung_Sekundaer()
                               && basis.LWaehrungPrimaer()->ID == mandantInland->Waehrung_Sekundaer()->ID
                               && mandantInland->Waehrung_Sekundaer()->ID != mandantInland->WaehrungPrimaerID();
        // Scaled by 10^4 twice and by 1000 for the per mille: cents or whole units.
        const Currency wert = sekundaer ? halbWeg(produkt, __int128(Currency::Scale) * 1000 * 100) * int64_t(100)
                                        : halbWeg(produkt, __int128(Currency::Scale) * 1000 * Currency::Scale) * int64_t(Currency::Scale);
        levy = UVABetrag(Currency::FromRaw(wert.Raw()), d.Waehrung());
    }
    // Without a positive levy the base is cleared too, so the return shows neither.
    if (UVAWert(levy) <= Currency()) {
        levy.SetZero();
        basis.SetZero();
    }
}
