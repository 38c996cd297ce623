#pragma once
// The assignment editors of the cost types: the master-data assignment with the cost value of
// each cost type, "suchen" for the line of a cost type, and "wie Sachkonten", which places them
// beside the ledger accounts they are booked with.

#include "app/structureeditors/FEAStammzuordnungEdit2D.h"

#include <QtCore/QPointer>

class QPushButton;

// Places each cost type of the structure in the sum that holds the first ledger account (in tree
// order) whose cost-accounting settings name it; cost types without such an account stay.
// Returns the number of cost-type lines moved.
int EAGldKostenartenLautSachkontoZuordnen(TEAGliederungEx& root);

class TfmEAKostenartzuordnungEdit2D : public TfmEAStammzuordnungEdit2D {
    Q_OBJECT
public:
    explicit TfmEAKostenartzuordnungEdit2D(QWidget* owner = nullptr);

    // The cost-type ids of the client in code order.
    const std::vector<int32_t>& Kostenarten() const { return StammIDs(); }
    bool IstBasisgliederungMitKoarten() const override { return true; }

    void Suchen();
    void WieSachkonten();
    // Depth-first from the tree's first node: the line of the cost type is selected.
    bool SuchenNachKoart(QTreeView* view, int32_t koartID);

    QPushButton* nbWieSachkonten = nullptr;
    TCVirtualStringTree* vtvKoart = nullptr;
    TEAGldBaumModell* fKoart = nullptr;
    QAction* miKoartLoeschen = nullptr;
    QAction* miKoartSuchen = nullptr;

    void Load() override;

protected:
    // The cost value of the cost type for all cost centres and cost objects, negated.
    QString Betrag(TEAGliederungEx* z) const override;
    TSCKoreOderSachkonto SaldoDatenart() const override;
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
