#pragma once
// Choosing one line of a report structure. The frame shows the structure as a tree with a search
// field and is embedded by windows that need it beside their own controls; the dialog "Auswahl"
// embeds it for a modal choice with "Keine Auswahl" and cancel. The caller marks on the lines
// (SelVisible, SelSelectable) which are shown and which may be chosen; neither class changes
// the structure, which stays the caller's and must outlive them.

#include "base/forms/FBaseBrowse.h"

#include <QtWidgets/QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEAGliederungEx;

class TfmEAGldAuswahlF : public QWidget {
    Q_OBJECT
public:
    explicit TfmEAGldAuswahlF(QWidget* owner = nullptr);
    ~TfmEAGldAuswahlF() override;

    TEAGliederungEx* EAGliederung() const { return FEAGliederung; }
    void SetEAGliederung(TEAGliederungEx* gld) { FEAGliederung = gld; }
    bool GoingDown() const { return FGoingDown; }
    void SetGoingDown(bool value) { FGoingDown = value; }
    // The line of the one selected node (none with no or several nodes selected); written, it is
    // the line the next RefreshTree selects.
    TEAGliederungEx* SelectedEAGliederung() const;
    void SetSelectedEAGliederung(TEAGliederungEx* gld) { FInitSelectedEAGliederung = gld; }

    // Builds the tree from the structure and selects the remembered line when it is shown.
    void RefreshTree();
    void UnSelect();
    // More than 3 characters open the path to every line whose name or matchcodes contain the
    // text and close everything else; fewer only take the highlighting away.
    void Search(const QString& value);

    // The node that shows a line (none when the line is not in the tree).
    QTreeWidgetItem* KnotenVon(const TEAGliederungEx* gld) const;
    static TEAGliederungEx* ZeileVon(const QTreeWidgetItem* knoten);

    QTreeWidget* vtvGliederung = nullptr;
    QWidget* pnSearch = nullptr;
    QLabel* lbSearch = nullptr;
    QLineEdit* edSearch = nullptr;
    QPushButton* nbKeineAuswahl = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    void knotenAnlegen(QTreeWidgetItem* knoten, TEAGliederungEx* gld);
    bool suchen(QTreeWidgetItem* knoten, const QString& text);
    void faerben(QTreeWidgetItem* knoten);
    void nurGeschwister();

    TEAGliederungEx* FEAGliederung = nullptr;
    TEAGliederungEx* FInitSelectedEAGliederung = nullptr;
    QString FSearchText;
    bool FGoingDown = false;
    bool fAuswahlRegeln = false;
};

class TfmEAGldAuswahlB : public TFormBaseBrowse {
    Q_OBJECT
public:
    explicit TfmEAGldAuswahlB(QWidget* owner = nullptr);

    void Create() override;
    TFormClass GetDetailClass() override { return {}; }
    bool ValidSelection() override { return true; }
    void SetupDetailForm() override { }
    void FormClose(TCloseAction& action) override;

    TEAGliederungEx* SelectedEAGliederung() const { return fmEAGldAuswahlF1->SelectedEAGliederung(); }
    void SetSelectedEAGliederung(TEAGliederungEx* gld) { fmEAGldAuswahlF1->SetSelectedEAGliederung(gld); }

    void KeineAuswahl();
    // A double-click chooses the one selected line when it may be chosen.
    void Waehlen();

    TfmEAGldAuswahlF* fmEAGldAuswahlF1 = nullptr;
    QMenu* pmCommand = nullptr;
    QAction* miKeineAuswahl = nullptr;
    QAction* miCancel = nullptr;
};

// The calling protocol of the dialog: shows root with the lines the caller marked, preselects
// current, places the dialog just below the field and answers whether the user chose (OK);
// chosen is then the line, or none for "Keine Auswahl".
bool EAGldZeileAuswaehlen(TEAGliederungEx* root, TEAGliederungEx* current, QWidget* field, TEAGliederungEx*& chosen);
