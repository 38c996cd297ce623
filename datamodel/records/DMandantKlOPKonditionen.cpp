/*
 * Fills an open item with its payment terms and answers questions about its dunning, bank
 * connection and bookings. Terms come from the payment condition of the customer or supplier
 * behind the account: InitFromStammdaten finds it, CopyZahlBedInfoFromZB turns it into day counts,
 * and the due-date getters add these to the value date. The queries walk a key from the first
 * matching record and stop as soon as the id changes. Results handed out as record pointers sit in
 * members of the item, so a later call can replace them. Apart from SOPAnlegenFuerImport, nothing
 * here writes to the database.
 */
#include "datamodel/records/DMandantKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>

#include <limits>
#include <algorithm>
#include <type_traits>
#include <cmath>
#include <functional>
#include <set>

namespace {

// A day count of the payment terms stored in a 16-bit field; anything outside is refused.
int16_t OPKondTage(int tage)
{
    if (tage < std::numeric_limits<int16_t>::min() || tage > std::numeric_limits<int16_t>::max())
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return int16_t(tage);
}

// Refusing a negative day keeps it from wrapping round: -1 would become 65535 as an unsigned
// value.
uint16_t OPKondTag(int16_t tag)
{
    if (tag < 0)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return uint16_t(tag);
}

// A count of 0 means that the term is not agreed, and the result is an empty date rather than the
// value date. Otherwise the time of day is cut off first: 45000.75 with 14 days gives 45014.
TDateTime OPKondFaellig(TDateTime valuta, int16_t tage)
{
    return tage == 0 ? TDateTime() : TDateTime(std::floor(valuta.Value()) + tage);
}

// Format 'g' drops trailing zeros, so 2 per cent appears as "2" and three and a half as "3.5".
QString OPKondProzent(Currency p) { return QString::number(p.ToDouble(), 'g', 15); }

// The highest dunning level of the details of a payment-run line, at least 1.
int32_t OPKondHoechsteMahnstufe(int32_t zeileID)
{
    int32_t hoechste = 1;
    TBaseZahlungsZeileDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyRZahlungsverkehrZeile(zeileID);
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fZahlungsZeile_ID == zeileID; d.GetPB()->Next())
        hoechste = std::max(hoechste, int32_t(d.fMahnstufe));
    return hoechste;
}

// Calls f(detail, run) for every payment-run detail of the item that belongs to a dunning run.
template <class F>
void OPKondMahnungen(int32_t ophID, F f)
{
    // Both records passed to f are local to the walk and valid during the call alone. Details
    // whose line or run cannot be read are passed over.
    TBaseZahlungsZeileDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyROP_Header(ophID);
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fOP_Header_ID == ophID; d.GetPB()->Next()) {
        TBaseZahlungsverkehrZeile z;
        TBaseZahlungsverkehr lauf;
        if (OPLiesID(z, d.fZahlungsZeile_ID) && OPLiesID(lauf, z.fZahlungsverkehr_ID)
            && lauf.LZahlungsverkehrModus_Nr() == zvMahnung)
            f(d, lauf);
    }
}

} // namespace

// ================================================================ payment terms

int TOPHeader::ZBTageErmitteln(TDateTime Valuta, TZahlbedTageart ZBTageart, uint16_t ZBTag, bool ZBUltimo)
{
    // Turns a term into a number of days from Valuta. A plain day count is returned as it is,
    // whatever Valuta and ZBUltimo say. For the month kinds ZBTag is a day of the month: 20
    // January with day 10 of the next month gives 10 February, 21 days.
    int monate = 0;
    switch (ZBTageart) {
    case zbaTage:
        return ZBTag;
    case zbaFolgemonat1:
        monate = 1;
        break;
    case zbaFolgemonat2:
        monate = 2;
        break;
    case zbaFolgemonat3:
        monate = 3;
        break;
    default:
        throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen (DOPHeaderImp, Zeile 38)"));
    }
    const QDate basis = Valuta.ToDate();
    // addMonths shortens the day where the target month lacks it; just the year and month of the
    // result are used from here on.
    const QDate ziel = basis.addMonths(monate);
    // Month end starts at 31 and is counted down to the last day that exists. From 31 January to
    // the end of February in a common year, 31 falls to 28 and the result is 28 days. A fixed day
    // 30 is shortened in the same way.
    int tag = ZBUltimo ? 31 : int(ZBTag);
    while (tag > 0 && !QDate::isValid(ziel.year(), ziel.month(), tag))
        --tag;
    // Day 0 without month end names no day; the result 0 is later read as no due date.
    if (tag <= 0)
        return 0;
    return int(basis.daysTo(QDate(ziel.year(), ziel.month(), tag)));
}

