#pragma once
// The heads of the classic structures, one list per kind (balance sheet, P&L, cost types, sum cost
// centres, sum cost objects, key figures), the detail of one structure key, and deleting a head
// together with every key and assignment below it.

#include "app/masterdata/FBaseStamm.h"
#include "app/structures/KlassischeGliederung.h"

#include "base/controls/FCustBrowse.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QPointer>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TMkCheckBox;
class TMkEdit;

// Runs work in a transaction of its own, nested in the caller's when there is one; an error
// aborts it and goes on to the caller.
template <class Work>
void GliederungInTransaktion(Work work)
{
    BeginTransaction();
    try {
        work();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// Adds "level (short name)" for the key and each key above it up to the head, counting from
// ersteEbene: the levels a percentage base may count from.
void GliederEbenenAnfuegen(QComboBox* liste, int32_t keyID, int ersteEbene);

class TFormBaseGliederungB : public TFormCustomBrowse {
    Q_OBJECT
public:
    TFormBaseGliederungB(QWidget* owner, TGliederkopfart art, TTaetigkeit taetigkeit, bool nurLesen = false);

    TFormClass GetDetailClass() override;
    TFormBaseDetail* CreateDetail() override;
    void Delete() override;
    void DoNew() override;
    void DoChange() override;
    void DoModel() override;
    void DoDelete() override;
    QString GetPrintCaption() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;

    TGliederkopfart Gliederkopfart() const { return fGliederkopfart; }
    TTaetigkeit Taetigkeit() const { return fTaetigkeit; }

    // Deletes the key with every key below it (deepest first) and all their assignments, in one
    // transaction: a failure leaves the structure as it was.
    static void DeleteAllGliederschluessel(int32_t keyID);
    // Gives the accounts (cost types) of every key below the head their positions in number order.
    static void KontenSortieren(int32_t kopfID);

    QAction* miKontenSortieren = nullptr;
    QAction* miNachBWAKopieren = nullptr;
    // Builds a report structure from the classic structure of the head and saves it; answers
    // the new structure's root record.
    static int32_t NachBWAKopieren(int32_t kopfID);

    QPointer<TFormBaseDetail> NeuForm, EditForm;

private:
    // Raises while another user edits the head.
    void sperrePruefen(int32_t kopfID);
    int32_t gewaehlterKopf();

    TGliederkopfart fGliederkopfart;
    TTaetigkeit fTaetigkeit;
    bool fNurLesen = false;
    bool NewClick = false;
};

class TfmBilanzKopfB : public TFormBaseGliederungB {
    Q_OBJECT
public:
    explicit TfmBilanzKopfB(QWidget* owner = nullptr);
};
class TfmGuVKopfB : public TFormBaseGliederungB {
    Q_OBJECT
public:
    explicit TfmGuVKopfB(QWidget* owner = nullptr);
};
class TfmKoartKopfB : public TFormBaseGliederungB {
    Q_OBJECT
public:
    explicit TfmKoartKopfB(QWidget* owner = nullptr);
};
class TfmSuKstKopfB : public TFormBaseGliederungB {
    Q_OBJECT
public:
    explicit TfmSuKstKopfB(QWidget* owner = nullptr);
};
class TfmSuKtrKopfB : public TFormBaseGliederungB {
    Q_OBJECT
public:
    explicit TfmSuKtrKopfB(QWidget* owner = nullptr);
};
class TfmKennzahlenKopfB : public TFormBaseGliederungB {
    Q_OBJECT
public:
    explicit TfmKennzahlenKopfB(QWidget* owner = nullptr);
};
class TfmBilanzKopfROB : public TFormBaseGliederungB {
    Q_OBJECT
public:
    explicit TfmBilanzKopfROB(QWidget* owner = nullptr);
};
class TfmGuVKopfROB : public TFormBaseGliederungB {
    Q_OBJECT
public:
    explicit TfmGuVKopfROB(QWidget* owner = nullptr);
};

// One structure key: a head (code, structure name) or a key below one (its parent given).
class TfmGliederkopfD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmGliederkopfD(QWidget* owner = nullptr);

    void FormShow() override;
    void DoBeforeSave() override;

protected:
    // A new head: the structure's kind and the next code of that kind.
    void CodeVorschlagen() override;

public:

    // The parent of a new key (0: a new head) and the kind of the structure.
    int32_t fvorgaenger = 0;
    TGliederkopfart fArt = gkBilanz;

    TMkEdit *edKurzbez = nullptr, *edText = nullptr, *edSummeText = nullptr, *edAutoKtonr = nullptr, *edRootCode = nullptr,
            *edRootBez = nullptr;
    TMkCheckBox *cbUeberschrift = nullptr, *cbSummentext = nullptr, *cbSumme = nullptr, *cbSeitenwechsel = nullptr,
                *cbDetails = nullptr, *cbJahresGV = nullptr;
    QTabWidget* pcSeiten = nullptr;
    QWidget *tsNormal = nullptr, *tsRoot = nullptr;
    // Automatic keys from the item numbers: digits per key and the position of the TVB digit.
    TMkCheckBox* cbAuto = nullptr;
    TMkEdit *edAutoAnzahl = nullptr, *edAutoTVB = nullptr;
    QLabel *lbAutoAnzahl = nullptr, *lbAutoTVB = nullptr;
    // The percentage base of a cost-type key: the rule and the level it counts from.
    QGroupBox* grpBasisBildung = nullptr;
    QRadioButton *rbStandard = nullptr, *rbBasen = nullptr, *rbSummen = nullptr;
    QComboBox* cbbBasisBildungEbene = nullptr;
    QPushButton* nbFormatierung = nullptr;

private:
    // Saves the head first, then shows its numbering formats and reads back what they changed.
    void formatierung();
    void autoFreigeben();
    void basisZeigen();
    void basisUebernehmen();
    bool istKopf() const;
    void seitenZeigen();
    void haken(TMkCheckBox* geklickt);
    void textFolgt();
    void nachWrite(QObject*);
    bool FirstTime = false;
    bool Antirekurs = false;
};

// The numbering of a head's ten levels: format, delimiter and count per level.
class TfmGliederungsNumFormat : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmGliederungsNumFormat(QWidget* owner = nullptr);
    void DoBeforeSave() override;

    static constexpr int kEbenen = 10;
    TMkEdit* edFormat[kEbenen] {};
    QLabel* lbFormat[kEbenen] {};
    TMkEdit* edDelimiter[kEbenen] {};
    TMkEdit* edAnzahl[kEbenen] {};
};
