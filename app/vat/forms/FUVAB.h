#pragma once
// The VAT-return periods of the tax offices: the overview "UVA-Übersicht" with its filters
// (offices, a span of months, only printed ones) and the flags it sets by hand, and the choice
// of the period that takes a VAT posting whose own period was printed already.

#include "base/controls/FCustBrowse.h"
#include "base/forms/FBase.h"
#include "datamodel/layouts/DMandantBase.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class TBuchungsjahr;
class THausfinanzamt;
class TUVA;

class TfmUVAB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmUVAB(QWidget* owner = nullptr);
    ~TfmUVAB() override;
    // The browse has no detail.
    TFormClass GetDetailClass() override { return TFormClass(); }

    void SetfuerHausfinanzamt(const TBaseHausfinanzamt* hf);
    void SetfuerHausfinanzamtDE(const TBaseHausfinanzamt* hf);
    // The periods of the fiscal year's first to last day.
    void SetfuerBuchungsjahr(const TBaseBuchungsjahr* bj);
    // The VAT liabilities of the last five months for a payment run.
    void InitFuerZahlungsverkehr();
    // The list from its start, on the first period of the span of the company's own tax office
    // (else of its home nation's), as the overview opens.
    void AmJahresanfangZeigen();
    // The plain overview: the periods of the user's fiscal year from its first one on; it follows
    // a change of the fiscal year.
    void UebersichtZeigen();
    bool event(QEvent* e) override;
    // Whether the filters keep the period.
    bool Zeigen(TBaseUVA* u) const;

    int32_t vonMonat = 0, bisMonat = 0;
    bool nurGedruckte = false;

    QAction* acBerichtigung = nullptr;
    QAction* acGedruckt = nullptr;
    QAction* acNichtGedruckt = nullptr;
    QAction* acMwstNation = nullptr;

private:
    void aendern(const std::function<void(TBaseUVA&)>& aenderung);
    void menueAnpassen();
    std::unique_ptr<TBaseHausfinanzamt> ffuerHausfinanzamt, ffuerHausfinanzamtDE;
    bool fUebersicht = false;
};

// The choice of the period that takes a posting dated fDatum of the office; on OK the chosen
// period (all months of its quarter for a quarterly filer) is marked for a corrected return.
class TfmUVASelect : public TFormBase {
    Q_OBJECT
public:
    explicit TfmUVASelect(QWidget* owner = nullptr);
    ~TfmUVASelect() override;

    void SetHausfinanzamt(const TBaseHausfinanzamt* hf);
    TDateTime fDatum;
    void SetCustomLabelText(const QString& text) { FLabelText = text; }
    void SetLogInfo(const QString& text) { FLogInfo = text; }
    // Makes the missing months of the fiscal year and proposes the first unprinted one.
    void Vorbereiten();
    // The marks of OK in one transaction; the chosen period afterwards in fNeueUVA.
    void Uebernehmen();
    TUVA* NeueUVA() const { return fNeueUVA.get(); }

    QLabel* lbText = nullptr;
    QComboBox* cbPeriode = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;

private:
    void protokoll(int32_t periode);
    std::unique_ptr<THausfinanzamt> ffuerHausfinanzamt;
    std::unique_ptr<TUVA> fNeueUVA;
    QString FLabelText, FLogInfo;
};

// The choice of the booking dialog: the chosen period (yyyymm), 0 when cancelled.
int32_t UVAPeriodeAuswaehlen(int32_t hausfinanzamtID, TDateTime datum, const QString& logInfo, const QString& titel);

// The overview from the main menu; once per process.
void UVAFensterInstallieren();