void TOPHeader::CopyZahlBedInfoFromZB(TBaseZahlungsbedingung& zb, TOPHeader& op)
{
    // The value date has to be set first, since the counts below are measured from it and not from
    // the item date. An item dated 45000 with 10 value days gets 45010, and a net term of 30 days
    // then falls due on 45040.
    op.SValuta(TDateTime(std::floor(op.LOP_Datum().Value())
                         + OPKondTage(ZBTageErmitteln(op.LOP_Datum(), zb.LValutatage_Art_Nr(), OPKondTag(zb.fValutatage),
                                                      zb.fValutatage_Ultimo))));
    op.fSkontotage_1 = OPKondTage(
        ZBTageErmitteln(op.LValuta(), zb.LSkontotage_1_Art_Nr(), OPKondTag(zb.fSkontotage_1), zb.fSkontotage_1_Ultimo));
    op.fSkontotage_2 = OPKondTage(
        ZBTageErmitteln(op.LValuta(), zb.LSkontotage_2_Art_Nr(), OPKondTag(zb.fSkontotage_2), zb.fSkontotage_2_Ultimo));
    op.fSkontoprozent_1 = Currency(zb.fSkontoprozent_1);
    op.fSkontoprozent_2 = Currency(zb.fSkontoprozent_2);
    op.fNettotage = OPKondTage(
        ZBTageErmitteln(op.LValuta(), zb.LNettotage_Art_Nr(), OPKondTag(zb.fNettotage), zb.fNettotage_Ultimo));
}

void TOPHeader::CopyZahlBedInfo(TOPHeader& von, TOPHeader& nach)
{
    // Takes the finished day counts over without computing them again, so the due dates match
    // those of the source as long as the value date comes along. Beyond the terms it carries
    // payment methods, banks, blocks and dunning state. Only the object changes; writing it is
    // left to the caller.
    nach.fSkontotage_1 = von.fSkontotage_1;
    nach.fSkontotage_2 = von.fSkontotage_2;
    nach.fSkontoprozent_1 = Currency(von.fSkontoprozent_1);
    nach.fSkontoprozent_2 = Currency(von.fSkontoprozent_2);
    nach.fNettotage = von.fNettotage;
    nach.SValuta(von.LValuta());
    nach.fKU_Zahlart_ID = von.fKU_Zahlart_ID;
    nach.fLI_Zahlart_ID = von.fLI_Zahlart_ID;
    nach.fMahnsperre_ID = von.fMahnsperre_ID;
    nach.fMahnstufe = von.fMahnstufe;
    nach.fHausbank_ID = von.fHausbank_ID;
    nach.fAdresse_Bank_ID = von.fAdresse_Bank_ID;
    nach.fEinziehungssperre = bool(von.fEinziehungssperre);
    nach.fUeberweisungssperre = bool(von.fUeberweisungssperre);
    nach.fSofortFaellig = bool(von.fSofortFaellig);
    nach.fMahnstufe_Fixieren = bool(von.fMahnstufe_Fixieren);
    nach.fIstAkontoRechnung = bool(von.fIstAkontoRechnung);
    nach.SZahlungsreferenz(von.LZahlungsreferenz());
    nach.fSteuerUndEA_ID = von.fSteuerUndEA_ID;
}

