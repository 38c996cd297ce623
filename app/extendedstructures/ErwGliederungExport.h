#pragma once
// The export of a classic report structure with formula columns: a configuration of columns and
// the options of one run build and evaluate an extended structure, flatten it into the print list
// and write it as a tab-separated text file.

#include "app/extendedstructures/ErwGliederungDruck.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

// One column of an export configuration.
struct TErwGliederungExportColumnConfigItem {
    // Width in centimetres; 0: not exported; negative: takes the width the others leave.
    Currency Breite;
    QString DetailFormel, Formatierung, SummenFormel, TabellenueberschriftFormel, UeberschriftFormel;
    bool NullWerteBeiDetails = true, NullWerteBeiSummen = true;
    // Row of the predefined columns; 0 user-defined, 1 "Keine" (a new column).
    int PredefinedIndex = 1;
    bool TextSpalte = false;
    bool Unterstreichen = false;
    // Takes row index of the predefined columns (0 to 35; others are a range error).
    void ApplyPredefined(int index);
};

constexpr int ErwGldExpPredefinedAnzahl = 36;
// The name of a predefined column ("Saldo", "Keine", ...); empty outside the table.
QString ErwGldExpPredefinedBeschreibung(int index);

class TErwGliederungExportMgr {
public:
    TErwGliederungExportMgr();
    ~TErwGliederungExportMgr();

    // The column configurations in order.
    std::vector<TErwGliederungExportColumnConfigItem> ColumnConfig;
    // The n-th column (from 0) whose width is not 0; none past the last.
    const TErwGliederungExportColumnConfigItem* GetVisibleColumnConfig(int n) const;

    // Builds, evaluates and writes one export: the loaded columns, the period, the structure's
    // top key, the kind and the file must be set.
    // The configuration stream (the content of a ".zge" file). Saving drops trailing "Keine"
    // columns from the list; loading refuses a stream that is no configuration, a newer version
    // and lengths or counts the bytes cannot hold.
    QByteArray SaveToStream();
    void LoadFromStream(const QByteArray& daten);
    // The stream in the data segments of a configuration record, whose own standard flag, code
    // and description win over the stream's. Saving writes only the segments.
    void SaveToRecord(TBaseErwGliederungExport& master);
    void LoadFromRecord(TBaseErwGliederungExport& master);
    // Imports every ".zge" file of the folder into the configuration table: a configuration of
    // the same standard flag and code is replaced. Nothing happens without the folder.
    static void ImportiereStandardExporte(const QString& ordner);

    void StarteExportVonKonfig();
    // The evaluated structure of a run: period, fiscal year, print options, the tree of the top
    // key and one column per configured column with a width.
    std::unique_ptr<TErwGliederungMgr> ErstelleGliederung() const;
    void StarteExport();
    void StarteTextExport();
    // Writes the print list as a Word document (.docx); fails before writing when the columns
    // are wider than the page.
    void StarteWordExport();
    // The widths in centimetres of the exported columns: each at least 12 points, a negative
    // width takes what the others leave of the page.
    std::vector<double> WordSpaltenbreiten() const;
    double WordMaximalbreite() const;
    // Environments that only check formulas as they are typed: the objects and functions of the
    // cells (or of the table headings) by their classes, with no values behind them.
    TFormula& EditFormula();
    TFormula& HeaderEditFormula();
    // The structure of the running export; set only during a run.
    TErwGliederungMgr* ErwGliederungMgr() const { return fLauf; }

    void SGliederschluessel(int32_t topKeyID) { fGliederschluessel = topKeyID; }
    int32_t Gliederschluessel() const { return fGliederschluessel; }

    QString Bezeichnung;
    int Code = 0;
    bool Standard = false;
    TDateTime VonDatum, BisDatum;
    TErwGliederungExportArt ExportArt = egeaText;
    QString ExportFileName;
    bool OhneDetails = false, OhneSummentext = false, OhneUeberschriften = false;
    bool DoppelseitigDrucken = false, ErweitertesUnterstreichen = false, Querformat = false, RenewDotFile = false;
    bool UeberschriftenEinruecken = false, UeberschriftImKopf = false, UseDotFile = false;

private:
    int32_t fGliederschluessel = 0;
    TErwGliederungMgr* fLauf = nullptr;
    std::unique_ptr<TFormula> fEdit, fHeaderEdit;
};

// A cell text as one field of a tab-separated line: tabs and line breaks become spaces, so a
// heading with a line break cannot split its row.
QString ErwGliederungTextZelle(const QString& text);
