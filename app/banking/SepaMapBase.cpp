/*
 * Holds what the bank-file formats have in common: totals of lines, message numbers, the closing
 * of a payment run in the database and the conversion of master data into text for the file. Init
 * starts a file; within it BeginRun picks a run's number, NextMessageId draws identifiers from it
 * and EndRun stores the outcome under the run's id. BeginGroup and AddTransaction keep block
 * totals beside the file totals. FinishRun writes the numbers that EndRun stored, so it needs
 * EndRun to have gone before for the same run.
 */
#include "app/banking/SepaMapBase.h"

#include "app/banking/BankFelder.h"

#include "app/banking/BankingLesen.h"
#include "app/banking/SepaMgr.h"
#include "app/banking/VZOptionenHlp.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <QtCore/QDateTime>

namespace {

Currency aufCent(Currency c) { return EB::AufCent(c); }

} // namespace

// Without a run or house bank the answer is false. A mode id of -1 is handled as no mode, and such
// a run looks in the transfer field.
bool HasSepaOption(TZahlungsverkehr* zv, QChar letter)
{
    THausbank* hb = zv ? zv->LHausbank() : nullptr;
    if (!hb)
        return false;
    const bool einzug = zv->fZahlungsverkehrModus_ID != -1 && zv->LZahlungsverkehrModus_Nr() == zvEinziehung;
    return (einzug ? hb->LEinz_SEPA_Version() : hb->LUeb_SEPA_Version()).contains(letter);
}

TZVToSepaMapBase::TZVToSepaMapBase(TZVtoSepaMgr* mgr) : FMgr(mgr) { }
TZVToSepaMapBase::~TZVToSepaMapBase() = default;

// If FNeueNummer survived from an earlier file, BeginRun would carry on that file's number instead
// of reading the house bank's. The block totals are left to BeginGroup, and the two hashes by run
// id keep their entries.
void TZVToSepaMapBase::Init()
{
    FKontrollSumme = Currency();
    FAnzahl = 0;
    FBestandskontrollnummer.clear();
    FBestandInc.clear();
    FNeueNummer.clear();
    FNeueNummerInc.clear();
}

Currency TZVToSepaMapBase::ZeilenBetrag(TZahlungsverkehrZeile& zeile, QString& ccy)
{
    TWaehrung* w = zeile.LWaehrung();
    ccy = w ? w->LBezeichnung().trimmed() : QString();
    Currency betrag = zeile.LSummeBetrag();
    // A line without a currency has an empty ccy and takes this branch too, so it is written as
    // EUR.
    if (ConvertToEuro() && ccy != u"EUR") {
        betrag = zeile.LSummeBetragRec()->InternBetragEuro();
        ccy = QStringLiteral("EUR");
    }
    return aufCent(-betrag);
}

// Overrides must call this method, or the totals miss their line. They call ZeilenBetrag again for
// the amount they write and get the same rounded value, which keeps sums and written amounts
// equal.
void TZVToSepaMapBase::AddTransaction(TZahlungsverkehrZeile& zeile)
{
    QString ccy;
    const Currency betrag = ZeilenBetrag(zeile, ccy);
    FAnzahl += 1;
    FKontrollSumme = FKontrollSumme + betrag;
    FAnzahlGrp += 1;
    FKontrollSummeGrp = FKontrollSummeGrp + betrag;
}

void TZVToSepaMapBase::BeginGroup(TZahlungsverkehrZeile&)
{
    FKontrollSummeGrp = Currency();
    FAnzahlGrp = 0;
}

void TZVToSepaMapBase::CollectionGroupKey(TZahlungsverkehrZeile& zeile, QString& key1, QString& key2)
{
    TZVtoSepaMgr::CalcEinzieherInfo(zeile, key1, key2);
}

// Lines with equal keys belong to one block. For a Swiss house bank, EUR over a kvSwift connection
// gives SEPA, another line to a bank in Switzerland gives TRF and the rest TRFA; the SEPA test
// comes first, so a EUR line over kvSwift to a Swiss bank is SEPA. For other house banks only
// tax-office payments are split off, as TAXS.
void TZVToSepaMapBase::TransferGroupKey(TZahlungsverkehrZeile& zeile, QString& key1, QString& key2)
{
    key1 = QStringLiteral("_");
    THausbank* hb = Mgr()->Hausbank();
    TBaseNation n;
    if (hb && LiesID(n, hb->fNation_ID) && n.fInterne_Zuordnung_ID != -1 && n.LInterne_Zuordnung_Nr() == lrSchweiz) {
        TWaehrung* w = zeile.LWaehrung();
        TAdresseBank* ab = zeile.LAdresse_Bank();
        TBaseNation abNation;
        if (w && w->LBezeichnung().trimmed() == u"EUR" && ab && ab->fKontoverbindung_ID != -1 && ab->LKontoverbindung_Nr() == kvSwift)
            key2 = QStringLiteral("SEPA");
        else if (ab && LiesID(abNation, ab->fNation_ID) && abNation.fInterne_Zuordnung_ID != -1
                 && abNation.LInterne_Zuordnung_Nr() == lrSchweiz)
            key2 = QStringLiteral("TRF");
        else
            key2 = QStringLiteral("TRFA");
        return;
    }
    key2 = zeile.fFinazamtszahlung != 0 ? QStringLiteral("TAXS") : QStringLiteral("SEPA");
}

