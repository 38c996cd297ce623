#pragma once
// "Bezahlte OP löschen": deletes the open items paid completely up to the end of a fiscal year
// with their movements, tidies the payment runs that lost their items, can mark the item and
// payment tables for reorganisation at the next login and queue the removal of master data
// marked as deleted. Destructive: a backup (or an explicit "without backup") comes first.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QDate>

#include <memory>

class QCheckBox;
class QLabel;
class TBuchungsjahr;
class TDateEdit;
class TMkEdit;
class TMkSpeedEdit;

class TfmOPBezahlteLoeschenD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmOPBezahlteLoeschenD(QWidget* owner = nullptr);
    ~TfmOPBezahlteLoeschenD() override;

    void Save() override;

    // The chosen year, none when the edit was emptied.
    TBuchungsjahr* Buchungsjahr() const { return fJahr.get(); }
    void SetBuchungsjahr(std::unique_ptr<TBuchungsjahr> bj);

    TMkSpeedEdit* edBuchungsjahr = nullptr;
    TDateEdit* edBisDatum = nullptr;
    TMkEdit* edNurDieserKunde = nullptr;
    QCheckBox* cbGeloeschteLoeschen = nullptr;
    QCheckBox* cbReorg = nullptr;
    QLabel* lbReorgWarnung = nullptr;

    // What the last run did: items deleted and items examined.
    int Geloescht() const { return fGeloescht; }
    int Geprueft() const { return fGeprueft; }

private:
    void jahrWaehlen();

    std::unique_ptr<TBuchungsjahr> fJahr;
    int fGeloescht = 0;
    int fGeprueft = 0;
};

namespace OPBezahlteLoeschen {

// Deletes the paid items up to bis (none: no item is touched), only of kontoID when it is not 0;
// answers deleted and examined items. Then the payment runs are tidied.
struct TErgebnis {
    int geloescht = 0;
    int geprueft = 0;
};
TErgebnis Ausfuehren(const QDate& bis, int32_t kontoID);
// Marks the open-item and payment tables for reorganisation at the next opening.
void ReorganisationVormerken();

// The menu command "Bezahlte OP &löschen..." of the service menu.
void Installieren();

} // namespace OPBezahlteLoeschen
