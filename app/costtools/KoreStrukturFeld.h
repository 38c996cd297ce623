#pragma once
// A structure chosen in a cost-tool window: the field of the structure's number and the field of
// one of its lines, chosen in the structure-line selection beneath it. The fields keep the
// record ids of the structure's root and of the line; a changed structure drops the line.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <cstdint>
#include <functional>

class QCheckBox;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QWidget;
class TEAGliederungEx;
class TFormBase;
class TFormClass;
class TMkEdit;
class TSpeedEdit;

namespace CostTools {

class TStrukturFeld : public QObject {
    Q_OBJECT
public:
    // Adds both fields in one row of f under label; art is the kind of structure the number names.
    // With a list, the number's look-up (F4 or its button) opens that list of the kind's
    // structures at the number typed, and the structure chosen goes into the field.
    TStrukturFeld(TFormBase* form, QFormLayout* f, const char* gldName, const char* subName, const QString& label, TEAGliederungArt art,
                  std::function<TFormClass()> liste = {});

    // The kind the number is looked up as ("Basisgliederung" switches it).
    TEAGliederungArt Art() const { return fArt; }
    // Assignment lines: shown but not choosable, or not shown at all.
    bool DatenzeilenZeigen = true;

    // Shows the structure with that root id and the line with that id (0: none).
    void Setzen(int32_t rootID, int32_t subID);
    void Leeren();
    void LinieLeeren();
    // The root id of the number typed (0 for an empty field); an unknown number is refused.
    int32_t RootID() const;
    int32_t SubID() const { return fSubID; }
    bool Leer() const;

    // Opens the line selection (only with a structure); a choice is stored and shown.
    void LinieWaehlen();

    // Adds the check box "Basisgliederung": checked, the field names the base structure
    // (number 1) and is locked; unchecked, it is emptied and names a structure of the field's
    // own kind. Either way the line goes and the single field is cleared.
    QCheckBox* BasisKastenAnlegen(QFormLayout* f, const char* name);
    QCheckBox* cbBasis = nullptr;
    // Shows or hides the rows of the fields (and of the check box).
    void SetSichtbar(bool an);

    QLineEdit* edGliederung = nullptr;
    TSpeedEdit* edSubGliederung = nullptr;

signals:
    // The number was left with another text than it had on entering.
    void GliederungGeaendert();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void linieZeigen();
    void basisUmschalten(bool basis);
    // The number was left, or chosen in the list, with another text than on entering.
    void nummerGeaendert();
    void auswaehlen();
    TFormBase* fForm;
    QFormLayout* fLayout;
    QHBoxLayout* fZeile = nullptr;
    TEAGliederungArt fArt, fEigeneArt;
    int32_t fSubID = 0;
    QString fEnterText;
};

// The structure line's name as the windows show it (empty for 0 or an unknown id).
QString GliederungsText(int32_t id);
// Hides the group of deleted lines of a loaded structure and marks its assignment lines as not
// choosable, or hides them too.
void AuswahlVorbereiten(TEAGliederungEx* root, bool datenZeigen);

// Remembers a field's text on entering and calls geaendert when it is left with another text.
void BeiAenderung(QObject* owner, QLineEdit* feld, std::function<void()> geaendert);
// The same, handing over the text the field had when it was entered.
void BeiAenderungVon(QObject* owner, QLineEdit* feld, std::function<void(const QString& vorher)> geaendert);

} // namespace CostTools
