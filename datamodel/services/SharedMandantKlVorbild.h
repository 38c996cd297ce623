#pragma once
// The client template: one settings row with the last numbers handed out to addresses,
// customers and vendors and the values new addresses, customers and vendors start with; its
// copy for the open client (mandantVorbild) that new master records read; and the small base of
// the client system options that the main program specialises.

#include "datamodel/records/DMandantKl.h"

#include "base/records/SSMkAccDD.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

// The template row's relation slots, in slot order (master records, then enumeration entries
// and forms as registered by SetupRelations).
#define QK_VORBILD_SLOTS(X)                                                                        \
    X(AdresseNation) X(AdresseAnrede)                                                              \
    X(KundeBereich) X(KundeZahlungsbed) X(KundeLieferbed) X(KundePreisliste) X(KundeBranche)       \
    X(KundeGebiet) X(KundeGruppe) X(KundeVersandart) X(KundeTour) X(KundeZahlart)                  \
    X(KundeLiefersperre)                                                                           \
    X(LieferantBereich) X(LieferantZahlungsbed) X(LieferantLieferbed) X(LieferantBranche)          \
    X(LieferantGebiet) X(LieferantGruppe) X(LieferantVersandart) X(LieferantTour)                  \
    X(LieferantZahlart) X(LieferantSpesenZuLasten)                                                 \
    X(KundeAusgabe_Angebot) X(KundeAusgabe_Auftrag) X(KundeAusgabe_Liefersch)                      \
    X(KundeAusgabe_Rechnung) X(KundeAusgabe_Mahnung) X(LieferantAusgabe_Anfrage)                   \
    X(LieferantAusgabe_Bestellung)                                                                 \
    X(KundeZahlungseingang) X(LieferantZahlungsausgang)                                            \
    X(KundeAngebotsformular) X(KundeAuftragsformular) X(KundeLieferscheinformular)                 \
    X(KundeRechnungsformular) X(KundeGutschriftsformular) X(KundeMahnungsformular)                 \
    X(KundeZahlscheinformular) X(LieferantAnfrageformular) X(LieferantBestellformular)

#define QK_VORBILD_SLOT_VAR(Name) extern int rMandantVorbildRec##Name;
QK_VORBILD_SLOTS(QK_VORBILD_SLOT_VAR)
#undef QK_VORBILD_SLOT_VAR

// Relations to master records: name, record class, offset of the id in the data area.
#define QK_VORBILD_STAMM(X)                                                                        \
    X(AdresseNation, TBaseNation, 0) X(AdresseAnrede, TBaseAnrede, 4)                              \
    X(KundeBereich, TBaseBereich, 8) X(KundeZahlungsbed, TBaseZahlungsbedingung, 12)               \
    X(KundeLieferbed, TBaseLieferbedingung, 16) X(KundePreisliste, TBasePreisliste, 24)            \
    X(KundeBranche, TBaseBranche, 28) X(KundeGebiet, TBaseGebiet, 32)                              \
    X(KundeGruppe, TBaseGruppe, 36) X(KundeVersandart, TBaseVersandart, 40)                        \
    X(KundeTour, TBaseTour, 44)                                                                    \
    X(LieferantBereich, TBaseBereich, 54) X(LieferantZahlungsbed, TBaseZahlungsbedingung, 58)      \
    X(LieferantLieferbed, TBaseLieferbedingung, 62) X(LieferantBranche, TBaseBranche, 71)          \
    X(LieferantGebiet, TBaseGebiet, 75) X(LieferantGruppe, TBaseGruppe, 79)                        \
    X(LieferantVersandart, TBaseVersandart, 83) X(LieferantTour, TBaseTour, 87)                    \
    X(KundeZahlungseingang, TBaseMahnart, 153) X(LieferantZahlungsausgang, TBaseMahnart, 157)      \
    X(KundeAngebotsformular, TBaseFormular, 161) X(KundeAuftragsformular, TBaseFormular, 165)      \
    X(KundeLieferscheinformular, TBaseFormular, 169) X(KundeRechnungsformular, TBaseFormular, 173) \
    X(KundeGutschriftsformular, TBaseFormular, 177) X(KundeMahnungsformular, TBaseFormular, 181)   \
    X(KundeZahlscheinformular, TBaseFormular, 185)                                                 \
    X(LieferantAnfrageformular, TBaseFormular, 189) X(LieferantBestellformular, TBaseFormular, 193)

