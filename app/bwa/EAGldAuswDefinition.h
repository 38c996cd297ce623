#pragma once
// An evaluation definition as its dialog edits it: the evaluation record, its columns and its
// rows with their data selections. Removed columns and rows are only marked until the definition
// is saved; everything is written in one transaction.

#include "app/evaluation/EAGldAuswResult.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"

#include <QtCore/QString>

#include <array>
#include <memory>
#include <vector>

// The from/to codes of a column's selection, kept with the column in memory only.
enum TEAGldAuswahlCode { eacKstVon, eacKstBis, eacKtrVon, eacKtrBis, eacPrfVon, eacPrfBis, eacKoartVon, eacKoartBis };

struct TEAGldAuswDefSpalte {
    TEAGldAuswDefSpalte();
    // A copy of the record with its texts and of the selection codes.
    void Assign(TEAGldAuswDefSpalte& quelle);
    std::unique_ptr<TEAGldAuswSpalte> Rec;
    std::array<QString, 8> Auswahl;
    bool Geloescht = false;

    // The simple periods of the evaluation column (TEAGldAuswSpalteEx) on the record.
    void SetMeToSimple(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option);
    void GetMeIsSimple(TEAGldAusSpalteZeitSimpleRange& range, TEAGldAusSpalteZeitSimpleExpand& expand, int& option) const;
    // The record's fields as an evaluation column, and the date fields back from one.
    void AlsSpalteEx(TEAGldAuswSpalteEx& ex) const;
    void ZeitAus(const TEAGldAuswSpalteEx& ex);
    // The defaults of a column new in a definition.
    void InitNeueSpalte();
};

struct TEAGldAuswDefZeile {
    std::unique_ptr<TEAGldAuswZeile> Rec;
    // The row's data selection; none until it is first used.
    std::unique_ptr<TEAGldAuswDefSpalte> Daten;
    bool Geloescht = false;
};

class TEAGldAuswDefinition {
public:
    TEAGldAuswDefinition();
    // Reads the evaluation with its own columns and rows; false when there is none.
    bool Load(int32_t id);
    // An empty evaluation; for a structure with a first row on it.
    void New(bool spaltendefinition, int32_t gliederungID);
    // The loaded evaluation becomes a new one with copies of its columns and rows.
    void PrepareModel();
    // The next free code among the definitions of this kind (and of its structure).
    int32_t GetNextCode();
    // Writes the evaluation, its columns and rows in one transaction; raises on a failure, in
    // which case nothing is written.
    void Save();

    TEAGldAuswertung& Rec() { return *fRec; }
    int32_t ID() const;

    int CountAlive() const;
    TEAGldAuswDefSpalte* GetItemAlive(int index) const;
    int IndexOfAlive(const TEAGldAuswDefSpalte* s) const;
    // The live column at index from moves to the live position to.
    void MoveAlive(int from, int to);
    // A new column at the end, a copy of the given one.
    TEAGldAuswDefSpalte* Add(TEAGldAuswDefSpalte& vorlage);
    void DeleteAlive(int index);
    // A live column other than `ausser` with this matchcode.
    bool MatchcodeVergeben(const QString& matchcode, const TEAGldAuswDefSpalte* ausser) const;
    // Copies the live columns at these indexes, in this order, behind the last of them with
    // matchcodes of their own; formulas naming an original name its copy. Answers the live
    // indexes of the copies.
    std::vector<int> Kopieren(const std::vector<int>& auswahl);
    // The columns of another evaluation become copies in this one.
    void SpaltenAusExtGldAuswertungKopieren(int32_t auswertungID);
    // The print form and the texts of a column definition where this evaluation has none.
    void VorschlaegeAusSpaltenAusGldAuswertungKopieren(int32_t auswertungID);
    // Over the columns that are no description columns (of the column definition the columns
    // come from, when asked): no column takes its cost accounting from the row, no column takes
    // its profit centre from the row.
    void FillHasFixKoreSachkontoProfitcenter(bool& koreFix, bool& profitFix, bool istAuswertung);

    // The first row's structure has a line reading cost types: the cost types can be filtered.
    bool GetKoartFilterErlaubt() const;
    // Sets and reads the row data selection of an evaluation column of the engine.
    static void AlsSpalteEx(TEAGldAuswDefSpalte& quelle, TEAGldAuswSpalteEx& ziel);
    static void AusSpalteEx(const TEAGldAuswSpalteEx& quelle, TEAGldAuswDefSpalte& ziel);

    int CountZeilenAlive() const;
    TEAGldAuswDefZeile* GetZeileAlive(int index) const;
    // The row's data selection, created on first use as a column of the fiscal year.
    TEAGldAuswDefSpalte& ZeilenDaten(TEAGldAuswDefZeile& zeile);

private:
    std::unique_ptr<TEAGldAuswertung> fRec;
    std::vector<std::unique_ptr<TEAGldAuswDefSpalte>> fSpalten;
    std::vector<std::unique_ptr<TEAGldAuswDefZeile>> fZeilen;
};

// The matchcode of a copy: a trailing number counted up, else "_2" appended, until no live
// column has it.
QString EAGldKopieMatchcode(const TEAGldAuswDefinition& def, const QString& matchcode);
