#pragma once
// The fixed-asset master data: the asset with its group sort codes, display texts and the
// register values of a fiscal year; its record per depreciation category with the year's
// movement; the depreciation categories, whose creation and removal run as after-transaction
// activities; the four group hierarchies; and the cost split, hidden reserves, subsidies, partial
// disposals and depreciation bookings of an asset.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TbetragRec;
class TAnlagegutBeweg;
class TAnlagegutKateg;
class TAnlagegutKst;
class TAnlageGruppe;
class TAFAKategorie;
class TStilleRuecklage;
class TSubvention;
class TTeilwertAbgang;
class TBuchungsjahr;
class TDDEnum;
class TKostenstelle;
class TSachkonto;

// Queues a named activity with its text arguments, run after the current transaction commits;
// the fixed-asset subsystem installs it. Without it nothing is queued (a depreciation category
// is then neither set up on the assets nor removed).
extern std::function<void(const QString& name, const QStringList& args)> AnlageAddAfterTransaction;

// An owned amount over a record's amount group (fields <prefix>_1 and <prefix>_2): the same
// object on every call, filled from the record each time.
class TAnlageBetragFeld {
public:
    explicit TAnlageBetragFeld(const char* prefix) : fPrefix(QString::fromLatin1(prefix)) { }
    ~TAnlageBetragFeld();
    TbetragRec* Lies(TRecord& rec);
    void Schreibe(TRecord& rec, const TbetragRec* value);
    void Freigeben();

private:
    QString fPrefix;
    std::unique_ptr<TbetragRec> fBetrag;
};

class TAnlagegut : public TBaseAnlagegut {
    QK_OBJECT(TAnlagegut, TBaseAnlagegut, TRecordClassInfo)
public:
    ~TAnlagegut() override;

    // Relations.
    TSachkonto* LSachkonto();
    // Also copies the account number (cleared for none).
    void SSachkonto(TBaseSachkonto* value);
    TAnlageGruppe* LAnlageGruppe(int hierarchie);
    TAnlageGruppe* LAnlageGruppe1() { return LAnlageGruppe(1); }
    TAnlageGruppe* LAnlageGruppe2() { return LAnlageGruppe(2); }
    TAnlageGruppe* LAnlageGruppe3() { return LAnlageGruppe(3); }
    TAnlageGruppe* LAnlageGruppe4() { return LAnlageGruppe(4); }
    TKostenstelle* LKostenstelle();
    TAnlagegut* LAnlagegutVorgaenger();
    // The asset rebooked from this one; none when there is none.
    TAnlagegut* LAnlagegutNachfolger();
    TBuchungsjahr* LUmbuchungsjahr();
    TAnlagegut* LHauptanlagegut();
    TAnlagegut* LZusatzinvestitionen();
    TAnlagegut* LZusatzinvestitionen_Zusatzinvestitionen();
    TAnlagegutKateg* LAnlagegut_Kategorien();
    TAnlagegutKateg* LAnlagegut_Kategorien_AnlagegutKategorie();
    TAnlagegutKst* LAnlagegut_Kst();
    TAnlagegutKst* LAnlagegut_Kst_Anlagegut();

    // Bezeichnung1, else the short name, else code and account number.
    QString LBezeichnung();
    QString IdText() override;
    TbetragRec* LVersicherungswert();
    void SVersicherungswert(const TbetragRec* value);

    // The booking the asset came from, named by its document data instead of record IDs:
    // "type|number|dd.mm.yyyy|main account|J or N (side) and the line's position, or X|".
    QString LJouKBasText();
    // Finds the booking such a text names; both references stay cleared when none matches.
    // Raises EConvertError for a bad date or position and EListError for missing parts.
    void SJouKBasText(const QString& text);

