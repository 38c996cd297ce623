#pragma once
// The client's own attributes: the tables that can carry them, the attributes of one table in
// their display order, and one attribute's definition.

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/FCustDetail.h"
#include "base/forms/FBaseSimpleB.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TMerkmalBeschreibung;
class QPushButton;
class QTimer;
class TMkCheckBox;
class TMkEdit;
class TPropCollector;

class TfmDBMerkmalB : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TfmDBMerkmalB(QWidget* owner = nullptr);
    ~TfmDBMerkmalB() override;

    void FormShow() override;
    // Lists every table that carries attributes of its own; sorted by name.
    void Fuellen();
    void SpalteKlick(int spalte);
    // Opens the attributes of the selected table and refreshes its "Ja"/"Nein".
    void Verwalten();

    QPushButton* bbSortieren = nullptr;
    QMenu* pmSortieren = nullptr;
    std::array<QAction*, 2> miSortieren {};
    QAction* miVerwalten = nullptr;
    QAction* miAktualisieren = nullptr;
    QPushButton* nbVerwalten = nullptr;
    QPushButton* nbSchliessen = nullptr;

    int FColumnToSort = 0;
    bool FSortLowToHigh = false;

private:
    void sortieren();
    // Position and size of the list, kept in the user's profile.
    std::unique_ptr<TPropCollector> fProfil;
    QRect fLage;
};

class TfmMerkmalbeschreibungB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmMerkmalbeschreibungB(QWidget* owner = nullptr);
    ~TfmMerkmalbeschreibungB() override;
    TFormClass GetDetailClass() override;
    TFormBaseDetail* CreateDetail() override;
    int ShowModalEx(const QRect& rect, bool byKey, bool covered) override;
    void FormAdjustButtons(QObject* sender) override;
    void DoNew() override;
    void DoChange() override;
    void DoModel() override;
    void DoDelete() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;

    // Every change needs the other users out; asked once per showing.
    bool Exklusiv();
    void NachOben();
    void NachUnten();

    QString FTableName;
    bool FExclusiv = false;
    QAction* acNachOben = nullptr;
    QAction* acNachUnten = nullptr;
    QPushButton* nbNachOben = nullptr;
    QPushButton* nbNachUnten = nullptr;

    // Drops the dragged description onto the row of the list (from 1): it takes that row's place.
    void Ablegen(int zeile);
    // While a description is dragged the timer looks at the cursor (bei, in the list's viewport)
    // every 200 ms: in the band of a header's height at the list's top or bottom the list scrolls
    // by a line, above or below the list by a page every second look.
    void ZiehenRollen(const QPoint& bei);
    QTimer* tiTimer = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void verschieben(bool hoch);
    bool nachbar(bool hoch, int32_t ordnung) const;
    static void ordnungSetzen(int32_t id, int32_t ordnung);
    void folgen(int32_t id);
    int32_t fGezogen = 0; // the description being dragged
    int fTakt = 0;
};

class TfmMerkmalbeschreibungD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmMerkmalbeschreibungD(QWidget* owner = nullptr);
    void Validate() override;
    // Writes under the wait indication: a new attribute makes its standard values too.
    void Save() override;

    QString TableName;
    int32_t OrdnungBeiInsert = 0;

    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edTyp = nullptr;
    QLabel* lbTypText = nullptr;
    TMkCheckBox* cbWortsuche = nullptr;
    QLabel* lbKommastellen = nullptr;
    TMkEdit* edKommastellen = nullptr;
    TMkCheckBox* cbSchreibgeschuetzt = nullptr;
    TMkCheckBox* cbVersteckt = nullptr;
    QPushButton* nbWerte = nullptr;

private:
    void typGeaendert(bool vorschlagen);
    void sichtbarkeit();
    void werte();
    bool fWarNeu = false;
};

class TfmMerkmalauspraegungB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmMerkmalauspraegungB(QWidget* owner = nullptr);
    ~TfmMerkmalauspraegungB() override;
    TFormClass GetDetailClass() override;
    TFormBaseDetail* CreateDetail() override;
    int ShowModalEx(const QRect& rect, bool byKey, bool covered) override;
    void FormAdjustButtons(QObject* sender) override;
    void DoNew() override;
    void DoModel() override;
    void DoDelete() override;

    void SetfuerMerkmalBeschreibung(const TMerkmalBeschreibung* b);
    TMerkmalBeschreibung* fuerMerkmalBeschreibung() const { return fBeschreibung.get(); }

private:
    // The two values of a yes/no attribute are fixed.
    bool festeWerte() const;
    std::unique_ptr<TMerkmalBeschreibung> fBeschreibung;
};

class TfmMerkmalAuspraegungD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmMerkmalAuspraegungD(QWidget* owner = nullptr);
    ~TfmMerkmalAuspraegungD() override;
    void FormShow() override;
    void Validate() override;

    void SetfuerMerkmalBeschreibung(const TMerkmalBeschreibung* b);

    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edAuspraegung = nullptr;
    QCheckBox* cbStandard = nullptr;

private:
    void standardFreigeben();
    std::unique_ptr<TMerkmalBeschreibung> fBeschreibung;
};

// The next code of a new value: the highest four-character code of the description counted on
// by one; empty when it has none.
QString NaechsteAuspraegung(int32_t merkmalID);

// Letters A to Z, digits and "_", not beginning with a digit.
bool MerkmalNameGueltig(const QString& name);
// Refuses an empty name or one that breaks that rule, with the focus on the edit.
void MerkmalNamePruefen(QLineEdit* edit);

// The main menu's "DB Merkmale": modal, after the child windows were closed.
void DBMerkmaleZeigen();
