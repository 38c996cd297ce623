#pragma once
// The common window of the assignment editors ("Kontozuordnung"): the structure as a tree with the
// current fiscal year's value of every line and its change mark against the template, the check
// bar, saving with the check first, the close question, and the editing commands (sums, drag and
// drop of lines and records, deleting, searching). The derived editors fill the lists of records
// on the right.

#include "app/structureeditors/EAGldBaumModell.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldSaldoAbfrage.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeView;
class TCVirtualStringTree;
class TBaseEAGliederung;
class TFormCustomBrowse;

// One finding of the structure check: the line and the text of the log.
struct TEAGldBefund {
    TEAGliederungEx* zeile = nullptr;
    QString text;
};

// The checks of a structure before it is stored come with the evaluation engine; until then
// the editors say so.
struct TStrukturEditorHooks {
    std::function<std::vector<TEAGldBefund>(TEAGliederungEx& root, bool mitKoarten)> Pruefen;
};
TStrukturEditorHooks& StrukturEditorHooks();

// The check before a structure is stored: the structure itself (when asked) and the P&L and
// balance-sheet companions marked for it; with findings the user is asked whether to store
// anyway. False: not to be stored.
bool EAGldVorSpeichernPruefen(TEAGliederungEx& root, bool mitKoarten, bool selbst);

// Shows a catalogue entry; an entry without its own text uses the given one.
int EAGldKatalogMeldung(int32_t qid, const QString& text, const QStringList& params = {});
// The save question of an editor that closes, by its catalogue entry: Yes saves, No discards;
// false (keep the window open) for any other answer.
bool EAGldSchliessenFragen(int32_t qid, const std::function<void()>& speichern);

// The delete of a structure list: refused for a structure bound to a tax form (internal
// administrators excepted) and for one whose lines other structures link; otherwise the whole
// structure goes in one transaction, and a refusal of the database leaves it as it was.
void EAGldGliederungLoeschen(TBaseEAGliederung& g);

class TfmEAGliederungBasisD : public TFormBaseDetail {
    Q_OBJECT
public:
    // The text colour of a selected node in the left tree, where it is not the view's own.
    static constexpr int kMarkiertFarbeRolle = Qt::UserRole + 2;
    explicit TfmEAGliederungBasisD(QWidget* owner = nullptr);
    ~TfmEAGliederungBasisD() override;

    // The structure to load: kind and number of its root (set by the opener before ShowData).
    void SetSchluessel(TEAGliederungArt art, int32_t nummer)
    {
        fSchluesselArt = art;
        fSchluesselNummer = nummer;
    }
    int Art_Nr = 0;
    // Set by a list before it shows the form: the root record (none for a new structure), which
    // takes the place of kind and number, and the list, refreshed after each save.
    int32_t RootID = 0;
    QPointer<TFormCustomBrowse> Liste;
    TEAGliederungEx* EAGliederung() const { return fEAGliederung.get(); }
    TEAGliederungArt EffektiveArt() const { return Art_Nr == int(gtKoartBasis) ? gtBasis : TEAGliederungArt(Art_Nr); }
    virtual bool IstBasisgliederungMitKoarten() const { return false; }

    int ShowData(TDetailMode aMode) override;
    void Load() override;
    void Save() override;
    void DoOk() override;
    void DoCancel() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;

    // The lines in the order of the tree (selection of a view).
    std::vector<TEAGliederungEx*> Markierte(QTreeView* view) const;
    TEAGldBaumModell* ModellVon(QTreeView* view) const;
    void Markieren(QTreeView* view, TEAGliederungEx* zeile);

    // Values of the current fiscal year in units of 1/10000 and as text: an account's balance,
    // a cost type's cost value, a data line's (either signed like the line).
    int64_t KontoWert(int32_t kontoID) const;
    int64_t KostenartWert(int32_t koartID) const;
    int64_t DatenWert(const TEAGliederungEx* zeile) const;
    QString BetragText(TEAGliederungEx* zeile) const;

