#pragma once
// The posting helper: prepares the tax, currency and delivery-type data of one side of a posting
// (one account movement, seen with its voucher and the movement on the other side) from master
// data, keeps them consistent while single values change, decides EU one-stop-shop sales and
// checks the result. A line pair holds the helpers of both sides of one journal line.
//

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TKontoBewegung;
class TLieferartHlp;
class TOPHeader;
// The colour type of the form layer (0x00BBGGRR).
using TColor = int32_t;
class TNation;
class TUVADetail;

using TBuchenHlpKontoBewegung = TKontoBewegung;
// The voucher's own record class comes with its journal unit; its layout serves meanwhile.
using TBuchenHlpJournalHeader = TBaseJournalHeader;

// What changed on a posting side; ValueHasChanged follows up the dependent values.
enum TBuchenHlpValueChanged : int {
    bhvcPers_Mwst_Nation,
    bhvcPers_UIDNr,
    bhvcPers_LILieferart,
    bhvcPers_KULieferart,
    bhvcGegenkonto,
    bhvcGegenkonto2,
    bhvcBelegdatum,
    bhvcBelegart,
    bhvcSach_MwstArt,
    bhvcSach_Hausfinanzamt,
    bhvcSach_MwstBereich,
    bhvcSach_nichtVstAbzug,
    bhvcSach_MwstProzent,
    bhvcSach_MwstNation,
    bhvcSach_UIDNr,
    bhvcSach_LILieferart,
    bhvcSach_KULieferart,
    bhvcSach_UVADetail,
    bhvcSach_USTVersion,
};

class TBuchenHlp {
public:
    explicit TBuchenHlp(const QString& ConfigName);
    virtual ~TBuchenHlp();
    TBuchenHlp(const TBuchenHlp&) = delete;
    TBuchenHlp& operator=(const TBuchenHlp&) = delete;

    // ---- data
    TBuchenHlpKontoBewegung* KontoBewegung() const { return FKontoBewegung; }
    void SetKontoBewegung(TBuchenHlpKontoBewegung* value)
    {
        FKontoBewegung = value;
        VergissKonten();
    }
    TBuchenHlpJournalHeader* JournalHeader() const { return FJournalHeader; }
    void SetJournalHeader(TBuchenHlpJournalHeader* value)
    {
        FJournalHeader = value;
        VergissKonten();
    }
    TBuchenHlpKontoBewegung* GegenKontoBewegung() const { return FGegenKontoBewegung; }
    void SetGegenKontoBewegung(TBuchenHlpKontoBewegung* value)
    {
        FGegenKontoBewegung = value;
        VergissKonten();
    }
    bool GegenKontoIstInSelberZeile() const { return FGegenKontoIstInSelberZeile; }
    void SetGegenKontoIstInSelberZeile(bool value) { FGegenKontoIstInSelberZeile = value; }
    bool BuchungserfassungInaktiv() const { return FBuchungserfassungInaktiv; }
    void SetBuchungserfassungInaktiv(bool value) { FBuchungserfassungInaktiv = value; }
    bool MustRefresh() const { return FMustRefresh; }
    void SetMustRefresh(bool value) { FMustRefresh = value; }
    int NichtVSTAbzugOverride() const { return FNichtVSTAbzugOverride; }
    void SetNichtVSTAbzugOverride(int value) { FNichtVSTAbzugOverride = value; }
    QString GetConfigName() const { return FConfigName; }
    void SetConfigName(const QString& value) { FConfigName = value; }
    // Keeps a copy; none releases it.
    void SetSachkontoMwstNation(TBaseNation* nation);
    void SetSachkontoUIDNr(const QString& text) { FSachkontoUIDNr = text; }
    void ClearSachkontoUIDNr();
    TNation* SachkontoMwstNation() const { return FSachkontoMwstNation.get(); }
    QString SachkontoUIDNr() const { return FSachkontoUIDNr; }

    // The last known states (0 unknown, 1 yes, -1 no).
    int LastMwstNationIstEU() const { return FLastMwstNationIstEU; }
    int LastGegenkontoNichtSteuerbar() const { return FLastGegenkontoNichtSteuerbar; }
    int LastGegenkontoIstMOSS() const { return FLastGegenkontoIstMOSS; }
    int LastBelegartNichtSteuerbar() const { return FLastBelegartNichtSteuerbar; }

    bool GetIstBuchungserfassung() const;
    QString JournalHeader_IdText() const;
    void AddWarning(int id, const QString& warning);
    const QStringList& GetWarnings() const { return FWarnings; }
    void ClearWarnings() { FWarnings.clear(); }
    void ClearWarnigIds() { FWarningIds.clear(); }
    TMwstart GetMwstArt() const;
    TLieferartHlp* GetLieferartHlp();

    // ---- initialisation
    void InitFromStammdaten(bool InitWaehrung);
    static void InitFromStammdaten(TBuchenHlpKontoBewegung* KontoBewegung, bool InitWaehrung);
    void InitNichtSteuerbar();
    static void InitNichtSteuerbar(TBuchenHlpKontoBewegung* KontoBewegung);
    void SyncAfterInitFromStammdaten();
    void SyncAfterLoad();
    void InitLastInfos();
    void SaveSteuerinfo();
    bool UpdateBetragLautNeuerSteuerinfo();
    bool MustShowKontoEinst() const;

