/*
 * Writes direct debits as ISO 20022 pain.008 XML; one class holds the layout, and small subclasses
 * supply namespace, schema and switches. BeginGroup opens a PmtInf block and leaves it in pmtinf,
 * AddTransaction appends debits to it, and EndGroup fills in the totals where the variant carries
 * them. BeginGroup therefore has to run before the first AddTransaction of a block. The schema
 * fixes the sequence of elements, so the order of the Neu calls is part of the format.
 */
#include "app/banking/SepaMapDD.h"

#include "app/banking/SepaMgr.h"
#include "app/banking/SepaXml.h"

#include "datamodel/records/DMandantKlZahllauf.h"

TZVToSepaMapDD::TZVToSepaMapDD(TZVtoSepaMgr* mgr, const TVariante& v)
    : TZVToSepaMapXml(mgr, {v.ns, "CstmrDrctDbtInitn", v.schemaLocation, v.schemaDatei, v.hoechstBetrag}), fV(v)
{
}

void TZVToSepaMapDD::BeginGroup(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::BeginGroup(zeile);
    QString seq, scheme;
    CollectionGroupKey(zeile, seq, scheme);
    pmtinf = doc->Neu(doc->Nachricht(), "PmtInf");
    doc->Neu(pmtinf, "PmtInfId", NextMessageId());
    doc->Neu(pmtinf, "PmtMtd", QStringLiteral("DD"));
    if (fV.gruppiert) {
        // The zeros hold the place the schema gives these two elements ahead of PmtTpInf. The real
        // values are known once the block is complete, and EndGroup then overwrites them.
        doc->Neu(pmtinf, "NbOfTxs", QStringLiteral("0"));
        doc->Neu(pmtinf, "CtrlSum", QStringLiteral("0"));
    }
    xmlNodePtr tp = doc->Neu(pmtinf, "PmtTpInf");
    doc->Neu(doc->Neu(tp, "SvcLvl"), "Cd", QStringLiteral("SEPA"));
    doc->Neu(doc->Neu(tp, "LclInstrm"), "Cd", scheme);
    doc->Neu(tp, "SeqTp", seq);
    doc->Neu(pmtinf, "ReqdColltnDt", FormatDateISO(Mgr()->Durchfuehrungsdatum));
    Auftraggeber("Cdtr", "CdtrAcct", "CdtrAgt");
    if (fV.gruppiert)
        doc->Neu(pmtinf, "ChrgBr", QStringLiteral("SLEV"));
}

void TZVToSepaMapDD::AddTransaction(TZahlungsverkehrZeile& zeile)
{
    TZVToSepaMapBase::AddTransaction(zeile);
    xmlNodePtr tx = doc->Neu(pmtinf, "DrctDbtTxInf");
    // With eigeneNummer the EndToEndId is the partner's number and the payment reference travels
    // in r.ref; without it the reference itself is the EndToEndId. Verwendungszweck below needs
    // the same flag and the same r, or the reference could be lost or written twice.
    const TReferenz r = Referenz(zeile, fV.eigeneNummer);
    doc->Neu(doc->Neu(tx, "PmtId"), "EndToEndId", r.e2e.left(35));
    QString ccy;
    const Currency betrag = ZeilenBetrag(zeile, ccy);
    TSepaXml::Attribut(doc->Neu(tx, "InstdAmt", FormatAmount(betrag)), "Ccy", ccy);
    xmlNodePtr ddtx = doc->Neu(tx, "DrctDbtTx");
    xmlNodePtr mndt = doc->Neu(ddtx, "MndtRltdInf");
    doc->Neu(mndt, "MndtId", zeile.LSEPA_Mandatsreferenz().trimmed());
    doc->Neu(mndt, "DtOfSgntr", FormatDateISO(zeile.LSEPA_MandatDatum()));
    xmlNodePtr othr = doc->Pfad(doc->Neu(ddtx, "CdtrSchmeId"), "Id/PrvtId/Othr");
    doc->Neu(othr, "Id", zeile.LSEPA_GlaeubigerIdent().remove(u' '));
    doc->Neu(doc->Neu(othr, "SchmeNm"), "Prtry", QStringLiteral("SEPA"));
    SepaAgent(*doc, doc->Neu(tx, "DbtrAgt"), UseBic(zeile) ? zeile.LAB_BANK_Swiftcode().remove(u' ') : QString());
    const TAnschrift p = Partner(zeile);
    xmlNodePtr dbtr = doc->Neu(tx, "Dbtr");
    doc->Neu(dbtr, "Nm", PartyName(p.name1, p.name2, p.name3));
    if (fV.schuldnerAdresse) {
        QStringList plzOrt;
        // Joining just the filled parts avoids a stray blank: "1010" and "Wien" give "1010 Wien",
        // an empty plz gives "Wien".
        for (const QString& t : {p.plz, p.ort})
            if (!t.isEmpty())
                plzOrt << t;
        SepaPostanschrift(*doc, dbtr, fV.schuldnerLand ? p.landISO : QString(), CleanText(p.strasse, true),
                          CleanText(plzOrt.join(u' '), true));
    }
    doc->Neu(doc->Pfad(doc->Neu(tx, "DbtrAcct"), "Id"), "IBAN", AlphaNumOnly(zeile.LAB_Bankkonto().toUpper()));
    Verwendungszweck(zeile, fV.eigeneNummer, r, tx);
}

// Without gruppiert the block has no count or sum element, and setting totals would add them
// behind the transactions, out of schema order.
void TZVToSepaMapDD::EndGroup()
{
    if (fV.gruppiert)
        BlockSummen();
}

// The four flags are positional: gruppiert, eigeneNummer, schuldnerAdresse, schuldnerLand. A
// swapped pair still compiles but changes the file.
TZVToSepaMapDDRB6::TZVToSepaMapDDRB6(TZVtoSepaMgr* mgr)
    : TZVToSepaMapDD(mgr, {QStringLiteral("ISO:pain.008.001.02:APC:STUZZA:payments:003"), QString(),
                           QStringLiteral("pain.008.001.02.austrian.003.xsd"), false, true, true, true, kSepaHoechstBetrag})
{
}
TZVToSepaMapDDGBIC::TZVToSepaMapDDGBIC(TZVtoSepaMgr* mgr)
    : TZVToSepaMapDD(mgr, {QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.001.02"), QString(),
                           QStringLiteral("pain.008.001.02_GBIC.xsd"), false, true, true, false, kSepaHoechstBetrag})
{
}
TZVToSepaMapDBDEGrp::TZVToSepaMapDBDEGrp(TZVtoSepaMgr* mgr)
    : TZVToSepaMapDD(mgr, {QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.002.02"),
                           QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.002.02 pain.008.002.02.xsd"),
                           QStringLiteral("pain.008.002.02.xsd"), true, false, false, false, kSepaHoechstBetrag})
{
}
TZVToSepaMapDBDE832Grp::TZVToSepaMapDBDE832Grp(TZVtoSepaMgr* mgr)
    : TZVToSepaMapDD(mgr, {QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.003.02"),
                           QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.003.02 pain.008.003.02.xsd"),
                           QStringLiteral("pain.008.003.02.xsd"), true, false, false, false, kSepaHoechstBetrag})
{
}
