#pragma once
// The display page of the logged-in user ("Anzeige anpassen..."): background picture and how it
// is fitted, background and status-bar colours of the open client, and whether main menu,
// favourites bar, menu tree and the favourites menu entry are shown. The client's values are
// those of the user's client user record, the menu switches those of his system user; both are
// written in one transaction on OK.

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
class QTabWidget;
class QToolButton;
struct TDetailCommands;

class TMBenutzer;
class QGridLayout;

// The client display settings of a user (scale shown, background picture, colours) as the two
// user windows show them: laid out on a page, loaded from and stored to the client user record.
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

class TfmBenutzerAnzeigeD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmBenutzerAnzeigeD(QWidget* owner = nullptr);
    ~TfmBenutzerAnzeigeD() override;
    bool RememberPosSize() override { return false; }

    void Load() override;
    void Save() override;
    void Validate() override;

    // One of the menu switches was clicked: the shell lays out its menus and panels again.
    bool AnzeigeAendern() const { return FAnzeigeAendern; }
    // A picture or colour setting changed: the shell redraws background and status bar.
    bool RefreshHintergrund() const { return FRefreshHintergrund; }

    // Chooses a colour (the desktop's colour dialog unless replaced); false when cancelled.
    std::function<bool(QColor& farbe)> FarbeWaehlen;
    // The background-picture choice: the picture file's full path, empty when cancelled.
    void BildWaehlen();
    void HintergrundFarbeWaehlen();
    void StatusBarFarbeWaehlen();

    QTabWidget* pcBenutzer;
    QSlider* tbSkalierung;
    QLabel* lbSkalierung;
    std::array<QLabel*, 10> lbMuster {};
    QCheckBox* cbHintergrundBild;
    QLineEdit* edHintergrundBildPfad;
    QToolButton* sbHintergrundBildPfad;
    QComboBox* cbBildDarstellungsArt;
    QCheckBox* cbHintergrundFarbe;
    QPushButton* btHintergrundFarbe;
    QCheckBox* cbStatusBarFarbe;
    QPushButton* btStatusBarFarbe;
    QCheckBox* cbHauptmenueAusbl;
    QCheckBox* cbFavoritenleisteAusbl;
    QCheckBox* cbMenuebaumAusbl;
    QCheckBox* cbFavoritenlisteEinbl;
    QPushButton* nbOk;
    QPushButton* nbAbbrechen;

    // The scale position of the track bar for a display scale (-1 to 8).
    static int SkalierungPosition(int prozent);

private:
    TBenutzerAnzeigeFelder fFelder;
    bool FAnzeigeAendern = false;
    bool FRefreshHintergrund = false;
};

namespace FBenutzerAnzeigeD {

// What "Anzeige anpassen..." got back from the display window.
struct TErgebnis {
    bool Ok = false;
    bool AnzeigeAendern = false;
    bool RefreshHintergrund = false;
};
// Shows the display window for the logged-in user, modally in change mode.
TErgebnis Anzeigen();

} // namespace FBenutzerAnzeigeD
