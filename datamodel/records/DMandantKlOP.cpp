/*
 * Works out what is still open on an item from its movements and keeps the item's paid flag and
 * stored sums in line with the result. The getters of TOPHeader go through PrepareCache, which
 * creates a computation, hands it a copy of the item and keeps it until ClearCache. The
 * computation comes from a registered factory or, without one, from TOPBerechnungBewegungen, which
 * reads the movements. UpdateBezahlt recomputes, writes the results into the item's fields and
 * leaves storing the item to its caller. The hooks at the top link the item to logging, deferred
 * work and the document archive.
 */
#include "datamodel/records/DMandantKlOP.h"

#include "datamodel/posting/FibuMandantTypes.h"
#include "datamodel/posting/OPBerechnung.h"
#include "datamodel/posting/RatenMgrRec.h"

#include "datamodel/core/DFibuConvert.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "platform/WaitIndicator.h"

#include <algorithm>
#include <type_traits>
#include <set>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

// The key date behind the getters ending in Am and the instalment getters. While it is unset, the
// open sum covers all booked movements.
TDateTime OPListeDatum;
std::unique_ptr<QList<int32_t>> NotDeletedOP;
// While set, UpdateBezahlt still recomputes flag and sums but leaves out messages, archive,
// deferred checks and the partner's deletion mark.
bool ThirdPassRunning = false;
// Combined in PrepareCache with the caller's wish to use stored sums. TOPBerechnungBewegungen
// ignores the result and reads the movements.
bool DoUseOPCachedValue = true;

std::function<void(int, const QString&)> OPMeldung;
std::function<void(const QString&, const QStringList&)> OPAddAfterTransaction;
// Unlike the message hook, which may stay empty, this one is required once the archive is active
// and a booking has an external id: AbgleichBelegarchiv raises without it.
std::function<void(int32_t, int, const QString&)> OPBelegarchivStatus;
std::function<void(TOPHeader&, int)> OPVerarbeitbarAendern = [](TOPHeader& oph, int ts) {
    VerarbeitbarAendern(oph, TVerarbeitbar(ts));
};
std::function<void(int32_t)> OPJournalZeileEntfernen;
std::function<void(int32_t, TOPBewegung&, bool)> OPEAOPHeaderAbgleich;