// Relations to enumeration entries: name, enumeration base of the domain, offset of the id.
#define QK_VORBILD_ENUM(X)                                                                         \
    X(KundeZahlart, EIDTKUZahlart, 20) X(KundeLiefersperre, EIDTLiefersperre, 50)                  \
    X(LieferantZahlart, EIDTLIZahlart, 66)                                                         \
    X(KundeAusgabe_Angebot, EIDTDruckmedium, 94) X(KundeAusgabe_Auftrag, EIDTDruckmedium, 98)      \
    X(KundeAusgabe_Liefersch, EIDTDruckmedium, 102) X(KundeAusgabe_Rechnung, EIDTDruckmedium, 106) \
    X(KundeAusgabe_Mahnung, EIDTDruckmedium, 110)                                                  \
    X(LieferantAusgabe_Anfrage, EIDTDruckmedium, 119)                                              \
    X(LieferantAusgabe_Bestellung, EIDTDruckmedium, 123)                                           \
    X(LieferantSpesenZuLasten, EIDTSpesenZuLasten, 209)

// Single-byte options: name, type, offset (Boolean flags, signed counts).
#define QK_VORBILD_FLAG(X)                                                                         \
    X(KundeEinziehungssperre, 49) X(LieferantUeberweisungssperre, 92) X(LieferantEinkaufsperre, 93)
#define QK_VORBILD_ANZAHL(X)                                                                       \
    X(LieferantPreisliste, 70) X(KundeDruckanz_Angebot, 114) X(KundeDruckanz_Auftrag, 115)         \
    X(KundeDruckanz_Liefersch, 116) X(KundeDruckanz_Rechnung, 117) X(KundeDruckanz_Mahnung, 118)   \
    X(LieferantDruckanz_Anfrage, 127) X(LieferantDruckanz_Bestellung, 128)
#define QK_VORBILD_CODE(X) X(KundeABC_Kennzeichen, 48) X(LieferantABC_Kennzeichen, 91)
// The last numbers (text of 12): never cached, always read from and written to the row.
#define QK_VORBILD_NUMMER(X)                                                                       \
    X(KundeLetzteKtonr, 129) X(LieferantLetzteKtonr, 141) X(KundeLetzteEinmalKtonr, 213)           \
    X(LieferantLetzteEinmalKtonr, 225)

// The view of the template row (kind seVorbild, blank key).
class TMandantVorbildRec : public TMandanteinstellungen {
    QK_OBJECT(TMandantVorbildRec, TMandanteinstellungen, TRecordClassInfo)
public:
    static constexpr int NummerBreite = 12;
    static constexpr int OffsetAdresseLetzteNr = 197;
    static constexpr int OffsetAdresseMassenaussendung = 238;

    int8_t GetEinstellung() const override { return seVorbild; }
    void SetupRelations() override;
    void AfterUpdate(int16_t status) override;
    void AfterInsert(int16_t status) override;
    void ReInit() override;
    // The defaults of a fresh template row (new customer and new vendor values).
    void ErmittleDefaultwerte();

#define QK_VORBILD_STAMM_DECL(Name, Cls, Off)                                                      \
    int32_t L##Name##_ID() const { return LGenInt(Off); }                                          \
    void S##Name##_ID(int32_t v) { SGenInt(Off, v); }                                              \
    Cls* L##Name() { return LStamm<Cls>(rMandantVorbildRec##Name, Off); }                          \
    void S##Name(TRecord* r) { SStamm(Off, r); }
    QK_VORBILD_STAMM(QK_VORBILD_STAMM_DECL)
#undef QK_VORBILD_STAMM_DECL

#define QK_VORBILD_ENUM_DECL(Name, Basis, Off)                                                     \
    int32_t L##Name##_ID() const { return LGenInt(Off); }                                          \
    void S##Name##_ID(int32_t v) { SGenInt(Off, v); }                                              \
    int32_t L##Name##_Nr() const { return LGenNr(Off, Basis); }                                    \
    void S##Name##_Nr(int32_t v) { SGenNr(Off, Basis, v); }                                        \
    TDDEnum* L##Name() { return LEnumEintrag(rMandantVorbildRec##Name, Off); }                     \
    void S##Name(TDDEnum* e) { SGenInt(Off, e ? e->d.Id : 0); }
    QK_VORBILD_ENUM(QK_VORBILD_ENUM_DECL)
#undef QK_VORBILD_ENUM_DECL

#define QK_VORBILD_FLAG_DECL(Name, Off)                                                            \
    bool L##Name() const { return LGenFlag(Off); }                                                 \
    void S##Name(bool v) { SGenFlag(Off, v); }
    QK_VORBILD_FLAG(QK_VORBILD_FLAG_DECL)
#undef QK_VORBILD_FLAG_DECL

#define QK_VORBILD_ANZAHL_DECL(Name, Off)                                                          \
    int8_t L##Name() const { return LGenShortint(Off); }                                           \
    void S##Name(int8_t v) { SGenShortint(Off, v); }
    QK_VORBILD_ANZAHL(QK_VORBILD_ANZAHL_DECL)
#undef QK_VORBILD_ANZAHL_DECL

#define QK_VORBILD_CODE_DECL(Name, Off)                                                            \
    QString L##Name() const { return LGenChar(Off); }                                              \
    void S##Name(const QString& v) { SGenChar(Off, v); }
    QK_VORBILD_CODE(QK_VORBILD_CODE_DECL)
#undef QK_VORBILD_CODE_DECL

#define QK_VORBILD_NUMMER_DECL(Name, Off)                                                          \
    QString L##Name() const { return LGenText(Off, NummerBreite); }                                \
    void S##Name(const QString& v) { SGenText(Off, NummerBreite, v); }
    QK_VORBILD_NUMMER(QK_VORBILD_NUMMER_DECL)
#undef QK_VORBILD_NUMMER_DECL

