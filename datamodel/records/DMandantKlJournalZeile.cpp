/*
 * Reads a journal line back from its account movements for display, and writes a line together
 * with the movements it implies. The display getters share one view, filled by a single walk in
 * intHoleBetraege and dropped by ClearCache. Writing starts in DoAdd, which opens a read cache and
 * lets the nested Schreiben struct store the line, its main movements and the tax, collective and
 * transfer movements that follow from them. The steps of Schreiben hand state to each other
 * through members, so their order matters. TwStbAufteilen builds on DoAdd to replace a line by a
 * taxable and a non-deductible one, after which KoreKorrAliquot refits the cost movements.
 */
#include "datamodel/records/DMandantKlJournalZeile.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungCache.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/posting/SyncKontoBew.h"

#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/UIDNRPruefen.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>


namespace {

using ZeileBewegung = std::unique_ptr<TBaseKontoBewegung>;

// Loads one record by key into a fresh object that the caller owns. Key 0 counts as "no link" and
// gives null without a read; a status other than 0 after the read gives null as well, so callers
// test only the pointer. The setter argument picks the index, SetKeyID unless another is named,
// such as SetKeyAdresseID for customers. It reads anew on each call, unlike stamm in Schreiben,
// which asks the read cache.
template <class R>
std::unique_ptr<R> schreibLesen(int32_t id, void (R::*setKey)(int32_t) = &R::SetKeyID)
{
    if (id == 0)
        return nullptr;
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    (r.get()->*setKey)(id);
    r->GetPB()->Curr();
    if (r->GetPB()->status() != 0)
        return nullptr;
    return r;
}

// Builds an amount from the movement's currency fields and one group of its amount fields,
// "Netto_KB" or "Mwst_KB". The uses in the display view test fWaehrung_1_ID first, so it is asked
// only for movements that have a currency.
std::unique_ptr<TbetragRec> zeileGruppe(TBaseKontoBewegung& m, const char* gruppe)
{
    return TbetragRec::CreateFromRecord(m, QStringLiteral("Waehrung"), QString::fromLatin1(gruppe));
}

// The short text of a stored enumeration value of the client dictionary.
QString schreibEnumKurz(int32_t stored)
{
    TDDEnum e;
    e.SetDictionary(dbMandant);
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeyId(stored);
    e.GetPB()->Curr();
    return e.GetPB()->status() == 0 ? e.GetShort() : QString();
}

// The text of a stored enumeration value of the client dictionary.
QString schreibEnumLang(int32_t stored)
{
    TDDEnum e;
    e.SetDictionary(dbMandant);
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeyId(stored);
    e.GetPB()->Curr();
    return e.GetPB()->status() == 0 ? e.GetText() : QString();
}

} // namespace


// ---------------------------------------------------------------- the record

TJournalZeile::~TJournalZeile() = default;

// A fresh line is entered gross, with -1 as its pre-note request. -1 leaves the decision to the
// movement itself (received version, tax due at payment), while 0 and 1 are explicit requests that
// steuerVormerkenUmbuchen compares with the suitability answer.
void TJournalZeile::Init()
{
    TBaseJournalZeile::Init();
    SEingabeart_Nr(eaBrutto);
    FSteuerVormerken = -1;
}

// Refuses a line whose main sort number is still 0. That number is part of the entry-journal key,
// and gegenKonto relies on no stored line having 0 there when it looks for a voucher's first line.
// The creation time is stamped here too, which overwrites a time that came along when the line was
// copied from another with AssignTo.
bool TJournalZeile::BeforeInsert()
{
    if (fhauptZeileSort == 0)
        throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen (DJournalZeileImp)"));
    const bool weiter = TBaseJournalZeile::BeforeInsert();
    SErstellungsDatumZeit(TDateTime::FromDateTime(QDateTime::currentDateTime()));
    return weiter;
}

// The view is dropped before the base hook runs, so that accounts and amounts read for one state
// of the record are not shown for the next one.
void TJournalZeile::BeforeStateChange()
{
    ClearCache();
    TBaseJournalZeile::BeforeStateChange();
}

void TJournalZeile::CleanUp()
{
    ClearCache();
    TBaseJournalZeile::CleanUp();
}

TBaseJournalHeader* TJournalZeile::LJournal_Header()
{
    return RecToOne<TBaseJournalHeader>(this, rJournalZeileJournal_Header, fJouHead_ID, true);
}

// Links the line to a voucher and copies the voucher fields that the line keeps itself: journal
// kind, fiscal year, user and the processed flag with date and time. Flag, year and journal kind
// are also parts of the entry-journal key, so a line is found under its voucher only while these
// copies agree with it. Null clears them all, with -1 and not 0 as the empty journal kind. Nothing
// is stored here.
void TJournalZeile::SJournal_Header(TBaseJournalHeader* header)
{
    if (!header) {
        fJouHead_ID = 0;
        fJournalart_ID = -1;
        fBuchungsjahr_ID = 0;
        fBenutzer_ID = 0;
        fVerarbeitet = false;
        SVerarbeitungsdatum(TDateTime(NullDateTime));
        SVerarbeitungszeit(TDateTime(0.0));
        return;
    }
    fJouHead_ID = header->fID;
    fJournalart_ID = header->fJournalart_ID;
    fBuchungsjahr_ID = header->fBuchungsjahr_ID;
    fBenutzer_ID = header->fBenutzer_ID;
    fVerarbeitet = header->fVerarbeitet;
    SVerarbeitungsdatum(header->LVerarbeitungsdatum());
    SVerarbeitungszeit(header->LVerarbeitungszeit());
}

// Joins the day from the date field with the fraction of the time field; subtracting the whole
// part of the time drops a day count kept with it. Date 45000 and time 45000.75 give 45000 +
// 45000.75 - 45000 = 45000.75, which is 18:00 on that day.
TDateTime TJournalZeile::LErstellungsDatumZeit() const
{
    return TDateTime(double(LErstellungsdatum()) + double(LErstellungszeit()) - double(int64_t(double(LErstellungszeit()))));
}

// Both setters get the full value; the getter above copes with a time that still contains its
// days.
void TJournalZeile::SErstellungsDatumZeit(TDateTime value)
{
    SErstellungsdatum(value);
    SErstellungszeit(value);
}

// ---------------------------------------------------------------- the display view

bool glbKeineEAInternenKB = false;

// Resets both caches: the full view of intHoleBetraege and the quick pair of getFast. Getters such
// as LSollKontoRec and LNetto_Betrag hand out pointers into these members, so a pointer obtained
// earlier is invalid after this call and must not be kept across a write.
void TJournalZeile::ClearCache()
{
    isCached = false;
    isFastCached = false;
    caBrutto.reset();
    caNetto.reset();
    caMwst.reset();
    caNull.reset();
    fFastSollKontoRec.reset();
    fFastHabenKontoRec.reset();
    fSollKtoRec.reset();
    fHabenKtoRec.reset();
    fSollMwstKontoRec.reset();
    fHabenMwstKontoRec.reset();
    fSollPersKontoRec.reset();
    fHabenPersKontoRec.reset();
    std::fill(std::begin(fIntern), std::end(fIntern), false);
    fKstInfo.clear();
    fSollMitKore = fHabenMitKore = false;
}

namespace {

// The question is answered by TKontoBewegung, while the walk reads into the base class, hence the
// copy into that class.
bool zeileEAIntern(TBaseKontoBewegung& m)
{
    TKontoBewegung k;
    m.AssignTo(&k);
    return k.LIstEAIntern();
}

} // namespace

// Fills the display view in one walk over the line's movements. Main movements give the accounts,
// cost-centre text, tax office and line kind; tax movements give the VAT accounts; collective
// movements only a copy. For each of these kinds and each side the first movement found supplies
// the account and the copy, later ones are passed over. A line with ID 0 or without movements
// shows "---" for both main accounts and zero amounts in the client's primary currency.
void TJournalZeile::intHoleBetraege()
{
    if (isCached)
        return;
    ClearCache();
    fSollKonto = fHabenKonto = QStringLiteral("---");
    fSollMwstKonto.clear();
    fHabenMwstKonto.clear();
    fBewWaehrung = QStringLiteral("---");
    fZeilenArtText.clear();
    fZeilenArtText_UVADetail.clear();
    FBewEUOSS_UIDNR.clear();
    FBewHausfinanzamt = QStringLiteral("-");
    // The delivery-kind text of a reverse-charge tax movement wins; the transfer of tax liability
    // of a vendor movement only fills an otherwise empty text.
    QString bevorzugt, ersatzText;
    if (fID != 0) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Zeile(fID);
        // The first read may land on another line's movement, and Next runs on past the last one
        // of this line, so the line ID is compared at each step. The other walks over a relation
        // here end in the same way.
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == fID; m.GetPB()->Next()) {
            bool mitKore = false;
            {
                TBaseKoreBewegung k;
                k.GetPB()->SetStatusFilter({4, 9});
                k.SetKeyRKonto_Bewegung(m.fID);
                for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == m.fID; k.GetPB()->Next()) {
                    mitKore = true;
                    if (k.fKostenstelle_ID == 0)
                        continue;
                    // A single cost centre shows its code, in brackets when the cost movement is
                    // pre-noted. The text is tested before the centre is read, so a second cost
                    // movement gives "div" even when it names the same centre.
                    if (!fKstInfo.isEmpty()) {
                        fKstInfo = QStringLiteral("div");
                        continue;
                    }
                    auto kst = schreibLesen<TBaseKostenstelle>(k.fKostenstelle_ID);
                    const QString code = kst ? kst->LCode() : QString();
                    fKstInfo = k.fVormerkbuchung ? QLatin1Char('[') + code + QLatin1Char(']') : code;
                }
            }
            // A pre-noted movement sits on a substitute account and keeps its real one in
            // fVormerk_Konto_ID. The real number is shown, in brackets: a movement of account 5000
            // parked on an evidence account reads "[5000]".
            auto kontoText = [&]() {
                auto konto = schreibLesen<TBaseKonto>(m.fVormerk_Konto_ID != 0 ? m.fVormerk_Konto_ID : m.fKonto_ID, &TBaseKonto::SetKeyKonto_ID);
                const QString nummer = konto ? konto->LKtonr() : QString();
                return m.fVormerk_Konto_ID != 0 ? QLatin1Char('[') + nummer + QLatin1Char(']') : nummer;
            };
            const bool soll = m.fSollbuchung;
            if (m.LBuchungstyp_Nr() == btHaupt) {
                ZeileBewegung& ziel = soll ? fSollKtoRec : fHabenKtoRec;
                if (!ziel) {
                    ziel = JournalBewegungKopie(m);
                    // JournalBewegungKopie returns a copy with ID 0, but users of the view need
                    // the stored movement's ID, for example when LUID_Periode_AlsText goes on to
                    // look for the counter movement.
                    ziel->fID = m.fID;
                    fIntern[soll ? 0 : 1] = zeileEAIntern(m);
                    (soll ? fSollKonto : fHabenKonto) = kontoText();
                    (soll ? fSollMitKore : fHabenMitKore) = mitKore;
                }
                auto detail = schreibLesen<TBaseUVADetail>(m.fUVA_Detail_ID);
                // Code 99 marks a detail outside the VAT return: it names no tax office.
                if (m.fMwst_Hausf_ID != 0 && detail && detail->fCode != 99) {
                    auto hf = schreibLesen<TBaseHausfinanzamt>(m.fMwst_Hausf_ID);
                    const QString code = hf ? hf->LNation_Code() : QString();
                    // The first office's nation code replaces the "-". A further office of the
                    // same nation leaves it alone, one of another nation turns it into "?", and
                    // there it stays because "?" matches neither case.
                    FBewHausfinanzamt = FBewHausfinanzamt == QStringLiteral("-") || FBewHausfinanzamt == code ? code : QStringLiteral("?");
                    if (m.LUIDNR() == QStringLiteral("EUOSS") && m.LMwst_Art_Nr() == maUmsatzsteuer)
                        FBewEUOSS_UIDNR = m.LUIDNR();
                }
                zeilenArtSetzen(m, detail.get(), ersatzText);
            } else if (m.LBuchungstyp_Nr() == btSteuer) {
                if (m.fMitGegenUVADetail && bevorzugt.isEmpty())
                    bevorzugt = TBuchenHlpZeile::LieferartToText(m.LLI_UID_Lieferart_Nr());
                ZeileBewegung& ziel = soll ? fSollMwstKontoRec : fHabenMwstKontoRec;
                if (!ziel) {
                    ziel = JournalBewegungKopie(m);
                    ziel->fID = m.fID;
                    fIntern[soll ? 2 : 3] = zeileEAIntern(m);
                    (soll ? fSollMwstKonto : fHabenMwstKonto) = kontoText();
                }
            } else if (m.LBuchungstyp_Nr() == btPersonen) {
                ZeileBewegung& ziel = soll ? fSollPersKontoRec : fHabenPersKontoRec;
                if (!ziel) {
                    ziel = JournalBewegungKopie(m);
                    ziel->fID = m.fID;
                }
            }
        }
    }
    if (!bevorzugt.isEmpty())
        fZeilenArtText = bevorzugt;
    if (fZeilenArtText.isEmpty())
        fZeilenArtText = ersatzText;
    TBaseKontoBewegung* soll = fSollKtoRec.get();
    TBaseKontoBewegung* haben = fHabenKtoRec.get();
    // Both sides: the debit one, unless only the credit one is in a foreign currency.
    TBaseKontoBewegung* quelle = soll ? soll : haben;
    if (soll && haben && mandantInland && soll->fWaehrung_1_ID == mandantInland->WaehrungPrimaerID()
        && haben->fWaehrung_1_ID != mandantInland->WaehrungPrimaerID())
        quelle = haben;
    if (quelle && quelle->fWaehrung_1_ID != 0) {
        caNetto = zeileGruppe(*quelle, "Netto_KB");
        caMwst = zeileGruppe(*quelle, "Mwst_KB");
        caBrutto = caNetto->CreateCopy();
        caBrutto->Addition(caMwst.get());
    } else {
        // Without a main movement in a currency the amounts still exist, as zeros, so the getters
        // can dereference them without a test. The currency itself may be null when no client is
        // open.
        const TWaehrungDaten* w = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
        caNetto = std::make_unique<TbetragRec>(w, Currency(), Currency(), Currency(), aeAutomatisch);
        caMwst = caNetto->CreateCopy();
        caBrutto = caNetto->CreateCopy();
    }
    const TWaehrungDaten* wb = caBrutto->LWaehrungPrimaer();
    fBewWaehrung = wb ? wb->Bezeichnung : QStringLiteral("---");
    // A zero in the line's own currency, which the amount getters return in place of a hidden or
    // inapplicable amount. It is kept as a member because they return plain pointers.
    caNull = std::make_unique<TbetragRec>(wb, Currency(), Currency(), Currency(), aeAutomatisch);
    isCached = true;
}

// The kind of a line as its main movement shows it: tax only, a reverse-charge purchase by its
// delivery kind, a tax-free sale by its delivery kind and detail.
void TJournalZeile::zeilenArtSetzen(TBaseKontoBewegung& m, TBaseUVADetail* detail, QString& ersatzText)
{
    const bool sach = m.LKontoart_Nr() == kaSachkonto;
    QString text;
    if (m.LBetragstyp_Nr() == btMwst)
        text = QStringLiteral("nur Steuer");
    else if (sach && m.LMwst_Art_Nr() == maVorsteuer && m.fMitGegenUVADetail)
        text = TBuchenHlpZeile::LieferartToText(m.LLI_UID_Lieferart_Nr());
    else if (sach && m.LMwst_Art_Nr() == maUmsatzsteuer && Currency(fMwst_Prozent) == Currency() && detail
             && (detail->LSteuer_Art_Nr() == suSteuerfrei || detail->LSteuer_Art_Nr() == suNichtSteuerbar)) {
        text = TBuchenHlpZeile::LieferartToText(m.LKU_UID_Lieferart_Nr());
        // The short text of the tax kind followed by the detail's code: short text "X" and code 17
        // give "X17". LMwst shows this in brackets instead of a VAT amount.
        fZeilenArtText_UVADetail = schreibEnumKurz(detail->fSteuer_Art_ID) + QString::number(detail->fCode);
    } else if (m.LKontoart_Nr() == kaLieferantenkonto && m.LBetragstyp_Nr() == btNetto && m.fWaehrung_1_ID != 0) {
        auto mwst = zeileGruppe(m, "Mwst_KB");
        // A vendor movement marked net that still carries VAT is the form splitPersonAnpassen
        // writes for a reverse-charge group: the VAT is noted beside the amount without being part
        // of it. Either the euro or the foreign part is enough to recognise it.
        if (mwst->InternBetragEuro() != Currency() || mwst->InternBetragF() != Currency())
            ersatzText = TBuchenHlpZeile::Uebergang_TEXT();
    }
    // Only a kind that was found is stored, so a later main movement without one does not wipe out
    // the text of an earlier one.
    if (!text.isEmpty())
        fZeilenArtText = text;
}

// A movement is hidden only while the program-wide switch is on and the movement itself was
// classed as internal. The getters pass their entry of fIntern: 0 debit main, 1 credit main, 2
// debit VAT, 3 credit VAT. Since the switch is asked at each call, turning it needs no ClearCache.
bool TJournalZeile::eaVerborgen(bool intern) const { return glbKeineEAInternenKB && intern; }