namespace {

void OPLog(int level, const QString& text)
{
    if (OPMeldung)
        OPMeldung(level, text);
}

// No date: the unset value of a variable, or the empty date of a stored field.
bool OPIstNull(TDateTime d) { return d.Value() == 0.0 || d.Value() == NullDateTime; }

// The movements of item ophID in key Konto; f returns false to stop.
template <class R, class F>
void OPJeBewegung(R& b, int32_t ophID, F f)
{
    // The loop ends at the first record of another item, so it relies on the key being ordered by
    // item first. The record b is the cursor itself: f may read it but must not reposition it.
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(ophID, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
        if (!f(b))
            break;
}

// ---------------------------------------------------------------- the computation over the movements

class TOPBerechnungBewegungen final : public TBaseOPBerechnung {
public:
    // One amount is counted in three ways: in the total, by kind of booking and by formation or
    // settlement. An invoice of 100, a payment of -97 and a discount of -3 give offen 0,
    // rechnungen 100, zahlungen -97 and nachlaesse -3. If payment and discount are marked
    // opAusgleich, entstehung is 100 and ausgleich -100.
    struct Gruppen {
        TbetragRec rechnungen, zahlungen, nachlaesse, offen, entstehung, ausgleich;
        void add(const TbetragRec& b, TBuchvorgang bv, TOPBearbeitung opb)
        {
            offen.AddOrAssign(&b);
            (bv == bvOhneZahlung ? rechnungen : bv == bvSkonto ? nachlaesse : zahlungen).AddOrAssign(&b);
            (opb == opAusgleich ? ausgleich : entstehung).AddOrAssign(&b);
        }
    };

    // The computation only notes the id of the founding movement; the record is read here on first
    // demand and reread when the id has changed. The pointer belongs to this object. It is null
    // when no booked founding movement was found or reading it fails.
    TOPBewegung* LEntstehung() override
    {
        sicher();
        if (fEntstehungID == 0)
            return nullptr;
        if (!fEntstehung || fEntstehung->fID != fEntstehungID) {
            fEntstehung = std::make_unique<TOPBewegung>();
            fEntstehung->GetPB()->SetStatusFilter({4});
            fEntstehung->SetKeyID(fEntstehungID);
            fEntstehung->GetPB()->Curr();
            if (fEntstehung->GetPB()->status() != 0)
                return nullptr;
        }
        return fEntstehung.get();
    }
    // The comma operator runs sicher first, so these getters can be called before StarteBerechnung
    // and then trigger the computation themselves.
    int32_t LAnzBewegungenEx() override { return sicher(), fAnz; }
    // Without a key date fAnzAm stays 0, so the full count stands in for it.
    int32_t LAnzBewegungenAmEx() override { return sicher(), OPIstNull(LOPAm()) ? fAnz : fAnzAm; }
    bool LNurInaktive() override { return sicher(), fNurInaktive; }
    bool LNurVorschlaege() override { return sicher(), fNurVorschlaege; }
    const TbetragRec* LSummeAusgleich() override { return &g().ausgleich; }
    const TbetragRec* LSummeEntstehung() override { return &g().entstehung; }
    const TbetragRec* LSummeEntstehungAm() override { return &am().entstehung; }
    const TbetragRec* LSummeNachlaesse() override { return &g().nachlaesse; }
    const TbetragRec* LSummeNachlaesseAm() override { return &am().nachlaesse; }
    const TbetragRec* LSummeOffen() override { return &g().offen; }
    const TbetragRec* LSummeOffenAm() override { return &am().offen; }
    const TbetragRec* LSummeRechnungen() override { return &g().rechnungen; }
    const TbetragRec* LSummeRechnungenAm() override { return &am().rechnungen; }
    // The discount depends on today's date, not on the key date. With 1000 open, 3 % still granted
    // and Skontierbar 1.0 the factor is -0.03 and the answer -30, signed against the open amount.
    // The result sits in a member that the next call overwrites.
    const TbetragRec* LSummeSkontoErlaubt() override
    {
        sicher();
        fSkontoErlaubt.Assign(fG.offen);
        fSkontoErlaubt.Multiplikation(-SkontoProzent_lfd(TDateTime::Today()) * Skontierbar, false);
        return &fSkontoErlaubt;
    }
    const TbetragRec* LSummeZahlungen() override { return &g().zahlungen; }
    const TbetragRec* LSummeZahlungenAm() override { return &am().zahlungen; }
    const TbetragRec* LVSummeAusgleich() override { return &v().ausgleich; }
    const TbetragRec* LVSummeEntstehung() override { return &v().entstehung; }
    const TbetragRec* LVSummeNachlaesse() override { return &v().nachlaesse; }
    const TbetragRec* LVSummeOffen() override { return &v().offen; }
    const TbetragRec* LVSummeRechnungen() override { return &v().rechnungen; }
    const TbetragRec* LVSummeZahlungen() override { return &v().zahlungen; }
    TDateTime LLetzteBewegungDatum() override { return sicher(), fLetzte; }
    QString LLetzteBewegungNummer() override { return sicher(), fLetzteNr; }
    TDateTime LErsteBewegungDatum() override { return sicher(), fErste; }
    bool LZahlungenVorhanden() override { return sicher(), fZahlungen; }

    // Takes over a finished result without reading the movements again. The source is made to
    // compute first, and fGestartet then keeps this object from starting over. A source of another
    // class is ignored, which leaves this object to compute on its first access.
    void AssignCache(TBaseOPBerechnung* source) override
    {
        auto* q = dynamic_cast<TOPBerechnungBewegungen*>(source);
        if (!q)
            return;
        q->sicher();
        SetOPAm(q->LOPAm());
        SOPHeader(q->LOPHeader());
        Skontierbar = q->Skontierbar;
        SkontierbarBerechnet = q->SkontierbarBerechnet;
        fG = q->fG;
        fV = q->fV;
        fAm = q->fAm;
        fAnz = q->fAnz;
        fAnzAm = q->fAnzAm;
        fNurInaktive = q->fNurInaktive;
        fNurVorschlaege = q->fNurVorschlaege;
        fZahlungen = q->fZahlungen;
        fErste = q->fErste;
        fLetzte = q->fLetzte;
        fLetzteNr = q->fLetzteNr;
        fEntstehungID = q->fEntstehungID;
        fUsed = q->fUsed;
        fGestartet = true;
    }

    std::vector<int32_t> GetUsedOPHeaderIDList() override { return sicher(), fUsed; }

    // A fraction, as every computation answers it (0.03 for 3 %).
    double SkontoProzent_lfd(TDateTime datum) override
    {
        TOPHeader* oph = LOPHeader();
        if (!oph)
            return 0;
        // The period runs from the value date, or from the item's date when there is none. With a
        // value date on day 45000, 10 days at 3 % and 20 days at 2 %, day 45010 still gives 0.03,
        // days 45011 to 45020 give 0.02 and day 45021 gives 0. A step with 0 days is skipped.
        const double basis = (OPIstNull(oph->LValuta()) ? oph->LOP_Datum() : oph->LValuta()).Value();
        // Cutting off the time of day lets the last day of a period count in full.
        const double tag = std::floor(datum.Value());
        if (oph->fSkontotage_1 > 0 && tag <= basis + oph->fSkontotage_1)
            return Currency(oph->fSkontoprozent_1).ToDouble() / 100.0;
        if (oph->fSkontotage_2 > 0 && tag <= basis + oph->fSkontotage_2)
            return Currency(oph->fSkontoprozent_2).ToDouble() / 100.0;
        return 0;
    }

    // The movements are always read: the cached sums of the item are only a copy of them.
    void StarteBerechnung(bool nurSummen, bool) override
    {
        fG = fV = fAm = Gruppen();
        fAnz = fAnzAm = 0;
        fZahlungen = false;
        fErste = fLetzte = TDateTime();
        fLetzteNr.clear();
        fEntstehungID = 0;
        fUsed.clear();
        // Set before the early return below, so that an item without an id counts as computed with
        // empty sums and is not tried again on each access.
        fGestartet = true;
        TOPHeader* oph = LOPHeader();
        if (!oph || oph->fID == 0) {
            fNurInaktive = fNurVorschlaege = false;
            return;
        }
        // The item itself heads the list; UpdateBezahlt skips it when it walks the related items.
        fUsed.push_back(int32_t(oph->fID));
        const bool mitAm = !OPIstNull(LOPAm());
        bool alleInaktiv = true, einerGebucht = false;
        std::vector<int32_t> umbuchungen;
        TBaseOPBewegung b;
        OPJeBewegung(b, int32_t(oph->fID), [&](TBaseOPBewegung& r) {
            const TZahlungstatus st = r.LZahlungsstatus_Nr();
            const bool inaktiv = st == zsInaktiv;
            const bool vorschlag = st == zsVorschlag;
            // Three states matter here: booked movements enter fG and fV, proposals only fV,
            // inactive ones neither. All of them are counted in fAnz and considered for the first
            // and last date.
            const bool gebucht = !inaktiv && !vorschlag;
            const TDateTime datum = r.LBelegdatum();
            // Whole days are compared, so a movement on the key date belongs to it whatever its
            // time.
            const bool bisAm = mitAm && std::floor(datum.Value()) <= std::floor(LOPAm().Value());
            ++fAnz;
            if (bisAm)
                ++fAnzAm;
            alleInaktiv = alleInaktiv && inaktiv;
            einerGebucht = einerGebucht || gebucht;
            if (fAnz == 1 || datum.Value() < fErste.Value())
                fErste = datum;
            // With equal dates the movement read later wins, so fLetzteNr is the number of the
            // last one in key order.
            if (fAnz == 1 || datum.Value() >= fLetzte.Value()) {
                fLetzte = datum;
                fLetzteNr = r.LBelegnummer();
            }
            const TBuchvorgang bv = r.LBuchvorgang_Nr();
            const TOPBearbeitung opb = r.LOP_Bearbeitung_Nr();
            const auto betrag = TbetragRec::CreateFromRecord(r, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
            // With a booked invoice of 100 and a proposed payment of -100, fG.offen stays 100
            // while fV.offen becomes 0.
            if (gebucht) {
                fG.add(*betrag, bv, opb);
                if (bisAm)
                    fAm.add(*betrag, bv, opb);
                fZahlungen = fZahlungen || bv != bvOhneZahlung;
                // The first booked movement without payment that forms the item counts as its
                // origin; later ones do not replace it.
                if (fEntstehungID == 0 && bv == bvOhneZahlung && opb == opBildung)
                    fEntstehungID = r.fID;
            }
            if (!inaktiv)
                fV.add(*betrag, bv, opb);
            // The counterparts of transfers are only noted here and looked up after the loop.
            if (r.fUmbuchungs_OPBew_ID != 0)
                umbuchungen.push_back(int32_t(r.fUmbuchungs_OPBew_ID));
            return true;
        });
        // Despite its name fNurVorschlaege means that nothing is booked, so it is also true when
        // all movements are inactive. One proposal plus one inactive movement gives true for it
        // and false for fNurInaktive; inactive movements alone give true for both. An item without
        // movements gives false for both.
        fNurVorschlaege = fAnz > 0 && !einerGebucht;
        fNurInaktive = fAnz > 0 && alleInaktiv;
        for (int32_t id : umbuchungen) {
            TBaseOPBewegung u;
            u.GetPB()->SetStatusFilter({4});
            u.SetKeyID(id);
            u.GetPB()->Curr();
            // The item at the other end of a transfer is listed once, however many transfers lead
            // to it. A counterpart that can no longer be read is passed over.
            if (u.GetPB()->status() == 0 && std::find(fUsed.begin(), fUsed.end(), int32_t(u.fOPHeader_ID)) == fUsed.end())
                fUsed.push_back(int32_t(u.fOPHeader_ID));
        }
        // This computation treats the whole amount as open to discount. The mark tells
        // TOPHeader::AssignCache that the object can also serve where the discountable share is
        // needed.
        if (!nurSummen) {
            Skontierbar = 1.0;
            SkontierbarBerechnet = true;
        }
    }

private:
    // Computes on first access for callers that did not start the computation. Only the sums are
    // requested, so Skontierbar is not determined on this path.
    void sicher()
    {
        if (!fGestartet)
            StarteBerechnung(true, false);
    }
    Gruppen& g() { return sicher(), fG; }
    Gruppen& v() { return sicher(), fV; }
    // fAm is not filled without a key date, so the full sums answer instead.
    Gruppen& am() { return sicher(), OPIstNull(LOPAm()) ? fG : fAm; }

    bool fGestartet = false;
    Gruppen fG, fV, fAm;
    TbetragRec fSkontoErlaubt;
    int32_t fAnz = 0, fAnzAm = 0;
    bool fNurInaktive = false, fNurVorschlaege = false, fZahlungen = false;
    TDateTime fErste, fLetzte;
    QString fLetzteNr;
    int32_t fEntstehungID = 0;
    std::unique_ptr<TOPBewegung> fEntstehung;
    std::vector<int32_t> fUsed;
};

TOPBerechnungFabrik& OPFabrik()
{
    // A local static is built on first use, so a factory can be registered while other static
    // objects are still being initialised.
    static TOPBerechnungFabrik fabrik;
    return fabrik;
}

QString OPMahnsperreText(TMahnsperre m)
{
    // Indexed by the value of TMahnsperre, so the order must follow the enumeration. A value
    // outside the range gives an empty text.
    static const char* const texte[] = {"Mahnsperre", "Rechtsanwalt", "Inkassobüro", "Sanierungsverfahren", "Konkurs",
                                        "Keine Mahnsperre", "Nachnahmesendung", "Einziehungsauftrag", "Rahmenvereinbarung"};
    return m >= 0 && m <= msRahmenvereinbarung ? QString::fromUtf8(texte[m]) : QString();
}

// A range test that relies on the order of the enumeration: inserting a value between the two
// limits would make it count as well.
bool OPMahnsperreAusgleichMelden(TMahnsperre m) { return m >= msRechtsanwalt && m <= msKonkurs; }

} // namespace

// ================================================================ computation interface

TBaseOPBerechnung::TBaseOPBerechnung() = default;
TBaseOPBerechnung::~TBaseOPBerechnung() = default;

// The computation works on its own copy of the item. Later changes to the item do not reach it,
// which is why TOPHeader has to clear its cache to see them. Passing null drops the copy.
void TBaseOPBerechnung::SOPHeader(TOPHeader* value)
{
    if (!value) {
        fOPHeader.reset();
        return;
    }
    if (!fOPHeader)
        fOPHeader = std::make_unique<TOPHeader>();
    value->AssignTo(fOPHeader.get());
}

namespace {

// Behind the quantities that TOPBerechnungBewegungen does not provide. They raise
// EOPBerechnungFehlt instead of answering zero, so a missing computation cannot pass for a real
// amount.
[[noreturn]] void opBerechnungFehlt(const char* was)
{
    throw EOPBerechnungFehlt(QStringLiteral("%1 braucht die vollständige OP-Berechnung; sie ist nicht installiert.")
                                 .arg(QString::fromLatin1(was)));
}

} // namespace

double TBaseOPBerechnung::LMwstProzent() { opBerechnungFehlt("MwstProzent"); }
const TbetragRec* TBaseOPBerechnung::LAkontoUstBasisSumme() { opBerechnungFehlt("AkontoUstBasisSumme"); }
const TbetragRec* TBaseOPBerechnung::LAkontoUstSteuerSumme() { opBerechnungFehlt("AkontoUstSteuerSumme"); }
const TbetragRec* TBaseOPBerechnung::LVereinnahmtUstBasisSumme() { opBerechnungFehlt("VereinnahmtUstBasisSumme"); }
const TbetragRec* TBaseOPBerechnung::LVereinnahmtUstSteuerSumme() { opBerechnungFehlt("VereinnahmtUstSteuerSumme"); }
bool TBaseOPBerechnung::LDosBewegungen() { opBerechnungFehlt("DosBewegungen"); }
QString TBaseOPBerechnung::LTeilzahlungen_Betrag() { opBerechnungFehlt("Teilzahlungen_Betrag"); }
QString TBaseOPBerechnung::LTeilzahlungen_Datum() { opBerechnungFehlt("Teilzahlungen_Datum"); }
TOPBewListe* TBaseOPBerechnung::LOPBewListe_Druck() { opBerechnungFehlt("OPBewListe"); }
void TBaseOPBerechnung::LoescheVereinnahmtZeilenINTERN() { opBerechnungFehlt("LoescheVereinnahmtZeilenINTERN"); }
const TbetragRec* TBaseOPBerechnung::Skonto_lfd(TDateTime) { opBerechnungFehlt("Skonto_lfd"); }

TOPBewListe::TOPBewListe() = default;
TOPBewListe::~TOPBewListe() = default;

// The list takes ownership. The returned pointer stays valid while further movements are added and
// ends with Clear or the list.
TOPBewegung* TOPBewListe::Add(std::unique_ptr<TOPBewegung> b)
{
    fItems.push_back(std::move(b));
    return fItems.back().get();
}

void TOPBewListe::Clear() { fItems.clear(); }

QK_DEFINE_CLASS_EX(TOPBewListe, "DMandantKl", [](auto& m) {
    m.AddProp(QStringLiteral("Count"), GetTypeInfoPP(tikInteger), QK_GETORD(TOPBewListe, Count), nullptr);
})

void RegisterBaseOPBerechnung(TOPBerechnungFabrik fabrik) { OPFabrik() = std::move(fabrik); }

std::unique_ptr<TBaseOPBerechnung> CreateOPBerechnung()
{
    // A registered factory takes precedence; the computation over the movements is the fallback.
    if (OPFabrik())
        return OPFabrik()();
    return std::make_unique<TOPBerechnungBewegungen>();
}

// ================================================================ the open item

TOPHeader::TOPHeader() = default;
TOPHeader::~TOPHeader() = default;

void TOPHeader::Init()
{
    TBaseOPHeader::Init();
    SMahnlisteText(QString());
    SZahlungsreferenz(QString());
    SZahlungstext(QString());
}

// Discards everything derived from the movements, along with the amounts and movements that
// getters have handed out as pointers. Callers that need a value across a change of key date or a
// new read must copy it first. The key date is reset too.
void TOPHeader::ClearCache()
{
    cachedDateAm = TDateTime();
    fOPBerechnung_SlowEigen.reset();
    // This pointer may refer to the fast computation or to the separate slow one, so it has to be
    // cleared whenever those are released.
    fOPBerechnung_Slow = nullptr;
    fOPBerechnung_Fast.reset();
    fOPBerechnung_FastEnt.reset();
    fBankZV.reset();
    fRateOffenAm.reset();
    fRateValutaDatum = TDateTime();
    FGegenKtoListe.clear();
    fGegenKtoGelesen = false;
}

void TOPHeader::BeforeStateChange()
{
    ClearCache();
    TBaseOPHeader::BeforeStateChange();
}

void TOPHeader::CleanUp()
{
    ClearCache();
    fExportOPBew.reset();
    fBewegungen.reset();
    TBaseOPHeader::CleanUp();
}

// Provides two levels of computation: the fast one with the sums, and the slow one that also knows
// the discountable share. An existing one is kept as it is, so the arguments have an effect only
// on the call that creates it. Both get the item and the key date before they start.
void TOPHeader::PrepareCache(bool mitSkontierbar, bool useCache)
{
    if (!mitSkontierbar) {
        if (fOPBerechnung_Fast)
            return;
        fOPBerechnung_Fast = CreateOPBerechnung();
        fOPBerechnung_Fast->SOPHeader(this);
        fOPBerechnung_Fast->SetOPAm(cachedDateAm);
        fOPBerechnung_Fast->StarteBerechnung(true, useCache && DoUseOPCachedValue);
        return;
    }
    if (fOPBerechnung_Slow)
        return;
    auto slow = CreateOPBerechnung();
    slow->SOPHeader(this);
    slow->SetOPAm(cachedDateAm);
    slow->StarteBerechnung(false, false);
    // A complete computation can also answer for the sums, so it takes the fast place if that is
    // free. Otherwise it is held separately, and amounts already handed out by the fast one stay
    // valid.
    if (!fOPBerechnung_Fast) {
        fOPBerechnung_Fast = std::move(slow);
        fOPBerechnung_Slow = fOPBerechnung_Fast.get();
    } else {
        fOPBerechnung_SlowEigen = std::move(slow);
        fOPBerechnung_Slow = fOPBerechnung_SlowEigen.get();
    }
}

// Takes over the result of a computation done elsewhere. It serves as the slow one too only if it
// determined the discountable share; otherwise PrepareCache creates that later on demand.
void TOPHeader::AssignCache(TBaseOPBerechnung* opBerechnung)
{
    ClearCache();
    fOPBerechnung_Fast = CreateOPBerechnung();
    fOPBerechnung_Fast->AssignCache(opBerechnung);
    if (fOPBerechnung_Fast->SkontierbarBerechnet)
        fOPBerechnung_Slow = fOPBerechnung_Fast.get();
}

// The returned amounts belong to the cached computation and live until ClearCache. The first name
// is the item's property, the second the getter of the computation, since the two differ in
// places: SummeSkonto reads SummeNachlaesse.
#define OP_SUMME(Name, Quelle)                                                                                         \
    const TbetragRec* TOPHeader::L##Name()                                                                             \
    {                                                                                                                  \
        PrepareCache(false, true);                                                                                     \
        return fOPBerechnung_Fast->L##Quelle();                                                                        \
    }
OP_SUMME(SummeRechnungen, SummeRechnungen)
OP_SUMME(SummeZahlungen, SummeZahlungen)
OP_SUMME(SummeSkonto, SummeNachlaesse)
OP_SUMME(SummeOffen, SummeOffen)
OP_SUMME(SummeEntstehung, SummeEntstehung)
OP_SUMME(SummeAusgleich, SummeAusgleich)
OP_SUMME(VorschlagSummeRechnungen, VSummeRechnungen)
OP_SUMME(VorschlagSummeZahlungen, VSummeZahlungen)
OP_SUMME(VorschlagSummeSkonto, VSummeNachlaesse)
OP_SUMME(VorschlagSummeOffen, VSummeOffen)
OP_SUMME(VorschlagSummeEntstehung, VSummeEntstehung)
OP_SUMME(VorschlagSummeAusgleich, VSummeAusgleich)
#undef OP_SUMME

const TbetragRec* TOPHeader::CalcSummeOffenAm(TDateTime datum)
{
    // No date means no limit, so the full open sum is the answer.
    if (OPIstNull(datum))
        return LSummeOffen();
    // A computation holds the sums for a single key date, so a new date discards the whole cache,
    // amounts handed out before included. Alternating between two dates reads the movements again
    // each time.
    if (datum.Value() != cachedDateAm.Value()) {
        ClearCache();
        cachedDateAm = datum;
    }
    PrepareCache(false, true);
    return fOPBerechnung_Fast->LSummeOffenAm();
}

const TbetragRec* TOPHeader::LSummeOffenAm() { return CalcSummeOffenAm(OPListeDatum); }

// LSummeOffenAm is called for its effect: it brings the cache to OPListeDatum and makes sure that
// the fast computation exists before it is used.
#define OP_SUMME_AM(Name, Quelle)                                                                                      \
    const TbetragRec* TOPHeader::L##Name()                                                                             \
    {                                                                                                                  \
        LSummeOffenAm();                                                                                               \
        return fOPBerechnung_Fast->L##Quelle();                                                                        \
    }
OP_SUMME_AM(SummeRechnungenAm, SummeRechnungenAm)
OP_SUMME_AM(SummeZahlungenAm, SummeZahlungenAm)
OP_SUMME_AM(SummeSkontoAm, SummeNachlaesseAm)
OP_SUMME_AM(SummeEntstehungAm, SummeEntstehungAm)
#undef OP_SUMME_AM

int32_t TOPHeader::LAnzBewegungenAm()
{
    LSummeOffenAm();
    return fOPBerechnung_Fast->LAnzBewegungenAmEx();
}

// The discount allowed on the given day as a new amount owned by the caller. It applies to the
// full open sum, not to the sum at a key date.
std::unique_ptr<TbetragRec> TOPHeader::CreateSummeSkontoErlaubtAm(TDateTime datum)
{
    PrepareCache(false, true);
    auto r = LSummeOffen()->CreateCopy();
    // The rate is a fraction and the discountable share a percentage. With 1000 open, a rate of
    // 0.03 and a share of 50 the factor is -0.03 * 50 / 100 = -0.015, which gives -15.
    // LSkontierbar may create the slow computation but leaves the fast one in place.
    r->Multiplikation(-fOPBerechnung_Fast->SkontoProzent_lfd(datum) * LSkontierbar() / 100.0, false);
    return r;
}

const TbetragRec* TOPHeader::LSummeSkontoErlaubt()
{
    PrepareCache(true, false);
    return fOPBerechnung_Slow->LSummeSkontoErlaubt();
}

double TOPHeader::LSkontierbar()
{
    PrepareCache(true, false);
    // The computation keeps a fraction, the property shows percent: 1.0 becomes 100.
    return fOPBerechnung_Slow->Skontierbar * 100.0;
}

// Answers in percent like LSkontierbar. TOPBerechnungBewegungen has no value for it, so
// EOPBerechnungFehlt is raised unless a registered computation supplies one.
double TOPHeader::LMwstProzent()
{
    PrepareCache(true, false);
    return fOPBerechnung_Slow->LMwstProzent() * 100.0;
}

// These quantities come from the complete computation. TOPBerechnungBewegungen overrides none of
// them, so without a registered factory the getters raise EOPBerechnungFehlt.
#define OPH_VOLL(Typ, Name, Quelle)                                                                                    \
    Typ TOPHeader::L##Name()                                                                                           \
    {                                                                                                                  \
        PrepareCache(true, false);                                                                                     \
        return fOPBerechnung_Slow->L##Quelle();                                                                        \
    }
OPH_VOLL(const TbetragRec*, AkontoUstBasisSumme, AkontoUstBasisSumme)
OPH_VOLL(const TbetragRec*, AkontoUstSteuerSumme, AkontoUstSteuerSumme)
OPH_VOLL(const TbetragRec*, VereinnahmtUstBasisSumme, VereinnahmtUstBasisSumme)
OPH_VOLL(const TbetragRec*, VereinnahmtUstSteuerSumme, VereinnahmtUstSteuerSumme)
OPH_VOLL(bool, DosBewegungenOhneKB, DosBewegungen)
OPH_VOLL(QString, Teilzahlungen_Betrag, Teilzahlungen_Betrag)
OPH_VOLL(QString, Teilzahlungen_Datum, Teilzahlungen_Datum)
#undef OPH_VOLL

TOPBewListe* TOPHeader::LOPBewListe()
{
    // The request not to use stored sums matters only if no fast computation exists yet; one that
    // is already there is used as it is.
    PrepareCache(false, false);
    return fOPBerechnung_Fast->LOPBewListe_Druck();
}

void TOPHeader::LoescheVereinnahmtZeilenINTERN()
{
    PrepareCache(true, false);
    fOPBerechnung_Slow->LoescheVereinnahmtZeilenINTERN();
}

bool TOPHeader::LZahlungenVorhanden()
{
    PrepareCache(true, false);
    return fOPBerechnung_Slow->LZahlungenVorhanden();
}

QString TOPHeader::LLetzteBewegungNummer()
{
    PrepareCache(true, false);
    return fOPBerechnung_Slow->LLetzteBewegungNummer();
}

int32_t TOPHeader::LAnzBewegungen()
{
    PrepareCache(false, true);
    return fOPBerechnung_Fast->LAnzBewegungenEx();
}

bool TOPHeader::LNurVorschlaege()
{
    PrepareCache(false, true);
    return fOPBerechnung_Fast->LNurVorschlaege();
}

bool TOPHeader::LNurInaktive()
{
    PrepareCache(false, true);
    return fOPBerechnung_Fast->LNurInaktive();
}

TDateTime TOPHeader::LErsteBewegungDatum()
{
    PrepareCache(false, true);
    return fOPBerechnung_Fast->LErsteBewegungDatum();
}

TDateTime TOPHeader::LLetzteBewegungDatum()
{
    PrepareCache(false, true);
    return fOPBerechnung_Fast->LLetzteBewegungDatum();
}

TOPBewegung* TOPHeader::LEntstehung()
{
    if (fID == 0)
        return nullptr;
    // An existing fast computation is reused. Otherwise a separate one is set up that is not
    // started here, since it starts by itself when asked, and the fast place stays free for
    // PrepareCache. The movement returned belongs to the computation and ends with ClearCache.
    if (fOPBerechnung_Fast)
        return fOPBerechnung_Fast->LEntstehung();
    if (!fOPBerechnung_FastEnt) {
        fOPBerechnung_FastEnt = CreateOPBerechnung();
        fOPBerechnung_FastEnt->SOPHeader(this);
        fOPBerechnung_FastEnt->SetOPAm(cachedDateAm);
    }
    return fOPBerechnung_FastEnt->LEntstehung();
}

// ---------------------------------------------------------------- currency views of the cached sums

bool TOPHeader::LCWaehrung_Auto_Umstellung() { return TSaldoWaehrungsSicht::Umstellung(fCWaehrung_1_ID, LCWaehrung_Auto_Nr()); }

// A currency without the fEU_Waehrung mark switches the automatic conversion off. For other
// currencies and for null the setting stays as it was.
void TOPHeader::SCWaehrung(TWaehrung* value)
{
    fCWaehrung_1_ID = value ? int32_t(value->fID) : 0;
    if (value && !value->fEU_Waehrung)
        SCWaehrung_Auto_Nr(aeNicht);
}

// Chooses which of three stored amounts a view shows. With conversion the primary view gives euro
// and the alternative one fremd; without it they change places. The inland view gives buch and its
// alternative euro, and these change places when the client swaps primary and secondary currency.
Currency OPBetragSicht(bool umstellung, Currency buch, Currency euro, Currency fremd, TOPSicht sicht)
{
    if (sicht == osPrimaer || sicht == osAlternativ)
        return (sicht == osPrimaer) == umstellung ? euro : fremd;
    const bool getauscht = mandantInland && mandantInland->Prim_Sek_tauschen();
    return (sicht == osInland) == getauscht ? euro : buch;
}

namespace {
int32_t OPWaehrungID(const TWaehrungDaten* w) { return w ? w->ID : 0; }
TWaehrung* OPWaehrungRec(int32_t id) { return id == 0 ? nullptr : WehForBetragRec(id); }
} // namespace

// Mirrors the choice of amounts in OPBetragSicht: with conversion the client's secondary currency
// comes first and the item's own currency is the alternative, otherwise the reverse. Both getters
// must stay in step with that function, or amounts would be labelled with the wrong currency.
TWaehrung* TOPHeader::LCWaehrung()
{
    return OPWaehrungRec(LCWaehrung_Auto_Umstellung() ? OPWaehrungID(mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr)
                                                      : int32_t(fCWaehrung_1_ID));
}

TWaehrung* TOPHeader::LCWaehrung_Alternativ()
{
    return OPWaehrungRec(LCWaehrung_Auto_Umstellung() ? int32_t(fCWaehrung_1_ID)
                                                      : OPWaehrungID(mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr));
}

TWaehrung* TOPHeader::LCWaehrung_Inland() { return OPWaehrungRec(OPWaehrungID(mandantInland ? mandantInland->Waehrung_Inland() : nullptr)); }

TWaehrung* TOPHeader::LCWaehrung_Inland_Alternativ()
{
    return OPWaehrungRec(OPWaehrungID(mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr));
}

// Generates, for each group of stored sums, the four views and a writer. The writer converts one
// amount into the three stored forms using the item's currency, and leaves the fields alone when
// that currency is not set or not found. The currency data is copied before the conversion, so the
// calculation does not depend on the cached record.
#define OP_C_GRUPPE(G)                                                                                                 \
    OP_BETRAG_SICHTEN(TOPHeader, G, LCWaehrung_Auto_Umstellung)                                                        \
    void TOPHeader::Schreibe##G(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,  \
                                Currency BetragZu2, double& Kurs, bool Ankaufskurs)                                    \
    {                                                                                                                  \
        TWaehrung* ziel = OPWaehrungRec(fCWaehrung_1_ID);                                                              \
        if (!ziel)                                                                                                     \
            return;                                                                                                    \
        const TWaehrungDaten z = ziel->Daten();                                                                        \
        Currency pri, euro, fremd;                                                                                     \
        BerechneBetraege(Waehrung1, Waehrung2, BetragZu1, BetragZu2, Kurs, Ankaufskurs, &z, pri, euro, fremd,          \
                         TDateTime());                                                                                 \
        f##G = pri;                                                                                                    \
        f##G##_Euro = euro;                                                                                            \
        f##G##_Fremd = fremd;                                                                                          \
    }
OP_C_GRUPPEN(OP_C_GRUPPE)
#undef OP_C_GRUPPE

// ---------------------------------------------------------------- relations

void TOPHeader::SKonto(TBaseKonto* k)
{
    fKonto_ID = k ? int32_t(k->fID) : 0;
    fKontoart_ID = k ? int32_t(k->fKontoart_ID) : -1;
}

void TOPHeader::SProjekt(TBaseProjekt* p)
{
    // The project number is stored in the item beside the id, so both change together.
    fProjekt_ID = p ? int32_t(p->fID) : 0;
    SProjektnummer(p ? p->LNummer() : QString());
}

// The item's movements positioned from the key setKey names; none when there is none.
template <class SetKey>
TOPBewegung* TOPHeader::bewegungenAb(SetKey setKey)
{
    if (fID == 0)
        return nullptr;
    // The three getters for movements share this record. Calling one of them repositions what
    // another has returned.
    if (!fBewegungen)
        fBewegungen = std::make_unique<TOPBewegung>();
    fBewegungen->GetPB()->SetStatusFilter({4, 9});
    setKey(*fBewegungen);
    fBewegungen->GetPB()->Get(9);
    // The search stops at the first entry at or after the key, which can already belong to the
    // next item, so the item's id is checked.
    return fBewegungen->GetPB()->status() == 0 && fBewegungen->fOPHeader_ID == fID ? fBewegungen.get() : nullptr;
}

TOPBewegung* TOPHeader::LOP_Bewegungen_Konto()
{
    return bewegungenAb([this](TOPBewegung& b) { b.SetKeyKonto(fID, 0, 0); });
}

TOPBewegung* TOPHeader::LOP_Bewegungen_Datum()
{
    return bewegungenAb([this](TOPBewegung& b) { b.SetKeyDatum(fID, TDateTime(NullDateTime), QString(), 0); });
}

TOPBewegung* TOPHeader::LOP_Bewegungen_Zahlungsstatus()
{
    return bewegungenAb([this](TOPBewegung& b) { b.SetKeyZahlungsstatus(fID, TZahlungstatus(-1), 0, 0); });
}

// ---------------------------------------------------------------- paid state

// Whether no other item of the account is open (the stored version of this one still is).
bool TOPHeader::letzterOffenerOP()
{
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyOP_Konto_offen_nach_Datum(fKonto_ID, QString(), 0, TDateTime(), QString(), false);
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == fKonto_ID; o.GetPB()->Next())
        if (o.fID != fID)
            return false;
    return true;
}

