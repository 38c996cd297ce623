#pragma once
// Delivery types, their variant per country (validity, replacement row) and the determination
// of a variant per destination class naming the VAT-return lines of input, counter and output
// tax. Which delivery type a posting takes is decided by the delivery-type helper.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>

class TLieferartBestimmung;

class TLieferart : public TBaseLieferart {
    QK_OBJECT(TLieferart, TBaseLieferart, TRecordClassInfo)
public:
    // Code, with "/" and the sub-code when that is not 0 ("IG/2", "IG").
    QString LCodeUndSubCode() const;
    // Splits at "/": the first part is the code, the second the sub-code (0 when empty or not
    // a number); further parts are ignored.
    void SCodeUndSubCode(const QString& value);
    QString IdText() override;
};

class TLieferartNation : public TBaseLieferartNation {
    QK_OBJECT(TLieferartNation, TBaseLieferartNation, TRecordClassInfo)
public:
    // The determination of this variant for the class without a country; none when missing.
    // The object is the variant's own and is reused by the next call for the same class.
    TLieferartBestimmung* LInland() { return Bestimmung(beInland); }
    TLieferartBestimmung* LEU() { return Bestimmung(beEU); }
    TLieferartBestimmung* LDrittland() { return Bestimmung(beDrittland); }

    // Store the id and the denormalised copies; none clears them.
    void SLieferart(TBaseLieferart* value);
    void SNation(TBaseNation* value);
    void SErsatz_Lieferart_Nation(TBaseLieferartNation* value) { fErsatz_LieferartN_ID = value ? value->fID : 0; }

    void CleanUp() override;

private:
    TLieferartBestimmung* Bestimmung(TBestimmung art);
    std::unique_ptr<TLieferartBestimmung> fBestimmung[3];
};

class TLieferartBestimmung : public TBaseLieferartBestimmung {
    QK_OBJECT(TLieferartBestimmung, TBaseLieferartBestimmung, TRecordClassInfo)
public:
    void SLieferart_Nation(TBaseLieferartNation* value) { fLieferart_Nation_ID = value ? value->fID : 0; }
    void SVST_UVA_Detail(TBaseUVADetail* value) { fVST_UVA_Detail_ID = value ? value->fID : 0; }
    void SGegen_UVA_Detail(TBaseUVADetail* value) { fGG_UVA_Detail_ID = value ? value->fID : 0; }
    void SUST_UVA_Detail(TBaseUVADetail* value) { fUST_UVA_Detail_ID = value ? value->fID : 0; }
    void SNation(TBaseNation* value) { fNation_ID = value ? value->fID : 0; }
};