QString TJournalZeile::LSollKonto() { intHoleBetraege(); return eaVerborgen(fIntern[0]) ? QString() : fSollKonto; }
QString TJournalZeile::LHabenKonto() { intHoleBetraege(); return eaVerborgen(fIntern[1]) ? QString() : fHabenKonto; }
QString TJournalZeile::LSollMwstKonto() { intHoleBetraege(); return eaVerborgen(fIntern[2]) ? QString() : fSollMwstKonto; }
QString TJournalZeile::LHabenMwstKonto() { intHoleBetraege(); return eaVerborgen(fIntern[3]) ? QString() : fHabenMwstKonto; }
QString TJournalZeile::LBewWaehrung() { intHoleBetraege(); return fBewWaehrung; }
QString TJournalZeile::LBewHausfinanzamt() { intHoleBetraege(); return FBewHausfinanzamt; }
TBaseKontoBewegung* TJournalZeile::LSollKontoRec() { intHoleBetraege(); return eaVerborgen(fIntern[0]) ? nullptr : fSollKtoRec.get(); }
TBaseKontoBewegung* TJournalZeile::LHabenKontoRec() { intHoleBetraege(); return eaVerborgen(fIntern[1]) ? nullptr : fHabenKtoRec.get(); }
TBaseKontoBewegung* TJournalZeile::LSollMwstKontoRec() { intHoleBetraege(); return eaVerborgen(fIntern[2]) ? nullptr : fSollMwstKontoRec.get(); }
TBaseKontoBewegung* TJournalZeile::LHabenMwstKontoRec() { intHoleBetraege(); return eaVerborgen(fIntern[3]) ? nullptr : fHabenMwstKontoRec.get(); }
// The collective movements and the cost details below are not subject to the hiding switch.
TBaseKontoBewegung* TJournalZeile::LSollPersKontoRec() { intHoleBetraege(); return fSollPersKontoRec.get(); }
TBaseKontoBewegung* TJournalZeile::LHabenPersKontoRec() { intHoleBetraege(); return fHabenPersKontoRec.get(); }
QString TJournalZeile::LKstInfo() { intHoleBetraege(); return fKstInfo; }
bool TJournalZeile::LSollMitKore() { intHoleBetraege(); return fSollMitKore; }
bool TJournalZeile::LHabenMitKore() { intHoleBetraege(); return fHabenMitKore; }

// True when none of the main and tax copies is a visible one. A line without such movements is
// therefore true as well, since nothing contradicts it. Collective movements are not asked, and
// the answer does not depend on the display switch.
bool TJournalZeile::LIstEAIntern()
{
    intHoleBetraege();
    const TBaseKontoBewegung* kopien[4] = {fSollKtoRec.get(), fHabenKtoRec.get(), fSollMwstKontoRec.get(), fHabenMwstKontoRec.get()};
    for (int i = 0; i < 4; ++i)
        if (kopien[i] && !fIntern[i])
            return false;
    return true;
}

// Turns the stored year-month number into the first day of that month: 202403 gives 202403 / 100 =
// 2024 and remainder 3, so 1 March 2024. 0 or an impossible month gives the null date. A tax
// movement answers first, credit before debit, even if its period is empty. After that come G/L
// main movements with a VAT detail, where a credit one without a period gives way to the debit
// one.
TDateTime TJournalZeile::LMwst_Periode()
{
    intHoleBetraege();
    auto alsDatum = [](int32_t periode) {
        TDateTime d(NullDateTime);
        if (periode != 0 && !TDateTime::TryEncodeDate(periode / 100, periode % 100, 1, d))
            d = TDateTime(NullDateTime);
        return d;
    };
    auto mitDetail = [](const TBaseKontoBewegung* m) {
        return m && m->LKontoart_Nr() == kaSachkonto && m->fUVA_Detail_ID != 0;
    };
    if (fHabenMwstKontoRec)
        return alsDatum(fHabenMwstKontoRec->fMwst_Periode);
    if (fSollMwstKontoRec)
        return alsDatum(fSollMwstKontoRec->fMwst_Periode);
    if (mitDetail(fHabenKtoRec.get()) && fHabenKtoRec->fMwst_Periode != 0)
        return alsDatum(fHabenKtoRec->fMwst_Periode);
    if (mitDetail(fSollKtoRec.get()))
        return alsDatum(fSollKtoRec->fMwst_Periode);
    return TDateTime(NullDateTime);
}

// The reporting period of the customer's VAT ID as text, for a line whose main movement is on a
// customer account, has a VAT ID and is not of kind lkBauleistung. The credit side is tried before
// the debit side. The tax office's data for the line's fiscal year decide between a month and a
// quarter; without such a customer or without an office the text is empty.
QString TJournalZeile::LUID_Periode_AlsText()
{
    intHoleBetraege();
    auto kundeMitUID = [](TBaseKontoBewegung* m) {
        return m && m->LKontoart_Nr() == kaKundenkonto && !m->LUIDNR().isEmpty() && m->LKU_UID_Lieferart_Nr() != lkBauleistung;
    };
    TBaseKontoBewegung* kunde = kundeMitUID(fHabenKtoRec.get()) ? fHabenKtoRec.get()
        : kundeMitUID(fSollKtoRec.get())                          ? fSollKtoRec.get()
                                                                  : nullptr;
    if (!kunde)
        return QString();
    int32_t hfID = 0;
    for (TBaseKontoBewegung* m : {fHabenKtoRec.get(), fSollKtoRec.get()})
        if (hfID == 0 && m)
            hfID = m->fMwst_Hausf_ID;
    // Takes effect only when neither main movement names a tax office. The counter movement in the
    // voucher is then asked, from a copy that is first given the ID of the stored movement.
    for (TBaseKontoBewegung* m : {fHabenKtoRec.get(), fSollKtoRec.get()}) {
        if (hfID != 0 || !m)
            continue;
        TKontoBewegung k;
        m->AssignTo(&k);
        k.fID = m->fID;
        if (auto gegen = k.CreateGegenKto2())
            hfID = gegen->fMwst_Hausf_ID;
    }
    auto hf = schreibLesen<THausfinanzamt>(hfID);
    if (!hf)
        return QString();
    TBaseHausfinanzamtBJ* bj = hf->BJDaten(int32_t(fBuchungsjahr_ID));
    const int32_t periode = kunde->fUID_Periode;
    const int32_t jahr = periode / 100;
    int32_t monat = periode % 100;
    const auto zwei = [](int32_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Monthly form, only for an office that has data for the year and does not report quarterly,
    // and for VAT periods after 2005: 202403 gives "03.2024".
    if (bj && bj->LZM_Art_Nr() != uaVierteljj && kunde->fMwst_Periode / 100 > 2005)
        return zwei(monat) + QLatin1Char('.') + QString::number(jahr);
    // Integer division leads to the first month of the quarter: month 5 gives (5 - 1) / 3 * 3 + 1
    // = 4, and the text becomes "04-06.2024".
    monat = (monat - 1) / 3 * 3 + 1;
    return zwei(monat) + QLatin1Char('-') + zwei(monat + 2) + QLatin1Char('.') + QString::number(jahr);
}

// True when one of the marks occurs anywhere in the text, whatever its case: "Autom.
// Kursdifferenz" contains "AUTOM. KURS". An empty text gives false.
bool TJournalZeile::IstAutoKursdiffText(const QString& text)
{
    // Asked for every line of a long sheet: the marks are made once.
    static const QString marken[] = {QStringLiteral("AUTOBUCHUNG: KURS"), QStringLiteral("AUTOBUCHUNG: (EURO"), QStringLiteral("AUTOM. (EURO"),
                                     QStringLiteral("AUTOM. KURS")};
    // The marks are ASCII. Below U+0100 only a-z upper-case to ASCII, except the sharp s ("SS"),
    // and no character folds to ASCII: such a text matches case-insensitively as its upper-case
    // copy would, without the copy.
    const bool einfach = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100 && c.unicode() != 0xDF; });
    if (einfach)
        return std::any_of(std::begin(marken), std::end(marken), [&](const QString& m) { return text.contains(m, Qt::CaseInsensitive); });
    const QString t = text.toUpper();
    return std::any_of(std::begin(marken), std::end(marken), [&](const QString& m) { return t.contains(m); });
}

bool TJournalZeile::isAutoKursdiffZeile() { return IstAutoKursdiffText(LBuchungstext()); }

// True for an automatic exchange-difference line whose net is zero in the domestic currency,
// provided that both the primary and the secondary currency of the client are EU currencies. The
// text is tested first because that needs no walk over the movements. Without an open client the
// answer is false.
bool TJournalZeile::LNullZeileFiltern()
{
    if (!isAutoKursdiffZeile())
        return false;
    intHoleBetraege();
    const TWaehrungDaten* p = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* s = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    return caNetto->LBetragInland() == Currency() && p && p->EU_Waehrung && s && s->EU_Waehrung;
}

// In the cash-basis view a net (VAT) amount shows only while one main (tax) movement of the
// line is visible.
TbetragRec* TJournalZeile::eaSichtbar(TbetragRec* betrag, bool steuer)
{
    if (!glbKeineEAInternenKB || fZeilenArtText == QStringLiteral("nur Steuer"))
        return betrag;
    // Position of the debit copy in fIntern: 0 for the main movements, 2 for the tax movements;
    // the credit copy is the next entry.
    const int erster = steuer ? 2 : 0;
    const TBaseKontoBewegung* kopien[2] = {steuer ? fSollMwstKontoRec.get() : fSollKtoRec.get(),
                                           steuer ? fHabenMwstKontoRec.get() : fHabenKtoRec.get()};
    for (int i = 0; i < 2; ++i)
        if (kopien[i] && !fIntern[erster + i])
            return betrag;
    // A side without a copy does not count as visible, so in this view a line without any tax
    // movement shows zero VAT.
    return caNull.get();
}

// False as soon as one taxed G/L main movement is reverse charge or is not barred from deduction.
// It is also true when the line has no taxed G/L main movement at all, such as a transfer between
// two untaxed accounts. nurBruttoSichtbar then shows the gross as net, which is the same figure
// while the VAT is zero.
bool TJournalZeile::LIstNichtVstAbzugsberechtigtInland()
{
    intHoleBetraege();
    for (const TBaseKontoBewegung* m : {fSollKtoRec.get(), fHabenKtoRec.get()})
        if (m && m->LKontoart_Nr() == kaSachkonto && m->LMwst_Art_Nr() != maKeine
            && (m->fMitGegenUVADetail || !m->fNichtVstAbzugsberch))
            return false;
    return true;
}

// A line of one personal main movement, or one whose VAT may not be deducted, shows its gross
// amount as net and no VAT.
bool TJournalZeile::nurBruttoSichtbar()
{
    intHoleBetraege();
    // Comparing the two tests with != means that exactly one main movement is present. Only then
    // is the pointer chosen on the next line certain not to be null, so the order around && must
    // stay.
    const bool nurEinePerson = (fSollKtoRec != nullptr) != (fHabenKtoRec != nullptr)
        && (fSollKtoRec ? fSollKtoRec : fHabenKtoRec)->LKontoart_Nr() != kaSachkonto;
    return nurEinePerson || LIstNichtVstAbzugsberechtigtInland();
}

// A tax-only line has a net of zero; its tax appears as the gross amount in LBrutto_Betrag. The
// result belongs to the cached view and must not be deleted.
TbetragRec* TJournalZeile::LNetto_Betrag()
{
    intHoleBetraege();
    if (fZeilenArtText == QStringLiteral("nur Steuer"))
        return eaSichtbar(caNull.get(), false);
    return eaSichtbar(nurBruttoSichtbar() ? caBrutto.get() : caNetto.get(), false);
}

TbetragRec* TJournalZeile::LMwst_Betrag()
{
    intHoleBetraege();
    if (fZeilenArtText == QStringLiteral("nur Steuer"))
        return eaSichtbar(caNull.get(), true);
    return eaSichtbar(nurBruttoSichtbar() ? caNull.get() : caMwst.get(), true);
}

// A line with a kind text has only one part that counts: the VAT for a tax-only line, the net for
// reverse charge and tax-free sales. In the cash-basis view the gross follows what is visible:
// with a net of 100 hidden and VAT of 20 shown, it is 20.
TbetragRec* TJournalZeile::LBrutto_Betrag()
{
    intHoleBetraege();
    if (fZeilenArtText == QStringLiteral("nur Steuer"))
        return caMwst.get();
    if (!fZeilenArtText.isEmpty())
        return caNetto.get();
    if (glbKeineEAInternenKB) {
        if (LNetto_Betrag()->CompareAllZero())
            return caMwst.get();
        if (LMwst_Betrag()->CompareAllZero())
            return caNetto.get();
    }
    return caBrutto.get();
}

// A tax-only line shows its zero net in brackets. Lines with another kind text show the stored net
// directly, past the gross-as-net rule and the hiding rule that LNetto_Betrag applies.
QString TJournalZeile::LNetto()
{
    intHoleBetraege();
    const QString betrag = BetragString(LNetto_Betrag()->LBetragPrimaer());
    if (fZeilenArtText == QStringLiteral("nur Steuer"))
        return QLatin1Char('(') + betrag + QLatin1Char(')');
    if (!fZeilenArtText.isEmpty())
        return BetragString(caNetto->LBetragPrimaer());
    return betrag;
}

// Brackets mark VAT that is not part of the gross shown. A tax-free sale has the tax kind and code
// there instead of an amount, while a line without a kind, or a tax-only one, shows the bare
// amount.
QString TJournalZeile::LMwst()
{
    intHoleBetraege();
    const QString betrag = BetragString(LMwst_Betrag()->LBetragPrimaer());
    if (fZeilenArtText.isEmpty() || fZeilenArtText == QStringLiteral("nur Steuer"))
        return betrag;
    if (!fZeilenArtText_UVADetail.isEmpty())
        return QLatin1Char('(') + fZeilenArtText_UVADetail + QLatin1Char(')');
    return QLatin1Char('(') + betrag + QLatin1Char(')');
}

// A kind text, where there is one, takes the place of the gross amount.
QString TJournalZeile::LBrutto()
{
    intHoleBetraege();
    return fZeilenArtText.isEmpty() ? BetragString(LBrutto_Betrag()->LBetragPrimaer()) : fZeilenArtText;
}

QString TJournalZeile::LZeilenArtText()
{
    intHoleBetraege();
    return fZeilenArtText;
}

bool TJournalZeile::LSelbstberechnete_Steuer()
{
    intHoleBetraege();
    return TBuchenHlpZeile::IstSelbstberechnete_Steuer(fZeilenArtText);
}

QString TJournalZeile::LBewEUOSS_UIDNR()
{
    intHoleBetraege();
    return FBewEUOSS_UIDNR;
}

// A domestic line of 20 percent reads "20%", one of a German office in an Austrian company "DE
// 19%". The "-" that the view keeps for "no tax office" gives an empty text. The "?" for several
// nations differs from the company's own code and so appears as a prefix too. A sale under EUOSS
// gets that mark in front.
QString TJournalZeile::LMwstProzentText()
{
    const QString nation = LBewHausfinanzamt();
    if (nation == QStringLiteral("-"))
        return QString();
    QString text = FormatCurr(QStringLiteral("#0.#"), fMwst_Prozent) + QLatin1Char('%');
    // A tax office of another country than the company's own shows its nation code.
    QString eigene;
    if (firmenStamm) {
        if (TBaseHausfinanzamt* hf = firmenStamm->LHausfinanzamt())
            eigene = hf->LNation_Code();
        else
            eigene = firmenStamm->LNation_Code();
    }
    if (nation != eigene)
        text = ConcatWithBlank(nation, text);
    return ConcatWithBlank(FBewEUOSS_UIDNR, text);
}

// Reads the movements directly, past both caches and the hiding switch. All main movements of the
// side are compared: one number or several equal ones give that number, different ones "DIV", none
// at all "-". Unlike LSollKonto it names the account the movement sits on now, not the remembered
// one of a pre-noted movement.
QString TJournalZeile::LKonto(bool soll)
{
    QString ergebnis;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Zeile(fID);
    for (m.GetPB()->Get(9); fID != 0 && m.GetPB()->status() == 0 && m.fJouZeile_ID == fID; m.GetPB()->Next()) {
        if (m.LBuchungstyp_Nr() != btHaupt || bool(m.fSollbuchung) != soll)
            continue;
        auto k = schreibLesen<TBaseKonto>(m.fKonto_ID, &TBaseKonto::SetKeyKonto_ID);
        const QString nummer = k ? k->LKtonr() : QString();
        if (ergebnis.isEmpty())
            ergebnis = nummer;
        else if (nummer != ergebnis)
            return QStringLiteral("DIV");
    }
    return ergebnis.isEmpty() ? QStringLiteral("-") : ergebnis;
}

// The beginning of the posting text is the only mark, compared with case, so a line whose text was
// edited there is no longer recognised.
bool TJournalZeile::LIstAutomOPUmbuchung()
{
    return LBuchungstext().startsWith(QStringLiteral("autom. Buchung für OP-Ausgleich"));
}