    // Register values of a fiscal year: the main category (and those of the additional
    // investments) added up, cached for one year.
    TAnlagegutKateg* LHauptKategorie();
    bool HasAktBewBJ(TBaseBuchungsjahr& bj);
    bool LIstAktuell();
    void BerechneWerte(TBaseBuchungsjahr& bj);
    Currency BrowserAnschaffungswertBJ(TBaseBuchungsjahr& bj);
    Currency BrowserAbschreibungBJ(TBaseBuchungsjahr& bj);
    Currency BrowserBuchwertBJ(TBaseBuchungsjahr& bj);
    Currency BrowserBuchwertAbgangBJ(TBaseBuchungsjahr& bj);
    QString BrowserAbgangTextBJ(TBaseBuchungsjahr& bj);
    Currency LBrowserAnschaffungswert();
    Currency LBrowserAbschreibung();
    Currency LBrowserBuchwert();
    Currency LBrowserBuchwertAbgang();
    QString LBrowserAbgangText();

    // The 20-character sort code of hierarchy 1..4 as the asset's groups give it now.
    QString GruppenSortCode(int hierarchie);

    void ClearCache();
    void BeforeChange() override;
    void BeforeStateChange() override;
    void CleanUp() override;

private:
    void addiereKategorie(TAnlagegutKateg* kateg, TBaseBuchungsjahr& bj, bool hauptanlage);
    TBaseBuchungsjahr& aktJahr();

    TAnlageBetragFeld fVersicherungswert {"Versicherungswert"};
    std::unique_ptr<TAnlagegutKateg> fHauptKategorie;
    bool fHauptKategorieGelesen = false;
    Currency fBrowserAnschaffungswert;
    Currency fBrowserAbschreibung;
    Currency FBrowserBuchwertAbgang;
    Currency fBrowserBuchwert;
    bool wertcached = false;
    int32_t FLastBJID = 0;
    QString AbgText;
};

class TAnlagegutKateg : public TBaseAnlagegutKateg {
    QK_OBJECT(TAnlagegutKateg, TBaseAnlagegutKateg, TRecordClassInfo)
public:
    ~TAnlagegutKateg() override;

    TbetragRec* LAnschaffungswert();
    void SAnschaffungswert(const TbetragRec* value);
    TbetragRec* LSteuerbeguenstigung_Rec();
    void SSteuerbeguenstigung_Rec(const TbetragRec* value);
    TbetragRec* LFbIGBetrag_Rec();
    void SFbIGBetrag_Rec(const TbetragRec* value);

    // The movement of this category record in the fiscal year; none without one. Owned here,
    // valid until another year is asked or the record changes state.
    TAnlagegutBeweg* LAktuelleBewegungBJ(TBaseBuchungsjahr& bj);
    TAnlagegutBeweg* LAktuelleBewegung();

    TDDEnum* LAbschreibungsart();
    void SAbschreibungsart(TDDEnum* value);
    TDDEnum* LSteuerbeguenstArt();
    void SSteuerbeguenstArt(TDDEnum* value);
    TAnlagegut* LAnlagegut();
    TAFAKategorie* LAFA_Kategorie();
    // Related rows in the order of an index.
    TTeilwertAbgang* LTeilwertabgaenge_Code();
    TTeilwertAbgang* LTeilwertabgaenge_Abgangsdatum();
    TSubvention* LSubventionen_Code();
    TSubvention* LSubventionen_Subventionsdatum();
    TStilleRuecklage* LStilleRuecklagen_Code();
    TStilleRuecklage* LStilleRuecklagen_StilleRuecklage();
    TAnlagegutBeweg* LAnlagegut_Bewegungen_Buchungsjahr();

    void ClearCache();
    void BeforeStateChange() override;
    void CleanUp() override;

private:
    TAnlageBetragFeld fAnschaffungswert {"Anschaffungswert"};
    TAnlageBetragFeld fSteuerbeguenstigung_Rec {"Steuerbeg"};
    TAnlageBetragFeld fFbIGBetrag_Rec {"FbIGBetrag"};
    std::unique_ptr<TAnlagegutBeweg> fAktuelleBewegung;
    int32_t FLastBJID = 0;
};

class TAFAKategorie : public TBaseAFAKategorie {
    QK_OBJECT(TAFAKategorie, TBaseAFAKategorie, TRecordClassInfo)
public:
    // Set by the activity that carries out a removal; then the removal runs at once.
    bool fInAfterTransaction = false;
    bool fNoAfterInsertError = false;

