/*
 * Builds the parts that the ISO 20022 payment files share: group header, transfer block, own
 * party, references and remittance text. Init creates the document, BeginRun writes the header
 * with zero totals, derived classes add blocks and transactions, and SaveDocument sets the totals
 * and hands the document to the manager. The member pmtinf points to the block being filled, and
 * BlockSummen and Auftraggeber write into it.
 */
#include "app/banking/SepaMapXml.h"

#include "app/banking/BankingLesen.h"
#include "app/banking/SepaMgr.h"
#include "app/banking/SepaXml.h"

#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <QtCore/QDateTime>

// Gives an empty string when there is no house bank or its bank record cannot be read; SepaAgent
// turns that into NOTPROVIDED.
QString SepaHausbankBIC(THausbank* hb)
{
    TBaseBank b;
    return hb && LiesID(b, hb->fBank_ID) ? b.LSwiftcode().remove(u' ') : QString();
}

void SepaAgent(TSepaXml& doc, xmlNodePtr agt, const QString& bic)
{
    xmlNodePtr fin = doc.Pfad(agt, "FinInstnId");
    // A bank without BIC is named as not provided, never with a made-up code.
    if (bic.isEmpty() || bic == u"OHNE" || bic == u"NOTPROVIDED")
        doc.Neu(doc.Neu(fin, "Othr"), "Id", QStringLiteral("NOTPROVIDED"));
    else
        doc.Neu(fin, "BIC", bic);
}

void SepaPostanschrift(TSepaXml& doc, xmlNodePtr parent, const QString& land, const QString& strasse, const QString& plzOrt)
{
    // Returning early avoids an empty PstlAdr element. The trim matters because a caller joining
    // an empty postal code and town with a blank passes " ".
    if (land.isEmpty() && strasse.isEmpty() && plzOrt.trimmed().isEmpty())
        return;
    xmlNodePtr adr = doc.Neu(parent, "PstlAdr");
    doc.NeuWennWert(adr, "Ctry", land);
    doc.NeuWennWert(adr, "AdrLine", strasse.left(70));
    doc.NeuWennWert(adr, "AdrLine", plzOrt.trimmed().left(70));
}

TZVToSepaMapXml::TZVToSepaMapXml(TZVtoSepaMgr* mgr, TSchema schema) : TZVToSepaMapBase(mgr), fSchema(std::move(schema)) { }
// Defined here, where TSepaXml is a complete type, as the owning pointer needs that to delete the
// document.
TZVToSepaMapXml::~TZVToSepaMapXml() = default;

void TZVToSepaMapXml::Init()
{
    TZVToSepaMapBase::Init();
    doc = std::make_unique<TSepaXml>(fSchema.ns, fSchema.nachricht);
    // The old pointer belonged to the previous document's tree, which the line above has just
    // released.
    pmtinf = nullptr;
}

void TZVToSepaMapXml::BeginRun()
{
    TZVToSepaMapBase::BeginRun();
    xmlNodePtr hdr = doc->Pfad(doc->Nachricht(), "GrpHdr");
    TSepaXml::Setze(doc->Pfad(hdr, "MsgId"), MessageIdJetzt());
    TSepaXml::Setze(doc->Pfad(hdr, "CreDtTm"), FormatDateTimeISO(QDateTime::currentDateTime()));
    // The zeros reserve the place of count and sum ahead of InitgPty; SaveDocument replaces them.
    TSepaXml::Setze(doc->Pfad(hdr, "NbOfTxs"), QStringLiteral("0"));
    TSepaXml::Setze(doc->Pfad(hdr, "CtrlSum"), QStringLiteral("0"));
    const TAnschrift f = Firma();
    TSepaXml::Setze(doc->Pfad(hdr, "InitgPty/Nm"), PartyName(f.name1, f.name2, f.name3));
}

