/*
 * Writes credit transfers as pain.001 XML. TZVToSepaMapCT serves the plain SEPA variants, whose
 * constructors differ only in namespace, schema, flags and amount limit; the Swiss and the
 * non-SEPA mapping build their blocks themselves. In each mapping BeginGroup opens a payment block
 * with date and debtor, then AddTransaction appends one CdtTrfTxInf per line to pmtinf, so a block
 * must be open before a line is added. Both call the base class first to keep the totals. The
 * schema fixes the sequence of elements, so the order of the calls that create them is part of the
 * format.
 */
#include "app/banking/SepaMapCT.h"

#include "app/banking/BankingLesen.h"
#include "app/banking/SepaMgr.h"
#include "app/banking/SepaXml.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"

// The base receives the namespace, root element, schema data and limit; fV keeps the whole variant
// because its flags are read later for each block and line.
TZVToSepaMapCT::TZVToSepaMapCT(TZVtoSepaMgr* mgr, const TVariante& v)
    : TZVToSepaMapXml(mgr, {v.ns, "CstmrCdtTrfInitn", v.schemaLocation, v.schemaDatei, v.hoechstBetrag}), fV(v)
{
}

// The category TAXS is taken from the line passed in and holds for the whole block. That fits
// because TransferGroupKey puts tax-office payments under a key of their own, at least for house
// banks outside Switzerland.
void TZVToSepaMapCT::BeginGroup(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::BeginGroup(zeile);
    xmlNodePtr tp = UeberweisungsBlock();
    doc->Neu(doc->Neu(tp, "SvcLvl"), "Cd", QStringLiteral("SEPA"));
    if (fV.taxsKategorie && zeile.fFinazamtszahlung != 0)
        doc->Neu(doc->Neu(tp, "CtgyPurp"), "Cd", QStringLiteral("TAXS"));
    doc->Neu(pmtinf, "ReqdExctnDt", FormatDateISO(Mgr()->Durchfuehrungsdatum));
    Auftraggeber("Dbtr", "DbtrAcct", "DbtrAgt");
    doc->Neu(pmtinf, "ChrgBr", QStringLiteral("SLEV"));
}

void TZVToSepaMapCT::AddTransaction(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::AddTransaction(zeile);
    xmlNodePtr tx = doc->Neu(pmtinf, "CdtTrfTxInf");
    // Only the own-number way treats tax-office payments apart.
    const bool finanzamt = fV.eigeneNummer && zeile.fFinazamtszahlung != 0;
    TReferenz r = Referenz(zeile, fV.eigeneNummer);
    if (finanzamt && !r.ref.isEmpty()) {
        // A tax-office payment names its reference in EndToEndId, without separators.
        r.e2e = r.ref.remove(u'-').remove(u' ').remove(u'/');
        r.ref.clear();
    }
    // The schema allows at most 35 characters here.
    doc->Neu(doc->Neu(tx, "PmtId"), "EndToEndId", r.e2e.left(35));
    QString ccy;
    const Currency betrag = ZeilenBetrag(zeile, ccy);
    xmlNodePtr amt = doc->Neu(doc->Neu(tx, "Amt"), "InstdAmt", FormatAmount(betrag));
    TSepaXml::Attribut(amt, "Ccy", ccy);
    // Without a usable BIC the whole CdtrAgt element is left out and the IBAN alone identifies the
    // account.
    if (UseBic(zeile))
        doc->Neu(doc->Pfad(doc->Neu(tx, "CdtrAgt"), "FinInstnId"), "BIC", zeile.LAB_BANK_Swiftcode().remove(u' '));
    const TAnschrift p = Partner(zeile);
    doc->Neu(doc->Neu(tx, "Cdtr"), "Nm", PartyName(p.name1, p.name2, p.name3));
    doc->Neu(doc->Pfad(doc->Neu(tx, "CdtrAcct"), "Id"), "IBAN", AlphaNumOnly(zeile.LAB_Bankkonto().toUpper()));
    // Tax-office payments carry the line's own purpose text, cut to 140 characters, and return
    // before Verwendungszweck, so a second RmtInf is not written.
    if (finanzamt) {
        doc->Neu(doc->Neu(tx, "Purp"), "Cd", QStringLiteral("TAXS"));
        const QString text = CleanText(zeile.LVerwendungszweck(), true).trimmed().left(140);
        if (!text.isEmpty())
            doc->Neu(doc->Neu(tx, "RmtInf"), "Ustrd", text);
        return;
    }
    Verwendungszweck(zeile, fV.eigeneNummer, r, tx);
}

