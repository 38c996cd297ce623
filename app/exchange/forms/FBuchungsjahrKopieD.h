#pragma once
// The options of the copy of fiscal years into a new client: the range, the target client and
// which master data, structures and movement data travel; and the main menu's command that asks
// for them and runs the copy.

#include "base/forms/FBaseDetail.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TBuchungsjahrKopie;

class TfmBuchungsjahrKopieD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmBuchungsjahrKopieD(QWidget* owner = nullptr);

    void FormShow() override;
    void Validate() override;
    void Save() override;
    // Hands the chosen range, client and options to the job.
    void Uebernehmen(TBuchungsjahrKopie& job) const;
    // Without a quick backup there is none to make, and the copy is never deleted after it.
    void OhneSchnellsicherung();

    QComboBox *edVonBuchungsjahr = nullptr, *edBisBuchungsjahr = nullptr;
    QLineEdit* edMandantCode = nullptr;
    QLabel* edMandantBez = nullptr;
    QCheckBox *cbPersonen = nullptr, *cbKoreStamm = nullptr, *cbsachGld = nullptr, *cbKoreGld = nullptr, *cbBWA = nullptr,
              *cbBewegungen = nullptr, *cbNurOffene = nullptr, *cbAfa = nullptr, *cbPostleitzahl = nullptr, *cbBank = nullptr,
              *cbAutoSichern = nullptr, *cbKopieLoeschen = nullptr;
    QRadioButton *rbKontenMitBewegungen = nullptr, *rbAlleKonten = nullptr;

private:
    // The fiscal years oldest first, both edits on the current one.
    void jahreFuellen();
    void kostenrechnungGeklickt();
    void bewegungenGeklickt();
    void nurOffeneGeklickt();
    void mandantZeigen();
};

namespace FBuchungsjahrKopieD {

// What the command needs of the main window.
struct TFenster {
    std::function<bool()> alleFensterSchliessbar;
    std::function<void()> alleFensterSchliessen;
    // The quick backup of the current client; unset when the program has none.
    std::function<void()> schnellSichern;
    std::function<void()> mandantSchliessen;
    std::function<void(const QString& ordner)> mandantOeffnen;
    std::function<void()> saldenSchnellNeuBerechnen;
    std::function<void()> rootGUIDsNeuVergeben;
    // Title and status of the main window after the source client is back.
    std::function<void()> titelAktualisieren;
};

// "&Buchungsjahr kopieren...": the dialog, then the copy; an error of the copy is passed on
// with the source client open again and nothing of the copy left.
void Ausfuehren(const TFenster& fenster);

} // namespace FBuchungsjahrKopieD
