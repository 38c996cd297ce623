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
class TBuchungsjahr;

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

    // The fiscal year whose values the list shows (the client's current one).
    TBuchungsjahr* FormBuchungsjahr();
    // The quick filter's rule for one asset.
    bool PasstZumSchnellfilter(TAnlagegut& a);

    void Totalabgang();
    void LinearUmstellen();
    void SchnellfilterAnwenden();

    QString CurrQuickFilter;
    QLineEdit* edQuickFilter = nullptr;
    QPushButton* bnQuickFilter = nullptr;
    QCheckBox* cbZusatzinv = nullptr;
    QAction* acTotalabgang = nullptr;
    QAction* acLinearUmstellen = nullptr;

private:
    void schnellfilterFarbe();
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
};

// Opens the list from the main menu.
void AnlagegueterVerwalten(TFormBase* main);