    // Refreshes after a change: values recomputed, the left tree rebuilt keeping what is open.
    void QuickRefresh();
    void RefreshLeftTree();
    void RebuildTree(QTreeView* view);
    // Runs the moves of one command with a single refresh at its end.
    void Gebuendelt(const std::function<void()>& f);

    // The check bar: "P" checks, "<" and ">" step through the findings.
    void Pruefen();
    void ZeigeFehler(int schritt);
    // The check before a save: true to store (no findings, or the user stores anyway).
    virtual bool VorSpeichernPruefen();
    // "&Speichern": save without closing, then the record lists and missing records completed.
    void SpeichernKlick();
    // "als Vorbild": the structure saved and stored as template in the user's template folder.
    void AlsVorbild();
    bool IstVorbild() const;
    void ExportButtonAktualisieren();
    // "in Datei speichern...": saved, then written into a structure file (*.zbw); "aus Datei
    // laden ...": the file's structure merged into this one.
    void InDateiSpeichern();
    void AusDateiLaden();
    // Runs a command that changes the tree under the views: they are emptied first and filled
    // again afterwards, also when the command fails.
    void BaumUmbauen(const std::function<void()>& befehl);

    // The commands of the tree's pop-up menu.
    virtual void NeueSumme();
    virtual void SummeLoeschen();
    void SummeUmbenennen();
    virtual void Aendern();
    void AlleAufklappen(bool auf);
    // The structures whose stored lines stand for the line with that record id, as "number name".
    static QStringList VerwendetIn(int32_t zeilenID);
    // The same for a set of lines, leaving out the lines of one structure (its own links).
    static QStringList VerwendetIn(const QSet<int32_t>& zeilen, int32_t ausserRoot);
    // Says that a sum (or a whole structure) cannot go while those structures use it.
    static void InVerwendungMelden(const QString& bezeichnung, const QString& negativ, const QStringList& verwendet);
    // "an ursprügliche Position verschieben": the first selected line back below its template
    // parent, the children there in the template's order.
    void AnUrspruenglichePosition();
    void SortLikeBase(TEAGliederungEx* parent);
    // The internal administrator's matchcode generation: for sums without one, or for all sums.
    void AutoMatchcode(bool nurNeue);
    // The internal administrator's copy of the selected nodes to the clipboard.
    void InDieZwischenablage();
    void NichtVerfuegbar(const QString& was);

    // Moves line x as the drop puts it (mode relative to line t), from the view quelle.
    void TransferNode(QTreeView* quelle, TEAGliederungEx* x, TEAGldAnhaengen modus, TEAGliederungEx* t);
    virtual bool DropErlaubt(const TEAGldDrop& d) const;
    virtual void Drop(const TEAGldDrop& d);
    // Which lines of the left tree may be dragged and renamed in place.
    virtual bool Ziehbar(TEAGliederungEx* z) const;
    virtual bool Editierbar(TEAGliederungEx* z) const;
    // Unassigns the selected assigned records of a right-hand list into the top-level line of that side.
    virtual void UnassignSelected(QTreeView* liste, TEAGliederungSubAllowed seite);

    // Depth-first from the tree's first node: the account line of the account is selected.
    bool SuchenNachKonto(QTreeView* view, int32_t kontoID);
    // The same for the first data line the test takes.
    bool SuchenNachDaten(QTreeView* view, const std::function<bool(const TEAGliederungEx&)>& passt);

    // Shows a window and brings it to the front.
    static void NachVorne(QWidget* w);
    // Opens the single modeless editor of the basis structure (kind 0, number 1) in the given
    // editor kind as the main menu does, or brings the open one to the front. While the other
    // editor of the basis is open, that one comes to the front and the command fails.
    template <class F>
    static void BasisEditorOeffnen(QPointer<F>& offen, QWidget* owner, int editorArt, QWidget* anderes, const QString& anderesOffen)
    {
        if (anderes) {
            NachVorne(anderes);
            throw Exception(anderesOffen);
        }
        if (offen) {
            NachVorne(offen);
            return;
        }
        StandardGliederungenAktualisieren();
        F* f = TFormBase::CreateForm<F>(owner);
        f->fIsModless = true;
        offen = f;
        f->Art_Nr = editorArt;
        f->SetSchluessel(gtBasis, 1);
        try {
            f->ShowData(dmChange);
        } catch (...) {
            offen = nullptr;
            delete f;
            throw;
        }
    }