// The cheap alternative to the full view: copies of the first debit and the first credit main
// movement, without reading accounts, cost movements or tax offices. The walk stops once both are
// found. The flag is set even when nothing was found, so an empty line is not walked again before
// ClearCache.
void TJournalZeile::getFast()
{
    if (isFastCached)
        return;
    fFastSollKontoRec.reset();
    fFastHabenKontoRec.reset();
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Zeile(fID);
    for (m.GetPB()->Get(9); fID != 0 && m.GetPB()->status() == 0 && m.fJouZeile_ID == fID; m.GetPB()->Next()) {
        if (m.LBuchungstyp_Nr() != btHaupt)
            continue;
        ZeileBewegung& ziel = m.fSollbuchung ? fFastSollKontoRec : fFastHabenKontoRec;
        if (!ziel) {
            ziel = JournalBewegungKopie(m);
            ziel->fID = m.fID;
        }
        if (fFastSollKontoRec && fFastHabenKontoRec)
            break;
    }
    isFastCached = true;
}

TBaseKontoBewegung* TJournalZeile::FastSollKontoRec() { getFast(); return fFastSollKontoRec.get(); }
TBaseKontoBewegung* TJournalZeile::FastHabenKontoRec() { getFast(); return fFastHabenKontoRec.get(); }

// Works only while the check is switched on and for a stored line. The set removes repeated
// accounts, which JournalKontenSaldoPruefen expects of its list. DoAdd calls this after the last
// movement is written, as an earlier check would see a half-written line.
void TJournalZeile::SaldoPruefen()
{
    if (!SaldenPruefungEingeschaltet || fID == 0)
        return;
    std::set<int32_t> konten;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Zeile(fID);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == fID; m.GetPB()->Next())
        konten.insert(int32_t(m.fKonto_ID));
    JournalKontenSaldoPruefen({konten.begin(), konten.end()});
}

// Links the received-consideration transfers of the whole voucher, not only of this line, to an
// open item. Candidates are the movements that vereinnahmtUmbuchungAnlegen marked with
// fVereinnahmt_Umb and that have no link yet, so links already made stay. The IDs are gathered
// first and updated afterwards, which keeps the updates out of the walk. Without a voucher, or
// with an open item not yet stored, nothing happens.
void TJournalZeile::UpdateVereinnahmtOPHeader(TBaseOPHeader& oph)
{
    const int32_t kopf = fJouHead_ID;
    if (kopf == 0 || oph.fID == 0)
        return;
    std::vector<int32_t> wartend;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Header(kopf);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == kopf; m.GetPB()->Next())
        if (m.fVereinnahmt_Umb && m.fVereinnahmt_OPH_ID == 0)
            wartend.push_back(m.fID);
    for (int32_t id : wartend) {
        TBaseKontoBewegung u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyID(id);
        u.GetPB()->Curr();
        if (u.GetPB()->status() != 0)
            continue;
        u.fVereinnahmt_OPH_ID = oph.fID;
        // Only the link changes: the movement's amounts and accounts stay as written.
        u.GetPB()->NCCUpdate();
    }
}

// ---------------------------------------------------------------- writing a line
// The main movements, the personal collective movements and the tax movements, all inside the
// caller's transaction.

namespace {

using SchreibBewegung = std::unique_ptr<TBaseKontoBewegung>;

void schreibLog(const QString& text, int level)
{
    if (JournalLogMeldung)
        JournalLogMeldung(text, level, 0);
}

// Master data such as areas and tax offices name a G/L account by its own ID, whereas movements
// need the ID of the account record above it. This maps the one to the other and gives 0 when
// there is none, which callers treat as a missing account.
int32_t schreibKontoVonSachkonto(int32_t sachkontoID)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRSachkonto(sachkontoID);
    k.GetPB()->Get(9);
    return k.GetPB()->status() == 0 && k.fSachkonto_ID == sachkontoID ? int32_t(k.fID) : 0;
}

// This test and the next accept null and answer false, so callers can ask about a counter side
// that does not exist.
bool schreibIstSach(const TBaseKontoBewegung* m) { return m && m->LKontoart_Nr() == kaSachkonto; }
bool schreibIstPerson(const TBaseKontoBewegung* m)
{
    return m && (m->LKontoart_Nr() == kaKundenkonto || m->LKontoart_Nr() == kaLieferantenkonto);
}

// The area of a customer or vendor account; 0 for other accounts.
int32_t schreibBereichVon(const TBaseKonto& konto)
{
    if (konto.LKontoart_Nr() == kaKundenkonto) {
        if (auto k = schreibLesen<TBaseKunde>(konto.fKunde_Adresse_ID, &TBaseKunde::SetKeyAdresseID))
            return k->fBereich_ID;
    } else if (konto.LKontoart_Nr() == kaLieferantenkonto) {
        if (auto l = schreibLesen<TBaseLieferant>(konto.fLieferant_Adresse_ID, &TBaseLieferant::SetKeyAdresseID))
            return l->fBereich_ID;
    }
    return 0;
}

// Covers the two untaxed kinds of the output side and the one of the input side. svNichtVSTabzugsb
// is left out on purpose of the callers: there a tax exists, it just may not be deducted.
bool schreibSteuerfrei(TSteuerkontoart a) { return a == suSteuerfrei || a == suNichtSteuerbar || a == svNichtSteuerbar; }

// Adds (or subtracts) part by part; amounts of one currency keep a euro part of their own even
// where book currency and euro are the same currency.
void schreibTeilweise(TbetragRec& ziel, const TbetragRec& betrag, int vorzeichen)
{
    const TWaehrungDaten* zw = ziel.InternFWaehrung();
    const TWaehrungDaten* bw = betrag.InternFWaehrung();
    if (!zw || !bw || zw->ID != bw->ID) {
        vorzeichen > 0 ? ziel.Addition(&betrag) : ziel.Subtraktion(&betrag);
        return;
    }
    // Each part is calculated on its own: book 100.00 and euro 100.01 less 40.00 and 40.00 leave
    // 60.00 and 60.01. Deriving the euro part from the book part would lose that cent.
    const Currency v(vorzeichen);
    ziel.SetInternBetragPri(ziel.InternBetragPri() + betrag.InternBetragPri() * v);
    ziel.SetInternBetragEuro(ziel.InternBetragEuro() + betrag.InternBetragEuro() * v);
    ziel.SetInternBetragF(ziel.InternBetragF() + betrag.InternBetragF() * v);
}

std::unique_ptr<TbetragRec> schreibGruppe(TBaseKontoBewegung& m, const char* gruppe)
{
    return TbetragRec::CreateFromRecord(m, QStringLiteral("Waehrung"), QString::fromLatin1(gruppe));
}

void schreibGruppeSpeichern(TBaseKontoBewegung& m, const char* gruppe, const TbetragRec& b)
{
    b.SaveToRecord(m, QStringLiteral("Waehrung"), QString::fromLatin1(gruppe));
}


// Whether the tax of a main movement may be pre-noted: 1 in ok when it qualifies. The VAT
// detail is asked for only when the movement carries no counter detail.
template <class Detail>
int32_t stVormerkenBerechnen(TBaseKontoBewegung& HauptK, int32_t SteuerVormerken, bool EAUebernahme, int32_t& ok, Detail detailLesen)
{
    // The result and ok are read together. A suitable movement returns the request unchanged with
    // ok 1; an unsuitable one returns -1 for a request of -1, otherwise 0, with ok 0.
    // steuerVormerkenUmbuchen goes ahead when a result of 0 or 1 equals ok: request 1 on a
    // suitable movement gives 1 and 1, request 0 gives 0 and 1 and stops there, and an unsuitable
    // movement with an explicit request gives 0 and 0, which is a match too.
    bool geeignet;
    if (HauptK.fMitGegenUVADetail) {
        const TLIUIDLieferart li = HauptK.LLI_UID_Lieferart_Nr();
        geeignet = li == llOhne || li == llErwerb || li == llSteuerfreie || li == llNichtSteuerbar;
    } else {
        TBaseUVADetail* detail = detailLesen();
        const bool steuerfrei = detail && (detail->LSteuer_Art_Nr() == suSteuerfrei || detail->LSteuer_Art_Nr() == suNichtSteuerbar);
        const TKUUIDLieferart ku = HauptK.LKU_UID_Lieferart_Nr();
        // Unsuitable only when everything comes together: no takeover, output tax, a tax-free or
        // non-taxable detail, and a delivery kind other than none, goods or tax-free.
        geeignet = EAUebernahme || HauptK.LMwst_Art_Nr() != maUmsatzsteuer || !steuerfrei || ku == lkOhne
            || ku == lkWarenlieferung || ku == lkSteuerfreie;
    }
    if (geeignet) {
        ok = 1;
        return SteuerVormerken;
    }
    ok = 0;
    return SteuerVormerken == -1 ? -1 : 0;
}

} // namespace

// The state of writing one line, alive for one DoAdd call. ausfuehren runs the steps and pass
// writes one side at a time. aktuellerGegen, gegenGegeben, umkehrNetto and sofortNetto describe
// the side being written and are set anew by pass, while steuerbuchung is decided in the main pass
// and still holds for the other side. The movements belong to the caller and are changed in place,
// so after DoAdd they carry the stored IDs, accounts and VAT fields.
struct TJournalZeile::Schreiben {
    // DoAdd fills the first five members by position, so their order has to stay as it is.
    TJournalZeile& z;
    TBaseKontoBewegung* soll;
    TBaseKontoBewegung* haben;
    // The counter movement a caller names for a one-sided line. When it is null, pass looks for
    // one in the voucher with gegenKonto.
    TBaseKontoBewegung* ggKto;
    std::unique_ptr<TBaseJournalHeader> kopf;
    // The line is itself a booking of tax on a collective VAT account, so no further tax movement
    // is derived from it.
    bool steuerbuchung = false;
    // An evidence account for pre-noted VAT chosen by the caller. It replaces the tax office's
    // intermediate account in steuerVormerkenUmbuchen and opens the evidence branches of
    // bewegungSchreiben.
    TBaseKonto* ovrMwstEvidenz = nullptr;
    TBaseKontoBewegung* aktuellerGegen = nullptr;
    // The other side of the current movement was given to DoAdd (not read from the voucher).
    bool gegenGegeben = false;
    // The current movement became net through its reverse-charge counter tax.
    bool umkehrNetto = false;
    // The current movement was written net at once, its tax movement still to follow.
    bool sofortNetto = false;
    // The accounts and master data of the line, read once while it is written (DoAdd holds the
    // scope): nothing the line writes changes them.
    TBuchungLesecache& lesecache = *TBuchungLesecache::Aktiv();
    const TBaseKonto* kontoLesen(int32_t kontoID) { return lesecache.Konto(kontoID); }
    template <class R>
    R* stamm(int32_t id)
    {
        return lesecache.Lies<R>(id);
    }
    int32_t stVormerken(TBaseKontoBewegung& m, int32_t& ok)
    {
        return stVormerkenBerechnen(m, z.FSteuerVormerken, eaUebernahme(), ok, [&] { return stamm<TBaseUVADetail>(m.fUVA_Detail_ID); });
    }

    // Fills only an empty period, and only when the line has a tax payment date: 15 March 2024
    // gives 2024 * 100 + 3 = 202403. A period the caller has set stays.
    void periodeVorbelegen(TBaseKontoBewegung& m)
    {
        if (m.fMwst_Periode != 0 || z.LUST_Entrichtdatum() == TDateTime(NullDateTime))
            return;
        const QDate d = z.LUST_Entrichtdatum().ToDate();
        m.fMwst_Periode = d.year() * 100 + d.month();
    }
    // Derives the VAT ID reporting period from the VAT period, so periodeVorbelegen has to run
    // first. Before 2006 it is the first month of the quarter: 200508 gives (8 - 1) / 3 * 3 + 1 =
    // 7, so 200507. From 2006 on it equals the VAT period. With FOhneZMSpeichern it is 0.
    void uidPeriodeSetzen(TBaseKontoBewegung& m)
    {
        const int32_t p = m.fMwst_Periode;
        if (z.FOhneZMSpeichern)
            m.fUID_Periode = 0;
        else if (p / 100 < 2006)
            m.fUID_Periode = (p / 100) * 100 + ((p % 100 - 1) / 3) * 3 + 1;
        else
            m.fUID_Periode = p;
    }

    // Replaces the VAT area of a movement by the one with the given code. A movement without an
    // area does not get one, and an unknown code leaves the present area in place.
    void bereichCodeSetzen(TBaseKontoBewegung* m, int32_t code)
    {
        if (!m || m->fMwst_Bereich_ID == 0)
            return;
        TBaseMwstBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(code);
        b.GetPB()->Curr();
        if (b.GetPB()->status() == 0)
            m->fMwst_Bereich_ID = b.fID;
    }
    void bereichNachProzent(TBaseKontoBewegung* m)
    {
        if (!m || m->fMwst_Bereich_ID == 0 || z.fMwst_Prozent == Currency())
            return;
        // The areas are kept per whole percent: a fractional rate stays in its base area rather
        // than land in that of the rate below.
        const Currency prozent = z.fMwst_Prozent;
        // Raw counts ten-thousandths: 20 percent is 200000 and leaves no remainder, 5.5 percent is
        // 55000 and leaves 5000.
        if (prozent.Raw() % 10000 != 0)
            return;
        auto b = stamm<TBaseMwstBereich>(m->fMwst_Bereich_ID);
        // Area 3 at 20 percent becomes 3 * 1000 + 20 = 3020. The limit of 100 keeps such an area
        // from being converted once more.
        if (b && b->fCode < 100)
            bereichCodeSetzen(m, b->fCode * 1000 + int32_t(prozent.Raw() / 10000));
    }

    // Gives a main movement everything it takes over from voucher and line. It needs the line
    // stored already, since it copies the line's ID, and it must precede pruefen, which reads the
    // account kind and the document date set here. A VAT ID of which nothing remains after
    // cleaning ends the writing with an error; otherwise the cleaned form is stored.
    void vorbereiten(TBaseKontoBewegung& m, bool istSoll)
    {
        const QString uid = m.LUIDNR();
        if (!uid.isEmpty()) {
            const QString sauber = CleanUpUIDNr(uid);
            if (sauber.isEmpty()) {
                auto k = kontoLesen(m.fKonto_ID);
                throw Exception(QStringLiteral("Ungültige UID-Nummer \"%1\" bei %2\"!").arg(uid, k ? k->LKtonr() : QString()));
            }
            m.SUIDNR(sauber);
        }
        m.fJouHead_ID = kopf->fID;
        m.fJouZeile_ID = z.fID;
        m.fBuchungsjahr_ID = kopf->fBuchungsjahr_ID;
        m.SBelegdatum(kopf->LBelegdatum());
        m.SBelegnummer_Alt(kopf->LBelegnummer_Alt());
        m.fMwst_Prozent = z.fMwst_Prozent;
        m.fJournalart_ID = z.fJournalart_ID;
        if (auto k = kontoLesen(m.fKonto_ID))
            m.fKontoart_ID = k->fKontoart_ID;
        m.fSollbuchung = istSoll;
        m.SBuchungstyp_Nr(btHaupt);
        periodeVorbelegen(m);
        uidPeriodeSetzen(m);
    }

    // As the G/L account's own answer (1 customers', 2 vendors' collective account of an area,
    // 0 none), by the area's key instead of setting up all the account's relations.
    static int32_t bereichSammelkontoArt(int32_t sachkontoID)
    {
        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRSammelkonto(sachkontoID);
        b.GetPB()->Get(9);
        if (sachkontoID == 0 || b.GetPB()->status() != 0 || b.fSammelkonto_ID != sachkontoID)
            return 0;
        return b.fFuer_Kunde ? 1 : 2;
    }

