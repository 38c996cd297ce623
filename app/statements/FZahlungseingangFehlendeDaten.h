#pragma once
// Completing a stored statement before its turnovers can be posted: the house bank, the
// document date and number and, with a document archive, the statement's archived document.

#include "base/forms/FBaseDetail.h"

#include <functional>
#include <memory>

class QByteArray;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TCustomSpeedEdit;
class TDateEdit;
class THausbank;
class TOLEDropTargetHelper;
class TVOZeraMgrFileHLP;
class TZERecSumme;

class TfmZahlungseingangFehlendeDaten : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZahlungseingangFehlendeDaten(QWidget* owner = nullptr);
    ~TfmZahlungseingangFehlendeDaten() override;

    void FormShow() override;
    void DoLoad() override { }
    void DoOk() override;
    void Validate() override;
    void Save() override;

    // The statement shown (not owned); set before showing.
    TZERecSumme* Data = nullptr;
    // House bank, date and number shown but not to be changed.
    bool Einzelmodus = false;
    // The external number shown when the form opened, or the one the archive gave on saving.
    QString OrigCurrExtUIDNr;

    // The chosen house bank, or none.
    const THausbank* Hausbank() const { return fHausbank.get(); }
    int32_t Belegnummer() const;
    TDateTime Belegdatum() const;
    QString ExtBelegnummer() const;

    TCustomSpeedEdit* edHausbank;
    QLineEdit* edHausbankBez;
    TDateEdit* edBelegdatum;
    QLineEdit* edBelegnummer;
    QLabel* lbExtBelegnummer;
    TCustomSpeedEdit* edtExtBelegnummer;
    QToolButton* btnShowBeleg;
    QLabel* imgHINT;
    QPushButton* nbOK;
    QPushButton* nbCancel;

    // Whether a document archive is in use: the external one or the file-system one.
    static bool ArchivVorhanden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void felderFuellen();
    void hausbankAktualisieren();
    void extNummerErzeugen();
    void extNummerWaehlen();
    void belegAnzeigen();
    void belegDateiUebernehmen(const QString& datei, const QByteArray& daten);
    TVOZeraMgrFileHLP& dateiArchiv();

    std::unique_ptr<THausbank> fHausbank;
    std::unique_ptr<TVOZeraMgrFileHLP> fVOZeraMgrFileHLP;
    std::unique_ptr<TOLEDropTargetHelper> fDtHelper;
    bool fAntiRekursExtBelegnummer = false;
};

// Shows the archived document of a statement or turnover: an empty id says none was chosen; the
// file-system archive shows it through its helper, else the archive's viewer, which refuses a
// posted document to a user without the archive right.
void ZEBelegAnzeigen(const QString& id, const std::function<TVOZeraMgrFileHLP&()>& dateiArchiv);

// A document dropped onto a statement window (a file, or a mail attachment's bytes) put into the
// file-system archive's pending area; answers the id the archive's helper gave it.
QString ZEBelegDateiAblegen(TVOZeraMgrFileHLP& dateiArchiv, const QString& datei, const QByteArray& daten);
// Makes `form` a drop target for documents once; `annehmen` says whether a drop is taken now.
void ZEAblageEinrichten(std::unique_ptr<TOLEDropTargetHelper>& helfer, TFormBase* form, std::function<bool()> annehmen,
                        std::function<void(const QString& datei, const QByteArray& daten)> ablegen);

// Whether the client keeps single documents of statement turnovers in its light archive.
bool ZEEinzelbelege();
