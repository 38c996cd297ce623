#pragma once
// The client settings views over the settings table: the cash-discount options, the general
// options and the second general options, each one row kind with its options at fixed offsets of
// the row's data area, and the read-only proxy through which other modules read a few of them.
// Credentials are stored encrypted (the nonce and tag in unused bytes of the data area); clear
// text left by older rows is still read and is encrypted on the next write.

#include "datamodel/records/DMandantKl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "datamodel/core/DMandant.h"
#include "datamodel/services/VeltaraUtilsMail.h"

#include <functional>
#include <memory>

class TBuchungsjahr;

enum TVoziExportFormat : uint8_t { ef5, ef6 };

// The encodings of the data area (little-endian); texts are a length byte and up to n
// Windows-1252 characters.
namespace DMandantKlEinstFeld {
bool LBool1(const TMandanteinstellungen& r, int off);
void SBool1(TMandanteinstellungen& r, int off, bool v);
// Written as all bits set; any value but 0 reads as true.
bool LBool4(const TMandanteinstellungen& r, int off);
void SBool4(TMandanteinstellungen& r, int off, bool v);
int32_t LInt(const TMandanteinstellungen& r, int off);
void SInt(TMandanteinstellungen& r, int off, int32_t v);
uint16_t LWord(const TMandanteinstellungen& r, int off);
void SWord(TMandanteinstellungen& r, int off, uint16_t v);
uint8_t LByte(const TMandanteinstellungen& r, int off);
void SByte(TMandanteinstellungen& r, int off, uint8_t v);
Currency LCurr(const TMandanteinstellungen& r, int off);
void SCurr(TMandanteinstellungen& r, int off, Currency v);
TDateTime LDateTime(const TMandanteinstellungen& r, int off);
void SDateTime(TMandanteinstellungen& r, int off, TDateTime v);
QString LText(const TMandanteinstellungen& r, int off, int n);
// Cut to n characters without notice.
void SText(TMandanteinstellungen& r, int off, int n, const QString& v);
// A credential of up to n characters in one or more text fields; its nonce and tag take
// DMandantKlEinstGeheimnis::Platz bytes at tagOff.
struct TGeheimFeld {
    int off;
    int n;
};
// A credential the key does not open raises EGeheimnisUnlesbar naming it as was.
QString LGeheim(const TMandanteinstellungen& r, std::initializer_list<TGeheimFeld> felder, int tagOff, const QString& was);
void SGeheim(TMandanteinstellungen& r, std::initializer_list<TGeheimFeld> felder, int tagOff, const QString& v);
} // namespace DMandantKlEinstFeld

// The key of the client credentials (DGeheimnis): kept outside the database, in the installation.
namespace DMandantKlEinstGeheimnis {
// Nonce and tag of one credential.
constexpr int Platz = 24;
// The key file (DGeheimnis::SchluesselDatei); the program sets the installation's at start.
QString SchluesselDatei();
void SetSchluesselDatei(const QString& file);
} // namespace DMandantKlEinstGeheimnis

// Installation settings the views fall back to (never data of the client): the support FTP
// access and the default recipient of the consolidation; all empty unless the program sets them.
struct TMandantEinstVorgaben {
    QString FTP_Server;
    QString FTP_Username;
    QString FTP_Password;
    QString TVB_Konsolidierung_Adresse;
};
TMandantEinstVorgaben& MandantEinstVorgaben();

// What the views ask of other modules; each owner installs its own. Without one: no client
// number, no internal administration, no per-user print-preview profile, update checks on.
extern std::function<int32_t()> MandantEinstMandantNummer; // 0: no client open
extern std::function<bool()> MandantEinstInternerAdmin;
class TMandantDivEinst2Rec;
extern std::function<void(TMandantDivEinst2Rec&)> MandantEinstDruckvorschauLaden;
extern std::function<void(TMandantDivEinst2Rec&)> MandantEinstDruckvorschauSpeichern;
extern std::function<bool()> MandantEinstGetDontCheckupdate;
extern std::function<bool()> MandantEinstGetDontCheckupdateUser;

