#pragma once
// One booking process of an open item in a settlement and how a discount on it splits over the
// counter accounts of the journal line behind it: the split rows with their amounts and VAT data,
// the line's discountable share and its VAT rate.

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class TOPBerechnungItem;
class TOPBerechnungItemOPZeile;

enum TItemSkontoBuchungsTyp : int { sbtNormal = 0, sbtErwerb = 1, sbtNurSteuer = 2 };

// One counter account of the split: its share, its amount and the model movement whose account
// and VAT data a discount posting copies.
class TOPBerechnungItemSkontoAufteilung {
public:
    explicit TOPBerechnungItemSkontoAufteilung(TOPBerechnungItemOPZeile* aOwner);
    ~TOPBerechnungItemSkontoAufteilung();

    // Takes account and VAT data of the movement; the amount starts at zero in its currency.
    void InitFromKB(TBaseKontoBewegung& ktoBew);
    bool equals(const TOPBerechnungItemSkontoAufteilung& itm) const;
    void AddAufteilung(const TOPBerechnungItemSkontoAufteilung& Value);
    void copyFrom(const TOPBerechnungItemSkontoAufteilung& itm);
    void DebugPrint();

    double LAufteilungsFaktor() const { return FAufteilungsFaktor; }
    const TbetragRec& LBetrag() const { return FBetrag; }
    bool LInitFromSammelkonto() const { return FInitFromSammelkonto; }
    void SInitFromSammelkonto(bool value) { FInitFromSammelkonto = value; }
    TItemSkontoBuchungsTyp LSkontoBuchungsTyp() const { return FSkontoBuchungsTyp; }
    bool LSkontosperre() const { return FSkontosperre; }
    void SSkontosperre(bool value) { FSkontosperre = value; }
    double LMwstProzentGenau() const { return FMwstProzentGenau; }
    TKontoBewegung* LVorbildKontobewegung() const { return FVorbildKontobewegung.get(); }
    bool LEAUebernahme() const { return FEAUebernahme; }
    QString LOrigBuchungstext() const { return FOrigBuchungstext; }
    // A model movement of its own (a copy) for a row that has none.
    void SVorbildKontobewegung(TKontoBewegung* value)
    {
        FVorbildKontobewegung = std::make_unique<TKontoBewegung>();
        if (value)
            value->AssignTo(FVorbildKontobewegung.get());
    }
    // The share of the split, set when a whole line stands in for an empty discount split.
    void SAufteilungsFaktor(double value) { FAufteilungsFaktor = value; }
    // The reservation account of the model movement (0: none).
    int32_t LMwstVormerkKontoID() const { return fMwstVormerkKontoID; }

private:
    friend class TOPBerechnungItemOPZeile;
    TOPBerechnungItemOPZeile* fOwner;
    double FAufteilungsFaktor = 0;
    TbetragRec FBetrag;
    bool FInitFromSammelkonto = false;
    TItemSkontoBuchungsTyp FSkontoBuchungsTyp = sbtNormal;
    bool FSkontosperre = false;
    double FMwstProzentGenau = 0;
    std::unique_ptr<TKontoBewegung> FVorbildKontobewegung;
    int32_t fMwstVormerkKontoID = 0;
    bool FEAUebernahme = false;
    QString FOrigBuchungstext;
};

class TOPBerechnungItemOPZeile {
public:
    explicit TOPBerechnungItemOPZeile(TOPBerechnungItem* Owner);
    ~TOPBerechnungItemOPZeile();

    int32_t LFindIt() const { return FFindIt; }
    void SFindIt(int32_t value) { FFindIt = value; }
    // The movements of the booking process (own copies; none frees).
    TOPBewegung* LOPBew() const { return fOPBew.get(); }
    void SOPBew(TBaseOPBewegung* value);
    TOPBewegung* LOPBewSkonto() const { return fOPBewSkonto.get(); }
    void SOPBewSkonto(TBaseOPBewegung* value);
    TOPBewegung* LOPBewKursdif() const { return fOPBewKursdif.get(); }
    void SOPBewKursdif(TBaseOPBewegung* value);

    // Computes the split, the share and the rate from the journal line of the main movement.
    void StarteBerechnung();
    // The split following the journal line of account movement K.
    void AufteilungNachKB(TKontoBewegung& K);

    double LSkontierbar() const { return FSkontierbar; }
    double LMwstProzent() const { return FMwstProzent; }
    const TbetragRec& LKBBetrag() const { return fKBBetrag; }
    int AufteilungCount() const { return int(FAufteilungListe.size()); }
    TOPBerechnungItemSkontoAufteilung& LAufteilung(int index) const { return *FAufteilungListe.at(size_t(index)); }
    TOPBerechnungItem* LOwner() const { return fOwner; }

    void DebugPrint();

private:
    void sammelkontoZeile();
    void anteileBerechnen(bool nachSammelkonto = false);

    TOPBerechnungItem* fOwner;
    int32_t FFindIt = 0;
    std::unique_ptr<TOPBewegung> fOPBew, fOPBewSkonto, fOPBewKursdif;
    std::vector<std::unique_ptr<TOPBerechnungItemSkontoAufteilung>> FAufteilungListe;
    bool fEinheitlicheFW = true;
    TbetragRec fKBBetrag;
    double fOPVorzeichen = 1;
    double FSkontierbar = 0;
    double FMwstProzent = 0;
};
