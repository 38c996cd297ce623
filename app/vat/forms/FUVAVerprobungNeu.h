#pragma once
// The reconciliation of a computed VAT return as a tree: each form field with its rate groups and,
// below them, the movements that make them up. Rows are made only when the tree asks for them, so
// opening the window and expanding a group read just the movements shown.

#include "app/vat/UVAVerprobungNeuMgr.h"
#include "base/forms/FBase.h"

#include <QtCore/QAbstractItemModel>

#include <deque>
#include <map>
#include <memory>

class QAction;
class QPushButton;
class QTreeView;

class TUVAVerprobungNeuModell : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Spalte { Kennzeichen, Basis, Steuer, Prozentsatz, Abweichung, Belegdatum, Belegnummer, MwstPeriode, Konto, Spalten };

    explicit TUVAVerprobungNeuModell(const TUVAVerprobungNeuMgr& mgr, QObject* parent = nullptr);

    // Until then the tree has no rows.
    void Aktivieren();
    // A click on a column's header: the current column turns its direction, another becomes the
    // first of the three sort columns, the earlier ones move down and keep their directions.
    void Sortieren(int spalte);
    int SortSpalte(int i) const { return FSort[i].spalte; }
    bool SortAufsteigend(int i) const { return FSort[i].aufsteigend; }
    // The movements of a row: its own, its group's, or all of its field's groups'.
    void BewegungenSammeln(const QModelIndex& i, std::vector<int32_t>& ids) const;
    // Movements read for their texts so far (each once).
    size_t GeleseneBewegungen() const { return FBewegungen.size(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    enum Art { aWurzel, aKennz, aProz, aDetail };
    struct Knoten {
        Art art = aWurzel;
        const void* obj = nullptr;
        Knoten* eltern = nullptr;
        int zeile = 0;
        bool kinderDa = false;
        std::vector<Knoten*> kinder;
    };
    struct Bewegung {
        QString datum, nummer, nummerAlt, periode;
        QString datumSort, periodeSort;
    };
    struct Sortierung {
        int spalte = -1;
        bool aufsteigend = true;
    };

    Knoten* knoten(const QModelIndex& i) const;
    int anzahlKinder(const Knoten& k) const;
    const std::vector<Knoten*>& kinder(Knoten& k) const;
    void kinderSortieren(Knoten& k) const;
    const Bewegung& bewegung(int32_t id) const;
    QString text(const Knoten& k, int spalte) const;
    QString sortText(const Knoten& k, int spalte) const;

    const TUVAVerprobungNeuMgr& FMgr;
    bool FAktiv = false;
    Sortierung FSort[3];
    mutable Knoten FWurzel;
    mutable std::deque<Knoten> FKnoten;
    mutable std::map<int32_t, Bewegung> FBewegungen;
};

class TfmUVAVerprobungNeu : public TFormBase {
    Q_OBJECT
public:
    explicit TfmUVAVerprobungNeu(QWidget* owner = nullptr);
    ~TfmUVAVerprobungNeu() override;

    TUVAVerprobungNeuMgr& Mgr() { return *FMgr; }
    TUVAVerprobungNeuModell* Modell() const { return FModell; }

    QTreeView* tvVerprobung = nullptr;
    QPushButton* nbSchliessen = nullptr;
    QAction* miJournalsuche = nullptr;
    QAction* miSchliessen = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void baumFuellen();
    void inJournalsucheAnzeigen();

    std::unique_ptr<TUVAVerprobungNeuMgr> FMgr;
    TUVAVerprobungNeuModell* FModell = nullptr;
    bool FGefuellt = false;
};

// The reconciliation window on a computed return, shown modally (the print run's step instead of
// the print).
void UVAVerprobungNeuZeigen(TUVABerechnung& b);
