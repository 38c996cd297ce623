#pragma once
// Tax offices: the directory of offices, and the client's own house tax office per country of
// taxation with its accounts, its VAT-return defaults and its settings per fiscal year. The
// per-year rows are found, created on demand and written from import values here; an office
// without its row for a year answers with its former year-independent settings.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class TDDEnum;

class TFinanzamt : public TBaseFinanzamt {
    QK_OBJECT(TFinanzamt, TBaseFinanzamt, TRecordClassInfo)
public:
    QString IdText() override;

    TDDEnum* LKontoverbindung();
    void SKontoverbindung(TDDEnum* value);
    TDDEnum* LBankkontoeingabeart();
    void SBankkontoeingabeart(TDDEnum* value);
    void SNation(TBaseNation* value);
    void SBank(TBaseBank* value) { fBank_ID = value ? value->fID : 0; }
    // By country code, postcode and place; none when all three are empty or there is no such row.
    TBasePostleitzahl* LPostleitzahl();
    void SPostleitzahl(TBasePostleitzahl* value);
};

class THausfinanzamt : public TBaseHausfinanzamt {
    QK_OBJECT(THausfinanzamt, TBaseHausfinanzamt, TRecordClassInfo)
public:
    THausfinanzamt();
    ~THausfinanzamt() override;

    // The per-year row of fiscal year BJ_ID, created when missing; the former year-independent
    // settings (BJDatenDummy) when there is none. Every look-up repositions the same object, so
    // a result stays valid only until the next look-up.
    TBaseHausfinanzamtBJ* BJDaten(int32_t BJ_ID);
    // The row of the fiscal year that holds the end of Belegdatum's month, else of the newest year.
    TBaseHausfinanzamtBJ* BJDaten(TDateTime Belegdatum);
    // The row of the current fiscal year; the dummy without one.
    TBaseHausfinanzamtBJ* GetAktBJDaten();
    // The per-year object filled with the former year-independent settings (not stored).
    TBaseHausfinanzamtBJ* BJDatenDummy();

    // Values of the current year.
    TDDEnum* LUST_Version();
    TDDEnum* LUVA_Art();
    TDDEnum* LZM_Art();
    // Written as import values (none leaves them as they are).
    void SUST_Version(TDDEnum* value);
    void SUVA_Art(TDDEnum* value);
    void SZM_Art(TDDEnum* value);
    TUstVersion LUST_Version_Nr() { return GetAktBJDaten()->LUST_Version_Nr(); }
    TUVAArt LUVA_Art_Nr() { return GetAktBJDaten()->LUVA_Art_Nr(); }
    TUVAArt LZM_Art_NR() { return GetAktBJDaten()->LZM_Art_Nr(); }
    bool LUSTVereinnahmt_2013() { return GetAktBJDaten()->fUSTVereinnahmt_2013; }

    // Values for import: kept until the next successful save, which writes them into the years
    // BJDatenDatumFuerImport selects ("-1" the oldest, empty the current, "ALLE" every year, a
    // date the year containing it).
    void SUST_Version_Nr(TUstVersion value);
    void SUVA_Art_Nr(TUVAArt value);
    void SZM_Art_NR(TUVAArt value);
    void SUSTVereinnahmt_2013(bool value);
    // The same, for property paths (ordinals).
    void SUST_Version_Ord(int64_t value) { SUST_Version_Nr(TUstVersion(value)); }
    void SUVA_Art_Ord(int64_t value) { SUVA_Art_Nr(TUVAArt(value)); }
    void SZM_Art_Ord(int64_t value) { SZM_Art_NR(TUVAArt(value)); }
    QString LBJDatenDatumFuerImport() const { return FBJDatenDatumFuerImport; }
    void SBJDatenDatumFuerImport(const QString& value) { FBJDatenDatumFuerImport = value; }
    void WriteBJDataValue();

    // The first VAT-return line at or after (country of the office, output resp. input VAT, 0);
    // kept once found, searched again after a call that found none.
    TBaseUVADetail* GetDefaultUstUVADetail();
    TBaseUVADetail* GetDefaultVstUVADetail();

    void AutoInit() override;
    bool BeforeRemove() override;
    void AfterChange() override;
    void ValidateEx() override;