// Sets or clears the deletion mark of a one-time customer or vendor and of the address behind it.
// Partners without the one-time mark are left alone, and so are those whose mark already has the
// wanted value.
void TOPHeader::einmalPartnerAbgleichen(bool geloescht)
{
    TBaseKonto konto;
    if (!OPLiesID(konto, fKonto_ID))
        return;
    auto adresseAbgleichen = [&](int32_t adresseID, bool andereRolle) {
        TBaseAdresse a;
        // An address that also serves in the other role keeps its mark: settling the last customer
        // item must not hide an address that is still a vendor.
        if (andereRolle || !OPLiesID(a, adresseID))
            return;
        a.fGeloescht = geloescht;
        a.GetPB()->Update();
    };
    if (LKontoart_Nr() == kaKundenkonto) {
        TBaseKunde k;
        if (!OPLiesID(k, konto.fKunde_Adresse_ID) || !k.fEinmalkunde || bool(k.fGeloescht) == geloescht)
            return;
        k.fGeloescht = geloescht;
        k.GetPB()->Update();
        TBaseAdresse a;
        if (OPLiesID(a, k.fAdresse_ID))
            adresseAbgleichen(k.fAdresse_ID, a.fIst_Lieferant);
    } else if (LKontoart_Nr() == kaLieferantenkonto) {
        TBaseLieferant l;
        if (!OPLiesID(l, konto.fLieferant_Adresse_ID) || !l.fEinmallieferant || bool(l.fGeloescht) == geloescht)
            return;
        l.fGeloescht = geloescht;
        l.GetPB()->Update();
        TBaseAdresse a;
        if (OPLiesID(a, l.fAdresse_ID))
            adresseAbgleichen(l.fAdresse_ID, a.fIst_Kunde);
    }
}

