#pragma once
// The template store of report structures and the standard structures of a client: templates
// are folders with an "Info.ini" and the structure's text form "gld.txt", in the user's
// "FBGlbGld" and the installation's "FBSTDGLD" below the import folders (folder names are
// matched without regard to case). A client lacking its standard structures imports them from
// there; structures that already follow a template are left as they are.

#include "app/structures/EAGliederungEx.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TEAFormatierungEx;

// What a template holds: a structure, a row or column format set, an evaluation's columns or
// a master-data set.
enum TEAGldSyncArt { egsGliederung, egsFormatierungReihe, egsFormatierungSpalte, egsSpaltendefinition, egsStammdaten };

struct TEAGldSyncItem {
    QString GUID, BasisgliederungGUID, Bezeichnung, Info, Ordner;
    TEAGldSyncArt Art = egsGliederung;
    TEAGliederungArt GldArt = gtBasis;
    int Version = 0;
    bool IstHauptGld = false;
    bool Standard = false;
    // The template it was derived from, its code in the client it came from, that client's
    // number, when and by whom it was last saved.
    QString BasisGUID, OrigMandant, GeandertVon;
    int OrigRootCode = 0;
    QDate AenderungsDatum;
    bool NurKore = false;
    // The folder's "IstStandard" is the standard mark of its GUID.
    bool Markiert = false;
};

// The standard mark of a template: a check value of its GUID that only a template stored into the
// standard folder by an internal administrator carries; 24 characters.
QString EAGldStandardMarke(const QString& guid);

// Writes the "Key=Value" lines werte into the "Info" section of the folder's Info.ini (whatever
// the case of its name), in place: a key it has keeps its line, new keys follow the section's
// last, the keys of entfernen go, every other line stays as it is. A missing file is created.
void EAGldInfoIniSchreiben(const QString& ordner, const QStringList& werte, const QStringList& entfernen = {});

// The open client's number as a template's Info.ini records it; "0" without a client.
QString EAGldMandantNummer();
// The client's basis structure (number 1) as templates name it: the template it follows, else
// its own GUID; empty without a basis.
QString EAGldBasisVorlageGUID();

// The template in ordner (its "Main" sub-folder when there is one); false without Info.ini.
bool EAGldSyncItemLesen(const QString& ordner, bool standard, TEAGldSyncItem& item);

// The sub-folder of basis whose name equals name without regard to case; empty when none.
QString OrdnerOhneGrossKlein(const QString& basis, const QString& name);
// The folder of the template with that GUID in the user's template folder ("FBGlbGld" below the
// user import folder, created when missing); the template's folder itself is not created.
QString BenutzerVorlagenOrdner(const QString& guid);

// What moving a form layout onto a successor template needs of its evaluations; the evaluations'
// module installs it. Before the merge the evaluations taken from the old template go, after the
// save the successor's evaluations come in.
struct TEAGldLayoutAuswertungen {
    std::function<void(TEAGliederungEx&)> AlteEntfernen;
    std::function<int(TEAGliederungEx&)> Abgleichen;
    // Stores the structure again as the user's template together with its evaluations.
    std::function<void(TEAGliederungEx&)> AlsVorbildMitAuswertungen;
    // Imports the column definition of that template GUID unless the client has it.
    std::function<void(const QString&)> SpaltenDefinitionImportieren;
    // Removes every evaluation defined on the structure of that root id (any kind, not only
    // layouts), inside the removal's transaction.
    std::function<void(int32_t)> GliederungEntfernt;
    // After a form layout's archive was merged: the evaluations in the archive's folder ("A" +
    // GUID each) that the structure lacks are made and saved; answers how many.
    std::function<int(TEAGliederungEx&, const QString& ordner)> AusArchiv;
};
TEAGldLayoutAuswertungen& LayoutAuswertungen();

class TEAGliederungSyncMgr {
public:
    TEAGliederungSyncMgr();