    // The last numbers handed out; never cached, because other users change them.
    enum class TNummer { Adresse, Kunde, KundeEinmal, Lieferant, LieferantEinmal };
    QString LLetzteNummer(TNummer art) const;
    void SLetzteNummer(TNummer art, const QString& nr);
    // The last number of the stored template row; empty when there is no row.
    static QString LetzteNummer(TNummer art);
    // Stores the last number in the template row; false (and nothing stored) without a row.
    static bool LetzteNummerSpeichern(TNummer art, const QString& nr);
    // Hands out the next number: reads the last one under a record lock, lets naechste make the
    // next one from it and stores that, in one transaction, so two users never get the same
    // number. Empty (nothing stored) without a row; an error of naechste stores nothing.
    static QString NummerVergeben(TNummer art, const std::function<QString(const QString&)>& naechste);
    // Where the template names no area, payment terms or dunning (payment) kind for new customers
    // or vendors, it takes that side's record of the lowest code not marked deleted, so that a
    // partner saved as it comes books on its area's collective account. One transaction; the row
    // is made when missing. Answers whether anything was taken.
    static bool SeitenvorgabenErgaenzen();

    // Empty while the area was never written (a row of an older build), not a text of NULs.
    QString LAdresseLetzteNr() const;
    void SAdresseLetzteNr(const QString& v) { SGenText(OffsetAdresseLetzteNr, NummerBreite, v); }
    // Stored inverted: byte 0 is true, so a row written before the option existed reads true.
    bool LAdresseMassenaussendung() const { return !LGenFlag(OffsetAdresseMassenaussendung); }
    void SAdresseMassenaussendung(bool v) { SGenFlag(OffsetAdresseMassenaussendung, !v); }

private:
    int32_t LGenNr(int offset, int32_t basis) const;
    void SGenNr(int offset, int32_t basis, int32_t nr);
    // The slot variables are numbered by the first SetupRelations: passed by reference, read after it.
    TRecord* LStammRec(const int& slot, int offset, TRecordClass cls);
    template <class Cls>
    Cls* LStamm(const int& slot, int offset)
    {
        return static_cast<Cls*>(LStammRec(slot, offset, Cls::StaticClass()));
    }
    void SStamm(int offset, TRecord* r);
    TDDEnum* LEnumEintrag(const int& slot, int offset);
    void NachAenderung(int16_t status);
};

// The template of the open client as it was when last loaded. Relations are detached copies of
// the related records, owned here (null where the template names none or it is missing).
class TMandantVorbild : public TPersistent {
    QK_OBJECT(TMandantVorbild, TPersistent, TClassInfo)
public:
    TMandantVorbild();
    ~TMandantVorbild() override;
    TMandantVorbild(const TMandantVorbild&) = delete;
    TMandantVorbild& operator=(const TMandantVorbild&) = delete;

