#pragma once
// An evaluation as it is stored and edited: its record, its rows and its columns with their own
// format sets, saved as a whole in one transaction (removed columns are only marked until then);
// and its text file (one head line, one line per column, each column's own format set as a block
// behind its line), which carries no rows.

#include "app/evaluation/EAGldAuswResult.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The from/to codes of a column's selection, kept with the column in memory only.
enum TEAGldAuswahlCode { eacKstVon, eacKstBis, eacKtrVon, eacKtrBis, eacPrfVon, eacPrfBis, eacKoartVon, eacKoartBis };

class TEAGldAuswDefinition {
public:
    struct TSpalte {
        TSpalte();
        std::unique_ptr<TEAGldAuswSpalte> Rec;
        // The column's own format set; none or one without options: the column has none.
        std::unique_ptr<TEAFormatierungEx> Format;
        std::array<QString, 8> Auswahl;
        bool Geloescht = false;

        // The record with its texts and the selection codes of the source; the own format set stays.
        void Assign(const TSpalte& quelle);
        // The simple period model on the record.
        void SetMeToSimple(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option);
        void GetMeIsSimple(TEAGldAusSpalteZeitSimpleRange& range, TEAGldAusSpalteZeitSimpleExpand& expand, int& option) const;
        // The record's fields as an evaluation column, and the date fields back from one.
        void AlsSpalteEx(TEAGldAuswSpalteEx& ex) const;
        void ZeitAus(const TEAGldAuswSpalteEx& ex);
        // The defaults of a column new in the definition dialog.
        void InitNeueSpalte();
    };
    struct TZeile {
        std::unique_ptr<TEAGldAuswZeile> Rec;
        std::unique_ptr<TEAFormatierungEx> Format;
        // The row's data selection; none without one.
        std::unique_ptr<TEAGldAuswSpalte> Daten;
        // The selection codes of the data selection, in memory only.
        std::array<QString, 8> DatenAuswahl;
    };

    TEAGldAuswDefinition();
    ~TEAGldAuswDefinition();
    TEAGldAuswDefinition(const TEAGldAuswDefinition&) = delete;
    TEAGldAuswDefinition& operator=(const TEAGldAuswDefinition&) = delete;

    TEAGldAuswertung& Rec() { return *fRec; }
    std::vector<std::unique_ptr<TSpalte>>& Spalten() { return fSpalten; }
    std::vector<std::unique_ptr<TZeile>>& Zeilen() { return fZeilen; }
    // The columns that are not deleted, in order.
    std::vector<TSpalte*> Lebende() const;
    int32_t ID() const;

    // An empty evaluation with a GUID of its own and, unless it takes its columns from a column
    // definition, the description column.
    void New();
    // The same as a column definition, or for a structure with a first row on it; the next code.
    void New(bool spaltendefinition, int32_t gliederungID);
    // Reads the evaluation with its rows and columns; false when there is none. A column
    // definition loses the rows stored with it (removed at the next save).
    bool Load(int32_t id);
    // Removes the stored evaluation with its rows and columns (their texts and own formats with
    // them) in one transaction.
    static void Entfernen(int32_t id);
    // Marks the evaluation a column definition: no structure, no rows.
    void InitSpaltendefinition();
    // The next free code of the evaluations of the main structure, or of the column definitions.
    int32_t GetNextCode();
    // Writes the evaluation, its rows and columns (deleted ones removed) in one transaction; raises
    // on a failure, in which case nothing is written. A code another definition of the same kind
    // holds is refused before anything is written.
    void Save();
    // Turns the loaded evaluation into a new one of its own to be saved beside it: a new GUID,
    // no template, the next code, and texts, rows, columns and own format sets its own.
    void PrepareModel();
    // The referenced column definition's columns become this evaluation's own; the reference goes.
    void SpaltenAusExtGldAuswertungKopieren();
    // From the referenced column definition: the filter, the grand total, its print form, and each
    // text that still holds its default (the profit-centre label: that is empty).
    void VorschlaegeAusSpaltenAusGldAuswertungKopieren();

