/*
 * Finds journal headers by collecting candidate ids through one record walk and then testing each
 * candidate against all header, line and movement criteria. ErstelleListe loads the selected
 * filters, normalises the ranges, picks the walk from the criteria that are set and finally sorts.
 * Each walk hands ids to a common check that leads through AddJournalHeader to Passt and
 * KriterienPassen, going from header fields down to lines, account movements, open items and cost
 * movements. The set of examined ids keeps a header from being tested twice, so Clear has to come
 * before a fresh search. The saved filters live behind a program-wide set of callbacks, and the
 * code tests each callback before calling it.
 */
#include "JournalSuche.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include <algorithm>

namespace {

const char* const journalSucheFilterNamen[TJournalList::FilterAnzahl] = {
    "Journalsuche-Konto-Filter",        "Journalsuche-JournalHeader-Filter", "Journalsuche-JournalZeile-Filter",
    "Journalsuche-KontoBewegung-Filter", "Journalsuche-OPHeader-Filter",      "Journalsuche-OPBewegung-Filter",
    "Journalsuche-MwstBewegung-Filter",
};

const char* const journalSucheFilterCaptions[TJournalList::FilterAnzahl] = {
    "Konto", "Journal-Header", "Journal-Zeile", "Haupt-Kontobewegung", "OP-Header", "OP-Bewegung", "Mwst-Kontobewegung",
};

// The bounds an open range is filled with: nothing sorts below the empty text, and the highest
// collating text sorts above every account, document number or barcode.
const QString& journalSucheHoechster()
{
    // Built once and then also used as a marker: other functions compare a bound with exactly this
    // text to recognise an open range, so it must not be padded or upper-cased on the way.
    static const QString s = FillRightMaxACSStr(QString());
    return s;
}

// Doubles as the marker for an open end date; ErstelleListe compares against it to see whether the
// user really limited the range.
TDateTime journalSucheDatumMax() { return TDateTime::EncodeDate(9999, 12, 31); }

// Both ends are inclusive and compared in collating order, so bounds and value must have had the
// same treatment (padding, upper case) beforehand.
bool journalSucheZwischen(const QString& wert, const QString& von, const QString& bis)
{
    return ACSCompareStr(von, wert) <= 0 && ACSCompareStr(wert, bis) <= 0;
}

// Filter numbers run from 1 to 7 while the arrays start at 0. Checking here keeps every "index -
// 1" in range; 0 or 8 throws.
void journalSucheIndex(int index)
{
    if (index < 1 || index > TJournalList::FilterAnzahl)
        throw ERangeError(QStringLiteral("Filterindex %1 außerhalb des Bereichs").arg(index));
}

struct JournalSucheBelegart {
    QString name;
    bool numerisch = false;
};

// Reads the document type afresh on every call. When the record can't be read, the result is an
// empty name and "not numeric", so such a header is sorted and compared by the text of its number.
JournalSucheBelegart journalSucheBelegart(int32_t id)
{
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyID(id);
    b.GetPB()->Get(5);
    if (b.GetPB()->status() != 0)
        return {};
    return {b.LBezeichnung(), bool(b.fBelegnummerNumerisch)};
}

} // namespace

TJournalSucheFilterQuelle& JournalSucheFilterQuelle()
{
    static TJournalSucheFilterQuelle quelle;
    return quelle;
}

// ---------------------------------------------------------------- TJournalListItem

TJournalHeader* TJournalListItem::Journal_Header()
{
    auto& jh = fJournalList->fGlbJournalHeader;
    if (!jh)
        jh = std::make_unique<TJournalHeader>();
    // The shared header is read again when it stands on another item's id or its last read failed.
    // The pointer comes back even if this read fails too, so callers have to look at its status.
    if (jh->fID != fJournalHeaderID || jh->GetPB()->status() != 0) {
        jh->GetPB()->SetStatusFilter({4, 9});
        jh->SetKeyID(fJournalHeaderID);
        jh->GetPB()->Get(5);
    }
    return jh.get();
}