// Accessor pairs of the stored options.
#define QK_EINST(Type, Name, Kind, Off)                                                               \
    Type L##Name() const { return Type(DMandantKlEinstFeld::L##Kind(*this, Off)); }                  \
    void S##Name(Type v) { DMandantKlEinstFeld::S##Kind(*this, Off, v); }
#define QK_EINST_TEXT(Name, Off, N)                                                                   \
    QString L##Name() const { return DMandantKlEinstFeld::LText(*this, Off, N); }                    \
    void S##Name(const QString& v) { DMandantKlEinstFeld::SText(*this, Off, N, v); }
#define QK_EINST_ENUM(Type, Name, Off)                                                                \
    Type L##Name() const { return Type(DMandantKlEinstFeld::LByte(*this, Off)); }                    \
    void S##Name(Type v) { DMandantKlEinstFeld::SByte(*this, Off, uint8_t(v)); }

class TBaseKostenart;
class TBaseSachkonto;
class TBaseBelegart;
class TBaseAFAKategorie;
class TBaseKonto;

// The cash-discount options (row kind 8); KU the customer side, LI the vendor side.
class TMandantSkontoEinstRec : public TMandanteinstellungen {
    QK_OBJECT(TMandantSkontoEinstRec, TMandanteinstellungen, TRecordClassInfo)
public:
    int8_t GetEinstellung() const override { return seFIBUSkontoEinst; }
    void SetupRelations() override;
    void AutoInit() override;

    QK_EINST(bool, ALT_KU_Skonto_auf_Sammelk, Bool1, 0)
    QK_EINST(bool, ALT_KU_Skonto_Koart_vonRechung, Bool1, 1)
    QK_EINST(int32_t, ALT_KU_Skonto_Koart_ID, Int, 2)
    QK_EINST(bool, ALT_LI_Skonto_auf_Sammelk, Bool1, 6)
    QK_EINST(bool, ALT_LI_Skonto_Koart_vonRechung, Bool1, 7)
    QK_EINST(int32_t, ALT_LI_Skonto_Koart_ID, Int, 8)
    QK_EINST(bool, ALT_LI_Skonto_bei_Gutschrift, Bool1, 12)
    QK_EINST(bool, ALT_KU_Skonto_bei_Gutschrift, Bool1, 13)

    TBaseKostenart* LALT_KU_Skonto_Koart();
    void SALT_KU_Skonto_Koart(TBaseKostenart* value);
    TBaseKostenart* LALT_LI_Skonto_Koart();
    void SALT_LI_Skonto_Koart(TBaseKostenart* value);
};

// The general options (row kind 9).
class TMandantDivEinstRec : public TMandanteinstellungen {
    QK_OBJECT(TMandantDivEinstRec, TMandanteinstellungen, TRecordClassInfo)
public:
    int8_t GetEinstellung() const override { return seFIBUDivEinst; }
    void SetupRelations() override;
    void BeforeStateChange() override { TMandanteinstellungen::BeforeStateChange(); }
    void AutoInit() override;
    void CleanUp() override { TMandanteinstellungen::CleanUp(); }
    // Drops the cached fiscal years of the relations.
    void ClearCache();

