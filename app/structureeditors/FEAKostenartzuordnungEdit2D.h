#pragma once
// The assignment editors of the cost types: a structure on the left, the client's cost types in a
// list on the right, either those still unassigned or all of them with their cost value. Cost
// types are assigned by dragging them onto a sum and unassigned by dragging them back or by
// "löschen"; "wie Sachkonten" places them beside the ledger accounts they are booked with.

#include "app/structureeditors/FEAGliederungBasisD.h"

#include <QtCore/QPointer>

class QCheckBox;
class QPushButton;

// Places each cost type of the structure in the sum that holds the first ledger account (in tree
// order) whose cost-accounting settings name it; cost types without such an account stay.
// Returns the number of cost-type lines moved.
int EAGldKostenartenLautSachkontoZuordnen(TEAGliederungEx& root);

class TfmEAKostenartzuordnungEdit2D : public TfmEAGliederungBasisD {
    Q_OBJECT
public:
    explicit TfmEAKostenartzuordnungEdit2D(QWidget* owner = nullptr);
    ~TfmEAKostenartzuordnungEdit2D() override;

    // The cost-type ids of the client in code order.
    const std::vector<int32_t>& Kostenarten() const { return FKostenarten; }
    bool IstBasisgliederungMitKoarten() const override { return true; }

    void Loeschen();
    void Suchen();
    void WieSachkonten();
    // Depth-first from the tree's first node: the line of the cost type is selected.
    bool SuchenNachKoart(QTreeView* view, int32_t koartID);

    QCheckBox* cbAlleKontenAnzeigen = nullptr;
    QPushButton* nbWieSachkonten = nullptr;
    TCVirtualStringTree* vtvKoart = nullptr;
    TEAGldBaumModell* fKoart = nullptr;
    QMenu* pmKoart = nullptr;
    QAction* miKoartLoeschen = nullptr;
    QAction* miKoartSuchen = nullptr;

    void Load() override;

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
    TSCKoreOderSachkonto SaldoDatenart() const override;

private:
    // The group in which the structure keeps its unassigned cost types.
    TEAGliederungEx* koartGruppe() const;
    std::vector<TEAGliederungEx*> listenZeilen() const;
    QVariant rechtsDaten(TEAGliederungEx* z, int spalte, int rolle) const;

    std::vector<int32_t> FKostenarten;
    bool fLeer = true;
};

// "Basisgliederung von Kostenarten": the basis structure with its cost-type lines, as the main
// menu opens it (one window at a time, never beside the ledger-account basis editor).
class TfmEAKostenartBasiszuordnungEdit2D : public TfmEAKostenartzuordnungEdit2D {
    Q_OBJECT
public:
    explicit TfmEAKostenartBasiszuordnungEdit2D(QWidget* owner = nullptr);
    ~TfmEAKostenartBasiszuordnungEdit2D() override;

    static QPointer<TfmEAKostenartBasiszuordnungEdit2D>& AktKostenartBasis();
    // The main window's "Basisgliederung Kostenarten...".
    static void Oeffnen(QWidget* owner);
};