// The sort text is computed once, here; later changes to the header don't reach it. A null header
// leaves id 0 and an empty text.
void TJournalListItem::SJournal_Header(TJournalHeader* jh)
{
    fJournalHeaderID = jh ? jh->fID : 0;
    SortierString = jh ? fJournalList->Sortierung(*jh) : QString();
}

// ---------------------------------------------------------------- TJournalList

QString TJournalList::FilterName(int index)
{
    journalSucheIndex(index);
    return QString::fromLatin1(journalSucheFilterNamen[index - 1]);
}

QString TJournalList::FilterCaption(int index)
{
    journalSucheIndex(index);
    return QString::fromLatin1(journalSucheFilterCaptions[index - 1]);
}

TJournalList::TJournalList() = default;
TJournalList::~TJournalList() = default;

void TJournalList::Clear()
{
    // List and id set have to be emptied together: an id left in the set would make the next
    // search skip that header. Criteria and filter selection stay as they are.
    fJournalList.clear();
    fJournalIDList.clear();
}

bool TJournalList::UseFilter(int index) const
{
    journalSucheIndex(index);
    return fUseFilter[size_t(index - 1)];
}

void TJournalList::SUseFilter(int index, bool use)
{
    journalSucheIndex(index);
    fUseFilter[size_t(index - 1)] = use;
}

bool TJournalList::FilterAvailable(int index) const
{
    const QString name = FilterName(index);
    const auto& quelle = JournalSucheFilterQuelle();
    return quelle.Vorhanden && quelle.Vorhanden(name);
}

void TJournalList::FilterLoeschen()
{
    const auto& quelle = JournalSucheFilterQuelle();
    for (int i = 1; i <= FilterAnzahl; ++i)
        if (quelle.Loeschen)
            quelle.Loeschen(FilterName(i));
}

namespace {

bool journalSucheBearbeiten(const QList<int>& indizes)
{
    const auto& bearbeiten = JournalSucheFilterQuelle().Bearbeiten;
    // Without a filter store there is nothing to edit; saying so beats an editor that keeps nothing.
    if (!bearbeiten)
        throw Exception(QStringLiteral("Die gespeicherten Filter sind nicht verfügbar."));
    return bearbeiten(indizes);
}

} // namespace

bool TJournalList::EditOneFilter(int no)
{
    journalSucheIndex(no);
    return journalSucheBearbeiten({no});
}

bool TJournalList::EditFilter()
{
    QList<int> alle;
    for (int i = 1; i <= FilterAnzahl; ++i)
        alle.append(i);
    return journalSucheBearbeiten(alle);
}

// Filters 1, 5, 6 and 7 have no default conditions, so after the deletion only 2, 3 and 4 are
// saved again.
void TJournalList::CreateStdFilter()
{
    FilterLoeschen();
    const auto& speichern = JournalSucheFilterQuelle().Speichern;
    if (!speichern)
        return;
    speichern(FilterName(2), {{QStringLiteral("Verarbeitungsdatum"), QStringLiteral("01.01.1900"), QStringLiteral("31.12.2100")},
                              {QStringLiteral("Verarbeitet_Von.SBenutzer.Anmeldename"), QStringLiteral("*"), QStringLiteral("*")}});
    speichern(FilterName(3), {{QStringLiteral("UST_Entrichtdatum"), QStringLiteral("01.01.1900"), QStringLiteral("31.12.2100")},
                              {QStringLiteral("Mwst_Prozent"), QStringLiteral("0"), QStringLiteral("100")}});
    speichern(FilterName(4), {{QStringLiteral("Hausfinanzamt.Nation_Code"), QStringLiteral("*"), QStringLiteral("*")},
                              {QStringLiteral("Mwst_Bereich.Code"), QStringLiteral("1"), QStringLiteral("9999")},
                              {QStringLiteral("UVA_Detail.Code"), QStringLiteral("1"), QStringLiteral("9999")},
                              {QStringLiteral("Mwst_Periode"), QStringLiteral("190001"), QStringLiteral("210012")}});
}