    QK_EINST(int32_t, EuroUmstBuchungsjahr_ID, Int, 0)
    QK_EINST(bool, EuroUmstellung, Bool1, 4)
    QK_EINST(bool, TVB, Bool1, 5)
    QK_EINST(bool, AFA_Kostenstelle, Bool1, 6)
    QK_EINST(bool, AFA_GroschenAusgleich, Bool1, 7)
    QK_EINST(bool, AFA_AutoInventarNr, Bool1, 8)
    QK_EINST(bool, AFA_KtonrErsteZiffer0, Bool1, 9)
    QK_EINST(bool, AFA_KtonrErsteZiffer1, Bool1, 10)
    QK_EINST(bool, AFA_KtonrErsteZiffer2, Bool1, 11)
    QK_EINST(bool, AFA_KtonrErsteZiffer3, Bool1, 12)
    QK_EINST(bool, AFA_KtonrErsteZiffer4, Bool1, 13)
    QK_EINST(bool, AFA_KtonrErsteZiffer5, Bool1, 14)
    QK_EINST(bool, AFA_KtonrErsteZiffer6, Bool1, 15)
    QK_EINST(bool, AFA_KtonrErsteZiffer7, Bool1, 16)
    QK_EINST(bool, AFA_KtonrErsteZiffer8, Bool1, 17)
    QK_EINST(bool, AFA_KtonrErsteZiffer9, Bool1, 18)
    QK_EINST(TDateTime, AFA_StartDatum, DateTime, 19)
    QK_EINST(TDateTime, AFA_AbschlussDatum, DateTime, 27)
    QK_EINST(Currency, AFA_Steuerbeguenstigung, Curr, 35)
    QK_EINST_TEXT(Afa_InventarNrFormat, 43, 46)
    QK_EINST(int32_t, AFA_AktZeilen, Int, 238)
    QString LMandantPasswort() const;
    void SMandantPasswort(const QString& v);
    QK_EINST_TEXT(ExportPfadNachFibu, 278, 100)
    QK_EINST_TEXT(ExportPfadNachVozi, 379, 100)
    QK_EINST_TEXT(ImportPfadVonFibu, 480, 100)
    QK_EINST_TEXT(ImportPfadVonVozi, 581, 100)
    QK_EINST_TEXT(SicherungsPfad, 682, 100)
    QK_EINST_TEXT(RueckSicherungsPfad, 783, 100)
    QK_EINST(bool, FTP_Passive, Bool1, 884)
    // Empty reads as the support access of the installation.
    QString LFTP_Password() const;
    void SFTP_Password(const QString& v);
    // 0 reads as 21.
    uint16_t LFTP_Port() const;
    void SFTP_Port(uint16_t v) { DMandantKlEinstFeld::SWord(*this, 906, v); }
    QString LFTP_ProxyPassword() const;
    void SFTP_ProxyPassword(const QString& v);
    QK_EINST(uint16_t, FTP_ProxyPort, Word, 929)
    QK_EINST_TEXT(FTP_ProxyServer, 931, 50)
    QK_EINST(uint8_t, FTP_ProxyType, Byte, 982)
    QK_EINST_TEXT(FTP_ProxyUsername, 983, 20)
    QString LFTP_Server() const;
    void SFTP_Server(const QString& v) { DMandantKlEinstFeld::SText(*this, 1004, 50, v); }
    QString LFTP_Username() const;
    void SFTP_Username(const QString& v) { DMandantKlEinstFeld::SText(*this, 1055, 20, v); }
    QK_EINST_TEXT(FTP_Account, 1076, 20)
    QK_EINST_TEXT(ImportPfadVonVoziStamm, 1097, 100)
    QK_EINST(int32_t, AFA_LastInventarNr, Int, 1198)
    QK_EINST(bool, AdresseIstKontoNummer, Bool1, 1202)
    // True while OverrideDosSchnittstelle_IN_EURO is set, whatever is stored.
    bool LDosSchnittstelle_IN_EURO() const;
    void SDosSchnittstelle_IN_EURO(bool v) { DMandantKlEinstFeld::SBool1(*this, 1203, v); }
    QK_EINST(bool, ALT_SkontoKoreLieferantLautRechnung, Bool1, 1204)
    QK_EINST(bool, ALT_SkontoKoreKundeLautRechnung, Bool1, 1205)
    QK_EINST(bool, NurNochEuroOP, Bool1, 1206)
    QK_EINST(Currency, AFA_BuchwertRundung_1, Curr, 1207)
    QK_EINST(Currency, AFA_BuchwertRundung_2, Curr, 1215)
    QK_EINST(int32_t, ProjektnummerLaenge, Int, 1224)
    // ProjektnummerLaenge, 4 for 0.
    int32_t LProjektnummerLaengeOK() const;
    QK_EINST_ENUM(TReplikationsStufe, Aenderungsverfolgung, 1228)
    QK_EINST(bool, ALT_ElectornicBankingIBANKennungNeu, Bool1, 1229)
    QK_EINST(int32_t, EBNullJH_ID, Int, 1230)
    QK_EINST(int32_t, KorrekturCount, Int, 1234)
    QK_EINST(bool, ALT_ElectornicBankingKundendaten, Bool1, 1238)
    QK_EINST(bool, ALT_ElectornicBankingBuchungstext, Bool1, 1239)
    QK_EINST(bool, ALT_ElectornicBankingSkontotext, Bool1, 1240)
    QK_EINST(int32_t, DefaultAfaAbschreibungsKonto_ID, Int, 1241)
    QK_EINST_ENUM(TVoziExportFormat, ExportFormat, 1245)
    QK_EINST(int32_t, DefaultAfaAbschreibungsKontoGWG_ID, Int, 1246)
    QK_EINST(int32_t, AfaBuchungsBelegart_ID, Int, 1250)
    QK_EINST(bool, UVAStapeldruck, Bool1, 1254)
    QK_EINST(int32_t, UnterjaehrigAfaKonto_ID, Int, 1255)
    QK_EINST_TEXT(SteuernummerFuerFinanzOnline, 1259, 20)
    QK_EINST(bool, SteuernummerFuerFinanzOnlineImXML, Bool1, 1280)
    QK_EINST_TEXT(UVA_VST_Kennzeichen, 1281, 5)
    QK_EINST(bool, TVB_Konsolidierung_Als_Email, Bool1, 1287)
    QK_EINST_TEXT(TVB_Konsolidierung_Adresse, 1288, 100)
    QK_EINST_TEXT(TVB_Verbandsnummer, 1389, 10)
    QK_EINST_TEXT(HTTP_ProxyServer, 1400, 30)
    QK_EINST(int32_t, HTTP_ProxyPort, Int, 1431)
    QK_EINST_TEXT(HTTP_ProxyUser, 1435, 30)
    QString LHTTP_ProxyPassword() const;
    void SHTTP_ProxyPassword(const QString& v);
    QK_EINST(bool, HTTP_ProxyOverride, Bool1, 1497)
    QK_EINST(Currency, AFA_Erinnerungswert, Curr, 1498)
    QK_EINST_TEXT(ImportPfadVonVoziTXT, 1506, 100)
    QK_EINST(bool, TVB_BudgetAusKoreKopieren, Bool1, 1607)
    QK_EINST(int32_t, TVB_BudgetAusKoreKopierenBJ_ID, Int, 1608)
    QK_EINST(bool, TVB_KoreSpezialBuchen, Bool1, 1612)
    QK_EINST(int32_t, XMahnungAbStufeDrucken, Int, 1613)
    QK_EINST(TDateTime, XLetzteAenderung_SachSaldo, DateTime, 1617)
    QK_EINST(TDateTime, XLetzteAenderung_Anlagensummen, DateTime, 1625)
    QK_EINST(TDateTime, LetzteAenderung_SachkontoBez, DateTime, 1633)
    QK_EINST_TEXT(ImportPfadVonAfA, 1641, 100)
    QK_EINST(bool, ALT_ElectornicBankingFAT00G, Bool1, 1742)
    QK_EINST(bool, MT940NurMitHausbank, Bool1, 1743)
    QK_EINST(bool, CHFmitEURKore, Bool1, 1744)
    QK_EINST_TEXT(ImportPfadVonLohn, 1745, 100)
    QK_EINST(bool, ProfitcenterAktiv, Bool4, 1846)
    QK_EINST(bool, KoreZusatzfeld1Aktiv, Bool4, 1850)
    QK_EINST(bool, KoreZusatzfeld2Aktiv, Bool4, 1854)
    QK_EINST(bool, KoreZusatzfeld1Pflicht, Bool4, 1858)
    QK_EINST(bool, KoreZusatzfeld2Pflicht, Bool4, 1862)
    QK_EINST(bool, KoreDirektUmbuchenAktiv, Bool4, 1866)
    QK_EINST(bool, KoreDirektUmbuchenPflicht, Bool4, 1870)
    QK_EINST(bool, AFA_GWGSofortAbgang, Bool4, 1874)
    QK_EINST(int32_t, KorrekturCount2013, Int, 1878)
    QK_EINST(int32_t, KorrekturCountEA, Int, 1886)
    QK_EINST(bool, SchnittstelleIgnoriereEURO, Bool4, 1890)
    QK_EINST(int32_t, KorrekturCount2019, Int, 1894)
    QK_EINST(bool, AFA_BuchwertRundung_AufJAHR, Bool4, 1898)
    // 0 or the null date reads as 2021-01-01.
    TDateTime LBrexitDate() const;
    void SBrexitDate(TDateTime v) { DMandantKlEinstFeld::SDateTime(*this, 1902, v); }
    // 0 or the null date reads as 2021-07-01.
    TDateTime LEUOSSDate() const;
    void SEUOSSDate(TDateTime v) { DMandantKlEinstFeld::SDateTime(*this, 1910, v); }
    QK_EINST(bool, USTUVAKonto_IstNichtLieferant, Bool1, 1918)
    QK_EINST(bool, EUOSSVerwenden, Bool1, 1919)
    QK_EINST(bool, KoreZusatzfeld3Aktiv, Bool4, 1920)
    QK_EINST(bool, KoreZusatzfeld4Aktiv, Bool4, 1924)
    QK_EINST(bool, KoreMassnahmeIDAktiv, Bool4, 1928)
    QK_EINST(bool, ZahlungsverkehrMwstBankPlus10, Bool4, 1932)
    QK_EINST(int32_t, DefaultAfaDegrAbschreibungsKonto_ID, Int, 1936)

