#pragma once
// The journal checker: loads each journal entry with its lines and account movements into an
// in-memory tree, runs the movement checks on every line and collects every failed assertion
// as an error of that entry. In conversion mode it converts the delivery kinds of entries
// written under data version 0 instead and writes the entry back.

#include "datamodel/posting/RecordEx.h"

#include <QtCore/QString>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TJournalHeader;
class TJournalZeile;
class TKontoBewegung;
class TJournalKorrektur2;
class TJK2Zeile;
class TJK2JournalHeader;
class TJK2Split;

enum TJK2RepairMode { jk2Check = 0, jk2From0To1 = 1, jk2Repair = 2 };

// The common base of the entry tree's nodes.
class TJK2Base : public TRecordEx {
public:
    using TRecordEx::TRecordEx;
};

class TJK2Bewegung : public TJK2Base {
public:
    explicit TJK2Bewegung(TRecordExList* aParent);
    TKontoBewegung* Rec();
    TJK2Zeile* Parent() const;
    // The contra movement: the line's (or its split's first line's) main movement of the other side.
    TJK2Bewegung* Gegenkonto() const;
    // The main movement of the other side in this very line.
    TJK2Bewegung* Gegenkonto_InZeile() const;
    // The line's tax movement of the other side, respectively of the same side.
    TJK2Bewegung* Gegenkonto_Steuer() const;
    TJK2Bewegung* Steuer() const;

protected:
    std::unique_ptr<TRecord> CreateRecord() override;
};

class TJK2BewegungList : public TRecordExList {
public:
    using TRecordExList::TRecordExList;
    TRecordEx* CreateItem() override { return new TJK2Bewegung(this); }
    TJK2Bewegung* Items(int i) const { return static_cast<TJK2Bewegung*>(GetItem(i)); }
};

class TJK2Zeile : public TJK2Base {
public:
    explicit TJK2Zeile(TRecordExList* aParent);
    TJournalZeile* Rec();
    TJK2JournalHeader* Parent() const;
    TJK2BewegungList* Bewegungen() const { return FBewegungen.get(); }
    TJK2Bewegung* Haben_Haupt() const { return FHaben_Haupt; }
    TJK2Bewegung* Haben_Pers() const { return FHaben_Pers; }
    TJK2Bewegung* Haben_Steuer() const { return FHaben_Steuer; }
    TJK2Bewegung* Soll_Haupt() const { return FSoll_Haupt; }
    TJK2Bewegung* Soll_Pers() const { return FSoll_Pers; }
    TJK2Bewegung* Soll_Steuer() const { return FSoll_Steuer; }
    TJK2Split* Split() const { return FSplit; }
    void SetSplit(TJK2Split* s) { FSplit = s; }
    bool IstErsteZeile() const;
    TJK2Bewegung* Gegenkonto_im_Haben() const;
    TJK2Bewegung* Gegenkonto_im_Soll() const;
    TJK2Bewegung* Gegenkonto_Steuer_im_Haben() const { return FHaben_Steuer; }
    TJK2Bewegung* Gegenkonto_Steuer_im_Soll() const { return FSoll_Steuer; }

protected:
    std::unique_ptr<TRecord> CreateRecord() override;
    void AfterLoad() override;

private:
    std::unique_ptr<TJK2BewegungList> FBewegungen;
    TJK2Bewegung* FHaben_Haupt = nullptr;
    TJK2Bewegung* FHaben_Pers = nullptr;
    TJK2Bewegung* FHaben_Steuer = nullptr;
    TJK2Bewegung* FSoll_Haupt = nullptr;
    TJK2Bewegung* FSoll_Pers = nullptr;
    TJK2Bewegung* FSoll_Steuer = nullptr;
    TJK2Split* FSplit = nullptr;
};

class TJK2ZeileList : public TRecordExList {
public:
    using TRecordExList::TRecordExList;
    TRecordEx* CreateItem() override { return new TJK2Zeile(this); }
    TJK2Zeile* Items(int i) const { return static_cast<TJK2Zeile*>(GetItem(i)); }
};

// The lines of one split group, in load order; the lines belong to the entry.
class TJK2Split {
public:
    std::vector<TJK2Zeile*>& Zeilen() { return FZeilen; }
    const std::vector<TJK2Zeile*>& Zeilen() const { return FZeilen; }

private:
    std::vector<TJK2Zeile*> FZeilen;
};

class TJK2JournalHeader : public TJK2Base {
public:
    TJK2JournalHeader();
    TJournalHeader* Rec();
    std::vector<std::unique_ptr<TJK2Split>>& Split() { return FSplit; }
    TJK2ZeileList* Zeilen() const { return FZeilen.get(); }
    // Writes the header and the movements the conversion changed, without follow-up upkeep and
    // past the voucher-date lock.
    void Save();

protected:
    std::unique_ptr<TRecord> CreateRecord() override;
    void AfterLoad() override;

private:
    std::vector<std::unique_ptr<TJK2Split>> FSplit;
    std::unique_ptr<TJK2ZeileList> FZeilen;
};

class TJK2ErrorMessage {
public:
    QString Text() const { return FText; }
    void SetText(const QString& t) { FText = t; }

private:
    QString FText;
};

