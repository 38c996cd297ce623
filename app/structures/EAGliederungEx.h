#pragma once
// A report structure in memory: a tree of lines over the rows of EAGliederung. The root keeps the
// map of the lines' GUIDs and the set of master records assigned in the tree; every line owns its
// children. Load and save read and write the whole tree at once, the save in one transaction.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEAGliederung.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TEAGliederungEx;

// The row of a structure line with the typed accessors of its record class.
struct TEAGldZeile : TBaseEAGliederungRow {
        TEAGliederungArt LArt_Nr() const { return TEAGliederungArt(qklayout::LEnum(fArt_ID, EIDTEAGliederungArt)); }
        void SArt_Nr(TEAGliederungArt v) { fArt_ID = qklayout::SEnum(int32_t(v), EIDTEAGliederungArt); }
        QString LMatchcode() const { return qklayout::LChar(fMatchcode, 50); }
        void SMatchcode(const QString& v) { qklayout::SChar(fMatchcode, 50, v); }
        QString LNegativMatchcode() const { return qklayout::LChar(fNegativMatchcode, 50); }
        void SNegativMatchcode(const QString& v) { qklayout::SChar(fNegativMatchcode, 50, v); }
        QString LBezeichnung() const { return qklayout::LChar(fBezeichnung, 200); }
        void SBezeichnung(const QString& v) { qklayout::SChar(fBezeichnung, 200, v); }
        QString LNegativBezeichnung() const { return qklayout::LChar(fNegativBezeichnung, 200); }
        void SNegativBezeichnung(const QString& v) { qklayout::SChar(fNegativBezeichnung, 200, v); }
        QString LLinearSort() const { return qklayout::LChar(fLinearSort, 100); }
        void SLinearSort(const QString& v) { qklayout::SChar(fLinearSort, 100, v); }
        TEAGliederungSubAllowed LSubAllowed_Nr() const { return TEAGliederungSubAllowed(qklayout::LEnum(fSubAllowed_ID, EIDTEAGliederungSubAllowed)); }
        void SSubAllowed_Nr(TEAGliederungSubAllowed v) { fSubAllowed_ID = qklayout::SEnum(int32_t(v), EIDTEAGliederungSubAllowed); }
        QString LE1Code() const { return qklayout::LChar(fE1Code, 15); }
        void SE1Code(const QString& v) { qklayout::SChar(fE1Code, 15, v); }
        QString LBMDCode() const { return qklayout::LChar(fBMDCode, 20); }
        void SBMDCode(const QString& v) { qklayout::SChar(fBMDCode, 20, v); }
        TEAGliederungExtArt LExtDatenArt_Nr() const { return TEAGliederungExtArt(qklayout::LEnum(fExtDatenArt_ID, EIDTEAGliederungExtArt)); }
        void SExtDatenArt_Nr(TEAGliederungExtArt v) { fExtDatenArt_ID = qklayout::SEnum(int32_t(v), EIDTEAGliederungExtArt); }
        QString LKtonr_Von() const { return qklayout::LChar(fKtonr_Von, 12); }
        void SKtonr_Von(const QString& v) { qklayout::SChar(fKtonr_Von, 12, v); }
        QString LKtonr_Bis() const { return qklayout::LChar(fKtonr_Bis, 12); }
        void SKtonr_Bis(const QString& v) { qklayout::SChar(fKtonr_Bis, 12, v); }
        TExtDatenLevelArt LExtDatenLevelArt_Nr() const { return TExtDatenLevelArt(qklayout::LEnum(fExtDatenLevelArt_ID, EIDTExtDatenLevelArt)); }
        void SExtDatenLevelArt_Nr(TExtDatenLevelArt v) { fExtDatenLevelArt_ID = qklayout::SEnum(int32_t(v), EIDTExtDatenLevelArt); }
        TExtDatenLevelArt LExtDatenLevel2Art_Nr() const { return TExtDatenLevelArt(qklayout::LEnum(fExtDatenLevel2Art_ID, EIDTExtDatenLevelArt)); }
        void SExtDatenLevel2Art_Nr(TExtDatenLevelArt v) { fExtDatenLevel2Art_ID = qklayout::SEnum(int32_t(v), EIDTExtDatenLevelArt); }
        QString LGUID() const { return qklayout::LChar(fGUID, 50); }
        void SGUID(const QString& v) { qklayout::SChar(fGUID, 50, v); }
        QString LRoot_Base_GUID() const { return qklayout::LChar(fRoot_Base_GUID, 50); }
        void SRoot_Base_GUID(const QString& v) { qklayout::SChar(fRoot_Base_GUID, 50, v); }
        QString LBase_Info() const { return qklayout::LChar(fBase_Info, 200); }
        void SBase_Info(const QString& v) { qklayout::SChar(fBase_Info, 200, v); }
        QString LBase_Changes() const { return qklayout::LChar(fBase_Changes, 50); }
        void SBase_Changes(const QString& v) { qklayout::SChar(fBase_Changes, 50, v); }
        QString LKontoklasse_Von() const { return qklayout::LChar(fKontoklasse_Von, 12); }
        void SKontoklasse_Von(const QString& v) { qklayout::SChar(fKontoklasse_Von, 12, v); }
        QString LKontoklasse_Bis() const { return qklayout::LChar(fKontoklasse_Bis, 12); }
        void SKontoklasse_Bis(const QString& v) { qklayout::SChar(fKontoklasse_Bis, 12, v); }
        TFristigkeit LFristigkeit_Nr() const { return TFristigkeit(qklayout::LEnum(fFristigkeit_ID, EIDTFristigkeit)); }
        void SFristigkeit_Nr(TFristigkeit v) { fFristigkeit_ID = qklayout::SEnum(int32_t(v), EIDTFristigkeit); }
        TDateTime LAenderungsdatum() const { return qklayout::LDate(fAenderungsdatum); }
        void SAenderungsdatum(TDateTime v) { qklayout::SDate(fAenderungsdatum, v); }
        TDateTime LAenderungszeit() const { return qklayout::LTime(fAenderungszeit); }
        void SAenderungszeit(TDateTime v) { qklayout::STime(fAenderungszeit, v); }
        TEAGliederungDatenEinschraenkung LDatenEinschraenkung_Nr() const { return TEAGliederungDatenEinschraenkung(qklayout::LEnum(fDatenEinschraenkung_ID, EIDTEAGliederungDatenEinschraenkung)); }
        void SDatenEinschraenkung_Nr(TEAGliederungDatenEinschraenkung v) { fDatenEinschraenkung_ID = qklayout::SEnum(int32_t(v), EIDTEAGliederungDatenEinschraenkung); }
};