// Stops at the first line that isn't internal. A header without any line yields false while the
// option is on.
bool TJournalList::EAInternFilter(TJournalListItem& item)
{
    if (!glbKeineEAInternenKB)
        return true;
    const int32_t id = item.JournalHeaderID();
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(id, 0, 0, 0);
    // The key starts at the header's lowest line, and the walk runs on into the next header's
    // lines unless the id is compared each time.
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == id; z.GetPB()->Next()) {
        // One record object serves all lines, so what it cached for the previous line has to go
        // before its linked data is asked for.
        z.ClearCache();
        if (!z.LIstEAIntern())
            return true;
    }
    return false;
}

// An empty function stands for "no condition" in all later tests. A filter that isn't selected, or
// is selected but not saved, therefore restricts nothing.
void TJournalList::FilterLaden()
{
    const auto& quelle = JournalSucheFilterQuelle();
    for (int i = 1; i <= FilterAnzahl; ++i)
        uniFilter[size_t(i - 1)] = fUseFilter[size_t(i - 1)] && quelle.Laden ? quelle.Laden(FilterName(i)) : TJournalSucheFilter();
}

// Makes text comparison follow numeric order: "99" gets 38 fill characters and "123" gets 37, so
// 99 comes before 123. This relies on # collating below the digits.
QString TJournalList::BelegnummerGepolstert(const QString& nummer)
{
    // A longer number keeps its last 40 characters.
    return nummer.size() > 40 ? nummer.right(40) : FillLeftStr(nummer, 40, u'#');
}

// The search's own setting wins; only bnStamm asks the document type, which costs a record read
// per call.
bool TJournalList::NummerNumerisch(int32_t belegartID)
{
    if (fBelegnummerNumerisch != bnStamm)
        return fBelegnummerNumerisch == bnNumerisch;
    return journalSucheBelegart(belegartID).numerisch;
}

// Builds date, type, number and id into one text. Document 123 of 15 March 2024, numeric type
// "AR", id 77, gives "20240315", "AR" with three blanks, 37 # and "123", then 28 blanks and "77".
// Types are cut to five characters, so longer names that begin alike sort as one. The id at the
// end orders documents that agree in everything else.
QString TJournalList::Sortierung(TJournalHeader& jh)
{
    const QString art = journalSucheBelegart(jh.fBelegart_ID).name;
    const QString nummer = NummerNumerisch(jh.fBelegart_ID) ? BelegnummerGepolstert(jh.LBelegnummer()) : jh.LBelegnummer();
    return jh.LBelegdatum().ToDate().toString(QStringLiteral("yyyyMMdd")) + art.leftJustified(5, u' ', true) + nummer
        + QString::number(jh.fID).rightJustified(30, u' ');
}