// The failed assertions of one entry; owns the entry's tree.
class TJK2Error {
public:
    TJK2JournalHeader* Header() const { return FHeader.get(); }
    const std::vector<std::unique_ptr<TJK2ErrorMessage>>& Messages() const { return FMessages; }
    TJK2ErrorMessage* AddNew();

private:
    friend class TJournalKorrektur2;
    std::unique_ptr<TJK2JournalHeader> FHeader;
    // The tree while its check still runs; it moves into FHeader when the check ends.
    TJK2JournalHeader* FLaufend = nullptr;
    std::vector<std::unique_ptr<TJK2ErrorMessage>> FMessages;
};

// The base of the movement checks.
class TJournalKorrekturBew2 {
public:
    explicit TJournalKorrekturBew2(TJournalKorrektur2* aOwner) : FOwner(aOwner) { }
    virtual ~TJournalKorrekturBew2() = default;
    virtual void Start() = 0;
    TJK2Bewegung* bew() const { return Fbew; }
    void SetBew(TJK2Bewegung* b) { Fbew = b; }
    TJK2JournalHeader* jh() const;

protected:
    TJournalKorrektur2* FOwner;
    TJK2Bewegung* Fbew = nullptr;
};

// Movements without VAT must carry no tax data.
class TJournalKorrekturBew2_Steuerfrei_Sachkonto : public TJournalKorrekturBew2 {
public:
    using TJournalKorrekturBew2::TJournalKorrekturBew2;
    void Start() override;
};

// Fills delivery kinds, VAT id and VAT nation of movements written under data version 0.
class TJournalKorrekturBew2_Lieferart_0to1 : public TJournalKorrekturBew2 {
public:
    using TJournalKorrekturBew2::TJournalKorrekturBew2;
    void Start() override;
};

class TJournalKorrektur2 {
public:
    TJournalKorrektur2();
    ~TJournalKorrektur2();
    TJournalKorrektur2(const TJournalKorrektur2&) = delete;
    TJournalKorrektur2& operator=(const TJournalKorrektur2&) = delete;

    TJK2RepairMode RepairMode() const { return FRepairMode; }
    void SetRepairMode(TJK2RepairMode m) { FRepairMode = m; }
    int32_t startID() const { return FstartID; }
    void SetStartID(int32_t id) { FstartID = id; }
    bool debug() const { return Fdebug; }
    void SetDebug(bool d) { Fdebug = d; }
    const std::vector<std::unique_ptr<TJK2Error>>& Errors() const { return FErrors; }

    // Every journal entry from startID on, all fiscal years and journal kinds.
    void Start();
    // The entry on whose row onlyOnejh stands; always converts it again in conversion mode.
    void StartOne(TJournalHeader& onlyOnejh, bool always);

    // Records message as failed for the movement under check unless condition holds.
    void AddError(TJK2Bewegung* bew, bool condition, const QString& message);
    // The tax-line check on a line's tax movement.
    void CheckSteuerBewegung(TJK2Bewegung* t);

    // ---- repairs called on the class
    // Corrects the VAT nation of the movements of the current fiscal year's vouchers in the month
    // of monat from the VAT id's country prefix.
    static void MwstNationAufUIDNRIsoCode(TDateTime monat);
    // Fills the empty delivery kinds of the addresses' VAT-id records.
    static void StammdatenOaufE();
    // Writes the report on the income/expense evidence accounts of the first area to
    // CheckEAUmbKontenDatei(): items whose evidence lines do not balance, and lines no item
    // accounts for.
    static void CheckEAUmbKonten();
    // Where that report goes: program ini [Config] ZwischenkontoCheckDatei, else "log.txt" in the
    // program's log folder.
    static QString CheckEAUmbKontenDatei();

    // ---- what the checks read of the master data (read once per checker)
    // Tax kind and code of a VAT-return detail; false without one.
    bool UVADetail(int32_t id, int& steuerArt, int& code);
    // Whether the movement's account is a G/L account that some VAT collective account uses.
    bool IstMwstSammelkonto(TKontoBewegung& m);
    // The nation with that ISO code; 0 for none.
    int32_t NationByIso(const QString& iso);
    // The nation of a home tax office; 0 for none.
    int32_t NationDesHausfinanzamts(int32_t id);

private:
    void pruefeEintrag(TJK2JournalHeader& h);
    void pruefeBewegung(TJK2Bewegung* b);

    TJK2Error* FCurrError = nullptr;
    TJK2JournalHeader* FCurrHeader = nullptr;
    bool Fdebug = false;
    std::vector<std::unique_ptr<TJK2Error>> FErrors;
    TJK2RepairMode FRepairMode = jk2Check;
    int32_t FstartID = 0;
    std::vector<std::unique_ptr<TJournalKorrekturBew2>> FBewPruefListe;

    std::map<int32_t, std::pair<int, int>> FDetails;
    std::unique_ptr<std::set<int32_t>> FSammelSachkonten;
    std::map<QString, int32_t> FNationen;
    std::map<int32_t, int32_t> FHausfinanzaemter;
};

// The display text of a VAT-detail tax kind.
QString JK2SteuerArtText(int steuerArt);