    // Refuses what must not be booked, before the first movement of the line is stored. Collective
    // accounts are closed to direct entries because persSammelbewegungAnlegen writes to them from
    // the customer's or vendor's own movement. Service kind and nation for the OeNB go together:
    // one without the other is refused, and so is a kind not valid on the document date. Each
    // movement needs a currency.
    void pruefen(TBaseKontoBewegung& m)
    {
        auto konto = kontoLesen(m.fKonto_ID);
        if (schreibIstSach(&m) && konto) {
            TSachkonto* gelesen = stamm<TSachkonto>(konto->fSachkonto_ID);
            // When the G/L account cannot be read, an empty record stands in, so that the messages
            // below can still be built.
            std::unique_ptr<TSachkonto> fehlt = gelesen ? nullptr : std::make_unique<TSachkonto>();
            TSachkonto& sk = gelesen ? *gelesen : *fehlt;
            if (gelesen) {
                const int32_t a = sk.LIntIstPersSammelkonto();
                const int32_t b = bereichSammelkontoArt(sk.fID);
                if (a == 1 || b == 1)
                    throw EValidationViolation(QStringLiteral("Personensammelkonto %1 darf nicht bebucht werden! Der Kunde muss direkt bebucht werden!").arg(sk.LKtonr()));
                if (a != 0 || b != 0)
                    throw EValidationViolation(QStringLiteral("Personensammelkonto %1 darf nicht bebucht werden! Der Lieferant muss direkt bebucht werden!").arg(sk.LKtonr()));
            }
            if (m.fOeNB_Leistungsart_ID != 0 || m.fOeNB_Leist_Nation_ID != 0) {
                const QString text = QStringLiteral("Sachkonto %1 muss mit Dienstleistungsart und Nation für OenB Zahlungsbilanz bebucht werden:").arg(sk.LKtonr());
                if (m.fOeNB_Leist_Nation_ID == 0)
                    throw EValidationViolation(text + QStringLiteral(" Nation fehlt!"));
                if (m.fOeNB_Leistungsart_ID == 0)
                    throw EValidationViolation(text + QStringLiteral(" Leistungsart fehlt!"));
                auto art = stamm<TBaseOeNBLeistungsart>(m.fOeNB_Leistungsart_ID);
                const TDateTime belegdatum = m.LBelegdatum();
                auto datumText = [](TDateTime d) { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); };
                if (art && art->LGueltigVon() != TDateTime(NullDateTime) && belegdatum < art->LGueltigVon())
                    throw EValidationViolation(text + QStringLiteral("Leistungsart %1 darf erst ab %2 verwendet werden!")
                                                          .arg(art->LBezeichnung(), datumText(art->LGueltigVon())));
                if (art && art->LGueltigBis() != TDateTime(NullDateTime) && belegdatum > art->LGueltigBis())
                    throw EValidationViolation(text + QStringLiteral("Leistungsart %1 darf nur bis %2 verwendet werden!")
                                                          .arg(art->LBezeichnung(), datumText(art->LGueltigBis())));
            }
        }
        if (m.fWaehrung_1_ID == 0)
            throw EValidationViolation(QStringLiteral("Kontobewegung ohne Währung!"));
    }

    // The nation's VAT percentage nearest to the line's, for output tax of a foreign tax office
    // (and reverse-charge input tax); none when the rule does not apply.
    std::optional<Currency> auslandsMwstProzent(int32_t nationID)
    {
        if (MwstPruefungAusschalten || (!schreibIstSach(soll) && !schreibIstSach(haben)))
            return std::nullopt;
        // A side qualifies with output tax on a G/L account, or with reverse-charge input tax when
        // the tax office lies in another nation than the VAT nation of the movement.
        auto qualifiziert = [this](TBaseKontoBewegung* m) {
            if (!schreibIstSach(m))
                return false;
            if (m->LMwst_Art_Nr() == maUmsatzsteuer)
                return true;
            if (m->LMwst_Art_Nr() != maVorsteuer || !m->fMitGegenUVADetail)
                return false;
            auto hf = stamm<TBaseHausfinanzamt>(m->fMwst_Hausf_ID);
            return hf && hf->fNation_ID != m->fMwst_Nation_ID;
        };
        const Currency prozent = z.fMwst_Prozent;
        if ((!qualifiziert(soll) && !qualifiziert(haben)) || prozent == Currency() || nationID == 0)
            return std::nullopt;
        auto nation = stamm<TBaseNation>(nationID);
        const QString code = nation ? nation->LCode() : QString();
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyRNation(nationID);
        std::optional<Currency> bester;
        Currency abstand;
        for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.fNation_ID == nationID; p.GetPB()->Next()) {
            const Currency satz = p.fProzentsatz;
            // The distance regardless of direction. Comparing with "less than" keeps the first of
            // two equally near rates.
            const Currency d = satz > prozent ? satz - prozent : prozent - satz;
            if (!bester || d < abstand) {
                bester = satz;
                abstand = d;
            }
        }
        if (!bester)
            throw Exception(QStringLiteral("Keine Mwstprozentsätze für die Nation %1 vorhanden").arg(code));
        // 5000 raw is half a percentage point. With 19 and 20 on file, 19.6 is taken as 20, being
        // 0.4 away, while 18.5 is refused, being 0.5 away from 19.
        if (abstand >= Currency::FromRaw(5000))
            throw Exception(QStringLiteral("Mwstprozentsatz für UST %1 für die Nation %2 nicht vorhanden!")
                                .arg(FormatCurr(QStringLiteral("0.00"), prozent), code));
        return bester;
    }
    // Replaces the line's percentage by the nation's stored rate nearest to it. The movement's own
    // tax office is asked first, that of the counter side only if the movement is no G/L movement
    // with an office. vorbereiten has already copied the old percentage into both given movements,
    // so they are changed along with the line, and the line is updated because it is stored by
    // now.
    void mwstProzentBestimmen(TBaseKontoBewegung& m, TBaseKontoBewegung* other)
    {
        std::optional<Currency> p;
        auto nationVon = [this](TBaseKontoBewegung* b) {
            auto hf = stamm<TBaseHausfinanzamt>(b->fMwst_Hausf_ID);
            return hf ? int32_t(hf->fNation_ID) : 0;
        };
        if (schreibIstSach(&m) && m.fMwst_Hausf_ID != 0)
            p = auslandsMwstProzent(nationVon(&m));
        else if (schreibIstSach(other) && other->fMwst_Hausf_ID != 0)
            p = auslandsMwstProzent(nationVon(other));
        if (!p || *p == Currency(z.fMwst_Prozent))
            return;
        z.fMwst_Prozent = *p;
        for (TBaseKontoBewegung* b : {soll, haben})
            if (b)
                b->fMwst_Prozent = *p;
        z.GetPB()->Update();
    }

    // A line given with both sides must carry the same gross amount on each, in book currency
    // and in euro.
    void seitenGleich()
    {
        // A one-sided line has nothing to compare here; whether it balances shows only in the
        // voucher as a whole.
        if (!soll || !haben)
            return;
        auto s = schreibGruppe(*soll, "Netto_KB");
        s->Addition(schreibGruppe(*soll, "Mwst_KB").get());
        auto h = schreibGruppe(*haben, "Netto_KB");
        h->Addition(schreibGruppe(*haben, "Mwst_KB").get());
        if (s->InternBetragPri() != h->InternBetragPri() || s->InternBetragEuro() != h->InternBetragEuro())
            throw EBelegNichtAusgeglichen(QStringLiteral("%1: Soll %2 und Haben %3 der Journalzeile sind nicht gleich!")
                                              .arg(kopfText(), BetragString(s->LBetragPrimaer()), BetragString(h->LBetragPrimaer())));
    }
    QString kopfText()
    {
        TJournalHeader h;
        kopf->AssignTo(&h);
        return h.IdText();
    }

    // The counter movement of the voucher: the opposite main movement of its first line.
    SchreibBewegung gegenKonto(TBaseKontoBewegung& m)
    {
        TBaseJournalZeile erste;
        erste.GetPB()->SetStatusFilter({4, 9});
        // Main sort and ID are 0 in the key and no stored line has sort 0 (see BeforeInsert), so
        // the first record found from there on is the voucher's first line. The key also asks for
        // unprocessed lines only.
        erste.SetKeyErfassungsjournal_Alle(false, kopf->fBuchungsjahr_ID, kopf->LJournalart_Nr(), kopf->fID, 0, 0);
        erste.GetPB()->Get(9);
        if (erste.GetPB()->status() != 0 || erste.fJouHead_ID != kopf->fID)
            return nullptr;
        TBaseKontoBewegung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyRJournal_Zeile(erste.fID);
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fJouZeile_ID == erste.fID; r.GetPB()->Next())
            if (r.LBuchungstyp_Nr() == btHaupt && bool(r.fSollbuchung) != bool(m.fSollbuchung)) {
                // Read into a record of its own, positioned, so that it can be updated.
                SchreibBewegung c = JournalBewegungKopie(r);
                c->SetKeyID(r.fID);
                c->GetPB()->Curr();
                return c;
            }
        return nullptr;
    }

    // A movement on a collective VAT account is itself the tax: its amount is VAT.
    bool steuerbuchungInit(TBaseKontoBewegung& k, TBaseKontoBewegung* gg, bool isSplit)
    {
        auto konto = kontoLesen(k.fKonto_ID);
        if (!konto)
            return false;
        TBaseMwstSammelkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyRSachkonto(konto->fSachkonto_ID);
        s.GetPB()->Get(9);
        if (s.GetPB()->status() != 0 || s.fSachkonto_ID != konto->fSachkonto_ID)
            return false;
        // A payment of the tax to the tax office is no tax booking.
        TBaseHausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        hf.SetKeyRNation(s.fNation_ID);
        hf.GetPB()->Get(9);
        if (hf.GetPB()->status() == 0 && hf.fNation_ID == s.fNation_ID && hf.fSachkonto_ID != 0) {
            auto ggKonto = schreibIstSach(gg) ? kontoLesen(gg->fKonto_ID) : nullptr;
            if ((ggKonto && ggKonto->fSachkonto_ID == hf.fSachkonto_ID) || konto->fSachkonto_ID == hf.fSachkonto_ID) {
                // One of the two accounts is the tax office's own G/L account, so this is a
                // payment of tax and not a tax booking. The VAT fields are cleared, otherwise
                // later steps would derive tax from the payment.
                k.SMwst_Art_Nr(maKeine);
                k.fMwst_Prozent = Currency();
                k.fUVA_Detail_ID = 0;
                k.fMwst_Hausf_ID = 0;
                return false;
            }
        }
        // For the VAT return the tax belongs to the account it was charged on, which is the
        // counter account; without one the movement's own account stands in.
        k.fUVA_Konto_ID = gg && gg->fKonto_ID != 0 ? gg->fKonto_ID : k.fKonto_ID;
        nettoAlsSteuer(k);
        // In a split the counter movement belongs to another line and keeps its amounts.
        if (!isSplit && gg)
            nettoAlsSteuer(*gg);
        return true;
    }
    // The amount of a tax booking is entered as net but is all VAT: net 20 and VAT 0 become net 0
    // and VAT 20. Amounts that already have a VAT part stay, so a second call from the other side
    // changes nothing.
    static void nettoAlsSteuer(TBaseKontoBewegung& k)
    {
        k.SBetragstyp_Nr(btMwst);
        auto mwst = schreibGruppe(k, "Mwst_KB");
        auto netto = schreibGruppe(k, "Netto_KB");
        if (mwst->CompareAllZero() && !netto->CompareAllZero()) {
            schreibGruppeSpeichern(k, "Mwst_KB", *netto);
            netto->SetZero();
            schreibGruppeSpeichern(k, "Netto_KB", *netto);
        }
    }
    // Tries both sides when both were given. steuerbuchungInit stands to the left of || so that it
    // runs even if the first side already qualified: besides answering, it changes the movement.
    bool istSteuerbuchung(TBaseKontoBewegung& k, TBaseKontoBewegung* gg, bool isSplit)
    {
        bool ergebnis = schreibIstSach(&k) && steuerbuchungInit(k, gg, isSplit);
        if (!isSplit && schreibIstSach(gg))
            ergebnis = steuerbuchungInit(*gg, &k, isSplit) || ergebnis;
        return ergebnis;
    }

    bool eaUebernahme() const { return z.FEAUebernahme_Ausgleich || kopf->LQuelle() == QStringLiteral("EAOP_Ueb"); }

    // Received consideration stays with a Swiss tax office, or where the office counts it so
    // from 2013 on; otherwise the agreed version applies.
    bool vereinbartRegel(TBaseKontoBewegung& m)
    {
        // With this override the caller's VAT version stands, and the rule turns nothing into
        // agreed consideration.
        if (z.overrideUstVersion)
            return false;
        auto hf = schreibLesen<THausfinanzamt>(m.fMwst_Hausf_ID);
        if (!hf)
            return true;
        auto nation = stamm<TBaseNation>(hf->fNation_ID);
        if (nation && nation->LInterne_Zuordnung_Nr() == lrSchweiz)
            return false;
        TBaseHausfinanzamtBJ* bj = hf->BJDaten(int32_t(kopf->fBuchungsjahr_ID));
        const bool regel2013 = bj && bj->fUSTVereinnahmt_2013 && m.LBelegdatum() >= TDateTime::EncodeDate(2013, 1, 1);
        return !regel2013;
    }

    // Needs both an exemption date of the tax office not later than the first day of the VAT
    // period and the exemption mark on the G/L account. An exemption from 1 April 2024 covers
    // period 202404; one from 15 April does not, because the period counts as 1 April. Callers
    // pass the main movement rather than its tax movement, since the mark is that of the booked
    // account.
    bool istKammerumlagebefreit(TBaseKontoBewegung& m)
    {
        auto hf = stamm<TBaseHausfinanzamt>(m.fMwst_Hausf_ID);
        if (!hf || hf->LKU_Befreiung_Ab() == TDateTime(NullDateTime) || m.fMwst_Periode == 0)
            return false;
        TDateTime periode;
        if (!TDateTime::TryEncodeDate(m.fMwst_Periode / 100, m.fMwst_Periode % 100, 1, periode) || hf->LKU_Befreiung_Ab() > periode)
            return false;
        auto k = kontoLesen(m.fKonto_ID);
        auto sk = k ? stamm<TSachkonto>(k->fSachkonto_ID) : nullptr;
        return sk && sk->fKammerumlagebefreit;
    }

    // The intermediate account of a tax office (as account id) for input or output tax.
    int32_t zwischenkonto(int32_t hausfinanzamtID, bool vst)
    {
        auto hf = schreibLesen<THausfinanzamt>(hausfinanzamtID);
        const int32_t sach = hf ? int32_t(vst ? hf->fVST_Zwischenkonto_ID : hf->fUST_Zwischenkonto_ID) : 0;
        const int32_t konto = sach != 0 ? schreibKontoVonSachkonto(sach) : 0;
        if (konto == 0)
            throw Exception((vst ? QStringLiteral("Vst-Zwischenkonto in ") : QStringLiteral("Ust-Zwischenkonto in "))
                            + (hf ? hf->IdText() : QString()) + QStringLiteral(" fehlt!"));
        return konto;
    }

    // Pre-notes the tax on an intermediate account while the real account is remembered.
    void steuerVormerkenUmbuchen(TBaseKontoBewegung& t)
    {
        int32_t ok = 0;
        const int32_t r = stVormerken(t, ok);
        // Two ways lead to the pre-note. Either the answer is 0 or 1 and equals ok, or no explicit
        // request was made and a suitable tax of the received version falls due at payment. A line
        // that is itself a tax booking cannot take the second way.
        const bool weiter = ((r == 0 || r == 1) && r == ok)
            || ((r == -1 || r > 1) && !steuerbuchung && t.LUST_Version_Nr() == uvVereinnahmt
                && t.LSteuerUndEA_Nr() == seaBeiZahlung && ok == 1);
        if (!weiter)
            return;
        const int32_t zwischen = ovrMwstEvidenz ? int32_t(ovrMwstEvidenz->fID)
                                                : zwischenkonto(t.fMwst_Hausf_ID, t.LMwst_Art_Nr() == maVorsteuer);
        // The real account is saved before it is overwritten; the other order would lose it. The
        // display shows it in brackets from then on.
        t.fVormerk_Konto_ID = t.fKonto_ID;
        t.fKonto_ID = zwischen;
        t.SKontoart_Nr(kaSachkonto);
        t.fUVA_Konto_ID = 0;
    }

    // Writes the tax of a net G/L movement as a movement of its own on the collective VAT account.
    // A gross movement is passed over, so the caller has to turn it net first. The order is fixed:
    // find the account, copy the movement, settle the VAT version, pre-note, insert, and last the
    // transfer of received consideration, which starts from the finished tax movement.
    void steuerbewegungAnlegen(TBaseKontoBewegung& m, TBaseKontoBewegung* other)
    {
        if (m.LMwst_Art_Nr() == maKeine || m.LBetragstyp_Nr() != btNetto)
            return;
        auto detail = stamm<TBaseUVADetail>(m.fUVA_Detail_ID);
        if (!detail)
            throw Exception(QStringLiteral("UVA-Detail Fehlt!"));
        if (schreibSteuerfrei(detail->LSteuer_Art_Nr())) {
            steuerfreiAbschliessen(m, *detail, other);
            return;
        }
        // A movement without a VAT area borrows that of its G/L account. This has to happen before
        // the copy for the account search below is made, as that copy would otherwise go without
        // one.
        if (m.fMwst_Bereich_ID == 0) {
            if (auto k = kontoLesen(m.fKonto_ID))
                if (auto sk = stamm<TSachkonto>(k->fSachkonto_ID))
                    m.fMwst_Bereich_ID = sk->fMwst_Bereich_ID;
        }
        TKontoBewegung suche;
        m.AssignTo(&suche);
        auto sammel = suche.LMwst_Sammelkonto();
        const int32_t sammelKonto = sammel ? schreibKontoVonSachkonto(sammel->fSachkonto_ID) : 0;
        if (sammelKonto == 0) {
            auto hf = stamm<TBaseHausfinanzamt>(m.fMwst_Hausf_ID);
            auto b = stamm<TBaseMwstBereich>(m.fMwst_Bereich_ID);
            throw Exception(QStringLiteral("Steuer-Sammelkonto nicht definiert? %1 %2 %3")
                                .arg(hf ? hf->LNation_Code() : QString(), b ? QString::number(b->fCode) : QString(),
                                     schreibEnumKurz(detail->fSteuer_Art_ID)));
        }
        // The tax movement starts as a copy, so currency, amounts, side and VAT fields carry over.
        // Goods group, WEB number and OeNB fields are cleared because they belong to the main
        // movement and would stand in the line twice.
        SchreibBewegung t = JournalBewegungKopie(m);
        t->fVormerk_Konto_ID = 0;
        t->fOeNB_Leistungsart_ID = 0;
        t->fOeNB_Leist_Nation_ID = 0;
        t->SBuchungstyp_Nr(btSteuer);
        t->fWarengruppe_ID = 0;
        t->fWEB_Nummer = 0;
        t->fKonto_ID = sammelKonto;
        t->SKontoart_Nr(kaSachkonto);
        // Points back to the account that was taxed. steuerVormerkenUmbuchen clears this link when
        // it parks the tax.
        t->fUVA_Konto_ID = m.fKonto_ID;
        t->SBetragstyp_Nr(btMwst);
        periodeVorbelegen(*t);
        uidPeriodeSetzen(*t);
        // Comes before the pre-note, which reads the VAT version settled here.
        const bool vst = steuerVersionSetzen(*t, *detail, other);
        steuerVormerkenUmbuchen(*t);
        t->fKammerumlagebefreit = istKammerumlagebefreit(m);
        t->GetPB()->Insert();
        // Tax of the agreed version gets no transfer: the called method checks the version itself
        // and returns.
        if (m.LSteuerUndEA_Nr() == seaNormal)
            vereinnahmtUmbuchungAnlegen(*t, vst, false);
    }

    // The nation of a tax office; none without office.
    TBaseNation* hausfinanzamtNation(int32_t hausfinanzamtID)
    {
        auto hf = stamm<TBaseHausfinanzamt>(hausfinanzamtID);
        return hf ? stamm<TBaseNation>(hf->fNation_ID) : nullptr;
    }
    // The delivery-kind helper is one object shared by the whole program. Both nations and the
    // document date must be set right before a question, or it would answer for the movement asked
    // about before.
    void lieferartHlpSetzen(TBaseKontoBewegung& m, TBaseKontoBewegung* other)
    {
        TLieferartHlp* hlp = glbLieferartHlp();
        auto hfNation = hausfinanzamtNation(m.fMwst_Hausf_ID);
        hlp->SetHausfinanzamt_Nation(hfNation);
        auto mwstNation = stamm<TBaseNation>(m.fMwst_Nation_ID);
        hlp->SetMwst_Nation(mwstNation, TLieferartHlp::GetIstPrivat(&m, other));
        hlp->SetBelegdatum(kopf->LBelegdatum());
    }
    static bool kuSelbstberechnet(TKUUIDLieferart ku) { return ku != lkOhne && ku != lkWarenlieferung && ku != lkSteuerfreie; }

    // A tax-free movement writes no tax movement; it settles its VAT version and may still move
    // a received consideration onto the intermediate account.
    void steuerfreiAbschliessen(TBaseKontoBewegung& m, TBaseUVADetail& detail, TBaseKontoBewegung* other)
    {
        int32_t ok = 0;
        const int32_t r = stVormerken(m, ok);
        // A pre-noted movement keeps its VAT version and only loses its account for the VAT
        // return. The movement was inserted before this method is reached, so changes here need an
        // Update.
        if (((r == 0 || r == 1) && r == ok)
            || (r == -1 && ok == 1 && !steuerbuchung && m.LUST_Version_Nr() == uvVereinnahmt && m.LSteuerUndEA_Nr() == seaBeiZahlung)) {
            m.fUVA_Konto_ID = 0;
            m.GetPB()->Update();
            return;
        }
        auto vereinbaren = [&m] {
            m.SUST_Version_Nr(uvVereinbart);
            m.GetPB()->Update();
        };
        bool zm = false;
        bool nurUmbuchung = false;
        if (m.LUST_Version_Nr() == uvVereinnahmt && other) {
            if (schreibIstSach(other))
                vereinbaren();
            else {
                lieferartHlpSetzen(m, other);
                // Swiss offices and the 2013 rule keep the received consideration.
                if (!z.overrideUstVersion && vereinbartRegel(m) && other->LKontoart_Nr() == kaLieferantenkonto) {
                    vereinbaren();
                    nurUmbuchung = true;
                }
            }
        } else if (m.LUST_Version_Nr() == uvVereinnahmt && vereinbartRegel(m) && m.LMwst_Art_Nr() != maUmsatzsteuer)
            vereinbaren();
        // zm remembers that the delivery kind carries a mark for the VAT ID report. It is handed
        // on as ohneZM, which empties the reporting period of the transfer, so that the transfer
        // does not carry the period a second time.
        if (!nurUmbuchung && !z.overrideUstVersion && m.LMwst_Art_Nr() == maUmsatzsteuer && m.fMwst_Hausf_ID != 0) {
            const TSteuerkontoart sa = detail.LSteuer_Art_Nr();
            const TKUUIDLieferart ku = m.LKU_UID_Lieferart_Nr();
            if ((sa == suSteuerfrei || sa == suNichtSteuerbar) && kuSelbstberechnet(ku))
                vereinbaren();
            lieferartHlpSetzen(m, other);
            zm = !glbLieferartHlp()->KULieferartInfo(ku, &detail).ZMKennzeichen.isEmpty();
        }
        if (m.LSteuerUndEA_Nr() == seaNormal)
            vereinnahmtUmbuchungAnlegen(m, m.LMwst_Art_Nr() != maUmsatzsteuer, zm);
    }

    // Reverse charge: an input-tax purchase whose delivery kind carries a counter VAT detail owes
    // the same tax as output tax, on the collective account of that detail. True when the input
    // tax itself may be deducted (the movement then counts as net).
    bool gegenUVADetailAnlegen(TBaseKontoBewegung& m)
    {
        // The voucher named in a refusal; built only for one.
        auto kontext = [&] {
            QString text = QStringLiteral("\r\n(") + FormatDateTime(QStringLiteral("dd.mm.yyyy"), kopf->LBelegdatum());
            auto art = stamm<TBaseBelegart>(kopf->fBelegart_ID);
            TJournalHeader h;
            kopf->AssignTo(&h);
            text += QLatin1Char(' ') + (art ? art->LBezeichnung() : QString()) + QLatin1Char(' ') + h.LBelegnummer();
            for (TBaseKontoBewegung* b : {&m, aktuellerGegen})
                if (b)
                    if (auto k = kontoLesen(b->fKonto_ID))
                        text += QLatin1Char(' ') + k->LKtonr();
            return text + QLatin1Char(')');
        };
        auto detail = stamm<TBaseUVADetail>(m.fUVA_Detail_ID);
        if ((schreibIstSach(&m) && m.LMwst_Art_Nr() == maKeine) || (detail && schreibSteuerfrei(detail->LSteuer_Art_Nr()))) {
            // A tax-free movement that is not net must have no VAT: an amount of 100 with VAT of
            // 20 on a tax-free detail is refused, with voucher and accounts named in the message.
            if (m.LMwst_Art_Nr() != maKeine && m.LBetragstyp_Nr() != btNetto && m.fWaehrung_1_ID != 0
                && !schreibGruppe(m, "Mwst_KB")->CompareAllZero())
                throw EValidationViolation(QStringLiteral("Steuerfreie Buchung mit Mwst-Betrag ungleich 0,00 nicht erlaubt!") + kontext());
            if (m.LMwst_Art_Nr() != maKeine)
                m.fUVA_Konto_ID = m.fKonto_ID;
        }
        if (!schreibIstSach(&m) || m.LMwst_Art_Nr() != maVorsteuer || !detail)
            return false;
        lieferartHlpSetzen(m, aktuellerGegen);
        const TLieferartHlpInfo info = glbLieferartHlp()->LILieferartInfo(m.LLI_UID_Lieferart_Nr(), detail);
        if (!info.GegenUVADetail)
            return false;
        // Both IDs are kept as values, so nothing further down depends on the pointer from the
        // shared helper.
        const int32_t gegenDetailID = info.GegenUVADetail->fID;
        const int32_t gegenArtID = info.GegenUVADetail->fSteuer_Art_ID;
        TBaseKontoBewegung* other = aktuellerGegen;

        SchreibBewegung g = JournalBewegungKopie(m);
        g->fWarengruppe_ID = 0;
        g->fWEB_Nummer = 0;
        g->fOeNB_Leistungsart_ID = 0;
        g->fOeNB_Leist_Nation_ID = 0;
        // The owed tax stands opposite the purchase. For a debit of 100 with VAT of 20 this
        // movement credits 20 as output tax, and steuerbewegungAnlegen later debits 20 as input
        // tax, so the two cancel out in the voucher.
        g->fSollbuchung = !m.fSollbuchung;
        g->SBuchungstyp_Nr(btSteuer);
        // The account named for the VAT return is that of the purchase when there is no counter
        // side or the client setting asks for it, otherwise that of the counter side.
        const bool uvaKontoEigenes = !other || (MandantDivEinstellung && MandantDivEinstellung->LUSTUVAKonto_IstNichtLieferant());
        g->fUVA_Konto_ID = uvaKontoEigenes ? m.fKonto_ID : other->fKonto_ID;
        g->fUVA_Detail_ID = gegenDetailID;
        g->SMwst_Art_Nr(maUmsatzsteuer);
        {
            TKontoBewegung suche;
            g->AssignTo(&suche);
            auto sammel = suche.LMwst_Sammelkonto();
            const int32_t sammelKonto = sammel ? schreibKontoVonSachkonto(sammel->fSachkonto_ID) : 0;
            if (sammelKonto == 0)
                throw Exception(QStringLiteral("Umsatzsteuerkonto für ") + schreibEnumLang(gegenArtID) + QStringLiteral(" fehlt! ") + kontext());
            g->fKonto_ID = sammelKonto;
            g->SKontoart_Nr(kaSachkonto);
        }
        // The copy still holds both amount groups; the VAT type makes only the VAT count as its
        // account amount.
        g->SBetragstyp_Nr(btMwst);
        g->fMitGegenUVADetail = true;
        steuerVormerkenUmbuchen(*g);
        g->fKammerumlagebefreit = istKammerumlagebefreit(m);
        g->GetPB()->Insert();

        // The purchase itself is not stored yet: bewegungSchreiben inserts it after this method
        // returns, so these marks need no Update.
        m.fMitGegenUVADetail = true;
        m.fUVA_Konto_ID = 0;

        bool vereinbart = false;
        bool zm = false;
        if (other) {
            if (!z.overrideUstVersion && other->LKontoart_Nr() == kaLieferantenkonto) {
                const TLIUIDLieferart li = m.LLI_UID_Lieferart_Nr();
                // For a vendor a transfer remains possible only when the office follows received
                // consideration and the delivery kind is none, acquisition, tax-free or not
                // taxable.
                vereinbart = vereinbartRegel(m) || (li != llOhne && li != llErwerb && li != llSteuerfreie && li != llNichtSteuerbar);
            } else if (!z.overrideUstVersion && other->LKontoart_Nr() == kaKundenkonto) {
                zm = true;
                const TSteuerkontoart sa = detail->LSteuer_Art_Nr();
                if ((sa == suSteuerfrei || sa == suNichtSteuerbar) && kuSelbstberechnet(m.LKU_UID_Lieferart_Nr())) {
                    zm = false;
                    vereinbart = true;
                }
            }
        } else
            vereinbart = true;
        // The agreed version only keeps the transfer from being written; G keeps m's version.
        if (other && !schreibIstSach(other) && m.LSteuerUndEA_Nr() == seaNormal && !vereinbart)
            vereinnahmtUmbuchungAnlegen(*g, false, zm);

        // Only a counter side given to DoAdd is adjusted here. One read from the voucher is
        // brought into line by splitGegenbuchungAnpassen once the movement is written.
        if (other && gegenGegeben) {
            other->SBetragstyp_Nr(btNetto);
            if (schreibIstSach(other)) {
                other->fUVA_Detail_ID = 0;
                other->fMwst_Bereich_ID = 0;
                other->SMwst_Art_Nr(maKeine);
            } else {
                other->fUVA_Detail_ID = gegenDetailID;
                other->fMwst_Bereich_ID = g->fMwst_Bereich_ID;
                other->SMwst_Art_Nr(maUmsatzsteuer);
            }
            // A counter side with ID 0 is still to be written and takes the new values along in
            // its own insert. One already stored is updated, and with it the collective movement,
            // which was copied from it earlier with the old amount type.
            if (other->fID != 0) {
                other->GetPB()->Update();
                TBaseKontoBewegung p;
                p.GetPB()->SetStatusFilter({4, 9});
                p.SetKeyRJournal_Zeile(z.fID);
                for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.fJouZeile_ID == z.fID; p.GetPB()->Next())
                    if (p.LBuchungstyp_Nr() == btPersonen && bool(p.fSollbuchung) == bool(other->fSollbuchung)) {
                        if (p.LBetragstyp_Nr() != btNetto) {
                            SchreibBewegung c = JournalBewegungKopie(p);
                            c->SetKeyID(p.fID);
                            c->GetPB()->Curr();
                            c->SBetragstyp_Nr(btNetto);
                            c->GetPB()->Update();
                        }
                        break;
                    }
            }
        }
        // False leaves the purchase gross: a tax that may not be deducted remains part of the
        // expense.
        return !m.fNichtVstAbzugsberch && detail->LSteuer_Art_Nr() != svNichtVSTabzugsb;
    }

    // Received consideration: the VAT waits on the tax office's intermediate account until the
    // payment, in a line of its own.
    void vereinnahmtUmbuchungAnlegen(TBaseKontoBewegung& m, bool vst, bool ohneZM)
    {
        // Writes an extra line with two main movements that shift the tax from its own account to
        // the intermediate account. Only tax of the received version is moved, and none during a
        // takeover of older data.
        if (m.LUST_Version_Nr() != uvVereinnahmt || DosUebernahmeGestartet || m.fWaehrung_1_ID == 0)
            return;
        const int32_t zwischen = zwischenkonto(m.fMwst_Hausf_ID, vst);
        TJournalHeader h;
        kopf->AssignTo(&h);
        TJournalZeile zeile;
        z.AssignTo(&zeile);
        // AssignTo brought along the ID of the line being written; 0 makes this one a new line.
        zeile.fID = 0;
        zeile.SBuchungstext(QStringLiteral("autom. ") + (vst ? QStringLiteral("Vst") : QStringLiteral("Ust"))
                            + QStringLiteral(" auf Zwischenkonto"));
        // A split number of its own keeps the transfer out of the split group being written, since
        // splitPersonAnpassen adds up movements by that number.
        zeile.finSplitt_Nummer = h.LastInSplitNr() + 1;
        zeile.GetPB()->Insert();
        SchreibBewegung a = JournalBewegungKopie(m);
        a->fJouZeile_ID = zeile.fID;
        a->fOeNB_Leistungsart_ID = 0;
        a->fOeNB_Leist_Nation_ID = 0;
        if (ohneZM)
            a->fUID_Periode = 0;
        a->SBuchungstyp_Nr(btHaupt);
        // The mark by which UpdateVereinnahmtOPHeader finds this movement later. The opposite
        // movement, copied from this one, has it taken off again.
        a->fVereinnahmt_Umb = true;
        a->SBetragstyp_Nr(btMwst);
        // The negated amounts undo the tax on its own account while the side stays the same.
        // Output tax of 20 in credit gets a credit of -20 there; the opposite movement is a debit
        // of -20 on the intermediate account, which amounts to a credit of 20 waiting for the
        // payment.
        for (const char* gruppe : {"Netto_KB", "Mwst_KB"}) {
            auto b = schreibGruppe(*a, gruppe);
            b->Multiplikation(-1.0, false);
            schreibGruppeSpeichern(*a, gruppe, *b);
        }
        SchreibBewegung b = JournalBewegungKopie(*a);
        b->fSollbuchung = !a->fSollbuchung;
        b->fKonto_ID = zwischen;
        b->SKontoart_Nr(kaSachkonto);
        a->fUVA_Konto_ID = zwischen;
        b->fUVA_Konto_ID = 0;
        b->fVereinnahmt_Umb = false;
        b->fUVA_Detail_ID = 0;
        b->SMwst_Art_Nr(maKeine);
        b->fMwst_Hausf_ID = 0;
        if (aktuellerGegen && aktuellerGegen->LKU_UID_Lieferart_Nr() != lkOhne) {
            // A missing VAT id stays empty and is reported, never made up.
            if (aktuellerGegen->LUIDNR().isEmpty())
                schreibLog(QStringLiteral("Achtung: UID-Nummer fehlt bei Umbuchung auf Zwischenkonto. ") + kopfText(), 6);
            b->SUIDNR(aktuellerGegen->LUIDNR());
            b->SKU_UID_Lieferart_Nr(aktuellerGegen->LKU_UID_Lieferart_Nr());
            b->fMwst_Nation_ID = aktuellerGegen->fMwst_Nation_ID;
            b->fMwst_Hausf_ID = a->fMwst_Hausf_ID;
        }
        a->GetPB()->Insert();
        b->GetPB()->Insert();
    }

    // The VAT version of a tax movement: a counter G/L account or an agreed-version office makes
    // it agreed consideration.
    // Returns whether the received-consideration transfer goes through the input-tax side.
    bool steuerVersionSetzen(TBaseKontoBewegung& t, TBaseUVADetail& detail, TBaseKontoBewegung* other)
    {
        // Decides by the counter side. A G/L account always makes it agreed. With a customer or
        // vendor, the office rule does so for input tax, and self-assessed delivery kinds do so
        // unless overridden. Without a counter side the office rule does so for everything but
        // output tax. The version is only ever turned to agreed here, not back to received.
        const TMwstart art = t.LMwst_Art_Nr();
        bool vereinbart = false;
        if (other && schreibIstSach(other))
            vereinbart = true;
        else if (other) {
            vereinbart = vereinbartRegel(t) && art == maVorsteuer;
            if (!z.overrideUstVersion) {
                const TSteuerkontoart sa = detail.LSteuer_Art_Nr();
                const TKUUIDLieferart ku = t.LKU_UID_Lieferart_Nr();
                const TLIUIDLieferart li = t.LLI_UID_Lieferart_Nr();
                if (art == maUmsatzsteuer && (sa == suSteuerfrei || sa == suNichtSteuerbar) && ku != lkOhne
                    && ku != lkWarenlieferung && ku != lkSteuerfreie)
                    vereinbart = true;
                if (t.fMitGegenUVADetail && li != llOhne && li != llErwerb && li != llSteuerfreie && li != llNichtSteuerbar)
                    vereinbart = true;
            }
        } else
            vereinbart = vereinbartRegel(t) && art != maUmsatzsteuer;
        if (vereinbart)
            t.SUST_Version_Nr(uvVereinbart);
        // With a G/L counter side the answer has no effect, because the version is agreed by now
        // and the transfer ends at its first test.
        if (other && schreibIstSach(other))
            return true;
        return other ? art != maUmsatzsteuer : art == maVorsteuer;
    }

    // A domestic customer sale with output tax but no VAT is worth a warning; the booking goes on.
    void inlaenderNullWarnung(TBaseKontoBewegung& m, TBaseKontoBewegung* other)
    {
        if (!schreibIstSach(&m) || m.LMwst_Art_Nr() != maUmsatzsteuer || !other || other->LKontoart_Nr() != kaKundenkonto)
            return;
        auto hf = stamm<TBaseHausfinanzamt>(m.fMwst_Hausf_ID);
        if (!hf || hf->fNation_ID != other->fMwst_Nation_ID || m.fWaehrung_1_ID == 0 || !schreibGruppe(m, "Mwst_KB")->CompareAllZero())
            return;
        const Currency netto = schreibGruppe(m, "Netto_KB")->LBetragPrimaer();
        const Currency prozent = m.fMwst_Prozent;
        // Too small to be taxed: a net of 0.02 at 20 percent gives 0.004, which rounds to zero. A
        // net of zero or below leaves here as well when a percentage is set.
        if (prozent != Currency() && RoundExtC(netto * prozent / Currency(100), 2) <= Currency())
            return;
        if ((netto < Currency() ? -netto : netto) <= kleinstBetrag)
            return;
        auto detail = schreibLesen<TUVADetail>(m.fUVA_Detail_ID);
        if (detail && (detail->LSteuer_Art_Nr() == suSteuerfrei || detail->LSteuer_Art_Nr() == suNichtSteuerbar))
            return;
        schreibLog(QStringLiteral("Achtung: Inländer wurde mit Umsatzsteuer 0 % (") + (detail ? detail->IdText() : QString())
                       + QStringLiteral(") gebucht. ") + kopfText(),
                   6);
    }
    // 3000 raw is 0.30 of the primary currency. Net amounts up to that size, of either sign, give
    // no warning.
    static constexpr Currency kleinstBetrag = Currency::FromRaw(3000);

    // Inserts the current movement; a gross movement's VAT may go onto the given VAT evidence
    // account, or a VAT evidence line may follow.
    // A G/L movement whose tax is neither the booking itself nor barred from deduction.
    bool steuerAbziehbar(TBaseKontoBewegung& m)
    {
        // A missing VAT detail does not count as barred from deduction, so the movement goes on to
        // steuerbewegungAnlegen, which raises for it.
        if (steuerbuchung || z.fIstAutoSteuerbuchung)
            return false;
        auto detail = stamm<TBaseUVADetail>(m.fUVA_Detail_ID);
        return !(detail && (m.fNichtVstAbzugsberch || detail->LSteuer_Art_Nr() == svNichtVSTabzugsb));
    }
    // A taxed gross G/L movement turns net once written: its tax becomes a movement of its own.
    bool wirdNetto(TBaseKontoBewegung& m)
    {
        return schreibIstSach(&m) && m.LBetragstyp_Nr() == btBrutto && m.LMwst_Art_Nr() != maKeine && steuerAbziehbar(m);
    }

    // Stores one main movement with what has to surround it. The reverse-charge counter tax and
    // the evidence account come before the insert, because both change the movement. VAT that goes
    // to a given evidence account follows afterwards, either within this line or in a line of its
    // own.
    void bewegungSchreiben(TBaseKontoBewegung& m, bool nurEineSeite)
    {
        inlaenderNullWarnung(m, aktuellerGegen);
        if (schreibIstSach(&m)) {
            umkehrNetto = !steuerbuchung && !z.fIstAutoSteuerbuchung && gegenUVADetailAnlegen(m);
            if (umkehrNetto)
                m.SBetragstyp_Nr(btNetto);
            m.fVormerk_Konto_ID = 0;
            evidenzkontoSetzen(m);
        }
        int32_t ok = 0;
        int32_t r = stVormerken(m, ok);
        // The VAT is split off within this line: with an evidence account and no separate counter
        // movement, a gross movement of 100 plus 20 is stored as net 100, and a tax movement of 20
        // goes to the evidence account.
        const bool bruttoTeilen = r == 0 && m.LBetragstyp_Nr() == btBrutto && m.fWaehrung_1_ID != 0
            && !schreibGruppe(m, "Mwst_KB")->CompareAllZero() && schreibIstSach(&m) && ovrMwstEvidenz && (!ggKto || ggKto == &m);
        // Without an evidence account nothing after the insert needs the gross row: the movement
        // that would turn net a moment later is written net at once.
        sofortNetto = !bruttoTeilen && !ovrMwstEvidenz && wirdNetto(m);
        if (bruttoTeilen || sofortNetto)
            m.SBetragstyp_Nr(btNetto);
        m.GetPB()->Insert();
        if (bruttoTeilen) {
            SchreibBewegung e = JournalBewegungKopie(m);
            e->fKonto_ID = ovrMwstEvidenz->fID;
            e->SKontoart_Nr(kaSachkonto);
            e->fOeNB_Leistungsart_ID = 0;
            e->fOeNB_Leist_Nation_ID = 0;
            e->SBuchungstyp_Nr(btSteuer);
            e->SBetragstyp_Nr(btMwst);
            e->fWarengruppe_ID = 0;
            e->fWEB_Nummer = 0;
            e->fKammerumlagebefreit = istKammerumlagebefreit(m);
            e->GetPB()->Insert();
            m.GetPB()->Update();
            return;
        }
        r = stVormerken(m, ok);
        // From here on the VAT would get a line of its own. That needs a counter movement named by
        // the caller, since evidenzZeileSchreiben starts from a copy of it.
        if (r != 0 || !ovrMwstEvidenz || !ggKto || (!m.fMitGegenUVADetail && !nurEineSeite) || m.fWaehrung_1_ID == 0)
            return;
        if (m.fMitGegenUVADetail && istBereichEvidenzkonto(int32_t(ovrMwstEvidenz->fSachkonto_ID)))
            return;
        evidenzZeileSchreiben(m);
    }

    // Cash basis: a movement taxed at payment waits on the evidence account of the customer's or
    // vendor's area, remembering its own account.
    void evidenzkontoSetzen(TBaseKontoBewegung& m)
    {
        if (steuerbuchung || m.LUST_Version_Nr() != uvVereinnahmt || m.LSteuerUndEA_Nr() == seaNormal || m.fWaehrung_1_ID == 0)
            return;
        // The area comes from the customer or vendor on the counter side, or else from the account
        // of the original open item being paid. Without an area, or without a suitable evidence
        // account in it, the movement stays on its own account.
        int32_t bereichID = 0;
        if (schreibIstPerson(aktuellerGegen)) {
            if (auto k = schreibLesen<TBaseKonto>(aktuellerGegen->fKonto_ID, &TBaseKonto::SetKeyKonto_ID))
                bereichID = schreibBereichVon(*k);
        } else if (auto op = schreibLesen<TBaseOPHeader>(m.fSteuerEA_Orig_OP_ID)) {
            if (auto k = schreibLesen<TBaseKonto>(op->fKonto_ID, &TBaseKonto::SetKeyKonto_ID))
                bereichID = schreibBereichVon(*k);
        }
        auto bereich = stamm<TBaseBereich>(bereichID);
        if (!bereich)
            return;
        const auto netto = schreibGruppe(m, "Netto_KB");
        // The foreign part if there is one, otherwise the euro part, made negative for a credit. A
        // credit of 50 gives -50.
        Currency v = netto->InternBetragF() != Currency() ? netto->InternBetragF() : netto->InternBetragEuro();
        if (!m.fSollbuchung)
            v = -v;
        auto konto = kontoLesen(m.fKonto_ID);
        auto sk = konto ? stamm<TSachkonto>(konto->fSachkonto_ID) : nullptr;
        if (!sk)
            return;
        int32_t evidenz;
        // Balance-sheet accounts go by the sign, so the -50 above lands on the liability evidence
        // account. Other accounts go by the kind of VAT, and by the sign only when they have none.
        if (sk->LArt_Nr() == saBestand)
            evidenz = v >= Currency() ? bereich->fAktiv_Evidenz_Kto_ID : bereich->fPassi_Evidenz_Kto_ID;
        else if (m.LMwst_Art_Nr() == maVorsteuer)
            evidenz = bereich->fAufw_Evidenz_Kto_ID;
        else if (m.LMwst_Art_Nr() == maUmsatzsteuer)
            evidenz = bereich->fErl_Evidenz_Kto_ID;
        else
            evidenz = v >= Currency() ? bereich->fErl_Evidenz_Kto_ID : bereich->fAufw_Evidenz_Kto_ID;
        const int32_t evidenzKonto = evidenz != 0 ? schreibKontoVonSachkonto(evidenz) : 0;
        if (evidenzKonto == 0)
            return;
        m.fVormerk_Konto_ID = m.fKonto_ID;
        m.fKonto_ID = evidenzKonto;
    }

    // Asks whether any area uses the account for expense or revenue evidence; the asset and
    // liability evidence accounts do not count. All areas have to be walked, as the account could
    // belong to each of them.
    bool istBereichEvidenzkonto(int32_t sachkontoID)
    {
        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (sachkontoID != 0 && (b.fAufw_Evidenz_Kto_ID == sachkontoID || b.fErl_Evidenz_Kto_ID == sachkontoID))
                return true;
        return false;
    }

    // The VAT of the movement moves from the contra movement onto the evidence account, in a line
    // of its own.
    void evidenzZeileSchreiben(TBaseKontoBewegung& m)
    {
        // The new movement copies the contra movement, hence its side, and carries the VAT as a
        // net amount. With a contra movement of 100 plus 20, the new line gets 20 on the evidence
        // account and the contra movement's VAT falls to 0, so the total stays the same.
        TJournalZeile zeile;
        z.AssignTo(&zeile);
        zeile.fID = 0;
        zeile.GetPB()->Insert();
        const auto mwst = schreibGruppe(m, "Mwst_KB");
        SchreibBewegung e = JournalBewegungKopie(*ggKto);
        e->fJouHead_ID = kopf->fID;
        e->fJouZeile_ID = zeile.fID;
        e->fKonto_ID = ovrMwstEvidenz->fID;
        e->SKontoart_Nr(kaSachkonto);
        e->fVormerk_Konto_ID = 0;
        e->fOeNB_Leistungsart_ID = 0;
        e->fOeNB_Leist_Nation_ID = 0;
        e->SBuchungstyp_Nr(btHaupt);
        e->SBetragstyp_Nr(btNetto);
        schreibGruppeSpeichern(*e, "Netto_KB", *mwst);
        auto null = mwst->CreateCopy();
        null->SetZero();
        schreibGruppeSpeichern(*e, "Mwst_KB", *null);
        e->GetPB()->Insert();
        // Under reverse charge the contra movement holds no VAT that could be taken from it, so
        // the new line is balanced by a second movement on the opposite side. It goes to the
        // input-tax intermediate account when the evidence account is the office's output-tax one,
        // and otherwise to the output-tax account.
        if (m.fMitGegenUVADetail) {
            auto hf = stamm<TBaseHausfinanzamt>(m.fMwst_Hausf_ID);
            const bool ustIstEvidenz = hf && hf->fUST_Zwischenkonto_ID != 0 && hf->fUST_Zwischenkonto_ID == ovrMwstEvidenz->fSachkonto_ID;
            SchreibBewegung e2 = JournalBewegungKopie(*e);
            e2->fSollbuchung = !e->fSollbuchung;
            e2->fKonto_ID = zwischenkonto(m.fMwst_Hausf_ID, ustIstEvidenz);
            e2->GetPB()->Insert();
            return;
        }
        auto rest = schreibGruppe(*ggKto, "Mwst_KB");
        schreibTeilweise(*rest, *mwst, -1);
        schreibGruppeSpeichern(*ggKto, "Mwst_KB", *rest);
        ggKto->GetPB()->Update();
    }

    // Repeats a customer's or vendor's movement on the G/L collective account, so that the ledger
    // carries it as well. The collective account of the fiscal year is preferred, then that of the
    // area; without either the line is refused. The type btPersonen keeps these copies apart, for
    // instance from the sums of splitPersonAnpassen, and the VAT ID stays with the original
    // movement alone.
    void persSammelbewegungAnlegen(TBaseKontoBewegung& m)
    {
        TKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKonto_ID(m.fKonto_ID);
        konto.GetPB()->Curr();
        auto bj = schreibLesen<TBaseBuchungsjahr>(kopf->fBuchungsjahr_ID);
        TSachkonto* sammel = konto.GetPB()->status() == 0 ? konto.GetPersSammelkonto(bj.get()) : nullptr;
        int32_t sammelSach = sammel ? int32_t(sammel->fID) : 0;
        // A customer or vendor without a balance in the year yet: the collective account of its area.
        if (sammelSach == 0 && konto.GetPB()->status() == 0)
            if (auto b = stamm<TBaseBereich>(schreibBereichVon(konto)))
                sammelSach = b->fSammelkonto_ID;
        const int32_t sammelKonto = sammelSach != 0 ? schreibKontoVonSachkonto(sammelSach) : 0;
        if (sammelKonto == 0)
            throw EValidationViolation(QStringLiteral("Personensammelkonto für %1 fehlt!").arg(konto.LKtonr()));
        SchreibBewegung p = JournalBewegungKopie(m);
        p->fVormerk_Konto_ID = 0;
        p->fOeNB_Leistungsart_ID = 0;
        p->fOeNB_Leist_Nation_ID = 0;
        p->SBuchungstyp_Nr(btPersonen);
        p->fKonto_ID = sammelKonto;
        p->SKontoart_Nr(kaSachkonto);
        p->SUIDNR(QString());
        periodeVorbelegen(*p);
        uidPeriodeSetzen(*p);
        p->GetPB()->Insert();
    }

    // Gives a side without a tax office the office and the periods of the other one, so both
    // belong to the same return. Filling the period from the payment date has an effect only when
    // the source had none.
    void finanzamtUebernehmen(TBaseKontoBewegung& von, TBaseKontoBewegung& nach)
    {
        nach.fMwst_Hausf_ID = von.fMwst_Hausf_ID;
        nach.fMwst_Periode = von.fMwst_Periode;
        nach.fUID_Periode = von.fUID_Periode;
        periodeVorbelegen(nach);
    }

    // The split line's splitting number, read once per line.
    int32_t splitNummer(int32_t zeileID, std::map<int32_t, int32_t>& gelesen)
    {
        if (auto it = gelesen.find(zeileID); it != gelesen.end())
            return it->second;
        auto zeile = schreibLesen<TBaseJournalZeile>(zeileID);
        return gelesen[zeileID] = zeile ? int32_t(zeile->finSplitt_Nummer) : 0;
    }

    // The contra movement of a split group carries the net and VAT of the group's lines, so that
    // the customer or vendor side shows the same VAT as the revenue or expense side.
    void splitGegenbuchungAnpassen(const TBaseKontoBewegung& geschrieben)
    {
        // Looks up the counter movement and reads it into a record of its own before changing it.
        // A customer or vendor there takes over the group's VAT; a taxed G/L movement instead
        // passes its percentage on to the group's customers and vendors. The figures are worked
        // out from the stored movements and not added to earlier results, so the call can be
        // repeated as lines are added.
        TKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyID(geschrieben.fID);
        m.GetPB()->Curr();
        if (geschrieben.fID == 0 || m.GetPB()->status() != 0)
            return;
        auto gegen = m.CreateGegenKto2();
        if (!gegen)
            return;
        TKontoBewegung c;
        c.GetPB()->SetStatusFilter({4, 9});
        c.SetKeyID(gegen->fID);
        c.GetPB()->Curr();
        if (c.GetPB()->status() != 0)
            return;
        auto zeileVonC = schreibLesen<TBaseJournalZeile>(c.fJouZeile_ID);
        const int32_t split = zeileVonC ? int32_t(zeileVonC->finSplitt_Nummer) : 0;
        std::map<int32_t, int32_t> splitJeZeile;
        if (schreibIstPerson(&c))
            splitPersonAnpassen(c, split, splitJeZeile);
        else if (schreibIstSach(&c) && c.fMwst_Prozent != Currency())
            splitBruttoAufteilen(c, split, splitJeZeile);
    }

    // Adds up net and VAT of the split group and puts the VAT part into the customer's or vendor's
    // movement. For a vendor credit of 120 against an expense of 100 and input tax of 20 in debit,
    // the sums are -100 and -20 seen from the vendor's side. Negated, they give VAT of 20, and the
    // net becomes 120 - 20 = 100.
    void splitPersonAnpassen(TKontoBewegung& c, int32_t split, std::map<int32_t, int32_t>& splitJeZeile)
    {
        std::unique_ptr<TbetragRec> sN, sV, sG;
        const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRJournal_Header(c.fJouHead_ID);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == c.fJouHead_ID; b.GetPB()->Next()) {
            const TBuchtyp typ = b.LBuchungstyp_Nr();
            if (b.fID == c.fID || (typ != btHaupt && typ != btSteuer) || b.fWaehrung_1_ID == 0
                || splitNummer(b.fJouZeile_ID, splitJeZeile) != split)
                continue;
            auto n = schreibGruppe(b, "Netto_KB");
            auto v = schreibGruppe(b, "Mwst_KB");
            // The self-assessed VAT of reverse-charge main movements is summed apart, as it is
            // noted on the counter side but not part of its amount.
            auto g = v->CreateCopy();
            if (!(typ == btHaupt && schreibIstSach(&b) && b.fMitGegenUVADetail))
                g->SetZero();
            if (bool(b.fSollbuchung) != bool(c.fSollbuchung)) {
                n->Multiplikation(-1.0, false);
                v->Multiplikation(-1.0, false);
                g->Multiplikation(-1.0, false);
            }
            // The VAT noted on a net movement has a tax movement of its own, and the net noted on
            // that one is already in the main movement. Counting either would double it.
            if (b.LBetragstyp_Nr() == btNetto)
                v->SetZero();
            else if (b.LBetragstyp_Nr() == btMwst)
                n->SetZero();
            if (!sN) {
                sN = std::move(n);
                sV = std::move(v);
                sG = std::move(g);
                continue;
            }
            const TWaehrungDaten* vw = v->InternFWaehrung();
            const TWaehrungDaten* sw = sV->InternFWaehrung();
            // Sums still in a foreign currency are turned into the primary one before the next
            // movement is added. The branch for a differing currency further down then divides the
            // counter movement's own amount in proportion.
            if (primaer && vw && sw && vw->ID == sw->ID && vw->ID != primaer->ID) {
                for (TbetragRec* summe : {sN.get(), sV.get(), sG.get()}) {
                    summe->SetAutoEuro_Nr(aeNicht);
                    summe->Umrechnen(primaer);
                }
            }
            schreibTeilweise(*sN, *n, 1);
            schreibTeilweise(*sV, *v, 1);
            schreibTeilweise(*sG, *g, 1);
        }
        if (!sN)
            return;
        sN->Multiplikation(-1.0, false);
        sV->Multiplikation(-1.0, false);
        auto brutto = JournalKontoBetrag(c);
        if (!brutto)
            return;
        const TWaehrungDaten* sw = sN->InternFWaehrung();
        if (sw && sw->ID != c.fWaehrung_1_ID) {
            // The sums are in another currency: C's own amount is split in their proportion.
            const Currency nenner = sN->InternBetragPri() + sV->InternBetragPri();
            // With sums of 100 and 20 in euro and an own amount of 132 dollars, the VAT share is
            // 20 / 120, so 22 dollars of VAT and 110 net. The book and euro parts are then taken
            // from the sums, so they match the group's lines exactly.
            const double anteil = nenner == Currency() ? 1.0 : sV->InternBetragPri().ToDouble() / nenner.ToDouble();
            auto mwstTeil = brutto->CreateCopy();
            mwstTeil->Multiplikation(anteil, true);
            auto nettoTeil = brutto->CreateCopy();
            schreibTeilweise(*nettoTeil, *mwstTeil, -1);
            nettoTeil->SetInternBetragPri(sN->InternBetragPri());
            nettoTeil->SetInternBetragEuro(sN->InternBetragEuro());
            mwstTeil->SetInternBetragPri(sV->InternBetragPri());
            mwstTeil->SetInternBetragEuro(sV->InternBetragEuro());
            sN = std::move(nettoTeil);
            sV = std::move(mwstTeil);
        }
        auto alt = JournalBewegungKopie(c);
        auto netto = brutto->CreateCopy();
        // The net is what remains after the VAT, so the account amount of the movement does not
        // change, only its division.
        schreibTeilweise(*netto, *sV, -1);
        c.SBetragstyp_Nr(btBrutto);
        schreibGruppeSpeichern(c, "Netto_KB", *netto);
        if (sV->CompareAllZero() && c.fMitGegenUVADetail) {
            // A reverse-charge group has no VAT to be paid to the vendor. The movement is stored
            // as net with the self-assessed VAT beside it, the form that zeilenArtSetzen
            // recognises as a transfer of tax liability.
            c.SBetragstyp_Nr(btNetto);
            sG->Multiplikation(-1.0, false);
            schreibGruppeSpeichern(c, "Mwst_KB", *sG);
        } else
            schreibGruppeSpeichern(c, "Mwst_KB", *sV);
        c.ClearCache();
        if (!splitBetraegeGleich(*alt, c))
            c.GetPB()->Update();
        // The collective movement was copied from this one and has to follow it, or the customer's
        // or vendor's account and its collective account would show different VAT.
        if (auto p = c.SuchePersamKto()) {
            auto pAlt = JournalBewegungKopie(*p);
            p->SBetragstyp_Nr(c.LBetragstyp_Nr());
            schreibGruppeSpeichern(*p, "Netto_KB", *schreibGruppe(c, "Netto_KB"));
            schreibGruppeSpeichern(*p, "Mwst_KB", *schreibGruppe(c, "Mwst_KB"));
            p->ClearCache();
            if (!splitBetraegeGleich(*pAlt, *p))
                p->GetPB()->Update();
        }
    }

    // Gross customer or vendor movements of the group without VAT take the G/L side's percentage.
    void splitBruttoAufteilen(TKontoBewegung& c, int32_t split, std::map<int32_t, int32_t>& splitJeZeile)
    {
        const double p = Currency(c.fMwst_Prozent).ToDouble();
        std::vector<int32_t> ids;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRJournal_Header(c.fJouHead_ID);
        // Only movements whose VAT is still zero are taken, so those already divided are not
        // divided again by a later call. The IDs are collected before the updates begin.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == c.fJouHead_ID; b.GetPB()->Next())
            if (b.fID != c.fID && b.LBuchungstyp_Nr() == btHaupt && !schreibIstSach(&b) && b.LBetragstyp_Nr() == btBrutto
                && b.fWaehrung_1_ID != 0 && schreibGruppe(b, "Mwst_KB")->CompareAllZero()
                && splitNummer(b.fJouZeile_ID, splitJeZeile) == split)
                ids.push_back(int32_t(b.fID));
        for (int32_t id : ids) {
            TKontoBewegung r;
            r.SetKeyID(id);
            r.GetPB()->Curr();
            auto alt = JournalBewegungKopie(r);
            auto brutto = schreibGruppe(r, "Netto_KB");
            schreibTeilweise(*brutto, *schreibGruppe(r, "Mwst_KB"), 1);
            auto mwst = brutto->CreateCopy();
            // Takes the VAT out of a gross amount: 120 at 20 percent gives 120 * 20 / 120 = 20.
            // The net is the remainder, so both add up to the gross.
            mwst->Multiplikation(p / (p + 100.0), true);
            auto netto = brutto->CreateCopy();
            schreibTeilweise(*netto, *mwst, -1);
            schreibGruppeSpeichern(r, "Netto_KB", *netto);
            schreibGruppeSpeichern(r, "Mwst_KB", *mwst);
            r.ClearCache();
            if (!splitBetraegeGleich(*alt, r))
                r.GetPB()->Update();
        }
    }

    static bool splitBetraegeGleich(TBaseKontoBewegung& a, TBaseKontoBewegung& b)
    {
        return a.LBetragstyp_Nr() == b.LBetragstyp_Nr() && schreibGruppe(a, "Netto_KB")->Equals(schreibGruppe(b, "Netto_KB").get())
            && schreibGruppe(a, "Mwst_KB")->Equals(schreibGruppe(b, "Mwst_KB").get());
    }

    // A one-sided line whose voucher balances in its primary view but not in every part takes
    // the residue onto its own movements.
    void restdifferenzAusgleichen()
    {
        // A line with two sides was already compared by seitenGleich.
        if (bool(soll) == bool(haben))
            return;
        TBaseKontoBewegung& r = soll ? *soll : *haben;
        TJournalHeader h;
        kopf->AssignTo(&h);
        auto saldo = h.CreateSaldoRec();
        // A voucher that does not yet balance, for instance in the middle of a split, is left
        // alone; only one that is zero in its primary view may still hide a residue in another
        // part.
        if (!saldo || saldo->LBetragPrimaer() != Currency() || (DosUebernahmeGestartet && saldo->InternBetragPri() != Currency()))
            return;
        if (!saldo->CompareAllZero() && r.fWaehrung_1_ID != 0) {
            const char* gruppe = r.LBetragstyp_Nr() == btMwst ? "Mwst_KB" : "Netto_KB";
            auto wert = schreibGruppe(r, gruppe);
            // The balance is debit minus credit: a residue of 0.01 is taken off a debit movement
            // or added to a credit one.
            schreibTeilweise(*wert, *saldo, r.fSollbuchung ? -1 : 1);
            schreibGruppeSpeichern(r, gruppe, *wert);
            std::vector<int32_t> ids;
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRJournal_Zeile(z.fID);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == z.fID; b.GetPB()->Next())
                ids.push_back(int32_t(b.fID));
            // The tax and collective movements of the line began as copies of the main movement
            // with the same amounts, so the corrected group is written to each of them.
            for (int32_t id : ids) {
                TKontoBewegung k;
                k.SetKeyID(id);
                k.GetPB()->Curr();
                schreibGruppeSpeichern(k, gruppe, *wert);
                k.ClearCache();
                k.GetPB()->Update();
            }
        }
        // Also runs when there was no residue: the counter movement is worked out once more as
        // soon as the voucher balances.
        splitGegenbuchungAnpassen(r);
    }

    // The account of a split line may refuse a taxed first line of the voucher.
    void splitPruefen(TBaseKontoBewegung& m, TBaseKontoBewegung& gegen)
    {
        if (!schreibIstSach(&gegen) || gegen.LMwst_Art_Nr() == maKeine)
            return;
        auto konto = kontoLesen(m.fKonto_ID);
        if (!konto)
            return;
        bool nichtSteuerbar = false;
        if (schreibIstSach(&m)) {
            auto sk = stamm<TSachkonto>(konto->fSachkonto_ID);
            nichtSteuerbar = sk && sk->fGgktoNichtSteuerbar;
        } else if (m.LKontoart_Nr() == kaLieferantenkonto) {
            auto l = schreibLesen<TBaseLieferant>(konto->fLieferant_Adresse_ID, &TBaseLieferant::SetKeyAdresseID);
            nichtSteuerbar = l && l->fGgktoNichtSteuerbar;
        }
        if (nichtSteuerbar)
            throw Exception(QStringLiteral("Bei einer Split-Buchung darf die erste Zeile nicht mit Steuer gebucht werden,\r\n"
                                           "wenn das Sachkonto bzw. Lieferantenkonto auf \"Gegenkonto nicht Steuerbar\" eingestellt ist!"));
    }

    // Writes one side with all that depends on it. The counter side is the other given movement,
    // else ggKto, else the one found by gegenKonto. The last is owned by a local here, so
    // aktuellerGegen must not be used after this method returns.
    void pass(TBaseKontoBewegung* m, TBaseKontoBewegung* gegenseite, bool hauptpass)
    {
        if (!m)
            return;
        SchreibBewegung eigenes;
        TBaseKontoBewegung* other = gegenseite;
        const bool nichtGegeben = !gegenseite;
        if (!other) {
            if (ggKto)
                other = ggKto;
            else {
                eigenes = gegenKonto(*m);
                other = eigenes.get();
            }
        }
        if (nichtGegeben && other)
            splitPruefen(*m, *other);
        // Done once per line, before either side is stored: the percentage applies to both sides,
        // and a tax booking may shift the amounts of both.
        if (hauptpass) {
            mwstProzentBestimmen(*m, other);
            if (!z.fIstAutoSteuerbuchung)
                steuerbuchung = istSteuerbuchung(*m, other, nichtGegeben);
        }
        aktuellerGegen = other;
        gegenGegeben = !nichtGegeben;
        umkehrNetto = false;
        sofortNetto = false;
        bewegungSchreiben(*m, !soll || !haben);
        if (schreibIstSach(m)) {
            if (other && other->fMwst_Hausf_ID == 0 && m->fMwst_Hausf_ID != 0) {
                finanzamtUebernehmen(*m, *other);
                // In the main pass a given counter side is not stored yet and takes the office
                // along in its own insert; in the other cases it is stored already and needs the
                // Update.
                if (!hauptpass || nichtGegeben)
                    other->GetPB()->Update();
            }
            // A movement written net at once only lacks its tax movement. One stored gross is
            // first turned net, because steuerbewegungAnlegen passes over anything that is not
            // net.
            if (sofortNetto || wirdNetto(*m)) {
                if (!sofortNetto) {
                    m->SBetragstyp_Nr(btNetto);
                    m->GetPB()->Update();
                }
                steuerbewegungAnlegen(*m, other);
            } else if (steuerAbziehbar(*m) && umkehrNetto)
                // A reverse-charge purchase turned net by its counter tax still owes its input tax.
                steuerbewegungAnlegen(*m, other);
        } else if (schreibIstPerson(m)) {
            if (m->fMwst_Hausf_ID == 0 && other && other->fMwst_Hausf_ID != 0) {
                finanzamtUebernehmen(*other, *m);
                m->GetPB()->Update();
            }
            // Copied only after the tax office was taken over above, so that the collective
            // movement carries it too.
            persSammelbewegungAnlegen(*m);
        }
        if (nichtGegeben)
            splitGegenbuchungAnpassen(*m);
    }

    // Runs the steps in a fixed order: load the voucher, store the line whose ID the movements
    // need, choose the VAT areas, stamp and check both sides, compare them, write each side and
    // finally settle a residue. Changing the order breaks the steps that read what an earlier one
    // has set.
    void ausfuehren(bool doInsert)
    {
        kopf = schreibLesen<TBaseJournalHeader>(z.fJouHead_ID);
        if (!kopf)
            throw EValidationViolation(QStringLiteral("Journalzeile ohne Buchungskopf!"));
        // The line and its movements are many separate writes, and only the caller's transaction
        // can undo them together when a later step raises.
        if (!TransactionActive())
            throw EAssertionFailed(QStringLiteral("Journalzeile nur innerhalb einer Transaktion schreiben!"));
        const int32_t angemeldet = mandantInfo && mandantInfo->Benutzer() ? int32_t(mandantInfo->Benutzer()->fSBenutzer_ID) : 0;
        // 0 stands for the voucher's own user; only somebody else who is signed in is noted as the
        // one who changed it.
        z.fAenderungBenutzer_ID = kopf->fBenutzer_ID == angemeldet ? 0 : angemeldet;
        if (doInsert)
            z.GetPB()->Insert();
        const QString text = z.LBuchungstext();
        const QString marke = QStringLiteral("$§B");
        // "Miete$§B12" books both sides in VAT area 12 and leaves "Miete" as the text; the area is
        // then not derived from the percentage. Anything but a whole number after the mark raises
        // an error.
        if (const qsizetype pos = text.indexOf(marke); pos >= 0) {
            bool ok = false;
            const int32_t code = text.mid(pos + marke.size()).trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' ist kein gültiger ganzzahliger Wert").arg(text.mid(pos + marke.size())));
            z.SBuchungstext(text.left(pos));
            bereichCodeSetzen(soll, code);
            bereichCodeSetzen(haben, code);
        } else {
            bereichNachProzent(soll);
            bereichNachProzent(haben);
        }
        if (soll)
            vorbereiten(*soll, true);
        if (haben)
            vorbereiten(*haben, false);
        if (soll)
            pruefen(*soll);
        if (haben)
            pruefen(*haben);
        seitenGleich();
        pass(soll, haben, true);
        // The credit side becomes the main pass only when no debit side was given, so at most one
        // pass per line decides percentage and tax booking.
        pass(haben, soll, !soll);
        restdifferenzAusgleichen();
    }
};

