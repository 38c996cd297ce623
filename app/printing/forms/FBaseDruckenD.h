#pragma once
// The option dialogs of the lists that ask for their own options before they print through the
// batch print: the print form and the print sequence (TfmBaseDruckenD), the account range,
// fiscal year, period and method of the lists of the cash-basis accounting
// (TfmBaseDruckenEinAusD), and the fiscal year and period of the ledger lists
// (TfmBaseDruckenFibuD). A list's own dialog derives from one of them and answers its list, its
// caption and its options; each "Weiter" runs one whole print, and the dialog stays open.

#include "app/printing/StapelDruck.h"

#include "datamodel/posting/EinAusBaseDruckOptionen.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QDate>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TAdresse;
class TAnsprechpartner;
class TBuchungsjahr;
class TDateEdit;
class TFormular;
class TKontoselector;
class TMkSpeedEdit;
class TSpeedEdit;

class TfmBaseDruckenD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmBaseDruckenD(QWidget* owner = nullptr);
    ~TfmBaseDruckenD() override;

    void Create() override;
    // The first load proposes the list's form.
    void Load() override;
    // The detail's save, then the print.
    void Save() override;
    // "Weiter" and "&Drucken": the whole print; the dialog stays open afterwards.
    void DoOk() override;

    // What a list's dialog answers: its list and its caption.
    virtual uint16_t DialogListenID() const = 0;
    virtual QString DialogCaption() const = 0;
    // The list's proposed form (of no language) into the form field; without a form of the
    // client the program's own form of the list.
    virtual void InitFormular();
    // The steps of a print, in this order: before it, the check of the options (raising stops
    // the print), the recipient, the medium proposed to the print dialog, the options object of
    // the run, the run's result, and its end, which comes also after an error or a cancel.
    virtual void VorDrucken() { }
    virtual void ValidateBeforePrint() { }
    virtual void FillEmpfaenger() { }
    virtual TDruckmedium VorschlagDruckmedium() const { return dmDrucker; }
    virtual std::unique_ptr<TObject> CreateCustomPrintOptions() { return nullptr; }
    virtual void NachDrucken(bool ausgefuehrt, TObject* optionen);
    virtual void DruckBeendet(bool vorbereitet);
    // After the dialog was shown: the descendants enable their controls.
    virtual void UpdateControls() { }
    // The form the print uses.
    virtual TFormular* GetFormular() const { return fFormular.get(); }
    // The print sequence; the execution step once the batch print is prepared.
    void DoPrint() override;
    virtual void Print();

    bool MitDruckenDialog() const { return FMitDruckenDialog; }
    void SetMitDruckenDialog(bool v) { FMitDruckenDialog = v; }

    // The form field left or a form picked in its list: a found form shows its code and name,
    // none proposes the list's form again.
    void FormularVerlassen();
    void FormularWaehlen();

    TSpeedEdit* edFormular = nullptr;
    QLineEdit* edFormularBez = nullptr;
    QScrollArea* sbOptionen = nullptr;
    QPushButton *nbWeiter = nullptr, *nbAbbruch = nullptr;
    QAction *miDrucken = nullptr, *miSchliessen = nullptr;

protected:
    void FormShow() override;
    // The main window's message that the current fiscal year was changed or edited.
    bool event(QEvent* e) override;
    // The fiscal year the list prints in: the program's current one while the print runs, the
    // previous one put back at its end (none: the list prints in the current year).
    virtual TBuchungsjahr* DruckJahr() const { return nullptr; }
    virtual void AktuellesJahrGeaendert() { }
    // The column of option panels in the scroll box; descendants add their panels to it.
    QVBoxLayout* Optionen() const { return fOptionen; }
    // A panel of one labelled row in the options: the label's buddy is the first control.
    QWidget* OptionsZeile(const QString& text, std::initializer_list<QWidget*> controls, const char* name);
    QWidget* OptionsPanel() const { return fPanel; }
    void FormularZeigen(std::unique_ptr<TFormular> form);

    bool firstTime = true;
    bool FMitDruckenDialog = true;
    // The batch print of the running print; none outside one.
    std::unique_ptr<ListenDruck::TStapelDruckMgr> sdm;
    std::unique_ptr<TAdresse> FEmpfaenger;
    std::unique_ptr<TAnsprechpartner> FEmpfaengerAnps;

private:
    std::unique_ptr<TFormular> fFormular;
    QVBoxLayout* fOptionen = nullptr;
    QWidget* fPanel = nullptr;
    // The program's current year while a print runs in the dialog's year, and the one before.
    std::unique_ptr<TBuchungsjahr> fDruckJahr;
    TBuchungsjahr* fVorherJahr = nullptr;
    bool fJahrGetauscht = false;
    void jahrZurueck();
};