namespace {

const QString kIso001 = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.03");

} // namespace

// The braces fill TVariante by position: namespace, schema location, schema file, two flags and,
// where given, the highest amount. An empty schema location is passed where the variant names
// none.
TZVToSepaMapCTV6::TZVToSepaMapCTV6(TZVtoSepaMgr* mgr)
    : TZVToSepaMapCT(mgr, {QStringLiteral("ISO:pain.001.001.03:APC:STUZZA:payments:003"), QString(),
                           QStringLiteral("pain.001.001.03.xsd"), true, true})
{
}
TZVToSepaMapCTV4::TZVToSepaMapCTV4(TZVtoSepaMgr* mgr)
    : TZVToSepaMapCT(mgr, {QStringLiteral("ISO:pain.001.001.03:APC:STUZZA:payments:001"), QString(),
                           QStringLiteral("pain.001.001.03.xsd"), false, true})
{
}
TZVToSepaMapCTV5::TZVToSepaMapCTV5(TZVtoSepaMgr* mgr)
    : TZVToSepaMapCT(mgr, {QStringLiteral("ISO:pain.001.001.03:APC:STUZZA:payments:002"), QString(),
                           QStringLiteral("pain.001.001.03.xsd"), false, true})
{
}
TZVToSepaMapCTV9::TZVToSepaMapCTV9(TZVtoSepaMgr* mgr)
    : TZVToSepaMapCT(mgr, {kIso001, QString(), QStringLiteral("pain.001.001.03.xsd"), true, true})
{
}
// Shares the namespace of V9 but is tied to a schema file of its own and sets an upper limit for a
// single payment.
TZVToSepaMapCTGBIC::TZVToSepaMapCTGBIC(TZVtoSepaMgr* mgr)
    : TZVToSepaMapCT(mgr, {kIso001, QString(), QStringLiteral("pain.001.001.03_GBIC.xsd"), true, true, kSepaHoechstBetrag})
{
}
// The schema location pairs the namespace with its file, separated by a space, so the first part
// has to match the namespace exactly.
TZVToSepaMapCTDEGrp::TZVToSepaMapCTDEGrp(TZVtoSepaMgr* mgr)
    : TZVToSepaMapCT(mgr, {QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.002.03"),
                           QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.002.03 pain.001.002.03.xsd"),
                           QStringLiteral("pain.001.002.03.xsd"), false, false, kSepaHoechstBetrag})
{
}
TZVToSepaMapCTDE133Grp::TZVToSepaMapCTDE133Grp(TZVtoSepaMgr* mgr)
    : TZVToSepaMapCT(mgr, {QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.003.03"),
                           QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.003.03 pain.001.003.03.xsd"),
                           QStringLiteral("pain.001.003.03.xsd"), false, false, kSepaHoechstBetrag})
{
}

namespace {

// Used both as the namespace and as the first half of the schema location, which keeps the two
// identical.
const QString kSchweiz = QStringLiteral("http://www.six-interbank-clearing.com/de/pain.001.001.03.ch.02.xsd");

// A nation that cannot be read or has no class counts as not Swiss.
bool istSchweiz(int32_t nationID)
{
    TBaseNation n;
    return LiesID(n, nationID) && n.fInterne_Zuordnung_ID != -1 && n.LInterne_Zuordnung_Nr() == lrSchweiz;
}

} // namespace

