#pragma once
// The assignment editors of master data other than ledger accounts: a structure on the left, the
// client's cost types, cost centres, cost objects or profit centres in a list on the right, either
// those still unassigned (the data lines directly below the structure's first top line) or, with
// "Alle ... anzeigen", every record with its line. Records are assigned by dragging them onto a
// sum and unassigned by dragging them back or by "löschen".

#include "app/structureeditors/FEAGliederungBasisD.h"

class QCheckBox;

class TfmEAStammzuordnungEdit2D : public TfmEAGliederungBasisD {
    Q_OBJECT
public:
    // What an editor assigns: the master data, the structure kind, the short name of its list
    // and actions ("Koart" gives vtvKoart, miKoartLoeschen), the list's first heading, the
    // show-all box's caption and the window's caption.
    struct TStammArt {
        TEAGldStamm stamm;
        TEAGliederungArt art;
        const char* kurz;
        const char* spalte;
        const char* alleAnzeigen;
        const char* titel;
    };
    TfmEAStammzuordnungEdit2D(QWidget* owner, const TStammArt& art);
    ~TfmEAStammzuordnungEdit2D() override;

    TEAGldStamm Stamm() const { return fArt.stamm; }
    // The ids of the client's records in code order.
    const std::vector<int32_t>& StammIDs() const { return fIDs; }
    // The selected records back among the unassigned ones.
    void Loeschen();

    QCheckBox* cbAlleKontenAnzeigen = nullptr;
    TCVirtualStringTree* vtvStamm = nullptr;
    TEAGldBaumModell* fStamm = nullptr;
    QMenu* pmStamm = nullptr;
    QAction* miStammLoeschen = nullptr;

protected:
    void ClearTrees() override;
    void SelectInRightTrees(TEAGliederungEx* zeile) override;
    void RefreshRightTrees() override;
    void FillRightLists() override;
    bool ShowAllInRightTrees() const override;
    bool IsRightTree(const QTreeView* view) const override;
    QTreeView* RightTreeFor(const TEAGliederungEx* zeile) const override;
    void ClearRightTrees() override;
    void SaveLayout(QStringList& liste) const override;
    void LoadLayout(const QHash<QString, QString>& werte) override;
    // The second column of the list; empty unless the editor shows a value.
    virtual QString Betrag(TEAGliederungEx*) const { return QString(); }
    // An action of the list's pop-up menu before "Speichern", with its key on the list.
    void ListenAktion(QAction* a);
    // The group in which the structure keeps its unassigned records.
    TEAGliederungEx* StammGruppe() const;

private:
    std::vector<TEAGliederungEx*> listenZeilen() const;
    QVariant rechtsDaten(TEAGliederungEx* z, int spalte, int rolle) const;

    TStammArt fArt;
    std::vector<int32_t> fIDs;
    bool fLeer = true;
};

// "Summenkostenstelle", "Summenkostenträger", "Summenprofitcenter": the sum structures of the
// cost centres, cost objects and profit centres.
class TfmEASummenKostenstellenEdit2D : public TfmEAStammzuordnungEdit2D {
    Q_OBJECT
public:
    explicit TfmEASummenKostenstellenEdit2D(QWidget* owner = nullptr);
    TCVirtualStringTree* vtvKst = nullptr;
};
class TfmEASummenKostentraegerEdit2D : public TfmEAStammzuordnungEdit2D {
    Q_OBJECT
public:
    explicit TfmEASummenKostentraegerEdit2D(QWidget* owner = nullptr);
    TCVirtualStringTree* vtvKtr = nullptr;
};
class TfmEASummenProfitcenterEdit2D : public TfmEAStammzuordnungEdit2D {
    Q_OBJECT
public:
    explicit TfmEASummenProfitcenterEdit2D(QWidget* owner = nullptr);
    TCVirtualStringTree* vtvProfit = nullptr;
};