// The fiscal year of a print-option dialog: its own copy of the year chosen, shown in the
// dialog's way, and the period edits set to the year when its end differs from the one applied
// before (choosing the same year again keeps a narrowed period).
class TDruckJahr {
public:
    TDruckJahr(TDateEdit* von, TDateEdit* bis) : fVon(von), fBis(bis) { }
    // The year of the id (0: the program's current one); true when it set the period.
    bool Setzen(int32_t buchungsjahrID);
    TBuchungsjahr* Jahr() const { return fJahr.get(); }

private:
    TDateEdit *fVon, *fBis;
    std::unique_ptr<TBuchungsjahr> fJahr;
    QDate fAltBis;
};

// The lists of the cash-basis accounting: account range, fiscal year, account order, period,
// net method, page break per account and the income/expense accounts left out.
class TfmBaseDruckenEinAusD : public TfmBaseDruckenD {
    Q_OBJECT
public:
    explicit TfmBaseDruckenEinAusD(QWidget* owner = nullptr);
    ~TfmBaseDruckenEinAusD() override;

    void Create() override;
    void Load() override;

    virtual TBaseDruckOptionenClass OptionenKlasse() const { return &TBaseDruckOptionen::Create; }
    virtual TEinAusDruckfilters SichtbareDruckfilter() const;
    virtual TKontoselectorModus KontoAuswahlModus() const { return kmSachkonto; }
    virtual void BuchungsjahrGeaendert() { }

    std::unique_ptr<TObject> CreateCustomPrintOptions() override;

    // The year chosen (0: the program's current one); a year ending on another day than the one
    // applied before sets the period to the year and checks "&Nettomethode".
    void JahrSetzen(int32_t buchungsjahrID);
    void BuchungsjahrWaehlen();
    // The sort order left or picked: 0 and a number the account table lacks become index 1.
    void SortierungVerlassen();
    void SortierungWaehlen();
    TBuchungsjahr* Buchungsjahr() const { return fJahr ? fJahr->Jahr() : nullptr; }

    TMkSpeedEdit *edKontoVon = nullptr, *edKontoBis = nullptr;
    QLineEdit *edKontoVonBez = nullptr, *edKontoBisBez = nullptr;
    QLineEdit* edBuchungsjahr = nullptr;
    QPushButton* nbBuchungsjahr = nullptr;
    TSpeedEdit* edKontoIndex = nullptr;
    QLineEdit* edKontoIndexBez = nullptr;
    TDateEdit *edVonDatum = nullptr, *edBisDatum = nullptr;
    QCheckBox *cbNettomethode = nullptr, *cbSeitenwechselNachKonto = nullptr, *cbKeineEAKonten = nullptr;
    TKontoselector *FKSVon = nullptr, *FKSBis = nullptr;

protected:
    TBuchungsjahr* DruckJahr() const override { return Buchungsjahr(); }
    void AktuellesJahrGeaendert() override { JahrSetzen(0); }

private:
    QWidget* panel(TEinAusDruckfilter bit) const;
    // The account table of the selection mode; none for every kind.
    const TRecordClassInfo* kontoTabelle() const;
    std::unique_ptr<TDruckJahr> fJahr;
    bool FirstTime = true;
    QWidget* fPanels[7] = {};
};

// The ledger lists: fiscal year ("yyyy", its period beside it) and period.
class TfmBaseDruckenFibuD : public TfmBaseDruckenD {
    Q_OBJECT
public:
    explicit TfmBaseDruckenFibuD(QWidget* owner = nullptr);
    ~TfmBaseDruckenFibuD() override;

    void Create() override;
    void Load() override;

    virtual TBaseDruckOptionenClass OptionenKlasse() const { return &TBaseDruckOptionen::Create; }
    virtual TEinAusDruckfilters SichtbareDruckfilter() const;
    virtual void BuchungsjahrGeaendert() { }

    std::unique_ptr<TObject> CreateCustomPrintOptions() override;

    // As in the income/expense dialog, without the net method.
    void JahrSetzen(int32_t buchungsjahrID);
    void BuchungsjahrWaehlen();
    TBuchungsjahr* GetBuchungsjahr() const { return fJahr ? fJahr->Jahr() : nullptr; }

    QLineEdit* edBuchungsjahr = nullptr;
    QPushButton* nbBuchungsjahr = nullptr;
    QLabel* lbBuchungsjahrVonBis = nullptr;
    TDateEdit *edVonDatum = nullptr, *edBisDatum = nullptr;

protected:
    TBuchungsjahr* DruckJahr() const override { return GetBuchungsjahr(); }
    void AktuellesJahrGeaendert() override { JahrSetzen(0); }

private:
    std::unique_ptr<TDruckJahr> fJahr;
    bool FirstTime = true;
    QWidget* fJahrPanel = nullptr;
};

// The period of a date edit: in month mode the first (or, for the end, the last) day of its
// month; an empty edit gives no date.
TDateTime DruckDatum(TDateEdit* edit, bool ende);
