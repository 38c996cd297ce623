/*
 * Takes a cash-basis document and its lines from entry, loading or XML import through VAT and
 * totals to the saved record, the journal posting and its open item. A line's prices pass through
 * its TNettoMwstMgr, and RestoreFromNettoMwstMgr copies them into the record; the header then adds
 * up the lines per VAT rate. After a change to one line the header may leave the spreading of
 * rounding cents pending, and code that reads line VAT settles it first through
 * RundungsdiffAktualisieren. Posting expects a document already saved and is followed by another
 * save, as ImportComplete does it.
 */
#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/EinAusCustomDruckOptionen.h"

#include "base/utils/DivUtils.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSTypes.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/UebersetzungMgr.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlRel.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <QtCore/QStringList>

#include <algorithm>
#include <optional>

namespace {

// The value 100 in Currency's raw units. With four decimals that is 1000000. It is held in 128
// bits so that products of raw values are formed in that width and do not overflow 64 bits.
constexpr __int128 eaHundertRaw = __int128(100) * Currency::Scale;

// Splits the four kinds of entry into two pairs: net and gross on one side, VAT amount and VAT
// rate on the other. LetzteEingabe depends on this split.
bool eaImPaarNettoBrutto(TBetragArt art)
{
    return art == baNetto || art == baBrutto;
}

// a × b / c with every value a Currency, rounded to cents.
Currency eaAnteil(Currency a, Currency b, Currency c)
{
    // The product carries the scale twice and the division by c removes it once, so the quotient
    // is a raw value again. For 50.00 × 20 / 100 that is 500000 × 200000 / 1000000 = 100000, which
    // is 10.00.
    return EARundeAufCent(__int128(a.Raw()) * b.Raw(), c.Raw());
}

// VAT contained in a gross amount: gross / (rate + 100) × rate, rounded to cents.
Currency eaMwstAusBrutto(Currency brutto, Currency prozent)
{
    // For 120.00 at 20 percent: 1200000 × 200000 / (200000 + 1000000) = 200000 raw, which is
    // 20.00. A rate of -100 makes the divisor zero, and EARundeAufCent raises.
    return EARundeAufCent(__int128(brutto.Raw()) * prozent.Raw(), __int128(prozent.Raw()) + eaHundertRaw);
}

// rate × net / 100, rounded to cents.
Currency eaMwstAusNetto(Currency netto, Currency prozent)
{
    // For 99.99 at 20 percent the exact value 19.998 becomes 20.00. Since each line rounds for
    // itself, the sum of line VATs can differ from the VAT of the summed net;
    // UpdateMwstRundungsdiff evens that out.
    return EARundeAufCent(__int128(netto.Raw()) * prozent.Raw(), eaHundertRaw);
}

} // namespace

// Rounds in two steps, first to a whole raw unit (four decimals), then to cents. Both arguments
// must carry their scales so that the quotient is a raw Currency value.
Currency EARundeAufCent(__int128 numeratorRaw, __int128 denominatorRaw)
{
    // The zero test has to come before the integer division, which has no defined result for a
    // zero divisor. Callers with a divisor that may be zero either test it themselves or let this
    // exception pass.
    if (denominatorRaw == 0)
        throw EZeroDivide(QStringLiteral("Division durch Null"));
    return RoundExtC(CurrencyFromRaw128(DivRoundHalfEven(numeratorRaw, denominatorRaw)), 2);
}

TNettoMwstMgr::TNettoMwstMgr()
    : FEingabereihenfolge { baMwstProzent, baMwst, baNetto, baBrutto }
{
}

// Takes the three values as they are stored and recalculates none of them, so an old document
// whose VAT does not match its rate to the cent keeps its amounts. The flag for a fixed rate is
// left as it was, and the check at the end judges the new values by it.
void TNettoMwstMgr::Init(Currency Netto, Currency Mwst, Currency MwstProzent, bool bruttoFirst)
{
    InitEingabereihenfolge(bruttoFirst);
    FNetto = Netto;
    FMwst = Mwst;
    FMwstProzent = MwstProzent;
    BerechneMwstBetragFalsch();
}

// What counts is whether net or gross comes first, because that amount is the one held constant
// when the rate or the VAT changes later. Rate and VAT lead in both orders, which stands for a
// document where nothing has been typed yet.
void TNettoMwstMgr::InitEingabereihenfolge(bool bruttoFirst)
{
    if (bruttoFirst)
        FEingabereihenfolge = { baMwstProzent, baMwst, baBrutto, baNetto };
    else
        FEingabereihenfolge = { baMwstProzent, baMwst, baNetto, baBrutto };
}

// The VAT follows from the net at the present rate, and the gross is not stored but follows from
// both. Net 100.00 at 20 percent gives VAT 20.00. The entry moves to the front of the order, so a
// later change of rate keeps this net.
void TNettoMwstMgr::SetNetto(Currency a)
{
    FNetto = a;
    FMwst = eaMwstAusNetto(FNetto, FMwstProzent);
    UpdateEingabereihenfolge(baNetto);
    BerechneMwstBetragFalsch();
}

// The VAT is taken out of the gross and rounded, and the net is what remains, so net plus VAT
// meets the entered gross exactly. 10.00 at 20 percent gives VAT 1.67 and net 8.33; rounding both
// separately could miss the gross by a cent.
void TNettoMwstMgr::SetBrutto(Currency a)
{
    FMwst = eaMwstAusBrutto(a, FMwstProzent);
    FNetto = a - FMwst;
    UpdateEingabereihenfolge(baBrutto);
    BerechneMwstBetragFalsch();
}

// A VAT typed by hand changes the rate, unless the rate is fixed. If gross was entered later than
// net, the gross stands and the net gives way. Net 100.00 and VAT 20.00 with gross entered last:
// VAT 10.00 makes the net 110.00 and the rate 10 × 100 / 110 = 9.09.
void TNettoMwstMgr::SetMwst(Currency a)
{
    // The former gross has to be read before FMwst is overwritten, since it is made up of the
    // stored net and VAT.
    const Currency bruttoVorher = GetBrutto();
    FMwst = a;
    if (FNetto != Currency(0) && LetzteEingabe(baMwst) == baBrutto)
        FNetto = bruttoVorher - FMwst;
    // The net is tested again because the line above may have brought it to zero. Without a net
    // there is no base for a rate, and the division would raise.
    if (FNetto != Currency(0) && !FMwstProzentFix)
        FMwstProzent = eaAnteil(a, Currency(100), FNetto);
    UpdateEingabereihenfolge(baMwst);
    BerechneMwstBetragFalsch();
}

// Keeps whichever of net and gross was entered last. From net 100.00 and VAT 20.00, a change to 10
// percent gives VAT 10.00 when the net came last, and VAT 10.91 with net 109.09 when the gross
// did.
void TNettoMwstMgr::SetMwstProzent(Currency a)
{
    const Currency bruttoVorher = GetBrutto();
    FMwstProzent = a;
    if (LetzteEingabe(baMwst) == baBrutto) {
        FMwst = eaMwstAusBrutto(bruttoVorher, FMwstProzent);
        FNetto = bruttoVorher - FMwst;
    } else {
        FMwst = eaMwstAusNetto(FNetto, FMwstProzent);
    }
    UpdateEingabereihenfolge(baMwstProzent);
    BerechneMwstBetragFalsch();
}

// Accepts an order only if each of the four kinds occurs exactly once. UpdateEingabereihenfolge
// moves entries around but adds no missing kind, so an incomplete order would stay incomplete and
// LetzteEingabe could miss the true last entry.
void TNettoMwstMgr::SetEingabereihenfolge(const TEingabereihenfolge& value)
{
    for (TBetragArt art : { baNetto, baBrutto, baMwst, baMwstProzent })
        Assert(std::count(value.begin(), value.end(), art) == 1,
            QStringLiteral("Eingabereihenfolge muss jede Betragsart genau einmal enthalten"));
    FEingabereihenfolge = value;
}

// Looks in the pair that art does not belong to: asked with baMwst it answers baNetto or baBrutto,
// whichever was entered more recently. The order is kept with the latest entry first, so the first
// hit is the answer.
TBetragArt TNettoMwstMgr::LetzteEingabe(TBetragArt art) const
{
    const bool nettoBrutto = eaImPaarNettoBrutto(art);
    for (TBetragArt e : FEingabereihenfolge)
        if (eaImPaarNettoBrutto(e) != nettoBrutto)
            return e;
    return baNetto;
}

// Moves art to the front and keeps the others in their sequence: rate, VAT, net, gross becomes
// gross, rate, VAT, net after a gross entry. The new order starts filled with art, so filling goes
// on from index 1.
void TNettoMwstMgr::UpdateEingabereihenfolge(TBetragArt art)
{
    TEingabereihenfolge neu { art, art, art, art };
    size_t n = 1;
    for (TBetragArt e : FEingabereihenfolge)
        if (e != art && n < neu.size())
            neu[n++] = e;
    FEingabereihenfolge = neu;
}

// Marks a VAT that does not fit a fixed rate; with a free rate the flag stays false. Differences
// up to 0.10 pass, and so do larger ones up to 2 percent of the net. For net 100.00 at 20 percent,
// VAT 21.00 is off by 1 percent and passes, VAT 22.50 is off by 2.5 percent and is marked.
void TNettoMwstMgr::BerechneMwstBetragFalsch()
{
    FMwstBetragFalsch = false;
    if (!FMwstProzentFix)
        return;
    const Currency null(0);
    const Currency erwartet = eaMwstAusNetto(FNetto, FMwstProzent);
    // Opposite signs of net and VAT are wrong at any size, so this is settled before the tolerance
    // of 0.10 could excuse a small amount.
    if (FNetto != null && FMwst != null && ((FNetto > null) != (FMwst > null))) {
        FMwstBetragFalsch = true;
        return;
    }
    // With neither net nor rate, a VAT amount of its own is accepted. Lines that carry nothing but
    // tax, as UVADetailChanged sets them up, have this form.
    if (FMwstProzent == null && FNetto == null)
        return;
    const Currency differenz = erwartet > FMwst ? erwartet - FMwst : FMwst - erwartet;
    if (differenz <= Currency::FromRaw(1000))
        return;
    // A net of zero with a rate should give no VAT at all. It is marked here because a percentage
    // of zero cannot be formed; amounts up to 0.10 have already left above.
    if (FNetto == null) {
        FMwstBetragFalsch = true;
        return;
    }
    // difference / |net| × 100 > 2.00, compared exactly
    const __int128 betragNetto = FNetto.Raw() < 0 ? -__int128(FNetto.Raw()) : __int128(FNetto.Raw());
    if (__int128(differenz.Raw()) * 100 > betragNetto * 2)
        FMwstBetragFalsch = true;
}

// ---------------------------------------------------------------- document numbers

namespace {

// A document type keeps two counters, one for invoices and one for everything else. eaSetzeZaehler
// must choose by the same flag, or a number would be read from one counter and written to the
// other.
QString eaZaehler(const TBaseBelegart& b, bool rechnung)
{
    return rechnung ? b.LLetzteBelegnummer() : b.LLetzteVorlageNr();
}

void eaSetzeZaehler(TBaseBelegart& b, bool rechnung, const QString& wert)
{
    if (rechnung)
        b.SLetzteBelegnummer(wert);
    else
        b.SLetzteVorlageNr(wert);
}

// The document type whose Matchcode (its name) is `name`; false when there is none.
bool eaBelegartZuMatchcode(TBaseBelegart& b, const QString& name)
{
    if (name.isEmpty())
        return false;
    b.GetPB()->SetStatusFilter({ 4 });
    b.SetKeyMatchcode(name);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0;
}

bool eaBelegartZuID(TBaseBelegart& b, int32_t id)
{
    if (id == 0)
        return false;
    b.GetPB()->SetStatusFilter({ 4 });
    b.SetKeyID(id);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0;
}

} // namespace

// Works out the next document number. A type's counter holds either the last number used or the
// name of another type, whose counter is then followed. If type AN holds "AR" and AR holds the
// last number, the number comes from AR, and AR becomes the owner whose counter advances. With
// save false nothing is written, so two calls in a row give the same number.
QString GetNextOPNummer(const TBaseEAOPHeader& beleg, bool save)
{
    const bool rechnung = beleg.LArt_Nr() == faRechnung;
    TBaseBelegart eigentuemer;
    bool mitEigentuemer = false;
    QString v = QStringLiteral("AR");
    TBaseBelegart belegart;
    if (eaBelegartZuID(belegart, beleg.fBelegart_ID)) {
        mitEigentuemer = eaBelegartZuMatchcode(eigentuemer, belegart.LBezeichnung());
        if (mitEigentuemer)
            v = eaZaehler(eigentuemer, rechnung);
    }

    // A counter may name another type's counter; a chain that returns to a type already
    // followed would never end.
    QList<int32_t> besucht;
    // Collects the names along the way for the error text only; the ids in besucht are what
    // detects the circle.
    QStringList kette;
    if (mitEigentuemer) {
        besucht << eigentuemer.fID;
        kette << eigentuemer.LBezeichnung();
    }
    // The loop goes on as long as v is the name of a document type. A real number names none,
    // which ends it with v holding the last number used.
    TBaseBelegart verweis;
    while (eaBelegartZuMatchcode(verweis, v)) {
        v = eaZaehler(verweis, rechnung);
        if (v == verweis.LBezeichnung())
            break;
        if (besucht.contains(verweis.fID))
            throw EValidationViolation(
                QStringLiteral("Die Belegnummernkreise der Belegarten verweisen im Kreis aufeinander (%1)!")
                    .arg((kette << verweis.LBezeichnung()).join(QStringLiteral(" -> "))));
        besucht << verweis.fID;
        kette << verweis.LBezeichnung();
        // The owner is read into a record of its own because the loop test repositions verweis on
        // the next name. Writing the counter back through verweis could then reach no row or the
        // wrong one.
        mitEigentuemer = eaBelegartZuMatchcode(eigentuemer, verweis.LBezeichnung());
    }

    QString ergebnis;
    // On saving, a number the document already has is kept; "AUTO" is the placeholder that asks
    // for a new one. Without save the next number is worked out in any case, as a preview.
    if (save && beleg.LNummer() != QStringLiteral("AUTO"))
        ergebnis = beleg.LNummer();
    else if (!v.isEmpty())
        ergebnis = IncStr(v, 1);
    else if (!rechnung)
        ergebnis = QStringLiteral("V001");
    else
        ergebnis = QStringLiteral("2") + QString::number(beleg.LDatum().ToDate().year()).rightJustified(4, QLatin1Char('0'))
            + QStringLiteral("00001");

    // The counter only moves up, so a lower number typed by hand does not set it back. Padding
    // both to 30 characters with zeros makes the text comparison follow the numeric order:
    // unpadded, "999" would count as greater than "1000".
    if (save && mitEigentuemer) {
        const QString neu = ergebnis.rightJustified(30, QLatin1Char('0'));
        const QString alt = eaZaehler(eigentuemer, rechnung).rightJustified(30, QLatin1Char('0'));
        if (neu.compare(alt, Qt::CaseSensitive) > 0)
            eaSetzeZaehler(eigentuemer, rechnung, ergebnis);
        eigentuemer.GetPB()->Update();
    }
    return ergebnis;
}

// ---------------------------------------------------------------- document lines

TEAOPBewegungEx::TEAOPBewegungEx(TEAOPBewegungExList* aParent)
    : TEARecordEx(aParent)
    , FParent(aParent->GetParentDoc())
{
    // This name is also the element name of a line in the exchange file. FromXML compares the
    // elements with the name of the line list, so this one and the list's must stay equal, or
    // written lines are skipped when read.
    SetFriendlyName(QStringLiteral("OPBewegung"));
}

TEAOPBewegungEx::~TEAOPBewegungEx() = default;

// Carries the amounts from the record to the manager. It has to run after anything that changes
// the record's amounts directly, such as loading or restoring a snapshot; otherwise the next entry
// is calculated from old values. The document's gross setting decides which amount a later change
// of rate keeps.
void TEAOPBewegungEx::RestoreToNettoMwstMgr()
{
    FNettoMwstMgr.Init(Rec()->fNetto_Einzel, Rec()->fMwst_Einzel, Rec()->fMwstProzent, FParent->GetBruttoRechnung());
}

// The way back: the manager's results go into the record, which is what gets saved. A change made
// on the manager alone is not stored until this has run.
void TEAOPBewegungEx::RestoreFromNettoMwstMgr()
{
    Rec()->fNetto_Einzel = FNettoMwstMgr.GetNetto();
    Rec()->fMwst_Einzel = FNettoMwstMgr.GetMwst();
    Rec()->fMwstProzent = FNettoMwstMgr.GetMwstProzent();
}

// This and the following setters let the manager recalculate the dependent amounts and then copy
// all three to the record. The header's totals are not touched; ZeileGeaendert or UpdateSummen
// brings them up to date.
void TEAOPBewegungEx::SetNetto_Einzelpreis(Currency a)
{
    FNettoMwstMgr.SetNetto(a);
    RestoreFromNettoMwstMgr();
}

void TEAOPBewegungEx::SetMwst_Einzelpreis(Currency a)
{
    FNettoMwstMgr.SetMwst(a);
    RestoreFromNettoMwstMgr();
}

void TEAOPBewegungEx::SetMwstProzent(Currency a)
{
    FNettoMwstMgr.SetMwstProzent(a);
    RestoreFromNettoMwstMgr();
}

// While a document is taken over, a gross price is ignored and net and VAT stay as they were set.
void TEAOPBewegungEx::SetBrutto_Einzelpreis(Currency a)
{
    if (FParent->GetUebernahmeModus())
        return;
    FNettoMwstMgr.SetBrutto(a);
    RestoreFromNettoMwstMgr();
}

// The line total: quantity × price / price unit, less the line discount, rounded once at the end.
// 3 × 10.00 per 1 with 10 percent discount gives 27.00. A price unit of 0 gives a total of 0 where
// the division would raise.
Currency TEAOPBewegungEx::MengeMalPreis(Currency einzelpreis) const
{
    const Currency preisPro = Rec()->fPreisPro;
    if (preisPro == Currency(0))
        return Currency(0);
    const Currency menge = Rec()->fMenge;
    const Currency rabatt = Rec()->fRabatt;
    // Menge × price / PreisPro × (100 − Rabatt) / 100 in raw units of four decimals
    return EARundeAufCent(__int128(menge.Raw()) * einzelpreis.Raw() * (eaHundertRaw - rabatt.Raw()),
        __int128(preisPro.Raw()) * eaHundertRaw);
}

// Calculates the line's totals and keeps them with the inputs they came from; as long as the
// inputs are equal, the kept result is returned. Each value that influences the calculation must
// be in the list of inputs, otherwise a change to it leaves old totals standing. The reference
// returned is to that store, so a later call can change what it shows.
const TEAOPBewegungEx::TWerte& TEAOPBewegungEx::Werte() const
{
    const TEAOPBewegung& r = *Rec();
    const std::array<int64_t, 8> eingaben {Currency(r.fMenge).Raw(), Currency(r.fPreisPro).Raw(), Currency(r.fRabatt).Raw(),
        GetNetto_Einzelpreis().Raw(), GetMwst_Einzelpreis().Raw(), GetMwstProzent().Raw(), Currency(FParent->GetRec().fRabatt).Raw(),
        int64_t(FParent->GetIstRechnung()) | int64_t(FParent->GetBruttoRechnung()) << 1};
    const int art = int(Art());
    if (FWerte.eingabeArt == art && FWerte.eingaben == eingaben)
        return FWerte;
    TWerte w;
    w.eingaben = eingaben;
    w.eingabeArt = art;
    const Currency prozent = GetMwstProzent();
    // Three ways to the totals. Outside an invoice the entered amounts are the totals and the
    // quantity plays no part. In a gross invoice the gross total comes first: 3 × 10.00 at 20
    // percent is 30.00, holding VAT 5.00 and net 25.00. In a net invoice it is the net: 3 × 8.33
    // is 24.99, plus VAT 5.00 makes 29.99.
    if (!FParent->GetIstRechnung()) {
        w.nettoGesamt = GetNetto_Einzelpreis();
        w.mwstGesamt = GetMwst_Einzelpreis();
        w.bruttoGesamt = GetBrutto_Einzelpreis();
    } else if (FParent->GetBruttoRechnung()) {
        w.bruttoGesamt = MengeMalPreis(GetBrutto_Einzelpreis());
        w.mwstGesamt = eaMwstAusBrutto(w.bruttoGesamt, prozent);
        w.nettoGesamt = w.bruttoGesamt - w.mwstGesamt;
    } else {
        w.nettoGesamt = MengeMalPreis(GetNetto_Einzelpreis());
        w.mwstGesamt = eaMwstAusNetto(w.nettoGesamt, prozent);
        w.bruttoGesamt = w.nettoGesamt + w.mwstGesamt;
    }
    // The line's share of the document discount, taken from the amount the document is priced in.
    // 5 percent of a total of 30.00 is 1.50. Lines of other kinds keep 0.
    if (FParent->GetIstRechnung() && Art() == oaRechnung)
        w.rabatt = eaAnteil(FParent->GetRec().fRabatt, FParent->GetBruttoRechnung() ? w.bruttoGesamt : w.nettoGesamt, Currency(100));
    FWerte = w;
    return FWerte;
}

Currency TEAOPBewegungEx::GetNetto_Gesamt() const { return Werte().nettoGesamt; }
Currency TEAOPBewegungEx::GetMwst_Gesamt() const { return Werte().mwstGesamt; }
Currency TEAOPBewegungEx::GetBrutto_Gesamt() const { return Werte().bruttoGesamt; }
Currency TEAOPBewegungEx::GetRechnungsRabatt() const { return Werte().rabatt; }

// The net amount that is posted: the total less the document discount. In a gross invoice it is
// the remainder of gross less VAT, so that the three booked amounts agree; gross and VAT do not
// call back here in that case.
Currency TEAOPBewegungEx::GetNetto_Buchungsbetrag() const
{
    if (!FParent->GetIstRechnung())
        return GetNetto_Gesamt();
    if (FParent->GetBruttoRechnung())
        return GetBrutto_Buchungsbetrag() - GetMwst_Buchungsbetrag();
    return GetNetto_Gesamt() - GetRechnungsRabatt();
}

// The booked VAT, including the line's share of the rounding difference. Although const, it can
// write the rounding differences of other lines, because a pending spread is settled before the
// record is read.
Currency TEAOPBewegungEx::GetMwst_Buchungsbetrag() const
{
    if (!FParent->GetIstRechnung())
        return GetMwst_Gesamt();
    // Only invoice lines take a share of the rounding difference.
    if (FParent->FRundungsdiffOffen && Art() == oaRechnung)
        FParent->RundungsdiffAktualisieren();
    const Currency rundungsdiff = Rec()->fMwst_Rundungsdiff;
    if (FParent->GetBruttoRechnung())
        return eaMwstAusBrutto(GetBrutto_Buchungsbetrag(), GetMwstProzent()) + rundungsdiff;
    return eaMwstAusNetto(GetNetto_Buchungsbetrag(), GetMwstProzent()) + rundungsdiff;
}