    // Every template of the global folder, then of the standard folder; a folder of the standard
    // folder counts only with its standard mark, one of the global folder only without.
    const std::vector<TEAGldSyncItem>& Liste() const { return fListe; }
    // The template with that GUID made for the basis template basisGldGUID (any basis when
    // empty); with nurHauptGld only main structures. Without one, a template derived from it
    // that fits (for the basis template or the ones that template was made for), else the one
    // with that GUID for another basis.
    const TEAGldSyncItem* FindItemByGUID(const QString& guid, const QString& basisGldGUID, bool nurHauptGld) const;
    // The newest template following guid (made for basisGldGUID when given; with nurHauptGld
    // only main structures): the end of the chain of templates derived from it; none without one.
    const TEAGldSyncItem* FindSuccessor(const QString& guid, const QString& basisGldGUID, bool nurHauptGld) const;
    // Whether the structure would move on to a successor of its template (nothing changes):
    // never a basis, a structure pinned to its template or one without template.
    bool HatBessereVorlage(const TEAGliederungEx& root, bool nurHauptGld) const;
    // The version of the template with that GUID (the one made for the client's basis template
    // when there are several); 0 without template.
    int ReadVersion(const QString& guid) const;
    // Whether a structure or evaluation with that GUID is stored as one of the user's templates.
    bool IstVorbild(const QString& guid) const;
    // Raises unless the structure may be stored as template: every kind but the basis needs the
    // client's basis (number 1) stored as template under its own GUID first.
    void CheckExportAllowed(const TEAGliederungEx& root) const;
    // The standard template's folder of that GUID: a listed standard template, else the folder
    // named by the GUID in the standard folder (an unmarked one, moved there to be made one);
    // empty when there is none.
    QString StandardOrdner(const QString& guid) const;
    // Raises unless the program runs as internal administrator when guid is a standard template.
    void CheckStandardAllowed(const QString& guid) const;
    // Moves the stored structure of that root record on to the newest successor of its template
    // (with onlyCheck only answers whether it would): the template is merged in, lines it
    // dropped retire to the deleted-lines group, and the structure is saved; a form layout's
    // evaluations follow the successor. True when a successor exists.
    bool UpdateTreeToBetterBase(const TEAGldZeile& root, bool nurHauptGld, bool onlyCheck);
    // Moves a format set derived from a template on to the newest successor of its template
    // (with onlyCheck only answers whether it would), taking the successor's options; true when
    // a successor exists. A set whose template has only a newer version takes that version.
    bool UpdateFmtToBetterBase(int32_t formatID, bool onlyCheck);
    // Every format set of the client in key order; answers how many moved.
    int UpdateAllFmtToBetterBase();
    // Every structure of the client in code order, key figures, formula collections and layouts
    // after the others (they name lines of those); answers how many moved.
    int UpdateAllTreeToBetterBase(bool nurHauptGld);
    // Pins a structure the editors load to its template when a successor exists, so that edits
    // stay with the template the user sees (not saved here).
    static void SetBaseFixIfBetterBase(TEAGliederungEx& root);
    // Reads the template's structure into a new root; none when its content file is missing.
    std::unique_ptr<TEAGliederungEx> LoadTree(const TEAGldSyncItem& item) const;

    // Imports the template as a new structure of the kind unless the client has a structure
    // with that GUID or following it; true when it imported. A structure a line pulls in
    // (mitVorlagenCode) keeps the code its template was stored with when the kind has it free.
    bool ImportTreeIfMissing(TEAGliederungArt art, const QString& basisGUID, bool nurHauptGld, bool mitVorlagenCode = false);
    int Schreibvorgaenge() const { return fSchreibvorgaenge; }
    // The import's progress: every import call counts, the wait window shows the count of those
    // that import, out of the run's total.
    int FAnzahlFuerImport = 0;
    int GesAnzahlFuerImport = 0;

    // Merges the template tree base into the client's tree: lines are matched by GUID, what the
    // user changed locally (the marks of Base_Changes) stays, template lines the client lacks
    // come in, lines the template dropped retire to the deleted-lines group (deleteIfMissing)
    // or stay as the user's own. In archive mode the template overwrites everything; when the
    // archive read last was derived from another template than the client's structure, the user
    // confirms first, else the silent "Abbruch bei Sync!" leaves the structure as it was.
    void Sync(TEAGliederungEx& base, TEAGliederungEx& toTree, bool deleteIfMissing);
    bool ArchivModus = false;