// Rewrites the public criteria themselves, so after a search they hold the completed bounds. It
// has to run after FilterLaden, because it looks at the account filter, and before any walk or
// Passt, which take upper bounds as filled.
void TJournalList::Normalisieren()
{
    WaitInfo(int32_t(-1), QStringLiteral("Eingaben überprüfen..."));
    // An account filter without an account range gets the full range. That sends ErstelleListe
    // through the account walk, the one place where this filter is applied.
    const bool kontoFilter = bool(uniFilter[0]);
    if (fKontoBis.isEmpty() && (!fKontoVon.isEmpty() || kontoFilter))
        fKontoBis = journalSucheHoechster();
    // Turns the upper bound into a prefix: "40" followed by the highest text also takes in 4000 to
    // 4099. An open bound needs no such addition.
    const auto praefix = [this] {
        if (!fKontoBis.isEmpty() && fKontoNummerPlatzhalter && fKontoBis != journalSucheHoechster())
            fKontoBis += journalSucheHoechster();
    };
    // The raw inputs are kept because a swap must not carry the appended text into the lower
    // bound. From 5000 to 4000 becomes 4000 up to 5000 plus the suffix.
    const QString vonEingabe = fKontoVon, bisEingabe = fKontoBis;
    praefix();
    if (ACSCompareStr(fKontoVon, fKontoBis) > 0) {
        fKontoVon = bisEingabe;
        fKontoBis = vonEingabe;
        praefix();
    }

    // With just one type given there is nothing to swap; the other side stays open and Passt skips
    // it.
    if (fBelegartVon && fBelegartBis && ACSCompareStr(fBelegartVon->LBezeichnung(), fBelegartBis->LBezeichnung()) > 0)
        std::swap(fBelegartVon, fBelegartBis);

    if (fBelegdatumBis == NullDateTime)
        fBelegdatumBis = journalSucheDatumMax();
    if (fBelegdatumVon > fBelegdatumBis)
        std::swap(fBelegdatumVon, fBelegdatumBis);

    if (fExterneUIDBis.isEmpty())
        fExterneUIDBis = journalSucheHoechster();
    if (fBelegnummerBis.isEmpty())
        fBelegnummerBis = journalSucheHoechster();
    // With numeric comparison forced, 9 to 10 is in order and stays, whereas as text "9" sorts
    // after "10" and would be swapped. The open bound is left unpadded so that it stays
    // recognisable.
    const auto vergleichbar = [this](const QString& n) {
        return fBelegnummerNumerisch == bnNumerisch && n != journalSucheHoechster() ? BelegnummerGepolstert(n) : n;
    };
    if (ACSCompareStr(vergleichbar(fBelegnummerVon), vergleichbar(fBelegnummerBis)) > 0)
        std::swap(fBelegnummerVon, fBelegnummerBis);

    // Open-item dates: both empty means no criterion.
    if ((fOPDatumVon == NullDateTime) != (fOPDatumBis == NullDateTime)) {
        if (fOPDatumVon == NullDateTime)
            fOPDatumVon = TDateTime(NullDateTime);
        else
            fOPDatumBis = journalSucheDatumMax();
    }
    if (fOPDatumVon > fOPDatumBis)
        std::swap(fOPDatumVon, fOPDatumBis);
    if (!fOPNummerVon.isEmpty() && fOPNummerBis.isEmpty())
        fOPNummerBis = journalSucheHoechster();
    if (ACSCompareStr(fOPNummerVon, fOPNummerBis) > 0)
        std::swap(fOPNummerVon, fOPNummerBis);
    // Appended after the swap, so that the suffix lands on the bound that ends up as the upper
    // one.
    if (!fOPNummerBis.isEmpty() && fOPNummerPlatzhalter && fOPNummerBis != journalSucheHoechster())
        fOPNummerBis += journalSucheHoechster();
}

// Looking at the upper bounds is enough because Normalisieren fills them whenever a lower one is
// given. Before that step, a lone lower bound would go unnoticed here.
bool TJournalList::OPKriterium() const { return !fOPNummerBis.isEmpty() || fOPDatumBis != NullDateTime; }

// One open-item movement of the main movement that passes the loaded filters is enough. Number and
// date range aren't tested here: in ErstelleListe, OPDurchsuchen has already applied them when it
// supplied the candidates.
bool TJournalList::OPPasst(TBaseKontoBewegung& haupt)
{
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyRKonto_Bewegung(haupt.fID);
    for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == haupt.fID; ob.GetPB()->Next()) {
        // The array starts at 0, so entry 5 is filter 6 on the open-item movement and entry 4 is
        // filter 5 on its header. Testing the movement first saves reading the header for nothing.
        if (uniFilter[5] && !uniFilter[5](ob))
            continue;
        if (!uniFilter[4])
            return true;
        TBaseOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        op.SetKeyID(ob.fOPHeader_ID);
        op.GetPB()->Get(5);
        if (op.GetPB()->status() == 0 && uniFilter[4](op))
            return true;
    }
    return false;
}

// The cost criteria that are set must all match on the same cost movement; a centre on one row and
// a cost bearer on another don't add up to a hit. A criterion that isn't set matches everything.
bool TJournalList::KorePasst(TBaseKontoBewegung& haupt)
{
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRKonto_Bewegung(haupt.fID);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == haupt.fID; k.GetPB()->Next())
        if ((!fKostenstelle || k.fKostenstelle_ID == fKostenstelle->fID) && (!fKostentraeger || k.fKostentraeger_ID == fKostentraeger->fID)
            && (!fKostenart || k.fKostenart_ID == fKostenart->fID))
            return true;
    return false;
}