TZVToSepaMapCTCHGrp::TZVToSepaMapCTCHGrp(TZVtoSepaMgr* mgr)
    : TZVToSepaMapXml(mgr, {kSchweiz, "CstmrCdtTrfInitn", kSchweiz + QStringLiteral("  pain.001.001.03.ch.02.xsd"),
                            QStringLiteral("pain.001.001.03.ch.02.xsd")})
{
}

// The service level SEPA is written for EUR over a kvSwift connection, the local instrument TRF
// for everything else. The decision is made from the one line passed in and stands for all lines
// of the block.
void TZVToSepaMapCTCHGrp::BeginGroup(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::BeginGroup(zeile);
    xmlNodePtr tp = UeberweisungsBlock();
    TWaehrung* w = zeile.LWaehrung();
    const bool swift = zeile.fAB_Kontoverbindung_ID != -1 && zeile.LAB_Kontoverbindung_Nr() == kvSwift;
    if (swift && w && w->LBezeichnung().trimmed() == u"EUR")
        doc->Neu(doc->Neu(tp, "SvcLvl"), "Cd", QStringLiteral("SEPA"));
    else
        doc->Neu(doc->Neu(tp, "LclInstrm"), "Cd", QStringLiteral("TRF"));
    doc->Neu(pmtinf, "ReqdExctnDt", FormatDateISO(Mgr()->Durchfuehrungsdatum));
    Auftraggeber("Dbtr", "DbtrAcct", "DbtrAgt");
    doc->Neu(pmtinf, "ChrgBr", QStringLiteral("SLEV"));
}

void TZVToSepaMapCTCHGrp::AddTransaction(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::AddTransaction(zeile);
    xmlNodePtr tx = doc->Neu(pmtinf, "CdtTrfTxInf");
    xmlNodePtr pmtId = doc->Neu(tx, "PmtId");
    doc->Neu(pmtId, "InstrId", QStringLiteral("REF") + QString::number(zeile.fID));
    const QString e2e = GetPaymentReference(zeile);
    doc->Neu(pmtId, "EndToEndId", e2e.left(35));
    QString ccy;
    const Currency betrag = ZeilenBetrag(zeile, ccy);
    TSepaXml::Attribut(doc->Neu(doc->Neu(tx, "Amt"), "InstdAmt", FormatAmount(betrag)), "Ccy", ccy);
    TBaseBank bank;
    const bool mitBank = ZeilenBank(zeile, bank);
    const bool swift = zeile.fAB_Kontoverbindung_ID != -1 && zeile.LAB_Kontoverbindung_Nr() == kvSwift;
    const QString bic = zeile.LAB_BANK_Swiftcode().remove(u' ');
    const bool bankSchweiz = mitBank && istSchweiz(bank.fNation_ID);
    xmlNodePtr fin = nullptr;
    // Creates CdtrAgt with FinInstnId on first use and returns the same node afterwards, so a line
    // with nothing to say about its bank gets no empty element. Its calls must stay between Amt
    // and Cdtr, because the first one fixes the element's place in the sequence.
    auto agent = [&] { return fin ? fin : (fin = doc->Pfad(doc->Neu(tx, "CdtrAgt"), "FinInstnId")); };
    if (!bic.isEmpty()) {
        doc->Neu(agent(), "BIC", bic);
    } else if (!swift && !zeile.LAB_BANK_Blz().trimmed().isEmpty()) {
        // The clearing number is only the substitute for a missing BIC, and only outside kvSwift
        // connections. A bank that was not found counts as not Swiss and therefore gets the code
        // BANK.
        xmlNodePtr clr = doc->Neu(agent(), "ClrSysMmbId");
        doc->Neu(doc->Neu(clr, "ClrSysId"), "Cd", bankSchweiz ? QStringLiteral("CHBCC") : QStringLiteral("BANK"));
        doc->Neu(clr, "MmbId", zeile.LAB_BANK_Blz().trimmed());
    }
    // Name and address are added for a bank that was found and is not Swiss, except for EUR over
    // kvSwift. They go through agent() and so land in the same FinInstnId as the BIC or clearing
    // number.
    if ((!swift || ccy != u"EUR") && mitBank && !bankSchweiz) {
        const QString name = CleanText((bank.LBezeichnung_1().trimmed() + u' ' + bank.LBezeichnung_2().trimmed()).trimmed(), true);
        doc->NeuWennWert(agent(), "Nm", name.left(70));
        TBaseNation n;
        const QString land = LiesID(n, bank.fNation_ID) ? n.LISO_Code().trimmed() : QString();
        const QString strasse = CleanText(bank.LStrasse().trimmed(), true), plz = CleanText(bank.LPlz().trimmed(), true),
                      ort = CleanText(bank.LOrt().trimmed(), true);
        // PstlAdr is created only if at least one part has a value, otherwise it would stand
        // empty.
        if (!strasse.isEmpty() || !plz.isEmpty() || !ort.isEmpty() || !land.isEmpty()) {
            xmlNodePtr adr = doc->Neu(agent(), "PstlAdr");
            doc->NeuWennWert(adr, "StrtNm", strasse.left(70));
            doc->NeuWennWert(adr, "PstCd", plz.left(16));
            doc->NeuWennWert(adr, "TwnNm", ort.left(35));
            doc->NeuWennWert(adr, "Ctry", land);
        }
    }
    const TAnschrift p = Partner(zeile);
    doc->Neu(doc->Neu(tx, "Cdtr"), "Nm", PartyName(p.name1, p.name2, p.name3));
    xmlNodePtr id = doc->Pfad(doc->Neu(tx, "CdtrAcct"), "Id");
    const QString konto = AlphaNumOnly(zeile.LAB_Bankkonto().toUpper());
    // Only an account marked as IBAN may go into the IBAN element; any other number, or one
    // without a marked type, goes out as Othr.
    if (zeile.fAB_Bankkontoeingart_ID != -1 && zeile.LAB_Bankkontoeingart_Nr() == beIBAN)
        doc->Neu(id, "IBAN", konto);
    else
        doc->Neu(doc->Neu(id, "Othr"), "Id", konto);
    // A line with a real reference in EndToEndId ends here, so the purpose text appears only
    // beside NOTPROVIDED.
    if (!e2e.isEmpty() && e2e != u"NOTPROVIDED")
        return;
    const QString text = GetPurposeText(zeile, 140);
    if (!text.isEmpty())
        doc->Neu(doc->Neu(tx, "RmtInf"), "Ustrd", text);
}

