#pragma once
// Documents of the cash-basis accounting (invoices, offers, delivery notes, orders, templates)
// and their lines, payments and discounts, with the free additional text of a line.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlTexte.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class TBelegart;
class TDDEnum;
class TEAOPBewegung;
class TKonto;
class TMBenutzer;

class TEAOPHeader : public TBaseEAOPHeader {
    QK_OBJECT(TEAOPHeader, TBaseEAOPHeader, TRecordClassInfo)
public:
    // Completes an imported document (lines from master data, saved, booked, saved again) in
    // one transaction; installed by the document model. Without it the completion raises.
    static inline std::function<void(TEAOPHeader&)> ImportCompleteHook;

    Currency LSummeOffen() const { return Currency(fSummeRechnung) + Currency(fSummeAusgleich); }
    TDateTime LErstelldatumzeit() const;
    void SErstelldatumzeit(TDateTime value);
    TDateTime LVerarbeitungsdatumzeit() const;
    void SVerarbeitungsdatumzeit(TDateTime value);
    QString LBuchungstext() const;
    bool LImportComplete() const { return false; }
    void SImportComplete(bool value);
    // The archive barcode: empty while the document archive is off.
    QString LBarcode();

    TKonto* LKonto();
    // Also copies the account's kind (-1 for none).
    void SKonto(TBaseKonto* value);
    TMBenutzer* LBenutzer();
    // Stores the client user's system user id.
    void SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? value->fSBenutzer_ID : 0; }
    TBelegart* LBelegart();
    TEAOPBewegung* LEAOPBewegungen();
    // The movements grouped by kind and within a kind by position.
    TEAOPBewegung* LEAOPBewegungen_EAOPHeader();

    bool BeforeInsert() override;
    QString IdText() override;
};

class TEAOPBewegung : public TBaseEAOPBewegung {
    QK_OBJECT(TEAOPBewegung, TBaseEAOPBewegung, TRecordClassInfo)
public:
    TEAOPBewegung();
    ~TEAOPBewegung() override;

    // The rich additional text; read once, written with the record once read or set.
    QString LZusatzText();
    void SZusatzText(const QString& text);
    QString LZusatzText_Unf();
    TDateTime LAenderungsdatumzeit() const;
    void SAenderungsdatumzeit(TDateTime value);
    TDateTime LVerarbeitungsdatumzeit() const;
    void SVerarbeitungsdatumzeit(TDateTime value);
    // The document type to print (a copy of the document's; owned by the movement).
    TBelegart* LDruckBelegart();
    QString LDruckBelegart_Bezeichnung();
    // A discount prints the number of the payment of its position, everything else the
    // document's number.
    QString LDruckBelegnummer();

    TEAOPHeader* LEAOPHeader();
    TMBenutzer* LBenutzer();
    void SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? value->fSBenutzer_ID : 0; }

    void AssignTo(TPersistent* dest) override;
    void BeforeChange() override;
    void AfterChange() override;
    void BeforeStateChange() override;
    void AutoInit() override;
    void CleanUp() override;
    bool Equals(TRecord* compRec) override;

private:
    TSegmentTextCache FZusatzText;
    std::unique_ptr<TBelegart> FDruckBelegart;
};

class TEAOPBewZusatztext : public TBaseEAOPBewZusatztext {
    QK_OBJECT(TEAOPBewZusatztext, TBaseEAOPBewZusatztext, TRecordClassInfo)
public:
    TEAOPBewegung* LEAOPBewegung();
};