void TOPHeader::InitFromStammdaten(bool nurKond)
{
    // The house bank is cleared in every case, even when the account cannot be read and the rest
    // stays as it was.
    fHausbank_ID = 0;
    TBaseKonto konto;
    if (!OPLiesID(konto, fKonto_ID))
        return;
    TBaseKunde kunde;
    TBaseLieferant lieferant;
    TBaseZahlungsbedingung zb;
    const TKontoart art = konto.LKontoart_Nr();
    // If the master record names no readable payment condition, the terms and the value date
    // already in the item remain.
    if (art == kaKundenkonto && OPLiesID(kunde, konto.fKunde_Adresse_ID)) {
        if (OPLiesID(zb, kunde.fZahlungsbed_ID))
            CopyZahlBedInfoFromZB(zb, *this);
        // With nurKond the payment method and the bank of the item are kept.
        if (!nurKond) {
            SKU_Zahlart_Nr(kunde.LZahlart_Nr());
            fAdresse_Bank_ID = kunde.fAdresse_Bank_ID;
        }
    } else if (art == kaLieferantenkonto && OPLiesID(lieferant, konto.fLieferant_Adresse_ID)) {
        if (OPLiesID(zb, lieferant.fZahlungsbed_ID))
            CopyZahlBedInfoFromZB(zb, *this);
        if (!nurKond) {
            SLI_Zahlart_Nr(lieferant.LZahlart_Nr());
            fAdresse_Bank_ID = lieferant.fAdresse_Bank_ID;
        }
    } else {
        // Without a customer or supplier there are no terms to fetch, and the request for terms
        // alone is overridden: the blocks, dunning level and payment reference below are reset
        // regardless.
        nurKond = false;
    }
    if (nurKond)
        return;
    fEinziehungssperre = false;
    fUeberweisungssperre = false;
    SMahnsperre_Nr(msKeineSperre);
    fMahnstufe = 0;
    SZahlungsreferenz(QString());
    // The account kind does not prove that the customer was found, since a failed read also ends
    // up here. Status and address id are checked so that the representatives are not taken from an
    // empty record.
    if (art == kaKundenkonto && kunde.GetPB()->status() == 0 && kunde.fAdresse_ID != 0) {
        fVertreter_1_ID = kunde.fVertreter_1_ID;
        fVertreter_2_ID = kunde.fVertreter_2_ID;
    }
}

// All three dates count from the value date, and a term with 0 days yields an empty date.
TDateTime TOPHeader::LFaellig_Skonto1() { return OPKondFaellig(LValuta(), fSkontotage_1); }
TDateTime TOPHeader::LFaellig_Skonto2() { return OPKondFaellig(LValuta(), fSkontotage_2); }
TDateTime TOPHeader::LFaellig_Netto() { return OPKondFaellig(LValuta(), fNettotage); }

QString TOPHeader::LKonditionen()
{
    // Two discounts of 2 per cent in 14 days and 1 per cent in 30 days, net 60, read "Kond.:
    // 14/2%, 30/1% N: 60". The second pair is left out when its day count is 0; the first is shown
    // even then.
    QString t = QStringLiteral("Kond.: %1/%2%").arg(fSkontotage_1).arg(OPKondProzent(fSkontoprozent_1));
    if (fSkontotage_2 != 0)
        t += QStringLiteral(", %1/%2%").arg(fSkontotage_2).arg(OPKondProzent(fSkontoprozent_2));
    return t + QStringLiteral(" N: %1").arg(fNettotage);
}

// ================================================================ dunning data