void TZVToSepaMapBase::BeginRun()
{
    TZahlungsverkehr* zv = Mgr()->ZV();
    const QString eigene = zv->LBestandskontroll_Nr2().trimmed();
    FNeuerLauf = eigene.isEmpty();
    if (!eigene.isEmpty()) {
        FBestandskontrollnummer = eigene;
        // The suffix -1 tells NextMessageId to use the run's stored number unchanged for its first
        // message.
        FBestandInc = QStringLiteral("-1");
        return;
    }
    // A further new run of the same file continues its identifiers, so that no two blocks of one
    // file share an id.
    if (!FNeueNummer.isEmpty()) {
        FBestandskontrollnummer = FNeueNummer;
        FBestandInc = FNeueNummerInc;
        return;
    }
    THausbank* hb = Mgr()->Hausbank();
    FBestandskontrollnummer = hb ? hb->LLfd_Nummer().trimmed() : QString();
    if (FBestandskontrollnummer.isEmpty())
        FBestandskontrollnummer = QStringLiteral("001");
    FBestandInc.clear();
}

// FBestandInc is the state of the sequence: -1 takes the number as it stands, empty raises it
// first, 0 means it has gone out once without a suffix. For a raised number N the ids are BKNr-N,
// then BKNr-N-A, and from there IncStr advances the suffix. The house bank's number, or the
// fallback 001, is thus raised before its first use.
QString TZVToSepaMapBase::NextMessageId()
{
    if (FBestandInc == u"-1") {
        FBestandInc = QStringLiteral("0");
        FBestandskontrollnummer1 = FBestandskontrollnummer;
    } else if (FBestandInc.isEmpty()) {
        FBestandskontrollnummer = IncStr(FBestandskontrollnummer, 1);
        FBestandInc = QStringLiteral("0");
        FBestandskontrollnummer1 = FBestandskontrollnummer;
    } else if (FBestandInc == u"0") {
        FBestandInc = QStringLiteral("A");
    } else {
        FBestandInc = IncStr(FBestandInc, 1);
    }
    // Only new runs pass their state on; a run written again under its own number must not disturb
    // the sequence the new runs share.
    if (FNeuerLauf) {
        FNeueNummer = FBestandskontrollnummer;
        FNeueNummerInc = FBestandInc;
    }
    QString id = QStringLiteral("BKNr-") + FBestandskontrollnummer;
    if (FBestandInc != u"0")
        id += u'-' + FBestandInc;
    return id;
}

// Keeps the current number and the one noted when the number was last set. FinishRun saves the
// latter as Bestandskontroll_Nr2, which BeginRun reads back when the same run is written again.
void TZVToSepaMapBase::EndRun()
{
    const int32_t id = Mgr()->ZV()->fID;
    FBestandskontrollnummerZV.insert(id, FBestandskontrollnummer);
    FBestandskontrollnummer1ZV.insert(id, FBestandskontrollnummer1);
}