// Codes of the kinds, used in the path key, the text form and file names.
QString EAGliederungArtCode(TEAGliederungArt art);
TEAGliederungArt EAGliederungArtAusCode(const QString& code);
QString EAGliederungArtName(TEAGliederungArt art);
// The three characters of a position in the path key: base 36, 9999 gives "ZZZ".
QString EAGldSortCode(int32_t posIndex);
// A new GUID in the stored form: 38 characters with braces, upper case.
QString NeueEAGldGUID();
// A matchcode as formulas can name it: upper case, operators and blanks as "_", at least 4 long.
QString NormalisiereMatchcode(const QString& matchcode);

enum TEAGldPosNeg { epnBeides, epnPositiv, epnNegativ };
// The master data a data line stands for besides a ledger account.
enum class TEAGldStamm { Kostenart, Kostenstelle, Kostentraeger, Profitcenter };
// The field of a line's record that names a record of that master data.
int32_t TBaseEAGliederungRow::*EAGldStammFeld(TEAGldStamm stamm);
// The ids of the client's records of that master data, in code order.
std::vector<int32_t> EAGldStammIDs(TEAGldStamm stamm);
// How a line shows in an evaluation result; rows exist for the expanded, visible and info ones.
enum TEAAuswResultVisible { eavUndef, eavExpanded, eavVisible, eavInfo, eavInvisible };
using TEAGliederungSubAllowedSet = QSet<TEAGliederungSubAllowed>;