// Copies the computed sums into the item's own fields. The computation works on its own copy of
// the item, so writing these fields does not disturb the sums still to be read.
void TOPHeader::sichernCachedGruppen()
{
    const QString w = QStringLiteral("CWaehrung");
    LSummeRechnungen()->SaveToRecord(*this, w, QStringLiteral("CSRechnungen"));
    LSummeZahlungen()->SaveToRecord(*this, w, QStringLiteral("CSZahlungen"));
    LSummeSkonto()->SaveToRecord(*this, w, QStringLiteral("CSNachlaesse"));
    LSummeEntstehung()->SaveToRecord(*this, w, QStringLiteral("CSEntstehung"));
    LSummeAusgleich()->SaveToRecord(*this, w, QStringLiteral("CSAusgleich"));
    LVorschlagSummeRechnungen()->SaveToRecord(*this, w, QStringLiteral("CVSRechnungen"));
    LVorschlagSummeZahlungen()->SaveToRecord(*this, w, QStringLiteral("CVSZahlungen"));
    LVorschlagSummeSkonto()->SaveToRecord(*this, w, QStringLiteral("CVSNachlaesse"));
    LVorschlagSummeEntstehung()->SaveToRecord(*this, w, QStringLiteral("CVSEntstehung"));
    LVorschlagSummeAusgleich()->SaveToRecord(*this, w, QStringLiteral("CVSAusgleich"));
}