    // Held in the object while the client is open, set by the program.
    bool KoreMengeneingabe = false;
    bool KoreBasisBildungAktiv = false;
    bool PersKontoSplitImport = false;
    bool SachkontoSplittErlaubt = false;
    bool SachkontoAufPersSplittErlaubt = false;
    bool OverrideDosSchnittstelle_IN_EURO = false;
    QString TVB_AutoRuecksicherung;
    bool FAbgrenzenAktiv = false;
    // The in-memory flag, or the internal administration mode.
    bool LAbgrenzenAktiv() const;

    // The category with code 1, created on first use (once per view object).
    int32_t LAFA_Kategorie_ID();
    TBaseAFAKategorie* LAFA_Kategorie();

    // Relations: none for a stored 0 or a missing record.
    TBuchungsjahr* LEuroUmstBuchungsjahr();
    void SEuroUmstBuchungsjahr(TBuchungsjahr* value);
    TBuchungsjahr* LTVB_BudgetAusKoreKopierenBJ();
    void STVB_BudgetAusKoreKopierenBJ(TBuchungsjahr* value);
    TBaseSachkonto* LDefaultAfaAbschreibungsKonto();
    void SDefaultAfaAbschreibungsKonto(TBaseSachkonto* value);
    TBaseSachkonto* LDefaultAfaDegrAbschreibungsKonto();
    void SDefaultAfaDegrAbschreibungsKonto(TBaseSachkonto* value);
    TBaseSachkonto* LDefaultAfaAbschreibungsKontoGWG();
    void SDefaultAfaAbschreibungsKontoGWG(TBaseSachkonto* value);
    TBaseSachkonto* LUnterjaehrigAfaKonto();
    void SUnterjaehrigAfaKonto(TBaseSachkonto* value);
    TBaseBelegart* LAfaBuchungsBelegart();
    void SAfaBuchungsBelegart(TBaseBelegart* value);

private:
    int32_t FAFA_Kategorie_ID = 0;
    // The ids the cached fiscal years were read with (0: none cached).
    int32_t FEuroUmstBJGelesen = 0;
    int32_t FTVBBudgetBJGelesen = 0;
};