    // ---- change propagation
    void ValueHasChanged(TBuchenHlpValueChanged what);
    bool IstGegenkontoNichtSteuerbar();
    bool UVADetailFilter(TBaseUVADetail* UVADetail);
    void UpdateUVADetailToErsatz();
    // A VAT id of the account's address by number or country; the helper's own cursor.
    TBaseAdresseUIDNR* FindUIDNr(const QString& uidnr, int32_t Nation_ID);
    void UpdateOenbDaten(bool gegenkontoChanged);
    void SaveSachkontoUIDNr();

    // ---- EU one-stop shop and tax-office choice
    bool CheckIstEUOss(TBaseHausfinanzamt* hf, TBaseNation* nation, QString uid);
    // uid "@" takes the movement's own VAT id; uid and nation come back decided. True when the
    // movement's tax office changed.
    bool UpdateEUOSSBetr(QString& uid, std::unique_ptr<TNation>& nation, TBaseHausfinanzamt* hf);
    void UpdateHausfinanzamtIfEUOSS(TBaseNation* Mwst_Nation);
    static bool IstEUOSSBetriebsstaette(const TBaseHausfinanzamt* hf);
    static bool IstHauptHausf(const TBaseHausfinanzamt* hf);
    QString GGUIDNr() const;

    // ---- validation
    void Validate();
    void Check2747();

    // ---- class services
    // Whether a posted movement counts for the chamber levy.
    static bool IstKammerumlage(TBuchenHlpKontoBewegung* KtoB);
    static void HFBJAnlegen(TBaseHausfinanzamt& Hausfinanzamt);
    static void AlleHFBJAnlegen();
    // Gives the further split lines numbered inNr the VAT country and VAT id of the first one and
    // writes them; in check mode main postings with a tax office are only compared. The text of
    // the last change of country class found, else empty.
    static QString ReSyncAlleGegenkonten(TBuchenHlpJournalHeader* JH, bool checkOnly, int32_t inNr);
    static TKUUIDLieferart GetKuLieferartFromUVADetail(TBaseNation* Mwst_Nation, TDateTime Belegdatum,
                                                       TBaseUVADetail* UVADetail, bool privat);
    static TLIUIDLieferart GetLiLieferartFromUVADetail(TBaseNation* Mwst_Nation, TDateTime Belegdatum,
                                                       TBaseUVADetail* UVADetail);
    // The information text the booking entry shows beside this side, one item a line (CR LF);
    // col turns red (255) for a taxable G/L account without VAT-return line. oph: the open item
    // of a customer or vendor side, or none; it takes the movement's account.
    QString Info(TOPHeader* oph, TColor& col);

private:
    struct TKontoDaten;
    // The account of the movement with its general-ledger, collective-account and personal
    // records; empty when the movement has none. For the side's own movement and its counter
    // movement it is read once while their account ID stays; a new line (Fill) reads afresh.
    std::shared_ptr<const TKontoDaten> LiesKonto(const TBuchenHlpKontoBewegung* kb) const;
    static std::shared_ptr<const TKontoDaten> LiesKontoDaten(int32_t kontoID);
    // Drops the accounts read for the line, the partner's too: what either side keeps was read
    // after both sides' last change of movement or header.
    void VergissKonten() const
    {
        FKontoGelesen[0] = {};
        FKontoGelesen[1] = {};
        if (FKontenPartner) {
            FKontenPartner->FKontoGelesen[0] = {};
            FKontenPartner->FKontoGelesen[1] = {};
        }
    }
    TDateTime Belegdatum() const;
    bool NationIstEU(int32_t nationID) const;
    int32_t HausfinanzamtNationID(int32_t hausfinanzamtID) const;
    void UpdatelieferartHlp();
    QString PruefPrefix() const;
    // Input-tax deductibility: the override, else what master data say.
    bool NichtVSTAbzug(bool stammdaten) const;

    void Pers_BetterUIDNr();
    void Pers_UpdateLieferart();
    void Sach_Gegenkonto_Changed(bool eigeneWerte);
    void Belegdatum_Changed();
    void Belegart_Changed();
    void Sach_MwstArt_Changed();
    void Sach_Hausfinanzamt_Changed();
    void Sach_MwstNation_Changed();
    void Sach_UVADetail_Changed();
    bool CheckHasUVADetails();
    std::unique_ptr<TUVADetail> GetDefaultUVADetail(bool kunde);
    void UpdateUVADetail();
    void UpdateMwstProzent();
    void UpdateNichtVSTAbzugsberechtigt();
    void UpdateMitGegenUvaDetail();
    void UpdateUstVersion();
    void UpdateLieferartWarenlieferungErwerbOhne();
    void LieferartFromGegenKonto(TKUUIDLieferart& k, TLIUIDLieferart& l);