// Recomputes the item and tells the caller whether it has to be stored; it does not store the item
// itself. Without check the answer is true and the change date is set. With check it is true if
// the paid flag or another field differs from before. mitUmgeb extends the update to items linked
// by transfers, and those are stored here.
bool TOPHeader::UpdateBezahlt(bool mitUmgeb, bool check)
{
    TOPHeader kopie;
    AssignTo(&kopie);
    // The count stands at -1 during the recomputation and is filled in again after the sums are
    // saved. The copy above was taken earlier, so an unchanged item still compares equal at the
    // end.
    fCAnzBewegungen = -1;
    ClearCache();

    // A zero sum alone is not enough: an item that has only a proposal also has nothing booked and
    // sums to zero, yet is unpaid. If all movements are inactive, LNurVorschlaege is true as well,
    // and LNurInaktive then lets the item count as paid.
    const bool P = LSummeOffen()->CompareAllZero() && (!LNurVorschlaege() || LNurInaktive());
    const bool alt = fBezahlt;
    bool R;
    if (check) {
        R = alt != P;
    } else {
        R = true;
        SLetzte_Aenderung(TDateTime::Today());
    }

    if (!ThirdPassRunning) {
        // Reported only on the step from unpaid to paid. The item's own dunning block comes first;
        // the block in the customer's master data is consulted only if the item's does not call
        // for a message.
        if (R && P && !alt && !DosUebernahmeGestartet) {
            if (OPMahnsperreAusgleichMelden(LMahnsperre_Nr())) {
                OPLog(6, QStringLiteral("Der OP: ") + IdText() + QStringLiteral(" mit Mahnsperre ")
                             + OPMahnsperreText(LMahnsperre_Nr()) + QStringLiteral(" wurde ausgeglichen!"));
            } else if (LKontoart_Nr() == kaKundenkonto) {
                TBaseKonto konto;
                TBaseKunde k;
                if (OPLiesID(konto, fKonto_ID) && OPLiesID(k, konto.fKunde_Adresse_ID)) {
                    if (OPMahnsperreAusgleichMelden(k.LMahnsperre_Nr()))
                        OPLog(6, QStringLiteral("Der OP: ") + IdText() + QStringLiteral(" mit Mahnsperre (in den Stammdaten) ")
                                     + OPMahnsperreText(k.LMahnsperre_Nr()) + QStringLiteral(" wurde ausgeglichen!"));
                }
            }
        }
        // With tax due on payment, an advance invoice becomes locked once payments exist and drops
        // back to vbNein when there are none.
        if (fIstAkontoRechnung && LSteuerUndEA_Nr() == seaBeiZahlung && OPVerarbeitbarAendern)
            OPVerarbeitbarAendern(*this, LZahlungenVorhanden() ? 3 /* vbJA_Gesperrt */ : 2 /* vbNein */);
        if (alt != P && LKontoart_Nr() != kaSachkonto) {
            // Only handed over by name with the item's id, to be dealt with outside this method.
            if (P && !buchungsjahreditorLoescht && OPAddAfterTransaction)
                OPAddAfterTransaction(QStringLiteral("OPHEADER_VEREINNAHMT_PRUEFEN"),
                                      {QString::number(fID), QStringLiteral("1")});
            // Set ahead of the general assignment below, because AbgleichBelegarchiv reads the
            // flag to choose the status it reports.
            fBezahlt = P;
            AbgleichBelegarchiv();
            // The partner is marked as deleted only if this was the last open item. An item that
            // becomes unpaid again passes false and so brings the partner back.
            einmalPartnerAbgleichen(P && letzterOffenerOP());
        }
    }

    fBezahlt = P;
    SCLetzteBewegungDatum(LLetzteBewegungDatum());
    // Unpaid items get the latest possible date, so that in ascending order they come after the
    // paid ones.
    SCLetzteBewDatumIdx(P ? LCLetzteBewegungDatum() : TDateTime::EncodeDate(9999, 12, 31));
    SCErsteBewegungDatum(LErsteBewegungDatum());
    const int32_t anzahl = LAnzBewegungen();
    const bool nurInaktive = LNurInaktive();
    const bool nurVorschlaege = LNurVorschlaege();
    sichernCachedGruppen();
    fCAnzBewegungen = anzahl;
    fCNurInaktive = nurInaktive;
    fCNurVorschlaege = nurVorschlaege;

    R = R || !Equals(&kopie);

    if (mitUmgeb) {
        PrepareCache(false, true);
        for (int32_t id : fOPBerechnung_Fast->GetUsedOPHeaderIDList()) {
            if (id == fID)
                continue;
            TOPHeader andere;
            // The inner call leaves out further neighbours, which keeps two items linked to each
            // other from calling back and forth. Without check it returns true, so each neighbour
            // found is stored.
            if (OPLiesID(andere, id) && andere.UpdateBezahlt(false, false))
                andere.GetPB()->Update();
        }
    }
    return R;
}

