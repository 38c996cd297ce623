#pragma once
// The client display settings of a user on the user window's page "Anzeige": background picture
// and how it is fitted, background and status-bar colours of the open client, kept in the user's
// client user record.

#include "base/forms/FBaseDetail.h"
#include "base/forms/CCtrlsColors.h"

#include <QtGui/QColor>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

class TMBenutzer;
class QGridLayout;

// The client display settings of a user (scale shown, background picture, colours) as the user
// window shows them: laid out on a page, loaded from and stored to the client user record.
class TBenutzerAnzeigeFelder {
public:
    // Lays the controls out from row 0 on; the form's colour choice is asked through waehlen.
    void Anlegen(QWidget* seite, QGridLayout* g, std::function<bool(QColor& farbe)>* waehlen);
    // Loads the client user record of the user; without a client the defaults, disabled.
    void Laden(int32_t benutzerId, bool mitMandant);
    // The settings controls that follow the client and the user's right to change them.
    std::vector<QWidget*> Steuerelemente() const;
    void Pruefen() const;
    // Stores the settings into the record; true when a shown setting changed.
    bool Uebernehmen(TMBenutzer& m) const;
    void BildWaehlen();
    void FarbeWaehlenFuer(QPushButton* button, QCheckBox* schalter);
    bool MitMandant() const { return fMitMandant; }
    // The desktop's colour dialog over the window, as the colour choice of a form.
    static std::function<bool(QColor& farbe)> FarbDialog(QWidget* eltern);
    // The scale position of the track bar for a display scale (-1 to 8).
    static int SkalierungPosition(int prozent);

    QSlider* tbSkalierung = nullptr;
    QLabel* lbSkalierung = nullptr;
    std::array<QLabel*, 10> lbMuster {};
    QCheckBox* cbHintergrundBild = nullptr;
    QLineEdit* edHintergrundBildPfad = nullptr;
    QToolButton* sbHintergrundBildPfad = nullptr;
    QComboBox* cbBildDarstellungsArt = nullptr;
    QCheckBox* cbHintergrundFarbe = nullptr;
    QPushButton* btHintergrundFarbe = nullptr;
    QCheckBox* cbStatusBarFarbe = nullptr;
    QPushButton* btStatusBarFarbe = nullptr;

private:
    void FarbeSetzen(QPushButton* button, const QColor& farbe);
    QColor Farbe(const QPushButton* button) const;
    std::function<bool(QColor& farbe)>* fWaehlen = nullptr;
    QWidget* fSeite = nullptr;
    bool fMitMandant = false;
};