// The second general options (row kind 12).
class TMandantDivEinst2Rec : public TMandanteinstellungen {
    QK_OBJECT(TMandantDivEinst2Rec, TMandanteinstellungen, TRecordClassInfo)
public:
    int8_t GetEinstellung() const override { return seFIBUDivEinst2; }
    void SetupRelations() override;
    void AfterGet(int16_t status) override;
    void AfterChange() override;
    void AutoInit() override;

    bool GetAkontoRechUmbuchung() const { return DMandantKlEinstFeld::LBool4(*this, 0); }
    void SetAkontoRechUmbuchung(bool v) { DMandantKlEinstFeld::SBool4(*this, 0, v); }
    int32_t GetAkontoRechUmbAufwKto_ID() const { return DMandantKlEinstFeld::LInt(*this, 4); }
    void SetAkontoRechUmbAufwKto_ID(int32_t v) { DMandantKlEinstFeld::SInt(*this, 4, v); }
    int32_t GetAkontoRechUmbPassivKto_ID() const { return DMandantKlEinstFeld::LInt(*this, 8); }
    void SetAkontoRechUmbPassivKto_ID(int32_t v) { DMandantKlEinstFeld::SInt(*this, 8, v); }
    bool GetAkontoRechUmbuchungLief() const { return DMandantKlEinstFeld::LBool4(*this, 12); }
    void SetAkontoRechUmbuchungLief(bool v) { DMandantKlEinstFeld::SBool4(*this, 12, v); }
    int32_t GetAkontoRechUmbErtrKto_ID() const { return DMandantKlEinstFeld::LInt(*this, 16); }
    void SetAkontoRechUmbErtrKto_ID(int32_t v) { DMandantKlEinstFeld::SInt(*this, 16, v); }
    int32_t GetAkontoRechUmbAktivKto_ID() const { return DMandantKlEinstFeld::LInt(*this, 20); }
    void SetAkontoRechUmbAktivKto_ID(int32_t v) { DMandantKlEinstFeld::SInt(*this, 20, v); }
    TBaseKonto* GetAkontoRechUmbAufwKto();
    void SetAkontoRechUmbAufwKto(TBaseKonto* value);
    TBaseKonto* GetAkontoRechUmbPassivKto();
    void SetAkontoRechUmbPassivKto(TBaseKonto* value);
    TBaseKonto* GetAkontoRechUmbErtrKto();
    void SetAkontoRechUmbErtrKto(TBaseKonto* value);
    TBaseKonto* GetAkontoRechUmbAktivKto();
    void SetAkontoRechUmbAktivKto(TBaseKonto* value);