// Reports the paid state to the document archive for the booking that formed the item. The way
// leads from the founding movement over the account movement to the journal header and its
// external id. If one of these is missing there is nothing to report, and the method returns
// quietly.
void TOPHeader::AbgleichBelegarchiv()
{
    if (!glbBelegArchivAktiv || !MandantDivEinstellung2 || !MandantDivEinstellung2->LBelegarchivZahlungsfreigabe())
        return;
    TOPBewegung* ent = LEntstehung();
    if (!ent || ent->fKontoBew_ID == 0)
        return;
    TBaseKontoBewegung kb;
    TBaseJournalHeader jh;
    if (!OPLiesID(kb, ent->fKontoBew_ID) || !OPLiesID(jh, kb.fJouHead_ID))
        return;
    const QString uid = jh.LExterneUID();
    if (uid.isEmpty())
        return;
    if (!OPBelegarchivStatus)
        throw Exception(QStringLiteral("Die Dokumentverwaltung ist nicht verfügbar."));
    try {
        // The archive receives 6 for paid and 7 for unpaid.
        OPBelegarchivStatus(int32_t(jh.fID), fBezahlt ? 6 : 7, uid);
    } catch (const Exception& e) {
        const QString frage = QStringLiteral("Bezahlt Status der Buchung ") + uid
                            + QStringLiteral(" konnte in der Dokumentverwaltung nicht geändert werden!\r\n") + e.Message()
                            + QStringLiteral("\r\nSoll die Buchung trotzdem fortgesetzt werden?");
        constexpr int mbYesNo = 4, idYes = 6;
        // The user may carry on without the archive. With an answer other than yes the original
        // exception goes on and stops the operation that changed the item.
        if (VtlMessageBox(frage, QStringLiteral("Frage"), mbYesNo) != idYes)
            throw;
    }
}

void TOPHeader::SetZVVorschlaegeInaktiv(bool inaktiv, int32_t FindIt, int32_t inaktivKtoBID)
{
    const TZahlungstatus F = inaktiv ? zsVorschlag : zsInaktiv;
    const TZahlungstatus T = inaktiv ? zsInaktiv : zsVorschlag;
    // Movements, item and payment runs change in one transaction, so a failure part way leaves no
    // proposals switched while the item still shows the old sums.
    RunInTransaction([&] {
        TOPBewegung b;
        std::vector<int32_t> laeufe;
        for (;;) {
            b.GetPB()->SetStatusFilter({4, 9});
            // The search starts afresh on each pass because the update changes the status, which
            // is part of this key. A changed movement leaves the searched range, and that is also
            // what ends the loop. FindIt 0 takes all movements with the status, another value only
            // those that carry it.
            b.SetKeyZahlungsstatus(fID, F, FindIt, 0);
            b.GetPB()->Get(9);
            if (b.GetPB()->status() != 0 || b.fOPHeader_ID != fID || b.LZahlungsstatus_Nr() != F
                || (FindIt != 0 && b.fFindIt != FindIt))
                break;
            b.SZahlungsstatus_Nr(T);
            b.fInaktiv_KontoBew_ID = inaktivKtoBID;
            OPLog(5, b.IdText() + QStringLiteral(" in ") + IdText() + QStringLiteral(" wurde auf \"")
                         + (inaktiv ? QStringLiteral("Inaktiv") : QStringLiteral("Vorschlag")) + QStringLiteral("\" gesetzt."));
            b.GetPB()->Update();
            // Collects in laeufe the payment runs concerned; they are brought up to date after the
            // item, when its new sums are stored.
            ZahllaufZeileNachVorschlagswechsel(b, inaktiv, laeufe);
        }
        // The movements' hooks have stored the item meanwhile: take up that version first.
        SetKeyID(fID);
        GetPB()->Curr();
        if (UpdateBezahlt(true, false))
            GetPB()->Update();
        for (int32_t lauf : laeufe)
            ZahllaufNachVorschlagswechsel(lauf, inaktiv);
    });
}

// Goes through all items, removes those without movements and corrects paid flag and stored sums
// of the others. At the end the client's settings record that the items are optimised.
void TOPHeader::UpdateBezahltFlags()
{
    // The ids are gathered first, since the second loop updates and removes items and would
    // otherwise change the order it is walking through.
    std::vector<int32_t> ids;
    {
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            ids.push_back(int32_t(o.fID));
    }
    TWaitScope warten;
    WaitIndicator().Init(0, 10000, QStringLiteral("OP überprüfen ..."));
    int64_t n = 0;
    for (int32_t id : ids) {
        // The display runs from 0 to 10000: item 2500 of 5000 shows 5000. It is refreshed at every
        // hundredth item.
        if (++n % 100 == 0)
            WaitIndicator().Info(n * 10000 / int64_t(ids.size()), QStringLiteral("OP überprüfen ..."));
        TOPHeader oph;
        // An item can have disappeared since the ids were gathered.
        if (!OPLiesID(oph, id))
            continue;
        TBaseOPBewegung b;
        bool hatBewegung = false;
        // Answering false stops after the first movement, as only its existence matters.
        OPJeBewegung(b, id, [&](TBaseOPBewegung&) { return !(hatBewegung = true); });
        // One transaction per item keeps them short and limits a failure to the item at hand.
        RunInTransaction([&] {
            if (!hatBewegung) {
                oph.GetPB()->Remove();
            } else {
                const bool alt = oph.fBezahlt;
                // With check set, an item whose flag and fields come out unchanged is not written.
                if (oph.UpdateBezahlt(true, true)) {
                    oph.GetPB()->Update();
                    if (alt != bool(oph.fBezahlt))
                        OPLog(5, oph.IdText() + (oph.fBezahlt ? QStringLiteral(" auf bezahlt gesetzt")
                                                               : QStringLiteral(" auf nicht bezahlt gesetzt")));
                }
            }
        });
    }
    if (MandantDivEinstellung2) {
        RunInTransaction([] {
            MandantDivEinstellung2->GetPB()->Curr();
            MandantDivEinstellung2->SOPHeaderSindNichtOptimiert(false);
            MandantDivEinstellung2->GetPB()->Update();
        });
    }
}

// ---------------------------------------------------------------- hooks

QString TOPHeader::IdText()
{
    QString t = QStringLiteral("OP \"");
    TBaseKonto konto;
    if (OPLiesID(konto, fKonto_ID))
        t += QStringLiteral("KtoNr: ") + konto.LKtonr();
    if (!LProjektnummer().isEmpty())
        t += QStringLiteral(" Projekt: ") + LProjektnummer();
    t += QStringLiteral(" Datum: ") + LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    TBaseBelegart ba;
    if (OPLiesID(ba, fBelegart_ID))
        t += QStringLiteral(" ") + ba.LBezeichnung();
    t += QStringLiteral(" Nr: ") + LOP_Nummer() + QStringLiteral("\"");
    return t;
}

void TOPHeader::AfterGet(int16_t status)
{
    TBaseOPHeader::AfterGet(status);
    // Filled in memory only, so that the terms of payment have a date to count from. The stored
    // row changes when the item is next saved.
    if (status == 0 && OPIstNull(LValuta()))
        SValuta(LOP_Datum());
}

void TOPHeader::BeforeChange()
{
    TBaseOPHeader::BeforeChange();
    // The change date is left alone while the conversion that initialises it is running.
    if (!DFibuConvert::OP_Header_InitLetzteAenderung)
        SLetzte_Aenderung(TDateTime::Today());
}

