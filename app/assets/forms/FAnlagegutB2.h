#pragma once
// The list of the fixed assets with the values of one fiscal year: a quick filter over the
// asset texts (and those of the additional investments), the total disposal of marked assets
// and the switch of all linear-by-book-value depreciations to linear by asset value.

#include "base/controls/FCustBrowse.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TAnlagegut;
class TPropCollector;
class TSachkonto;
class TBuchungsjahr;
class TMkSpeedEdit;

class TfmAnlagegutB2 : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmAnlagegutB2(QWidget* owner = nullptr);
    ~TfmAnlagegutB2() override;

    TFormClass GetDetailClass() override;
    TFormBaseDetail* CreateDetail() override;
    void SetupDetailForm() override;
    void New() override;
    void Delete() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    bool FindIsSegmented() override { return true; }

    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    bool event(QEvent* e) override;
    // A click on the document symbol of a row shows the asset's archived document.
    bool eventFilter(QObject* watched, QEvent* e) override;

    // The fiscal year whose values the list shows: the one chosen in the list, else the client's
    // current one.
    TBuchungsjahr* FormBuchungsjahr();
    // The quick filter's rule for one asset.
    bool PasstZumSchnellfilter(TAnlagegut& a);
    // With an account only its assets are listed, with a main asset only its additional
    // investments; the list keeps copies (none lifts the restriction).
    void SetFuerSachkonto(const TSachkonto* konto);
    void SetFuerAnlagegut(const TAnlagegut* anlagegut);
    const TSachkonto* FuerSachkonto() const { return fuerSachkonto.get(); }
    const TAnlagegut* FuerAnlagegut() const { return fuerAnlagegut.get(); }

    void Totalabgang();
    void LinearUmstellen();
    void SchnellfilterAnwenden();

    QString CurrQuickFilter;
    QLineEdit* edQuickFilter = nullptr;
    QPushButton* bnQuickFilter = nullptr;
    QCheckBox* cbZusatzinv = nullptr;
    // The fiscal year shown; "fixiert" keeps it when the current fiscal year changes.
    TMkSpeedEdit* edBuchungsjahr = nullptr;
    QCheckBox* cbBJFixiert = nullptr;
    QLineEdit* edBJID = nullptr;
    QAction* acTotalabgang = nullptr;
    QAction* acLinearUmstellen = nullptr;

private:
    void schnellfilterFarbe();
    std::unique_ptr<TSachkonto> fuerSachkonto;
    std::unique_ptr<TAnlagegut> fuerAnlagegut;
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
    std::unique_ptr<TBuchungsjahr> fGewaehlt;
    // The user's settings of the list ("fixiert" with its year), kept from one opening to the next.
    std::unique_ptr<TPropCollector> fProfil;
};

// Opens the list from the main menu.
void AnlagegueterVerwalten(TFormBase* main);
