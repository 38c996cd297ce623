#pragma once
// The options of the copy of fiscal years into a new client: the range, the target client and
// which master data, structures and movement data travel; and the main menu's command that asks
// for them and runs the copy.

#include "base/forms/FBaseDetail.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QRadioButton;
class TBuchungsjahr;
class TBuchungsjahrKopie;
class TMkSpeedEdit;

class TfmBuchungsjahrKopieD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmBuchungsjahrKopieD(QWidget* owner = nullptr);
    ~TfmBuchungsjahrKopieD() override;

    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void Validate() override;
    void Save() override;
    // Hands the chosen range, client and options to the job.
    void Uebernehmen(TBuchungsjahrKopie& job) const;
    // Without a quick backup there is none to make, and the copy is never deleted after it.
    void OhneSchnellsicherung();

    // The fiscal years are chosen in the list of years (F4 or the button), shown by their dates.
    TMkSpeedEdit *edVonBuchungsjahr = nullptr, *edBisBuchungsjahr = nullptr;
    // The target client's number, typed or chosen in the list of clients.
    TMkSpeedEdit* edMandantCode = nullptr;
    QLabel* edMandantBez = nullptr;
    QCheckBox *cbPersonen = nullptr, *cbKoreStamm = nullptr, *cbsachGld = nullptr, *cbKoreGld = nullptr, *cbBWA = nullptr,
              *cbBewegungen = nullptr, *cbNurOffene = nullptr, *cbAfa = nullptr, *cbPostleitzahl = nullptr, *cbBank = nullptr,
              *cbAutoSichern = nullptr, *cbKopieLoeschen = nullptr;
    QRadioButton *rbKontenMitBewegungen = nullptr, *rbAlleKonten = nullptr;

    // The chosen years; none while an edit is empty.
    TBuchungsjahr* VonBuchungsjahr() const { return FVon.get(); }
    TBuchungsjahr* BisBuchungsjahr() const { return FBis.get(); }

private:
    void jahrFeldEinrichten(TMkSpeedEdit* edit, std::unique_ptr<TBuchungsjahr>& jahr);
    void jahrWaehlen(TMkSpeedEdit* edit, std::unique_ptr<TBuchungsjahr>& jahr);
    void jahrSetzen(TMkSpeedEdit* edit, std::unique_ptr<TBuchungsjahr>& jahr, std::unique_ptr<TBuchungsjahr> neu);
    void mandantWaehlen();
    // The options, the client and both years as the dialog left them the last time.
    void profilLaden();
    void profilSpeichern() const;
    // The option rules applied to the boxes as they stand.
    void regelnAnwenden();
    void kostenrechnungGeklickt();
    void bewegungenGeklickt();
    void nurOffeneGeklickt();
    void mandantZeigen();

    std::unique_ptr<TBuchungsjahr> FVon, FBis;
    bool FOhneSicherung = false;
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