inline constexpr int32_t kGeloeschtePosIndex = 9999;

class TEAGliederungEx {
public:
    // Code and name of a master record of a data line.
    struct TKostenartInfo {
        QString code, bezeichnung;
    };
    enum TZustand { zsKeiner, zsNeu, zsVorhanden, zsGeloescht };

    // A root when parent is none; otherwise a new child appended to parent's children.
    explicit TEAGliederungEx(TEAGliederungEx* parent = nullptr);
    ~TEAGliederungEx();
    TEAGliederungEx(const TEAGliederungEx&) = delete;
    TEAGliederungEx& operator=(const TEAGliederungEx&) = delete;

    TEAGldZeile& Rec() { return fRec; }
    const TEAGldZeile& Rec() const { return fRec; }
    TZustand Zustand() const { return fZustand; }
    bool Lebt() const { return fZustand == zsNeu || fZustand == zsVorhanden; }

    // Children in order, deleted ones included; Lebende() only new and existing ones.
    const std::vector<std::unique_ptr<TEAGliederungEx>>& Nachfolger() const { return fKinder; }
    std::vector<TEAGliederungEx*> Lebende() const;
    TEAGliederungEx* Vorgaenger() const { return fParent; }
    TEAGliederungEx* Root();
    bool IstRoot() const { return fParent == nullptr; }
    TEAGliederungArt Art() const;

    int Position() const;
    int Level() const;
    QString Nummer_Lang() const;
    int AnzahlSummen() const;

    // A new sum line of the kind: side from the parent, a new GUID.
    void InitAsNewSumme(TEAGliederungArt art);

    TEAGliederungEx* SearchByID(int32_t id);
    TEAGliederungEx* SearchByGUID(const QString& guid);
    TEAGliederungEx* SearchByPosIndex(int32_t posIndex) const;
    TEAGliederungEx* SearchByKontoID(int32_t kontoID);
    TEAGliederungEx* SearchByKoartID(int32_t koartID);
    TEAGliederungEx* SearchByKstID(int32_t kstID);
    TEAGliederungEx* SearchByKtrID(int32_t ktrID);
    TEAGliederungEx* SearchByProfitID(int32_t profitID);
    TEAGliederungEx* SearchByStammID(TEAGldStamm stamm, int32_t id);

    TEAGliederungSubAllowedSet DragAccept() const;
    void CheckSubAllowed();
    int Vorzeichen() const;
    TEAGldPosNeg PosNeg() const;
    QString BezeichnungEff() const;
    // Whether the effective description is "FILTER" or "FILTERZEILE" (a line the sums leave
    // out), judged on the stored text without converting it.
    bool IstFilterZeile() const;
    QString NegativBezeichnungEff() const;
    int DesignFormatLevel() const;
    QString TextBildschirm() const;

    // The GUID, kept in the root's map; a GUID the map already holds is refused.
    QString MyGUID() const { return fGUID; }
    void SetMyGUID(const QString& guid);

    QString Formel, Formel2, Bezeichnung_Formel, Beschreibung;
    // Set by a caller of the line selection before it builds its tree: which lines it shows and
    // which of them may be chosen.
    bool SelVisible = true;
    bool SelSelectable = true;
    // On a root: shows the sums whose account-class range (their own or the nearest above)
    // takes kontoklasse (all for an empty text) with the lines above them, the expense/income
    // and the balance-sheet groups as the two flags say, and the data and link lines of shown
    // sums; the deleted-lines group stays hidden.
    void UpdateSelVisibleNachKontoklasse(bool aufwandErtrag, bool aktivPassiv, const QString& kontoklasse);
    // On a basis shown for selection: gtBasis shows and counts only its account lines,
    // gtKoartBasis only its cost-type lines; 255 (the default) both. Setting it shows exactly the
    // data lines it lets through.
    int BasisKoreOderKontoFiltern() const;
    void SetBasisKoreOderKontoFiltern(int filter);
    // Whether the basis filter of the root lets this data line through.
    bool DurchBasisFilter() const;