QString TOPHeader::GetMahnInfo()
{
    QStringList zeilen;
    // A dunning letter goes out at the highest level among the details of its line, so both levels
    // are named: an item at level 1 may stand in a second reminder.
    OPKondMahnungen(fID, [&](TBaseZahlungsZeileDetail& d, TBaseZahlungsverkehr& lauf) {
        zeilen << QStringLiteral("Mahnstufe %1 in %2. Mahnung am %3")
                      .arg(d.fMahnstufe)
                      .arg(OPKondHoechsteMahnstufe(d.fZahlungsZeile_ID))
                      .arg(lauf.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    });
    return zeilen.join(QStringLiteral("\r\n"));
}

TDateTime TOPHeader::GetMahnDatum()
{
    // Stays at the empty date when the item was never in a dunning run.
    TDateTime spaeteste;
    OPKondMahnungen(fID, [&](TBaseZahlungsZeileDetail&, TBaseZahlungsverkehr& lauf) {
        if (lauf.LDatum().Value() > spaeteste.Value())
            spaeteste = lauf.LDatum();
    });
    return spaeteste;
}

TMahnsperre TOPHeader::LMahnsperre_Effektiv_Nr()
{
    if (LKontoart_Nr() != kaKundenkonto)
        return msKeineSperre;
    TBaseKonto konto;
    TBaseKunde kunde;
    // A block at the customer overrides the item's own, even where the two differ. The item's
    // block counts when the customer has none or cannot be read.
    if (OPLiesID(konto, fKonto_ID) && OPLiesID(kunde, konto.fKunde_Adresse_ID) && kunde.LMahnsperre_Nr() != msKeineSperre)
        return kunde.LMahnsperre_Nr();
    return LMahnsperre_Nr();
}

// ================================================================ bank connection

TBaseAdresseBank* TOPHeader::Adresse_BankZV(bool auchLieferantWennKunde, TACHMode ACHMode)
{
    // Looks for the bank in steps: the one set in the item, then that of the customer or supplier,
    // and for a customer on request that of the supplier it is offset against. The ACH mode is
    // checked afterwards and may lead to another bank of the same address.
    int32_t bankID = fAdresse_Bank_ID;
    TBaseKonto konto;
    const bool mitKonto = OPLiesID(konto, fKonto_ID);
    if (bankID == 0 && mitKonto) {
        TBaseKunde kunde;
        TBaseLieferant lieferant;
        if (LKontoart_Nr() == kaKundenkonto && OPLiesID(kunde, konto.fKunde_Adresse_ID)) {
            bankID = kunde.fAdresse_Bank_ID;
            if (bankID == 0 && auchLieferantWennKunde)
                if (TBaseLieferant* gegen = kunde.LGegenverrechnung_Lieferant())
                    bankID = gegen->fAdresse_Bank_ID;
        } else if (LKontoart_Nr() == kaLieferantenkonto && OPLiesID(lieferant, konto.fLieferant_Adresse_ID)) {
            bankID = lieferant.fAdresse_Bank_ID;
        }
    }
    if (!fBankZV)
        fBankZV = std::make_unique<TAdresseBank>();
    // Null means that no bank was found at any step. Otherwise the result is fBankZV, which the
    // item owns and the next call overwrites.
    if (!OPLiesID(*fBankZV, bankID))
        return nullptr;
    const int32_t eigene = fBankZV->ACHMode();
    const int32_t adresse = !mitKonto ? 0
        : konto.LKontoart_Nr() == kaKundenkonto      ? int32_t(konto.fKunde_Adresse_ID)
        : konto.LKontoart_Nr() == kaLieferantenkonto ? int32_t(konto.fLieferant_Adresse_ID)
                                                     : 0;
    // The bank found is good enough if either side accepts all modes, if the modes agree, or if
    // there is no address whose other banks could be searched.
    if (ACHMode == amALL || eigene == amALL || eigene == ACHMode || adresse == 0)
        return fBankZV.get();
    // Among several banks with the wanted mode the last one in key order wins. If none has it, the
    // bank found first is returned although its mode differs, so a caller that depends on the mode
    // has to check it.
    int32_t passend = 0;
    TAdresseBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRAdresse(adresse);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fAdresse_ID == adresse; b.GetPB()->Next())
        if (b.ACHMode() == ACHMode)
            passend = b.fID;
    if (passend != 0)
        OPLiesID(*fBankZV, passend);
    return fBankZV.get();
}

// With amALL the mode check accepts the first bank found, so no other bank of the address is
// searched.
TBaseAdresseBank* TOPHeader::LAdresse_Bank2() { return Adresse_BankZV(false, amALL); }

TBaseAdresseBank* TOPHeader::LAdresse_Bank3(int32_t Hausbank_Nation_ID)
{
    Q_UNUSED(Hausbank_Nation_ID);
    return LAdresse_Bank2();
}

