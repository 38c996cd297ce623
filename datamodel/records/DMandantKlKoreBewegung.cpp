/*
 * Keeps a cost movement's sources complete and carries its amounts into the cost balances around
 * each write. Before an insert or update the empty sources are filled, the target cost type is
 * derived and the allocation flag is set. An update or removal first reads the stored row into
 * fToBeChanged, so that the after hook can take out the old values; ChangeSaldo then adds the new
 * ones. The remaining code gives views of this state: currency and amount pairs, source and target
 * for entry forms, the VAT share and a cached posting text. Two switches, one per record and one
 * for the class, suspend the balance upkeep.
 */
#include "datamodel/records/DMandantKlKoreBewegung.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

// Shared by every instance, so whoever sets it must reset it, or later cost movements leave the
// balances unchanged.
bool TKoreBewegung::glbKoredoNotChangeSaldo = false;
bool DosUebernahmeGestartet = false;

namespace {

// Id 0 means no currency and gives nullptr without a lookup, so callers of the currency views must
// allow for null.
TWaehrung* KoreBewWaehrungRec(int32_t id) { return id == 0 ? nullptr : WehForBetragRec(id); }
int32_t KoreBewID(const TWaehrungDaten* w) { return w ? w->ID : 0; }
// Without a loaded mandantInland the currencies count as not swapped, and the secondary currency
// id below becomes 0.
bool KoreBewGetauscht() { return mandantInland && mandantInland->Prim_Sek_tauschen(); }
int32_t KoreBewSekundaer() { return KoreBewID(mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr); }

// Reads one row into r by the key that the callback sets. The status filter has to be in place
// before the read, because the outcome is judged by status() alone. After false the contents of r
// must not be used.
template <class R, class Key>
bool KoreBewLies(R& r, Key key)
{
    r.GetPB()->SetStatusFilter({4, 9});
    key(r);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// The code of a cost-accounting master row by id; empty for none or a missing row.
template <class R>
QString KoreBewCode(int32_t id)
{
    R r;
    if (id == 0 || !KoreBewLies(r, [&](R& x) { x.SetKeyID(id); }))
        return QString();
    return r.LCode();
}

// Turns a related record into the id to be stored; a null pointer becomes 0, the value for "no
// relation".
template <class R>
int32_t KoreBewRef(R* value)
{
    return value ? int32_t(value->fID) : 0;
}

} // namespace

// Constructor and destructor are defined here, not in the header, because the unique_ptr members
// need the complete TbetragRec, which the header only declares.
TKoreBewegung::TKoreBewegung() = default;
TKoreBewegung::~TKoreBewegung() = default;

void TKoreBewegung::ChangeSaldo(bool Dazu)
{
    // Either switch is enough to stop the posting. The record switch belongs to this instance
    // alone: a snapshot is a new record with its own switch off, which AfterUpdate has to allow
    // for.
    if (doNotChangeSaldo || glbKoredoNotChangeSaldo)
        return;
    KoreChangeSaldo(*this, Dazu);
}

// ================================================================ currency views

bool TKoreBewegung::LWaehrung_Auto_Umstellung() const
{
    return TSaldoWaehrungsSicht::Umstellung(fWaehrung_1_ID, LWaehrung_Auto_Nr());
}

TWaehrung* TKoreBewegung::LWaehrung()
{
    // When the view is switched, the secondary currency leads and the movement's own currency
    // becomes the alternative. LWaehrung_Alternativ makes the opposite choice on the same
    // condition, so the two must be changed together.
    return LWaehrung_Auto_Umstellung() ? KoreBewWaehrungRec(KoreBewSekundaer()) : KoreBewWaehrungRec(fWaehrung_1_ID);
}

TWaehrung* TKoreBewegung::LWaehrung_Alternativ()
{
    return LWaehrung_Auto_Umstellung() ? KoreBewWaehrungRec(fWaehrung_1_ID) : KoreBewWaehrungRec(KoreBewSekundaer());
}

TWaehrung* TKoreBewegung::LWaehrung_Inland()
{
    return KoreBewWaehrungRec(KoreBewID(mandantInland ? mandantInland->Waehrung_Inland() : nullptr));
}

TWaehrung* TKoreBewegung::LWaehrung_Inland_Alternativ()
{
    return KoreBewWaehrungRec(KoreBewID(mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr));
}

void TKoreBewegung::SWaehrung(TWaehrung* value)
{
    fWaehrung_1_ID = KoreBewRef(value);
    // A currency outside the EU group also turns the automatic setting to aeNicht. Null or an EU
    // currency leaves that setting as it was.
    if (value && !value->fEU_Waehrung)
        SWaehrung_Auto_Nr(aeNicht);
}

// The primary and alternative amounts pass the same condition with the two stored amounts
// exchanged, as the currency getters above do. The inland pair works alike, but depends on the
// client's swap setting and uses fBetrag in place of fBetrag_Fremd.
Currency TKoreBewegung::LBetrag_Primaer() const { return BewegungSicht(LWaehrung_Auto_Umstellung(), fBetrag_Euro, fBetrag_Fremd); }
Currency TKoreBewegung::LBetrag_Alternativ() const { return BewegungSicht(LWaehrung_Auto_Umstellung(), fBetrag_Fremd, fBetrag_Euro); }
Currency TKoreBewegung::LBetrag_Inland() const { return BewegungSicht(KoreBewGetauscht(), fBetrag_Euro, fBetrag); }
Currency TKoreBewegung::LBetrag_Inland_Alternativ() const { return BewegungSicht(KoreBewGetauscht(), fBetrag, fBetrag_Euro); }

void TKoreBewegung::SchreibeBetrag(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,
                                   Currency BetragZu2, double& Kurs, bool Ankaufskurs)
{
    BewegungSchreibe(fWaehrung_1_ID, fBetrag, fBetrag_Euro, fBetrag_Fremd, Waehrung1, Waehrung2, BetragZu1, BetragZu2,
                     Kurs, Ankaufskurs);
}

// ================================================================ relations

#define KOREBEW_CODE(Name, Cls, IdFeld, CodeSetter)                                                                    \
    void TKoreBewegung::S##Name(Cls* value)                                                                             \
    {                                                                                                                  \
        IdFeld = KoreBewRef(value);                                                                                    \
        CodeSetter(value ? value->LCode() : QString());                                                                \
    }
// Id and code are stored side by side, and each generated writer sets both. Assigning the id field
// directly would leave the code of the previous row behind. The code is a copy taken at the time
// of the call.
KOREBEW_CODE(Kostenstelle, TBaseKostenstelle, fKostenstelle_ID, SKst_Code)
KOREBEW_CODE(Profitcenter, TBaseProfitcenter, fProfitcenter_ID, SProfitC_Code)
KOREBEW_CODE(Kostenart, TBaseKostenart, fKostenart_ID, SKoart_Code)
KOREBEW_CODE(Kostentraeger, TBaseKostentraeger, fKostentraeger_ID, SKtr_Code)
KOREBEW_CODE(Zusatzfeld1, TBaseKoreZusatzfeld1, fZusatzfeld1_ID, SZusatzfeld1_Code)
KOREBEW_CODE(Zusatzfeld2, TBaseKoreZusatzfeld2, fZusatzfeld2_ID, SZusatzfeld2_Code)
KOREBEW_CODE(Zusatzfeld3, TBaseKoreZusatzfeld3, fZusatzfeld3_ID, SZusatzfeld3_Code)
KOREBEW_CODE(Zusatzfeld4, TBaseKoreZusatzfeld4, fZusatzfeld4_ID, SZusatzfeld4_Code)
#undef KOREBEW_CODE

void TKoreBewegung::SJournal_Header(TBaseJournalHeader* value)
{
    fJouHead_ID = KoreBewRef(value);
    // Without a voucher the date goes back to NullDateTime and the user to 0, so nothing of the
    // former voucher remains.
    SBelegdatum(value ? value->LBelegdatum() : TDateTime(NullDateTime));
    fBenutzer_ID = value ? int32_t(value->fBenutzer_ID) : 0;
}

namespace {
// kbsAnzahl gives the array size, so new slots go before it.
enum KoreBewSlot { kbsBuchungsart, kbsAuto, kbsKoartTyp, kbsAnzahl };
// Relation numbers used by all instances; the enum getters below depend on SetupRelations having
// filled them.
int rKoreBewegungSlot[kbsAnzahl] = {};
} // namespace

void TKoreBewegung::SetupRelations()
{
    // The base class registers its relations first. Since each call overwrites the shared slot
    // numbers, the order of registration must stay the same from call to call.
    TBaseKoreBewegung::SetupRelations();
    for (int& slot : rKoreBewegungSlot)
        slot = AddRelation();
}

TDDEnum* TKoreBewegung::LBuchungsart() { return RecEnumRel(this, rKoreBewegungSlot[kbsBuchungsart], fBuchungsart_ID); }
TDDEnum* TKoreBewegung::LWaehrung_Auto() { return RecEnumRel(this, rKoreBewegungSlot[kbsAuto], fWaehrung_Auto_ID); }
TDDEnum* TKoreBewegung::LKoartTyp() { return RecEnumRel(this, rKoreBewegungSlot[kbsKoartTyp], fKoartTyp_ID); }

// ================================================================ sources

bool TKoreBewegung::UpdateEmptyVon(bool teil1, bool teil2)
{
    bool geaendert = false;
    // Fills a target only if it is empty and there is a value to put in. With source 0 and own
    // cost centre 12 the source becomes 12 and counts as a change; a source of 7 stays 7.
    auto fuelle = [&](int32_t& ziel, int32_t wert) {
        if (ziel == 0 && wert != 0) {
            ziel = wert;
            geaendert = true;
        }
    };
    if (teil1) {
        // The field goes through a local copy because the lambda writes to an int32_t reference.
        int32_t v = fUmlageVonKst_ID;
        fuelle(v, fKostenstelle_ID);
        fUmlageVonKst_ID = v;
        v = fUmlageVonKoart_ID;
        fuelle(v, fKostenart_ID);
        fUmlageVonKoart_ID = v;
        // Cost type and profit centre each have two sources, one for allocation and one for
        // rolling over; the cost centre has only an allocation source.
        v = fWaelzenVonKoart_ID;
        fuelle(v, fKostenart_ID);
        fWaelzenVonKoart_ID = v;
        v = fWaelzenVonProfit_ID;
        fuelle(v, fProfitcenter_ID);
        fWaelzenVonProfit_ID = v;
        v = fUmlageVonProfit_ID;
        fuelle(v, fProfitcenter_ID);
        fUmlageVonProfit_ID = v;
        // Part 1 also clears an account number still held by the movement, and reports that as a
        // change.
        if (!LKonto_Ktonr().isEmpty()) {
            SKonto_Ktonr(QString());
            geaendert = true;
        }
    }
    if (teil2) {
        // One differing pair is enough to make it an allocation: source cost centre 10 and own
        // cost centre 20 give true even if cost type and profit centre agree. The rolling sources
        // play no part here; LIstWaelzung looks at those.
        const bool umlage = !(fUmlageVonKst_ID == fKostenstelle_ID && fUmlageVonKoart_ID == fKostenart_ID
                              && fUmlageVonProfit_ID == fProfitcenter_ID);
        // Written only on a difference, so that the return value reports real changes.
        if (bool(fIstUmlage) != umlage) {
            fIstUmlage = umlage;
            geaendert = true;
        }
    }
    return geaendert;
}

void TKoreBewegung::UpdateUmlageVonKoart()
{
    // Rolling and allocation postings keep the target cost type they were given. For other posting
    // kinds it is derived again on each call.
    const TKorebuchart art = LBuchungsart_Nr();
    if (art == kbWaelzen || art == kbUmlegen)
        return;
    TBaseKostenart* ziel = nullptr;
    // Only a known source cost centre other than the movement's own can supply a target cost type.
    if (fUmlageVonKst_ID != 0 && fUmlageVonKst_ID != fKostenstelle_ID) {
        if (TBaseKostenstelle* quelle = LUmlageVonKostenstelle())
            ziel = quelle->LUmlageKostenart();
    }
    // A null target is passed on deliberately: it sets the cost type back to its source. If source
    // cost centre 10 names cost type 900 and the movement is on 20, the cost type becomes 900
    // while the source stays, say, 400. Once both cost centres agree, the cost type returns to
    // 400.
    SAnzeigeUmlNachKostenart(ziel);
}

void TKoreBewegung::quellenVervollstaendigen()
{
    // The order matters. The sources must be filled first, since UpdateUmlageVonKoart may fall
    // back to the source cost type and would otherwise clear the cost type. The flag comes last,
    // because that step can change the cost type it compares.
    UpdateEmptyVon(true, false);
    UpdateUmlageVonKoart();
    UpdateEmptyVon(false, true);
}

// ================================================================ display view

TBaseKostenstelle* TKoreBewegung::LAnzeigeKostenstelle()
{
    // The display view shows the source as the main value and the movement's own value as the
    // target. With source 10 and own 20 the forms get 10 here and 20 as target; with 20 in both
    // they get 20 and no target.
    return fKostenstelle_ID == fUmlageVonKst_ID ? LKostenstelle() : LUmlageVonKostenstelle();
}
TBaseKostenstelle* TKoreBewegung::LAnzeigeUmlNachKostenstelle()
{
    return fKostenstelle_ID == fUmlageVonKst_ID ? nullptr : LKostenstelle();
}
TBaseKostenart* TKoreBewegung::LAnzeigeKostenart()
{
    // The same rule for the cost type; the comparison uses the allocation source, not the rolling
    // source.
    return fKostenart_ID == fUmlageVonKoart_ID ? LKostenart() : LUmlageVonKostenart();
}
TBaseKostenart* TKoreBewegung::LAnzeigeUmlNachKostenart()
{
    return fKostenart_ID == fUmlageVonKoart_ID ? nullptr : LKostenart();
}
TBaseProfitcenter* TKoreBewegung::LAnzeigeProfitcenter()
{
    return fProfitcenter_ID == fUmlageVonProfit_ID ? LProfitcenter() : LUmlageVonProfitcenter();
}
TBaseProfitcenter* TKoreBewegung::LAnzeigeUmlNachProfitcenter()
{
    return fProfitcenter_ID == fUmlageVonProfit_ID ? nullptr : LProfitcenter();
}

void TKoreBewegung::SAnzeigeKostenstelle(TBaseKostenstelle* value)
{
    // If a separate target exists, only the source changes: 10 to 20 becomes 11 to 20. Without
    // one, source and target move together, so 20 and 20 become 11 and 11 and no allocation arises
    // by accident.
    if (fKostenstelle_ID != 0 && fKostenstelle_ID != fUmlageVonKst_ID) {
        fUmlageVonKst_ID = KoreBewRef(value);
        return;
    }
    fUmlageVonKst_ID = KoreBewRef(value);
    SKostenstelle(value);
}

void TKoreBewegung::SAnzeigeKostenart(TBaseKostenart* value)
{
    const TKorebuchart art = LBuchungsart_Nr();
    // A separate target cost type survives only for rolling and allocation postings. Elsewhere it
    // follows the source, as UpdateUmlageVonKoart derives it anew before the record is written.
    if (fKostenart_ID != 0 && fKostenart_ID != fUmlageVonKoart_ID && (art == kbWaelzen || art == kbUmlegen)) {
        fUmlageVonKoart_ID = KoreBewRef(value);
        return;
    }
    fUmlageVonKoart_ID = KoreBewRef(value);
    SKostenart(value);
    // The rolling source moves along, so that LIstWaelzung does not report a difference in cost
    // type.
    fWaelzenVonKoart_ID = KoreBewRef(value);
}

void TKoreBewegung::SAnzeigeProfitcenter(TBaseProfitcenter* value)
{
    // Unlike the cost type, a separate target profit centre is kept whatever the posting kind. The
    // rolling source is then left alone too.
    if (fProfitcenter_ID != 0 && fProfitcenter_ID != fUmlageVonProfit_ID) {
        fUmlageVonProfit_ID = KoreBewRef(value);
        return;
    }
    fUmlageVonProfit_ID = KoreBewRef(value);
    fWaelzenVonProfit_ID = KoreBewRef(value);
    SProfitcenter(value);
}

void TKoreBewegung::SAnzeigeUmlNachKostenstelle(TBaseKostenstelle* value)
{
    // Choosing no target means the target equals the source, which ends the allocation for the
    // cost centre.
    if (value)
        SKostenstelle(value);
    else
        SKostenstelle(LUmlageVonKostenstelle());
}

void TKoreBewegung::SAnzeigeUmlNachKostenart(TBaseKostenart* value)
{
    if (value)
        SKostenart(value);
    else
        SKostenart(LUmlageVonKostenart());
    // Must follow the writer above, since it copies the cost type id just stored.
    fWaelzenVonKoart_ID = fKostenart_ID;
}

void TKoreBewegung::SAnzeigeUmlNachProfitcenter(TBaseProfitcenter* value)
{
    if (value)
        SProfitcenter(value);
    else
        SProfitcenter(LUmlageVonProfitcenter());
    fWaelzenVonProfit_ID = fProfitcenter_ID;
}

bool TKoreBewegung::LIstWaelzung() const
{
    // A source still at 0 also counts as different from a filled field, so the answer is
    // meaningful only after part 1 of UpdateEmptyVon has filled the rolling sources.
    return !(fWaelzenVonKoart_ID == fKostenart_ID && fWaelzenVonProfit_ID == fProfitcenter_ID);
}

// ================================================================ amounts

TbetragRec* TKoreBewegung::LKoreBetrag()
{
    // Built anew from the record on each call, which destroys the object returned before. Callers
    // must not keep the pointer across a further call, including one made by LMwstBerechnet.
    FKoreBetrag = TbetragRec::CreateFromRecord(*this, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    if (fKostenstelle_ID != 0)
        FKoreBetrag->Multiplikation(-1.0, false);
    return FKoreBetrag.get();
}

// Follows the sign rule of LKoreBetrag: a quantity of 5 reads as -5 on a cost centre and as 5
// elsewhere.
Currency TKoreBewegung::LKoreMenge() const { return fKostenstelle_ID != 0 ? -Currency(fMenge) : Currency(fMenge); }

TbetragRec* TKoreBewegung::LMwstBerechnet()
{
    // The copy merely provides an object of the right kind; it is set to zero at once, so each
    // early return below yields a zero amount. Later calls reuse and overwrite it.
    if (!FMwstBerechnet)
        FMwstBerechnet = LKoreBetrag()->CreateCopy();
    FMwstBerechnet->SetZero();
    auto kb = KontoBewegungLesen(fKontoBew_ID);
    if (!kb || kb->fMitGegenUVADetail)
        return FMwstBerechnet.get();
    // Brings the account movement's net amount to the sign used by the cost side before the two
    // are compared.
    const int s = kb->fSollbuchung ? -1 : 1;
    const Currency n = kb->LNetto_KB_Inland() * s;
    const Currency k = LKoreBetrag()->LBetragInland();
    TbetragRec* mwst = kb->LMwst_Betrag();
    if (!mwst)
        return FMwstBerechnet.get();
    // If the cost movement carries the whole net amount, the VAT is taken over in full, with no
    // division involved.
    if (n == k) {
        FMwstBerechnet->Assign(*mwst);
        FMwstBerechnet->Multiplikation(double(s), false);
    } else if (n != Currency()) {
        FMwstBerechnet->Assign(*mwst);
        // Shares the VAT by net amount. For a debit posting with net 200 and VAT 38, n is -200; a
        // cost centre movement of 50 gives k = -50. The factor is -50 / -200 * -1 = -0.25, so the
        // share is -9.50.
        FMwstBerechnet->Multiplikation(k.ToDouble() / n.ToDouble() * s, true);
    }
    // A VAT-only account movement has no net amount to share out: no VAT falls on the cost.
    return FMwstBerechnet.get();
}

QString TKoreBewegung::LBuchungstext()
{
    // The text is worked out once, and an empty result is cached as well. It stays until
    // BeforeStateChange clears it.
    if (iscachedBT)
        return cachedBT;
    QString text;
    if (fKontoBew_ID != 0) {
        if (auto kb = KontoBewegungLesen(fKontoBew_ID)) {
            TBaseJournalZeile z;
            // The journal line's own text takes precedence; the contra account text stands in when
            // there is no line or its text is empty.
            if (kb->fJouZeile_ID != 0 && KoreBewLies(z, [&](TBaseJournalZeile& r) { r.SetKeyID(kb->fJouZeile_ID); }))
                text = z.LBuchungstext();
            if (text.isEmpty())
                text = kb->LGegenKontoTxt();
        }
    } else {
        TBaseJournalHeader h;
        // The placeholder for an unreadable voucher is not empty, so it also keeps the generated
        // texts below from being used.
        if (!KoreBewLies(h, [&](TBaseJournalHeader& r) { r.SetKeyID(fJouHead_ID); }))
            text = QStringLiteral("---");
        else
            // A text never written reads as zero bytes; it counts as empty.
            text = h.LKore_Buchungstext().remove(QChar(0)).trimmed();
        if (text.isEmpty() && LBuchungsart_Nr() == kbWaelzen) {
            if (fVon_Buchung) {
                text = QStringLiteral("Wälzung");
            } else {
                // The source profit centre is named only if it is set and differs from the
                // movement's own. Source profit centre P1 and cost type 4100 give "Wälzung von
                // Koart.: P1*4100".
                const QString p = fWaelzenVonProfit_ID != 0 && fWaelzenVonProfit_ID != fProfitcenter_ID
                    ? KoreBewCode<TBaseProfitcenter>(fWaelzenVonProfit_ID) + QLatin1Char('*')
                    : QString();
                // If neither source differs, there is nothing to report and the text stays empty.
                if (fWaelzenVonKoart_ID != fKostenart_ID || !p.isEmpty())
                    text = QStringLiteral("Wälzung von Koart.: ") + p + KoreBewCode<TBaseKostenart>(fWaelzenVonKoart_ID);
            }
        } else if (text.isEmpty() && LBuchungsart_Nr() == kbUmlegen) {
            if (fVon_Buchung) {
                text = QStringLiteral("Umlage");
            } else {
                const QString p = fUmlageVonProfit_ID != 0 && fUmlageVonProfit_ID != fProfitcenter_ID
                    ? KoreBewCode<TBaseProfitcenter>(fUmlageVonProfit_ID) + QLatin1Char('*')
                    : QString();
                // An allocation names its source cost centre in every case, and the cost type only
                // if it differs, as in "Umlage von Kst.: P1*200, Koart.: 4100".
                text = QStringLiteral("Umlage von Kst.: ") + p + KoreBewCode<TBaseKostenstelle>(fUmlageVonKst_ID);
                if (fUmlageVonKoart_ID != fKostenart_ID)
                    text += QStringLiteral(", Koart.: ") + KoreBewCode<TBaseKostenart>(fUmlageVonKoart_ID);
            }
        }
    }
    cachedBT = text;
    iscachedBT = true;
    return text;
}

bool TKoreBewegung::LIstZeile1beiKoreSplit()
{
    if (LBuchungsart_Nr() != kbBuchhaltung)
        return false;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    // The search starts at id 0 within the voucher and account movement. Of three movements with
    // ids 31, 32 and 33, only 31 finds itself there.
    k.SetKeyJouHeadIDKontoBewIDID(fJouHead_ID, fKontoBew_ID, 0);
    k.GetPB()->Get(9);
    return k.GetPB()->status() == 0 && k.fID == fID;
}

// ================================================================ hooks

void TKoreBewegung::snapshot()
{
    fToBeChanged.reset();
    // The stored row is read into a separate record, because this one may already hold the new
    // values. It therefore has to run before the write. If the row can't be read, fToBeChanged
    // stays empty.
    auto alt = std::make_unique<TKoreBewegung>();
    if (KoreBewLies(*alt, [&](TKoreBewegung& r) { r.SetKeyID(fID); }))
        fToBeChanged = std::move(alt);
}

void TKoreBewegung::Init()
{
    TBaseKoreBewegung::Init();
    fToBeChanged.reset();
    // Going through the writers clears the ids and the copied codes together.
    SKostenstelle(nullptr);
    SKostentraeger(nullptr);
    SKostenart(nullptr);
}

void TKoreBewegung::ReInit()
{
    fToBeChanged.reset();
    TBaseKoreBewegung::ReInit();
}

bool TKoreBewegung::BeforeInsert()
{
    const bool weiter = TBaseKoreBewegung::BeforeInsert();
    quellenVervollstaendigen();
    return weiter;
}

void TKoreBewegung::AfterInsert(int16_t status)
{
    TBaseKoreBewegung::AfterInsert(status);
    // A failed insert stored nothing, so the balances must not move.
    if (status == 0)
        ChangeSaldo(true);
}

bool TKoreBewegung::BeforeUpdate()
{
    const bool weiter = TBaseKoreBewegung::BeforeUpdate();
    snapshot();
    quellenVervollstaendigen();
    return weiter;
}

void TKoreBewegung::AfterUpdate(int16_t status)
{
    TBaseKoreBewegung::AfterUpdate(status);
    // Taken out of the member first, so that the snapshot is gone even after a failed update.
    std::unique_ptr<TKoreBewegung> alt = std::move(fToBeChanged);
    if (status != 0 || !alt)
        return;
    // The snapshot does not know this record's switch, so it is checked here; otherwise the old
    // values would be taken out without the new ones going in. An amount changed from 100 to 120
    // takes out 100 and adds 120.
    if (!doNotChangeSaldo)
        alt->ChangeSaldo(false);
    ChangeSaldo(true);
}

bool TKoreBewegung::BeforeRemove()
{
    BewegungPruefeTransaktion(QStringLiteral("Kostenbewegungen"));
    const bool weiter = TBaseKoreBewegung::BeforeRemove();
    // After the removal the stored values could no longer be read.
    snapshot();
    return weiter;
}

void TKoreBewegung::AfterRemove(int16_t status)
{
    TBaseKoreBewegung::AfterRemove(status);
    if (status != 0)
        return;
    // The removed values come out whatever this record's own switch says; the class switch holds.
    if (fToBeChanged)
        fToBeChanged->ChangeSaldo(false);
    fToBeChanged.reset();
}

void TKoreBewegung::BeforeChange()
{
    TBaseKoreBewegung::BeforeChange();
    BewegungPruefeTransaktion(QStringLiteral("Kostenbewegungen"));
    if (fJouHead_ID != 0)
        SBelegnummer(BewegungBelegnummer(fJouHead_ID, LBelegnummer()));
    // Set again on each change, so the mark tells whether the latest write took place during a
    // takeover.
    fDosUebernahme = DosUebernahmeGestartet;
}

void TKoreBewegung::BeforeStateChange()
{
    TBaseKoreBewegung::BeforeStateChange();
    // The cached text describes the former record state and must not outlive it.
    iscachedBT = false;
    cachedBT.clear();
}

// ================================================================ replication

namespace {
bool KoreBewReplikationKomplett()
{
    return mandantSystemeinstellung && mandantSystemeinstellung->LReplikationsStufe() == rsKomplett;
}
} // namespace

bool TKoreBewegung::DBRepBeforeUpdate()
{
    // At level rsKomplett, replicated rows leave the cost balances alone. At other levels the old
    // row is read here for DBRepAfterUpdate. The sources are not completed on this path; the row
    // is taken as it arrives.
    if (!KoreBewReplikationKomplett())
        snapshot();
    return true;
}
void TKoreBewegung::DBRepAfterUpdate(int16_t status)
{
    if (!KoreBewReplikationKomplett())
        AfterUpdate(status);
}
void TKoreBewegung::DBRepAfterInsert(int16_t status)
{
    if (!KoreBewReplikationKomplett())
        AfterInsert(status);
}
void TKoreBewegung::DBRepAfterRemove(int16_t status)
{
    if (!KoreBewReplikationKomplett())
        AfterRemove(status);
}

// ================================================================ published properties

#define KO_CURR(Name) {#Name, GetTypeInfoPP(tikCurrency), QK_GETCURR(TKoreBewegung, L##Name)}
// The published name and the getter share the name part, so renaming an L method also affects its
// entry.
#define KO_OBJ(Name, Cls) {#Name, RecPPType<Cls>(), QK_GETOBJ(TKoreBewegung, L##Name)}

QK_DEFINE_CLASS_EX(TKoreBewegung, "DMandantKl", [](auto& m) {
    // The entries supply getters only, so nothing can be written through this list. The Anzeige
    // entries are spelled out because their published names contain an underscore that the getters
    // lack.
    RecSetPseudoProps(m, {
        KO_OBJ(Waehrung, TWaehrung),
        KO_OBJ(Waehrung_Alternativ, TWaehrung),
        KO_OBJ(Waehrung_Inland, TWaehrung),
        KO_OBJ(Waehrung_Inland_Alternativ, TWaehrung),
        {"Waehrung_Auto_Umstellung", GetTypeInfoPP(tikBoolean), QK_GETORD(TKoreBewegung, LWaehrung_Auto_Umstellung)},
        KO_CURR(Betrag_Primaer),
        KO_CURR(Betrag_Alternativ),
        KO_CURR(Betrag_Inland),
        KO_CURR(Betrag_Inland_Alternativ),
        KO_OBJ(Buchungsart, TDDEnum),
        KO_OBJ(Waehrung_Auto, TDDEnum),
        KO_OBJ(KoartTyp, TDDEnum),
        KO_OBJ(Journal_Header, TBaseJournalHeader),
        KO_OBJ(Konto_Bewegung, TBaseKontoBewegung),
        KO_OBJ(Kostenstelle, TBaseKostenstelle),
        KO_OBJ(Profitcenter, TBaseProfitcenter),
        KO_OBJ(Kostenart, TBaseKostenart),
        KO_OBJ(Kostentraeger, TBaseKostentraeger),
        {"Buchungstext", GetTypeInfoPP(tikString), QK_GETSTR(TKoreBewegung, LBuchungstext)},
        KO_CURR(KoreMenge),
        KO_OBJ(ProfitcenterEff, TBaseProfitcenter),
        KO_OBJ(UmlageVonProfitcenterEff, TBaseProfitcenter),
        KO_OBJ(WaelzenVonProfitcenterEff, TBaseProfitcenter),
        {"IstWaelzung", GetTypeInfoPP(tikBoolean), QK_GETORD(TKoreBewegung, LIstWaelzung)},
        {"Anzeige_Kostenstelle", RecPPType<TBaseKostenstelle>(), QK_GETOBJ(TKoreBewegung, LAnzeigeKostenstelle)},
        {"Anzeige_UmlNachKostenstelle", RecPPType<TBaseKostenstelle>(), QK_GETOBJ(TKoreBewegung, LAnzeigeUmlNachKostenstelle)},
        {"Anzeige_Kostenart", RecPPType<TBaseKostenart>(), QK_GETOBJ(TKoreBewegung, LAnzeigeKostenart)},
        {"Anzeige_UmlNachKostenart", RecPPType<TBaseKostenart>(), QK_GETOBJ(TKoreBewegung, LAnzeigeUmlNachKostenart)},
        {"Anzeige_Profitcenter", RecPPType<TBaseProfitcenter>(), QK_GETOBJ(TKoreBewegung, LAnzeigeProfitcenter)},
        {"Anzeige_UmlNachProfitcenter", RecPPType<TBaseProfitcenter>(), QK_GETOBJ(TKoreBewegung, LAnzeigeUmlNachProfitcenter)},
        {"IstZeile1beiKoreSplit", GetTypeInfoPP(tikBoolean), QK_GETORD(TKoreBewegung, LIstZeile1beiKoreSplit)},
        {"MassnahmeId_P1", GetTypeInfoPP(tikInteger), QK_GETORD(TKoreBewegung, GetMassnahmeId_P1)},
        {"MassnahmeId_P2", GetTypeInfoPP(tikInteger), QK_GETORD(TKoreBewegung, GetMassnahmeId_P2)},
    });
})
#undef KO_CURR
#undef KO_OBJ