    // The line of another structure this one stands for; the counters of the referenced lines
    // follow every change.
    TEAGliederungEx* ExterneGliederung() const { return fExtern; }
    void SetExterneGliederung(TEAGliederungEx* gld);
    int IstZugeordnetCount() const { return fIstZugeordnet; }
    int ZuordnungsRefCount() const { return fZuordnungsRefCount; }
    void UpdateInaktiv(bool value);

    // Moves the line (with its subtree) into dest's children before or after rel (none: end).
    void TransferTo(TEAGliederungEx* dest, TEAGliederungEx* rel = nullptr, bool beforeRel = false);
    void Delete();
    void UnDelete();
    TEAGliederungEx* GeloeschteGruppe();
    void MoveToGeloeschte();
    void LoescheDavonVonWennUnglueltig();
    bool IstInGeloeschte() const;

    // The root's set of assigned master records (keys: the account id, "K" + cost type id, ...).
    const QSet<QString>& ZugeordneteStammdaten() const { return fZugeordnet; }
    static QString StammKey(const TBaseEAGliederungRow& r);

    // The ids a line stands for: its own data lines, with an external line that one's list,
    // and those of its children; a balance query sums them.
    QStringList KontoIDListeNurEigene() const;
    // Without the sub-lines: the external line's list, or the own ids with those of the
    // replacement line, signed by the line's side when a replacement link is involved.
    QStringList KontoIDListeOhneSub() const;
    QStringList KontoIDListe() const;
    // The groups that decide signed entries: every lowest sum line that takes its replacement
    // line's sum names, for each of its accounts (id as text), all its accounts as "id,id,".
    QHash<QString, QString> ErsatzGldSummenListe() const;
    // The living sum this sum names as its replacement, and the living sum naming this one as
    // its replacement (the first in tree order); none when there is none.
    TEAGliederungEx* Ersatzgliederung() const;
    TEAGliederungEx* RevErsatzgliederung() const;
    // While one lives (on this thread), every id list is built once and kept, and the
    // replacement links of each tree are read once: the trees must not change meanwhile. An
    // inner one shares the lists of the outer one.
    class TIDListenPuffer {
    public:
        TIDListenPuffer();
        ~TIDListenPuffer();
        TIDListenPuffer(const TIDListenPuffer&) = delete;
        TIDListenPuffer& operator=(const TIDListenPuffer&) = delete;
        struct TDaten;

    private:
        std::unique_ptr<TDaten> fDaten;
    };
    // Root only: the ids a balance query over the structure may use (account ids, "@K" and a
    // cost-type id); the ranges add to one filter. Without a filter every id counts.
    void FillKontoIdFilterKonto(const QString& von, const QString& bis);
    void FillKontoIdFilterKoart(const QString& von, const QString& bis);
    void ClearKontoIdFilter();
    // Whether an evaluation of this layout may read cost-accounting or general-ledger data, as
    // computed after its load and save (true for other kinds).
    void UpdateAfterLoadAuswertungErlaubt();
    bool Auswertung_KoreErlaubt() const { return fAfterLoadAuswertungKoreErlaubt; }
    bool Auswertung_SachkontoErlaubt() const { return fAfterLoadAuswertungSachkontoErlaubt; }
    bool HatKontoIdFilter() const;
    // Whether the root's id filter keeps the entry (cost centres, profit centres and cost
    // objects always pass).
    bool KontoIdFilterBehaelt(const QString& eintrag) const;

    // Completes the structure: the fixed groups, a data line for every ledger account that fits
    // and has none (in a basis also for every cost type, below the expense group), lines of
    // accounts that do not belong removed.
    void SucheFehlendeKonten(bool immer = false);
    // On a cost-type structure (or a sum structure of cost centres, cost objects or profit
    // centres): every record of its master data without a line gets one below the first top
    // line, unassigned, in code order. The number of lines added.
    int SucheFehlendeStammdaten(TEAGldStamm stamm);