// The bank details must belong to the same address as the account, or a payment would go to
// someone else's bank. If the account or the bank record cannot be read, the check is passed over.
// The separator affects the message only.
void TOPHeader::pruefeBankverbindung(const QString& trenner)
{
    if (fKonto_ID == 0 || fAdresse_Bank_ID == 0)
        return;
    TBaseKonto konto;
    TBaseAdresseBank bank;
    if (OPLiesID(konto, fKonto_ID) && OPLiesID(bank, fAdresse_Bank_ID) && bank.fAdresse_ID != konto.fAdresse_ID)
        throw Exception(IdText() + trenner + QStringLiteral("Fehler! Bankverbindung eines anderen Konto eingetragen!"));
}

bool TOPHeader::BeforeInsert()
{
    const bool r = TBaseOPHeader::BeforeInsert();
    pruefeBankverbindung(QString());
    // The item is of its account's kind whoever made it: the payment runs, the dunning and the
    // open-item lists find a vendor's item only under the vendors.
    TBaseKonto konto;
    if (fKonto_ID != 0 && OPLiesID(konto, fKonto_ID))
        fKontoart_ID = konto.fKontoart_ID;
    return r;
}

bool TOPHeader::BeforeUpdate()
{
    const bool r = TBaseOPHeader::BeforeUpdate();
    pruefeBankverbindung(QStringLiteral(" "));
    return r;
}

void TOPHeader::AfterInsert(int16_t status)
{
    if (status != 0)
        return;
    TBaseGeloeschteDaten gd;
    gd.GetPB()->SetStatusFilter({4});
    gd.SetKeyDatensatztypDatensatzID(gdtOP_Header, fID);
    gd.GetPB()->Curr();
    // The item exists, so a deletion entry left under the same id would be wrong and is removed.
    if (gd.GetPB()->status() == 0)
        gd.GetPB()->Remove();
}

// Detaches what refers to the item before it goes: payment details are unlinked and removed,
// account movements only lose their reference. A deletion entry then records the id.
bool TOPHeader::BeforeRemove()
{
    // Each pass asks for the first remaining detail. Clearing the reference and storing it takes
    // the detail out of the list, and without that the loop would not end. The loops below work
    // the same way.
    while (TBaseZahlungsZeileDetail* d = LZahlungsZeileDetails()) {
        const int32_t detailID = d->fID;
        d->fOP_Header_ID = 0;
        d->SOP_Projektnummer(QString());
        d->GetPB()->Update();
        // Details that name this one as their origin are released before it is removed, so none is
        // left pointing to a missing record.
        while (TBaseZahlungsZeileDetail* g = d->LGKKZahlungsZeileDetails()) {
            g->fGKKOrigZVZD_ID = 0;
            g->GetPB()->Update();
        }
        // Through its own class: the detail's proposals go with it.
        TZahlungsZeileDetail weg;
        if (OPLiesID(weg, detailID))
            weg.GetPB()->Remove();
    }
    while (TBaseKontoBewegung* kb = LKonto_Bewegungen_Vereinnahmt()) {
        kb->fVereinnahmt_OPH_ID = 0;
        kb->GetPB()->Update();
    }
    while (TBaseKontoBewegung* kb = LKonto_Bewegungen_Akonto()) {
        kb->fAkonto_OP_Header_ID = 0;
        kb->GetPB()->Update();
    }
    TBaseGeloeschteDaten gd;
    gd.GetPB()->SetStatusFilter({4});
    gd.SetKeyDatensatztypDatensatzID(gdtOP_Header, fID);
    gd.GetPB()->Curr();
    // An entry that is already there is kept with its original date.
    if (gd.GetPB()->status() != 0) {
        gd.Init();
        gd.SDatensatztyp_Nr(gdtOP_Header);
        gd.fDatensatz_ID = fID;
        gd.SLoesch_Datum(TDateTime::Today());
        gd.GetPB()->Insert();
    }
    return TBaseOPHeader::BeforeRemove();
}

// ---------------------------------------------------------------- published properties

#define OPH_OBJ(Name, Cls) {#Name, RecPPType<Cls>(), QK_GETOBJ(TOPHeader, L##Name)}
#define OPH_CURR(Name) {#Name, GetTypeInfoPP(tikCurrency), QK_GETCURR(TOPHeader, L##Name)}
#define OPH_STR(Name) {#Name, GetTypeInfoPP(tikString), QK_GETSTR(TOPHeader, L##Name)}
#define OPH_INT(Name) {#Name, GetTypeInfoPP(tikInteger), QK_GETORD(TOPHeader, L##Name)}
#define OPH_BOOL(Name) {#Name, GetTypeInfoPP(tikBoolean), QK_GETORD(TOPHeader, L##Name)}
#define OPH_DATUM(Name) {#Name, GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TOPHeader, L##Name)}
// The trailing comma belongs to the macro, because OP_C_GRUPPEN strings the groups together inside
// the initialiser list below.
#define OPH_GRUPPE(G) OPH_CURR(G##_Primaer), OPH_CURR(G##_Alternativ), OPH_CURR(G##_Inland), OPH_CURR(G##_Inland_Alternativ),

QK_DEFINE_CLASS_EX(TOPHeader, "DMandantKl", [](auto& m) {
    // Publishes the getters under their names for access at run time. Entries with a getter alone
    // can only be read, and reading one may start the computation behind it. Renaming an entry
    // changes the name under which it is found.
    RecSetPseudoProps(m, {
        OPH_OBJ(SummeRechnungen, TbetragRec),
        OPH_OBJ(SummeZahlungen, TbetragRec),
        OPH_OBJ(SummeSkonto, TbetragRec),
        OPH_OBJ(SummeOffen, TbetragRec),
        OPH_OBJ(SummeEntstehung, TbetragRec),
        OPH_OBJ(SummeAusgleich, TbetragRec),
        OPH_OBJ(VorschlagSummeRechnungen, TbetragRec),
        OPH_OBJ(VorschlagSummeZahlungen, TbetragRec),
        OPH_OBJ(VorschlagSummeSkonto, TbetragRec),
        OPH_OBJ(VorschlagSummeOffen, TbetragRec),
        OPH_OBJ(VorschlagSummeEntstehung, TbetragRec),
        OPH_OBJ(VorschlagSummeAusgleich, TbetragRec),
        OPH_OBJ(SummeOffenAm, TbetragRec),
        OPH_OBJ(SummeRechnungenAm, TbetragRec),
        OPH_OBJ(SummeZahlungenAm, TbetragRec),
        OPH_OBJ(SummeSkontoAm, TbetragRec),
        OPH_OBJ(SummeEntstehungAm, TbetragRec),
        OPH_INT(AnzBewegungenAm),
        OPH_OBJ(SummeSkontoErlaubt, TbetragRec),
        {"Skontierbar", GetTypeInfoPP(tikDouble), QK_GETFLOAT(TOPHeader, LSkontierbar)},
        {"MwstProzent", GetTypeInfoPP(tikDouble), QK_GETFLOAT(TOPHeader, LMwstProzent)},
        OPH_OBJ(AkontoUstBasisSumme, TbetragRec),
        OPH_OBJ(AkontoUstSteuerSumme, TbetragRec),
        OPH_OBJ(VereinnahmtUstBasisSumme, TbetragRec),
        OPH_OBJ(VereinnahmtUstSteuerSumme, TbetragRec),
        OPH_BOOL(DosBewegungenOhneKB),
        OPH_STR(Teilzahlungen_Betrag),
        OPH_STR(Teilzahlungen_Datum),
        OPH_OBJ(OPBewListe, TOPBewListe),
        OPH_BOOL(ZahlungenVorhanden),
        OPH_STR(LetzteBewegungNummer),
        OPH_INT(AnzBewegungen),
        OPH_BOOL(NurVorschlaege),
        OPH_BOOL(NurInaktive),
        OPH_DATUM(ErsteBewegungDatum),
        OPH_DATUM(LetzteBewegungDatum),
        OPH_OBJ(Entstehung, TOPBewegung),
        OPH_OBJ(CWaehrung, TWaehrung),
        OPH_OBJ(CWaehrung_Alternativ, TWaehrung),
        OPH_OBJ(CWaehrung_Inland, TWaehrung),
        OPH_OBJ(CWaehrung_Inland_Alternativ, TWaehrung),
        OPH_BOOL(CWaehrung_Auto_Umstellung),
        OP_C_GRUPPEN(OPH_GRUPPE)
        {"Konto", RecPPType<TBaseKonto>(), QK_GETOBJ(TOPHeader, LKonto), QK_SETOBJ(TOPHeader, TBaseKonto, SKonto)},
        QK_PP_REF(TOPHeader, Waehrung, TBaseWaehrung, fWaehrung_ID),
        QK_PP_REF(TOPHeader, CWaehrung_1, TBaseWaehrung, fCWaehrung_1_ID),
        QK_PP_REF(TOPHeader, Adresse_Bank, TBaseAdresseBank, fAdresse_Bank_ID),
        QK_PP_REF(TOPHeader, Hausbank, TBaseHausbank, fHausbank_ID),
        QK_PP_REF(TOPHeader, Belegart, TBaseBelegart, fBelegart_ID),
        {"Projekt", RecPPType<TBaseProjekt>(), QK_GETOBJ(TOPHeader, LProjekt), QK_SETOBJ(TOPHeader, TBaseProjekt, SProjekt)},
        QK_PP_REF(TOPHeader, Vertreter1, TBaseVertreter, fVertreter_1_ID),
        QK_PP_REF(TOPHeader, Vertreter2, TBaseVertreter, fVertreter_2_ID),
        QK_PP_ENUM(TOPHeader, OPHeader, Kontoart),
        QK_PP_ENUM(TOPHeader, OPHeader, KU_Zahlart),
        QK_PP_ENUM(TOPHeader, OPHeader, LI_Zahlart),
        QK_PP_ENUM(TOPHeader, OPHeader, Mahnsperre),
        QK_PP_ENUM(TOPHeader, OPHeader, UST_Version),
        QK_PP_ENUM(TOPHeader, OPHeader, Art),
        QK_PP_ENUM(TOPHeader, OPHeader, CWaehrung_Auto),
        QK_PP_ENUM(TOPHeader, OPHeader, SteuerUndEA),
        QK_PP_LIST(TOPHeader, EAOPHeader, TBaseEAOPHeader),
        QK_PP_LIST(TOPHeader, Konto_Bewegungen_Akonto, TBaseKontoBewegung),
        QK_PP_LIST(TOPHeader, Konto_Bewegungen_Vereinnahmt, TBaseKontoBewegung),
        QK_PP_LIST(TOPHeader, OP_Header_Vormerkkonto, TBaseKontoBewegung),
        QK_PP_LIST(TOPHeader, OP_Bewegungen, TBaseOPBewegung),
        QK_PP_LIST(TOPHeader, Ratenkonfiguration, TBaseRatenkonfigurationOP),
        QK_PP_LIST(TOPHeader, TmpLieferantOP, TBaseTmpLieferantOP),
        QK_PP_LIST(TOPHeader, ZahlungsZeileDetails, TBaseZahlungsZeileDetail),
        OPH_OBJ(OP_Bewegungen_Konto, TOPBewegung),
        OPH_OBJ(OP_Bewegungen_Datum, TOPBewegung),
        OPH_OBJ(OP_Bewegungen_Zahlungsstatus, TOPBewegung),
        OPH_DATUM(Faellig_Skonto1),
        OPH_DATUM(Faellig_Skonto2),
        OPH_DATUM(Faellig_Netto),
        OPH_STR(Konditionen),
        {"MahnInfo", GetTypeInfoPP(tikString), QK_GETSTR(TOPHeader, GetMahnInfo)},
        {"MahnDatum", GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TOPHeader, GetMahnDatum)},
        OPH_INT(Mahnsperre_Effektiv_Nr),
        OPH_OBJ(Adresse_Bank2, TBaseAdresseBank),
        OPH_OBJ(RateOffenAm, TbetragRec),
        OPH_DATUM(RateValutaDatum),
        OPH_CURR(SummeRechnungenFuerRate),
        OPH_BOOL(AkontoBuchungen),
        OPH_BOOL(VereinnahmtBuchungen),
        OPH_BOOL(inZahlungsvorschlag),
        OPH_OBJ(OP_Bewegungen_FuerExport, TOPBewegung),
        {"GegenKtoListeAsText", GetTypeInfoPP(tikString), QK_GETSTR(TOPHeader, GetGegenKtoListeAsText)},
        {"GegenKtoListeAsText_Betraege", GetTypeInfoPP(tikString), QK_GETSTR(TOPHeader, GetGegenKtoListeAsText_Betraege)},
        OPH_STR(EAEvidenzTest),
        {"OPAnlegenFuerImport", GetTypeInfoPP(tikBoolean), QK_GETORD(TOPHeader, LOPAnlegenFuerImport),
         [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TOPHeader>(i)->SOPAnlegenFuerImport(v.Ord != 0); }},
    });
})
#undef OPH_OBJ
#undef OPH_CURR
#undef OPH_STR
#undef OPH_INT
#undef OPH_BOOL
#undef OPH_DATUM
#undef OPH_GRUPPE