    std::unique_ptr<TBuchenHlpKontoBewegung> FSavedKontoBewegung;
    TBuchenHlpKontoBewegung* FKontoBewegung = nullptr;
    TBuchenHlpJournalHeader* FJournalHeader = nullptr;
    TBuchenHlpKontoBewegung* FGegenKontoBewegung = nullptr;
    std::unique_ptr<TBaseAdresseUIDNR> FUIDNr;
    int FLastMwstNationIstEU = 0;
    int FLastGegenkontoNichtSteuerbar = 0;
    int FLastGegenkontoIstMOSS = 0;
    int FLastBelegartNichtSteuerbar = 0;
    QString FConfigName;
    std::unique_ptr<TLieferartHlp> FLieferartHlp;
    std::unique_ptr<TNation> FSachkontoMwstNation;
    QString FSachkontoUIDNr;
    bool FGegenKontoIstInSelberZeile = false;
    QStringList FWarnings;
    std::vector<int> FWarningIds;
    bool FBuchungserfassungInaktiv = false;
    int FNichtVSTAbzugOverride = 0;
    bool FMustRefresh = false;
    // The accounts read for the line: [0] the side's own movement, [1] its counter movement.
    struct TKontoGelesen {
        int32_t kontoID = 0;
        std::shared_ptr<const TKontoDaten> daten;
    };
    mutable TKontoGelesen FKontoGelesen[2];
    // The other side of the line whose accounts read for the line this side takes (see
    // TBuchenHlpZeile::KontenTeilen); none: each side reads its own.
    const TBuchenHlp* FKontenPartner = nullptr;
    friend class TBuchenHlpZeile;
};

// ---------------------------------------------------------------- cash-basis classification

enum TSachkontoEAArt : int {
    sa2Undefiniert,
    sa2Ertraege,
    sa2Aufwaende,
    sa2Geldkonto,
    sa2Verrechnung,
    sa2Afakonto,
    sa2Wareneingang,
    sa2Privatkonto,
    sa2Aktiva,
    sa2Passiva,
};

class TEAGldSachkontoEAHlpBase {
public:
    virtual ~TEAGldSachkontoEAHlpBase() = default;
    virtual TSachkontoEAArt SachkontoEAArt(int32_t Konto_ID) = 0;
};
using TEAGldSachkontoEAHlpBaseProc = TEAGldSachkontoEAHlpBase* (*)();
// The main program registers its classification at start-up; the object stays its own.
void SetglbEAGldSachkontoEAHlp(TEAGldSachkontoEAHlpBaseProc proc);
// The registered object; none while nothing is registered.
TEAGldSachkontoEAHlpBase* glbEAGldSachkontoEAHlpBase();

// Short letters and text of a stored enumeration id of the client schema (both empty for -1).
void SyncKBEnumTexte(int32_t stored, QString& kurz, QString& text);

// ---------------------------------------------------------------- the line pair

class TBuchenHlpZeile {
public:
    explicit TBuchenHlpZeile(const QString& ConfigName);
    virtual ~TBuchenHlpZeile();
    TBuchenHlpZeile(const TBuchenHlpZeile&) = delete;
    TBuchenHlpZeile& operator=(const TBuchenHlpZeile&) = delete;

    TBuchenHlp* GetSoll() const { return FSoll.get(); }
    TBuchenHlp* GetHaben() const { return FHaben.get(); }

    void Fill(TBuchenHlpJournalHeader* JournalHeader, TBuchenHlpKontoBewegung* SollKB, TBuchenHlpKontoBewegung* HabenKB,
              TBuchenHlpKontoBewegung* GegenKB);
    // Lets each side take the accounts the other side read for the line instead of reading them
    // again (each side reads both accounts of a line). Only for a caller that changes no account
    // master data while it uses the pair: a batch posting, not the booking entry.
    void KontenTeilen();
    TEinAusArt CalcEAArt(bool& aenderbar, bool& kontoImSoll);
    void GetSyncInfo(bool& isfix, bool& isMwstErlaubt, bool& isNettoEing, Currency& Prozent);
    QString GetLieferartAsText();
    // Shows the collected warnings of both sides in one message and clears their texts.
    void ShowWarnings();
    void UpdateBetragLautNeuerSteuerinfo();
    // Keeps the master data of account ktonr as they are now.
    void SaveKontoStammdaten(const QString& ktonr);
    // Whether master data of ktonr changed since they were kept and the user takes them over.
    bool CheckKontoStammdatenChanged(const QString& ktonr, bool KorrMode);

    static QString LieferartToText(TKUUIDLieferart KU_UID_Lieferart_Nr);
    static QString LieferartToText(TLIUIDLieferart LI_UID_Lieferart_Nr);
    static bool IstSelbstberechnete_Steuer(const QString& fZeilenArtText);
    static QString Uebergang_TEXT();

    // The master data of one account that a posting takes over.
    struct TStammdaten;

private:
    std::unique_ptr<TBuchenHlp> FHaben;
    std::unique_ptr<TBuchenHlp> FSoll;
    std::unique_ptr<TStammdaten> FSaved;
};