// Goes from open item to its movements, to the account movement, to the journal header. The same
// header id can be reported many times, so the callback has to cope with duplicates.
void TJournalList::OPDurchsuchen(int32_t kontoID, const std::function<void(int32_t)>& pruefen)
{
    // Paid open items first, then the open ones, each only when wanted.
    for (const bool bezahlt : {true, false}) {
        if (bezahlt ? !fBezahlteOP : !fOffeneOP)
            continue;
        TBaseOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        if (kontoID != 0)
            op.SetKeyRKonto(kontoID);
        else
            op.SetKeyID(0);
        // With an account, the walk ends at the first open item of another account; with 0 it runs
        // through the whole id key.
        for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && (kontoID == 0 || op.fKonto_ID == kontoID); op.GetPB()->Next()) {
            if (bool(op.fBezahlt) != bezahlt)
                continue;
            if (!fOPNummerBis.isEmpty() && !journalSucheZwischen(op.LOP_Nummer(), fOPNummerVon, fOPNummerBis))
                continue;
            if (fOPDatumBis != NullDateTime && (op.LOP_Datum() < fOPDatumVon || op.LOP_Datum() > fOPDatumBis))
                continue;
            TBaseOPBewegung ob;
            ob.GetPB()->SetStatusFilter({4, 9});
            ob.SetKeyROP_Header(op.fID);
            for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fOPHeader_ID == op.fID; ob.GetPB()->Next()) {
                // Without an account movement there is no way to a journal header.
                if (ob.fKontoBew_ID == 0)
                    continue;
                TBaseKontoBewegung m;
                m.GetPB()->SetStatusFilter({4, 9});
                m.SetKeyID(ob.fKontoBew_ID);
                m.GetPB()->Get(5);
                if (m.GetPB()->status() == 0)
                    pruefen(m.fJouHead_ID);
            }
        }
    }
}

// The amounts are read from a TKontoBewegung. A movement of another class is copied into a local
// one first, which must outlive all uses of kb.
bool TJournalList::BewegungPasst(TBaseKontoBewegung* m)
{
    if (!m)
        return false;
    TKontoBewegung kopie;
    auto* kb = dynamic_cast<TKontoBewegung*>(m);
    if (!kb) {
        m->AssignTo(&kopie);
        kb = &kopie;
    }
    // Bounds are inclusive. With fBetragAbsolut, an amount of -50 meets a range from 40 to 60.
    const auto passt = [this](Currency betrag) {
        if (fBetragAbsolut && betrag < Currency())
            betrag = -betrag;
        return fBetragVon <= betrag && betrag <= fBetragBis;
    };
    const Currency netto = kb->LNetto_KB_Primaer(), mwst = kb->LMwst_KB_Primaer();
    const TBetragstyp typ = kb->LBetragstyp_Nr();
    // The ticked kinds are alternatives. With net 100 and VAT 20, a range from 115 to 125 is met
    // only through the gross amount of 120. The net test is skipped for pure VAT movements and the
    // VAT test for pure net ones.
    return (fBetragNetto && typ != btMwst && passt(netto)) || (fBetragMwst && typ != btNetto && passt(mwst))
        || (fBetragBrutto && passt(netto + mwst));
}

// Debit side before credit side; a side's VAT movement is asked only when its main movement exists
// but didn't match.
bool TJournalList::BetragPasst(TJournalZeile& z)
{
    if (TBaseKontoBewegung* soll = z.LSollKontoRec(); soll && (BewegungPasst(soll) || BewegungPasst(z.LSollMwstKontoRec())))
        return true;
    TBaseKontoBewegung* haben = z.LHabenKontoRec();
    return haben && (BewegungPasst(haben) || BewegungPasst(z.LHabenMwstKontoRec()));
}

bool TJournalList::KontoPasst(TBaseKontoBewegung* m)
{
    if (!m)
        return false;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(m->fKonto_ID);
    k.GetPB()->Get(5);
    // An account that can't be read, or that has no number, counts as outside any range.
    if (k.GetPB()->status() != 0 || k.LKtonr().isEmpty())
        return false;
    return journalSucheZwischen(k.LKtonr(), fKontoVon, fKontoBis);
}

