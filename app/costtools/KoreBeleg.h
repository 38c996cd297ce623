#pragma once
// The link of a key or formula to a document of the document archive: the field and its button
// are shown only while the archive is active; choosing, showing and checking go through the
// archive's public functions and answer "not available" while those are missing.

#include <QtCore/QString>

#include <functional>

class QFormLayout;
class QPushButton;
class TFormBase;
class TSpeedEdit;

namespace CostTools {

struct TBelegFeld {
    // Adds the row with the field edtExtBelegnummer and the button btShowBeleg; filter is the
    // client's document filter the choice starts with.
    TBelegFeld(TFormBase* form, QFormLayout* f, std::function<QString()> filter);

    QString Text() const;
    void Setzen(const QString& uid);
    // The archive's choice into the field, its text selected afterwards.
    void Waehlen();
    // Shows the linked document.
    void Anzeigen();
    // On saving: a link the active archive does not know is refused.
    void Pruefen() const;

    TSpeedEdit* edtExtBelegnummer = nullptr;
    QPushButton* btShowBeleg = nullptr;

private:
    TFormBase* fForm;
    std::function<QString()> fFilter;
    bool fAntiRekurs = false;
};

} // namespace CostTools
