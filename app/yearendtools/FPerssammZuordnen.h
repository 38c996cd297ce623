#pragma once
// "Personensammelkonto neu zuordnen": re-points the collective-account companions of the
// customers' and vendors' movements of a range of fiscal years to the collective accounts they
// belong on now, then sets up the personal opening-balance accounts and recomputes the opening
// balances. Changes booked data: the backup question comes first.

#include "base/forms/FBaseDetail.h"

#include <memory>

class QCheckBox;
class QPushButton;
class TBuchungsjahr;
class TMkSpeedEdit;

class TfmPerssammZuordnen : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmPerssammZuordnen(QWidget* owner = nullptr);
    ~TfmPerssammZuordnen() override;

    void Save() override;

    TBuchungsjahr* BjVon() const { return fVon.get(); }
    TBuchungsjahr* BjBis() const { return fBis.get(); }

    TMkSpeedEdit* edBjVon = nullptr;
    TMkSpeedEdit* edBjBis = nullptr;
    // Only for the maker's service staff (internal-administrator mode).
    QCheckBox* cbNurBetraege = nullptr;
    QCheckBox* cbSammelkontenAusJahressalden = nullptr;
    QPushButton* nbOk = nullptr;

    // The menu command "&Personensammelkonto neu zuordnen ...".
    static void Installieren();
    static void Entfernen();

private:
    void jahrFeld(TMkSpeedEdit* edit, std::unique_ptr<TBuchungsjahr>& jahr);
    void jahrSetzen(TMkSpeedEdit* edit, std::unique_ptr<TBuchungsjahr>& jahr, std::unique_ptr<TBuchungsjahr> neu);

    std::unique_ptr<TBuchungsjahr> fVon;
    std::unique_ptr<TBuchungsjahr> fBis;
};
