#include "app/banking/SepaMapCT.h"

#include "app/banking/SepaMgr.h"
#include "app/banking/SepaXml.h"

#include "datamodel/records/DMandantKlHausbank.h"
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