// In a gross invoice the gross is the starting amount and must not be derived from net and VAT.
// Outside invoices a line whose VAT the recipient owes has a gross equal to its net, since the
// partner is not paid that VAT.
Currency TEAOPBewegungEx::GetBrutto_Buchungsbetrag() const
{
    if (FParent->GetIstRechnung() && FParent->GetBruttoRechnung())
        return GetBrutto_Gesamt() - GetRechnungsRabatt();
    if (!FParent->GetIstRechnung() && GetIstErwerb())
        return GetNetto_Buchungsbetrag();
    return GetNetto_Buchungsbetrag() + GetMwst_Buchungsbetrag();
}

// What this line adds to the totals of its rate, without its rounding difference. ZeileGeaendert
// subtracts the former share and adds the new one, so both must be formed in the same way. A line
// with neither net nor VAT does not count, as in UpdateSummen.
TEAOPBewegungEx::TSummenAnteil TEAOPBewegungEx::SummenAnteil() const
{
    TSummenAnteil a;
    a.prozent = Rec()->fMwstProzent;
    if (FParent->GetIstRechnung() && !FParent->GetBruttoRechnung()) {
        // Read without the rounding difference, which may be the one waiting to be spread.
        a.netto = GetNetto_Gesamt() - GetRechnungsRabatt();
        a.mwst = eaMwstAusNetto(a.netto, GetMwstProzent());
    } else {
        a.netto = GetNetto_Buchungsbetrag();
        a.mwst = GetMwst_Buchungsbetrag() - Currency(Rec()->fMwst_Rundungsdiff);
    }
    a.zaehlt = a.netto != Currency(0) || a.mwst != Currency(0);
    return a;
}

// The running subtotal is filled in by UpdateSummen, not calculated here. After a quick update
// through ZeileGeaendert it is out of date until the pending spread has been settled.
Currency TEAOPBewegungEx::GetNetto_Zwischensumme() const
{
    if (FParent->FRundungsdiffOffen)
        FParent->RundungsdiffAktualisieren();
    return FNetto_Zwischensumme;
}

Currency TEAOPBewegungEx::GetMwst_Zwischensumme() const
{
    if (FParent->FRundungsdiffOffen)
        FParent->RundungsdiffAktualisieren();
    return FMwst_Zwischensumme;
}

// ---------------------------------------------------------------- documents

TEAOPHeaderEx::TEAOPHeaderEx(TRecordExList* aParent)
    : TEARecordEx(aParent)
    , FEAOPBewegungen(std::make_unique<TEAOPBewegungExList>(this))
{
    SetFriendlyName(QStringLiteral("OPHeader"));
    GetRecord();
}

TEAOPHeaderEx::~TEAOPHeaderEx() = default;

TEAOPBewegungEx& TEAOPHeaderEx::AddBewegung()
{
    auto* z = static_cast<TEAOPBewegungEx*>(FEAOPBewegungen->CreateItem());
    z->New();
    return *z;
}

// Adds up the booked amounts of the living lines of the given kinds. The other totals of the
// document are calls to this with different kinds and flags. With nurSkontierbar, lines on a G/L
// account barred from discount are left out.
Currency TEAOPHeaderEx::GetSumme(
    std::initializer_list<TEAOPBewegungArt> arten, bool mitNetto, bool mitMwst, bool nurSkontierbar) const
{
    Currency summe;
    auto* self = const_cast<TEAOPHeaderEx*>(this);
    // While a keystroke's rounding differences wait, the invoice lines' part is the totals per
    // rate: their VATs add up to the VAT of each rate's net total once spread.
    const bool ausSaetzen = FRundungsdiffOffen && !nurSkontierbar && FAnteileErwerb == 0
        && std::find(arten.begin(), arten.end(), oaRechnung) != arten.end();
    // Uses the totals per rate in place of the invoice lines, which avoids spreading the cents on
    // each keystroke. It is ruled out with nurSkontierbar, which needs the single lines, and with
    // lines whose VAT the recipient owes, since their VAT may have to be left out. The loop below
    // then skips the invoice lines, or they would count twice.
    if (ausSaetzen)
        for (const TEAOPHeaderExSumme& s : FSummenList)
            summe += (mitNetto ? s.Netto : Currency(0)) + (mitMwst ? s.Mwst : Currency(0));
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        if (!z->IsAlive() || std::find(arten.begin(), arten.end(), z->Art()) == arten.end() || (ausSaetzen && z->Art() == oaRechnung))
            continue;
        if (nurSkontierbar) {
            // An account that cannot be found or is no G/L account has no bar on it, so its line
            // counts as open to discount.
            const TKonto* konto = self->CachedKonto(z->GetRec().fHauptkonto_ID, false);
            const TSachkonto* sach
                = konto && konto->LKontoart_Nr() == kaSachkonto ? self->CachedSachkonto(konto->fSachkonto_ID, false) : nullptr;
            if (sach && sach->fSkontosperre)
                continue;
        }
        if (mitNetto)
            summe += z->GetNetto_Buchungsbetrag();
        // VAT owed by the recipient is no part of the sum of net and VAT that the partner is due.
        // It is added only when the VAT is asked for by itself.
        if (mitMwst && (!z->GetIstErwerb() || !mitNetto))
            summe += z->GetMwst_Buchungsbetrag();
    }
    return summe;
}

Currency TEAOPHeaderEx::GetRechnungssumme_Brutto() const { return GetSumme({ oaRechnung }, true, true); }
Currency TEAOPHeaderEx::GetRechnungssumme_Skontierbar() const { return GetSumme({ oaRechnung }, true, true, true); }
Currency TEAOPHeaderEx::GetRechnungssumme_Netto() const { return GetSumme({ oaRechnung }, true, false); }
Currency TEAOPHeaderEx::GetRechnungssumme_Mwst() const { return GetSumme({ oaRechnung }, false, true); }
Currency TEAOPHeaderEx::GetZahlungssumme() const { return GetSumme({ oaZahlung }, true, true); }
Currency TEAOPHeaderEx::GetSkontosumme() const { return GetSumme({ oaSkonto }, true, false); }
Currency TEAOPHeaderEx::GetZahlungssumme_Nur_Vorschlaege() const { return GetSumme({ oaZahlungVorschlag }, true, false); }
Currency TEAOPHeaderEx::GetSkontosumme_Nur_Vorschlaege() const { return GetSumme({ oaSkontoVorschlag }, true, false); }
Currency TEAOPHeaderEx::GetAusgleichssumme() const { return GetSumme({ oaZahlung, oaSkonto, oaUmbuchung }, true, true); }

// This is the balance of the document, so payments and discounts must carry the opposite sign of
// the invoice lines: 120.00 and a payment of -120.00 give 0. Proposed payments and discounts join
// in only when FVorschlaegeInSummen is set.
Currency TEAOPHeaderEx::GetGesamtsumme() const
{
    if (FVorschlaegeInSummen)
        return GetSumme({ oaRechnung, oaZahlung, oaSkonto, oaUmbuchung, oaZahlungVorschlag, oaSkontoVorschlag }, true, true);
    return GetSumme({ oaRechnung, oaZahlung, oaSkonto, oaUmbuchung }, true, true);
}

Currency TEAOPHeaderEx::GetRechnungssumme_Rabatt() const
{
    Currency summe;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        if (z->IsAlive() && z->Art() == oaRechnung)
            summe += z->GetRechnungsRabatt();
    return summe;
}

// The value of the lines before the document discount, gross or net as the document is priced.
// GetRechnungssumme_Rabatt uses the same basis, so the two can be subtracted from each other.
Currency TEAOPHeaderEx::GetRechnungssumme_Warenwert() const
{
    Currency summe;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        if (z->IsAlive() && z->Art() == oaRechnung)
            summe += GetBruttoRechnung() ? z->GetBrutto_Gesamt() : z->GetNetto_Gesamt();
    return summe;
}

// The VAT a rate should have when taken from its total in one step. Outside invoices the VAT was
// entered and its sum is right as it stands, so no difference arises there.
Currency TEAOPHeaderEx::GetMwst_Berechnet(const TEAOPHeaderExSumme& summe) const
{
    if (!FIstRechnung)
        return summe.Mwst;
    if (GetBruttoRechnung())
        return eaMwstAusBrutto(summe.Brutto(), summe.MwstProzent);
    return eaMwstAusNetto(summe.Netto, summe.MwstProzent);
}

// Rebuilds the totals per VAT rate from the living invoice lines, with the rates in the order they
// first appear, and gives each line its running subtotal. The totals use the booked amounts, while
// the subtotals use the line totals before the document discount.
void TEAOPHeaderEx::UpdateSummen()
{
    // A pending spread is settled first. RundungsdiffAktualisieren clears the flag and calls this
    // method again, so the totals have been rebuilt when it returns.
    if (FRundungsdiffOffen) {
        RundungsdiffAktualisieren();
        return;
    }
    FSummenList.clear();
    Currency netto;
    Currency mwst;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        if (!z->IsAlive() || z->Art() != oaRechnung)
            continue;
        const Currency nettoBuchung = z->GetNetto_Buchungsbetrag();
        const Currency mwstBuchung = z->GetMwst_Buchungsbetrag();
        z->FAnteil = z->SummenAnteil();
        if (nettoBuchung != Currency(0) || mwstBuchung != Currency(0)) {
            netto += z->GetNetto_Gesamt();
            mwst += z->GetMwst_Gesamt();
            const Currency prozent = z->GetRec().fMwstProzent;
            auto it = std::find_if(FSummenList.begin(), FSummenList.end(),
                [&](const TEAOPHeaderExSumme& s) { return s.MwstProzent == prozent; });
            if (it == FSummenList.end())
                it = FSummenList.insert(FSummenList.end(), TEAOPHeaderExSumme { prozent, Currency(), Currency() });
            it->Netto += nettoBuchung;
            it->Mwst += mwstBuchung;
        }
        // Set for lines without an amount as well, so a subtotal or text line shows the sum of the
        // lines above it.
        z->FNetto_Zwischensumme = netto;
        z->FMwst_Zwischensumme = mwst;
    }
}

// Makes the line VATs of each rate add up to the VAT of its net total. Three lines of 0.33 at 20
// percent have VAT 0.07 each, together 0.21, while 0.99 gives 0.20; the difference of -0.01 is put
// on one of the lines. The list of totals it leaves was built before the spread, so UpdateSummen
// has to follow.
void TEAOPHeaderEx::UpdateMwstRundungsdiff()
{
    // The flag has to fall first. The amounts read below go through GetMwst_Buchungsbetrag, which
    // would otherwise start the spread again from within itself.
    FRundungsdiffOffen = false;
    FAnteileGueltig = false;
    // Old differences are cleared before anything is added up; left in place, they would enter the
    // totals and hide the difference to be found now.
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        if (z->IsAlive())
            z->GetRec().fMwst_Rundungsdiff = Currency(0);
    // In a gross document each line's VAT is contained in its gross and nothing is spread. The
    // shares stay invalid, so ZeileGeaendert makes a full count for these documents.
    if (GetBruttoRechnung())
        return;
    UpdateSummen();
    // Counted without rounding differences: the shares a keystroke on one line starts from.
    FAnteilSummen = FSummenList;
    FAnteileErwerb = 0;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        if (z->IsAlive() && z->Art() == oaRechnung && z->GetIstErwerb())
            ++FAnteileErwerb;
    // The number of lines and the discount are noted with the shares. ZeileGeaendert compares
    // them, because a change to either affects more than one line.
    FAnteileZeilen = FEAOPBewegungen->Count();
    FAnteileRabatt = Currency(Rec()->fRabatt).Raw();
    FAnteileGueltig = FIstRechnung;
    for (const TEAOPHeaderExSumme& summe : FSummenList) {
        const Currency differenz = GetMwst_Berechnet(summe) - summe.Mwst;
        if (differenz == Currency(0))
            continue;
        // Only the invoice lines that make up the total take a share: a payment line at the same
        // rate would otherwise take pennies the total never had.
        std::vector<TEAOPBewegungEx*> zeilen;
        for (TEAOPBewegungEx* z : *FEAOPBewegungen)
            if (z->IsAlive() && z->Art() == oaRechnung && Currency(z->GetRec().fMwstProzent) == summe.MwstProzent
                && (z->GetNetto_Buchungsbetrag() != Currency(0) || z->GetMwst_Buchungsbetrag() != Currency(0)))
                zeilen.push_back(z);
        if (zeilen.empty())
            continue;
        Currency uebertrag;
        Currency verteilt;
        Currency anteil;
        if (summe.Netto != Currency(0)) {
            // Each line's part goes into a carry, and only whole cents leave it. For -0.01 over
            // three lines of 0.33 each, the carry is -0.0033 after the first and gives 0.00, then
            // -0.0066 and gives -0.01; 0.0034 stays in the carry and the third line gets 0.00.
            for (TEAOPBewegungEx* z : zeilen) {
                uebertrag += CurrencyFromRaw128(
                    DivRoundHalfEven(__int128(differenz.Raw()) * z->GetNetto_Buchungsbetrag().Raw(), summe.Netto.Raw()));
                anteil = RoundExtC(uebertrag, 2);
                z->GetRec().fMwst_Rundungsdiff = anteil;
                uebertrag -= anteil;
                verteilt += anteil;
            }
        } else {
            // Without a net total there is no proportion: the whole difference goes to the last line.
            anteil = Currency(0);
        }
        // The last line also takes whatever has not been given out, so the shares add up to the
        // difference exactly, whatever the rounding did on the way.
        zeilen.back()->GetRec().fMwst_Rundungsdiff = anteil + (differenz - verteilt);
    }
}

// The quick path after a change to one line: its former share is taken out of the totals of its
// rate and the new one put in. A net going from 100.00 to 110.00 at 20 percent raises the totals
// by 10.00 and 2.00. The spreading of cents is only noted as pending.
void TEAOPHeaderEx::ZeileGeaendert(TEAOPBewegungEx& zeile)
{
    const auto allesNeu = [this] {
        // The second call is needed because the totals built inside UpdateMwstRundungsdiff do not
        // yet contain the differences it then assigns.
        UpdateMwstRundungsdiff();
        UpdateSummen();
    };
    // The stored shares are good for one changed invoice line in an otherwise unchanged net
    // invoice. An added or removed line, a new document discount, a deleted line or one of another
    // kind leads to the full count.
    if (!FAnteileGueltig || !FIstRechnung || GetBruttoRechnung() || FEAOPBewegungen->Count() != FAnteileZeilen
        || Currency(Rec()->fRabatt).Raw() != FAnteileRabatt || !zeile.IsAlive() || zeile.Art() != oaRechnung)
        return allesNeu();
    const TEAOPBewegungEx::TSummenAnteil alt = zeile.FAnteil;
    const TEAOPBewegungEx::TSummenAnteil neu = zeile.SummenAnteil();
    // A line that joins or leaves a rate changes which rates there are and their order.
    if (neu.zaehlt != alt.zaehlt || (neu.zaehlt && neu.prozent != alt.prozent))
        return allesNeu();
    if (neu.zaehlt) {
        auto it = std::find_if(FAnteilSummen.begin(), FAnteilSummen.end(),
            [&](const TEAOPHeaderExSumme& s) { return s.MwstProzent == neu.prozent; });
        // A rate that is missing from the stored totals means that they do not fit this line, so
        // they are not adjusted.
        if (it == FAnteilSummen.end())
            return allesNeu();
        it->Netto += neu.netto - alt.netto;
        it->Mwst += neu.mwst - alt.mwst;
    }
    zeile.FAnteil = neu;
    // Spread, the lines' VATs of a rate add up to the VAT of its net total.
    FSummenList.clear();
    // The list is built from FAnteilSummen, which stays free of rounding differences and is the
    // starting point for the next change. The published VAT is that of the whole net total, as it
    // will be after the spread.
    for (const TEAOPHeaderExSumme& s : FAnteilSummen)
        FSummenList.push_back(TEAOPHeaderExSumme {s.MwstProzent, s.Netto, GetMwst_Berechnet(s)});
    FRundungsdiffOffen = true;
}

// Settles a pending spread and does nothing when none is waiting, so getters can call it freely.
// It must run before code that reads fMwst_Rundungsdiff straight from the line records, as saving
// and the XML export do.
void TEAOPHeaderEx::RundungsdiffAktualisieren()
{
    if (!FRundungsdiffOffen)
        return;
    UpdateMwstRundungsdiff();
    UpdateSummen();
}

// ---------------------------------------------------------------- fiscal years

TRecordCacheBuchungsjahr::TRecordCacheBuchungsjahr()
    : TRecordCache(TBuchungsjahr::StaticClass())
{
}

TRecordCacheBuchungsjahr::~TRecordCacheBuchungsjahr() = default;

TBuchungsjahr* TRecordCacheBuchungsjahr::CachedBuchungsjahr(int32_t BuchungsJahr_ID, bool reload)
{
    if (BuchungsJahr_ID == 0)
        return nullptr;
    int8_t keyNo = 0;
    TKeyBuffer key {};
    TBaseBuchungsjahr::MakeKeyID(keyNo, key, BuchungsJahr_ID);
    return static_cast<TBuchungsjahr*>(GetCachedRecord(keyNo, key, reload));
}

TBuchungsjahr* TRecordCacheBuchungsjahr::CachedVorJahr(int32_t BuchungsJahr_ID)
{
    return IntCachedJahr(true, BuchungsJahr_ID);
}

TBuchungsjahr* TRecordCacheBuchungsjahr::CachedNaechstesJahr(int32_t BuchungsJahr_ID)
{
    return IntCachedJahr(false, BuchungsJahr_ID);
}

// Finds the fiscal year before or after one. The neighbour's id is remembered per year and
// direction, and 0 is remembered too, so a year without a neighbour is searched for once. The
// neighbour itself comes from the cache like any other year.
TBuchungsjahr* TRecordCacheBuchungsjahr::IntCachedJahr(bool vorjahr, int32_t id)
{
    TBuchungsjahr* jahr = CachedBuchungsjahr(id, false);
    if (!jahr)
        return nullptr;
    auto& liste = vorjahr ? FVorjahre : FNaechsteJahre;
    auto it = std::find_if(liste.begin(), liste.end(), [&](const auto& p) { return p.first == id; });
    if (it == liste.end()) {
        // The index runs by end date descending: the greater key is the earlier year.
        TBaseBuchungsjahr nachbar;
        nachbar.GetPB()->SetStatusFilter({ 4, 9 });
        nachbar.SetKeyBuchungsjahr(jahr->LBis_Datum());
        // Because later years come first in this index, the year before lies at the next greater
        // key and the year after at the next lesser one. Exchanging the two operations would turn
        // the directions round without any error.
        nachbar.GetPB()->Get(vorjahr ? 8 : 10);
        const int32_t nachbarId = nachbar.GetPB()->status() == 0 ? nachbar.fID : 0;
        it = liste.insert(liste.end(), { id, nachbarId });
    }
    return it->second != 0 ? CachedBuchungsjahr(it->second, false) : nullptr;
}

// ---------------------------------------------------------------- order and positions of lines

namespace {

// The order of the kinds within the line list, used by ReSort ahead of the position. Everything
// that is no invoice, payment or discount line shares the last rank.
int eaArtRang(TEAOPBewegungArt art)
{
    switch (art) {
    case oaRechnung: return 1;
    case oaZahlung: return 2;
    case oaSkonto: return 3;
    default: return 4;
    }
}

bool eaIstLebendeRechnungszeile(const TEAOPBewegungEx& z)
{
    return z.IsAlive() && z.GetRec().LEAOPBewegungArt_Nr() == oaRechnung;
}

} // namespace

// Swaps the positions of this line and the nearest living invoice line in that direction, passing
// over deleted lines and other kinds. At the end of the list nothing happens. The list itself is
// put in order by ReSort, after which the index i no longer holds, hence the immediate return.
void TEAOPBewegungEx::Move(bool up)
{
    const TEAOPBewegungExList& liste = *FParent->FEAOPBewegungen;
    int i = liste.IndexOf(this);
    if (i < 0)
        return;
    const int schritt = up ? -1 : 1;
    for (i += schritt; i >= 0 && i < liste.Count(); i += schritt) {
        TEAOPBewegungEx& andere = *liste.GetItem(i);
        if (!eaIstLebendeRechnungszeile(andere))
            continue;
        // packed record fields: no references to them
        const int32_t eigenePos = Rec()->fPosIndex;
        Rec()->fPosIndex = andere.Rec()->fPosIndex;
        andere.Rec()->fPosIndex = eigenePos;
        FParent->ReSort();
        return;
    }
}

// Makes room for this line at its position by pushing a line with the same one a step down, which
// may push the next. With positions 1, 2, 3 and this line newly at 2, the old 2 becomes 3 and the
// old 3 becomes 4. The first free position ends the chain.
void TEAOPBewegungEx::CheckDoublePosIndex()
{
    for (TEAOPBewegungEx* z : *FParent->FEAOPBewegungen) {
        if (z == this || !z->IsAlive() || z->Rec()->fPosIndex != Rec()->fPosIndex)
            continue;
        z->Rec()->fPosIndex = Rec()->fPosIndex + 1;
        z->CheckDoublePosIndex();
        return;
    }
}

// Compares with the last living line in list order, so the list has to be sorted for the answer to
// mean the last position. In a document without living lines only position -1 qualifies.
bool TEAOPBewegungEx::GetIstLetzerDatensatz() const
{
    const TEAOPBewegungExList& liste = *FParent->FEAOPBewegungen;
    for (int i = liste.Count() - 1; i >= 0; --i)
        if (liste.GetItem(i)->IsAlive())
            return liste.GetItem(i)->Rec()->fPosIndex == Rec()->fPosIndex;
    return Rec()->fPosIndex == -1;
}

// Mode 0 gives the next position for invoice lines, mode 1 the next for all other lines, and mode
// 2 the highest one the others already use. With payments at 1 and 2, mode 1 gives 3 and mode 2
// gives 2, the position a discount shares with its payment.
int32_t TEAOPHeaderEx::NextPosIndex(int mode) const
{
    int32_t hoechste = 0;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        if (!z->IsAlive())
            continue;
        const bool rechnung = z->Art() == oaRechnung;
        const int32_t pos = z->GetRec().fPosIndex;
        if ((mode == 0) == rechnung && pos > hoechste)
            hoechste = pos;
    }
    return mode == 2 ? hoechste : hoechste + 1;
}

// Sorts by kind first and by position within the kind. Positions are counted apart for invoice
// lines and the rest, so they could not give an order by themselves.
void TEAOPHeaderEx::ReSort()
{
    FEAOPBewegungen->Sort([](const TRecordEx* x, const TRecordEx* y) {
        const auto* a = static_cast<const TEAOPBewegungEx*>(x);
        const auto* b = static_cast<const TEAOPBewegungEx*>(y);
        const int ra = eaArtRang(a->Art());
        const int rb = eaArtRang(b->Art());
        return ra != rb ? ra < rb : a->GetRec().fPosIndex < b->GetRec().fPosIndex;
    });
}