    void AfterInsert(int16_t status) override;
    bool BeforeRemove() override;
};

class TAnlageGruppe : public TBaseAnlageGruppe {
    QK_OBJECT(TAnlageGruppe, TBaseAnlageGruppe, TRecordClassInfo)
public:
    // The record standing on the root of hierarchy 1..4, which is created when missing.
    static std::unique_ptr<TAnlageGruppe> CreateRoot(int hierarchie);
    // The same root read only: the stored one, else an unsaved record with the root's code and
    // name (gespeichert tells which).
    static std::unique_ptr<TAnlageGruppe> LeseRoot(int hierarchie, bool* gespeichert = nullptr);

    TAnlageGruppe* LVorgaenger();
    void SVorgaenger(TBaseAnlageGruppe* value);
    TAnlageGruppe* LNachfolger();
    TAnlageGruppe* LNachfolger_GruppenKategorie();
    TAnlagegut* LAnlagegueter(int hierarchie);

    // The next free code among this group's siblings.
    int32_t GetNextCode();

    void AfterChange() override;
    void DBStateNotify(int16_t status) override;

private:
    int32_t fOrigCode = 0;
};

class TAnlagegutKst : public TBaseAnlagegutKst {
    QK_OBJECT(TAnlagegutKst, TBaseAnlagegutKst, TRecordClassInfo)
public:
    TDDEnum* LArt();
    void SArt(TDDEnum* value);
    TDDEnum* LAufteilungsart();
    void SAufteilungsart(TDDEnum* value);
    TAnlagegut* LAnlagegut();
    TKostenstelle* LKostenstelle();
};

class TStilleRuecklage : public TBaseStilleRuecklage {
    QK_OBJECT(TStilleRuecklage, TBaseStilleRuecklage, TRecordClassInfo)
public:
    TAnlagegutKateg* LAnlagegut_Kateg();
    TbetragRec* LBetrag();
    void SBetrag(const TbetragRec* value);
    void CleanUp() override;

private:
    TAnlageBetragFeld fBetrag {"Betrag"};
};

class TSubvention : public TBaseSubvention {
    QK_OBJECT(TSubvention, TBaseSubvention, TRecordClassInfo)
public:
    TAnlagegutKateg* LAnlagegut_Kateg();
    // Also copies the category record's depreciation category (both 0 for none).
    void SAnlagegut_Kateg(TBaseAnlagegutKateg* value);
    TAFAKategorie* LAFA_Kategorie();
    TbetragRec* LBetrag();
    void SBetrag(const TbetragRec* value);
    void CleanUp() override;

private:
    TAnlageBetragFeld fBetrag {"Betrag"};
};

class TTeilwertAbgang : public TBaseTeilwertAbgang {
    QK_OBJECT(TTeilwertAbgang, TBaseTeilwertAbgang, TRecordClassInfo)
public:
    TDDEnum* LAbgangsart();
    void SAbgangsart(TDDEnum* value);
    TDDEnum* LIFBArt();
    void SIFBArt(TDDEnum* value);
    TAnlagegutKateg* LAnlagegut_Kateg();
    // Also copies the category record's depreciation category (both 0 for none).
    void SAnlagegut_Kateg(TBaseAnlagegutKateg* value);
    TAFAKategorie* LAFA_Kategorie();
    TbetragRec* LBetrag();
    void SBetrag(const TbetragRec* value);
    TbetragRec* LErloesRec();
    void SErloesRec(const TbetragRec* value);
    void CleanUp() override;

private:
    TAnlageBetragFeld fBetrag {"Betrag"};
    TAnlageBetragFeld fErloes {"Erloes"};
};

class TAfaBuchung : public TBaseAfaBuchung {
    QK_OBJECT(TAfaBuchung, TBaseAfaBuchung, TRecordClassInfo)
public:
    // Also copies the entry's document date (the empty date for none).
    void SJournal_Header(TBaseJournalHeader* value);
    TBuchungsjahr* LBuchungsjahr();
    TSachkonto* LOrigSachkonto();
};