TZVToSepaMapCTV6_NONSEPA::TZVToSepaMapCTV6_NONSEPA(TZVtoSepaMgr* mgr)
    : TZVToSepaMapXml(mgr, {QStringLiteral("ISO:pain.001.001.03:APC:STUZZA:payments:003:N"), "CstmrCdtTrfInitn", QString(),
                            QStringLiteral("pain.001.001.03.xsd")})
{
}

// Appending the currency gives each currency its own block: a USD line with the base key SEPA gets
// SEPAUSD, a GBP line SEPAGBP. A line without a currency keeps the base key.
void TZVToSepaMapCTV6_NONSEPA::TransferGroupKey(TZahlungsverkehrZeile& zeile, QString& key1, QString& key2)
{
    TZVToSepaMapBase::TransferGroupKey(zeile, key1, key2);
    TWaehrung* w = zeile.LWaehrung();
    key2 += w ? w->LBezeichnung().trimmed() : QString();
}

// The warnings gather in the manager's list; the introduction is added only when the list is still
// empty, so it appears once however many lines follow.
void TZVToSepaMapCTV6_NONSEPA::warnen(const QString& text)
{
    QString liste = Mgr()->GetWarningList();
    if (liste.isEmpty())
        liste = QStringLiteral("Achtung! Bei fehlenden Adressdaten können Auslandsüberweisungen u.U. nicht durchgeführt werden!\r\n"
                               "Bitte ergänzen Sie die Stammdaten und erstellen die XML Datei neu.");
    Mgr()->SetWarningList(liste + QStringLiteral("\r\n") + text);
}