// Writes this line with one or two main movements inside the caller's transaction. A one-sided
// line is balanced by other lines of the voucher. An error is logged and thrown on without undoing
// anything, so the caller has to abort its transaction. The given movements are altered and carry
// their new IDs afterwards.
void TJournalZeile::DoAdd(TBaseKontoBewegung* Soll, TBaseKontoBewegung* Haben, bool DoInsert, TBaseKontoBewegung* ggKto,
                          TBaseKonto* ovrEvidenz, TBaseKonto* ovrMwstEvidenz)
{
    Q_UNUSED(ovrEvidenz);
    schreibLog(QStringLiteral("Starte: Schreiben der Journalzeile"), 4);
    try {
        const TBuchungLesecache::Scope lesecache;
        // The line's reads of files it has not written yet: one snapshot each, not one per read.
        const TEngineReadScope lesen;
        // Must come after the cache scope is opened, because the struct takes the active cache
        // while it is being constructed.
        Schreiben s {*this, Soll, Haben, ggKto, nullptr};
        s.ovrMwstEvidenz = ovrMwstEvidenz;
        s.ausfuehren(DoInsert);
        // Only after all movements are written, as the check reads them back from the line; then
        // the view is dropped so that the next display sees them.
        SaldoPruefen();
        ClearCache();
    } catch (const Exception& e) {
        schreibLog(QStringLiteral("Fehler bei Schreiben der Journalzeile: ") + e.Message(), 7);
        schreibLog(QStringLiteral("Beendet: Schreiben der Journalzeile (%1)").arg(fID), 4);
        throw;
    }
    schreibLog(QStringLiteral("Beendet: Schreiben der Journalzeile (%1)").arg(fID), 4);
}