    // Companion structures of the root, loaded once: the basis (kind gtBasis, number 1), read
    // for the asking structure's kind: a P&L gets only its expense and income half, a balance
    // sheet only its asset and liability half.
    TEAGliederungEx* BasisGliederung();
    // For a structure whose basis holds only one half: the basis read for the other half.
    TEAGliederungEx* BasisGliederungTeil2();
    // On a basis: the kind of the structure it was read for (gtBasis when read on its own).
    // A basis read for a P&L or balance sheet holds only that half and cannot be saved.
    TEAGliederungArt BasisFilter() const;
    // Whether the basis filter of this line's root leaves a line of that side out.
    bool BasisFilterLaesstAus(TEAGliederungSubAllowed side) const;
    // For a key-figure structure other than number 1: key-figure structure number 1, whose lines
    // its link lines may name as well (loaded once; none for others).
    TEAGliederungEx* BasisKennzahlen();
    // Makes another structure (a formula collection) the source of these companions, so that
    // both read the same lines; set before the load, and it must outlive this structure.
    void SetExterneBasisgliederung(TEAGliederungEx* quelle);
    // Structure number 1 of the P&L, balance-sheet and key-figure kinds and the formula
    // collection, read once as companions (an empty structure of the kind when the client has
    // none); none for a structure of the same kind. A formula collection answers with the
    // structures of its copies; a companion asks the structure it serves.
    TEAGliederungEx* BasisGuVGliederung();
    TEAGliederungEx* BasisBilanzGliederung();
    TEAGliederungEx* BasisKennzahlenGliederung();
    TEAGliederungEx* BasisFormelsammlung();
    // The tree was read for another structure (companion or additional structure): its
    // external lines count no assignments on the lines they stand for.
    bool IstOtherBasisGld() const;
    void SetIstOtherBasisGld(bool value);
    // Sets both assignment counters of the subtree to 0 and, unless clear, links every external
    // line of the tree gld again, which counts its assignments anew.
    void NeuZuordnen(TEAGliederungEx& gld, bool clear);
    // Set when an evaluation line took the P&L or balance-sheet companion: it must be checked
    // before it is saved.
    bool MustValidateBasisGuV = false;
    bool MustValidateBasisBilanz = false;

    // Additional structures that the lines of an evaluation layout pull in, read once each and
    // owned by the root. By record id: the companions first, then those read already, else the
    // structure is read. By GUID: the client's structure with that GUID or following that
    // template, imported from the template store when the client lacks it. Their GUIDs carry the
    // prefix of their place in the list, so that they never collide with the structure's own.
    const std::vector<std::unique_ptr<TEAGliederungEx>>& ZusatzGliederungen() const { return fZusatz; }
    TEAGliederungEx* SearchOrCreateZusatzgliederung(int32_t refID);
    TEAGliederungEx* SearchOrCreateZusatzgliederungByGUID(const QString& guid);
    // "~" + the index in four digits + "~".
    static QString ZusatzGUIDPraefix(int index);
    // Prefixes the GUID of every living line of the subtree, children first.
    void ReGUID(int prefix);
    // The structures read beside this root whose lines its formulas may name: basis, companions
    // and additional structures, as far as they were read.
    std::vector<TEAGliederungEx*> GeleseneBegleiter() const;

    // Evaluation results: the line's path in the result, its display state, the format level
    // computed for it, whether it belongs to a pulled-in copy and the sign of a generated data
    // line (-1, 0, 1).
    QString MyResultGUID;
    TEAAuswResultVisible AuswResultVisible = eavUndef;
    int AuswFormatLevel = 0;
    bool IsExtCopy = false;
    int KontoSaldoPosNeg = 0;
    // On a form layout: every line that pulls in another structure, an account or cost-type
    // range or a basis line is replaced by an unsaved copy of what it pulls in, with formulas
    // over balance functions, result paths, format levels and display states; formula and text
    // lines stay. Cost-type data lines come only with kostenartenzeilen, all others only with
    // sachkontozeilen. A pulling line without a structure raises.
    void ExpandExtData(bool kostenartenzeilen, bool sachkontozeilen, bool translateToKoartMode);