    // Stores the structure as a template in the user's template folder ("FBGlbGld" below the
    // user import folder), under its GUID, one version higher than what is there; a standard
    // template of that GUID is stored again in its folder with its mark, by an internal
    // administrator only. With a folder given, into that folder only (the content of a
    // structure file).
    QString SaveTree(TEAGliederungEx& tree, const QString& bezeichnung, const QString& zielOrdner = QString());
    // Stores again every structure of the client that is itself a standard template (internal
    // administrators only, as SaveTree says); answers how many.
    int SaveAllSTDTree();
    // A template folder as zbw archive, and back: the archive's entries are unpacked into a
    // fresh folder; an entry with an absolute path or ".." is refused and nothing is unpacked.
    static void SaveFolderToZIP(const QString& ordner, const QString& zipDatei);
    // The archive's content into the folder; raises "nicht gefunden oder unbekanntes Dateiformat"
    // with the unpacker's reason when the file is no archive.
    static void UnpackZIP(const QString& zipDatei, const QString& ordner);
    std::unique_ptr<TEAGliederungEx> LoadTreeCreateFromZIP(const QString& zipDatei, TEAGldSyncItem* info = nullptr) const;
    // Stores the format set as template under key (its GUID, or the template it follows) into
    // ordner, one version higher than what is there; the "Info" text of an earlier version stays.
    void SaveFormat(TEAFormatierungEx& fmt, const QString& key, const QString& ordner);
    // What the live lines of the form layout pull in, the structures other than the basis and
    // the lines' format sets: with an archive folder into its "tmpGLBGLD" under their keys, so
    // that a client lacking them takes them from the archive; without one into the user's
    // store, those of no template yet.
    void SaveReferencedTrees(const TEAGliederungEx& layout, const QString& ordner);
    // Whether the store holds a template of that GUID, the user's or a standard one.
    bool HatVorlage(const QString& guid) const;
    // While an archive of a form layout is read: its "tmpGLBGLD" folder, whose templates count
    // after those of the store; empty otherwise.
    static QString& ZusatzOrdner();
    // The folder the archive read last was unpacked into; it lives as long as the manager, so
    // that the merge after the read finds the archive's evaluations. Empty before a read.
    QString ZIPDir() const { return fZIPDir ? fZIPDir->path() : QString(); }

private:
    // The successor the structure would move on to; none for a basis, a pinned structure or one
    // without template.
    const TEAGldSyncItem* bessereVorlage(const TEAGldZeile& root, bool nurHauptGld) const;
    void leseOrdner(const QString& ordner, bool standard);
    QString clientBasisTemplate() const;
    const TEAGldSyncItem* findeItem(const QString& guid, const QString& basisGldGUID, bool nurHauptGld, QSet<QString>& pfad) const;

    std::vector<TEAGldSyncItem> fListe;
    QSet<QString> fGUIDs;
    bool fGUIDsGesammelt = false;
    int fSchreibvorgaenge = 0;
    mutable std::optional<QString> fBasisTemplate;
    // The template an archive read last held; the merge in archive mode compares its predecessor.
    mutable std::optional<TEAGldSyncItem> fArchivItem;
    mutable std::shared_ptr<QTemporaryDir> fZIPDir;
};

namespace StdGliederungen {

// The standard basis template: Austrian (UGB) for "Kein Vorbild", the German (HGB) one for a
// company in Germany.
inline const QString kBasisStandard = QStringLiteral("{1DB67285-858B-47B0-8A92-D015DA3C1C77}");
inline const QString kBasisHGB = QStringLiteral("{5C0E2B6A-3F41-4D8E-9B7C-2A64D1E0F3B8}");
inline const QString kGuV = QStringLiteral("{E747B69D-9504-4AEE-883C-7C1C058B89DC}");
inline const QString kBilanz = QStringLiteral("{0516C928-D5F2-4229-AD7A-407FB61F6FC9}");

// Imports the standard structures the client lacks: its basis, the P&L, the balance sheet, the
// formula collection, the key figures, the column definitions and the form layouts (the
// cash-basis ones for a company keeping cash-basis books);
// afterwards structures whose template has a newer version are saved again. Without a basis
// the template dialog asks for its template unless basisVorlage names one; cancelling it
// raises the silent abort "Abbruch bei Basisgliederungsauswahl!". Answers how many records it
// wrote; a client that has them writes nothing.
int UpdateStdGliederungen(const QString& basisVorlage = QString());

// The standard templates after the basis, in their order, each imported unless the client has it;
// the main structures only where the client has none of the kind. True when one came in.
bool StandardVorlagenImportieren(TEAGliederungSyncMgr& mgr);

// An installation's standard templates copied before they carried their standard mark: every
// template folder of the installed "FBSTDGLD" that holds the same template (GUID) as the shipped
// folder of that name and lacks a valid mark gets the shipped template's mark in its Info.ini;
// nothing else in it changes. Answers how many folders got it.
int StandardMarkenNachtragen(const QString& geliefertImport, const QString& installiertImport);

// The basis template of the company's nation: the German (HGB) one for a company in Germany,
// else the standard one. A new client takes it without being asked.
QString BasisVorlageNachNation();

// Saves again every structure whose template has a newer version than the one it took over,
// kind by kind; structures that are themselves the user's templates are stored as templates
// again with their evaluations. A failing kind is shown and the next one goes on. Answers how
// many structures were saved.
int AktualisiereBWAGliederungen();

// Takes a ledger account that stands in no structure into the basis structure: the standard
// structures are brought up to their templates and the basis is loaded and saved again, unless
// the basis's template is older than the version the basis took over.
void KontoEingliedern(int32_t kontoID);

} // namespace StdGliederungen