// ================================================================ queries

namespace {

// The G/L accounts that the evidence test watches: the areas' evidence accounts and the tax
// offices' intermediate accounts.
std::set<int32_t> OPEvidenzSachkonten()
{
    // Both tables are read in full at each call, so the result is worth keeping for the length of
    // a test.
    std::set<int32_t> r;
    TBaseBereich b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        r.insert({int32_t(b.fAufw_Evidenz_Kto_ID), int32_t(b.fErl_Evidenz_Kto_ID), int32_t(b.fAktiv_Evidenz_Kto_ID),
                  int32_t(b.fPassi_Evidenz_Kto_ID)});
    TBaseHausfinanzamt h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        r.insert({int32_t(h.fUST_Zwischenkonto_ID), int32_t(h.fVST_Zwischenkonto_ID)});
    // Fields without an account put 0 into the set. Left there, it would match an account that has
    // no G/L account and bring it into the test.
    r.erase(0);
    return r;
}

// An entry of the evidence test: an account number, its sum and the ids of its movements.
struct TKontoSUmme {
    // The number under which the sum is reported, which may differ from the account booked on.
    QString Ktonr;
    Currency Summe;
    // Each id is followed by a comma, the last one too, as in "12,15,".
    QString IDs;
};

} // namespace

QString TOPHeader::LEAEvidenzTest()
{
    // Goes from the item's movements to their journals and sums up what these booked on the
    // watched accounts. Such accounts should balance out, so the text lists the ones with a
    // remainder, and an empty text means there is none.
    const std::set<int32_t> evidenz = OPEvidenzSachkonten();
    TBaseBelegart art;
    const QString artText = OPLiesID(art, fBelegart_ID) ? art.LBezeichnung() : QString();
    const QString rest = QLatin1Char(' ') + LOP_Nummer() + QLatin1Char(' ') + FormatDateTime(QStringLiteral("dd.mm.yyyy"), LOP_Datum());
    // The wording by which a booking text names this item, for example "AR 4711" followed by the
    // date. For document type AR a text beginning with "FAK" instead is recognised as well.
    const QString belegText = artText + rest;
    const QString fakText = artText == QLatin1String("AR") ? QStringLiteral("FAK") + rest : QString();
    // Id 0 is reported as not found, whatever the read returned.
    auto zeileLesen = [](int32_t id, TBaseJournalZeile& z) {
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyID(id);
        z.GetPB()->Curr();
        return id != 0 && z.GetPB()->status() == 0;
    };
    std::vector<TKontoSUmme> summen;
    // Several movements of the item may lie in the same journal, which is then walked more than
    // once. This set keeps an account movement from being added twice.
    std::set<int32_t> besucht;
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyROP_Header(fID);
    for (ob.GetPB()->Get(9); fID != 0 && ob.GetPB()->status() == 0 && ob.fOPHeader_ID == fID; ob.GetPB()->Next()) {
        TBaseKontoBewegung eigene;
        TBaseJournalZeile eigeneZeile;
        if (ob.fKontoBew_ID == 0 || !OPLiesID(eigene, ob.fKontoBew_ID) || eigene.fJouHead_ID == 0)
            continue;
        // Without a readable journal line the split group is taken as 0.
        const int32_t split = zeileLesen(eigene.fJouZeile_ID, eigeneZeile) ? int32_t(eigeneZeile.finSplitt_Nummer) : 0;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Header(eigene.fJouHead_ID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == eigene.fJouHead_ID; m.GetPB()->Next()) {
            if (besucht.count(m.fID) != 0)
                continue;
            TBaseJournalZeile z;
            const bool mitZeile = zeileLesen(m.fJouZeile_ID, z);
            // With split 3, lines of groups 3 and 1 count at once, while a line of group 5 has to
            // name the item in its text. Account movements without a journal line are not held
            // back.
            if (mitZeile && z.finSplitt_Nummer != split && z.finSplitt_Nummer != 1) {
                // A line of another split group counts only when it names this item.
                const QString text = z.LBuchungstext();
                if (!text.contains(belegText) && (fakText.isEmpty() || !text.contains(fakText)))
                    continue;
            }
            // Marked after the split test and not before: a line turned down for one movement's
            // split group can still count when another movement of the item belongs to that group.
            besucht.insert(m.fID);
            TBaseKonto konto;
            if (m.LKontoart_Nr() != kaSachkonto || !OPLiesID(konto, m.fKonto_ID) || evidenz.count(konto.fSachkonto_ID) == 0)
                continue;
            QString nr = konto.LKtonr();
            // Account 9994 is added to 9995, so amounts on the two cancel each other instead of
            // showing up as two remainders.
            if (nr == QLatin1String("9994"))
                nr = QStringLiteral("9995");
            // A plain list keeps the accounts in the order in which they first occur, which is
            // also the order of the lines in the result.
            auto it = std::find_if(summen.begin(), summen.end(), [&](const TKontoSUmme& e) { return e.Ktonr == nr; });
            if (it == summen.end())
                it = summen.insert(summen.end(), TKontoSUmme {nr, Currency(), QString()});
            const Currency betrag = JournalKontoBetrag(m)->LBetragPrimaer();
            // Debit adds and credit subtracts: 100 debit and 80 credit leave 20.
            it->Summe += m.fSollbuchung ? betrag : -betrag;
            it->IDs += QString::number(m.fID) + QLatin1Char(',');
        }
    }
    QStringList zeilen;
    // The sign does not matter, and a remainder exactly as large as the tolerance is not reported.
    for (const TKontoSUmme& e : summen)
        if ((e.Summe < Currency() ? -e.Summe : e.Summe) > Currency::FromRaw(100))
            zeilen << e.Ktonr + QLatin1Char(' ') + BetragString(e.Summe);
    return zeilen.join(QStringLiteral("\r\n"));
}