    // Formula collection: copies of the sums of the basis, the P&L, the balance sheet and (with
    // formulas) the key figures first, then the groups of the functions. The copies stand for
    // their sources in formulas and are never saved; run after every load of a collection.
    // Read without formulas, the collection holds none of its lines numbered above 10.
    bool FormelsammlungOhneFormeln = false;
    void FormelgruppenBilden();
    bool NurImSpeicher() const { return fNurImSpeicher; }
    // root only: the structures the collection's copies were made from, in the order of the copies.
    const std::vector<TEAGliederungEx*>& Formelbegleiter() const { return fFormelQuellen; }
    TEAGliederungEx* Formelbegleiter(TEAGliederungArt art) const;

    // Text form: one line per structure line, root first, every line after its parent.
    // A GUID and an account number, when given, replace the line's own in the text.
    QString AsString(const QString& guid = QString(), const QString& ktonr = QString()) const;
    void SetAsString(const QString& line);
    QStringList SaveToStrings() const;
    void LoadFromStrings(const QStringList& lines, bool withNewGUIDS);
    // The same, a new GUID (references remapped) for the lines the predicate names (by their
    // GUID; the root's is the structure's own).
    void LoadFromStrings(const QStringList& lines, const std::function<bool(const QString& guid, bool root)>& neueGUID);
    // An unsaved copy of the whole structure for a new one: new GUIDs (references remapped) for
    // the root and the lines its template does not hold, so that the copy follows the same
    // template; number 0 (the next free one on saving) and no tax-form codes, which stay with
    // the original. The template tree comes along.
    std::unique_ptr<TEAGliederungEx> AlsModell() const;

    // Matchcodes: the names of a line's two sides in formulas, unique across the structure and
    // its basis. Only the first structure of the basis, key-figure, P&L, balance-sheet and
    // cost-type basis kinds and every formula collection carry them.
    bool NoMatchcode();
    QString MatchcodeEff() const;
    QString NegativMatchcodeEff() const;
    QString MatchcodePrimaer() const;
    QString GeneratePreMatchcode();
    QString GenerateMatchcode(const QString& bezeichnung, bool trim, bool isPositiv);
    void CleanUpDuplicateMatchcodes();

    // Values compared with the template line of the same GUID (empty for those not compared).
    QString GetCurrValue(TEABaseChange what) const;
    // The template tree the structure follows, owned by the root; none without a template.
    TEAGliederungEx* BaseTree() const { return fBaseTree.get(); }
    void SetBaseTree(std::unique_ptr<TEAGliederungEx> tree);
    bool OrigHasPosChanged = false;
    bool HatVorbildFuerSync = false;
    // "Vorbild: ..." or why there is none, after the last sync.
    QString VorbildInfo;
    // Follows the template the root names: a newer version is merged in, keeping the lines the
    // user changed; the template tree stays for the change marks of the next save.
    void SyncIt(bool deleteIfMissing);
    // Replaces the structure by a structure file and follows its template again; without a name
    // the user chooses the file. False when no file was chosen.
    bool SyncItFromZIP(bool deleteIfMissing, QString datei = QString());
    // The structure file the user is offered: the kind's code and the number ("B001.zbw").
    QString ZbwDateiVorschlag() const;
    bool NoSyncAfterLoad = false;
    // Set before loading: a tree that is not edited against its template reads the template only
    // when a newer version is to be merged in. Its basis and additional structures take it over.
    bool DontNeedBaseTree = false;
    // Set before loading: the tree is shown in an editing window; its basis takes it over.
    bool inGUIEdit = false;

    // On a new root: builds a report structure from the classic structure of that head (balance
    // sheet, P&L or cost types): its keys become sum lines made by the user, its cost types data
    // lines, its accounts links to their basis groups. Number 0: the next free one on saving.
    void CopyFromGliederschluessel(int32_t kopfID);