// All criteria have to be met by the same side of the line, debit or credit, so a VAT id on one
// side and an account on the other don't make a match.
bool TJournalList::SeitePasst(TBaseKontoBewegung* haupt, TBaseKontoBewegung* mwst)
{
    if (!FUIDNr.isEmpty()) {
        // At least one of the two pointers must be set, or this would dereference null;
        // KriterienPassen makes sure of it before calling.
        TBaseKontoBewegung* m = haupt ? haupt : mwst;
        if (!AnsiUpperCase(m->LUIDNR()).contains(AnsiUpperCase(FUIDNr)))
            return false;
    }
    // The main or the VAT account may lie in the range, whereas the two movement filters below
    // each need their own movement to exist.
    if (!fKontoBis.isEmpty() && !KontoPasst(haupt) && !KontoPasst(mwst))
        return false;
    if (uniFilter[3] && !(haupt && uniFilter[3](*haupt)))
        return false;
    if (uniFilter[6] && !(mwst && uniFilter[6](*mwst)))
        return false;
    if (haupt && (OPKriterium() || uniFilter[5]) && !OPPasst(*haupt))
        return false;
    if (haupt && (fKostenstelle || fKostentraeger || fKostenart) && !KorePasst(*haupt))
        return false;
    return true;
}

// Works out first how deep it has to look: header only, lines, or movements too. Without line
// criteria no line is read. Otherwise a single line has to satisfy text, line filter and movement
// criteria together.
bool TJournalList::KriterienPassen(TJournalHeader& jh)
{
    if (uniFilter[1] && !uniFilter[1](jh))
        return false;
    const bool bewegungen = !FUIDNr.isEmpty() || !fKontoBis.isEmpty() || uniFilter[3] || uniFilter[6] || uniFilter[4]
        || uniFilter[5] || OPKriterium() || fKostenstelle || fKostentraeger || fKostenart;
    const bool zeilen = uniFilter[2] || !fBuchungstext.isEmpty() || bewegungen;
    if (!zeilen)
        return true;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(jh.fID, 0, 0, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == jh.fID; z.GetPB()->Next()) {
        z.ClearCache();
        if (!fBuchungstext.isEmpty() && !AnsiUpperCase(z.LBuchungstext()).contains(AnsiUpperCase(fBuchungstext)))
            continue;
        if (uniFilter[2] && !uniFilter[2](z))
            continue;
        if (!bewegungen)
            return true;
        TBaseKontoBewegung* sollH = z.LSollKontoRec();
        TBaseKontoBewegung* sollM = z.LSollMwstKontoRec();
        if ((sollH || sollM) && SeitePasst(sollH, sollM))
            return true;
        TBaseKontoBewegung* habenH = z.LHabenKontoRec();
        TBaseKontoBewegung* habenM = z.LHabenMwstKontoRec();
        if ((habenH || habenM) && SeitePasst(habenH, habenM))
            return true;
    }
    return false;
}

