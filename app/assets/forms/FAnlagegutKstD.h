#pragma once
// One cost-accounting line of a fixed asset: which cost centre, cost type, cost object, profit
// centre and additional fields take what percentage of its depreciation. Nothing is written
// here: the line joins or leaves the asset manager's list, and the asset's save stores it.

#include "app/assets/AfaManager.h"
#include "app/masterdata/FBaseStamm.h"

class QComboBox;
class TMkNumericEdit;

class TfmAnlagegutKstD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmAnlagegutKstD(QWidget* owner = nullptr);
    ~TfmAnlagegutKstD() override;

    void Load() override;
    void Save() override;
    void Delete() override;
    void DoDelete() override;
    void ReRead() override { Load(); }
    void FormShow() override;

    // The line edited (set by the opener); freed with the dialog while fFreeMgr is set, i.e.
    // while a new line has not yet joined the asset manager's list.
    TAfaKoreMgr* fFuerAfaKoreMgr = nullptr;
    bool fFreeMgr = false;

    TStammVerweis *edKostenstelle = nullptr, *edKostenart = nullptr, *edKostentraeger = nullptr, *edProfitcenter = nullptr,
                  *edZusatzfeld1 = nullptr, *edZusatzfeld2 = nullptr;
    QComboBox *edArt = nullptr, *edAufteilungsart = nullptr;
    TMkNumericEdit* edWert = nullptr;

private:
    void nachRefresh(QObject*);
    void vorRestore(QObject*);
};

// What a new line proposes: the rest to 100 % of the asset's live lines.
Currency AnlagegutKstRest(const TAfaManager& m);
// Deletes a line: a stored one is only marked (the asset's save removes it), any other one
// leaves the list at once.
void AnlagegutKstEntfernen(TAfaKoreMgr* m);