    // Per user, not stored in the row: kept in the user's profile.
    int32_t DruckvorschauBreite = 2;
    int32_t FDruckvorschauBenutzerbreite = 0;
    int32_t FDruckvorschauBenutzerbreiteLS = 0;
    // 1024 and 1280 while the value is 0.
    int32_t LDruckvorschauBenutzerbreite() const { return FDruckvorschauBenutzerbreite ? FDruckvorschauBenutzerbreite : 1024; }
    int32_t LDruckvorschauBenutzerbreiteLS() const { return FDruckvorschauBenutzerbreiteLS ? FDruckvorschauBenutzerbreiteLS : 1280; }
    // A per-user registry value.
    bool LMAPIPerJCL() const;
    void SMAPIPerJCL(bool v);

    QK_EINST(bool, TeilzahlungenBeiOPSplit, Bool4, 36)
    QK_EINST(bool, BelegarchivAktivieren, Bool4, 40)
    QK_EINST_TEXT(BelegarchivHost, 44, 100)
    QK_EINST_TEXT(BelegarchivArchivistaArchiv, 145, 30)
    QK_EINST_TEXT(BelegarchivBelegAnzeigeURLFile, 176, 30)
    QK_EINST(bool, Konzernsachkonten, Bool4, 207)
    QK_EINST(bool, KoreBudgetBuchen, Bool4, 211)
    QK_EINST(TDateTime, LastFibuBWAImportDate, DateTime, 215)
    QK_EINST_TEXT(baFilterStammdatenBeleg, 223, 30)
    QK_EINST_TEXT(baFilterKoreBuchungBeleg, 254, 30)
    QK_EINST_TEXT(baFilterKoreFormelBeleg, 285, 30)
    QK_EINST_TEXT(baFilterKoreWaelzenBeleg, 316, 30)
    QK_EINST_TEXT(SMTPHost, 347, 100)
    // Kept in two fields: 30 + 50 characters.
    QString LSMTPUsername() const;
    void SSMTPUsername(const QString& v);
    // A credential kept in two fields: 30 + 30 characters.
    QString LSMTPPassword() const;
    void SSMTPPassword(const QString& v);
    QK_EINST(int32_t, AnzTageDBUeberwachung, Int, 510)
    QK_EINST(bool, OPHeaderSindNichtOptimiert, Bool4, 514)
    QK_EINST(int32_t, BankautomatikZaehler, Int, 518)
    QK_EINST(bool, BelegarchivLog, Bool4, 522)
    QK_EINST(bool, BriefkopfLinksDrucken, Bool4, 530)
    QK_EINST(bool, Rechtschreibpruefung, Bool4, 534)
    QK_EINST(bool, RechtschreibpruefungAutomatisch, Bool4, 538)
    QK_EINST_TEXT(ZBIS_Server, 542, 100)
    QK_EINST(uint16_t, ZBIS_Server_Port, Word, 643)
    QK_EINST(bool, KtrErledigtAm, Bool4, 645)
    QK_EINST(bool, OPBLog, Bool4, 649)
    // 0 reads as 25.
    uint16_t LSMTPPort() const;
    void SSMTPPort(uint16_t v) { DMandantKlEinstFeld::SWord(*this, 653, v); }
    QK_EINST(bool, SMTPSASL, Bool4, 655)
    QK_EINST(uint16_t, SMTPSSL, Word, 659)
    QK_EINST(bool, BelegarchivZahlungsfreigabe, Bool4, 661)
    QK_EINST(bool, BelegarchivLITEAktivieren, Bool4, 665)
    // The ordinal of the document archive's second-screen action.
    QK_EINST(int32_t, BelegarchivLITEZweiSchirm, Int, 669)
    QK_EINST_TEXT(BelegarchivLITELetzerPfad, 673, 100)
    QK_EINST(int32_t, UebersetzungImportVersion, Int, 774)
    QK_EINST(bool, BuchungOhneBetragImportieren, Bool4, 778)
    QK_EINST(bool, BuchungOhneUIDAlsPrivatImportieren, Bool4, 782)
    QK_EINST(bool, LieferartSachkontoFixiert, Bool4, 786)
    QK_EINST(bool, BuchungOhneUIDAlsPrivatGenerell, Bool4, 790)
    QK_EINST(bool, SkontoLieferartReparieren, Bool4, 794)
    QK_EINST(bool, MwstBerechnenWennProzentLeerBeiImport, Bool4, 798)
    QK_EINST(bool, SollHabenTauschenBeiSplitCSV, Bool4, 802)
    QK_EINST_TEXT(BelegarchivPrefix, 806, 5)
    QK_EINST(bool, BelegarchivZahlungsfreigabeOhneBelegOK, Bool4, 894)
    QK_EINST(bool, ToolbarInit_FMain, Bool4, 898)
    QK_EINST(bool, ToolbarInit_FmBuchenD, Bool4, 902)
    QK_EINST(bool, AFAaufEURrunden, Bool4, 906)
    QK_EINST(bool, BWAKoreStammdaten, Bool4, 910)
    QK_EINST(int32_t, EA_BWAErstimport, Int, 918)
    QK_EINST(int32_t, UVA_Drucker_Jahr, Int, 922)
    QK_EINST(int32_t, SpendenMessageRef, Int, 926)
    QK_EINST(int32_t, SpendenBPKRef, Int, 930)
    QString LPDF_Passwort() const;
    void SPDF_Passwort(const QString& v);
    QK_EINST_TEXT(LetzteArtikelNummer, 965, 20)
    QK_EINST_ENUM(TSMTPEncryption, SMTPEncryption, 986)
    QK_EINST(bool, PDFinZIP, Bool4, 987)
    QK_EINST(bool, EA_BuchungstextBeiZahlung, Bool4, 991)
    QK_EINST(bool, KonsolidierungBuchenErlauben, Bool4, 995)
    QK_EINST(bool, LokalesDatumFormat, Bool4, 999)
    QK_EINST(bool, WorkflowStammdatenbelege, Bool4, 1003)
    QK_EINST(int32_t, AnzTageStammdatenUeberwachung, Int, 1007)
    QK_EINST(bool, TransactionDBUeberwachung, Bool4, 1011)
    QK_EINST_ENUM(TReplikationsStufe, ReplikationsStufe, 1015)
    QK_EINST(bool, AnlagegutErfassungAnzeigen, Bool4, 1016)
    // A stored text starting with the zero character reads as empty.
    QString LWaehlPraefix() const;
    void SWaehlPraefix(const QString& v) { DMandantKlEinstFeld::SText(*this, 1020, 5, v); }
    QString LFirmaroAPIKey() const;
    void SFirmaroAPIKey(const QString& v);
    QK_EINST(bool, BelegarchivLiteBankEinzelbelege, Bool4, 1077)
    // Stored as year * 100 + month; reads the last day of that month, the null date for 0 or
    // an impossible month.
    TDateTime LUVAGesamtsummeAufKZ90ab() const;
    void SUVAGesamtsummeAufKZ90ab(TDateTime v);
    QK_EINST(bool, ZahlungsfreigabeFuerBauleistungDE, Bool4, 1085)
    QK_EINST_TEXT(ArchivLiteVeltaraImportPfad, 1089, 100)
    QK_EINST(bool, Marvix, Bool4, 1190)
    QK_EINST(int32_t, Schecknummer, Int, 1194)
    QK_EINST_TEXT(BelegarchivArchivistaKuerzel, 1198, 5)
    QK_EINST_TEXT(VerknuepfteBelegeDrucken, 1204, 30)
    // Vouchers keep an external document number without any archive; placed after the nonces and
    // tags of this row's credentials.
    QK_EINST(bool, ExtBelegnummerOhneArchiv, Bool4, 1307)
};