// ---------------------------------------------------------------- pre-note of tax

int32_t TJournalZeile::CalcStVormerken(TBaseKontoBewegung& HauptK, int32_t SteuerVormerken, bool EAUebernahme, int32_t& ok)
{
    // The same rule as used in writing, for callers outside DoAdd, hence a direct read instead of
    // the line's cache. The pointer is held here because the rule works with the plain pointer
    // from the lambda until it is done.
    std::unique_ptr<TBaseUVADetail> detail;
    return stVormerkenBerechnen(HauptK, SteuerVormerken, EAUebernahme, ok, [&] {
        detail = schreibLesen<TBaseUVADetail>(HauptK.fUVA_Detail_ID);
        return detail.get();
    });
}

// ---------------------------------------------------------------- cost movements of a movement

void TJournalZeile::KoreKorrAliquot(TBaseKontoBewegung& kb, bool msg, bool steuerbar)
{
    Q_UNUSED(steuerbar);
    // Brings the cost movements of one account movement back to its amount. Nothing happens
    // without cost movements, without a currency, or when the sum already agrees. A single cost
    // movement takes the whole amount. Several share it in their present proportion, and the last
    // takes the remainder: 30 and 60 against a target of 100 become 33.33 and 66.67.
    std::vector<std::unique_ptr<TKoreBewegung>> kore;
    {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRKonto_Bewegung(kb.fID);
        std::vector<int32_t> ids;
        for (k.GetPB()->Get(9); kb.fID != 0 && k.GetPB()->status() == 0 && k.fKontoBew_ID == kb.fID; k.GetPB()->Next())
            ids.push_back(int32_t(k.fID));
        for (int32_t id : ids) {
            auto r = std::make_unique<TKoreBewegung>();
            r->SetKeyID(id);
            r->GetPB()->Curr();
            kore.push_back(std::move(r));
        }
    }
    if (kore.empty())
        return;
    auto t = JournalKontoBetrag(kb);
    if (!t)
        return;
    // A debit counts as negative here. speichern negates once more for a cost centre, so a debit
    // of 100 becomes -100 and is stored as 100 there.
    if (kb.fSollbuchung)
        t->Multiplikation(-1.0, false);
    // The amounts as the cost accounting counts them: negated on a cost centre.
    auto summe = std::make_unique<TbetragRec>();
    std::vector<std::unique_ptr<TbetragRec>> betraege;
    for (auto& r : kore) {
        betraege.push_back(r->LKoreBetrag()->CreateCopy());
        summe->AddOrAssign(betraege.back().get());
    }
    auto differenz = t->CreateCopy();
    differenz->Subtraktion(summe.get());
    if (differenz->CompareAllZero())
        return;
    TKontoBewegung text;
    kb.AssignTo(&text);
    const QString bewegungText = text.IdText();
    if (msg) {
        TJournalHeader kopf;
        kopf.SetKeyID(kb.fJouHead_ID);
        kopf.GetPB()->SetStatusFilter({4, 9});
        kopf.GetPB()->Curr();
        schreibLog(QStringLiteral("Kore-Bewegung Betrag Falsch bei %1 %2").arg(kopf.IdText(), bewegungText), 7);
    }
    auto speichern = [](TKoreBewegung& r, const TbetragRec& wert) {
        auto b = wert.CreateCopy();
        if (r.fKostenstelle_ID != 0)
            b->Multiplikation(-1.0, false);
        b->SaveToRecord(r, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
        BeginTransaction();
        try {
            r.GetPB()->Update();
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
    };
    if (kore.size() == 1) {
        speichern(*kore.front(), *t);
        if (msg)
            schreibLog(QStringLiteral("Korrigiert ") + bewegungText, 6);
        return;
    }
    const Currency nenner = summe->LBetragPrimaer();
    auto rest = t->CreateCopy();
    for (size_t i = 0; i < kore.size(); ++i) {
        std::unique_ptr<TbetragRec> anteil;
        if (i + 1 == kore.size())
            anteil = rest->CreateCopy();
        else {
            anteil = t->CreateCopy();
            // With a sum of zero there is no proportion to keep: every cost movement but the last
            // gets zero, and the last takes the whole amount as remainder.
            if (nenner == Currency())
                anteil->SetZero();
            else
                anteil->Multiplikation(betraege[i]->LBetragPrimaer().ToDouble() / nenner.ToDouble(), true);
        }
        rest->Subtraktion(anteil.get());
        speichern(*kore[i], *anteil);
    }
    if (msg) {
        if (rest->CompareAllZero())
            schreibLog(QStringLiteral("Korrigiert (Aufteilung) ") + bewegungText, 6);
        else
            schreibLog(QStringLiteral("Korrigiert ?? (Rest %1) ! %2").arg(BetragString(rest->LBetragPrimaer()), bewegungText), 7);
    }
}

// ---------------------------------------------------------------- partially taxable accounts

Currency TJournalZeile::TwStbProzent(TBaseKontoBewegung& m)
{
    // Reads the taxable percentage from the G/L account's name: "Kfz twStb. 80%" gives 80. It is
    // 100, fully taxable, for customers and vendors, for accounts with open-item management, and
    // for names without the mark or with no readable number after it. For a pre-noted movement the
    // remembered real account is asked.
    const Currency voll(100);
    if (m.LKontoart_Nr() != kaSachkonto)
        return voll;
    auto konto = schreibLesen<TBaseKonto>(m.fVormerk_Konto_ID != 0 ? m.fVormerk_Konto_ID : m.fKonto_ID, &TBaseKonto::SetKeyKonto_ID);
    auto sk = konto ? schreibLesen<TBaseSachkonto>(konto->fSachkonto_ID) : nullptr;
    static const QString marke = QStringLiteral("twStb. ");
    if (!sk || sk->fOP_Verwaltung)
        return voll;
    const QString text = sk->LBezeichnung();
    const qsizetype pos = text.indexOf(marke);
    if (pos < 0)
        return voll;
    QString wert = text.mid(pos + marke.size());
    if (const qsizetype p = wert.indexOf(QLatin1Char('%')); p >= 0)
        wert = wert.left(p);
    try {
        return Currency::FromString(wert.trimmed());
    } catch (const EConvertError&) {
        return voll;
    }
}

void TJournalZeile::TwStbAufteilen()
{
    // Replaces the movement on a partially taxable account by two lines: first the taxable share,
    // then the rest, which is barred from deduction. At 80 percent, net 100 and VAT 20 become 80
    // and 16, then 20 and 4. Nothing happens when neither account has a percentage, and two such
    // accounts in one line are refused.
    const Currency voll(100);
    TBaseKontoBewegung* fs = FastSollKontoRec();
    TBaseKontoBewegung* fh = FastHabenKontoRec();
    const Currency pS = fs ? TwStbProzent(*fs) : voll;
    const Currency pH = fh ? TwStbProzent(*fh) : voll;
    if (pS == voll && pH == voll)
        return;
    if (pS != voll && pH != voll)
        throw Exception(QStringLiteral("Nur ein Konto darf als \"teilweise Steuerbar\" definiert sein!"));
    const bool habenSeite = pH != voll;
    // Works on copies, since the quick pair lives in this object's cache and goes with it. The
    // stored ID is set again because the cost movements are looked up by it.
    auto m = JournalBewegungKopie(habenSeite ? *fh : *fs);
    m->fID = (habenSeite ? fh : fs)->fID;
    std::unique_ptr<TBaseKontoBewegung> gegen;
    if (TBaseKontoBewegung* g = habenSeite ? fs : fh) {
        gegen = JournalBewegungKopie(*g);
        gegen->fID = g->fID;
    }
    const Currency p = habenSeite ? pH : pS;
    const int32_t quelleID = fID;
    const int32_t kopfID = fJouHead_ID;

    // The split lines that follow this line go first.
    {
        std::vector<int32_t> weg;
        TBaseJournalZeile f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyErfassungsjournal_Alle(fVerarbeitet, fBuchungsjahr_ID, LJournalart_Nr(), fJouHead_ID, fhauptZeileSort, fID);
        // The walk ends at the first line whose split number is not above 1, which begins another
        // group. The IDs are collected first, so that removing lines does not disturb the walk.
        for (f.GetPB()->Get(8); f.GetPB()->status() == 0 && f.fJouHead_ID == kopfID && f.finSplitt_Nummer > 1; f.GetPB()->Next())
            weg.push_back(int32_t(f.fID));
        for (int32_t id : weg) {
            TJournalZeile r;
            r.SetKeyID(id);
            r.GetPB()->Curr();
            r.GetPB()->Remove();
        }
    }
    const bool beideSeiten = fs && fh;
    // With both sides the original line remains for its counter movement and the new lines are
    // sorted behind it. A one-sided line is removed in the end, so the first new line takes over
    // its number.
    int32_t sort = beideSeiten ? fhauptZeileSort + 1 : fhauptZeileSort;
    const auto netto = TbetragRec::CreateFromRecord(*m, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
    const auto mwst = TbetragRec::CreateFromRecord(*m, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
    std::vector<int32_t> quellKore;
    {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRKonto_Bewegung(m->fID);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == m->fID; k.GetPB()->Next())
            quellKore.push_back(int32_t(k.fID));
    }
    std::unique_ptr<TJournalZeile> letzte;
    for (int pass = 0; pass < 2; ++pass) {
        const bool steuerbar = pass == 0;
        auto c = JournalBewegungKopie(*m);
        auto n = netto->CreateCopy();
        n->Multiplikation(p.ToDouble() / 100.0, true);
        auto g = netto->CreateCopy();
        g->Addition(mwst.get());
        g->Multiplikation(p.ToDouble() / 100.0, true);
        // The VAT share is the gross share less the net share: 120 at 80 percent is 96, less 80
        // leaves 16. In the second round both parts are what the first has left over, so rounding
        // loses nothing.
        g->Subtraktion(n.get());
        if (!steuerbar) {
            auto restN = netto->CreateCopy();
            restN->Subtraktion(n.get());
            auto restG = mwst->CreateCopy();
            restG->Subtraktion(g.get());
            n = std::move(restN);
            g = std::move(restG);
        }
        n->SaveToRecord(*c, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
        g->SaveToRecord(*c, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
        c->fNichtVstAbzugsberch = !steuerbar;
        c->SBetragstyp_Nr(btBrutto);
        // The copy goes back to its real account, because DoAdd decides afresh whether the new
        // movement is pre-noted.
        if (c->fVormerk_Konto_ID != 0) {
            c->fKonto_ID = c->fVormerk_Konto_ID;
            c->fVormerk_Konto_ID = 0;
        }
        auto zeile = std::make_unique<TJournalZeile>();
        AssignTo(zeile.get());
        zeile->fID = 0;
        zeile->fhauptZeileSort = sort++;
        // The former counter movement is passed as ggKto. If there was none, DoAdd looks for the
        // counter movement in the voucher itself.
        zeile->DoAdd(habenSeite ? nullptr : c.get(), habenSeite ? c.get() : nullptr, true, gegen.get());
        for (int32_t id : quellKore) {
            TKoreBewegung k;
            k.SetKeyID(id);
            k.GetPB()->Curr();
            k.fKontoBew_ID = c->fID;
            // The first new movement gets copies of the cost movements, the second takes over the
            // originals, so none is left on the movement about to be removed. Both sets still
            // carry the full amounts until KoreKorrAliquot below scales them to their share.
            if (steuerbar) {
                k.fID = 0;
                k.GetPB()->Insert();
            } else
                k.GetPB()->Update();
        }
        KoreKorrAliquot(*c, false, steuerbar);
        letzte = std::move(zeile);
    }
    if (!beideSeiten) {
        // The movements go through their own class, so that their balances go with them.
        std::vector<int32_t> weg;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRJournal_Zeile(quelleID);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == quelleID; b.GetPB()->Next())
            weg.push_back(int32_t(b.fID));
        for (int32_t id : weg) {
            TKontoBewegung r;
            r.SetKeyID(id);
            r.GetPB()->Curr();
            r.GetPB()->Remove();
        }
        // The line goes last, after its movements have been removed.
        TJournalZeile q;
        q.SetKeyID(quelleID);
        q.GetPB()->Curr();
        q.GetPB()->Remove();
    } else {
        bool gegenUVA = false;
        std::vector<int32_t> weg, steuer;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRJournal_Zeile(quelleID);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == quelleID; b.GetPB()->Next()) {
            // The side that was split off is removed from the original line and the other side
            // stays. Tax movements of the remaining side are only noted at first.
            if (bool(b.fSollbuchung) == !habenSeite) {
                weg.push_back(int32_t(b.fID));
                gegenUVA = gegenUVA || (b.LBuchungstyp_Nr() == btHaupt && b.fMitGegenUVADetail);
            } else if (b.LBuchungstyp_Nr() == btSteuer)
                steuer.push_back(int32_t(b.fID));
        }
        // Under reverse charge the counter tax stands on the opposite side but belongs to the
        // split movement. The new lines have written their own, so the old one goes as well.
        if (gegenUVA)
            weg.insert(weg.end(), steuer.begin(), steuer.end());
        for (int32_t id : weg) {
            auto r = std::make_unique<TKontoBewegung>();
            r->SetKeyID(id);
            r->GetPB()->Curr();
            r->GetPB()->Remove();
        }
    }
    // This object continues as the second new line, so the caller holds a stored line even when
    // the original was removed.
    letzte->AssignTo(this);
    ClearCache();
}

// ---------------------------------------------------------------- published properties

TBaseMBenutzer* TJournalZeile::LAenderungBenutzer()
{
    return RecToOne<TBaseMBenutzer>(this, rJournalZeileAenderungBenutzer, fAenderungBenutzer_ID, true,
                                    &TBaseMBenutzer::SetKeySBenutzerID);
}

// Keeps the system user ID and not the ID of the user record; the getter above searches by that
// same key, and ausfuehren stores the same kind of ID. Null is kept as 0.
void TJournalZeile::SAenderungBenutzer(TBaseMBenutzer* value)
{
    fAenderungBenutzer_ID = value ? int32_t(value->fSBenutzer_ID) : 0;
}

// Each of these macros ties a published name to the getter of the same name with a leading L:
// JZ_STR(Netto) publishes "Netto" and reads it through LNetto. They give no setter, so such
// properties are read-only.
#define JZ_STR(Name) {#Name, GetTypeInfoPP(tikString), QK_GETSTR(TJournalZeile, L##Name)}
#define JZ_BOOL(Name) {#Name, GetTypeInfoPP(tikBoolean), QK_GETORD(TJournalZeile, L##Name)}
#define JZ_OBJ(Name, Cls) {#Name, RecPPType<Cls>(), QK_GETOBJ(TJournalZeile, L##Name)}

QK_DEFINE_CLASS_EX(TJournalZeile, "DMandantKl", [](auto& m) {
    // The names are published as text, so renaming a getter used through the macros also renames
    // the property for whoever looks it up by name.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TJournalZeile, JournalZeile, Buchvorgang),
        QK_PP_ENUM(TJournalZeile, JournalZeile, Journalart),
        QK_PP_ENUM(TJournalZeile, JournalZeile, Eingabeart),
        {"Journal_Header", RecPPType<TBaseJournalHeader>(), QK_GETOBJ(TJournalZeile, LJournal_Header),
         QK_SETOBJ(TJournalZeile, TBaseJournalHeader, SJournal_Header)},
        {"AenderungBenutzer", RecPPType<TBaseMBenutzer>(), QK_GETOBJ(TJournalZeile, LAenderungBenutzer),
         QK_SETOBJ(TJournalZeile, TBaseMBenutzer, SAenderungBenutzer)},
        JZ_OBJ(Konto_Bewegungen, TBaseKontoBewegung),
        JZ_STR(BewWaehrung),
        JZ_STR(SollKonto),
        JZ_STR(HabenKonto),
        JZ_STR(SollMwstKonto),
        JZ_STR(HabenMwstKonto),
        JZ_OBJ(Brutto_Betrag, TbetragRec),
        JZ_OBJ(Netto_Betrag, TbetragRec),
        JZ_OBJ(Mwst_Betrag, TbetragRec),
        JZ_STR(Brutto),
        JZ_STR(Netto),
        JZ_STR(Mwst),
        JZ_OBJ(SollKontoRec, TBaseKontoBewegung),
        JZ_OBJ(HabenKontoRec, TBaseKontoBewegung),
        JZ_OBJ(SollMwstKontoRec, TBaseKontoBewegung),
        JZ_OBJ(HabenMwstKontoRec, TBaseKontoBewegung),
        JZ_OBJ(SollPersKontoRec, TBaseKontoBewegung),
        JZ_OBJ(HabenPersKontoRec, TBaseKontoBewegung),
        JZ_STR(KstInfo),
        JZ_BOOL(SollMitKore),
        JZ_BOOL(HabenMitKore),
        {"ErstellungsDatumZeit", GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TJournalZeile, LErstellungsDatumZeit),
         QK_SETFLOAT(TJournalZeile, SErstellungsDatumZeit)},
        {"Mwst_Periode", GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TJournalZeile, LMwst_Periode)},
        JZ_BOOL(Selbstberechnete_Steuer),
        JZ_STR(UID_Periode_AlsText),
        JZ_BOOL(IstNichtVstAbzugsberechtigtInland),
        JZ_BOOL(NullZeileFiltern),
        JZ_STR(EmptyStr),
        JZ_STR(BewHausfinanzamt),
        JZ_STR(BewEUOSS_UIDNR),
        JZ_STR(MwstProzentText),
    });
})
#undef JZ_STR
#undef JZ_BOOL
#undef JZ_OBJ
