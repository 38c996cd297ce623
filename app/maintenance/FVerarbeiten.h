#pragma once
// The dialog "Verarbeiten": the fiscal year, the date up to which its vouchers are processed,
// whose vouchers, the protocol and the document-date lock. The run is Verarbeiten::Ausfuehren.

#include "base/forms/FBase.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TBuchungsjahr;
class TDateEdit;
class TMkSpeedEdit;

class TfmVerarbeiten : public TFormBase {
    Q_OBJECT
public:
    explicit TfmVerarbeiten(QWidget* owner = nullptr);
    ~TfmVerarbeiten() override;

    // The text shown above the controls (why a VAT return needs the processing).
    void SetInfoText(const QString& text);
    // Once: the year (the one set by SetBuchungsjahr, else the current), the profile, the
    // administrator's rule, the proposed date and the information text.
    void InitForm();
    // The year to process; before InitForm.
    void SetBuchungsjahr(int32_t id);
    // The processing date shown.
    QDate Bis() const;
    void SetBis(const QDate& d);
    TBuchungsjahr* Buchungsjahr() const { return fBJ.get(); }

    TMkSpeedEdit* edBJ = nullptr;
    TDateEdit* edVerarbeitenBis = nullptr;
    QCheckBox* cbGanzesJahr = nullptr;
    QCheckBox* cbNichtNurEigene = nullptr;
    QCheckBox* cbNurAuslandHF = nullptr;
    QCheckBox* cbDruck = nullptr;
    QCheckBox* cbBelegdatumssperre = nullptr;
    QLabel* lbInfoText = nullptr;
    QPushButton* nbStart = nullptr;
    QPushButton* nbSchliessen = nullptr;

protected:
    void FormShow() override;

private:
    void jahrWaehlen();
    void jahrSetzen(std::unique_ptr<TBuchungsjahr> bj);
    void datumVorschlagen();
    void starten();
    void profilLaden();
    void profilSpeichern() const;

    std::unique_ptr<TBuchungsjahr> fBJ;
    int32_t fBJVorgabe = 0;
    QString fInfoText;
    bool fInitialisiert = false;
};