    // Reads the template row (creating it when missing) and takes it over. An engine error
    // leaves the previous copy.
    void NeuLaden();
    void Init(TMandantVorbildRec* rec);
    void CleanUp();

#define QK_VORBILD_STAMM_COPY(Name, Cls, Off)                                                      \
    Cls* Name() const { return static_cast<Cls*>(fStamm[size_t(Stamm::Name)].get()); }
    QK_VORBILD_STAMM(QK_VORBILD_STAMM_COPY)
#undef QK_VORBILD_STAMM_COPY

// The values that new records read, published read-only under these names.
#define QK_VORBILD_WERT_ENUM(X)                                                                    \
    X(KundeZahlart) X(KundeAusgabe_Angebot) X(KundeAusgabe_Auftrag) X(KundeAusgabe_Liefersch)      \
    X(KundeAusgabe_Rechnung) X(KundeAusgabe_Mahnung) X(LieferantZahlart) X(LieferantAusgabe_Anfrage) \
    X(LieferantAusgabe_Bestellung) X(LieferantSpesenZuLasten)
#define QK_VORBILD_ENUM_VALUE(Name)                                                                \
    int32_t Name##_ID() const { return fWerte->L##Name##_ID(); }                                   \
    int32_t Name##_Nr() const { return fWerte->L##Name##_Nr(); }
    QK_VORBILD_WERT_ENUM(QK_VORBILD_ENUM_VALUE)
#undef QK_VORBILD_ENUM_VALUE
    int32_t KundeLiefersperre_ID() const { return fWerte->LKundeLiefersperre_ID(); }

#define QK_VORBILD_PLAIN_VALUE(Name, Off)                                                          \
    auto Name() const { return fWerte->L##Name(); }
    QK_VORBILD_FLAG(QK_VORBILD_PLAIN_VALUE)
    QK_VORBILD_ANZAHL(QK_VORBILD_PLAIN_VALUE)
    QK_VORBILD_CODE(QK_VORBILD_PLAIN_VALUE)
#undef QK_VORBILD_PLAIN_VALUE
    bool AdresseMassenaussendung() const { return fWerte->LAdresseMassenaussendung(); }

private:
    enum class Stamm : int {
#define QK_VORBILD_STAMM_ENUM(Name, Cls, Off) Name,
        QK_VORBILD_STAMM(QK_VORBILD_STAMM_ENUM)
#undef QK_VORBILD_STAMM_ENUM
        Anzahl
    };
    std::unique_ptr<TRecord> fStamm[size_t(Stamm::Anzahl)];
    // The template's values as loaded (the data area only; bound to no table).
    std::unique_ptr<TMandantVorbildRec> fWerte;
};

// The open client's template; null while no client is open. The client open creates it after
// the currency context and before the attribute definitions, the close frees it.
extern TMandantVorbild* mandantVorbild;
TMandantVorbild* CreateMandantVorbild();
void FreeMandantVorbild();

enum TDruckVorschauBreite : int32_t { dvbMaxBreite = 0, dvbMaxHoehe = 1, dvbBenutzerdefiniert = 2 };

// The client system options the shared code reads; the main program installs a subclass that
// answers some of them from the client's settings views.
class TSharedMandantSysEinst : public TPersistent {
    QK_OBJECT(TSharedMandantSysEinst, TPersistent, TClassInfo)
public:
    // The spelling-check switches of the client's system-settings proxy (installed with that
    // proxy; without it spelling is not checked).
    static inline std::function<bool()> RechtschreibpruefungLesen;
    static inline std::function<bool()> RechtschreibpruefungAutomatischLesen;

    ~TSharedMandantSysEinst() override = default;

    virtual QString WaehlPraefix() const { return FWaehlPraefix; }
    virtual bool DatenaustauschOO() const { return FDatenaustauschOO; }
    virtual bool StandardnotizenAnzeigen() const { return FStandardnotizenAnzeigen; }
    virtual TDruckVorschauBreite DruckvorschauBreite() const { return FDruckvorschauBreite; }
    virtual int32_t DruckvorschauBenutzerbreite() const { return FDruckvorschauBenutzerbreite; }
    virtual int32_t DruckvorschauBenutzerbreiteLS() const { return FDruckvorschauBenutzerbreiteLS; }
    // Every later canonicalisation of phone numbers dials with this prefix.
    void SWaehlPraefix(const QString& value);

    bool Rechtschreibpruefung() const { return RechtschreibpruefungLesen && RechtschreibpruefungLesen(); }
    bool RechtschreibpruefungAutomatisch() const
    {
        return RechtschreibpruefungAutomatischLesen && RechtschreibpruefungAutomatischLesen();
    }

protected:
    QString FWaehlPraefix;
    bool FDatenaustauschOO = false;
    bool FStandardnotizenAnzeigen = false;
    TDruckVorschauBreite FDruckvorschauBreite = dvbMaxBreite;
    int32_t FDruckvorschauBenutzerbreite = 0;
    int32_t FDruckvorschauBenutzerbreiteLS = 0;
};

// Created and freed by the main program, which passes its own subclass (none: the base).
extern TSharedMandantSysEinst* sharedMandantSysEinst;
TSharedMandantSysEinst* CreateSharedMandantSysEinst(std::unique_ptr<TSharedMandantSysEinst> einst = nullptr);
void FreeSharedMandantSysEinst();

// The language of the print form being prepared when it differs from the client's (borrowed
// from the main program), else null; language-dependent texts prefer it.
extern TBaseSprache* AnzeigeSprache;