    // Which dimensions the columns read (description columns left out): only G/L accounts, cost
    // accounting fixed by the columns, profit centres fixed by them, some column fixed to G/L
    // accounts, some to a cost dimension. For an evaluation (istAuswertung) that takes its columns
    // from a column definition, the definition's answer. Kept until the next load.
    struct TKoreFix {
        bool NurSachkonto = true, KoreFix = true, ProfitFix = true, EinSachkontoFix = false, EinKoreFix = false;
    };
    TKoreFix FillHasFixKoreSachkontoProfitcenter(bool istAuswertung);
    // Over the columns except description columns, for the row: one reads G/L accounts, one
    // reads cost accounting, one has a heading 4 that is neither empty nor its default.
    struct TZeilenArten {
        bool hasKore = false, hasSachkonto = false, hasUeberschrift4 = false;
    };
    TZeilenArten FillHasKoreSachkonto(const TZeile& zeile);
    // Every row shows the evaluation's main structure.
    void UpdateEAGliederungToZeilen();
    // The row's data selection, made when it has none: the year up to the evaluation month.
    TEAGldAuswSpalte& ZeilenDaten(TZeile& zeile);

    // The live columns by index.
    int CountAlive() const;
    TSpalte* GetItemAlive(int index) const;
    int IndexOfAlive(const TSpalte* s) const;
    // The live column at index from moves to the live position to.
    void MoveAlive(int from, int to);
    // A new column at the end, a copy of the given one with texts of its own.
    TSpalte* Add(const TSpalte& vorlage);
    void DeleteAlive(int index);
    // A live column other than `ausser` with this matchcode.
    bool MatchcodeVergeben(const QString& matchcode, const TSpalte* ausser) const;
    // Copies the live columns at these indexes, in this order, behind the last of them with
    // matchcodes of their own; formulas naming an original name its copy. Answers the live
    // indexes of the copies.
    std::vector<int> Kopieren(const std::vector<int>& auswahl);
    // The rows (an evaluation has no removed rows in memory).
    int CountZeilenAlive() const { return int(fZeilen.size()); }
    TZeile* GetZeileAlive(int index) const;
    // A new row at the end, on no structure yet; a row that goes is removed on saving; the row at
    // from moves to position to.
    TZeile* AddZeile();
    void DeleteZeileAlive(int index);
    void MoveZeileAlive(int from, int to);
    // Sets and reads the row data selection of an evaluation column of the engine.
    static void AlsSpalteEx(const TSpalte& quelle, TEAGldAuswSpalteEx& ziel);
    static void AusSpalteEx(const TEAGldAuswSpalteEx& quelle, TSpalte& ziel);
    // The evaluation of the structure code with that GUID, else the first following that
    // template; 0 for none. GUIDs written in lower case are stored again in upper case.
    static int32_t FindImportItSpalten(const QString& basisGUID, int32_t gliederungCode);
    // The structure of the first row has, below its root, a line of cost types or of a cost-type
    // structure: the evaluation may filter by cost type.
    bool KoartFilterErlaubt() const;

    // The text file of the evaluation; reading a file into it revives or appends the columns in
    // the file's order and deletes those beyond them. A field that must be a number and is not
    // raises, the columns read until then keep their new values.
    QStringList SaveToStrings() const;
    void SaveToFile(const QString& fileName) const;
    void LoadFromStrings(const QStringList& lines);
    void LoadFromFile(const QString& fileName);

    // A column line of the text file, and back (also for a row's data selection).
    static QString SpalteAlsText(const TEAGldAuswSpalte& s, int position);
    static void SpalteAusText(TEAGldAuswSpalte& s, const QString& line);
    // An own format set's block, read after its start line up to and including its end line;
    // the set is made when there is none yet.
    static void FormatBlockLesen(std::unique_ptr<TEAFormatierungEx>& format, TEAFormatLeser& leser);
    // A new own format set with the options of the source; none when the source has no options.
    static std::unique_ptr<TEAFormatierungEx> FormatKopie(const std::unique_ptr<TEAFormatierungEx>& quelle);
    static std::unique_ptr<TEAFormatierungEx> FormatKopie(TEAFormatierungEx* quelle);
    static bool HatFormat(const std::unique_ptr<TEAFormatierungEx>& format);