// Numbers the living invoice lines from 1 in list order. fRechnungsPos counts only real item
// lines: an article, a text and another article get positions 1, 2, 3 and invoice positions 1, 0,
// 2.
void TEAOPHeaderEx::ReNummerieren()
{
    int32_t pos = 0;
    int32_t rechnungsPos = 0;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        if (!eaIstLebendeRechnungszeile(*z))
            continue;
        z->GetRec().fPosIndex = ++pos;
        z->GetRec().fRechnungsPos = z->GetRec().LTextZeile_Nr() == tzNein ? ++rechnungsPos : 0;
    }
}

// Closes gaps in the positions and leaves fRechnungsPos as it is, unlike ReNummerieren.
void TEAOPHeaderEx::UpdateRechnungsPosIndex()
{
    int32_t pos = 0;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        if (eaIstLebendeRechnungszeile(*z))
            z->GetRec().fPosIndex = ++pos;
}

// A line counts as empty when what it needs for posting is missing: the account in any document,
// and in an invoice also the article for a customer or the goods group for a vendor. Text lines
// never count as empty, since they have none of these by nature.
bool TEAOPHeaderEx::IstLeereZeile(const TEAOPBewegungEx& z) const
{
    if (!eaIstLebendeRechnungszeile(z) || z.GetRec().LTextZeile_Nr() != tzNein)
        return false;
    if (z.GetRec().fHauptkonto_ID == 0)
        return true;
    if (!FIstRechnung)
        return false;
    return Rec()->LKontoart_Nr() == kaKundenkonto ? z.GetRec().fArtikel_ID == 0 : z.GetRec().fWarengruppe_ID == 0;
}

int TEAOPHeaderEx::GetAnzLeereZeilen() const
{
    int anzahl = 0;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        anzahl += IstLeereZeile(*z) ? 1 : 0;
    return anzahl;
}

// Lines are deleted while the loop runs over the list. It relies on Delete leaving the line in its
// place, no longer alive, rather than taking it out of the list.
void TEAOPHeaderEx::LoescheLeereZeilen()
{
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        if (IstLeereZeile(*z))
            z->Delete();
}

// Turns an invoice into a credit note through the quantities alone: 2 × 10.00 becomes -2 × 10.00,
// which totals -20.00, and the unit prices keep their sign. A second call turns it back. Totals
// per rate have to be renewed afterwards.
void TEAOPHeaderEx::ConvertToGutschrift()
{
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        z->GetRec().fMenge = -Currency(z->GetRec().fMenge);
}

// An introduction counts only as the first living line. If another line comes first the answer is
// none, even when an introduction follows later; GetSchlusstext, by contrast, searches back
// through the whole list.
TEAOPBewegungEx* TEAOPHeaderEx::GetEinleitungstext() const
{
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        if (z->IsAlive())
            return z->GetRec().LTextZeile_Nr() == tzEinleitung ? z : nullptr;
    return nullptr;
}

TEAOPBewegungEx* TEAOPHeaderEx::GetSchlusstext() const
{
    for (int i = FEAOPBewegungen->Count() - 1; i >= 0; --i) {
        TEAOPBewegungEx* z = FEAOPBewegungen->GetItem(i);
        if (z->IsAlive() && z->GetRec().LTextZeile_Nr() == tzSchluss)
            return z;
    }
    return nullptr;
}

// ---------------------------------------------------------------- paid state

Currency TEAOPHeaderEx::GetVorgezogeneMwst() const
{
    // The part of the VAT that belongs to the amount still open. With gross 120.00, VAT 20.00 and
    // 60.00 paid, it is 20.00 × 60.00 / 120.00 = 10.00. When the tax falls due on payment, no VAT
    // runs ahead of the money and the answer is 0.
    if (Rec()->LSteuerUndEA_Nr() == seaBeiZahlung)
        return Currency(0);
    const Currency brutto = GetRechnungssumme_Brutto();
    const Currency netto = GetRechnungssumme_Netto();
    // With a gross sum of zero there is no proportion to form, so the VAT is returned whole and
    // the division is avoided.
    if (brutto == Currency(0))
        return RoundExtC(brutto - netto, 2);
    return EARundeAufCent(__int128((brutto - netto).Raw()) * GetGesamtsumme().Raw(), brutto.Raw());
}

// Derives three stored values from the lines. The document can be changed until its voucher has
// been processed or a payment or discount exists. The latest date starts at the document's own, so
// an earlier payment does not pull it back. It must run again after lines, date or payments
// change.
void TEAOPHeaderEx::UpdateJuengstesBelegdatumUndBezahlt()
{
    bool aenderbar = true;
    if (Rec()->fJouHead_ID != 0)
        if (TBaseJournalHeader* journal = Rec()->LJournal_Header())
            aenderbar = !journal->fVerarbeitet;
    TDateTime juengstes = Rec()->LDatum();
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        if (!z->IsAlive() || (z->Art() != oaZahlung && z->Art() != oaSkonto))
            continue;
        aenderbar = false;
        if (z->GetRec().LBelegdatum() > juengstes)
            juengstes = z->GetRec().LBelegdatum();
    }
    Rec()->fAenderbar = aenderbar;
    Rec()->SJuengstesBelegdatum(juengstes);
    // Paid means a balance of exactly zero. Proposals are not asked for here, whatever
    // FVorschlaegeInSummen says, because a proposed payment settles nothing.
    Rec()->fBezahlt = GetSumme({ oaRechnung, oaZahlung, oaSkonto, oaUmbuchung }, true, true) == Currency(0);
}

// ---------------------------------------------------------------- cached master records

namespace {

// Every record-cache manager keeps its fiscal years in the cache that knows their neighbours.
// Imported documents are completed by the document model.
const bool eaBuchungsjahrCacheRegistriert = [] {
    // Asked for lazily: the fiscal year's class object pulls in layouts of other libraries whose
    // statics may not be initialised yet while this one is.
    glbRecordCacheClassReg().Register([]() -> TRecordClass { return TBuchungsjahr::StaticClass(); },
                                      [] { return std::make_unique<TRecordCacheBuchungsjahr>(); });
    TEAOPHeader::ImportCompleteHook = &TEAOPHeaderEx::ImportComplete;
    return true;
}();

} // namespace

TBelegart* TEARecordEx::CachedBelegart(int32_t Belegart_ID, bool reload)
{
    return Belegart_ID == 0 ? nullptr : RecordExCached<TBelegart>(GetRecordCacheMgr(), reload, &TBaseBelegart::MakeKeyID, Belegart_ID);
}

TKonto* TEARecordEx::CachedKonto(int32_t Konto_ID, bool reload)
{
    return Konto_ID == 0 ? nullptr : RecordExCached<TKonto>(GetRecordCacheMgr(), reload, &TBaseKonto::MakeKeyKonto_ID, Konto_ID);
}

// Customers are keyed by the id of their address, so Kunde_ID has to be an address id, the value
// an account holds in fKunde_Adresse_ID. The same goes for vendors below.
TKunde* TEARecordEx::CachedKunde(int32_t Kunde_ID, bool reload)
{
    return Kunde_ID == 0 ? nullptr : RecordExCached<TKunde>(GetRecordCacheMgr(), reload, &TBaseKunde::MakeKeyAdresseID, Kunde_ID);
}

TLieferant* TEARecordEx::CachedLieferant(int32_t Lieferant_ID, bool reload)
{
    return Lieferant_ID == 0
        ? nullptr
        : RecordExCached<TLieferant>(GetRecordCacheMgr(), reload, &TBaseLieferant::MakeKeyAdresseID, Lieferant_ID);
}

TSachkonto* TEARecordEx::CachedSachkonto(int32_t Sachkonto_ID, bool reload)
{
    return Sachkonto_ID == 0 ? nullptr : RecordExCached<TSachkonto>(GetRecordCacheMgr(), reload, &TBaseSachkonto::MakeKeyID, Sachkonto_ID);
}

TSaldoJahr* TEARecordEx::CachedSaldoJahr(int32_t SaldoJahr_ID, bool reload)
{
    return SaldoJahr_ID == 0 ? nullptr : RecordExCached<TSaldoJahr>(GetRecordCacheMgr(), reload, &TBaseSaldoJahr::MakeKeyID, SaldoJahr_ID);
}

TUVADetail* TEARecordEx::CachedUVADetail(int32_t UVADetail_ID, bool reload)
{
    return UVADetail_ID == 0 ? nullptr : RecordExCached<TUVADetail>(GetRecordCacheMgr(), reload, &TBaseUVADetail::MakeKeyID, UVADetail_ID);
}

TKostenstelle* TEARecordEx::CachedKostenstelle(int32_t Kostenstelle_ID, bool reload)
{
    return Kostenstelle_ID == 0
        ? nullptr
        : RecordExCached<TKostenstelle>(GetRecordCacheMgr(), reload, &TBaseKostenstelle::MakeKeyID, Kostenstelle_ID);
}

namespace {

// The cast is right only because the registration above makes every manager create a
// TRecordCacheBuchungsjahr for this class. Without it the manager would supply a plain cache and
// the cast would be undefined behaviour.
TRecordCacheBuchungsjahr& eaJahresCache(TRecordCacheMgr& mgr)
{
    return static_cast<TRecordCacheBuchungsjahr&>(mgr.GetCache(TBuchungsjahr::StaticClass()));
}

} // namespace

TBuchungsjahr* TEARecordEx::CachedBuchungsjahr(int32_t BuchungsJahr_ID, bool reload)
{
    return eaJahresCache(GetRecordCacheMgr()).CachedBuchungsjahr(BuchungsJahr_ID, reload);
}

TBuchungsjahr* TEARecordEx::CachedVorJahr(int32_t BuchungsJahr_ID, bool reload)
{
    Q_UNUSED(reload);
    return eaJahresCache(GetRecordCacheMgr()).CachedVorJahr(BuchungsJahr_ID);
}

TBuchungsjahr* TEARecordEx::CachedNaechstesJahr(int32_t BuchungsJahr_ID, bool reload)
{
    Q_UNUSED(reload);
    return eaJahresCache(GetRecordCacheMgr()).CachedNaechstesJahr(BuchungsJahr_ID);
}

// ---------------------------------------------------------------- the line list

TEAOPBewegungExList::TEAOPBewegungExList(TEAOPHeaderEx* aParent)
    : TRecordExList(aParent)
    , FDoc(aParent)
{
    // ToXML and FromXML build the name of the list element from this name and the ending "en",
    // which gives OPBewegungen.
    SetFriendlyName(QStringLiteral("OPBewegung"));
}

TEAOPBewegungEx* TEAOPBewegungExList::GetItem(int i) const
{
    return static_cast<TEAOPBewegungEx*>(TRecordExList::GetItem(i));
}

TEAOPBewegungEx* TEAOPBewegungExList::GetItemAlive(int i) const
{
    return static_cast<TEAOPBewegungEx*>(TRecordExList::GetItemAlive(i));
}

// A position alone does not identify a line, because a discount may have the same one as its
// payment; the kind is part of the search.
TEAOPBewegungEx* TEAOPBewegungExList::GetItemByPosIndex(int32_t PosIndex, TEAOPBewegungArt art) const
{
    for (TEAOPBewegungEx* z : *this)
        if (z->GetRec().fPosIndex == PosIndex && z->GetRec().LEAOPBewegungArt_Nr() == art)
            return z;
    return nullptr;
}

TEAOPBewegungEx* TEAOPBewegungExList::GetItemByRefID(int32_t RefID) const
{
    for (TEAOPBewegungEx* z : *this)
        if (z->GetRec().fID == RefID)
            return z;
    return nullptr;
}

TRecordEx* TEAOPBewegungExList::CreateItem() { return new TEAOPBewegungEx(this); }

// ---------------------------------------------------------------- load, save and checks

namespace {

// The id of the fiscal year containing the date; 0 when none does.
int32_t eaJahrZumDatum(TDateTime datum)
{
    const auto jahr = TBuchungsjahr::CreateByDate(datum);
    return jahr ? jahr->fID : 0;
}

} // namespace

// The base class may refuse a line first. On a printed invoice only invoice lines appear, so
// payments and discounts stay off the paper while other printouts show them.
bool TEAOPBewegungEx::CanPrint(TBaseDruckOptionen* options)
{
    if (!TEARecordEx::CanPrint(options))
        return false;
    if (auto* rechnung = dynamic_cast<TRechnungsDruckOptionen*>(options); rechnung && rechnung->Rechnungsdruck)
        return Art() == oaRechnung;
    return true;
}

// The manager is filled from the record before UpdateOrigBetraege works out the booked amounts
// that are kept as the state at loading.
void TEAOPBewegungEx::AfterLoad()
{
    RestoreToNettoMwstMgr();
    UpdateOrigBetraege();
    Rec()->CleanUp();
}

void TEAOPBewegungEx::AfterNew() { UpdateOrigBetraege(); }

void TEAOPBewegungEx::UpdateOrigRec()
{
    TEARecordEx::UpdateOrigRec();
    UpdateOrigBetraege();
}

// The snapshot replaces the record beneath the manager and the header, so both hold old values.
// The manager is refilled, and the header's shares are declared invalid, which makes the next
// ZeileGeaendert count everything anew.
void TEAOPBewegungEx::RestoreSnapshot(int n)
{
    TEARecordEx::RestoreSnapshot(n);
    RestoreToNettoMwstMgr();
    FParent->FAnteileGueltig = false;
}

void TEAOPBewegungEx::NachStandWiederhergestellt()
{
    RestoreToNettoMwstMgr();
    FParent->FAnteileGueltig = false;
}

void TEAOPBewegungEx::BeforeSave(bool flag)
{
    if (flag)
        return;
    TEAOPBewegung& r = *Rec();
    // The line takes the header's id at this point, so the header must have been given its id
    // before its lines are saved.
    r.fEAOPHeader_ID = FParent->GetRec().fID;
    const bool geaendert = GetMode() == remNew || GetChangeStateSimple();
    if (geaendert)
        r.SAenderungsdatumzeit(GetTransactionStartDateTime());
    switch (Art()) {
    // A payment loses its goods-receipt number when it is new or changed, and outside the
    // open-item mode in any case. Proposals, which fall to the default, keep what they have.
    case oaZahlung:
        if (geaendert || !FParent->GetOPModus())
            r.fWEB_Nummer = 0;
        break;
    case oaRechnung:
    case oaSkonto:
    case oaUmbuchung:
        if (geaendert)
            UpdateDenormalisierung();
        break;
    default:
        break;
    }
    // Comes last because UpdateDenormalisierung may have given an invoice line the document's
    // date, and the fiscal year has to follow the date that is saved.
    UpdateBuchungsjahr();
}

void TEAOPBewegungEx::UpdateBuchungsjahr() { Rec()->fBuchungsjahr_ID = eaJahrZumDatum(Rec()->LBelegdatum()); }

void TEAOPBewegungEx::ValidateSingleRecord()
{
    const TEAOPBewegung& r = *Rec();
    // Text, subtotal, introduction and closing lines carry neither account nor amount and are
    // never posted: the document is saved with them.
    if (r.LEAOPBewegungArt_Nr() == oaRechnung && r.LTextZeile_Nr() != tzNein)
        return;
    // The line is named only where the document has more than one.
    const QString bezug = FParent->GetEAOPBewegungen().GetCountAlive() == 1
        ? QString()
        : QString::number(r.fPosIndex) + QLatin1Char('.');
    const bool web = FParent->GetRec().fWareneingangsbuch;
    // One message at most about the account. In a goods-receipt-book document the missing goods
    // group is named first, since the account is derived from it; without an account the text then
    // points to the goods group's setup rather than to the line.
    if (web && r.fWarengruppe_ID == 0)
        AddValidationMessage(3018, QStringLiteral("Die %1 OP-Zeile kann ohne Warengruppe nicht gebucht werden!").arg(bezug));
    else if (r.fHauptkonto_ID == 0 && web)
        AddValidationMessage(
            3026, QStringLiteral("Die %1 OP-Zeile kann ohne Kontozuordnung in der Warengruppe nicht gebucht werden!").arg(bezug));
    else if (r.fHauptkonto_ID == 0)
        AddValidationMessage(3019, QStringLiteral("Die %1 OP-Zeile kann ohne Konto nicht gebucht werden!").arg(bezug));
    if (Currency(r.fNetto_Einzel) == Currency(0) && Currency(r.fMwst_Einzel) == Currency(0))
        AddValidationMessage(3020, QStringLiteral("Die %1 OP-Zeile kann ohne Betrag nicht gebucht werden!").arg(bezug));
    // The flag can only be set for a line with a fixed rate; with a free rate the rate follows the
    // VAT, so the two cannot disagree.
    if (FNettoMwstMgr.GetMwstBetragFalsch())
        AddValidationMessage(
            3068, QStringLiteral("In der %1 OP-Zeile passt der Mwstbetrag nicht zum Mwstprozentsatz!").arg(bezug));
}

void TEAOPHeaderEx::AfterLoad()
{
    FNeuenKundenAnlegen = false;
    FEAOPBewegungen->Load(Rec()->LEAOPBewegungen());
    // The lines come by record id; a line inserted or moved later stands at its position.
    ReSort();
    Rec()->CleanUp();
}

// Completes the header before it is stored. The steps depend on each other: the rounding cents
// must be on the lines before sums are taken, and the number is drawn only for the document really
// being saved. The paid state and both sums come last, from the final lines.
void TEAOPHeaderEx::BeforeSave(bool flag)
{
    if (flag)
        return;
    TEAOPHeader& r = *Rec();
    RundungsdiffAktualisieren();
    CheckForUnwantedWEB();
    if (FNeuenKundenAnlegen)
        DoNeuenKundenAnlegen();
    // A vendor invoice normally carries the supplier's number; one left at "AUTO" (the copy of a
    // vendor template) is numbered like a customer's, never stored with the placeholder.
    if (r.LKontoart_Nr() == kaKundenkonto || r.LNummer() == QLatin1String("AUTO"))
        InitNextOPNummer();
    // Without a value date the document's own date applies, so payment days have a date to count
    // from.
    if (r.LValuta().Value() <= NullDateTime)
        r.SValuta(r.LDatum());
    if (GetMode() == remNew)
        r.SErstelldatumzeit(GetTransactionStartDateTime());
    UpdateJuengstesBelegdatumUndBezahlt();
    r.fSummeRechnung = GetRechnungssumme_Brutto();
    r.fSummeAusgleich = GetAusgleichssumme();
}

void TEAOPHeaderEx::ValidateSingleRecord()
{
    const TEAOPHeader& r = *Rec();
    if (r.LNummer().isEmpty())
        AddValidationMessage(3045, QStringLiteral("Rechnungsnummer darf nicht leer sein!"));
    if (r.fBelegart_ID == 0)
        AddValidationMessage(3044, QStringLiteral("Belegart darf nicht leer sein!"));
    // An invoice to a customer may lack the account when the customer is to be created, since
    // DoNeuenKundenAnlegen supplies it while saving. Vendors have no such way, so theirs must be
    // there.
    if (r.fKonto_ID == 0 && r.LKontoart_Nr() == kaLieferantenkonto)
        AddValidationMessage(3043, QStringLiteral("Lieferantenkonto darf nicht leer sein!"));
    else if (r.fKonto_ID == 0 && r.LKontoart_Nr() == kaKundenkonto && !FNeuenKundenAnlegen)
        AddValidationMessage(3042, QStringLiteral("Kundenkonto darf nicht leer sein!"));
}

// ---------------------------------------------------------------- posting into the journal

namespace {

// The row of `T` with that id read into a fresh object; none for 0 or a missing row.
template <class T>
std::unique_ptr<T> eaLies(int32_t id)
{
    // Each call reads a new copy. A change made through one copy is not seen in another one read
    // earlier, so code that updates a row has to read it again afterwards, as the posting does
    // with the personal movement.
    auto r = std::make_unique<T>();
    return OPLiesID(*r, id) ? std::move(r) : nullptr;
}

bool eaEinAusModus() { return firmenStamm && firmenStamm->fEinAus_Modus; }

// The secondary currency is preferred where one is set up; otherwise the primary one is used.
// Without the tenant's country data there is none.
const TWaehrungDaten* eaBuchungsWaehrung()
{
    if (!mandantInland)
        return nullptr;
    return mandantInland->Waehrung_Sekundaer() ? mandantInland->Waehrung_Sekundaer() : mandantInland->Waehrung_Primaer();
}

// The G/L record of a movement's account; none for personal accounts.
std::unique_ptr<TBaseSachkonto> eaSachkontoVon(int32_t kontoID)
{
    auto konto = eaLies<TBaseKonto>(kontoID);
    return konto && konto->LKontoart_Nr() == kaSachkonto ? eaLies<TBaseSachkonto>(konto->fSachkonto_ID) : nullptr;
}

// Removes an open item with the movements its voucher lines left.
void eaOPEntfernen(int32_t opID)
{
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({ 4, 9 });
    // The ids are gathered first and the rows removed afterwards, so the walk through the table is
    // not disturbed by rows vanishing under it. The movements go before the open item they refer
    // to.
    std::vector<int32_t> ids;
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fOPHeader_ID == opID)
            ids.push_back(b.fID);
    for (const int32_t id : ids)
        if (auto bew = eaLies<TOPBewegung>(id))
            bew->GetPB()->Remove();
    if (auto op = eaLies<TOPHeader>(opID))
        op->GetPB()->Remove();
}

} // namespace

// What the posting needs of a group besides its sums. GruppenSumme overwrites all three with each
// line, so they describe the last line of the group; letzte stays null when there was no line.
// nichtVst is 1 when that line is marked as not entitled to input tax and -1 otherwise.
struct TEAOPHeaderEx::TEAGruppe {
    TEAOPBewegungEx* letzte = nullptr;
    int32_t lieferart = 0;
    int nichtVst = -1;
};

// Decides whether two lines are posted together: same account, rate, delivery type and cost codes.
// A line without a delivery type has the document's, so it matches a line that names that type
// outright. Of the amounts only being zero or not is compared, since the group adds them up.
bool TEAOPBewegungEx::Equals(const TEAOPBewegungEx& other) const
{
    const TEAOPBewegung& a = *Rec();
    const TEAOPBewegung& b = *other.Rec();
    const int32_t belegLieferart = FParent->GetRec().fLieferart_ID;
    const int32_t la = a.fLieferart_ID != 0 ? a.fLieferart_ID : belegLieferart;
    const int32_t lb = b.fLieferart_ID != 0 ? b.fLieferart_ID : belegLieferart;
    return a.fHauptkonto_ID == b.fHauptkonto_ID && Currency(a.fMwstProzent) == Currency(b.fMwstProzent) && la == lb
        && a.fKostenstelle_ID == b.fKostenstelle_ID
        // The group's cost booking carries one line's codes: lines of other cost codes post apart.
        && a.fKostenart_ID == b.fKostenart_ID && a.fKostentraeger_ID == b.fKostentraeger_ID
        && a.fProfitcenter_ID == b.fProfitcenter_ID
        && (Currency(a.fMwst_Einzel) == Currency(0)) == (Currency(b.fMwst_Einzel) == Currency(0))
        && (Currency(a.fNetto_Einzel) == Currency(0)) == (Currency(b.fNetto_Einzel) == Currency(0));
}