#undef QK_EINST
#undef QK_EINST_TEXT
#undef QK_EINST_ENUM

// Reads a few options of the open client's second options view, and the update-check switch.
class TmandantSystemeinstellungProxy {
public:
    QString LSMTPHost() const;
    QString LSMTPUsername() const;
    QString LSMTPPassword() const;
    uint16_t LSMTPPort() const;
    TSMTPEncryption LSMTPEncryption() const;
    int32_t LAnzTageDBUeberwachung() const;
    bool LTransactionDBUeberwachung() const;
    bool LRechtschreibpruefung() const;
    bool LRechtschreibpruefungAutomatisch() const;
    // Off as soon as update checks are switched off for everybody or for the current user.
    bool LUpdatePruefungGLB() const;
    int32_t LAnzTageStammdatenUeberwachung() const;
    TReplikationsStufe LReplikationsStufe() const;
    bool LMarvix() const;

private:
    const TMandantDivEinst2Rec& Einst() const;
};

// The views of the open client; none while no client is open. Opening the client creates them
// (reading or creating their rows), closing frees them.
extern TMandantSkontoEinstRec* MandantSkontoEinstellung;
extern TMandantDivEinstRec* MandantDivEinstellung;
extern TMandantDivEinst2Rec* MandantDivEinstellung2;
extern TmandantSystemeinstellungProxy* mandantSystemeinstellung;
void CreateMandantEinstellungen();
void FreeMandantEinstellungen();
// Stamps the open client's settings row with the time a G/L account or address name changed. The
// row is re-read for the stamp, so it lands on the stored version; whatever the view holds unsaved
// stays in it (with the new stamp) instead of being dropped by the re-read.
void SachkontoBezAenderungStempeln();
