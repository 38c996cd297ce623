#pragma once
// Copies the fixed/variable kind of each cost type into the cost-accounting movements of a date
// range, optionally only into those booked from journal entries of one document type.

#include "app/masterdata/FBaseStamm.h"

#include "base/utils/Rtl.h"

#include <functional>
#include <memory>

class QLineEdit;
class TBelegart;
class TMkDateEditEx;
class TMkSpeedEdit;

struct TKoartTypAuftrag {
    TDateTime von;
    TDateTime bis;      // empty: up to the last movement
    QString belegart;   // the document type's short name; empty: every movement
};

// Walks the movements by document date from von; each change runs in a transaction of its own,
// so a failure keeps what was changed before. zaehler hears every hundredth movement's count.
// Answers the number of movements changed.
int KoartTypAusStamm(const TKoartTypAuftrag& auftrag, const std::function<void(int)>& zaehler = {});

class TfmKoartTypAusStamm : public TFormWerkzeugD {
    Q_OBJECT
public:
    explicit TfmKoartTypAusStamm(QWidget* owner = nullptr);
    ~TfmKoartTypAusStamm() override;

    void FormShow() override;

    TMkDateEditEx* edVonDatum = nullptr;
    TMkDateEditEx* edBisDatum = nullptr;
    TMkSpeedEdit* edBelegart = nullptr;

protected:
    void Ausfuehren() override;
};

// The main menu's "koretyp aus Stamm": modal, centred on the main window.
void KoartTypAusStammZeigen();