// Numbers the groups from 1 in the order of their first lines and returns how many there are.
// Group 0 marks lines that are not posted by group: deleted ones, text lines and lines without an
// account. Comparing with a group's first line is enough, as lines equal to it are equal to each
// other.
int TEAOPHeaderEx::GrpAll()
{
    std::vector<TEAOPBewegungEx*> erste;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        z->FGrp = 0;
        if (!z->IsAlive() || z->GetRec().LTextZeile_Nr() != tzNein || z->GetRec().fHauptkonto_ID == 0)
            continue;
        for (size_t i = 0; i < erste.size() && z->FGrp == 0; ++i)
            if (erste[i]->Equals(*z))
                z->FGrp = int(i) + 1;
        if (z->FGrp == 0) {
            erste.push_back(z);
            z->FGrp = int(erste.size());
        }
    }
    return int(erste.size());
}

namespace {

// What a document needs of the customer or vendor behind its account.
struct TEAPartner {
    bool lieferant = false;
    int32_t adresse = 0;
    int32_t mwstNation = 0;
    int32_t zahlungsbed = 0;
    int32_t uidnr = 0;
};

// Gives customers and vendors one common form, so callers need not distinguish them except through
// the lieferant flag. No value comes back for an unknown account, one of another kind, or one
// whose customer or vendor row is missing.
std::optional<TEAPartner> eaPartner(int32_t kontoID)
{
    auto konto = eaLies<TBaseKonto>(kontoID);
    if (!konto)
        return std::nullopt;
    TEAPartner p;
    if (konto->LKontoart_Nr() == kaKundenkonto) {
        auto kunde = eaLies<TBaseKunde>(konto->fKunde_Adresse_ID);
        if (!kunde)
            return std::nullopt;
        p.adresse = kunde->fAdresse_ID;
        p.mwstNation = kunde->fMwst_Nation_ID;
        p.zahlungsbed = kunde->fZahlungsbed_ID;
        p.uidnr = kunde->fAdresse_UIDNR_ID;
    } else if (konto->LKontoart_Nr() == kaLieferantenkonto) {
        auto lieferant = eaLies<TBaseLieferant>(konto->fLieferant_Adresse_ID);
        if (!lieferant)
            return std::nullopt;
        p.lieferant = true;
        p.adresse = lieferant->fAdresse_ID;
        p.mwstNation = lieferant->fMwst_Nation_ID;
        p.zahlungsbed = lieferant->fZahlungsbed_ID;
        p.uidnr = lieferant->fAdresse_UIDNR_ID;
    } else {
        return std::nullopt;
    }
    return p;
}

// The first tax office of that country; 0 without.
int32_t eaHausfinanzamtDerNation(int32_t nationID)
{
    if (nationID == 0)
        return 0;
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({ 4, 9 });
    for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next())
        if (hf.fNation_ID == nationID)
            return hf.fID;
    return 0;
}

int32_t eaNationDesHausfinanzamts(int32_t hfID)
{
    auto hf = eaLies<TBaseHausfinanzamt>(hfID);
    return hf ? int32_t(hf->fNation_ID) : 0;
}

} // namespace

// Copies the partner's payment term into the document. A partner without a term sets days and
// discount to 0, while an account without a partner leaves the document as it was.
void TEAOPHeaderEx::InitZahlungsbedingungen()
{
    TEAOPHeader& r = *Rec();
    const auto partner = eaPartner(r.fKonto_ID);
    if (!partner)
        return;
    auto zb = eaLies<TBaseZahlungsbedingung>(partner->zahlungsbed);
    r.fNettoTage = zb ? int32_t(zb->fNettotage) : 0;
    r.fSkontoProzent = zb ? Currency(zb->fSkontoprozent_1) : Currency(0);
    r.fSkontoTage = zb ? int32_t(zb->fSkontotage_1) : 0;
}

// The company's own tax office if that row still exists, else the first one of the home country. 0
// means that neither was found or there are no company data.
int32_t TEAOPHeaderEx::DefaultHausfinanzamt()
{
    if (!firmenStamm)
        return 0;
    if (eaLies<TBaseHausfinanzamt>(firmenStamm->fHausfinanzamt_ID))
        return firmenStamm->fHausfinanzamt_ID;
    return eaHausfinanzamtDerNation(firmenStamm->fInlandNation_ID);
}

// Fills a new document's defaults in order of dependence: the date before the fiscal year looked
// up by it, and the tax office before the nation taken from it.
void TEAOPHeaderEx::AfterNew()
{
    TEARecordEx::AfterNew();
    TEAOPHeader& r = *Rec();
    r.SDatum(TDateTime::Today());
    UpdateBuchungsjahr();
    r.SValuta(TDateTime(NullDateTime));
    r.fMwst_Hausf_ID = DefaultHausfinanzamt();
    r.fMwst_Nation_ID = eaNationDesHausfinanzamts(r.fMwst_Hausf_ID);
    // The delivery type of a document made before never carries over, and this one, found
    // without partner, never stands for the partner chosen next.
    FDefaultLieferart.reset();
    TBaseLieferart* lieferart = DefaultLieferart();
    r.fLieferart_ID = lieferart ? int32_t(lieferart->fID) : 0;
    FDefaultLieferart.reset();
}

// Returns the one helper of this document, set up again on each call with the present tax office,
// nation and date. The office's nation comes from the document's office, then the company's, then
// the document's VAT nation. Callers should fetch it anew after changing any of these.
TLieferartHlp* TEAOPHeaderEx::GetLieferartHlp()
{
    if (!FLieferartHlp)
        FLieferartHlp = std::make_unique<TLieferartHlp>();
    const TEAOPHeader& r = *Rec();
    int32_t hfNation = 0;
    if (auto hf = eaLies<TBaseHausfinanzamt>(r.fMwst_Hausf_ID))
        hfNation = hf->fNation_ID;
    else if (firmenStamm)
        if (auto fhf = eaLies<TBaseHausfinanzamt>(firmenStamm->fHausfinanzamt_ID))
            hfNation = fhf->fNation_ID;
    if (hfNation == 0)
        hfNation = r.fMwst_Nation_ID;
    auto hfn = eaLies<TBaseNation>(hfNation);
    FLieferartHlp->SetHausfinanzamt_Nation(hfn.get());
    auto mwstNation = eaLies<TBaseNation>(r.fMwst_Nation_ID);
    FLieferartHlp->SetMwst_Nation(mwstNation.get(), r.fR_Privat);
    FLieferartHlp->SetBelegdatum(r.LDatum());
    return FLieferartHlp.get();
}

