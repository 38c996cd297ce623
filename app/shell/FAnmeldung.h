#pragma once
// The log-in to a client: a user of the system database identifies with log-in name and password
// and chooses the client to work in; the dialog makes both the current ones of the user context.
// It does not open the client database; the caller does after a successful return.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QAction;
class TSBenutzer;
namespace DFibuKl {
class TMandant;
}

class TfmAnmeldung : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmAnmeldung(QWidget* owner = nullptr);
    ~TfmAnmeldung() override;
    void Create() override;

    void Validate() override;
    void DoOk() override;
    void DoCancel() override;

    // The dialog that is open right now (a second start may fill it in), or null.
    static TfmAnmeldung* Offen();
    // The shell's client-focus flag: the client field gets the focus when the dialog shows.
    static bool MandantFokus;

    // Fills in a hand-over and confirms; false when the log-in did not pass.
    bool HandOverBestaetigen(const QString& anmeldename, const QString& passwort, int mandant);
    void HandOverAbbrechen();

    // Re-reads the user for the log-in name field; focus moves only when allowed.
    void BenutzerAuswerten(bool focusMayMove);
    void MandantAuswerten();
    // The client browse of the client field, with the user provisionally logged in.
    void MandantWaehlen();
    // Runs the step with the found user the current one (no client) while his password passes;
    // the user and client current before come back afterwards.
    void VorlaeufigAngemeldet(const std::function<void()>& schritt);
    void RuecksichernAktualisieren();

    TSBenutzer* Benutzer() const { return fBenutzer.get(); }
    DFibuKl::TMandant* MandantRec() const { return fMandant.get(); }
    // The entered password as it passes for the found user, or none: one try of the log-in name
    // (Anmeldeversuche), which waits its turn and counts when wrong.
    std::optional<QString> PasswortPasst(const QString& eingabe);
    // The last try of this entry for the found user passed (no new try).
    bool PasswortGeprueft(const QString& eingabe) const;
    // The found user has no password yet and chooses one now.
    bool NeuesPasswortNoetig() const { return fNeuesPasswort; }
    // How the tries of this dialog came, for the protocol.
    QString fArt = QStringLiteral("Anmeldedialog");

    QLineEdit* edAnmeldename = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edPasswort = nullptr;
    QLabel* lbPasswortWdh = nullptr;
    QLineEdit* edPasswortWdh = nullptr;
    QLineEdit* edMandant = nullptr;
    QLineEdit* edMandantMatch = nullptr;
    QLineEdit* edMandantBez = nullptr;
    QRadioButton* rbDemoFIBU = nullptr;
    QRadioButton* rbDemoEINAUS = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QPushButton* nbInfo = nullptr;
    QPushButton* nbDBRuecksichern = nullptr;
    QAction* miOK = nullptr;
    QAction* miAbbrechen = nullptr;
    QAction* miClose = nullptr;
    QAction* miImport = nullptr;
    QAction* miDBSichern = nullptr;
    QAction* acMandantWaehlen = nullptr;

    bool FInteraktiv = false;
    bool FAutoOrdnerAnlegen = false;
    bool FdoNotChangeFocus = false;
    QString OrigMandant, OrigPasswort, OrigAnmeldename;
    bool fOrigGemerkt = false;
    // Folders of the system and the program-global database when the restore started here.
    QString fSysPath, fProgPath;

private:
    void NochNichtVerfuegbar();
    // The emergency backup and the restore of the chosen client before anybody logs in.
    void DBSichern();
    void DBRuecksichern();
    // "Info...": the system information; under the installation's user lock only for a user
    // whose password passed.
    void InfoAnzeigen();
    void FelderNeuAuswerten();
    [[noreturn]] void FalschesPasswort();
    void NeuesPasswortSpeichern();
    std::unique_ptr<TSBenutzer> fBenutzer;
    std::unique_ptr<DFibuKl::TMandant> fMandant;
    bool fNeuesPasswort = false;
    bool fBenutzerHatPasswort = false;
    // The last entry checked, for whom, and its answer.
    bool fGeprueft = false;
    bool fImVersuch = false;
    QString fGeprueftFuer;
    std::optional<QString> fGeprueftErgebnis;
};

namespace FAnmeldung {
// One log-in (mode 1 always shows the dialog, 2 shows it only when needed, 3 never shows it);
// returns 1 when the user is logged in to the client, else 2. anmeldename, passwort and mandant
// receive what the log-in used.
int MandantAnmelden(QString& anmeldename, QString& passwort, int& mandant, bool autoOrdnerAnlegen,
                    bool interaktiv, int modus);
// The "Pravo-&Import" entry: the takeover of the older DOS program's clients (the program
// installs it; unset, the entry says that it is not available).
std::function<void(TfmAnmeldung& dialog)>& DosImport();
// Creates the first administrator "ADMIN" (no password: it is chosen at the first log-in) when
// the installation has no user at all; returns whether it did.
bool ErstenBenutzerAnlegen();
// The wait after the given number of wrong passwords in a row for one log-in name (1 s,
// doubling up to 30 s), in milliseconds.
int Wartezeit(int fehlversuche);
// Waits that long; tests replace it.
std::function<void(int ms)>& Warten();
// The wrong passwords in a row for the log-in name, as the system database keeps them.
int Fehlversuche(const QString& anmeldename);
} // namespace FAnmeldung