bool TOPHeader::GetNettoMwst(TbetragRec& Netto, TbetragRec& Mwst, TbetragRec& zwNetto, TbetragRec& zwMwst)
{
    // Adds to the four amounts without clearing them, so the caller has to pass them in empty or
    // with a start value. The result says whether the item has movements, which can be true
    // although none of them contributed an amount.
    bool hatBewegungen = false;
    for (TOPBewegung* b = LOP_Bewegungen_Konto(); b && b->GetPB()->status() == 0 && b->fOPHeader_ID == fID; b->GetPB()->Next()) {
        hatBewegungen = true;
        TKontoBewegung kb;
        // A movement without account movement has no net and VAT split to add.
        if (!OPLiesID(kb, b->fKontoBew_ID))
            continue;
        // Bookings marked as collected go into Netto and Mwst, the others into the two
        // intermediate amounts.
        const bool umb = kb.fVereinnahmt_Umb;
        (umb ? Netto : zwNetto).AddOrAssign(kb.LNetto_Betrag());
        (umb ? Mwst : zwMwst).AddOrAssign(kb.LMwst_Betrag());
    }
    return hatBewegungen;
}

bool TOPHeader::LVereinnahmtBuchungen()
{
    if (LKontoart_Nr() != kaKundenkonto)
        return false;
    for (TOPBewegung* b = LOP_Bewegungen_Konto(); b && b->GetPB()->status() == 0 && b->fOPHeader_ID == fID; b->GetPB()->Next()) {
        TKontoBewegung kb;
        // Payments, discounts and the like are passed over; the tax version of the contra account
        // is asked just for movements that are no payment.
        if (b->LBuchvorgang_Nr() != bvOhneZahlung || !OPLiesID(kb, b->fKontoBew_ID))
            continue;
        if (auto gegen = kb.ZeilenGegenKto())
            if (gegen->LUST_Version_Nr() == uvVereinnahmt)
                return true;
    }
    return false;
}

// An item not yet stored has id 0 and must not be matched with account movements that belong to no
// item.
bool TOPHeader::LAkontoBuchungen() { return fID != 0 && LKonto_Bewegungen_Akonto() != nullptr; }