// Adds up the booked net and VAT of one group in m; with -1 it takes all living lines, whatever
// their group. Account, rate and tax period are also written from each line, so m ends with those
// of the last one. A caller that needs another account must set it afterwards.
void TEAOPHeaderEx::GruppenSumme(int grp, TKontoBewegung& m, TEAGruppe& g)
{
    const TWaehrungDaten* weh = eaBuchungsWaehrung();
    TbetragRec netto(weh, Currency(), Currency(), Currency(), aeAutomatisch);
    TbetragRec mwst(weh, Currency(), Currency(), Currency(), aeAutomatisch);
    const TEAOPHeader& beleg = *Rec();
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        if (!z->IsAlive() || (grp != -1 && z->FGrp != grp))
            continue;
        const TEAOPBewegung& r = z->GetRec();
        g.letzte = z;
        g.lieferart = r.fLieferart_ID != 0 ? r.fLieferart_ID : beleg.fLieferart_ID;
        m.fKonto_ID = r.fHauptkonto_ID;
        m.fMwst_Prozent = Currency(r.fMwstProzent);
        m.SMwst_PeriodeAsDateTime(r.LUVAEntrDatum());
        TbetragRec teil(weh, Currency(), Currency(), Currency(), aeAutomatisch);
        double kurs = 0.0;
        teil.SchreibeBetraege(weh, nullptr, z->GetNetto_Buchungsbetrag(), Currency(), kurs, false, beleg.LDatum());
        netto.Addition(&teil);
        kurs = 0.0;
        teil.SchreibeBetraege(weh, nullptr, z->GetMwst_Buchungsbetrag(), Currency(), kurs, false, beleg.LDatum());
        mwst.Addition(&teil);
        g.nichtVst = r.fNichtVstAbzugsBerech ? 1 : -1;
    }
    netto.SaveToRecord(m, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
    mwst.SaveToRecord(m, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
}

// Refuses to post a domestic customer's sale without VAT. The early returns leave out what the
// rule does not cover: other account kinds, foreign partners and movements that do have VAT. A net
// of 50.00 at 0 percent under an ordinary tax code raises; up to 0.30, or under a tax-free or
// non-taxable code, it passes.
void TEAOPHeaderEx::PruefeInlandNullsatz(TKontoBewegung& s, TKontoBewegung& p, TJournalHeader& jh)
{
    if (InternerAdmin)
        return;
    auto sach = eaSachkontoVon(s.fKonto_ID);
    auto persKonto = eaLies<TBaseKonto>(p.fKonto_ID);
    auto detail = eaLies<TBaseUVADetail>(s.fUVA_Detail_ID);
    auto hf = eaLies<TBaseHausfinanzamt>(s.fMwst_Hausf_ID);
    if (!sach || sach->LMwst_Art_Nr() != maUmsatzsteuer || !detail || !persKonto
        || persKonto->LKontoart_Nr() != kaKundenkonto || !hf)
        return;
    if (p.fMwst_Nation_ID != hf->fNation_ID || Currency(s.fMwst_KB) != Currency(0)
        || Currency(s.fMwst_KB_Euro) != Currency(0) || Currency(s.fMwst_KB_Fremd) != Currency(0))
        return;
    const Currency netto = s.fNetto_KB;
    const Currency prozent = s.fMwst_Prozent;
    // A rate above zero may still round to no VAT, as 0.02 at 20 percent does, and then nothing is
    // missing. Negative amounts with a rate leave here too.
    if (prozent != Currency(0) && eaMwstAusNetto(netto, prozent) <= Currency(0))
        return;
    const Currency grenze = Currency::FromString(QStringLiteral("0.30"));
    const TSteuerkontoart art = detail->LSteuer_Art_Nr();
    if ((netto < Currency(0) ? -netto : netto) > grenze && art != suSteuerfrei && art != suNichtSteuerbar)
        throw EValidationViolation(QStringLiteral("Inländer darf nicht mit Umsatzsteuer 0% (") + detail->IdText()
            + QStringLiteral(") gebucht werden! ") + jh.IdText());
}

// Posts an invoice: one voucher, one personal movement for the whole sum, a G/L movement per group
// of like lines, and the open item at the end. A repeated posting replaces the former lines and
// open item. The document row must already exist, because its links are updated on the way.
// Documents other than invoices are left alone.
void TEAOPHeaderEx::ErstelleBuchung()
{
    TEAOPHeader& beleg = *Rec();
    if (beleg.LArt_Nr() != faRechnung)
        return;
    const bool lieferantenBeleg = beleg.LKontoart_Nr() == kaLieferantenkonto;

    // 1. voucher and open item: a document posted before reuses its voucher without lines and
    // rebuilds its open item from the former one.
    auto op = std::make_unique<TOPHeader>();
    op->Init();
    auto jh = std::make_unique<TJournalHeader>();
    bool jhGespeichert = false;
    if (beleg.fJouHead_ID != 0) {
        auto frueher = eaLies<TOPHeader>(beleg.fOPHeader_ID);
        if (frueher) {
            // The former item serves as the pattern for the new one, so settings made on it
            // survive. Clearing the ids turns the copy into a new row when it is inserted.
            op->Assign(frueher.get());
            op->ClearAutoIncs();
            op->fID = 0;
        }
        // The link is cleared in the stored document before the open item is removed, so no row
        // refers to an item that is gone.
        beleg.fOPHeader_ID = 0;
        RecordExUpdate(beleg);
        // The former item goes with its movements (before the voucher lines they point to):
        // left behind it would stay open beside the rebuilt one.
        if (frueher)
            eaOPEntfernen(frueher->fID);
        if (auto frueherJH = eaLies<TJournalHeader>(beleg.fJouHead_ID)) {
            frueherJH->ZeilenLoeschen();
            // The same voucher again: it keeps its payment purpose.
            jh->CopyDataFrom(frueherJH.get());
            // From here the voucher is updated rather than inserted. Its id stays, and with it the
            // document's link to the voucher.
            jhGespeichert = true;
        }
    }
    if (!jhGespeichert) {
        jh->Init();
        jh->InitNullChars();
    }

    // 2. and 3. the groups and the personal movement over all lines
    const int gruppen = GrpAll();
    TKontoBewegung pers;
    pers.Init();
    TEAGruppe alle;
    GruppenSumme(-1, pers, alle);
    // Set after GruppenSumme, which has just written the account of the last line into this
    // movement.
    pers.fKonto_ID = beleg.fKonto_ID;
    pers.SKU_UID_Lieferart_Nr(TKUUIDLieferart(1));
    pers.SLI_UID_Lieferart_Nr(TLIUIDLieferart(1));
    pers.SUIDNR(QString());
    pers.SBetragstyp_Nr(btBrutto);

    const int32_t benutzer = mandantInfo && mandantInfo->Benutzer() ? int32_t(mandantInfo->Benutzer()->fSBenutzer_ID) : 0;
    for (int i = 1; i <= gruppen; ++i) {
        TBuchenHlpZeile hlp(QStringLiteral("BUCHEN"));
        TJournalZeile zeile;
        zeile.Init();

        jh->fBelegart_ID = beleg.fBelegart_ID;
        jh->SBelegdatum(beleg.LDatum());
        jh->SBelegnummer(beleg.LNummer());
        jh->fVerarbeitet = false;
        jh->fInBearbeitung = false;
        jh->SQuelle(FUebernahmeModus ? QStringLiteral("EAOP_Ueb") : QStringLiteral("EAOP"));
        jh->fBuchungsjahr_ID = eaJahrZumDatum(beleg.LDatum());
        jh->fBenutzer_ID = benutzer;
        // Only the first group of a new posting inserts the voucher. Its id is stored in the
        // document at once, and the following groups write to the same voucher.
        if (jhGespeichert) {
            RecordExUpdate(*jh);
        } else {
            jh->GetPB()->Insert();
            jhGespeichert = true;
            beleg.fJouHead_ID = jh->fID;
            RecordExUpdate(beleg);
        }

        zeile.SJournal_Header(jh.get());
        zeile.finSplitt_Nummer = 1;
        zeile.fhauptZeileSort = 1;

        TKontoBewegung sach;
        sach.Init();
        TEAGruppe g;
        GruppenSumme(i, sach, g);
        sach.SBetragstyp_Nr(btNetto);
        if (lieferantenBeleg)
            sach.fWarengruppe_ID = g.letzte->GetRec().fWarengruppe_ID;

        // The G/L movement is put on the debit helper and the personal one on the credit helper
        // for customers and vendors alike. The sides that are really posted are chosen further
        // down by the order of the arguments to DoAdd.
        hlp.Fill(jh.get(), &sach, &pers, nullptr);
        TBuchenHlp& sollSeite = *hlp.GetSoll();
        TBuchenHlp& habenSeite = *hlp.GetHaben();
        sollSeite.SetNichtVSTAbzugOverride(g.nichtVst);
        habenSeite.InitFromStammdaten(false);
        sollSeite.InitFromStammdaten(false);
        habenSeite.SyncAfterInitFromStammdaten();
        sollSeite.SyncAfterInitFromStammdaten();

        // The document's own way of taxing applies in cash-basis mode only; otherwise the
        // movements are marked as normal.
        const TSteuerUndEAArt sea = eaEinAusModus() ? beleg.LSteuerUndEA_Nr() : seaNormal;
        sach.SSteuerUndEA_Nr(sea);
        pers.SSteuerUndEA_Nr(sea);

        // Each value written into a movement is reported to its helper, so that what depends on it
        // is worked out again. The nation goes first, then the VAT number, then the delivery
        // types, and the offset account is reported when the personal side is complete.
        pers.fMwst_Nation_ID = beleg.fMwst_Nation_ID;
        habenSeite.ValueHasChanged(bhvcPers_Mwst_Nation);
        pers.SUIDNR(beleg.LUID_Nummer());
        habenSeite.ValueHasChanged(bhvcPers_UIDNr);
        if (auto lieferart = eaLies<TBaseLieferart>(beleg.fLieferart_ID)) {
            if (TLieferartNation* ln = GetLieferartHlp()->LieferartNation(lieferart.get(), false)) {
                pers.fKU_UID_Lieferart_ID = ln->fKU_UID_Lieferart_ID;
                habenSeite.ValueHasChanged(bhvcPers_KULieferart);
                pers.fLI_UID_Lieferart_ID = ln->fLI_UID_Lieferart_ID;
                habenSeite.ValueHasChanged(bhvcPers_LILieferart);
            }
        }
        sollSeite.ValueHasChanged(bhvcGegenkonto);

        // The nation is kept aside because the marker "@@DE" in a line's second text switches the
        // document to the nation with key D for this group. GetLieferartHlp reads the nation from
        // the document, so the change has to be in the record while the delivery type is resolved;
        // it is undone once the group's sums are taken.
        const int32_t belegNation = beleg.fMwst_Nation_ID;
        auto sachkonto = eaSachkontoVon(sach.fKonto_ID);
        if (sachkonto && sachkonto->LMwst_Art_Nr() != maKeine) {
            sach.fMwst_Hausf_ID = beleg.fMwst_Hausf_ID;
            sollSeite.ValueHasChanged(bhvcSach_Hausfinanzamt);
            if (g.letzte->GetRec().LBuchungstext_2().contains(QStringLiteral("@@DE"))) {
                TBaseNation de;
                de.GetPB()->SetStatusFilter({ 4 });
                de.SetKeyAlle_Nationen(QStringLiteral("D"));
                de.GetPB()->Curr();
                if (de.GetPB()->status() == 0)
                    beleg.fMwst_Nation_ID = de.fID;
            }
            sach.fMwst_Nation_ID = beleg.fMwst_Nation_ID;
            sollSeite.ValueHasChanged(bhvcSach_MwstNation);
            // The delivery type is set separately on the G/L movement only where the group's
            // differs from the document's.
            if (g.lieferart != beleg.fLieferart_ID)
                if (auto gl = eaLies<TBaseLieferart>(g.lieferart))
                    if (TLieferartNation* ln = GetLieferartHlp()->LieferartNation(gl.get(), false)) {
                        sach.fKU_UID_Lieferart_ID = ln->fKU_UID_Lieferart_ID;
                        sollSeite.ValueHasChanged(bhvcSach_KULieferart);
                        sach.fLI_UID_Lieferart_ID = ln->fLI_UID_Lieferart_ID;
                        sollSeite.ValueHasChanged(bhvcSach_LILieferart);
                    }
        }

        const TUstVersion version
            = beleg.LSteuerUndEA_Nr() != seaNormal || FEAImportVereinnahmt ? uvVereinnahmt : uvVereinbart;
        pers.SUST_Version_Nr(version);
        sach.SUST_Version_Nr(version);
        zeile.overrideUstVersion = true;

        // The helpers may have changed the amounts: the group's own sums are what is posted.
        GruppenSumme(i, sach, g);
        beleg.fMwst_Nation_ID = belegNation;

        zeile.SBuchvorgang_Nr(bvOhneZahlung);
        zeile.SJournalart_Nr(jaFibu);
        zeile.SUST_Entrichtdatum(g.letzte->GetRec().LUVAEntrDatum());
        zeile.SEingabeart_Nr(eaNetto);
        zeile.fMwst_Prozent = Currency(sach.fMwst_Prozent);
        // The marker is control data and is removed from the text that goes into the journal.
        zeile.SBuchungstext(ConcatWithCRLF(beleg.LBuchungstext_1(), beleg.LBuchungstext_2()).remove(QStringLiteral("@@DE")));

        sollSeite.Validate();
        habenSeite.Validate();

        // A single group makes one journal line with both sides: a vendor's invoice has the G/L
        // account in debit and the vendor in credit, a customer's the other way round.
        if (gruppen == 1) {
            PruefeInlandNullsatz(sach, pers, *jh);
            if (lieferantenBeleg)
                zeile.DoAdd(&sach, &pers, true);
            else
                zeile.DoAdd(&pers, &sach, true);
        } else {
            // With several groups the personal account gets one line over the whole sum, written
            // with the first group, and each group then adds its G/L line against it. Two groups
            // of 120.00 and 60.00 give one personal line of 180.00 and two G/L lines.
            if (i == 1) {
                TJournalZeile persZeile;
                persZeile.Assign(&zeile);
                if (lieferantenBeleg)
                    persZeile.DoAdd(nullptr, &pers, true);
                else
                    persZeile.DoAdd(&pers, nullptr, true);
                OPLiesID(pers, pers.fID);
            }
            // The cost booking of the group before rewrote the personal movement: each group
            // adds to it as it is stored, never from a buffer read before.
            OPLiesID(pers, pers.fID);
            PruefeInlandNullsatz(sach, pers, *jh);
            if (lieferantenBeleg)
                zeile.DoAdd(&sach, nullptr, true, &pers);
            else
                zeile.DoAdd(nullptr, &sach, true, &pers);
            if (sach.fMitGegenUVADetail) {
                // Reverse charge: the recipient's VAT is no part of what the partner is owed.
                OPLiesID(pers, pers.fID);
                pers.fNetto_KB = Currency(pers.fNetto_KB) - Currency(sach.fMwst_KB);
                RecordExUpdate(pers);
                // The movement on the partner's collective account has to follow the corrected
                // amount, or the two accounts would differ by the VAT just taken off.
                if (auto sammel = pers.SuchePersamKto()) {
                    sammel->fNetto_KB = Currency(pers.fNetto_KB);
                    RecordExUpdate(*sammel);
                }
            }
        }

        if (sachkonto) {
            const TEAOPBewegung& letzte = g.letzte->GetRec();
            auto artikel = eaLies<TBaseArtikel>(letzte.fArtikel_ID);
            // The cost codes come from the line, else from its article, else from the document;
            // cost types have no value in the document. The group's last line stands for the whole
            // group, which Equals permits because lines with different codes are in different
            // groups.
            const auto wahl = [](int32_t zeileID, int32_t artikelID, int32_t belegID) {
                return zeileID != 0 ? zeileID : artikelID != 0 ? artikelID : belegID;
            };
            auto kst = eaLies<TBaseKostenstelle>(
                wahl(letzte.fKostenstelle_ID, artikel ? artikel->fKostenstelle_ID : 0, beleg.fKostenstelle_ID));
            auto koart = eaLies<TBaseKostenart>(wahl(letzte.fKostenart_ID, artikel ? artikel->fKostenart_ID : 0, 0));
            auto ktr = eaLies<TBaseKostentraeger>(
                wahl(letzte.fKostentraeger_ID, artikel ? artikel->fKostentraeger_ID : 0, beleg.fKostentraeger_ID));
            auto pc = eaLies<TBaseProfitcenter>(
                wahl(letzte.fProfitcenter_ID, artikel ? artikel->fProfitcenter_ID : 0, beleg.fProfitcenter_ID));
            // The cost posting is called for each group on a G/L account, with or without cost
            // codes. If the function is not available, the posting stops with an exception instead
            // of leaving out the cost side.
            if (!ExtRemoteKoreBuchung3Ext)
                throw EValidationViolation(QStringLiteral("Die Kostenrechnungsbuchung ist nicht verfügbar!"));
            // A zero date dates the cost movement by the posting; the empty date (year 1) would
            // be refused as outside every fiscal year.
            ExtRemoteKoreBuchung3Ext(&sach, kst.get(), ktr.get(), koart.get(), pc.get(), nullptr, nullptr, nullptr, false,
                true, 0, TDateTime(0.0));
        }
    }

    // 5. the open item of the personal movement
    if (gruppen > 0) {
        // The movement is read once more because journal and cost postings have changed its stored
        // row. The open item takes its amount from that state, with the sign belonging to open
        // items.
        OPLiesID(pers, pers.fID);
        TbetragRec betrag(*pers.LKonto_Betrag());
        betrag.Multiplikation(pers.LOPVorzeichen(), false);
        auto konto = eaLies<TBaseKonto>(beleg.fKonto_ID);
        op->SKonto(konto.get());
        op->InitFromStammdaten(false);
        // These assignments follow InitFromStammdaten on purpose of order: the document's own
        // terms, dates and number must stand over the defaults from the partner's master data.
        op->fIstAkontoRechnung = eaEinAusModus();
        op->SSteuerUndEA_Nr(beleg.LSteuerUndEA_Nr());
        op->SOP_Datum(beleg.LDatum());
        op->SOP_Nummer(beleg.LNummer());
        op->fProjekt_ID = 0;
        op->fWaehrung_ID = betrag.LWaehrungPrimaer() ? betrag.LWaehrungPrimaer()->ID : 0;
        op->SValuta(beleg.LValuta());
        op->fBelegart_ID = beleg.fBelegart_ID;
        op->fNettotage = beleg.fNettoTage;
        op->fSkontotage_1 = beleg.fSkontoTage;
        op->fSkontoprozent_1 = Currency(beleg.fSkontoProzent);
        op->fSkontotage_2 = 0;
        op->fSkontoprozent_2 = Currency(0);
        // The item has to be inserted first, since its movements and the document both refer to
        // its id. A document without any group gets no open item, and a former one has been
        // removed by then.
        op->GetPB()->Insert();
        auto belegart = eaLies<TBaseBelegart>(beleg.fBelegart_ID);
        int32_t id1 = 0, id2 = 0, id3 = 0, id4 = 0;
        ErstelleOPBewegungen(*op, &betrag, nullptr, nullptr, nullptr, beleg.LDatum(), beleg.LNummer(), belegart.get(), &pers,
            id1, id2, id3, id4, false, false);
        beleg.fOPHeader_ID = op->fID;
        RecordExUpdate(beleg);
    }
    // 6. the posting's own changes count as saved
    UpdateOrigRec();
}

// Completes an imported document in a transaction. The first save supplies number, sums and ids
// that the posting needs; the second stores what the posting has written into the document.
void TEAOPHeaderEx::ImportComplete(TEAOPHeader& eaoph)
{
    TEAOPHeaderEx doc;
    BeginTransaction();
    doc.Load(eaoph, true);
    doc.Save(TDateTime::Now());
    doc.ErstelleBuchung();
    doc.Save(TDateTime::Now());
    EndTransaction();
}

// ---------------------------------------------------------------- defaults from master data

namespace {

// The tax office's yearly data say it is not taxable in that fiscal year.
bool eaNichtSteuerbar(int32_t Hausfinanzamt_ID, int32_t Buchungsjahr_ID)
{
    // The answer is yes only where a yearly row exists and says so. An office without a row for
    // the year counts as taxable.
    TBaseHausfinanzamtBJ jahr;
    jahr.GetPB()->SetStatusFilter({ 4 });
    jahr.SetKeyBuchungsjahr(Hausfinanzamt_ID, Buchungsjahr_ID);
    jahr.GetPB()->Curr();
    return jahr.GetPB()->status() == 0 && jahr.fNichtSteuerbar;
}

} // namespace

// Returns the rate the tax office applies for a given rate entry. An office in another country
// uses its own rate with the same code; if it has none, the given rate stays. The result is 0
// without a rate entry or in a year the office is not taxable, and office 0 stands for the
// company's.
Currency MwstProzentLautHausfinanzamt(const TBaseMwstProzent* satz, int32_t Hausfinanzamt_ID, TDateTime datum)
{
    if (!satz)
        return Currency(0);
    if (Hausfinanzamt_ID == 0 && firmenStamm)
        Hausfinanzamt_ID = firmenStamm->fHausfinanzamt_ID;
    auto hf = eaLies<TBaseHausfinanzamt>(Hausfinanzamt_ID);
    if (!hf)
        return satz->fProzentsatz;
    if (eaNichtSteuerbar(hf->fID, eaJahrZumDatum(datum)))
        return Currency(0);
    if (hf->fNation_ID != satz->fNation_ID) {
        TBaseMwstProzent inland;
        inland.GetPB()->SetStatusFilter({ 4 });
        inland.SetKeyNation(hf->LNation_Code(), satz->fCode);
        inland.GetPB()->Curr();
        if (inland.GetPB()->status() == 0)
            return inland.fProzentsatz;
    }
    return satz->fProzentsatz;
}

// Takes price, VAT and price unit from the article at the rate that applies to this document. For
// net 100.00 and VAT 20.00 at an own rate of 20 percent, an effective 10 percent gives 120.00 × 10
// / 120 = 10.00 VAT, while the net stays 100.00. A missing article leaves the line unchanged.
void TEAOPBewegungEx::GetPreisFromArtikel()
{
    auto artikel = eaLies<TArtikel>(Rec()->fArtikel_ID);
    if (!artikel)
        return;
    auto satz = eaLies<TBaseMwstProzent>(artikel->fMwst_Prozent_ID);
    const Currency effektiv = MwstProzentLautHausfinanzamt(satz.get(), FParent->GetRec().fMwst_Hausf_ID, Rec()->LBelegdatum());
    const Currency eigen = satz ? Currency(satz->fProzentsatz) : Currency(0);
    const Currency netto = artikel->fNetto;
    // The article's gross is split at its own rate and taxed at the one that applies.
    const Currency mwst = effektiv == eigen ? Currency(artikel->fMwst)
                                            : EARundeAufCent(__int128((netto + Currency(artikel->fMwst)).Raw()) * effektiv.Raw(),
                                                __int128(eigen.Raw()) + eaHundertRaw);
    FNettoMwstMgr.Init(netto, mwst, effektiv, FParent->GetBruttoRechnung());
    Rec()->fPreisPro = Currency(artikel->fPreisPro);
    RestoreFromNettoMwstMgr();
}

namespace {

// The article of the line shown in the document's language.
std::unique_ptr<TArtikel> eaArtikelInSprache(int32_t artikelID, int32_t spracheID, std::unique_ptr<TBaseSprache>& sprache)
{
    // The language object is handed back through the caller's pointer so that it lives as long as
    // the article that was told to use it. The callers declare it before the article, which makes
    // it the later one to be destroyed.
    auto artikel = eaLies<TArtikel>(artikelID);
    if (artikel) {
        sprache = eaLies<TBaseSprache>(spracheID);
        artikel->SAnzeigeSprache(sprache.get());
    }
    return artikel;
}

} // namespace

void TEAOPBewegungEx::GetBezeichnungFromArtikel()
{
    std::unique_ptr<TBaseSprache> sprache;
    if (auto artikel = eaArtikelInSprache(Rec()->fArtikel_ID, FParent->GetRec().fSprache_ID, sprache)) {
        Rec()->SArtikel_Bez(artikel->LBezeichnungInSprache());
        Rec()->SArtikel_Bez_2(artikel->LBezeichnung_2InSprache());
    }
}

void TEAOPBewegungEx::GetTextFromArtikel()
{
    std::unique_ptr<TBaseSprache> sprache;
    if (auto artikel = eaArtikelInSprache(Rec()->fArtikel_ID, FParent->GetRec().fSprache_ID, sprache))
        Rec()->SZusatzText(artikel->LArtikelTextInSprache());
}

// Copies the article's text when the article asks for it on invoices or the caller insists.
// Clearing fZusatztextAusStamm makes GetZusatztext_Druck print the line's own copy, so later
// changes to the article no longer show on this line.
void TEAOPBewegungEx::GetDefaultZusatzTextAusArtikelstamm(bool always)
{
    auto artikel = eaLies<TArtikel>(Rec()->fArtikel_ID);
    if (!artikel)
        return;
    Rec()->fZusatztextAusStamm = false;
    if (always || artikel->fZusatzTextAufRechung)
        Rec()->SZusatzText(artikel->LArtikelText());
}

// The order matters. The goods group must be set before the account is derived from it, and the
// price comes before the account because InitToDefaultSachkonto goes on to check the VAT and may
// bring the rate to 0.
void TEAOPBewegungEx::InitFromStammdaten()
{
    GetPreisFromArtikel();
    GetBezeichnungFromArtikel();
    if (auto artikel = eaLies<TBaseArtikel>(Rec()->fArtikel_ID))
        Rec()->fWarengruppe_ID = artikel->fWarengruppe_ID;
    InitToDefaultSachkonto();
    GetDefaultZusatzTextAusArtikelstamm(false);
}

// Chooses the goods group's account by the country taxed in: the basic one when it is the tax
// office's own, the EU one for a member state at the document's date, and the third-country one
// otherwise. Where a special account is not set, the basic one is used. 0 means that there is no
// goods group or no account.
int32_t TEAOPBewegungEx::GetDefaultSachkonto()
{
    auto gruppe = eaLies<TBaseWarengruppe>(Rec()->fWarengruppe_ID);
    if (!gruppe)
        return 0;
    const TEAOPHeader& beleg = FParent->GetRec();
    const bool lieferant = beleg.LKontoart_Nr() == kaLieferantenkonto;
    const int32_t basis = lieferant ? gruppe->fBuchKontoLI_ID : gruppe->fBuchKontoKU_ID;
    const int32_t eu = lieferant ? gruppe->fBuchKontoLI_EU_ID : gruppe->fBuchKontoKU_EU_ID;
    const int32_t dritt = lieferant ? gruppe->fBuchKontoLI_Dritt_ID : gruppe->fBuchKontoKU_Dritt_ID;
    auto hf = eaLies<TBaseHausfinanzamt>(beleg.fMwst_Hausf_ID);
    if (hf && hf->fNation_ID == beleg.fMwst_Nation_ID)
        return basis;
    auto nation = eaLies<TNation>(beleg.fMwst_Nation_ID);
    if (!nation)
        return basis;
    if (nation->EU_LandDatum(beleg.LDatum()))
        return eu != 0 ? eu : basis;
    return dritt != 0 ? dritt : basis;
}

// Changes the account alone and leaves delivery type and cost codes to the caller;
// InitToDefaultSachkonto sets those too. Without a default, both keep the present account.
void TEAOPBewegungEx::InitDefaultSachkonto()
{
    if (const int32_t konto = GetDefaultSachkonto())
        Rec()->fHauptkonto_ID = konto;
}

void TEAOPBewegungEx::InitToDefaultSachkonto()
{
    const int32_t konto = GetDefaultSachkonto();
    if (konto == 0)
        return;
    Rec()->fHauptkonto_ID = konto;
    InitLieferart(false);
    GetDefaultKostenstelle();
    GetDefaultKostentraeger();
    GetDefaultKostenart();
    GetDefaultProfitcenter();
}

// Returns the cost assignment of the line's G/L account if there is exactly one. With two or more
// no default would be clear, so none is given. The rows of an account lie together in this index,
// and the loop ends at the first row of another account; the hit is copied because the buffer
// moves on.
std::unique_ptr<TBaseSachkontoKst> TEAOPBewegungEx::GetSK()
{
    auto sach = eaSachkontoVon(Rec()->fHauptkonto_ID);
    if (!sach)
        return nullptr;
    std::unique_ptr<TBaseSachkontoKst> gefunden;
    TBaseSachkontoKst sk;
    sk.GetPB()->SetStatusFilter({ 4, 9 });
    sk.SetKeyRSachkonto(sach->fID);
    sk.GetPB()->Get(9);
    for (; sk.GetPB()->status() == 0 && sk.fSachkonto_ID == sach->fID; sk.GetPB()->Next()) {
        if (gefunden)
            return nullptr;
        gefunden = std::make_unique<TBaseSachkontoKst>();
        gefunden->Assign(&sk);
    }
    return gefunden;
}

// The four cost defaults work alike: a single assignment replaces the line's code, even with 0,
// and without one the code stays.
void TEAOPBewegungEx::GetDefaultKostenstelle()
{
    if (auto sk = GetSK())
        Rec()->fKostenstelle_ID = sk->fKostenstelle_ID;
}

void TEAOPBewegungEx::GetDefaultKostentraeger()
{
    if (auto sk = GetSK())
        Rec()->fKostentraeger_ID = sk->fKostentraeger_ID;
}

void TEAOPBewegungEx::GetDefaultKostenart()
{
    if (auto sk = GetSK())
        Rec()->fKostenart_ID = sk->fKostenart_ID;
}

void TEAOPBewegungEx::GetDefaultProfitcenter()
{
    if (auto sk = GetSK())
        Rec()->fProfitcenter_ID = sk->fProfitcenter_ID;
}

// True when the line is booked on the G/L account that is set as the tax office's own, so it is a
// payment to or from that office and not a taxed sale or purchase.
bool TEAOPBewegungEx::GetIstZahllastbuchung()
{
    auto konto = eaLies<TBaseKonto>(Rec()->fHauptkonto_ID);
    auto hf = eaLies<TBaseHausfinanzamt>(FParent->GetRec().fMwst_Hausf_ID);
    return konto && hf && hf->fSachkonto_ID != 0 && konto->LKontoart_Nr() == kaSachkonto
        && konto->fSachkonto_ID == hf->fSachkonto_ID;
}

// ---------------------------------------------------------------- VAT classification

namespace {

// An unset VAT kind counts as none.
TMwstart eaMwstArt(TBaseSachkonto& s)
{
    return s.fMwst_Art_ID == -1 ? maKeine : s.LMwst_Art_Nr();
}

bool eaSteuerfreiesUVADetail(TBaseUVADetail& d)
{
    if (d.fSteuer_Art_ID == -1)
        return false;
    const TSteuerkontoart art = d.LSteuer_Art_Nr();
    return art == suSteuerfrei || art == svNichtVSTabzugsb || art == suNichtSteuerbar || art == svNichtSteuerbar;
}

} // namespace

// A delivery type makes sense only on a G/L account with a VAT kind, and only while the tax office
// is taxable in the year of the line's date. Without an office the yearly check is skipped and the
// account alone decides.
bool TEAOPBewegungEx::GetLieferartErlaubt()
{
    auto sach = eaSachkontoVon(Rec()->fHauptkonto_ID);
    if (!sach || eaMwstArt(*sach) == maKeine)
        return false;
    const int32_t hf = FParent->GetRec().fMwst_Hausf_ID;
    return hf == 0 || !eaNichtSteuerbar(hf, eaJahrZumDatum(Rec()->LBelegdatum()));
}

// Finds the tax code that results from the delivery type, the partner's country and the VAT kind
// of the account. The pointer returned belongs to the line and shows the same object each time, so
// the next call overwrites it. On nullptr, info has not been filled.
TUVADetail* TEAOPBewegungEx::GetLieferartHlpInfo(TLieferartHlpInfo& info)
{
    const TEAOPHeader& beleg = FParent->GetRec();
    auto lieferart = eaLies<TBaseLieferart>(Rec()->fLieferart_ID != 0 ? Rec()->fLieferart_ID : beleg.fLieferart_ID);
    TLieferartHlp* hlp = FParent->GetLieferartHlp();
    int liUid = LieferartBeliebig;
    if (TLieferartNation* ln = hlp->LieferartNation(lieferart.get(), false))
        if (ln->fLI_UID_Lieferart_ID != -1)
            liUid = int(ln->LLI_UID_Lieferart_Nr());
    // Without a G/L account the kind follows from the side of the business: output tax for
    // customers, input tax for vendors. If the account is itself a VAT collective account, the
    // kind set there counts instead of the account's own.
    TMwstart art = beleg.LKontoart_Nr() == kaKundenkonto ? maUmsatzsteuer : maVorsteuer;
    if (auto sach = eaSachkontoVon(Rec()->fHauptkonto_ID)) {
        art = eaMwstArt(*sach);
        TBaseMwstSammelkonto* sammel = sach->LMwst_Sammelkonten();
        if (sammel && sammel->fSachkonto_ID == sach->fID && sammel->fID != 0)
            art = sammel->fMwst_Art_ID == -1 ? maKeine : sammel->LMwst_Art_Nr();
    }
    TUVADetail* detail = hlp->UVADetail(lieferart.get(), art);
    if (!detail)
        return nullptr;
    if (!tmpUVADetail)
        tmpUVADetail = std::make_unique<TUVADetail>();
    // Copied because the helper is shared by all lines of the document and is set up anew for each
    // request.
    tmpUVADetail->Assign(detail);
    info = hlp->LILieferartInfo(liUid, tmpUVADetail.get());
    return tmpUVADetail.get();
}

TUVADetail* TEAOPBewegungEx::GetUVADetail()
{
    TLieferartHlpInfo info;
    return GetLieferartHlpInfo(info);
}

bool TEAOPBewegungEx::GetMwstErlaubt()
{
    if (!GetLieferartErlaubt())
        return false;
    TUVADetail* d = GetUVADetail();
    return d && !eaSteuerfreiesUVADetail(*d);
}

bool TEAOPBewegungEx::GetIstEUstbuchung()
{
    auto sach = eaSachkontoVon(Rec()->fHauptkonto_ID);
    if (!sach || eaMwstArt(*sach) != maVorsteuer)
        return false;
    TUVADetail* d = GetUVADetail();
    return d && d->fSteuer_Art_ID != -1 && d->LSteuer_Art_Nr() == svEinfuhr;
}

void TEAOPBewegungEx::InitLieferart(bool updateBruttoToNetto)
{
    const bool vorher = Rec()->fMitGegenUVADetail;
    bool jetzt = false;
    if (GetLieferartErlaubt()) {
        TLieferartHlpInfo info;
        GetLieferartHlpInfo(info);
        jetzt = info.GegenUVADetail != nullptr;
    }
    Rec()->fMitGegenUVADetail = jetzt;
    if (updateBruttoToNetto && jetzt != vorher) {
        // The invoice of a recipient who owes the VAT shows no VAT: the amount stays as seen.
        if (jetzt)
            FNettoMwstMgr.SetNetto(FNettoMwstMgr.GetBrutto());
        else
            FNettoMwstMgr.SetBrutto(FNettoMwstMgr.GetNetto());
        RestoreFromNettoMwstMgr();
    }
    UVADetailChanged();
}

// Fits rate and amounts to the account's tax situation. A payment to the tax office, or an import
// VAT line with a net, is cleared to zero and gets a fixed rate, so it can take a bare VAT amount.
// Any other line gets a free rate, which is kept where VAT is allowed and set to 0 where it is
// not.
void TEAOPBewegungEx::UVADetailChanged()
{
    if (GetIstZahllastbuchung() || (GetIstEUstbuchung() && FNettoMwstMgr.GetNetto() != Currency(0))) {
        FNettoMwstMgr.SetMwstProzent(Currency(0));
        FNettoMwstMgr.SetNetto(Currency(0));
        FNettoMwstMgr.SetMwst(Currency(0));
        FNettoMwstMgr.SetMwstProzentFix(true);
    } else {
        FNettoMwstMgr.SetMwstProzentFix(false);
        if (GetMwstErlaubt() && Rec()->fHauptkonto_ID != 0) {
            const Currency p = FNettoMwstMgr.GetMwstProzent();
            // A rate of -1 stands for one not set and is treated as 0. Setting even the same rate
            // is not idle, since the manager recalculates the VAT from it.
            FNettoMwstMgr.SetMwstProzent(p == Currency(-1) ? Currency(0) : p);
        } else {
            FNettoMwstMgr.SetMwstProzent(Currency(0));
        }
    }
    RestoreFromNettoMwstMgr();
}

// Finds the rate for a new tax office. The article's rate has priority, then that of the goods
// group's customer account. Failing both, the line's rate is looked for among those of the former
// country, and the new office's rate with the same code is taken. Nation code "X" switches this
// last search off.
void TEAOPBewegungEx::UpdateMwstProzentHF(const QString& Nation_Code)
{
    TEAOPBewegung& r = *Rec();
    if (r.fHauptkonto_ID == 0)
        return;
    const Currency bisher = FNettoMwstMgr.GetMwstProzent();
    const int32_t hf = FParent->GetRec().fMwst_Hausf_ID;
    const TDateTime datum = r.LBelegdatum();
    Currency neu = bisher;
    auto gruppe = eaLies<TBaseWarengruppe>(r.fWarengruppe_ID);
    if (auto artikel = eaLies<TBaseArtikel>(r.fArtikel_ID)) {
        auto satz = eaLies<TBaseMwstProzent>(artikel->fMwst_Prozent_ID);
        neu = MwstProzentLautHausfinanzamt(satz.get(), hf, datum);
    } else if (gruppe && gruppe->fBuchKontoKU_ID != 0) {
        auto sach = eaSachkontoVon(gruppe->fBuchKontoKU_ID);
        auto satz = sach ? eaLies<TBaseMwstProzent>(sach->fMwst_Prozent_ID) : nullptr;
        neu = MwstProzentLautHausfinanzamt(satz.get(), hf, datum);
    } else if (Nation_Code != QLatin1String("X")) {
        // The former country's rate the line carries, as the new office applies its code.
        const Currency halb = Currency::FromString(QStringLiteral("0.50"));
        TBaseMwstProzent satz;
        satz.GetPB()->SetStatusFilter({ 4 });
        satz.SetKeyNation(Nation_Code, 0);
        for (satz.GetPB()->Get(8); satz.GetPB()->status() == 0 && satz.LNation_Code() == Nation_Code; satz.GetPB()->Next()) {
            const Currency p = satz.fProzentsatz;
            // A tolerance of half a point on either side recognises a rate that was derived from
            // rounded amounts: 19.96 on a small line still finds 20.00. The first rate in range
            // wins.
            if (p - halb < bisher && bisher < p + halb) {
                neu = MwstProzentLautHausfinanzamt(&satz, hf, datum);
                break;
            }
        }
    }
    if (neu == Currency(-1))
        neu = Currency(0);
    if (neu != bisher) {
        FNettoMwstMgr.SetMwstProzentFix(false);
        FNettoMwstMgr.SetMwstProzent(neu);
        RestoreFromNettoMwstMgr();
    }
}

// Proposes the date on which the VAT is due: the document's date, for import VAT 21 days later,
// and for invoices moved to the end of the tax period still open. It leaves the line alone when no
// delivery type is allowed or no tax code is found.
void TEAOPBewegungEx::UVAEntrNaechsteOffene()
{
    if (!GetRecord() || !GetLieferartErlaubt() || !GetUVADetail())
        return;
    const TEAOPHeader& beleg = FParent->GetRec();
    TDateTime datum = beleg.LDatum();
    if (GetIstEUstbuchung() && datum.Value() > NullDateTime)
        datum = TDateTime::FromDate(datum.ToDate().addDays(21));
    if (beleg.LArt_Nr() == faRechnung && datum.Value() > NullDateTime) {
        auto hf = eaLies<THausfinanzamt>(beleg.fMwst_Hausf_ID);
        auto jahr = hf ? TBuchungsjahr::CreateByDate(datum) : nullptr;
        if (jahr) {
            const QDate d = datum.ToDate();
            if (auto uva = TUVA::CreateUngedruckteUVA(jahr.get(), hf.get(), d.year() * 100 + d.month())) {
                // The period is year × 100 + month. 202403 gives 1 March 2024, and a month further
                // less a day is 31 March, whatever the length of the month.
                const int32_t periode = uva->fMwst_Periode;
                const QDate erster(periode / 100, periode % 100, 1);
                datum = TDateTime::FromDate(erster.addMonths(1).addDays(-1));
            }
        }
    }
    Rec()->SUVAEntrDatum(datum);
}

// Returns the correction account and creates it when the tenant has none yet. The line keeps the
// record after the first call, and the pointer stays its property.
TSachkonto* TEAOPBewegungEx::Kto9989()
{
    if (FKto9989)
        return FKto9989.get();
    auto konto = std::make_unique<TSachkonto>();
    konto->GetPB()->SetStatusFilter({ 4 });
    konto->SetKeyKontonummer(QStringLiteral("9989"));
    konto->GetPB()->Curr();
    if (konto->GetPB()->status() != 0) {
        konto->Init();
        konto->SKtonr(QStringLiteral("9989"));
        konto->SBezeichnung(QStringLiteral("EAKorrektur"));
        konto->SMatchcode(QStringLiteral("EAKorrektur"));
        const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
        konto->fWaehrung_1_ID = inland ? inland->ID : 0;
        konto->SArt_Nr(TSachkontoart(0));
        // In the cash-basis structures it counts like 9996.
        konto->SEAGliederungWieKtonr(QStringLiteral("9996"));
        konto->GetPB()->Insert();
        // A line must never be corrected onto an account that does not exist.
        if (konto->GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Das Korrekturkonto 9989 kann nicht angelegt werden (Status %1).")
                    .arg(konto->GetPB()->status()));
    }
    FKto9989 = std::move(konto);
    return FKto9989.get();
}

// ---------------------------------------------------------------- partner data and changes

TBaseLieferart* TEAOPHeaderEx::DefaultLieferart()
{
    // The result is kept until someone resets it. Code that changes the account or the partner has
    // to reset FDefaultLieferart first, or it receives the type of the partner before.
    if (FDefaultLieferart)
        return FDefaultLieferart.get();
    const TEAOPHeader& r = *Rec();
    QString code = QStringLiteral("W");
    if (r.fKonto_ID == 0) {
        if (auto hf = eaLies<TBaseHausfinanzamt>(DefaultHausfinanzamt()))
            if (hf->fKunde_Lieferart_ID != -1)
                code = TLieferartHlp::KUCode(hf->LKunde_Lieferart_Nr());
    } else if (const auto partner = eaPartner(r.fKonto_ID)) {
        if (auto uid = eaLies<TBaseAdresseUIDNR>(partner->uidnr)) {
            if (partner->lieferant && uid->fLieferant_Lieferart_ID != -1)
                code = TLieferartHlp::LICode(uid->LLieferant_Lieferart_Nr());
            else if (!partner->lieferant && uid->fKunde_Lieferart_ID != -1)
                code = TLieferartHlp::KUCode(uid->LKunde_Lieferart_Nr());
        }
    }
    // Code "E" is replaced by "W" here and so is not proposed as a default. If the code worked out
    // has no row, "W" is tried as well; the result may still be none.
    if (code == QLatin1String("E"))
        code = QStringLiteral("W");
    const auto lies = [](const QString& c) {
        auto l = std::make_unique<TBaseLieferart>();
        l->GetPB()->SetStatusFilter({ 4 });
        l->SetKeyShort(c, 0);
        l->GetPB()->Curr();
        return l->GetPB()->status() == 0 ? std::move(l) : nullptr;
    };
    FDefaultLieferart = lies(code);
    if (!FDefaultLieferart && code != QLatin1String("W"))
        FDefaultLieferart = lies(QStringLiteral("W"));
    return FDefaultLieferart.get();
}

// Derives nation, VAT number, tax office and delivery type from the partner, in this order, since
// each step reads the ones before. The lines are adjusted at the end, and only if nation or
// delivery type has really changed.
void TEAOPHeaderEx::InitLieferartUndUIDNummer()
{
    TEAOPHeader& r = *Rec();
    const auto partner = eaPartner(r.fKonto_ID);
    if (!partner)
        return;
    const int32_t lieferartVorher = r.fLieferart_ID;
    const int32_t nationVorher = r.fMwst_Nation_ID;
    r.fMwst_Nation_ID = partner->mwstNation;
    if (auto uid = eaLies<TBaseAdresseUIDNR>(partner->uidnr))
        r.SUID_Nummer(uid->LUID_Nummer());
    if (!partner->lieferant) {
        const QString uidNr = r.LUID_Nummer();
        const bool privatOhneUID = MandantDivEinstellung2 && MandantDivEinstellung2->LBuchungOhneUIDAlsPrivatGenerell();
        bool oss = false;
        // The EU one-stop-shop applies to a customer with the number "EUOSS", or with none when
        // such customers count as private. The date must have been reached, the customer's country
        // must have a tax office on file, and it must not be the company's own country. The
        // document then moves to the tax office of the customer's country.
        if (MandantDivEinstellung && MandantDivEinstellung->LEUOSSVerwenden()
            && (uidNr == QLatin1String("EUOSS") || (uidNr.isEmpty() && privatOhneUID))) {
            const TDateTime ab = MandantDivEinstellung->LEUOSSDate();
            if (!(r.LDatum() < ab) && eaHausfinanzamtDerNation(r.fMwst_Nation_ID) != 0)
                oss = r.fMwst_Nation_ID != eaNationDesHausfinanzamts(firmenStamm ? int32_t(firmenStamm->fHausfinanzamt_ID) : 0);
        }
        if (uidNr == QLatin1String("MOSS") || oss) {
            r.fMwst_Hausf_ID = eaHausfinanzamtDerNation(r.fMwst_Nation_ID);
            if (oss && uidNr.isEmpty())
                r.SUID_Nummer(QStringLiteral("EUOSS"));
        } else if (uidNr.isEmpty() && privatOhneUID) {
            // A customer without a VAT number who counts as private is taxed like a domestic one:
            // the VAT nation becomes that of the document's tax office, or the home country if the
            // office has none.
            const int32_t hfNation = eaNationDesHausfinanzamts(r.fMwst_Hausf_ID);
            r.fMwst_Nation_ID = hfNation != 0 ? hfNation : (firmenStamm ? int32_t(firmenStamm->fInlandNation_ID) : 0);
        }
    }
    FDefaultLieferart.reset();
    TBaseLieferart* lieferart = DefaultLieferart();
    r.fLieferart_ID = lieferart ? int32_t(lieferart->fID) : 0;
    if (r.fLieferart_ID != lieferartVorher || r.fMwst_Nation_ID != nationVorher)
        InitAllUVADetails(QString());
}

// Fills the document from the partner behind its account: address, language and payment term, then
// the tax data. Parts that the partner lacks leave the document's present values in place. Vendor
// documents are marked for the goods-receipt book.
void TEAOPHeaderEx::TransferKundendaten()
{
    TEAOPHeader& r = *Rec();
    auto konto = eaLies<TBaseKonto>(r.fKonto_ID);
    if (!konto)
        return;
    r.fWareneingangsbuch = konto->LKontoart_Nr() == kaLieferantenkonto;
    const auto partner = eaPartner(r.fKonto_ID);
    if (auto a = partner ? eaLies<TBaseAdresse>(partner->adresse) : nullptr) {
        r.fSprache_ID = a->fSprache_ID;
        r.fR_Anrede_ID = a->fAnrede_ID;
        r.SR_Name_1(a->LFirmenname_1());
        r.SR_Name_2(a->LFirmenname_2());
        r.SR_Name_3(a->LFirmenname_3());
        r.SR_Strasse(a->LStrasse());
        r.SR_Plz(a->LPlz());
        r.SR_Ort(a->LOrt());
        r.fR_Nation_ID = a->fNation_ID;
    }
    if (auto zb = partner ? eaLies<TBaseZahlungsbedingung>(partner->zahlungsbed) : nullptr) {
        r.fSkontoTage = int32_t(zb->fSkontotage_1);
        r.fSkontoProzent = Currency(zb->fSkontoprozent_1);
        r.fNettoTage = int32_t(zb->fNettotage);
    }
    InitLieferartUndUIDNummer();
}

// Takes the delivery address from another account than the invoice address. It acts only in
// documents of a customer. The document's language changes to that of the delivery address.
void TEAOPHeaderEx::TransferLKundendaten(TBaseKonto* Konto)
{
    TEAOPHeader& r = *Rec();
    auto eigenes = eaLies<TBaseKonto>(r.fKonto_ID);
    if (!Konto || !eigenes || eigenes->LKontoart_Nr() != kaKundenkonto)
        return;
    const auto partner = eaPartner(Konto->fID);
    auto a = partner ? eaLies<TBaseAdresse>(partner->adresse) : nullptr;
    if (!a)
        return;
    r.fSprache_ID = a->fSprache_ID;
    r.fL_Anrede_ID = a->fAnrede_ID;
    r.SL_Name_1(a->LFirmenname_1());
    r.SL_Name_2(a->LFirmenname_2());
    r.SL_Name_3(a->LFirmenname_3());
    r.SL_Strasse(a->LStrasse());
    r.SL_Plz(a->LPlz());
    r.SL_Ort(a->LOrt());
    r.fL_Nation_ID = a->fNation_ID;
}

// Applies what depends on the document type. An account of the wrong kind is dropped. In
// cash-basis mode the type says when the tax is due; otherwise the tax office does, on payment if
// it taxes amounts received. Without a type the tax is due on payment and automatic payment is
// off.
void TEAOPHeaderEx::BelegartChanged()
{
    TEAOPHeader& r = *Rec();
    if (r.fBelegart_ID == 0) {
        r.SSteuerUndEA_Nr(seaBeiZahlung);
        r.fAutoBezahlen = false;
        return;
    }
    TBelegart* art = CachedBelegart(r.fBelegart_ID, true);
    if (auto konto = eaLies<TBaseKonto>(r.fKonto_ID))
        if (konto->LKontoart_Nr() != r.LKontoart_Nr())
            r.fKonto_ID = 0;
    if (eaEinAusModus()) {
        if (art && art->fSteuerUndEA_ID != -1)
            r.SSteuerUndEA_Nr(art->LSteuerUndEA_Nr());
        return;
    }
    TSteuerUndEAArt sea = seaNormal;
    if (auto hf = eaLies<THausfinanzamt>(r.fMwst_Hausf_ID))
        if (hf->LUST_Version_Nr() == uvVereinnahmt)
            sea = seaBeiZahlung;
    r.SSteuerUndEA_Nr(sea);
}

// The old date's tax dates no longer hold and are cleared, to be proposed again by
// UVAEntrNaechsteOffene. Fiscal year and latest date follow the new date.
void TEAOPHeaderEx::BelegdatumChanged()
{
    ClearUstEntr();
    UpdateBuchungsjahr();
    UpdateJuengstesBelegdatumUndBezahlt();
}

// Invoice lines share the document's date and so its year. Payments and discounts have dates of
// their own, and their year is set when the line is saved.
void TEAOPHeaderEx::UpdateBuchungsjahr()
{
    const int32_t jahr = eaJahrZumDatum(Rec()->LDatum());
    Rec()->fBuchungsjahr_ID = jahr;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        if (z->Art() == oaRechnung)
            z->GetRec().fBuchungsjahr_ID = jahr;
}

void TEAOPHeaderEx::ClearUstEntr()
{
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        z->GetRec().SUVAEntrDatum(TDateTime(NullDateTime));
}

void TEAOPHeaderEx::UVAEntrNaechsteOffene()
{
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        z->UVAEntrNaechsteOffene();
}

// Renews account, rate and delivery type of the invoice lines, in this order because the latter
// two are read off the account. The rate is converted only when the former office's nation is
// given and differs from the present one; an empty code leaves rates alone.
void TEAOPHeaderEx::InitAllUVADetails(const QString& OrigHausfinazamtNationCode)
{
    auto hf = eaLies<TBaseHausfinanzamt>(Rec()->fMwst_Hausf_ID);
    const QString jetzt = hf ? hf->LNation_Code() : QString();
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        if (!eaIstLebendeRechnungszeile(*z))
            continue;
        z->InitDefaultSachkonto();
        if (!OrigHausfinazamtNationCode.isEmpty() && OrigHausfinazamtNationCode != jetzt)
            z->UpdateMwstProzentHF(OrigHausfinazamtNationCode);
        z->InitLieferart(false);
    }
}

