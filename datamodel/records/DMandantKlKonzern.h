#pragma once
// Group reporting: group accounts and group cost types the client's accounts and cost types map
// to, and the accounts whose turnovers are reported to the group.

#include "datamodel/layouts/DMandantBase.h"

class TDDEnum;
class TKonto;
class TKostenart;
class TSachkonto;

class TKonzernSachkonto : public TBaseKonzernSachkonto {
    QK_OBJECT(TKonzernSachkonto, TBaseKonzernSachkonto, TRecordClassInfo)
public:
    TDDEnum* LArt();
    void SArt(TDDEnum* value);
    TSachkonto* LSachkonten();
};

class TKonzernKostenart : public TBaseKonzernKostenart {
    QK_OBJECT(TKonzernKostenart, TBaseKonzernKostenart, TRecordClassInfo)
public:
    TDDEnum* LArt();
    void SArt(TDDEnum* value);
    TKostenart* LKostenarten();
};

class TKonzernkontoUmsatz : public TBaseKonzernkontoUmsatz {
    QK_OBJECT(TKonzernkontoUmsatz, TBaseKonzernkontoUmsatz, TRecordClassInfo)
public:
    TDDEnum* LKontoart();
    void SKontoart(TDDEnum* value);
    TKonto* LKonto();
    // Also copies the account's number and kind (none: empty number, no kind).
    void SKonto(TBaseKonto* value);

    QString IdText() override;
};
