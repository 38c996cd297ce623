#pragma once
// The in-house administration's tree of programme parts ("Gruppen") with its detail ("Gruppe"),
// and the overview of the programmes of all customers ("Programm-History").

#include "app/invoicing/EigenverwaltungDaten.h"

#include "base/forms/FBaseDetail.h"
#include "datamodel/forms/FBGeloeschtB.h"

#include <QtCore/QPointer>

#include <memory>

class QAction;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfmMainFibu;

class TfmProgrammteilD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmProgrammteilD(QWidget* owner = nullptr);

    // The parent of a new part (the detail keeps its own copy); the part to change.
    void SetFuerVorgaenger(const TProgrammteil& vorgaenger);
    void SetTeil(const TProgrammteil& teil);
    TProgrammteil& Teil() { return *fTeil; }

    void Load() override;
    void Validate() override;
    void Save() override;

    QLineEdit* edMatchcode = nullptr;
    QLineEdit* edBezeichnung = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;

private:
    std::unique_ptr<TProgrammteil> fTeil;
    std::unique_ptr<TProgrammteil> FuerVorgaenger;
};

class TfmProgrammteilTree : public TFormBase {
    Q_OBJECT
public:
    explicit TfmProgrammteilTree(QWidget* owner = nullptr);
    ~TfmProgrammteilTree() override;

    // "&Programmteile...": the one window, brought to the front when open.
    static TfmProgrammteilTree* Zeigen(TfmMainFibu* main);
    static QPointer<TfmProgrammteilTree>& Offen();

    void FormShow() override;
    // Builds the tree again from the table (the root created when missing).
    void Aufbauen();

    bool forSelection = false;
    // The part the user chose in selection mode; owned by the caller.
    std::unique_ptr<TProgrammteil> CreatedSelectedRecord;

    QTreeWidget* tvGruppe = nullptr;
    QAction* acNeu = nullptr;
    QAction* acAendern = nullptr;
    QAction* acLoeschenAlle = nullptr;
    QAction* acLoeschen = nullptr;
    QAction* acAuswaehlen = nullptr;
    QAction* acOben = nullptr;
    QAction* acUnten = nullptr;
    QAction* acAufklappen = nullptr;
    QAction* acZuklappen = nullptr;

protected:
    void FormClose(TCloseAction& action) override { action = caFree; }

private:
    void kinderAnhaengen(QTreeWidgetItem* knoten, int32_t id);
    int32_t gewaehlteID() const;
    void neu();
    void aendern();
    void loeschen(bool alle);
    void verschieben(int richtung);
    void klappen(bool auf);
    void auswaehlen();
    void auswahlZeigen(int32_t id);
};

// The programmes of all customers, on the current versions by default.
class TfmProgrammSelectB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmProgrammSelectB(QWidget* owner = nullptr);
    // No detail: new, change, copy and delete stay disabled.
    TFormClass GetDetailClass() override { return TFormClass(); }
    // "Aktuell" (the current versions) is the default of the key choice.
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    // The history of one programme: every version of it, newest first, on key 1.
    void NurProgramm(const TProgramm& p);

private:
    bool fNurProgramm = false;
    int32_t fEV = 0;
    int fKategorie = 0;
    int fLfdNr = 0;
};