// Expects bounds completed by Normalisieren; an upper bound still empty does not mean open here.
// Cheap header fields come first, so that lines and movements are read just for headers that
// survive them.
bool TJournalList::Passt(TJournalHeader& jh)
{
    if (jh.LJournalart_Nr() != TJournalart(0))
        return false;
    const bool verarbeitet = bool(jh.fVerarbeitet);
    if ((verarbeitet && !fVerarbeitete) || (!verarbeitet && !fNichtVerarbeitete))
        return false;
    const TDateTime datum = jh.LBelegdatum();
    if (datum < fBelegdatumVon || datum > fBelegdatumBis)
        return false;
    if (fBenutzer && jh.fBenutzer_ID != fBenutzer->fSBenutzer_ID)
        return false;
    if (NummerNumerisch(jh.fBelegart_ID)) {
        // Header number and bounds are padded alike, so 10 lies within 9 to 10, which it wouldn't
        // as text. The open upper bound stays unpadded to remain the highest value.
        const auto gepolstert = [](const QString& n) { return n == journalSucheHoechster() ? n : BelegnummerGepolstert(n); };
        if (!journalSucheZwischen(BelegnummerGepolstert(jh.LBelegnummer()), gepolstert(fBelegnummerVon), gepolstert(fBelegnummerBis)))
            return false;
    } else if (!journalSucheZwischen(jh.LBelegnummer(), fBelegnummerVon, fBelegnummerBis)) {
        return false;
    }
    // Barcodes are compared without regard to case. The open bound is exempt, since upper-casing
    // could alter the marker text.
    if (!journalSucheZwischen(AnsiUpperCase(jh.LExterneUID()), AnsiUpperCase(fExterneUIDVon), fExterneUIDBis == journalSucheHoechster() ? fExterneUIDBis : AnsiUpperCase(fExterneUIDBis)))
        return false;
    if (fBelegartVon || fBelegartBis) {
        const QString name = journalSucheBelegart(jh.fBelegart_ID).name;
        if ((fBelegartVon && ACSCompareStr(name, fBelegartVon->LBezeichnung()) < 0)
            || (fBelegartBis && ACSCompareStr(name, fBelegartBis->LBezeichnung()) > 0))
            return false;
    }
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(jh.fID, 0, 0, 0);
    z.GetPB()->Get(9);
    // A header without lines never matches, even when no line criterion is set.
    if (z.GetPB()->status() != 0 || z.fJouHead_ID != jh.fID)
        return false;
    // Zero in both bounds means no amount criterion. The loop needs no read of its own to start,
    // because the check above left z on the header's first line.
    if (fBetragVon != Currency() || fBetragBis != Currency()) {
        bool gefunden = false;
        for (; !gefunden && z.GetPB()->status() == 0 && z.fJouHead_ID == jh.fID; z.GetPB()->Next()) {
            z.ClearCache();
            gefunden = BetragPasst(z);
        }
        if (!gefunden)
            return false;
    }
    // Starts again at the first line with its own record object, so the line that met the amount
    // need not be the one that meets the other criteria.
    return KriterienPassen(jh);
}

void TJournalList::AddJournalHeader(TJournalHeader& JH, bool noCheck)
{
    if (fJournalIDList.contains(JH.fID))
        return;
    // A header is examined once per search, whatever the outcome.
    fJournalIDList.insert(JH.fID);
    if (!noCheck && !Passt(JH))
        return;
    // The item keeps the id and sort text, not the header object, which the search reuses for the
    // next candidate.
    auto item = std::make_unique<TJournalListItem>(this);
    item->SJournal_Header(&JH);
    fJournalList.push_back(std::move(item));
}