void TZVToSepaMapCTV6_NONSEPA::BeginGroup(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::BeginGroup(zeile);
    THausbank* hb = Mgr()->Hausbank();
    xmlNodePtr tp = UeberweisungsBlock();
    doc->Neu(doc->Neu(tp, "SvcLvl"), "Cd", QStringLiteral("NURG"));
    if (zeile.fFinazamtszahlung != 0)
        doc->Neu(doc->Neu(tp, "CtgyPurp"), "Cd", QStringLiteral("TAXS"));
    doc->Neu(pmtinf, "ReqdExctnDt", FormatDateISO(Mgr()->Durchfuehrungsdatum));
    // Name and address in one text: the name filled to 34 characters, then the address.
    const TAnschrift f = Firma();
    // leftJustified with truncation makes the name exactly 34 characters long, filling a short one
    // with spaces and cutting a long one. Of the 70 characters allowed, 36 remain for the address.
    const QString name = PartyName(f.name1, f.name2, f.name3).leftJustified(34, u' ', true);
    const QString code = firmenStamm ? firmenStamm->LNation_Code().trimmed() : QString();
    QString text = name + CleanText(u' ' + f.strasse + QStringLiteral(", ") + code + u'-' + f.plz + u' ' + f.ort, true);
    // An address that does not fit loses its street first, so that country, postal code and town
    // have the better chance to survive the final cut.
    if (text.size() > 70)
        text = name + CleanText(u' ' + code + u'-' + f.plz + u' ' + f.ort, true);
    doc->Neu(doc->Neu(pmtinf, "Dbtr"), "Nm", text.left(70));
    xmlNodePtr acct = doc->Neu(pmtinf, "DbtrAcct");
    doc->Neu(doc->Neu(acct, "Id"), "IBAN", AlphaNumOnly(hb ? hb->LIBAN().toUpper() : QString()));
    TBaseWaehrung kw;
    // The account currency is named only when it is neither flagged as an EU currency nor ATS or
    // EUR; in those cases, and when it cannot be read, the element is missing.
    if (hb && LiesID(kw, hb->fKonto_Waehrung_ID) && !bool(kw.fEU_Waehrung) && kw.LBezeichnung().trimmed() != u"ATS"
        && kw.LBezeichnung().trimmed() != u"EUR")
        doc->Neu(acct, "Ccy", kw.LBezeichnung().trimmed());
    SepaAgent(*doc, doc->Neu(pmtinf, "DbtrAgt"), SepaHausbankBIC(hb));
}