    // The column definition of that GUID (its own, else the first following that template),
    // brought up to the template's version; else one made from the column-definition template
    // of that GUID and saved; 0 when neither exists.
    static int32_t ImportItSpaltenDef(const QString& basisGUID);
    // The evaluation of the structure with that GUID or following that template; else one made
    // from the structure's evaluation template of that GUID and saved; 0 when neither exists.
    static int32_t ImportItSpalten(const QString& basisGUID, int32_t gliederungID);

    // An evaluation that follows a template takes the template's columns when the template has
    // another version than the one taken last (a column definition loses its rows). The template
    // is looked for under the row structure's template, or among the column definitions when
    // gliederungID is 0. True when it took them over.
    bool SyncIt(int32_t gliederungID);
    // The template's columns, texts and first row's own format set go into this evaluation;
    // false when the folder holds no columns.
    bool LoadSpalten(const QString& ordner, int32_t gliederungID);
    // The template store has a template of this evaluation itself (under its main structure's
    // template folder, or among the column definitions).
    bool IstVorbild() const;
    // The folder of that template; empty when the evaluation is none.
    QString VorbildOrdner() const;
    // Set by a load that took over a newer template; the caller saves the evaluation then.
    bool HasSyncedOnLoad() const { return fHasSyncedOnLoad; }
    // The code the template proposes; 0 when none was read.
    int SyncOrigCode() const { return fSyncOrigCode; }

private:
    void beschreibungsSpalte();
    // The first row, made when there is none, on that structure.
    TZeile& ersteZeile(int32_t gliederungID);
    std::unique_ptr<TEAGldAuswertung> fRec;
    bool fNeu = true;
    std::vector<std::unique_ptr<TSpalte>> fSpalten;
    std::vector<std::unique_ptr<TZeile>> fZeilen;
    std::vector<int32_t> fZeilenEntfernen;
    std::optional<TKoreFix> fKoreFix;
    bool fHasSyncedOnLoad = false;
    int fSyncOrigCode = 0;
};

// The template folder of an evaluation: below the folder of the structure's template
// (strukturGUID) in "A" + its GUID, or, without a structure, the column-definition template of
// that GUID; empty when the store has none. version and info answer the template's.
QString EAGldAuswVorlagenOrdner(const QString& strukturGUID, const QString& guid, int* version = nullptr, QString* info = nullptr);
// Writes an evaluation's columns and its first row's own set into its template folder, a new
// version of the template; the template store's module installs it.
std::function<void(TEAGldAuswDefinition&, const QString& ordner)>& EAGldAuswVorbildSchreiben();
// The GUID a structure's evaluations are filed under in the template store: the template it
// follows, else its own; empty for none.
QString EAGldStrukturVorlagenGUID(int32_t gliederungID, bool eigene);
// The file of that name in the folder, matched without regard to case; empty when none.
QString EAGldDateiIn(const QString& ordner, const QString& name);

// The texts of evaluations and columns are formulas with defaults: the database keeps a text
// equal to its default as an empty text and a text the user emptied as "@EMPTY@".
void EAGldAuswTexteLesen(TEAGldAuswertung& a);
void EAGldAuswTexteSpeichern(TEAGldAuswertung& a);
void EAGldSpaltenTexteLesen(TEAGldAuswSpalte& s);
void EAGldSpaltenTexteSpeichern(TEAGldAuswSpalte& s);

// The matchcode of a copy: a trailing number counted up, else "_2" appended, until no live
// column has it.
QString EAGldKopieMatchcode(const TEAGldAuswDefinition& def, const QString& matchcode);