// Renews the texts of lines with an article after a change of language. Their additional text is
// replaced, or cleared when the article does not print one, so text typed on such lines is lost.
// Lines without an article keep theirs.
void TEAOPHeaderEx::InitAllArtikelBezeichnungen(const QString& OrigSprache_Sprache)
{
    Q_UNUSED(OrigSprache_Sprache);
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        if (!eaIstLebendeRechnungszeile(*z))
            continue;
        auto artikel = eaLies<TBaseArtikel>(z->GetRec().fArtikel_ID);
        if (!artikel)
            continue;
        z->GetBezeichnungFromArtikel();
        if (artikel->fZusatzTextAufRechung)
            z->GetTextFromArtikel();
        else
            z->GetRec().SZusatzText(QString());
    }
}

namespace {

// The payment term with these days and first discount and no second one; a new one with the
// next code when none matches.
int32_t eaZahlungsbedingungFuer(int32_t nettoTage, int32_t skontoTage, Currency skontoProzent)
{
    TBaseZahlungsbedingung zb;
    zb.GetPB()->SetStatusFilter({ 4, 9 });
    int32_t letzterCode = 0;
    // Looks through all payment terms for one with the same values. A term with a second discount
    // is not a match, because the document can hold only one. letzterCode ends as the code of the
    // last row read, and a new term gets the next.
    for (zb.GetPB()->First(); zb.GetPB()->status() == 0; zb.GetPB()->Next()) {
        if (int32_t(zb.fNettotage) == nettoTage && int32_t(zb.fSkontotage_1) == skontoTage
            && Currency(zb.fSkontoprozent_1) == skontoProzent && Currency(zb.fSkontoprozent_2) == Currency(0)
            && int32_t(zb.fSkontotage_2) == 0)
            return zb.fID;
        letzterCode = zb.fCode;
    }
    TBaseZahlungsbedingung neu;
    neu.Init();
    neu.InitNullChars();
    neu.fCode = letzterCode + 1;
    neu.fNettotage = nettoTage;
    neu.fSkontotage_1 = skontoTage;
    neu.fSkontoprozent_1 = skontoProzent;
    neu.fFuer_Kunde = true;
    neu.GetPB()->Insert();
    return neu.fID;
}

} // namespace

// Creates address, customer and VAT number from the document's fields and links the document to
// the resulting account. The address comes first, as the others need its id, and the VAT number
// comes before the customer row that refers to it. A failure raises, so the document is not saved
// with a half-made customer.
void TEAOPHeaderEx::DoNeuenKundenAnlegen()
{
    TEAOPHeader& r = *Rec();
    if (r.LKontoart_Nr() != kaKundenkonto)
        return;
    TAdresse adresse;
    adresse.Init();
    adresse.InitNullChars();
    {
        auto nation = eaLies<TBaseNation>(r.fR_Nation_ID);
        adresse.SNation(nation.get());
    }
    adresse.fSprache_ID = r.fSprache_ID;
    adresse.fAnrede_ID = r.fR_Anrede_ID;
    adresse.SFirmenname_1(r.LR_Name_1());
    adresse.SFirmenname_2(r.LR_Name_2());
    adresse.SFirmenname_3(r.LR_Name_3());
    adresse.SStrasse(r.LR_Strasse());
    adresse.SPlz(r.LR_Plz());
    adresse.SOrt(r.LR_Ort());
    adresse.SMatchcode(r.LR_Name_1());
    adresse.GetPB()->Insert();

    TKunde kunde;
    kunde.Init();
    kunde.InitNullChars();
    kunde.fGeloescht = false;
    if (auto nation = eaLies<TBaseNation>(adresse.fNation_ID))
        kunde.fWaehrung_1_ID = nation->fWaehrung_ID;
    // A country without currency (or no country) leaves the customer in the home currency.
    if (kunde.fWaehrung_1_ID == 0 && mandantInland && mandantInland->Waehrung_Inland())
        kunde.fWaehrung_1_ID = mandantInland->Waehrung_Inland()->ID;
    kunde.fMwst_Nation_ID = r.fMwst_Nation_ID;
    if (mandantVorbild) {
        if (TBasePreisliste* p = mandantVorbild->KundePreisliste())
            kunde.fPreisliste_ID = p->fID;
        if (TBaseBereich* b = mandantVorbild->KundeBereich())
            kunde.SBereich(b);
        if (TBaseMahnart* m = mandantVorbild->KundeZahlungseingang())
            kunde.fMahnart_ID = m->fID;
    }
    kunde.fZahlungsbed_ID = eaZahlungsbedingungFuer(r.fNettoTage, r.fSkontoTage, r.fSkontoProzent);

    if (!r.LUID_Nummer().isEmpty()) {
        TBaseAdresseUIDNR uid;
        uid.Init();
        uid.InitNullChars();
        uid.SUID_Nummer(r.LUID_Nummer());
        uid.fNation_ID = r.fMwst_Nation_ID;
        if (auto lieferart = eaLies<TBaseLieferart>(r.fLieferart_ID))
            if (TLieferartNation* ln = GetLieferartHlp()->LieferartNation(lieferart.get(), false)) {
                uid.fKunde_Lieferart_ID = ln->fKU_UID_Lieferart_ID;
                uid.fLieferant_Lieferart_ID = ln->fLI_UID_Lieferart_ID;
            }
        uid.fAdresse_ID = adresse.fID;
        uid.ValidateAndCheck();
        uid.GetPB()->Insert();
        kunde.fAdresse_UIDNR_ID = uid.fID;
    }

    kunde.SAdresse(&adresse);
    kunde.GetPB()->Insert();
    kunde.ValidateAndCheck();
    TAdresse gelesen;
    // The address is marked as a customer on a freshly read row, so the update does not write back
    // the buffer from before the customer was inserted.
    if (!OPLiesID(gelesen, adresse.fID))
        throw EValidationViolation(QStringLiteral("Die neue Adresse ist nicht mehr vorhanden."));
    gelesen.fIst_Kunde = true;
    gelesen.ValidateAndCheck();
    gelesen.GetPB()->Update();

    // With this data exchange the address takes the customer's account number. All addresses are
    // searched first, since another one with that number would make it ambiguous.
    if (sharedMandantSysEinst && sharedMandantSysEinst->DatenaustauschOO()) {
        const QString nr = kunde.LKtonr();
        TBaseAdresse andere;
        andere.GetPB()->SetStatusFilter({ 4, 9 });
        for (andere.GetPB()->First(); andere.GetPB()->status() == 0; andere.GetPB()->Next())
            if (andere.fID != gelesen.fID && andere.LNummer() == nr)
                throw EValidationViolation(QStringLiteral("Eine Adresse mit der Nummer ") + nr
                    + QStringLiteral(" existiert bereits. ") + InQuotes(andere.LMatchcode()));
        gelesen.SNummer(nr);
        gelesen.GetPB()->Update();
    }

    TBaseKonto konto;
    konto.GetPB()->SetStatusFilter({ 4 });
    konto.SetKeyRKunde(kunde.fAdresse_ID);
    konto.GetPB()->Curr();
    // The account is not created in this method. It must exist once the customer row has been
    // inserted, and without it the document would have no partner.
    if (konto.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Zum neuen Kunden %1 fehlt das Konto.").arg(kunde.LKtonr()));
    r.fKonto_ID = konto.fID;
}

// Turns a loaded document into the pattern for a new one: payments and discounts go, and number,
// status and the links to voucher and open item are reset. What depends on the date and type is
// then worked out anew. An invoice copied from type AN changes to type AR if there is one.
void TEAOPHeaderEx::PrepareModel()
{
    TEAOPHeader& r = *Rec();
    if (r.LArt_Nr() == faRechnung) {
        TBaseBelegart art;
        if (OPLiesID(art, r.fBelegart_ID) && art.LBezeichnung() == QLatin1String("AN")) {
            TBaseBelegart ar;
            if (eaBelegartZuMatchcode(ar, QStringLiteral("AR")))
                r.fBelegart_ID = ar.fID;
        }
    }
    // Runs backwards because Delete(i) removes the entry and moves the later ones up; going
    // forwards would skip the next line.
    for (int i = FEAOPBewegungen->Count() - 1; i >= 0; --i)
        if (FEAOPBewegungen->GetItem(i)->Art() != oaRechnung)
            FEAOPBewegungen->Delete(i);
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        z->GetRec().fOPBewegung_ID = 0;
    // Vendor invoices carry the supplier's number, which has to be typed in, so the field is left
    // empty. "AUTO" has the number drawn on saving.
    const bool ohneAuto = r.LKontoart_Nr() != kaKundenkonto && r.LArt_Nr() != faVorlage;
    r.SNummer(ohneAuto ? QString() : QStringLiteral("AUTO"));
    r.SAusgabestatus_Nr(vbasNichtAusgegeben);
    r.fVerarbeitet = false;
    r.SVerarbeitungsdatumzeit(TDateTime(NullDateTime));
    r.fAenderbar = true;
    r.fOPHeader_ID = 0;
    r.fJouHead_ID = 0;
    r.SDatum(TDateTime::Today());
    r.SValuta(TDateTime::Today());
    UpdateBuchungsjahr();
    BelegartChanged();
    ClearUstEntr();
    TEARecordEx::PrepareModel();
}

// Draws the final number when a new invoice is saved, which also advances the counter. Documents
// already stored keep their number. GetNextOPNummer returns a number typed by hand unchanged.
void TEAOPHeaderEx::InitNextOPNummer()
{
    TEAOPHeader& r = *Rec();
    if (GetMode() != remNew || !FIstRechnung)
        return;
    // A document taken over keeps its number: the journal's payments refer to it.
    if (FUebernahmeModus && !r.LNummer().trimmed().isEmpty())
        return;
    if (r.LKontoart_Nr() == kaKundenkonto || (r.LKontoart_Nr() == kaLieferantenkonto && r.LArt_Nr() == faRechnung))
        r.SNummer(GetNextOPNummer(r, true));
}

// Gathers the notes that explain why no VAT is charged, from living lines at 0 percent whose tax
// code has such a text. Each text appears once, in the order of the lines, and is translated into
// the document's language after duplicates are sorted out. Vendor documents get none.
QString TEAOPHeaderEx::GetUebergangSteuerschuldText()
{
    const TEAOPHeader& r = *Rec();
    if (r.LKontoart_Nr() == kaLieferantenkonto || r.fMwst_Hausf_ID == 0)
        return QString();
    QStringList texte;
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        if (!z->IsAlive() || !z->GetLieferartErlaubt() || z->GetMwstProzent() != Currency(0))
            continue;
        TLieferartHlpInfo info;
        if (!z->GetLieferartHlpInfo(info) || info.SteuerfreiText.isEmpty())
            continue;
        if (!texte.contains(info.SteuerfreiText, Qt::CaseInsensitive))
            texte << info.SteuerfreiText;
    }
    auto sprache = eaLies<TBaseSprache>(r.fSprache_ID);
    const QString code = sprache ? sprache->LSprache() : QString();
    QString ergebnis;
    for (const QString& t : texte)
        ergebnis = ConcatWithCRLF(ergebnis, glbUebersetzungMgr().Uebersetzen(false, code, t));
    return ergebnis;
}

