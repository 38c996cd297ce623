#include "app/banking/SepaMapCT.h"

#include "app/banking/BankingLesen.h"
#include "app/banking/SepaMgr.h"
#include "app/banking/SepaXml.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"

TZVToSepaMapCT::TZVToSepaMapCT(TZVtoSepaMgr* mgr, const TVariante& v)
    : TZVToSepaMapXml(mgr, {v.ns, "CstmrCdtTrfInitn", v.schemaLocation, v.schemaDatei}), fV(v)
{
}

void TZVToSepaMapCT::BeginGroup(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::BeginGroup(zeile);
    pmtinf = doc->Neu(doc->Nachricht(), "PmtInf");
    doc->Neu(pmtinf, "PmtInfId", NextMessageId());
    doc->Neu(pmtinf, "PmtMtd", QStringLiteral("TRF"));
    doc->Neu(pmtinf, "BtchBookg", QStringLiteral("true"));
    doc->Neu(pmtinf, "NbOfTxs", QStringLiteral("1"));
    doc->Neu(pmtinf, "CtrlSum", QStringLiteral("0"));
    xmlNodePtr tp = doc->Neu(pmtinf, "PmtTpInf");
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
    doc->Neu(doc->Neu(tx, "PmtId"), "EndToEndId", r.e2e.left(35));
    QString ccy;
    const Currency betrag = ZeilenBetrag(zeile, ccy);
    xmlNodePtr amt = doc->Neu(doc->Neu(tx, "Amt"), "InstdAmt", FormatAmount(betrag));
    TSepaXml::Attribut(amt, "Ccy", ccy);
    if (UseBic(zeile))
        doc->Neu(doc->Pfad(doc->Neu(tx, "CdtrAgt"), "FinInstnId"), "BIC", zeile.LAB_BANK_Swiftcode().remove(u' '));
    const TAnschrift p = Partner(zeile);
    doc->Neu(doc->Neu(tx, "Cdtr"), "Nm", PartyName(p.name1, p.name2, p.name3));
    doc->Neu(doc->Pfad(doc->Neu(tx, "CdtrAcct"), "Id"), "IBAN", AlphaNumOnly(zeile.LAB_Bankkonto().toUpper()));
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
TZVToSepaMapCTGBIC::TZVToSepaMapCTGBIC(TZVtoSepaMgr* mgr)
    : TZVToSepaMapCT(mgr, {kIso001, QString(), QStringLiteral("pain.001.001.03_GBIC.xsd"), true, true})
{
}
TZVToSepaMapCTDEGrp::TZVToSepaMapCTDEGrp(TZVtoSepaMgr* mgr)
    : TZVToSepaMapCT(mgr, {QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.002.03"),
                           QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.002.03 pain.001.002.03.xsd"),
                           QStringLiteral("pain.001.002.03.xsd"), false, false})
{
}
TZVToSepaMapCTDE133Grp::TZVToSepaMapCTDE133Grp(TZVtoSepaMgr* mgr)
    : TZVToSepaMapCT(mgr, {QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.003.03"),
                           QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.003.03 pain.001.003.03.xsd"),
                           QStringLiteral("pain.001.003.03.xsd"), false, false})
{
}

namespace {

const QString kSchweiz = QStringLiteral("http://www.six-interbank-clearing.com/de/pain.001.001.03.ch.02.xsd");

bool istSchweiz(int32_t nationID)
{
    TBaseNation n;
    return Banking::Lies(n, nationID) && n.fInterne_Zuordnung_ID != -1 && n.LInterne_Zuordnung_Nr() == lrSchweiz;
}

} // namespace

TZVToSepaMapCTCHGrp::TZVToSepaMapCTCHGrp(TZVtoSepaMgr* mgr)
    : TZVToSepaMapXml(mgr, {kSchweiz, "CstmrCdtTrfInitn", kSchweiz + QStringLiteral("  pain.001.001.03.ch.02.xsd"),
                            QStringLiteral("pain.001.001.03.ch.02.xsd")})
{
}

void TZVToSepaMapCTCHGrp::BeginGroup(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::BeginGroup(zeile);
    pmtinf = doc->Neu(doc->Nachricht(), "PmtInf");
    doc->Neu(pmtinf, "PmtInfId", NextMessageId());
    doc->Neu(pmtinf, "PmtMtd", QStringLiteral("TRF"));
    doc->Neu(pmtinf, "BtchBookg", QStringLiteral("true"));
    doc->Neu(pmtinf, "NbOfTxs", QStringLiteral("1"));
    doc->Neu(pmtinf, "CtrlSum", QStringLiteral("0"));
    xmlNodePtr tp = doc->Neu(pmtinf, "PmtTpInf");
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
    TAdresseBank* ab = zeile.LAdresse_Bank();
    TBaseBank bank;
    const bool mitBank = ab && Banking::Lies(bank, ab->fBank_ID);
    const bool swift = zeile.fAB_Kontoverbindung_ID != -1 && zeile.LAB_Kontoverbindung_Nr() == kvSwift;
    const QString bic = zeile.LAB_BANK_Swiftcode().remove(u' ');
    const bool bankSchweiz = mitBank && istSchweiz(bank.fNation_ID);
    xmlNodePtr fin = nullptr;
    auto agent = [&] { return fin ? fin : (fin = doc->Pfad(doc->Neu(tx, "CdtrAgt"), "FinInstnId")); };
    if (!bic.isEmpty()) {
        doc->Neu(agent(), "BIC", bic);
    } else if (!swift && !zeile.LAB_BANK_Blz().trimmed().isEmpty()) {
        xmlNodePtr clr = doc->Neu(agent(), "ClrSysMmbId");
        doc->Neu(doc->Neu(clr, "ClrSysId"), "Cd", bankSchweiz ? QStringLiteral("CHBCC") : QStringLiteral("BANK"));
        doc->Neu(clr, "MmbId", zeile.LAB_BANK_Blz().trimmed());
    }
    if ((!swift || ccy != u"EUR") && mitBank && !bankSchweiz) {
        const QString name = CleanText((bank.LBezeichnung_1().trimmed() + u' ' + bank.LBezeichnung_2().trimmed()).trimmed(), true);
        doc->NeuWennWert(agent(), "Nm", name.left(70));
        TBaseNation n;
        const QString land = Banking::Lies(n, bank.fNation_ID) ? n.LISO_Code().trimmed() : QString();
        const QString strasse = CleanText(bank.LStrasse().trimmed(), true), plz = CleanText(bank.LPlz().trimmed(), true),
                      ort = CleanText(bank.LOrt().trimmed(), true);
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
    if (zeile.fAB_Bankkontoeingart_ID != -1 && zeile.LAB_Bankkontoeingart_Nr() == beIBAN)
        doc->Neu(id, "IBAN", konto);
    else
        doc->Neu(doc->Neu(id, "Othr"), "Id", konto);
    if (!e2e.isEmpty() && e2e != u"NOTPROVIDED")
        return;
    const QString text = GetPurposeText(zeile, 140);
    if (!text.isEmpty())
        doc->Neu(doc->Neu(tx, "RmtInf"), "Ustrd", text);
}
