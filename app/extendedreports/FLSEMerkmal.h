#pragma once
// The survey's per-year data as lists with their entry windows: the stored attribute values
// ("LSE Merkmale") and the reassignment rows of G/L accounts ("LSE Merkmale dynamisch"), each
// list restricted to one fiscal year and able to reset or carry forward the year's rows.

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/FCustDetail.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QLabel;
class TBaseBuchungsjahr;
class TBuchungsjahr;
class TKontoselector;
class TMkEdit;
class TMkNumericEdit;
class TMkSpeedEdit;

// The year a list or entry window works on: its own copy, else the client's current year.
class TLSEJahr {
public:
    TLSEJahr();
    ~TLSEJahr();
    void SetFuerBuchungsjahr(const TBaseBuchungsjahr* bj);
    TBuchungsjahr* FuerBuchungsjahr() const;
    // The window keeps a year of its own instead of following the current one.
    bool EigenesJahr() const { return bool(fJahr); }

private:
    std::unique_ptr<TBuchungsjahr> fJahr;
};

// The entry windows' attribute code: the document's codes to choose from, any other typed in
// upper case; the description of the code beside it.
class TfmLSEMerkmalBaseD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmLSEMerkmalBaseD(QWidget* owner = nullptr);
    TLSEJahr Jahr;

    QComboBox* edCode = nullptr;
    QLabel* lbLSEMerkmalInfo = nullptr;

protected:
    void infoZeigen();
    QFormLayout* fFelder = nullptr;
};

class TfmLSEMerkmalD : public TfmLSEMerkmalBaseD {
    Q_OBJECT
public:
    explicit TfmLSEMerkmalD(QWidget* owner = nullptr);
    TMkEdit* edWert = nullptr;
};

class TfmLSEMerkmalDynD : public TfmLSEMerkmalBaseD {
    Q_OBJECT
public:
    explicit TfmLSEMerkmalDynD(QWidget* owner = nullptr);
    TMkNumericEdit* edWert = nullptr;
    QCheckBox* cbIstProzentwert = nullptr;
    TMkSpeedEdit* edSachkonto = nullptr;
    QLineEdit* edSachkontoBez = nullptr;
    QLabel* lbEUR = nullptr;

private:
    void einheitZeigen();
    TKontoselector* fKontoselector = nullptr;
};

// The list of one fiscal year's rows, in code order; the year is handed to every entry window.
class TfmLSEMerkmalJahrB : public TFormEigentuemerB {
    Q_OBJECT
public:
    using TFormEigentuemerB::TFormEigentuemerB;
    TLSEJahr Jahr;
    // The year listed (none: the client's current one).
    void SetFuerBuchungsjahr(const TBaseBuchungsjahr* bj);

    TFormBaseDetail* CreateDetail() override;

protected:
    // The main window's fiscal-year messages: a list that follows the current year shows the new
    // one's rows from the first.
    bool event(QEvent* e) override;
    QString jahrText() const;
    // Asks with No as default; runs f and shows the list again on Yes.
    void nachFrage(const QString& frage, const std::function<void()>& f);
};

class TfmLSEMerkmalB : public TfmLSEMerkmalJahrB {
    Q_OBJECT
public:
    explicit TfmLSEMerkmalB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmLSEMerkmalD>(); }
    void miZuruecksetzenClick(bool ausVorjahr);

    QAction* miZuruecksetzen = nullptr;
    QAction* miZuruecksetzenVJ = nullptr;
};

class TfmLSEMerkmalDynB : public TfmLSEMerkmalJahrB {
    Q_OBJECT
public:
    explicit TfmLSEMerkmalDynB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmLSEMerkmalDynD>(); }
    void miZuruecksetzenClick();
    void nbAusVorjahrClick();

    QAction* miZuruecksetzen = nullptr;
    QAction* nbAusVorjahr = nullptr;
};

namespace LSEMerkmale {
// Pre-fills the current fiscal year (values of the year before where a value is missing) and
// opens the list as a child window of the main window.
void Oeffnen(bool dynamisch, QWidget* main);
} // namespace LSEMerkmale