// ---------------------------------------------------------------- exchange file

namespace {

// Writer and reader of the exchange file both use this format. A change would make files written
// before unreadable.
const QString eaDatumFormat = QStringLiteral("dd.MM.yyyy");

QString eaDatumText(TDateTime d)
{
    // An unset date is written as empty text, and the reader turns empty text back into the unset
    // date.
    return d.Value() <= NullDateTime ? QString() : d.ToDate().toString(eaDatumFormat);
}

// The id of the row of T that setKey positions on; 0 when there is none (left unresolved).
template <class T, class SetKey>
int32_t eaSuche(SetKey setKey)
{
    T r;
    r.GetPB()->SetStatusFilter({ 4 });
    setKey(r);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 ? int32_t(r.fID) : 0;
}

template <class T>
QString eaFeldText(int32_t id, const std::function<QString(T&)>& feld)
{
    auto r = eaLies<T>(id);
    return r ? feld(*r) : QString();
}

// Typed reading of one element; a malformed value names its element.
class TEAXmlLeser {
public:
    explicit TEAXmlLeser(const TEAXmlNode& node) : FNode(node) { }
    bool Hat(const QString& n) const { return FNode.Kind(n) != nullptr; }
    QString Text(const QString& n) const
    {
        const TEAXmlNode* k = FNode.Kind(n);
        return k ? k->text : QString();
    }
    // An element that is missing or blank reads as 0, so optional elements need no test. Text that
    // is there but no amount raises.
    Currency Betrag(const QString& n) const
    {
        const QString t = Text(n).trimmed();
        Currency c;
        if (!t.isEmpty() && !Currency::TryFromString(t, c))
            Fehler(n, t);
        return c;
    }
    int32_t Zahl(const QString& n) const
    {
        const QString t = Text(n).trimmed();
        bool ok = true;
        const int32_t v = t.isEmpty() ? 0 : t.toInt(&ok);
        if (!ok)
            Fehler(n, t);
        return v;
    }
    // Only "1" switches on; a missing element and any other text count as off.
    bool Schalter(const QString& n) const { return Text(n).trimmed() == QStringLiteral("1"); }
    TDateTime Datum(const QString& n) const
    {
        const QString t = Text(n).trimmed();
        if (t.isEmpty())
            return TDateTime(NullDateTime);
        const QDate d = QDate::fromString(t, eaDatumFormat);
        if (!d.isValid())
            Fehler(n, t);
        return TDateTime::EncodeDate(d.year(), d.month(), d.day());
    }

private:
    [[noreturn]] void Fehler(const QString& n, const QString& wert) const
    {
        // The three values are filled in by one arg call, so a percent sign followed by a digit in
        // the file's text is not taken for another placeholder.
        throw EValidationViolation(QStringLiteral("Ungültiger Wert '%1' im Element <%2> von <%3>!").arg(wert, n, FNode.name));
    }
    // Held by reference: the reader must not outlive the node it was made for.
    const TEAXmlNode& FNode;
};

void eaSchreibe(TEAXmlNode& knoten, const QString& name, const QString& wert) { knoten.kinder.push_back({ name, wert, {} }); }

// The index is the value of TEAOPBewegungArt. The writer picks the code by it and the reader casts
// the index back, so the order must follow the enumeration. The 6 in both places is the length of
// this table.
const char* const eaArtKuerzel[] = { "R", "Z", "S", "U", "SZ", "SV" };

QString eaXmlText(const xmlChar* t) { return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString(); }

// The element tree as libxml2 nodes; text goes escaped (a CR as a character reference, so that
// a reader does not turn CR LF into LF).
void eaXmlSchreibeKnoten(xmlNodePtr eltern, const TEAXmlNode& knoten)
{
    const QByteArray name = knoten.name.toUtf8();
    // A node has either text or children: with children its own text is not written. A node with
    // neither becomes an empty element, so the reader still finds it.
    if (knoten.kinder.empty()) {
        xmlNewTextChild(eltern, nullptr, BAD_CAST name.constData(), BAD_CAST knoten.text.toUtf8().constData());
        return;
    }
    xmlNodePtr element = xmlNewChild(eltern, nullptr, BAD_CAST name.constData(), nullptr);
    for (const TEAXmlNode& k : knoten.kinder)
        eaXmlSchreibeKnoten(element, k);
}

[[noreturn]] void eaXmlFehler(int zeile, int spalte, const QString& grund)
{
    throw EValidationViolation(QStringLiteral("Die XML-Datei ist fehlerhaft (Zeile %1, Spalte %2): %3").arg(zeile).arg(spalte).arg(grund));
}

// Document type declarations are refused where they start, before any of their entities is
// declared; nothing is ever fetched from the network.
void eaXmlDoctypeAbweisen(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    // The parser context carries a pointer to the flag in eaXmlLies, which lives as long as the
    // parsing. The handler can only note the refusal and stop the parser; the exception is raised
    // later, outside the C library.
    auto* kontext = static_cast<xmlParserCtxtPtr>(ctx);
    *static_cast<bool*>(kontext->_private) = true;
    xmlStopParser(kontext);
}

TEAXmlNode eaXmlLiesKnoten(xmlNodePtr element)
{
    TEAXmlNode knoten;
    knoten.name = eaXmlText(element->name);
    for (xmlNodePtr k = element->children; k; k = k->next) {
        switch (k->type) {
        case XML_ELEMENT_NODE:
            knoten.kinder.push_back(eaXmlLiesKnoten(k));
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            knoten.text += eaXmlText(k->content);
            break;
        // Entities are not expanded, so a reference to one that is not built in arrives as a node
        // of its own. It is refused rather than dropped, because the text around it would be read
        // with a gap.
        case XML_ENTITY_REF_NODE:
            eaXmlFehler(int(xmlGetLineNo(k)), 0, QStringLiteral("unbekannte Entität &%1;").arg(eaXmlText(k->name)));
        default:
            break;
        }
    }
    return knoten;
}

// The root element of a file read through libxml2 without network access and without
// expanding entities.
TEAXmlNode eaXmlLies(const QByteArray& xml)
{
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> kontext(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!kontext)
        throw std::bad_alloc();
    bool doctype = false;
    kontext->_private = &doctype;
    kontext->sax->internalSubset = eaXmlDoctypeAbweisen;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlCtxtReadMemory(kontext.get(), xml.constData(), int(xml.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA),
        xmlFreeDoc);
    // Tested before the general error, so a refused declaration gets its own message and place in
    // the file.
    if (doctype)
        eaXmlFehler(kontext->input ? kontext->input->line : 0, kontext->input ? kontext->input->col : 0,
                    QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt"));
    if (!doc || !kontext->wellFormed) {
        const xmlError* e = xmlCtxtGetLastError(kontext.get());
        eaXmlFehler(e ? e->line : 0, e ? e->int2 : 0,
                    e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("unlesbar"));
    }
    xmlNodePtr wurzel = xmlDocGetRootElement(doc.get());
    // A document without a root gives an empty node. Its empty name then fails the comparison of
    // the root name in FromXML.
    return wurzel ? eaXmlLiesKnoten(wurzel) : TEAXmlNode();
}

} // namespace

const TEAXmlNode* TEAXmlNode::Kind(const QString& n) const
{
    for (const TEAXmlNode& k : kinder)
        if (k.name == n)
            return &k;
    return nullptr;
}

// Writes the header's fields. References go out as codes, numbers and names instead of ids,
// because ids mean nothing in another database; one that cannot be resolved is written empty. The
// spread is settled first so that the lines, which are written afterwards, have their final
// rounding differences.
void TEAOPHeaderEx::AddDataToXMLNode(TEAXmlNode& w)
{
    RundungsdiffAktualisieren();
    const TEAOPHeader& r = *Rec();
    eaSchreibe(w, QStringLiteral("Datum"), eaDatumText(r.LDatum()));
    eaSchreibe(w, QStringLiteral("Nummer"), r.LNummer());
    eaSchreibe(w, QStringLiteral("Belegart"), eaFeldText<TBaseBelegart>(r.fBelegart_ID, [](TBaseBelegart& b) { return b.LBezeichnung(); }));
    eaSchreibe(w, QStringLiteral("Konto"), eaFeldText<TBaseKonto>(r.fKonto_ID, [](TBaseKonto& k) { return k.LKtonr(); }));
    eaSchreibe(w, QStringLiteral("Sprache_Sprache"), eaFeldText<TBaseSprache>(r.fSprache_ID, [](TBaseSprache& s) { return s.LSprache(); }));
    eaSchreibe(w, QStringLiteral("Kostenstelle"),
        eaFeldText<TBaseKostenstelle>(r.fKostenstelle_ID, [](TBaseKostenstelle& k) { return k.LCode(); }));
    const TSteuerUndEAArt sea = r.LSteuerUndEA_Nr();
    // The codes 0 for tax on payment, 1 for mixed and 2 for anything else are read back in
    // RestoreDataFromXMLNode; both mappings have to change together.
    eaSchreibe(w, QStringLiteral("UVABeiRechnung"), QString::number(sea == seaGemischt ? 1 : sea == seaBeiZahlung ? 0 : 2));
    eaSchreibe(w, QStringLiteral("KU_UID_Lieferart"), QString());
    eaSchreibe(w, QStringLiteral("LI_UID_Lieferart"), QString());
    eaSchreibe(w, QStringLiteral("UID_Nummer"), r.LUID_Nummer());
    eaSchreibe(w, QStringLiteral("Bezahlt"), QString::number(r.fBezahlt ? 1 : 0));
    eaSchreibe(w, QStringLiteral("JuengstesBelegdatum"), eaDatumText(r.LJuengstesBelegdatum()));
    eaSchreibe(w, QStringLiteral("BruttoRechnung"), QString::number(r.fBruttoRechnung ? 1 : 0));
    eaSchreibe(w, QStringLiteral("Rabatt"), Currency(r.fRabatt).ToString());
    eaSchreibe(w, QStringLiteral("Valuta"), eaDatumText(r.LValuta()));
    eaSchreibe(w, QStringLiteral("SkontoProzent"), Currency(r.fSkontoProzent).ToString());
    eaSchreibe(w, QStringLiteral("SkontoTage"), QString::number(int32_t(r.fSkontoTage)));
    eaSchreibe(w, QStringLiteral("NettoTage"), QString::number(int32_t(r.fNettoTage)));
    eaSchreibe(w, QStringLiteral("Wareneingangsbuch"), QString::number(r.fWareneingangsbuch ? 1 : 0));
    eaSchreibe(w, QStringLiteral("Buchungstext_1"), r.LBuchungstext_1());
    eaSchreibe(w, QStringLiteral("Buchungstext_2"), r.LBuchungstext_2());
}

// The rounding difference is taken from the record as it stands. The header's method must have run
// before, as ToXML does it, or pending cents would be missing.
void TEAOPBewegungEx::AddDataToXMLNode(TEAXmlNode& w)
{
    const TEAOPBewegung& r = *Rec();
    eaSchreibe(w, QStringLiteral("Belegnummer"), r.LBelegnummer());
    eaSchreibe(w, QStringLiteral("Belegdatum"), eaDatumText(r.LBelegdatum()));
    eaSchreibe(w, QStringLiteral("PosIndex"), QString::number(int32_t(r.fPosIndex)));
    eaSchreibe(w, QStringLiteral("MwstProzent"), GetMwstProzent().ToString());
    eaSchreibe(w, QStringLiteral("Netto_Einzelpreis"), GetNetto_Einzelpreis().ToString());
    eaSchreibe(w, QStringLiteral("Mwst_Einzelpreis"), GetMwst_Einzelpreis().ToString());
    eaSchreibe(w, QStringLiteral("Mwst_Rundungsdiff"), Currency(r.fMwst_Rundungsdiff).ToString());
    const int art = int(r.LEAOPBewegungArt_Nr());
    // A kind outside the table is written empty, and an empty code is read back as an invoice
    // line.
    eaSchreibe(w, QStringLiteral("OPBewegungArt"), art >= 0 && art < 6 ? QString::fromLatin1(eaArtKuerzel[art]) : QString());
    eaSchreibe(w, QStringLiteral("Artikel"), eaFeldText<TBaseArtikel>(r.fArtikel_ID, [](TBaseArtikel& a) { return a.LNummer(); }));
    eaSchreibe(w, QStringLiteral("Artikel_Text_1"), r.LArtikel_Bez());
    eaSchreibe(w, QStringLiteral("Artikel_Text_2"), r.LArtikel_Bez_2());
    eaSchreibe(w, QStringLiteral("Warengruppe"),
        eaFeldText<TBaseWarengruppe>(r.fWarengruppe_ID, [](TBaseWarengruppe& g) { return QString::number(int32_t(g.fCode)); }));
    eaSchreibe(w, QStringLiteral("Hauptkonto"), eaFeldText<TBaseKonto>(r.fHauptkonto_ID, [](TBaseKonto& k) { return k.LKtonr(); }));
    eaSchreibe(w, QStringLiteral("Gegenkonto"), eaFeldText<TBaseKonto>(r.fGegenkonto_ID, [](TBaseKonto& k) { return k.LKtonr(); }));
    eaSchreibe(w, QStringLiteral("UVAEntrDatum"), eaDatumText(r.LUVAEntrDatum()));
    eaSchreibe(w, QStringLiteral("UVA_Detail_Code"), QString());
    eaSchreibe(w, QStringLiteral("UVA_Detail_Summencode"), QString());
    eaSchreibe(w, QStringLiteral("UVA_Detail_MwstArt"), QString());
    eaSchreibe(w, QStringLiteral("Menge"), Currency(r.fMenge).ToString());
    eaSchreibe(w, QStringLiteral("Rabatt"), Currency(r.fRabatt).ToString());
    eaSchreibe(w, QStringLiteral("PreisPro"), Currency(r.fPreisPro).ToString());
    eaSchreibe(w, QStringLiteral("Kostenstelle"),
        eaFeldText<TBaseKostenstelle>(r.fKostenstelle_ID, [](TBaseKostenstelle& k) { return k.LCode(); }));
    eaSchreibe(w, QStringLiteral("WEB_Nummer"), QString::number(int32_t(r.fWEB_Nummer)));
    eaSchreibe(w, QStringLiteral("ZusatztextAusStamm"), QString::number(r.fZusatztextAusStamm ? 1 : 0));
    // A text that comes from the article is left out and only the switch above is written, so the
    // reader's own article supplies it.
    eaSchreibe(w, QStringLiteral("Zusatztext"), r.fZusatztextAusStamm ? QString() : Rec()->LZusatzText());
}

// Builds the document as a tree of plain nodes first and then hands it to libxml2, which takes
// care of escaping and encoding. Deleted lines are left out.
QByteArray TEAOPHeaderEx::ToXML()
{
    TEAXmlNode wurzel { GetFriendlyName(), QString(), {} };
    AddDataToXMLNode(wurzel);
    TEAXmlNode liste { FEAOPBewegungen->GetFriendlyName() + QStringLiteral("en"), QString(), {} };
    for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
        if (!z->IsAlive())
            continue;
        TEAXmlNode zeile { z->GetFriendlyName(), QString(), {} };
        z->AddDataToXMLNode(zeile);
        liste.kinder.push_back(std::move(zeile));
    }
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    xmlNodePtr element = xmlNewDocNode(doc.get(), nullptr, BAD_CAST wurzel.name.toUtf8().constData(), nullptr);
    xmlDocSetRootElement(doc.get(), element);
    for (const TEAXmlNode& k : wurzel.kinder)
        eaXmlSchreibeKnoten(element, k);
    // The line list is written even when empty, so that a reader sees a document without lines.
    xmlNodePtr zeilen = xmlNewChild(element, nullptr, BAD_CAST liste.name.toUtf8().constData(), nullptr);
    for (const TEAXmlNode& k : liste.kinder)
        eaXmlSchreibeKnoten(zeilen, k);
    xmlChar* text = nullptr;
    int laenge = 0;
    xmlDocDumpFormatMemoryEnc(doc.get(), &text, &laenge, "UTF-8", 1);
    // The bytes are copied before xmlFree releases the buffer that libxml2 allocated.
    const QByteArray xml(reinterpret_cast<const char*>(text), laenge);
    xmlFree(text);
    return xml;
}

// Replaces the content of this document with that of a file. The file is parsed and its root name
// checked before anything is cleared, so a wrong file leaves the document as it was. A malformed
// value further in raises when the old content is already gone.
void TEAOPHeaderEx::FromXML(const QByteArray& xml)
{
    const TEAXmlNode wurzel = eaXmlLies(xml);
    if (wurzel.name != GetFriendlyName())
        throw EValidationViolation(QStringLiteral("Die XML-Datei enthält keinen Beleg (<%1>)!").arg(GetFriendlyName()));

    // Everything is read into a fresh model; nothing reaches the database before a save.
    FEAOPBewegungen->Clear();
    New();
    // The header comes before the lines, because the lines ask it whether the document is an
    // invoice.
    RestoreDataFromXMLNode(wurzel);
    if (const TEAXmlNode* liste = wurzel.Kind(FEAOPBewegungen->GetFriendlyName() + QStringLiteral("en")))
        for (const TEAXmlNode& k : liste->kinder) {
            if (k.name != FEAOPBewegungen->GetFriendlyName())
                continue;
            TEAOPBewegungEx& z = AddBewegung();
            z.RestoreDataFromXMLNode(k);
        }
}

// Fills the new record from the file. Codes are looked up in this database, and one that is not
// found leaves the field as New set it, without an error. Malformed dates, amounts and numbers do
// raise.
void TEAOPHeaderEx::RestoreDataFromXMLNode(const TEAXmlNode& node)
{
    const TEAXmlLeser x(node);
    TEAOPHeader& r = *Rec();
    r.SDatum(x.Datum(QStringLiteral("Datum")));
    r.fBuchungsjahr_ID = eaJahrZumDatum(r.LDatum());
    QString nummer = x.Text(QStringLiteral("Nummer"));
    while (nummer.startsWith(QLatin1Char(' ')))
        nummer.remove(0, 1);
    r.SNummer(nummer);
    const QString belegart = x.Text(QStringLiteral("Belegart"));
    if (const int32_t id = eaSuche<TBaseBelegart>([&](TBaseBelegart& b) { b.SetKeyMatchcode(belegart); }))
        r.fBelegart_ID = id;
    const QString konto = x.Text(QStringLiteral("Konto"));
    if (!konto.isEmpty())
        if (auto k = std::make_unique<TBaseKonto>(); true) {
            k->GetPB()->SetStatusFilter({ 4 });
            k->SetKeyKtonr(konto);
            k->GetPB()->Curr();
            if (k->GetPB()->status() == 0) {
                r.fKonto_ID = k->fID;
                // The kind of account comes from the account found and not from the file, so the
                // two cannot disagree. The decision at the end of this method reads it.
                r.SKontoart_Nr(k->LKontoart_Nr());
            }
        }
    const QString kst = x.Text(QStringLiteral("Kostenstelle"));
    if (!kst.isEmpty())
        if (const int32_t id = eaSuche<TBaseKostenstelle>([&](TBaseKostenstelle& k) { k.SetKeyCode(kst); }))
            r.fKostenstelle_ID = id;
    const QString sprache = x.Text(QStringLiteral("Sprache_Sprache"));
    if (!sprache.isEmpty())
        if (const int32_t id = eaSuche<TBaseSprache>([&](TBaseSprache& s) { s.SetKeySprache(sprache); }))
            r.fSprache_ID = id;
    if (x.Hat(QStringLiteral("UVABeiRechnung"))) {
        switch (x.Zahl(QStringLiteral("UVABeiRechnung"))) {
        case 0: r.SSteuerUndEA_Nr(seaBeiZahlung); break;
        case 1: r.SSteuerUndEA_Nr(seaGemischt); break;
        case 2: r.SSteuerUndEA_Nr(seaNormal); break;
        default: break;
        }
    }
    r.SUID_Nummer(x.Text(QStringLiteral("UID_Nummer")));
    r.fBezahlt = x.Schalter(QStringLiteral("Bezahlt"));
    r.SJuengstesBelegdatum(x.Datum(QStringLiteral("JuengstesBelegdatum")));
    r.fBruttoRechnung = x.Schalter(QStringLiteral("BruttoRechnung"));
    r.fRabatt = x.Betrag(QStringLiteral("Rabatt"));
    r.SValuta(x.Datum(QStringLiteral("Valuta")));
    r.fSkontoProzent = x.Betrag(QStringLiteral("SkontoProzent"));
    r.fSkontoTage = x.Zahl(QStringLiteral("SkontoTage"));
    r.fNettoTage = x.Zahl(QStringLiteral("NettoTage"));
    r.fWareneingangsbuch = x.Schalter(QStringLiteral("Wareneingangsbuch"));
    r.SBuchungstext_1(x.Text(QStringLiteral("Buchungstext_1")));
    r.SBuchungstext_2(x.Text(QStringLiteral("Buchungstext_2")));
    // The file may say whether the document is an invoice. Otherwise it is one, except for a
    // vendor document being taken over, whose amounts then count as entered and are not worked out
    // from quantity and price.
    if (x.Hat(QStringLiteral("IstRechnung")))
        FIstRechnung = x.Text(QStringLiteral("IstRechnung")).trimmed() != QStringLiteral("0");
    else
        FIstRechnung = !(FUebernahmeModus && r.LKontoart_Nr() == kaLieferantenkonto);
}

