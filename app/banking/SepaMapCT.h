#pragma once
// The SEPA credit-transfer files (pain.001) of Austrian, German and uniform-variant house banks.
// They share one document layout and differ in namespace, schema, how a transaction names itself
// (the partner's own number for the client, or the payment reference) and the tax category.

#include "app/banking/SepaMapXml.h"

class TZVToSepaMapCT : public TZVToSepaMapXml {
public:
    struct TVariante {
        QString ns;
        QString schemaLocation;
        QString schemaDatei;
        // EndToEndId from the partner's number for the client; else the payment reference.
        bool eigeneNummer;
        // CtgyPurp "TAXS" for a block of tax-office payments.
        bool taxsKategorie;
        // The schema's cap of one payment; 0 for none.
        Currency hoechstBetrag {};
    };
    TZVToSepaMapCT(TZVtoSepaMgr* mgr, const TVariante& v);

    void AddTransaction(TZahlungsverkehrZeile& zeile) override;
    void EndGroup() override { BlockSummen(); }
    void BeginGroup(TZahlungsverkehrZeile& zeile) override;

protected:
    TVariante fV;
};

// pain.001.001.03 in the Austrian namespace ":003", the reference variant.
class TZVToSepaMapCTV6 : public TZVToSepaMapCT {
public:
    explicit TZVToSepaMapCTV6(TZVtoSepaMgr* mgr);
};
class TZVToSepaMapCTV4 : public TZVToSepaMapCT {
public:
    explicit TZVToSepaMapCTV4(TZVtoSepaMgr* mgr);
};
class TZVToSepaMapCTV5 : public TZVToSepaMapCT {
public:
    explicit TZVToSepaMapCTV5(TZVtoSepaMgr* mgr);
};
class TZVToSepaMapCTV9 : public TZVToSepaMapCT {
public:
    explicit TZVToSepaMapCTV9(TZVtoSepaMgr* mgr);
};
class TZVToSepaMapCTGBIC : public TZVToSepaMapCT {
public:
    explicit TZVToSepaMapCTGBIC(TZVtoSepaMgr* mgr);
};
class TZVToSepaMapCTDEGrp : public TZVToSepaMapCT {
public:
    explicit TZVToSepaMapCTDEGrp(TZVtoSepaMgr* mgr);
};
class TZVToSepaMapCTDE133Grp : public TZVToSepaMapCT {
public:
    explicit TZVToSepaMapCTDE133Grp(TZVtoSepaMgr* mgr);
};

// pain.001.001.03.ch.02 of a Swiss house bank: every line in its own currency, the creditor's
// bank by BIC, by clearing number or by name and address.
class TZVToSepaMapCTCHGrp : public TZVToSepaMapXml {
public:
    explicit TZVToSepaMapCTCHGrp(TZVtoSepaMgr* mgr);

    bool ConvertToEuro() override { return false; }
    void AddTransaction(TZahlungsverkehrZeile& zeile) override;
    void EndGroup() override { BlockSummen(); }
    void BeginGroup(TZahlungsverkehrZeile& zeile) override;
};

// pain.001.001.03 in the Austrian non-SEPA namespace for foreign transfers of an Austrian house
// bank: each currency in blocks of its own, the charges per line, the creditor's address, and
// warnings for missing address data.
class TZVToSepaMapCTV6_NONSEPA : public TZVToSepaMapXml {
public:
    explicit TZVToSepaMapCTV6_NONSEPA(TZVtoSepaMgr* mgr);

    bool ConvertToEuro() override { return false; }
    void AddTransaction(TZahlungsverkehrZeile& zeile) override;
    void EndGroup() override { BlockSummen(); }
    void BeginGroup(TZahlungsverkehrZeile& zeile) override;
    void TransferGroupKey(TZahlungsverkehrZeile& zeile, QString& key1, QString& key2) override;

private:
    void warnen(const QString& text);
};