    TCVirtualStringTree* vtvGliederung = nullptr;
    TEAGldBaumModell* fLinks = nullptr;
    QWidget* pnVorbildInfo = nullptr;
    QLabel* lbVorbildInfo = nullptr;
    QWidget* pnError = nullptr;
    QToolButton* sbPruefen = nullptr;
    QToolButton* sbPrevError = nullptr;
    QToolButton* sbNextError = nullptr;
    QLabel* lbErrorText = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QPushButton* nbSave = nullptr;
    QPushButton* nbExport = nullptr;
    QCheckBox* cbE1Code = nullptr;
    QCheckBox* cbBMDCodes = nullptr;
    QWidget* pnOptions = nullptr;
    QWidget* pnRight = nullptr;
    QSplitter* spSplitter = nullptr;
    QMenu* pmCommand = nullptr;
    QAction* miE1Code = nullptr;
    QAction* miNeueSumme = nullptr;
    QAction* miSummelschen = nullptr;
    QAction* miSummeumbenennen = nullptr;
    QAction* mianurspruenglichePositionverschieben = nullptr;
    QAction* miAnderesVorbildauswaehlen = nullptr;
    QAction* miVorbildzuruecksetzen = nullptr;
    QAction* miallenderungenaufVorbildzuruecksetzen = nullptr;
    QAction* miinDateiSpeichern = nullptr;
    QAction* miausDateiladen = nullptr;
    QAction* miAlleaufklappen = nullptr;
    QAction* miAllesZuKlappen = nullptr;
    QAction* miindieZwischenablage = nullptr;
    QAction* miAutoMatchcodeNurNeue = nullptr;
    QAction* miAutoMatchcode = nullptr;
    QAction* miSpeichern = nullptr;
    QAction* miAbbrechen = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // A name edited in place: the tree's and the window's commands are detached meanwhile.
    void NamenBearbeitung(bool an);
    bool fNamenBearbeitung = false;
    QList<QPointer<QAction>> fAbgehaengt;
    bool PrivateMessage(TPrivateMessage* msg) override;

    virtual void ClearTrees();
    virtual void SelectInRightTrees(TEAGliederungEx*) { }
    virtual void RefreshRightTrees() = 0;
    virtual void FillRightLists() { }
    virtual bool ShowAllInRightTrees() const { return false; }
    virtual bool IsRightTree(const QTreeView* view) const = 0;
    virtual QTreeView* RightTreeFor(const TEAGliederungEx* zeile) const = 0;
    virtual void ClearRightTrees() = 0;
    // The window's layout in the user's form profile, as name=value lines.
    virtual void SaveLayout(QStringList& liste) const;
    virtual void LoadLayout(const QHash<QString, QString>& werte);
    void LayoutSpeichern();
    void LayoutLaden();
    // A stored width or height, or the current one when none or an invalid one is stored.
    static int Mass(const QHash<QString, QString>& werte, const QString& name, int aktuell);
    // Whether a line is shown in the trees (the window's filters); every line without filter.
    virtual bool SelVisible(const TEAGliederungEx*) const { return true; }
    // The data the balances are read from: ledger accounts, or cost accounting.
    virtual TSCKoreOderSachkonto SaldoDatenart() const;
    void LoadBalances();
    // The structure to load has vanished from under its list: said, the list refreshed, the
    // form closed and the command aborted.
    [[noreturn]] void Verschwunden(const QString& wo);
    // The loaded structure becomes a copy of itself that is stored as a new structure.
    void AlsKopie();
    // The texts and children of the left tree; the structure editor shows other kinds of lines.
    virtual QVariant linksDaten(TEAGliederungEx* z, int spalte, int rolle) const;
    virtual std::vector<TEAGliederungEx*> linksKinder(TEAGliederungEx* z) const;
    // The replacement node "* Ersatzgegliederte Konten" below a sum with a replacement partner:
    // whether a line has one, and its texts (the partner's accounts that belong on this side).
    virtual bool linksErsatz(TEAGliederungEx* z) const;
    QVariant ersatzDaten(TEAGliederungEx* z, int spalte, int rolle) const;
    void ErsatzDoppelklick();
    // The change mark of a line against its template line (0 none, 1 to 6).
    int Aenderungsmarke(TEAGliederungEx* z) const;
    // Before the tree's pop-up menu opens: captions and visibility by the selection.
    virtual void MenueVorbereiten();
    // The question on closing with changes: true when the window may close.
    virtual bool SchliessenFragen();
    std::unique_ptr<TEAGliederungEx> fEAGliederung;
    std::unique_ptr<TEAGldSaldoAbfrage> fAbfrage;
    std::unique_ptr<TSaldoCacheCfgWithEAGld> fFormeln;
    int CloseQuerryOverride = 0;
    bool fGoingDown = false;
    bool fAufgebaut = false;
    bool fBaumLeer = true;