void TEAOPBewegungEx::RestoreDataFromXMLNode(const TEAXmlNode& node)
{
    const TEAXmlLeser x(node);
    TEAOPBewegung& r = *Rec();
    r.SBuchungstext_2(QString());
    r.SBelegnummer(x.Text(QStringLiteral("Belegnummer")));
    r.SBelegdatum(x.Datum(QStringLiteral("Belegdatum")));
    r.fPosIndex = x.Zahl(QStringLiteral("PosIndex"));

    const Currency prozent = x.Betrag(QStringLiteral("MwstProzent"));
    // The rate is set and fixed first, so that neither net nor VAT from the file can change it.
    FNettoMwstMgr.SetMwstProzent(prozent);
    FNettoMwstMgr.SetMwstProzentFix(true);
    FNettoMwstMgr.SetNetto(x.Betrag(QStringLiteral("Netto_Einzelpreis")));
    FNettoMwstMgr.SetMwst(x.Betrag(QStringLiteral("Mwst_Einzelpreis")));
    // For invoices the rate is set again, which works the VAT out from the net. With net 100.00 at
    // 20 percent and a VAT of 20.01 in the file, an invoice line ends with 20.00, and a line of
    // another document keeps 20.01.
    if (FParent->GetIstRechnung())
        FNettoMwstMgr.SetMwstProzent(prozent);
    RestoreFromNettoMwstMgr();
    r.fMwst_Rundungsdiff = x.Betrag(QStringLiteral("Mwst_Rundungsdiff"));

    // An unknown kind reads as the domain's first, an invoice line.
    TEAOPBewegungArt art = oaRechnung;
    const QString kuerzel = x.Text(QStringLiteral("OPBewegungArt")).trimmed();
    for (int i = 0; i < 6; ++i)
        if (kuerzel == QLatin1String(eaArtKuerzel[i]))
            art = TEAOPBewegungArt(i);
    r.SEAOPBewegungArt_Nr(art);

    const QString artikel = x.Text(QStringLiteral("Artikel"));
    if (!artikel.isEmpty())
        if (const int32_t id = eaSuche<TBaseArtikel>([&](TBaseArtikel& a) { a.SetKeyNummer(artikel); })) {
            r.fArtikel_ID = id;
            GetBezeichnungFromArtikel();
        }
    const QString text1 = x.Text(QStringLiteral("Artikel_Text_1"));
    const QString text2 = x.Text(QStringLiteral("Artikel_Text_2"));
    // Texts in the file override those of the article. As soon as one of the two is present both
    // are taken, so an empty second text also replaces the article's.
    if (!text1.isEmpty() || !text2.isEmpty()) {
        r.SArtikel_Bez(text1);
        r.SArtikel_Bez_2(text2);
    }
    const QString gruppe = x.Text(QStringLiteral("Warengruppe")).trimmed();
    if (!gruppe.isEmpty()) {
        const int32_t code = x.Zahl(QStringLiteral("Warengruppe"));
        if (const int32_t id = eaSuche<TBaseWarengruppe>([&](TBaseWarengruppe& g) { g.SetKeyCode(code); }))
            r.fWarengruppe_ID = id;
    }
    const auto kontoID = [](const QString& ktonr) {
        return ktonr.isEmpty() ? 0 : eaSuche<TBaseKonto>([&](TBaseKonto& k) { k.SetKeyKtonr(ktonr); });
    };
    if (const int32_t id = kontoID(x.Text(QStringLiteral("Hauptkonto"))))
        r.fHauptkonto_ID = id;
    if (const int32_t id = kontoID(x.Text(QStringLiteral("Gegenkonto"))))
        r.fGegenkonto_ID = id;

    const TDateTime entrichtet = x.Datum(QStringLiteral("UVAEntrDatum"));
    // Without a tax date the line's own date is used, so the field is set whenever the line has a
    // date.
    r.SUVAEntrDatum(entrichtet.Value() <= NullDateTime ? r.LBelegdatum() : entrichtet);

    r.fMenge = x.Betrag(QStringLiteral("Menge"));
    r.fRabatt = x.Betrag(QStringLiteral("Rabatt"));
    // A missing price unit reads as 0, for which MengeMalPreis gives a line total of 0.
    r.fPreisPro = x.Betrag(QStringLiteral("PreisPro"));
    const QString kst = x.Text(QStringLiteral("Kostenstelle"));
    if (!kst.isEmpty())
        if (const int32_t id = eaSuche<TBaseKostenstelle>([&](TBaseKostenstelle& k) { k.SetKeyCode(kst); }))
            r.fKostenstelle_ID = id;
    r.fWEB_Nummer = x.Zahl(QStringLiteral("WEB_Nummer"));
    r.fZusatztextAusStamm = x.Schalter(QStringLiteral("ZusatztextAusStamm"));
    if (!r.fZusatztextAusStamm && x.Hat(QStringLiteral("Zusatztext")))
        r.SZusatzText(x.Text(QStringLiteral("Zusatztext")));
    if (x.Hat(QStringLiteral("RechnungsPos")))
        r.fRechnungsPos = x.Zahl(QStringLiteral("RechnungsPos"));
    if (x.Hat(QStringLiteral("Buchungstext_1")))
        r.SBuchungstext_1(x.Text(QStringLiteral("Buchungstext_1")));
    r.SBuchungstext_2(x.Text(QStringLiteral("Buchungstext_2")) + r.LBuchungstext_2());
    r.fNichtVstAbzugsBerech = x.Schalter(QStringLiteral("NichtVstAbzugsBerech"));
}

// ================================================================ printed values of a line

namespace {

// a × b / c kept to four decimals; 0 when c is 0.
Currency eaAnteilVierStellen(Currency a, Currency b, Currency c)
{
    if (c == Currency(0))
        return Currency(0);
    return CurrencyFromRaw128(DivRoundHalfEven(__int128(a.Raw()) * b.Raw(), c.Raw()));
}

} // namespace

// The share of the invoice's VAT contained in a discount: 12.00 of an invoice of 120.00 with VAT
// 20.00 holds 2.00. It is kept to four decimals, so 5.00 gives 0.8333. Lines of other kinds give
// 0.
Currency TEAOPBewegungEx::GetSkonto_Mwst() const
{
    if (Art() != oaSkonto)
        return Currency(0);
    // An invoice without gross sum has no VAT to share.
    return eaAnteilVierStellen(GetBrutto_Buchungsbetrag(), FParent->GetRechnungssumme_Mwst(),
                               FParent->GetRechnungssumme_Brutto());
}

// Like GetSkonto_Mwst, but measured against only those invoice lines that belong in the
// goods-receipt book: with an account and a goods group other than 998. If there is none, the
// divisor is 0 and so is the result.
Currency TEAOPBewegungEx::GetSkonto_Mwst_WEB() const
{
    if (Art() != oaSkonto)
        return Currency(0);
    Currency brutto, mwst;
    for (TEAOPBewegungEx* z : FParent->GetEAOPBewegungen()) {
        if (!z->IsAlive() || z->Art() != oaRechnung || z->GetRec().fHauptkonto_ID == 0)
            continue;
        auto gruppe = eaLies<TBaseWarengruppe>(z->GetRec().fWarengruppe_ID);
        if (!gruppe || gruppe->fCode == 998)
            continue;
        brutto += z->GetBrutto_Buchungsbetrag();
        mwst += z->GetMwst_Buchungsbetrag();
    }
    return eaAnteilVierStellen(GetBrutto_Buchungsbetrag(), mwst, brutto);
}

// Lists the dates of all payments, one per row, on each invoice line. GetBezahlt_Nummer walks the
// payments in the same order.
QString TEAOPBewegungEx::GetBezahlt_Am() const
{
    QString text;
    if (Art() == oaRechnung)
        for (TEAOPBewegungEx* z : FParent->GetEAOPBewegungen())
            if (z->IsAlive() && z->Art() == oaZahlung)
                text = ConcatWithCRLF(text, z->GetRec().LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    return text;
}

QString TEAOPBewegungEx::GetBezahlt_Nummer() const
{
    QString text;
    if (Art() == oaRechnung)
        for (TEAOPBewegungEx* z : FParent->GetEAOPBewegungen())
            if (z->IsAlive() && z->Art() == oaZahlung)
                text = ConcatWithCRLF(text, z->GetRec().LBelegnummer());
    return text;
}

// Each article's text is read once per document and then served from memory; an article not found
// is remembered with an empty text. The text printed is thus the one from the first request, even
// if the article changes while the document is open.
QString TEAOPHeaderEx::ArtikelZusatzText(int32_t artikelID)
{
    for (const auto& [id, text] : FArtikelZusatzText)
        if (id == artikelID)
            return text;
    TArtikel artikel;
    const QString text = OPLiesID(artikel, artikelID) ? artikel.LArtikelText() : QString();
    FArtikelZusatzText.emplace_back(artikelID, text);
    return text;
}

// Either the line's own text or the article's present one, as the switch says. A line set to the
// article's text but without an article prints nothing.
QString TEAOPBewegungEx::GetZusatztext_Druck()
{
    TEAOPBewegung& r = *Rec();
    if (!r.fZusatztextAusStamm)
        return r.LZusatzText();
    return r.fArtikel_ID != 0 ? FParent->ArtikelZusatzText(r.fArtikel_ID) : QString();
}

QString TEAOPBewegungEx::GetZusatztext_Druck_Unf() { return RTFToPlain(StrToAnsi(GetZusatztext_Druck())); }

bool TEAOPBewegungEx::GetKoreErlaubt() const
{
    auto sach = eaSachkontoVon(Rec()->fHauptkonto_ID);
    // -1 stands for a setting never made and 0 for no cost accounting; both rule it out.
    return sach && sach->fKostenrechnung_ID != -1 && int(sach->LKostenrechnung_Nr()) != 0;
}

// ---------------------------------------------------------------- goods-receipt numbers, state at load

namespace {

// The goods-receipt-book number a line may carry: in a goods-receipt-book document only, and
// (unless the line's goods group need not qualify) for a goods group other than 998 with a main
// account. A number of the line's month is kept, else the month's open number (e.g. 39999).
int32_t eaWEBNummer(const TEAOPBewegung& r, bool wareneingangsbuch, bool gruppeMussPassen)
{
    if (!wareneingangsbuch)
        return 0;
    if (gruppeMussPassen) {
        if (r.fWarengruppe_ID == 0 || r.fHauptkonto_ID == 0)
            return 0;
        auto gruppe = eaLies<TBaseWarengruppe>(r.fWarengruppe_ID);
        if (!gruppe || gruppe->fCode == 998)
            return 0;
    }
    // The month is the number without its last four digits. A line numbered 30017 keeps it while
    // dated in March, as 30017 / 10000 is 3; moved to April it gets the open number 49999.
    const int monat = r.LBelegdatum().ToDate().month();
    const int32_t alt = r.fWEB_Nummer;
    if (alt != 0 && alt / 10000 == monat)
        return alt;
    return monat * 10000 + 9999;
}

} // namespace

// Copies into the line what it shares with the document. Invoice lines take its date and number,
// discounts keep their own. The date has to be set before the goods-receipt number, which depends
// on its month.
void TEAOPBewegungEx::UpdateDenormalisierung()
{
    TEAOPBewegung& r = *Rec();
    const TEAOPHeader& beleg = FParent->GetRec();
    r.fEAOPHeader_ID = beleg.fID;
    const TEAOPBewegungArt art = Art();
    if (art != oaRechnung && art != oaSkonto) {
        r.fWEB_Nummer = 0;
        return;
    }
    if (art == oaRechnung) {
        r.SBelegdatum(beleg.LDatum());
        r.SBelegnummer(beleg.LNummer());
    }
    r.fWEB_Nummer = eaWEBNummer(r, beleg.fWareneingangsbuch, art != oaSkonto);
}

// Renews the goods-receipt numbers before saving, which clears them when the document has left the
// goods-receipt book. Discounts are exempt from the check of goods group and account.
void TEAOPHeaderEx::CheckForUnwantedWEB()
{
    for (TEAOPBewegungEx* z : *FEAOPBewegungen)
        if (z->IsAlive())
            z->GetRec().fWEB_Nummer = eaWEBNummer(z->GetRec(), Rec()->fWareneingangsbuch, z->Art() != oaSkonto);
}

// The share of the goods-receipt lines in the gross sum, in percent: 60.00 of 120.00 gives 50. A
// document outside the goods-receipt book, or with a gross sum of 0, gives 0.
Currency TEAOPHeaderEx::GetWEBAnteil() const
{
    Currency web;
    if (Rec()->fWareneingangsbuch)
        for (TEAOPBewegungEx* z : *FEAOPBewegungen) {
            if (!z->IsAlive() || z->Art() != oaRechnung || z->GetRec().fHauptkonto_ID == 0)
                continue;
            auto gruppe = eaLies<TBaseWarengruppe>(z->GetRec().fWarengruppe_ID);
            if (gruppe && gruppe->fCode != 998)
                web += z->GetBrutto_Buchungsbetrag();
        }
    return eaAnteilVierStellen(Currency(100), web, GetRechnungssumme_Brutto());
}

TEAOPBewegungExList* TEAOPBewegungEx::GetParentLines() const { return static_cast<TEAOPBewegungExList*>(GetParentList()); }

bool TEAOPBewegungEx::GetOPModus() const { return FParent->GetOPModus(); }

// Keeps a copy, so the former account stays readable after the cached record changes or goes.
// Passing none forgets it.
void TEAOPBewegungEx::SetOrigKonto(const TKonto* konto)
{
    if (!konto) {
        FOrigKonto.reset();
        return;
    }
    if (!FOrigKonto)
        FOrigKonto = std::make_unique<TKonto>();
    FOrigKonto->Assign(const_cast<TKonto*>(konto));
}

// Notes account, booked amounts and kind as they are now, for comparison after later changes. It
// runs on loading, on creating and whenever the saved state is renewed.
void TEAOPBewegungEx::UpdateOrigBetraege()
{
    SetOrigKonto(CachedKonto(FParent->GetRec().fKonto_ID, false));
    FOrigNetto_Buchungsbetrag = GetNetto_Buchungsbetrag();
    FOrigMwst_Buchungsbetrag = GetMwst_Buchungsbetrag();
    FOrigEAOPBewegungArt_Nr = Art();
    // A line outside a list has nothing to decide this by, so the list is tested first.
    FOrigWasErwerb = GetParentList() && GetIstErwerb();
}

// ---------------------------------------------------------------- published properties

#define EA_CURR(C, Name) m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikCurrency), QK_GETCURR(C, Get##Name), nullptr)
// Name is used both as the published property name and to form the Get and Set methods. Renaming a
// method therefore renames the property for everything that looks it up by name. The macros
// without RW pass no setter and make the property read-only.
#define EA_CURR_RW(C, Name)                                                                            \
    m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikCurrency), QK_GETCURR(C, Get##Name), QK_SETCURR(C, Set##Name))
#define EA_BOOL(C, Name) m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikBoolean), QK_GETORD(C, Get##Name), nullptr)
#define EA_BOOL_RW(C, Name)                                                                            \
    m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikBoolean), QK_GETORD(C, Get##Name), QK_SETORD(C, Set##Name))
#define EA_STR(C, Name) m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikString), QK_GETSTR(C, Get##Name), nullptr)
#define EA_OBJ(C, Name, Cls, Getter) m.AddProp(QStringLiteral(#Name), RecPPType<Cls>(), QK_GETOBJ(C, Getter), nullptr)

QK_DEFINE_CLASS_EX(TNettoMwstMgr, "EARecordExJournal", [](auto& m) {
    EA_CURR_RW(TNettoMwstMgr, Netto);
    EA_CURR_RW(TNettoMwstMgr, Mwst);
    EA_CURR_RW(TNettoMwstMgr, MwstProzent);
    EA_CURR_RW(TNettoMwstMgr, Brutto);
    EA_BOOL_RW(TNettoMwstMgr, MwstProzentFix);
    EA_BOOL(TNettoMwstMgr, MwstBetragFalsch);
    // The four entry kinds one byte each, most recent in the lowest byte.
    m.AddProp(QStringLiteral("Eingabereihenfolge"), GetTypeInfoPP(tikLongword),
              [](void* i, const TPropInfo&, TPropData& o) {
                  // Each kind is widened to 64 bits before it is shifted, and all four must fit a
                  // byte. The setter unpacks in the same order.
                  const auto& f = qk_rtti::cast<TNettoMwstMgr>(i)->GetEingabereihenfolge();
                  o.Ord = int64_t(f[0]) | int64_t(f[1]) << 8 | int64_t(f[2]) << 16 | int64_t(f[3]) << 24;
              },
              [](void* i, const TPropInfo&, const TPropData& v) {
                  TEingabereihenfolge f;
                  for (int k = 0; k < 4; ++k)
                      f[size_t(k)] = TBetragArt((v.Ord >> (8 * k)) & 0xFF);
                  // The unpacked bytes are not checked here; SetEingabereihenfolge refuses an
                  // order with an unknown or repeated kind.
                  qk_rtti::cast<TNettoMwstMgr>(i)->SetEingabereihenfolge(f);
              });
})

QK_DEFINE_CLASS(TEARecordEx, "EARecordExJournal")

QK_DEFINE_CLASS_EX(TEAOPBewegungExList, "EARecordExJournal", [](auto& m) {
    EA_OBJ(TEAOPBewegungExList, Parent, TEAOPHeaderEx, GetParentDoc);
})

QK_DEFINE_CLASS_EX(TEAOPBewegungEx, "EARecordExJournal", [](auto& m) {
    EA_CURR(TEAOPBewegungEx, Brutto_Buchungsbetrag);
    EA_CURR_RW(TEAOPBewegungEx, Brutto_Einzelpreis);
    EA_CURR(TEAOPBewegungEx, Brutto_Gesamt);
    EA_BOOL(TEAOPBewegungEx, IstEUstbuchung);
    EA_BOOL(TEAOPBewegungEx, IstErwerb);
    EA_BOOL(TEAOPBewegungEx, IstZahllastbuchung);
    EA_CURR_RW(TEAOPBewegungEx, MwstProzent);
    EA_CURR(TEAOPBewegungEx, Mwst_Buchungsbetrag);
    EA_CURR_RW(TEAOPBewegungEx, Mwst_Einzelpreis);
    EA_CURR(TEAOPBewegungEx, Mwst_Gesamt);
    EA_CURR(TEAOPBewegungEx, Netto_Buchungsbetrag);
    EA_CURR_RW(TEAOPBewegungEx, Netto_Einzelpreis);
    EA_CURR(TEAOPBewegungEx, Netto_Gesamt);
    m.AddProp(QStringLiteral("Rec"), RecPPType<TEAOPBewegung>(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(&qk_rtti::cast<TEAOPBewegungEx>(i)->GetRec()); }, nullptr);
    EA_STR(TEAOPBewegungEx, Zusatztext_Druck);
    EA_STR(TEAOPBewegungEx, Zusatztext_Druck_Unf);
    EA_CURR(TEAOPBewegungEx, Netto_Zwischensumme);
    EA_CURR(TEAOPBewegungEx, Mwst_Zwischensumme);
    EA_CURR(TEAOPBewegungEx, Brutto_Zwischensumme);
    EA_CURR(TEAOPBewegungEx, Skonto_Mwst);
    EA_CURR(TEAOPBewegungEx, Skonto_Mwst_WEB);
    EA_STR(TEAOPBewegungEx, Bezahlt_Am);
    EA_STR(TEAOPBewegungEx, Bezahlt_Nummer);
    // Reading this property runs the whole search for the tax code. The object belongs to the line
    // and is overwritten by the next read.
    EA_OBJ(TEAOPBewegungEx, UVA_Detail, TUVADetail, GetUVADetail);
    EA_BOOL_RW(TEAOPBewegungEx, ZVMode);
    EA_BOOL(TEAOPBewegungEx, IstLetzerDatensatz);
    EA_BOOL(TEAOPBewegungEx, KoreErlaubt);
    EA_BOOL(TEAOPBewegungEx, MwstBetragFalsch);
    EA_BOOL(TEAOPBewegungEx, MwstErlaubt);
    m.AddProp(QStringLiteral("NettoMwstMgr"), RecPPType<TNettoMwstMgr>(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(&qk_rtti::cast<TEAOPBewegungEx>(i)->GetNettoMwstMgr()); }, nullptr);
    EA_BOOL(TEAOPBewegungEx, OPModus);
    m.AddProp(QStringLiteral("OrigKonto"), RecPPType<TKonto>(), QK_GETOBJ(TEAOPBewegungEx, GetOrigKonto),
              QK_SETOBJ(TEAOPBewegungEx, TKonto, SetOrigKonto));
    EA_OBJ(TEAOPBewegungEx, Parent, TEAOPBewegungExList, GetParentLines);
    EA_CURR(TEAOPBewegungEx, RechnungsRabatt);
    EA_BOOL(TEAOPBewegungEx, LieferartErlaubt);
})

QK_DEFINE_CLASS_EX(TEAOPHeaderEx, "EARecordExJournal", [](auto& m) {
    EA_BOOL(TEAOPHeaderEx, IstRechnung);
    EA_CURR(TEAOPHeaderEx, Ausgleichssumme);
    EA_CURR(TEAOPHeaderEx, Gesamtsumme);
    m.AddProp(QStringLiteral("Rec"), RecPPType<TEAOPHeader>(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(&qk_rtti::cast<TEAOPHeaderEx>(i)->GetRec()); }, nullptr);
    EA_CURR(TEAOPHeaderEx, Rechnungssumme_Skontierbar);
    EA_CURR(TEAOPHeaderEx, Rechnungssumme_Brutto);
    EA_CURR(TEAOPHeaderEx, Rechnungssumme_Mwst);
    EA_CURR(TEAOPHeaderEx, Rechnungssumme_Netto);
    EA_CURR(TEAOPHeaderEx, Rechnungssumme_Rabatt);
    EA_CURR(TEAOPHeaderEx, Rechnungssumme_Warenwert);
    EA_CURR(TEAOPHeaderEx, Zahlungssumme);
    EA_CURR(TEAOPHeaderEx, Skontosumme);
    EA_CURR(TEAOPHeaderEx, Zahlungssumme_Nur_Vorschlaege);
    EA_CURR(TEAOPHeaderEx, Skontosumme_Nur_Vorschlaege);
    EA_OBJ(TEAOPHeaderEx, Einleitungstext, TEAOPBewegungEx, GetEinleitungstext);
    EA_OBJ(TEAOPHeaderEx, Schlusstext, TEAOPBewegungEx, GetSchlusstext);
    EA_OBJ(TEAOPHeaderEx, Belegart, TBelegart, GetBelegart);
    EA_BOOL_RW(TEAOPHeaderEx, VorschlaegeInSummen);
    EA_BOOL(TEAOPHeaderEx, IstMitAutoZahlung);
    m.AddProp(QStringLiteral("AnzLeereZeilen"), GetTypeInfoPP(tikInteger), QK_GETORD(TEAOPHeaderEx, GetAnzLeereZeilen), nullptr);
    EA_STR(TEAOPHeaderEx, Buchungstext);
    EA_CURR(TEAOPHeaderEx, WEBAnteil);
    EA_CURR(TEAOPHeaderEx, VorgezogeneMwst);
    // Written out in full because the property name has an underscore that the getter's name
    // lacks, so the macro could not form it.
    m.AddProp(QStringLiteral("UebergangSteuerschuld_Text"), GetTypeInfoPP(tikString),
              QK_GETSTR(TEAOPHeaderEx, GetUebergangSteuerschuldText), nullptr);
    m.AddProp(QStringLiteral("EAOPBewegungen"), RecPPType<TEAOPBewegungExList>(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(&qk_rtti::cast<TEAOPHeaderEx>(i)->GetEAOPBewegungen()); }, nullptr);
    EA_BOOL_RW(TEAOPHeaderEx, OPModus);
    EA_BOOL_RW(TEAOPHeaderEx, NeuenKundenAnlegen);
    EA_BOOL_RW(TEAOPHeaderEx, IgnoreAutoZahlungsJournalHeader);
    EA_BOOL_RW(TEAOPHeaderEx, EAImportVereinnahmt);
    EA_BOOL_RW(TEAOPHeaderEx, UebernahmeModus);
})

#undef EA_CURR
#undef EA_CURR_RW
#undef EA_BOOL
#undef EA_BOOL_RW
#undef EA_STR
#undef EA_OBJ
