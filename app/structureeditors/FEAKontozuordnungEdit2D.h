#pragma once
// The assignment editor of the general-ledger accounts ("Basisgliederung von Sachkonten"): the
// basis structure on the left, the P&L accounts and the balance-sheet accounts in two lists on the
// right, either those still unassigned or all of them. Accounts are assigned by dragging them onto
// a sum and unassigned by dragging them back or by "löschen".

#include "app/structureeditors/FEAGliederungBasisD.h"

#include <QtCore/QPointer>

class QLineEdit;
class QRadioButton;

class TfmEAKontozuordnungEdit2D : public TfmEAGliederungBasisD {
    Q_OBJECT
public:
    explicit TfmEAKontozuordnungEdit2D(QWidget* owner = nullptr);
    ~TfmEAKontozuordnungEdit2D() override;

    // The open editor, brought to the front instead of opening a second one.
    static QPointer<TfmEAKontozuordnungEdit2D>& AktKontozuordnung();
    // The main window's "Basisgliederung Sachkonten...".
    static void Oeffnen(QWidget* owner);
    // The shown editor of the basis's accounts: the main window's, or one the basis list opened.
    static TfmEAKontozuordnungEdit2D* OffenAufBasis();

    const std::vector<int32_t>& GuVKonten() const { return FGuVKonten; }
    const std::vector<int32_t>& BilanzKonten() const { return FBilanzKonten; }

    void KontoklassenFilter();
    void KontoklasseGeaendert();
    void AlleKontenSortieren();
    void Loeschen(QTreeView* liste);
    void Suchen(QTreeView* liste);

    QLabel* lbKontoklasse = nullptr;
    QLineEdit* edKontoklasse = nullptr;
    QRadioButton* rbAlleKontenAnzeigen = nullptr;
    QRadioButton* rbNichtZugeordnete = nullptr;
    QWidget* pnKontoklassenauswahl = nullptr;
    QRadioButton* rbAlle = nullptr;
    QRadioButton* rbAufwandErtrag = nullptr;
    QRadioButton* rbAktivPassiv = nullptr;
    TCVirtualStringTree* vtvGuV = nullptr;
    TCVirtualStringTree* vtvBilanz = nullptr;
    TEAGldBaumModell* fGuV = nullptr;
    TEAGldBaumModell* fBilanz = nullptr;
    QSplitter* spSplitter2 = nullptr;
    QAction* mialleKontennachKontonummersortieren = nullptr;
    QMenu* pmCommandGuV = nullptr;
    QMenu* pmCommandBilanz = nullptr;

protected:
    void ClearTrees() override;
    void SelectInRightTrees(TEAGliederungEx* zeile) override;
    void RefreshRightTrees() override;
    void FillRightLists() override;
    bool ShowAllInRightTrees() const override;
    bool IsRightTree(const QTreeView* view) const override;
    QTreeView* RightTreeFor(const TEAGliederungEx* zeile) const override;
    void ClearRightTrees() override;
    bool SelVisible(const TEAGliederungEx* zeile) const override;
    void SaveLayout(QStringList& liste) const override;
    void LoadLayout(const QHash<QString, QString>& werte) override;

private:
    TCVirtualStringTree* neueListe(const char* name, const QString& titel, TEAGldBaumModell*& modell, bool guv);
    std::vector<TEAGliederungEx*> listenZeilen(bool guv) const;
    QVariant rechtsDaten(TEAGliederungEx* z, int spalte, int rolle) const;
    TEAGliederungSubAllowed listenSeite(bool guv) const;

    std::vector<int32_t> FGuVKonten, FBilanzKonten;
    bool fLeer = true;
};

// The ledger-account structures of the P&L and of the balance sheet: the same window, told apart
// only by the kind of the structure loaded.
class TfmEASaGuVEdit2D : public TfmEAKontozuordnungEdit2D {
    Q_OBJECT
public:
    explicit TfmEASaGuVEdit2D(QWidget* owner = nullptr) : TfmEAKontozuordnungEdit2D(owner) { Art_Nr = int(gtSaGuV); }
};
class TfmEASaBilanzEdit2D : public TfmEAKontozuordnungEdit2D {
    Q_OBJECT
public:
    explicit TfmEASaBilanzEdit2D(QWidget* owner = nullptr) : TfmEAKontozuordnungEdit2D(owner) { Art_Nr = int(gtSaBilanz); }
};
