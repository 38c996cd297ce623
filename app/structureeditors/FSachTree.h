#pragma once
// The tree editor of a classic balance-sheet or P&L structure: the keys of the head as a tree, the
// accounts of the selected key as a list. Opening it first brings every ledger account of the
// structure's kind into it; keys are added and deleted here, account rows split into their
// negative and positive part and merged again.

#include "app/masterdata/FBaseStamm.h"
#include "datamodel/layouts/DMandantBase.h"

#include <cstdint>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class TfmSachTree : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmSachTree(QWidget* owner = nullptr);
    ~TfmSachTree() override;

    // The activity kind of the head's lock (balance sheet or P&L), given by the head list.
    TTaetigkeit fTaetigkeit = taBilanz;

    // The next free position of a key's account rows: 1 for a key without rows.
    static int32_t getLastSort(int32_t keyID);
    // Brings the accounts of the head's kind into the structure: missing ones to the head (in
    // number order), rows of accounts of the other kind out; repairs equal positions first.
    static void updateNewRoot(int32_t kopfID);
    // The key below keyID of the given level into which an account number belongs when the head
    // builds its keys from the numbers' characters, missing keys created; 0 when the number gives
    // no key at this level.
    static int32_t CreateAutoGliederung(const TBaseGliederschluessel& kopf, int32_t keyID, int level, const QString& nummer);

    QTreeWidget* tvGliederschl = nullptr;
    QTreeWidget* lvDaten = nullptr;
    QLabel* lbSubGl = nullptr;
    // The head's first base key (read only).
    QLineEdit* edBasis1 = nullptr;
    QAction *miNeu = nullptr, *miAendern = nullptr, *miLoeschen = nullptr, *miOben = nullptr, *miUnten = nullptr, *miBasis1 = nullptr, *miTeilen = nullptr, *miZusammen = nullptr;
    QAction *miAufklappen = nullptr, *miZuklappen = nullptr, *miZeileOben = nullptr, *miZeileUnten = nullptr;
    // Shows the selected key's sum of the current fiscal year beside its name (off at opening).
    QCheckBox* cbSummen = nullptr;
    // The account searched for: the keys holding it are highlighted (F4 picks it from the search).
    QLineEdit* edSuchen = nullptr;
    int32_t SuchID = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int32_t kopfID() const;
    int32_t gewaehlterSchluessel() const;
    int32_t gewaehlteZeile() const;
    void baumLaden(int32_t auswahl);
    void listeLaden();
    void menuAnpassen();
    void neuerSchluessel();
    void schluesselLoeschen();
    void schluesselAendern();
    void alsBasis();
    void basisZeigen();
    void schluesselVerschieben(int richtung);
    void teilen();
    void zusammenfuehren();
    void summeZeigen();
    // Takes the account searched for from the field: its number, else the search's choice.
    void suchIDSetzen(bool auswahl);
    void hervorheben();
    // Expands or collapses the selected key with everything below it.
    void aufklappen(bool auf);
    // Moves the selected account row up or down within its key.
    void zeileVerschieben(int richtung);
    // Moves the account rows onto the key, each after the rows with lower numbers there.
    void zeilenVerschieben(int32_t ziel, const std::vector<int32_t>& ids);
    void sperren(int32_t kopf);

    int32_t fGesperrt = 0;
    QString fEnterText;
    bool fSucht = false;
    bool fGeladen = false;
};