    // Reads the structure of the kind with that number; false when there is none. Every line
    // of the tree is read, however many there are.
    bool Laden(TEAGliederungArt art, int32_t nummer);
    bool LadenID(int32_t rootID);
    // The root record of the structure of that kind and number; 0 when there is none.
    static int32_t RootID(TEAGliederungArt art, int32_t nummer);
    // Writes the whole tree (new, changed and deleted lines) in one transaction; a failure
    // leaves the database as it was and raises.
    void Speichern();
    // Removes the whole structure of that root record (every line with its texts) in one
    // transaction; false when it is gone already. A structure whose lines are still named from
    // elsewhere (other structures, evaluations) is refused and stays as it was.
    static bool LoeschenID(int32_t rootID);
    // The records of every stored line of that structure, the root's included.
    static QSet<int32_t> ZeilenIDs(int32_t rootID);
    // Number of records the last save inserted, updated or removed (0: nothing changed).
    int LetzteSchreibvorgaenge() const { return fSchreibvorgaenge; }
    // root only: the term changes of a basis the last save wrote, one per line ("" when none);
    // they make the balance cache compute its balances again.
    const QString& FristigkeitGeaendert() const { return fFristigkeitGeaendert; }

    // The root records of the client: (kind, number, id).
    struct TRootInfo {
        TEAGliederungArt art;
        int32_t nummer;
        int32_t id;
        QString guid, baseGuid;
    };
    static std::vector<TRootInfo> AlleRoots();
    // After a copy into another client: every structure root, format set and evaluation gets a
    // GUID of its own, so the copy's are no longer taken for the source's; the lines below the
    // roots keep theirs but name their root's new one. One transaction.
    static void AlleRootGUIDsNeuVergeben();
    // The client's ledger accounts as the structure read them (in account order, read on first
    // need): id, account number and whether it is a balance-sheet account.
    void FuerJedesSachkonto(const std::function<void(int32_t kontoID, const QString& ktonr, bool bestand)>& f);
    // The accounts are read again at their next need (accounts opened since the last reading).
    void SachkontenNeuLesen();

private:
    void registriereGUID(const QString& guid);
    void vergissGUID();
    void kinderNeuZaehlen(int delta);
    void setIstZugeordnet(bool value);
    void ladeKnoten(std::vector<TBaseEAGliederungRow>& alle, QHash<int32_t, std::vector<int>>& nachParent,
                    const std::vector<QString>& formeln);
    void speichereKnoten(int& zaehler, QSet<int32_t>& vorhanden);
    void externeAufloesen();
    void loeseInnereVerweise(const std::vector<TEAGliederungEx*>& tote, int& zaehler);
    void pruefeDatenzeile();
    void kontenWieAndereEinordnen();
    QString guidText() const;
    TEAGliederungEx* gruppeFuer(TEAGliederungSubAllowed side);