void TJournalList::ErstelleListe()
{
    FilterLaden();
    // Drops the loaded filters on every way out, including an exception from a read or a filter,
    // so that none is left over after the search.
    struct Freigeben {
        TJournalList* l;
        ~Freigeben() { l->uniFilter = {}; }
    } freigeben {this};
    Normalisieren();
    TJournalHeader jh;
    jh.GetPB()->SetStatusFilter({4, 9});
    // The id is looked up before the header is read, which saves a read for each further line or
    // movement of the same document. Ids whose header can't be read are passed over.
    const auto pruefen = [&](int32_t id) {
        if (fJournalIDList.contains(id))
            return;
        jh.SetKeyID(id);
        jh.GetPB()->Get(5);
        if (jh.GetPB()->status() == 0)
            AddJournalHeader(jh, false);
    };
    // The branches run from the account range down to a full walk, and the first that applies is
    // taken. Passt still tests the remaining criteria on each candidate. The account filter and
    // the open-item number and date are the exception: they are applied in the walk itself, so
    // these two branches have to stay first.
    if (!fKontoBis.isEmpty()) {
        // Through the accounts of the range and their movements within the date range.
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(fKontoVon);
        // Starts at the first account at or above the lower bound and ends at the first one past
        // the upper bound, so the index order has to agree with ACSCompareStr.
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && ACSCompareStr(k.LKtonr(), fKontoBis) <= 0; k.GetPB()->Next()) {
            if (uniFilter[0] && !uniFilter[0](k))
                continue;
            WaitInfo(int32_t(-1), QStringLiteral("Erstelle Liste (Konto: %1) ...").arg(k.LKtonr()));
            if (OPKriterium()) {
                OPDurchsuchen(k.fID, pruefen);
                continue;
            }
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyKonto(k.fID, fBelegdatumVon, QString(), 0, 0);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == k.fID && m.LBelegdatum() <= fBelegdatumBis;
                 m.GetPB()->Next())
                pruefen(m.fJouHead_ID);
        }
    } else if (OPKriterium()) {
        WaitInfo(int32_t(-1), QStringLiteral("Erstelle Liste ..."));
        OPDurchsuchen(0, pruefen);
    } else if (fBelegdatumVon != NullDateTime && fBelegdatumBis != journalSucheDatumMax() && fNichtVerarbeitete) {
        WaitInfo(int32_t(-1), QStringLiteral("Erstelle Liste..."));
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyJournalartBelegdatum(TJournalart(0), fBelegdatumVon);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == TJournalart(0) && h.LBelegdatum() <= fBelegdatumBis;
             h.GetPB()->Next())
            pruefen(h.fID);
    } else if (!fExterneUIDVon.isEmpty() || fExterneUIDBis != journalSucheHoechster()) {
        WaitInfo(int32_t(-1), QStringLiteral("Erstelle Liste..."));
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // The index holds only headers with a barcode; its order is the engine's, not the upper-case
        // order the bounds are compared in, so every entry is tested.
        h.SetKeyExterneUIDID(QString(), 0);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0; h.GetPB()->Next())
            pruefen(h.fID);
    } else if (fBenutzer) {
        // The user's lines of each fiscal year that overlaps the date range.
        TBaseBuchungsjahr jahr;
        jahr.GetPB()->SetStatusFilter({4, 9});
        jahr.SetKeyID(0);
        for (jahr.GetPB()->Get(9); jahr.GetPB()->status() == 0; jahr.GetPB()->Next()) {
            // Overlap test: a year is skipped if it ends before the range or begins after it.
            // Documents outside the range in a year that is kept are sorted out by Passt.
            if (jahr.LBis_Datum() < fBelegdatumVon || jahr.LVon_Datum() > fBelegdatumBis)
                continue;
            for (const bool verarbeitet : {false, true}) {
                if (verarbeitet ? !fVerarbeitete : !fNichtVerarbeitete)
                    continue;
                WaitInfo(int32_t(-1), QStringLiteral("Erstelle Liste ..."));
                TBaseJournalZeile z;
                z.GetPB()->SetStatusFilter({4, 9});
                const int32_t benutzerID = fBenutzer->fSBenutzer_ID;
                // Processed and unprocessed lines are reached through different keys, hence one
                // pass for each state.
                if (verarbeitet)
                    z.SetKeyVerarbeitungsjournal(true, jahr.fID, benutzerID, TJournalart(0), TDateTime(NullDateTime), TDateTime(NullDateTime), 0, 0, 0);
                else
                    z.SetKeyErfassungsjournal(false, jahr.fID, benutzerID, TJournalart(0), 0, 0, 0);
                // Every leading key field is checked again, as the walk would otherwise run on
                // into another year, user or state.
                for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && bool(z.fVerarbeitet) == verarbeitet && z.fBuchungsjahr_ID == jahr.fID
                     && z.fBenutzer_ID == benutzerID && z.LJournalart_Nr() == TJournalart(0);
                     z.GetPB()->Next())
                    pruefen(z.fJouHead_ID);
            }
        }
    } else {
        WaitInfo(int32_t(-1), QStringLiteral("Erstelle Liste (keine Optimierung möglich) ..."));
        TBaseJournalHeader alle;
        alle.GetPB()->SetStatusFilter({4, 9});
        alle.SetKeyID(0);
        for (alle.GetPB()->Get(9); alle.GetPB()->status() == 0; alle.GetPB()->Next())
            pruefen(alle.fID);
    }
    // Without sorting, the list keeps the order in which the chosen walk found the headers.
    if (fNachBelegdatumSortieren) {
        WaitInfo(int32_t(-1), QStringLiteral("Sortieren..."));
        std::stable_sort(fJournalList.begin(), fJournalList.end(), [](const auto& a, const auto& b) {
            return ACSCompareStr(a->SortierString, b->SortierString) < 0;
        });
    }
}