// EndToEndId carries the number under which the partner knows the client, not a payment reference.
// The purpose text is therefore written whenever there is one, unlike in the Swiss mapping.
void TZVToSepaMapCTV6_NONSEPA::AddTransaction(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::AddTransaction(zeile);
    xmlNodePtr tx = doc->Neu(pmtinf, "CdtTrfTxInf");
    const QString nr = EigeneNummer(zeile);
    doc->Neu(doc->Neu(tx, "PmtId"), "EndToEndId", (nr.isEmpty() ? QStringLiteral("NOTPROVIDED") : nr).left(35));
    QString ccy;
    const Currency betrag = ZeilenBetrag(zeile, ccy);
    TSepaXml::Attribut(doc->Neu(doc->Neu(tx, "Amt"), "InstdAmt", FormatAmount(betrag)), "Ccy", ccy);
    // Charges without a setting are treated as shared and become SLEV; DEBT makes the payer bear
    // them, CRED the payee.
    const TSpesenZuLasten spesen = zeile.fSpesen_Zu_Lasten_ID == -1 ? zlBeide : zeile.LSpesen_Zu_Lasten_Nr();
    doc->Neu(tx, "ChrgBr", spesen == zlAuftraggeber ? QStringLiteral("DEBT")
                           : spesen == zlBeguenstigter ? QStringLiteral("CRED") : QStringLiteral("SLEV"));
    TBaseBank bank;
    const bool mitBank = ZeilenBank(zeile, bank);
    const QString bankName = mitBank ? CleanText((bank.LBezeichnung_1().trimmed() + u' ' + bank.LBezeichnung_2().trimmed()).trimmed(), true)
                                     : QString();
    const QString bic = zeile.LAB_BANK_Swiftcode().remove(u' ');
    // FinInstnId is created for every line here, as either the BIC or the bank code is written
    // into it.
    xmlNodePtr fin = doc->Pfad(doc->Neu(tx, "CdtrAgt"), "FinInstnId");
    if (!bic.isEmpty()) {
        doc->Neu(fin, "BIC", bic);
        doc->NeuWennWert(fin, "Nm", bankName.left(70));
    } else {
        doc->NeuWennWert(fin, "Nm", bankName.left(70));
        TBaseNation n;
        const QString land = mitBank && LiesID(n, bank.fNation_ID) ? n.LISO_Code().trimmed() : QString();
        // Without a BIC the national bank code identifies the bank, and the country's ISO code is
        // added as its scheme when it is known.
        xmlNodePtr othr = doc->Neu(fin, "Othr");
        doc->Neu(othr, "Id", zeile.LAB_BANK_Blz().remove(u' '));
        if (!land.isEmpty())
            doc->Neu(doc->Neu(othr, "SchmeNm"), "Prtry", land);
    }
    const TAnschrift p = Partner(zeile);
    const QString name = PartyName(p.name1, p.name2, p.name3);
    TKonto* konto = zeile.LKonto();
    const QString ktonr = konto ? konto->LKtonr().trimmed() : QString();
    xmlNodePtr cdtr = doc->Neu(tx, "Cdtr");
    doc->Neu(cdtr, "Nm", name);
    xmlNodePtr adr = doc->Neu(cdtr, "PstlAdr");
    doc->NeuWennWert(adr, "Ctry", p.landISO);
    QString strasse = CleanText(p.strasse, false).trimmed().left(70);
    // Two AdrLine elements are written for each payee, street and then town. A missing part is
    // filled with the word "empty" and reported in the warning list with the payee's name and
    // account number, so the file is still produced.
    if (strasse.isEmpty()) {
        strasse = QStringLiteral("empty");
        warnen(QStringLiteral("Straße in Stammdaten von ") + name + u' ' + ktonr + QStringLiteral(" fehlt!"));
    }
    doc->Neu(adr, "AdrLine", strasse);
    QString ort = CleanText((p.plz + u' ' + p.ort).trimmed(), false).trimmed().left(70);
    if (ort.isEmpty()) {
        ort = QStringLiteral("empty");
        warnen(QStringLiteral("PLZ und Ort in Stammdaten von ") + name + u' ' + ktonr + QStringLiteral(" fehlt!"));
    }
    doc->Neu(adr, "AdrLine", ort);
    xmlNodePtr id = doc->Pfad(doc->Neu(tx, "CdtrAcct"), "Id");
    const QString kontoNr = AlphaNumOnly(zeile.LAB_Bankkonto().toUpper());
    if (zeile.fAB_Bankkontoeingart_ID != -1 && zeile.LAB_Bankkontoeingart_Nr() == beIBAN)
        doc->Neu(id, "IBAN", kontoNr);
    else
        doc->Neu(doc->Neu(id, "Othr"), "Id", kontoNr);
    // A tax-office payment uses the line's stored purpose text instead of the composed one from
    // GetPurposeText, and returns so that RmtInf is written at most once.
    if (zeile.fFinazamtszahlung != 0) {
        doc->Neu(doc->Neu(tx, "Purp"), "Cd", QStringLiteral("TAXS"));
        const QString text = CleanText(zeile.LVerwendungszweck(), true).trimmed().left(140);
        if (!text.isEmpty())
            doc->Neu(doc->Neu(tx, "RmtInf"), "Ustrd", text);
        return;
    }
    const QString text = GetPurposeText(zeile, 140);
    if (!text.isEmpty())
        doc->Neu(doc->Neu(tx, "RmtInf"), "Ustrd", text);
}
