#pragma once
// The SEPA direct-debit files (pain.008) of Austrian, German and uniform-variant house banks: one
// block per sequence type and scheme, the mandate and the creditor identifier with every
// transaction.

#include "app/banking/SepaMapXml.h"

class TZVToSepaMapDD : public TZVToSepaMapXml {
public:
    struct TVariante {
        QString ns;
        QString schemaLocation;
        QString schemaDatei;
        // Count, control sum and charge bearer in every block.
        bool gruppiert;
        // EndToEndId from the partner's number for the client, the reference structured.
        bool eigeneNummer;
        // The debtor's address lines (with its country when set).
        bool schuldnerAdresse;
        bool schuldnerLand;
        // The schema's cap of one payment; 0 for none.
        Currency hoechstBetrag {};
    };
    TZVToSepaMapDD(TZVtoSepaMgr* mgr, const TVariante& v);

    void AddTransaction(TZahlungsverkehrZeile& zeile) override;
    void EndGroup() override;
    void BeginGroup(TZahlungsverkehrZeile& zeile) override;

protected:
    TVariante fV;
};

// pain.008.001.02 in the Austrian namespace.
class TZVToSepaMapDDRB6 : public TZVToSepaMapDD {
public:
    explicit TZVToSepaMapDDRB6(TZVtoSepaMgr* mgr);
};
class TZVToSepaMapDDGBIC : public TZVToSepaMapDD {
public:
    explicit TZVToSepaMapDDGBIC(TZVtoSepaMgr* mgr);
};
class TZVToSepaMapDBDEGrp : public TZVToSepaMapDD {
public:
    explicit TZVToSepaMapDBDEGrp(TZVtoSepaMgr* mgr);
};
class TZVToSepaMapDBDE832Grp : public TZVToSepaMapDD {
public:
    explicit TZVToSepaMapDBDE832Grp(TZVtoSepaMgr* mgr);
};