// ---------------------------------------------------------------- instalments

Currency TOPHeader::LSummeRechnungenFuerRate() { return TRatenMgrRecOP::RechnungsSummeFuerRate(*this); }

// The instalment amount still open at the given date. An item without an instalment plan, or with
// one that cannot be read, answers its open sum instead. A computed amount is kept and answered
// again until ClearCache.
const TbetragRec* TOPHeader::CalcRateOffenAm(TDateTime Value)
{
    if (fRateOffenAm)
        return fRateOffenAm.get();
    TBaseRatenkonfigurationOP* konf = LRatenkonfiguration();
    if (!konf)
        return LSummeOffenAm();
    TRatenkonfigurationOP plan;
    plan.GetPB()->SetStatusFilter({4, 9});
    plan.SetKeyID(konf->fID);
    plan.GetPB()->Curr();
    if (plan.GetPB()->status() != 0)
        return LSummeOffenAm();
    // What has been paid so far, as a negative amount.
    auto bezahlt = LSummeRechnungen()->CreateCopy();
    // With invoices of 300 and 200 still open, 100 is settled and stored as -100; discounts count
    // as settled too. The copy taken beforehand matters, since LSummeOffenAm may clear the cache
    // that owns the original.
    bezahlt->Subtraktion(LSummeOffenAm());
    bezahlt->Multiplikation(-1.0, false);

    TRatenMgrRec mgr;
    mgr.Rechnungsdatum = LValuta();
    mgr.RechnungsNettotage = fNettotage;
    // The currency cache may free its record on the next read outside a snapshot: keep copies.
    std::optional<TWaehrungDaten> wehDaten;
    if (TWaehrung* weh = OPWaehrungRec(fWaehrung_ID)) {
        mgr.Rechnungswaehrung = weh->LBezeichnung();
        wehDaten = weh->Daten();
    }
    mgr.Rechnungsbetrag = LSummeRechnungenFuerRate();
    mgr.RefreshFromRec(plan);
    // Without a key date the instalments due up to today count.
    if (Value == TDateTime())
        Value = TDateTime::Today();
    const Currency rate = mgr.RatenbetragOffenAm(Value, 0);
    fRateOffenAm = bezahlt->CreateCopy();
    // The settled part is negative, so adding the instalments due leaves what is still open: -100
    // plus 150 gives 50. The instalment is added in the item's currency or, if that is not found,
    // in the primary currency of the sum.
    fRateOffenAm->AddToWEH(rate, wehDaten ? &*wehDaten : bezahlt->LWaehrungPrimaer());
    // Turned back to a positive amount, as the plan is asked which date the settled 100 has
    // reached.
    fRateValutaDatum = mgr.ValutaDatumZu(-bezahlt->LBetragPrimaer());
    return fRateOffenAm.get();
}

const TbetragRec* TOPHeader::LRateOffenAm() { return CalcRateOffenAm(OPListeDatum); }

TDateTime TOPHeader::LRateValutaDatum()
{
    // Called for its effect of setting fRateValutaDatum. Without an instalment plan the date stays
    // unset.
    CalcRateOffenAm(OPListeDatum);
    return fRateValutaDatum;
}

// ---------------------------------------------------------------- contra accounts

const std::vector<std::unique_ptr<TOPHeaderGegenKto>>& TOPHeader::GetGegenKtoListe()
{
    if (fGegenKtoGelesen)
        return FGegenKtoListe;
    // Set before the search, so that an empty result is remembered too and not looked up again
    // until ClearCache.
    fGegenKtoGelesen = true;
    TOPBewegung* entstehung = LEntstehung();
    if (!entstehung || entstehung->fKontoBew_ID == 0)
        return FGegenKtoListe;
    TKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyID(entstehung->fKontoBew_ID);
    kb.GetPB()->Curr();
    if (kb.GetPB()->status() == 0)
        TOPHeaderGegenKto::FillList(FGegenKtoListe, &kb);
    return FGegenKtoListe;
}

// Builds one line per contra account. With what 1 it holds the account, with 2 the amount, with 3
// both.
QString TOPHeader::intGetGegenKtoListeAsText(int what)
{
    QStringList zeilen;
    const bool lieferant = LKontoart_Nr() == kaLieferantenkonto;
    for (const auto& e : GetGegenKtoListe()) {
        QString zeile;
        // An entry without Koart is shown as "S " and its account number, for example "S 4400:".
        if (what == 1 || what == 3)
            zeile = (e->Koart.isEmpty() ? QStringLiteral("S ") + e->Ktonr : e->Koart) + QLatin1Char(':');
        if (what == 2 || what == 3) {
            // Net and tax are added, so 100 and 19 show as 119. For vendors the sign is turned,
            // and -119 also appears as 119.
            const Currency betrag = e->Netto_Primaer + e->Mwst_Primaer;
            zeile += (what == 3 ? QStringLiteral(" ") : QString()) + BetragString(lieferant ? -betrag : betrag);
        }
        zeilen << zeile;
    }
    return zeilen.join(QStringLiteral("\r\n"));
}