    TEAGldZeile fRec {};
    TEAGldZeile fOrig {};
    QString fOrigFormel;
    // The second formula, the description's formula and the description as read or last saved.
    QStringList fOrigTexte;
    QStringList texte() const { return {Formel2, Bezeichnung_Formel, Beschreibung}; }
    TZustand fZustand = zsNeu;
    TEAGliederungEx* fParent = nullptr;
    std::vector<std::unique_ptr<TEAGliederungEx>> fKinder;
    QString fGUID;
    TEAGliederungEx* fExtern = nullptr;
    int fIstZugeordnet = 0;
    int fZuordnungsRefCount = 0;
    TEAGliederungEx* fOrigExtern = nullptr;
    QString fSearchKTONR;
    std::unique_ptr<TEAGliederungEx> fBaseTree;
    void setzeBaseChanges();
    bool matchcodeFrei(const QString& kandidat, bool isPositiv);
    // Root only: the stored matchcodes of the companions number 1 whose names a formula of this
    // structure can reach (P&L, balance sheet, key figures, formula collection), read from their
    // records once, without loading their trees.
    std::optional<QSet<QString>> fBegleiterMatchcodes;
    const QSet<QString>& begleiterMatchcodes();
    // The saves of such companions in this process so far; a later save reads them again.
    static uint64_t& begleiterGespeichert();
    uint64_t fBegleiterMatchcodesStand = 0;
    // Root only, as it goes: the links among its tree, companions and additional structures.
    void familienVerweiseLoesen();
    // root only: the ledger accounts of the client, read once in two passes (in account order).
    struct TSachkontoInfo {
        int32_t kontoID;
        bool bestand;
        QString bezeichnung;
        QString ktonr;
    };
    const std::vector<TSachkontoInfo>& sachkonten();
    const TSachkontoInfo* sachkontoInfo(int32_t kontoID);
    // The first living data line in tree order that passes.
    TEAGliederungEx* suchDatenzeile(const std::function<bool(const TBaseEAGliederungRow&)>& passt);
    std::vector<TSachkontoInfo> fSachkonten;
    QHash<int32_t, size_t> fSachkontoIndex;
    bool fSachkontenGeladen = false;
    // root only: the client's cost types (code and name), read once.
    const QHash<int32_t, TKostenartInfo>& kostenarten() { return stammInfos(TEAGldStamm::Kostenart); }
    // root only: the same for cost types, cost centres, cost objects and profit centres.
    const QHash<int32_t, TKostenartInfo>& stammInfos(TEAGldStamm stamm);
    QHash<int32_t, TKostenartInfo> fStammInfos[4];
    bool fStammInfosGeladen[4] = {};
    // root only: the id of the record of that master data with the code; 0 when none.
    int32_t stammIDVonCode(TEAGldStamm stamm, const QString& code);
    QHash<QString, int32_t> fStammCodes[4];
    int fKoreOderKontoFilter = 255;
    bool fAfterLoadAuswertungKoreErlaubt = true;
    bool fAfterLoadAuswertungSachkontoErlaubt = true;
    // root only: the id filter; unset means none.
    std::optional<QSet<QString>> fKontoIDFilter;
    void idFilterAnwenden(QStringList& ids) const;
    bool hatErsatzVerbindung() const;
    const TEAGliederungEx* ersatzPartner() const;
    QStringList kontoIDListeBilden() const;
    void ersatzIDs(QStringList& r) const;
    // Adds to the id filter the ids whose number lies in the range; alle hands out number and id.
    void filterBereich(const QString& von, const QString& bis,
                       const std::function<void(const std::function<void(const QString&, const QString&)>&)>& alle);
    TEAGliederungArt fBasisFilter = gtBasis;
    // root only: a part of the stored lines was left out on load (basis filter, dropped top line).
    bool fTeilGelesen = false;
    friend class TEAGliederungSyncMgr;
    // root only
    QHash<QString, TEAGliederungEx*> fGUIDs;
    QSet<QString> fZugeordnet;
    std::unique_ptr<TEAGliederungEx> fBasis;
    std::unique_ptr<TEAGliederungEx> fBasisTeil2;
    bool fBasisTeil2Geladen = false;
    std::unique_ptr<TEAGliederungEx> fKennzahlen;
    bool fKennzahlenGeladen = false;
    TEAGliederungEx* fServed = nullptr;
    bool fIstOtherBasisGld = false;
    bool fBasisGeladen = false;
    // After fBasis: the companions' links into the basis are undone before it goes.
    std::vector<std::unique_ptr<TEAGliederungEx>> fBegleiter;
    // The companions of other roots than formula collections, by kind; the additional structures.
    std::vector<std::unique_ptr<TEAGliederungEx>> fArtBegleiter;
    std::vector<std::unique_ptr<TEAGliederungEx>> fZusatz;
    TEAGliederungEx* artBegleiter(TEAGliederungArt art);
    // A structure read for this root: number 1 of the kind, or the record id; none when absent.
    std::unique_ptr<TEAGliederungEx> neuerBegleiter(TEAGliederungArt art, int32_t rootID, bool leerWennFehlt);
    TEAGliederungEx* neueZusatzgliederung(int32_t rootID);
    friend struct TEAGldErweiterung;
    std::vector<TEAGliederungEx*> fFormelQuellen;
    bool fNurImSpeicher = false;
    // root only: lines were left out by FormelsammlungOhneFormeln.
    bool fOhneFormelnGefiltert = false;
    int fSchreibvorgaenge = 0;
    QString fFristigkeitGeaendert;
    // The term of the parent when the line was read or last saved.
    TFristigkeit fOrigParentFristigkeit = frAlle;
    void protokolliereFristigkeit();
    int fLastOldCode = 0;
    std::vector<int32_t> fEntfernt;
};