    // Relations: enumeration values (none for -1; setters store -1 for none), references (none
    // for 0; setters store the id).
    TDDEnum* LUST_Version_DEPR();
    void SUST_Version_DEPR(TDDEnum* value);
    TDDEnum* LUVA_Art_DEPR();
    void SUVA_Art_DEPR(TDDEnum* value);
    TDDEnum* LZM_Art_DEPR();
    void SZM_Art_DEPR(TDDEnum* value);
    TDDEnum* LKunde_Lieferart();
    void SKunde_Lieferart(TDDEnum* value);
    TDDEnum* LLieferant_Lieferart();
    void SLieferant_Lieferart(TDDEnum* value);
    void SFinanzamt(TBaseFinanzamt* value) { fFinanzamt_ID = value ? value->fID : 0; }
    void SNation(TBaseNation* value);
    void SStVert_Nation(TBaseNation* value) { fStVert_Nation_ID = value ? value->fID : 0; }
    void SRueckzahlungsKto(TBaseHausbank* value) { fRueckzahlung_ID = value ? value->fID : 0; }
    void SUVA_Formular(TBaseFormular* value) { fUVA_Formular_ID = value ? value->fID : 0; }
    void SFuehrender_Mwst_Prozentsatz(TBaseMwstProzent* value) { fFuehrendMwstProz_ID = value ? value->fID : 0; }
    // The vendor by its address id, which is what the office stores.
    TBaseLieferant* LZVLieferant();
    void SZVLieferant(TBaseLieferant* value) { fZVLieferant_ID = value ? value->fAdresse_ID : 0; }
    // The first customer whose standard house tax office this is, stepping over every customer
    // after it; none when there is none.
    TBaseKunde* LKunden();
    void SSachkonto(TBaseSachkonto* value) { fSachkonto_ID = value ? value->fID : 0; }
    void SSachkonto_VJ(TBaseSachkonto* value) { fSachkonto_VJ_ID = value ? value->fID : 0; }
    void SUST_Zwischenkonto(TBaseSachkonto* value) { fUST_Zwischenkonto_ID = value ? value->fID : 0; }
    void SVST_Zwischenkonto(TBaseSachkonto* value) { fVST_Zwischenkonto_ID = value ? value->fID : 0; }
    void SKammerumlage_Konto(TBaseSachkonto* value) { fKammerumlage_Kto_ID = value ? value->fID : 0; }
    void SEUOSS_Sachkonto(TBaseSachkonto* value) { fEUOSS_Sachkonto_ID = value ? value->fID : 0; }
    TBaseHausfinanzamtBJ* LHausfinanzamterBJ_Buchungsjahr();
    TBaseKontoBewegung* LKonto_Bewegungen_Alle_Mwst_Buchungen();
    TBaseKontoBewegung* LKonto_Bewegungen_UIDNR_Buchungen();
    TBaseUVA* LUVAs_Periode();

    void SetupRelations() override;

private:
    TBaseHausfinanzamtBJ* BJObjekt();
    TBaseUVADetail* DefaultUVADetail(std::unique_ptr<TBaseUVADetail>& cache, TMwstart art);

    std::unique_ptr<TBaseHausfinanzamtBJ> FHausfinanzamtBJ;
    std::unique_ptr<TBaseUVADetail> FDefaultUstUVADetail;
    std::unique_ptr<TBaseUVADetail> FDefaultVstUVADetail;
    QString FBJDatenDatumFuerImport;
    TUstVersion fUST_Version_IMP_Nr = uvVereinbart;
    TUVAArt fUVA_Art_IMP_Nr = uaMonatlich;
    TUVAArt fZM_Art_IMP_NR = uaMonatlich;
    bool FUSTVerein_2013_IMP = false;
    bool FMustWriteBJDataValue1 = false;
    bool FMustWriteBJDataValue2 = false;
    bool FMustWriteBJDataValue3 = false;
    bool FMustWriteBJDataValue4 = false;
    bool FMustWriteBJDataValue = false;
};

// Creates the missing per-year rows of a house tax office, one for every fiscal year (the
// posting helper's routine belongs here). The default gives each new row the office's former
// year-independent settings, so creating a row does not change what the office reports.
extern std::function<void(THausfinanzamt& hf)> HausfinanzamtHFBJAnlegen;

// The per-year row of a house tax office for the current fiscal year, created when missing;
// false without a current year or office. Meant for the fiscal year's BuchungsjahrAktBJDaten.
bool HausfinanzamtAktBJDaten(int32_t hausfinanzamtID, TBaseHausfinanzamtBJ& out);
