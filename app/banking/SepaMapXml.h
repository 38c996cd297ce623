#pragma once
// What the XML variants share: the document with its message element, the group header every run
// writes again (the last run's values stand), the block totals and the saving with the file's
// totals under the writer's temporary name.

#include "app/banking/SepaMapBase.h"

#include <memory>

class TSepaXml;
class THausbank;
struct _xmlNode;

// The BIC of the house bank's bank, blanks removed; empty without one.
QString SepaHausbankBIC(THausbank* hb);
// FinInstnId below agt: the BIC, or "NOTPROVIDED" as other identification without one.
void SepaAgent(TSepaXml& doc, _xmlNode* agt, const QString& bic);
// PstlAdr below parent with only the parts that have a value; none when all are empty.
void SepaPostanschrift(TSepaXml& doc, _xmlNode* parent, const QString& land, const QString& strasse, const QString& plzOrt);

// The cap of one payment in the schemas of the German banking industry and the Austrian
// direct debit (type ActiveOrHistoricCurrencyAndAmount_SimpleTypeSEPA and its kin).
inline const Currency kSepaHoechstBetrag = Currency::FromRaw(int64_t(99999999999) * 100);

class TZVToSepaMapXml : public TZVToSepaMapBase {
public:
    struct TSchema {
        QString ns;
        const char* nachricht;
        QString schemaLocation;
        QString schemaDatei;
        Currency hoechstBetrag {};
    };
    TZVToSepaMapXml(TZVtoSepaMgr* mgr, TSchema schema);
    ~TZVToSepaMapXml() override;

    void BeginRun() override;
    QString GetSchemaFile() override { return fSchema.schemaDatei; }
    Currency HoechstBetrag() override { return fSchema.hoechstBetrag; }
    void SaveDocument() override;
    void Init() override;

protected:
    // A new credit-transfer block (PmtInf) with its id, method, batch booking and the count and
    // control sum that BlockSummen fills; returns its PmtTpInf.
    _xmlNode* UeberweisungsBlock();
    // The count and control sum of the block being closed.
    void BlockSummen();
    // The creditor's (collections) or debtor's (transfers) name and address, the house bank's
    // account and its agent, below the block.
    void Auftraggeber(const char* partei, const char* konto, const char* agent);
    // EndToEndId of a transaction and its payment reference: the partner's number for the client
    // with the reference to be structured, or the payment reference itself.
    struct TReferenz {
        QString e2e;
        QString ref;
    };
    TReferenz Referenz(TZahlungsverkehrZeile& zeile, bool eigeneNummer);
    // RmtInf: the structured reference, or the purpose text when the transaction names no
    // reference; nothing when that text is empty.
    void Verwendungszweck(TZahlungsverkehrZeile& zeile, bool eigeneNummer, const TReferenz& r, _xmlNode* tx);

    TSchema fSchema;
    std::unique_ptr<TSepaXml> doc;
    _xmlNode* pmtinf = nullptr;
};
