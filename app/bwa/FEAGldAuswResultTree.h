#pragma once
// The result tree of a computed evaluation: the description column with
// numbering and tree buttons, then one column per visible value column. An
// expanded group shows its heading and, with sum rows on, an extra last child
// with its sum; collapsed, it shows its sum on its own line.

#include "base/utils/Rtl.h"
#include "datamodel/records/DMandantKlEAFormat.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TEAGldAuswSpalteEx;
class TEAGldAuswDefinition;
class QFrame;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TEAGldAuswResultMgr;
class TEAGliederungEx;
class TEAGldAuswResultRow;
class TEAGldAuswResultItm;

class TfrmEAGldAuswResultTree : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEAGldAuswResultTree(QWidget* parent = nullptr);
    ~TfrmEAGldAuswResultTree() override;

    void SetMgr(TEAGldAuswResultMgr* mgr) { fMgr = mgr; }
    TEAGldAuswResultMgr* Mgr() const { return fMgr; }
    // The flags take effect with the next refresh.
    void SetUseDummies(bool b) { fUseDummies = b; }
    void SetUseFilter(bool b) { fUseFilter = b; }
    // "(" + format level + ") " before each description; refreshes without computing.
    void SetMitFormatLevel(bool b);
    bool MitFormatLevel() const { return fMitFormatLevel; }
    // The print filter: a check box before each description; what is unchecked stays off the
    // print. Refreshes without computing.
    void SetDruckFilter(bool b);
    bool DruckFilter() const { return fDruckFilter; }
    // Every row prints, unless the print filter is on and its box is unchecked.
    void TransferDruckFilter();
    bool UseDummies() const { return fUseDummies; }
    bool UseFilter() const { return fUseFilter; }
    // Reads the evaluation and computes it; on a failure the result is emptied
    // and the error passed on.
    // kennzID: a key-figure compilation evaluated over the evaluation's columns (0: none).
    // A data selection given replaces the first row's.
    void ReLoadFromDB(int32_t auswertungID, int32_t kennzID = 0, const TEAGldAuswSpalteEx* datenauswahl = nullptr);
    // Rebuilds the tree, with recalc after computing anew. A failure is shown, leaves the tree
    // empty and ends in the silent "Schwerer Fehler!".
    void RefreshTree(bool recalc);
    // The column dialog in row-data mode on a copy of the selection (none: the whole year), the
    // evaluation's columns as its context; the chosen selection, none when cancelled.
    static std::unique_ptr<TEAGldAuswSpalteEx> ZeilenDatenWaehlen(QWidget* owner, int32_t auswertungID, const TEAGldAuswSpalteEx* von,
                                                                  bool beiKennzahlenanzeige);
    // The same on a definition already read.
    static std::unique_ptr<TEAGldAuswSpalteEx> ZeilenDatenWaehlen(QWidget* owner, TEAGldAuswDefinition& def, const TEAGldAuswSpalteEx* von,
                                                                  bool beiKennzahlenanzeige);
    // The basis structure the loaded evaluation reads is checked; findings are shown. Once per
    // evaluation or compilation loaded, not on each computation. Answers the accounts left out of
    // every line.
    QStringList GliederungenPruefen();
    // The evaluation column shown in a tree column (0 is the description); -1
    // when none.
    int SpalteVon(int treeColumn) const;
    // Hides the evaluation column from screen, print, export and chart until it
    // is read again.
    void Ausblenden(int spalte);
    // The width of the description column in pixels; it stays when the columns are set up anew.
    int BezSpaltenBreite() const { return fBezBreite; }
    void SetBezSpaltenBreite(int breite);
    // The smallest and largest value of a tree column over the rows shown, for its bars; kept
    // until the tree is rebuilt or a group opens or closes.
    std::pair<Currency, Currency> Spannweite(int treeColumn) const;

    // While set, the tree neither paints nor measures its cells (a window closing, periods being
    // worked out); the next rebuild clears it.
    void SetGoingDown(bool b);
    bool GoingDown() const { return fGoingDown; }
    // The tree column under the last click on the header (0: the description column).
    int HeaderKlickSpalte() const { return fHeaderClickCol; }
    // The row of the current line and the purpose its description is formatted for (a sum line,
    // an open group's heading, else data); none without a current line.
    TEAGldAuswResultRow* AktuelleZeile(TEAFormatFuer& ff) const;

    QTreeWidget* vtResult = nullptr;
    QLabel* lbCaption1 = nullptr;
    QLabel* lbCaption2 = nullptr;
    QLabel* lbCaption3 = nullptr;
    QFrame* pnWait = nullptr;
    QLabel* lbWait1 = nullptr;
    QLabel* lbWait2 = nullptr;
    QMenu* pmHeaderMenu = nullptr;
    // The menu of the descriptions' lines; the window fills it.
    QMenu* pmResultLeft = nullptr;

private:
    int fBezBreite = 200;
    void spaltenEinrichten();
    void baumAufbauen(TEAGldAuswResultRow* root, bool recalc);
    void wartenZeigen(const QString& text2);
    auto warten(const QString& text2);
    void kinderAnlegen(QTreeWidgetItem* parent, TEAGldAuswResultRow* row);
    QTreeWidgetItem* knoten(QTreeWidgetItem* parent, TEAGldAuswResultRow* row, bool dummy);
    void texteSetzen(QTreeWidgetItem* item);
    void texteSetzen(QTreeWidgetItem* item, bool offen);
    // The cell's font, colours and background from its format; answers its display kind.
    TEAFormatierungAnzeigeArt zelleFormatieren(QTreeWidgetItem* item, int column, const TEAGldAuswResultItm* itm, TEAFormatFuer ff);
    void headerMenu(const QPoint& pos);
    // A group opened or closed: its line and the lines below it.
    void sichtbarkeitUmschalten(TEAGldAuswResultRow* r, bool offen);

    TEAGldAuswResultMgr* fMgr = nullptr;
    // The compilation the engine evaluates; it must outlive the engine's rows.
    std::unique_ptr<TEAGliederungEx> fKennz;
    // On a load without a given selection: asks for the first row's data selection when the
    // evaluation reads more than the general ledger.
    void zeilenDatenAbfragen(int32_t auswertungID);
    void ohneWarten(const std::function<void()>& dialog);
    bool fUseDummies = true;
    bool fUseFilter = false;
    bool fMitFormatLevel = false;
    bool fDruckFilter = false;
    bool fInRefresh = false;
    bool fGoingDown = false;
    std::vector<int> fSpalten;
    mutable std::map<int, std::pair<Currency, Currency>> fSpannweiten;
    // The top-level items of a refresh while they are built, before the tree takes them.
    QList<QTreeWidgetItem*> fNeueOberste;
    int fHeaderClickCol = -1;
};