bool TOPHeader::LinZahlungsvorschlag()
{
    for (TOPBewegung* b = LOP_Bewegungen_Konto(); b && b->GetPB()->status() == 0 && b->fOPHeader_ID == fID; b->GetPB()->Next())
        if (b->LZahlungsstatus_Nr() == zsVorschlag)
            return true;
    return false;
}

// FindIt receives the position of the first movement that links the two, or -1 if there is none,
// so the caller need not preset it.
bool TOPHeader::KBewZugeordnet(int32_t KBewID, int32_t& FindIt)
{
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(fID, KBewID, 0);
    b.GetPB()->Get(9);
    if (KBewID != 0 && b.GetPB()->status() == 0 && b.fOPHeader_ID == fID && b.fKontoBew_ID == KBewID) {
        FindIt = b.fFindIt;
        return true;
    }
    FindIt = -1;
    return false;
}

std::unique_ptr<TbetragRec> TOPHeader::CreateKBewZugeordnetBetrag(int32_t KBewID, std::initializer_list<TBuchvorgang> bv)
{
    // Id 0 would otherwise match the item's movements that have no account movement.
    if (KBewID == 0)
        return nullptr;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(fID, KBewID, 0);
    // The first movement of a wanted kind supplies the amount; further ones are not added to it.
    // The caller owns the result, and null means no match.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == fID && b.fKontoBew_ID == KBewID; b.GetPB()->Next())
        if (std::find(bv.begin(), bv.end(), b.LBuchvorgang_Nr()) != bv.end())
            return TbetragRec::CreateFromRecord(b, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    return nullptr;
}

TOPBewegung* TOPHeader::LOP_Bewegungen_FuerExport()
{
    // Without a list date there is no export, and a record from an earlier call stays untouched.
    if (OPListeDatum.Value() == 0.0)
        return nullptr;
    fExportOPBew = std::make_unique<TOPBewegung>();
    fExportOPBew->GetPB()->SetStatusFilter({4, 9});
    // The search starts at the empty date and so finds the item's earliest movement.
    fExportOPBew->SetKeyDatum(fID, TDateTime(NullDateTime), QString(), 0);
    fExportOPBew->GetPB()->Get(9);
    TOPBewegung& b = *fExportOPBew;
    // If even the earliest movement lies after the list date, the later ones do as well. Whole
    // days are compared: a document of 45010.6 still belongs to a list of 45010.2.
    if (b.GetPB()->status() != 0 || b.fOPHeader_ID != fID
        || std::floor(b.LBelegdatum().Value()) > std::floor(OPListeDatum.Value()))
        return nullptr;
    return fExportOPBew.get();
}

void TOPHeader::SOPAnlegenFuerImport(bool value)
{
    // Setting the property to true works as a command, while false does nothing.
    if (!value)
        return;
    TBaseOPHeader vorhanden;
    vorhanden.GetPB()->SetStatusFilter({4});
    // Account, project number, item number and item date together identify the item. If it exists
    // already it is left as it is, so repeating an import creates no duplicate.
    vorhanden.SetKeyKontoIDProjektnummerOPNummerOPDatum(fKonto_ID, LProjektnummer(), LOP_Nummer(), LOP_Datum());
    vorhanden.GetPB()->Curr();
    if (vorhanden.GetPB()->status() == 0)
        return;
    TOPHeader neu;
    neu.Init();
    neu.fKonto_ID = fKonto_ID;
    neu.fKontoart_ID = fKontoart_ID;
    neu.fBelegart_ID = fBelegart_ID;
    neu.fProjekt_ID = fProjekt_ID;
    neu.SProjektnummer(LProjektnummer());
    neu.SOP_Nummer(LOP_Nummer());
    neu.SOP_Datum(LOP_Datum());
    // A start value for the case that the master data hold no payment condition; otherwise
    // InitFromStammdaten replaces it.
    neu.SValuta(LOP_Datum());
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    neu.fWaehrung_ID = sek ? sek->ID : 0;
    // Needs the account and the item date set above, since it finds the master data through the
    // one and computes the terms from the other.
    neu.InitFromStammdaten(false);
    neu.GetPB()->Insert();
}