void TZVToSepaMapBase::FinishRun()
{
    TZahlungsverkehr* aktuell = Mgr()->ZV();
    // Run, mandates and the house bank's counter are changed together or not at all; an exception
    // rolls them back and is passed on to the caller.
    BeginTransaction();
    try {
        TZahlungsverkehr zv;
        LiesID(zv, aktuell->fID);
        zv.SStatus_Nr(zsErledigt);
        zv.SInterchange_Rf(QString());
        zv.SErstellungsdatum(TDateTime::Today());
        zv.SDurchfuehrungsdatum(Mgr()->Durchfuehrungsdatum);
        zv.SNachrichten_Nr(QString());
        zv.SBestandskontroll_Nr1(FBestandskontrollnummerZV.value(zv.fID));
        zv.SBestandskontroll_Nr2(FBestandskontrollnummer1ZV.value(zv.fID));
        zv.GetPB()->Update();
        ++Mgr()->Schreibzugriffe;
        const TZV_Zahlart art = zv.LZV_Zahlart_Nr();
        if (art == zzSEPAEinzug || art == zzSEPAEinzug2) {
            // A mandate remembers the line of its first collection until its final one.
            TZahlungsverkehrZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            if (RecRangeOfIndex(&z, QStringLiteral("Sortiert"), zv.fID))
                for (; z.GetPB()->status() == 0; z.GetPB()->Next()) {
                    const QString seq = z.LSEPA_SequenceType().trimmed();
                    // A one-off collection has no successor, so it leaves the mandate's first line
                    // alone.
                    if (seq == u"OOFF")
                        continue;
                    TKonto* konto = z.LKonto();
                    if (!konto)
                        continue;
                    TAdresseBank ab;
                    ab.GetPB()->SetStatusFilter({4, 9});
                    ab.SetKeyCode(konto->fAdresse_ID, z.fAB_Code);
                    ab.GetPB()->Curr();
                    if (ab.GetPB()->status() != 0)
                        continue;
                    const int32_t vorher = ab.fSEPA_ErsterEinzug;
                    if (seq != u"FNAL" && ab.fSEPA_ErsterEinzug == 0)
                        ab.fSEPA_ErsterEinzug = z.fID;
                    else if (seq == u"FNAL")
                        ab.fSEPA_ErsterEinzug = 0;
                    if (ab.fSEPA_ErsterEinzug != vorher) {
                        ab.GetPB()->Update();
                        ++Mgr()->Schreibzugriffe;
                    }
                }
        }
        Mgr()->SetZV(&zv);
        THausbank hb;
        if (LiesID(hb, zv.fHausbank_ID)) {
            const QString lfd = hb.LLfd_Nummer().trimmed();
            const QString neu = FBestandskontrollnummerZV.value(zv.fID);
            // The counter only moves up. Finishing a run with an older, smaller number must not
            // set it back, or later files would draw numbers already given out.
            if (EB::LfdNummerKleiner(lfd, neu)) {
                hb.SLfd_Nummer(neu);
                hb.GetPB()->Update();
                ++Mgr()->Schreibzugriffe;
            }
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// The reference is limited to 35 characters, and the option letter V of the house bank is passed
// on as a switch for CalcVZ. The Swiss mapping compares the result with NOTPROVIDED, so that text
// must stay the same in both places.
QString TZVToSepaMapBase::GetPaymentReference(TZahlungsverkehrZeile& zeile)
{
    TVZOptionenHlp h(true);
    h.ZV = Mgr()->ZV();
    h.ZVZ = &zeile;
    const QString r = h.CalcVZ(1, 35, true, HasSepaOption(Mgr()->ZV(), u'V')).trimmed();
    return r.isEmpty() ? QStringLiteral("NOTPROVIDED") : r;
}

QString TZVToSepaMapBase::GetPurposeText(TZahlungsverkehrZeile& zeile, int maxLength)
{
    TVZOptionenHlp h(true);
    h.ZV = Mgr()->ZV();
    h.ZVZ = &zeile;
    return h.CalcVZ(1, maxLength, false, false).trimmed();
}

// The cleaning rules depend on the house bank's country class; 0 is passed when the bank, its
// nation or the class is not available.
QString TZVToSepaMapBase::CleanText(const QString& text, bool ersetzen)
{
    THausbank* hb = Mgr()->Hausbank();
    TBaseNation n;
    const int lr = hb && LiesID(n, hb->fNation_ID) && n.fInterne_Zuordnung_ID != -1 ? int(n.LInterne_Zuordnung_Nr()) : 0;
    return TVZOptionenHlp::CleanStr(text, lr, ersetzen);
}

// Lowercase letters are dropped, not converted: "at12 34" gives "1234", while "AT12 34" gives
// "AT1234". Callers with account numbers therefore convert to uppercase first.
QString TZVToSepaMapBase::AlphaNumOnly(const QString& text)
{
    QString r;
    for (QChar c : text)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            r += c;
    return r;
}

// Raw counts ten-thousandths, so dividing by 100 leaves cents: 1234.5 has raw 12345000, cent
// 123450 and becomes "1234.50". The sign is written separately because -0.05 has the whole part 0,
// which would lose the minus.
QString TZVToSepaMapBase::FormatAmount(Currency betrag)
{
    const Currency c = aufCent(betrag);
    const int64_t cent = c.Raw() / 100;
    const int64_t a = cent < 0 ? -cent : cent;
    return QStringLiteral("%1%2.%3").arg(cent < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString TZVToSepaMapBase::FormatDateTimeISO(const QDateTime& zeit) { return zeit.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")); }

QString TZVToSepaMapBase::FormatDateISO(TDateTime datum) { return datum.ToDate().toString(QStringLiteral("yyyy-MM-dd")); }

QString TZVToSepaMapBase::MessageIdJetzt()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmsszzz")).left(14);
}

// A BIC is written only when the house bank asks for it; the entry OHNE counts as having none.
bool TZVToSepaMapBase::UseBic(TZahlungsverkehrZeile& zeile)
{
    THausbank* hb = Mgr()->Hausbank();
    const QString bic = zeile.LAB_BANK_Swiftcode().remove(u' ');
    return hb && bool(hb->fSEPA_BIC_Verwenden) && !bic.isEmpty() && bic != u"OHNE";
}

// Blank parts are left out before joining, so no double spaces arise. The cut to 70 comes last and
// holds even if cleaning changes the length.
QString TZVToSepaMapBase::PartyName(const QString& name1, const QString& name2, const QString& name3)
{
    QStringList teile;
    for (const QString& t : {name1, name2, name3})
        if (!t.trimmed().isEmpty())
            teile << t.trimmed();
    return CleanText(teile.join(u' '), true).left(70);
}

TZVToSepaMapBase::TAnschrift TZVToSepaMapBase::Firma()
{
    TAnschrift a;
    if (!firmenStamm)
        return a;
    a.name1 = firmenStamm->LName_1();
    a.name2 = firmenStamm->LName_2();
    a.name3 = firmenStamm->LName_3();
    a.strasse = firmenStamm->LStrasse().trimmed();
    a.plz = firmenStamm->LPlz().trimmed();
    a.ort = firmenStamm->LOrt().trimmed();
    TBaseNation n;
    a.landISO = LiesID(n, firmenStamm->fNation_ID) ? n.LISO_Code().trimmed() : firmenStamm->LNation_Code().trimmed();
    return a;
}

TZVToSepaMapBase::TAnschrift TZVToSepaMapBase::Partner(TZahlungsverkehrZeile& zeile)
{
    TAnschrift a;
    TKonto* konto = zeile.LKonto();
    if (!konto)
        return a;
    // The account's own address wins, then the customer's, then the supplier's; an id that cannot
    // be read leaves all fields empty.
    const int32_t id = konto->fAdresse_ID ? konto->fAdresse_ID
                       : konto->fKunde_Adresse_ID ? konto->fKunde_Adresse_ID : konto->fLieferant_Adresse_ID;
    TBaseAdresse adr;
    if (!LiesID(adr, id))
        return a;
    a.name1 = adr.LFirmenname_1();
    a.name2 = adr.LFirmenname_2();
    a.name3 = adr.LFirmenname_3();
    a.strasse = adr.LStrasse().trimmed();
    a.plz = adr.LPlz().trimmed();
    a.ort = adr.LOrt().trimmed();
    TBaseNation n;
    a.landISO = LiesID(n, adr.fNation_ID) ? n.LISO_Code().trimmed() : adr.LNation_Code().trimmed();
    return a;
}

// The address of the matching role is preferred here and the general one is the fallback, the
// reverse of Partner. Only a customer account falls back to its account number; a supplier without
// a stored number yields an empty text.
QString TZVToSepaMapBase::EigeneNummer(TZahlungsverkehrZeile& zeile)
{
    TKonto* konto = zeile.LKonto();
    if (!konto || konto->fKontoart_ID == -1)
        return QString();
    QString nr;
    if (konto->LKontoart_Nr() == kaKundenkonto) {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyAdresseID(konto->fKunde_Adresse_ID ? konto->fKunde_Adresse_ID : konto->fAdresse_ID);
        k.GetPB()->Curr();
        nr = k.GetPB()->status() == 0 ? k.LEig_Lieferanten_Nr().trimmed() : QString();
        if (nr.isEmpty())
            nr = konto->LKtonr().trimmed();
    } else if (konto->LKontoart_Nr() == kaLieferantenkonto) {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyAdresseID(konto->fLieferant_Adresse_ID ? konto->fLieferant_Adresse_ID : konto->fAdresse_ID);
        l.GetPB()->Curr();
        nr = l.GetPB()->status() == 0 ? l.LEig_Kundennummer().trimmed() : QString();
    }
    return nr.isEmpty() ? QString() : CleanText(nr, true);
}

// A linked bank connection is followed by its id and decides alone, even when reading it fails.
// Otherwise the first nation with the line's ISO code settles the search, whether or not the bank
// code is found under it; an empty ISO code matches no nation.
bool TZVToSepaMapBase::ZeilenBank(TZahlungsverkehrZeile& zeile, TBaseBank& bank)
{
    if (zeile.fAdresse_Bank_ID != 0) {
        TBaseAdresseBank ab;
        return LiesID(ab, zeile.fAdresse_Bank_ID) && LiesID(bank, ab.fBank_ID);
    }
    const QString iso = zeile.LAB_Nation_ISO_Code().trimmed();
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
        if (!iso.isEmpty() && n.LISO_Code().trimmed() == iso) {
            bank.GetPB()->SetStatusFilter({4, 9});
            bank.SetKeyCode(n.LCode(), zeile.fAB_BANK_Code);
            bank.GetPB()->Curr();
            return bank.GetPB()->status() == 0;
        }
    return false;
}