// Returns the still empty PmtTpInf so that the caller can fill it. The count and sum set here are
// provisional until BlockSummen runs.
_xmlNode* TZVToSepaMapXml::UeberweisungsBlock()
{
    pmtinf = doc->Neu(doc->Nachricht(), "PmtInf");
    doc->Neu(pmtinf, "PmtInfId", NextMessageId());
    doc->Neu(pmtinf, "PmtMtd", QStringLiteral("TRF"));
    doc->Neu(pmtinf, "BtchBookg", QStringLiteral("true"));
    doc->Neu(pmtinf, "NbOfTxs", QStringLiteral("1"));
    doc->Neu(pmtinf, "CtrlSum", QStringLiteral("0"));
    return doc->Neu(pmtinf, "PmtTpInf");
}

// Has to run while pmtinf and the group counters still belong to the same block, before the next
// one is opened.
void TZVToSepaMapXml::BlockSummen()
{
    TSepaXml::Setze(doc->Pfad(pmtinf, "CtrlSum"), FormatAmount(FKontrollSummeGrp));
    TSepaXml::Setze(doc->Pfad(pmtinf, "NbOfTxs"), QString::number(FAnzahlGrp));
}

// The element names are parameters because the own firm is the creditor in a collection but the
// debtor in a transfer.
void TZVToSepaMapXml::Auftraggeber(const char* partei, const char* konto, const char* agent)
{
    THausbank* hb = Mgr()->Hausbank();
    const TAnschrift f = Firma();
    xmlNodePtr p = doc->Neu(pmtinf, partei);
    doc->Neu(p, "Nm", PartyName(f.name1, f.name2, f.name3));
    if (!HasSepaOption(Mgr()->ZV(), u'A'))
        SepaPostanschrift(*doc, p, f.landISO, CleanText(f.strasse, true), CleanText(f.plz + u' ' + f.ort, true));
    doc->Neu(doc->Pfad(doc->Neu(pmtinf, konto), "Id"), "IBAN", AlphaNumOnly(hb ? hb->LIBAN().toUpper() : QString()));
    SepaAgent(*doc, doc->Neu(pmtinf, agent), SepaHausbankBIC(hb));
}

TZVToSepaMapXml::TReferenz TZVToSepaMapXml::Referenz(TZahlungsverkehrZeile& zeile, bool eigeneNummer)
{
    TReferenz r;
    if (!eigeneNummer) {
        r.e2e = GetPaymentReference(zeile);
        return r;
    }
    const QString nr = EigeneNummer(zeile);
    r.e2e = nr.isEmpty() ? QStringLiteral("NOTPROVIDED") : nr;
    r.ref = GetPaymentReference(zeile);
    // The placeholder is cleared so that Verwendungszweck does not write it as a structured
    // reference but falls back to free text.
    if (r.ref == u"NOTPROVIDED")
        r.ref.clear();
    return r;
}

void TZVToSepaMapXml::Verwendungszweck(TZahlungsverkehrZeile& zeile, bool eigeneNummer, const TReferenz& r, xmlNodePtr tx)
{
    if (eigeneNummer && !r.ref.isEmpty()) {
        xmlNodePtr cri = doc->Pfad(doc->Neu(tx, "RmtInf"), "Strd/CdtrRefInf");
        doc->Neu(doc->Pfad(cri, "Tp/CdOrPrtry"), "Cd", QStringLiteral("SCOR"));
        doc->Neu(cri, "Ref", r.ref);
        return;
    }
    // Here the reference already stands in the EndToEndId, so no remittance is written. Free text
    // follows just when there was no usable reference.
    if (!eigeneNummer && !r.e2e.isEmpty() && r.e2e != u"NOTPROVIDED")
        return;
    // An empty remittance is refused by the schema: without text the element is left out.
    const QString text = GetPurposeText(zeile, 140);
    if (!text.isEmpty())
        doc->Neu(doc->Neu(tx, "RmtInf"), "Ustrd", text);
}

void TZVToSepaMapXml::SaveDocument()
{
    xmlNodePtr hdr = doc->Pfad(doc->Nachricht(), "GrpHdr");
    // These are the totals over all blocks, unlike the FAnzahlGrp and FKontrollSummeGrp of a
    // single block, and they are final only now.
    TSepaXml::Setze(doc->Pfad(hdr, "NbOfTxs"), QString::number(FAnzahl));
    TSepaXml::Setze(doc->Pfad(hdr, "CtrlSum"), FormatAmount(FKontrollSumme));
    Mgr()->SpeichereDokument(*doc, fSchema.schemaLocation);
}