    // The top-level line of a side; the unassigned records of that side stand directly below it.
    TEAGliederungEx* Gruppe(TEAGliederungSubAllowed seite) const;
    bool IstGruppe(const TEAGliederungEx* zeile) const { return zeile && zeile->Level() == 2; }
    bool IstKontoZeile(const TEAGliederungEx* zeile) const { return zeile && zeile->Rec().fIstDaten; }
    // Re-sorts the account lines directly below each top-level line by account number.
    void ReSortKonten();
    QString Ktonr(int32_t kontoID) const;
    bool IstBestandskonto(int32_t kontoID) const;
    // The client's ledger accounts afresh, or as the structure read them at its load.
    void LeseKonten(bool wieGelesen = false);
    // Set while the load hands the accounts it read to the lists on the right.
    bool fKontenGeradeGelesen = false;

    std::vector<QTreeView*> fAlleBaeume;
    // A list of records in the right panel: its rows and texts; which of its lines may be dragged
    // back onto it and the group they then go to; its pop-up menu holds the actions, then
    // "Speichern" and "Abbrechen". A double click with every record shown selects its line.
    struct TRechteListe {
        const char* name = nullptr;
        QStringList ueberschriften;
        std::function<std::vector<TEAGliederungEx*>()> zeilen;
        std::function<QVariant(TEAGliederungEx*, int spalte, int rolle)> daten;
        std::function<bool(const TEAGliederungEx*)> zurueck;
        std::function<TEAGliederungEx*()> gruppe;
        std::vector<QAction*> aktionen;
    };
    TCVirtualStringTree* NeueRechteListe(const TRechteListe& l, TEAGldBaumModell*& modell, QMenu*& menu);
    static void StandardGliederungenAktualisieren();
    // The clipboard contents of the last "in die Zwischenablage" (compared, never read).
    const QMimeData* fKopiertIn = nullptr;
    // The right panel's width as the layout set it (the splitter applies it once shown).
    int fRechtsBreite = 0;

private:
    bool kannSummenHalten(const TEAGliederungEx* p) const;
    bool darfBewegen(const TEAGliederungEx* x, const TEAGliederungEx* p) const;
    void aufbauen();

    TEAGliederungArt fSchluesselArt = gtBasis;
    int32_t fSchluesselNummer = 1;
    std::vector<TEAGldBefund> fBefunde;
    int fAktError = -1;
    int lockQuickRefresh = 0;
    struct TKontoInfo {
        QString ktonr;
        bool bestand = true;
    };
    QHash<int32_t, TKontoInfo> fKonten;
};
