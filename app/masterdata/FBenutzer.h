#pragma once
// The users of the installation: the browse from which an administrator creates, copies, changes
// and marks users deleted, the user detail, and the two extra functions that write the profiles
// of marked users into a profile file and load such a file into the selected user.

#include "app/masterdata/FBaseStamm.h"
#include "app/shell/FBenutzerAnzeigeD.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QIODevice;
class QLineEdit;
class QMenu;
class QTabWidget;
class TMkCheckBox;
class TMkEdit;
class TMkSpeedEdit;
namespace DFibuKl {
class TPBenutzer;
}
class TSBenutzer;
struct TAnzeigeErgebnis;

// The logged-in user may change users: his system user is an administrator and his program user
// is logged in.
bool BenutzerAdministrator();

// The printers of a user come from the print-form administration, which the program's start
// installs here.
struct TBenutzerDruckerHooks {
    // Binds a printer field and its red "X" to a printer editor owned by the form; geaendert runs
    // after the user changed the printer. The answer shows the field's printer state again after
    // a record was read into it.
    std::function<std::function<void()>(QWidget* form, TMkSpeedEdit* drucker, QAbstractButton* loeschen,
                                        std::function<void()> geaendert)>
        Binden;
    // Opens the printers per form group of the user, for all clients and the open client.
    std::function<void(QWidget* bei, int32_t sbenutzerId, const QString& anmeldename)> DruckerOeffnen;
};
TBenutzerDruckerHooks& BenutzerDruckerHooks();

// The parts of a profile file that are applied; all of them unless cleared in the dialog.
struct TProfilAuswahl {
    bool tastenkombinationen = true;
    bool automatischesOeffnen = true;
    bool spalteneinstellungen = true;
    bool tastenkombFErwA = true;
    bool filter = true;
    bool favoriten = true;
    bool kontextmenue = true;
    bool beschraenkungen = true;
    bool outlookEinstellungen = true;
};

// What the logged-in user may do with the edited user.
struct TBenutzerRegeln {
    bool admin = false;
    // The edited user is the logged-in user himself.
    bool selbst = false;
    bool mandant = false;
};

class TfmBenutzerD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmBenutzerD(QWidget* owner = nullptr);
    ~TfmBenutzerD() override;

    void Init() override;
    void FormShow() override;
    void Validate() override;
    void DoSave() override;
    void DoLoad() override;

    // Every profile, respectively every saved filter, of the user in the program-global and then
    // in the client database, each in one transaction.
    static void AlleProfileLoeschen(int32_t sbenutzerId);
    static void AlleFilterLoeschen(int32_t sbenutzerId);

    void Load() override;

    void nbBeschraenkungenLoeschenClick();
    void nbProfileLoeschenClick();
    void nbNeuesPWClick();
    // A new password: three groups of four letters or digits joined by "-".
    static QString NeuesPasswort();
    void nbBeschraenkungenKopierenClick();
    void nbBeschraenkungenHinzufuegenClick();
    void nbBeschraenkungenAnzeigenClick();
    void nbMandantenClick();
    void nbProfileKopierenClick();
    void nbProfileHinzufuegenClick();
    void nbProfileVerteilenClick();
    void nbDruckerClick();
    // "Anzeige anpassen..." of the main window: the page "Anzeige" alone, without the other pages
    // and without the controls that administer users (deleted flag, delete, record navigation).
    void AufAnzeigeBeschraenken();
    bool NurAnzeige() const { return fNurAnzeige; }

    QTabWidget* pcSeiten = nullptr;
    QWidget* tsAllgemein = nullptr;
    QWidget* tsAnzeige = nullptr;
    QWidget* tsProfileUndBeschraenkungen = nullptr;
    QWidget* tsDiverse = nullptr;
    QPushButton* nbNeuesPW = nullptr;
    TMkSpeedEdit* edDrucker = nullptr;
    TMkSpeedEdit* edFax = nullptr;
    QPushButton* nbDruckerLoeschen = nullptr;
    QPushButton* nbFaxLoeschen = nullptr;
    QPushButton* nbDrucker = nullptr;
    class QComboBox* cbTelefonleitung = nullptr;
    class QComboBox* cbTAPIModus = nullptr;
    TMkEdit* edTelefon = nullptr;
    TMkEdit* edTelefonMobil = nullptr;
    class TMkDateEditEx* edGeburtsdatum = nullptr;
    TMkEdit* edAllgemeinInformation1 = nullptr;
    TMkEdit* edAllgemeinInformation2 = nullptr;
    TMkEdit* edInformation1 = nullptr;
    TMkEdit* edInformation2 = nullptr;
    TMkEdit* edInformation3 = nullptr;
    TMkEdit* edInformation4 = nullptr;
    // The user and password at the workflow server (page "Diverse"); the password is never
    // loaded into its field: typed, it replaces the stored one, left empty it keeps it.
    TMkEdit* edWorkflowUser = nullptr;
    QLineEdit* edWorkflowPasswort = nullptr;
    TMkCheckBox* cbAfa = nullptr;
    TMkCheckBox* cbKore = nullptr;
    TMkCheckBox* cbBelegarchiv = nullptr;
    TMkCheckBox* cbBuchungenFreigeben = nullptr;
    TMkCheckBox* cbAlleBuchungen = nullptr;
    QPushButton* nbBeschraenkungenKopieren = nullptr;
    QPushButton* nbBeschraenkungenHinzufuegen = nullptr;
    QPushButton* nbBeschraenkungenAnzeigen = nullptr;
    QPushButton* nbBeschraenkungenLoeschen = nullptr;
    QPushButton* nbMandanten = nullptr;
    QPushButton* nbProfileKopieren = nullptr;
    QPushButton* nbProfileHinzufuegen = nullptr;
    QPushButton* nbProfileVerteilen = nullptr;
    QPushButton* nbProfileLoeschen = nullptr;
    TMkEdit* edAnmeldename = nullptr;
    TMkEdit* edName = nullptr;
    QLineEdit* edPasswort = nullptr;
    QLineEdit* edPasswortBestaetigen = nullptr;
    TMkCheckBox* cbAdministrator = nullptr;
    TMkCheckBox* cbFibu = nullptr;
    TMkCheckBox* cbInteraktivAnmelden = nullptr;
    TMkEdit* edAbteilung = nullptr;
    TMkEdit* edEMail = nullptr;
    TMkCheckBox* cbHauptmenueAusbl = nullptr;
    TMkCheckBox* cbFavoritenleisteAusbl = nullptr;
    TMkCheckBox* cbMenuebaumAusbl = nullptr;
    TMkCheckBox* cbFavoritenlisteEinbl = nullptr;

    // The client display settings of the edited user (page "Anzeige").
    TBenutzerAnzeigeFelder fDarstellung;
    // Chooses a colour (the desktop's colour dialog unless replaced); false when cancelled.
    std::function<bool(QColor& farbe)> FarbeWaehlen;

    // The display options of the logged-in user were changed by the last save.
    bool FAnzeigeAendern = false;
    // A shown picture or colour setting of the client changed with the last save.
    bool FRefreshHintergrund = false;
    // The stored ticket password the key did not open: kept unless a new one is typed.
    QByteArray fTicketPasswortRoh;

private:
    void dsBeforeWrite(QObject* sender);
    void dsAfterWrite(QObject* sender);
    int32_t bearbeiteterBenutzer();
    TBenutzerRegeln regeln();
    // The form saved for an action on the page "Profile und Beschränkungen": the edited user's
    // ID once he is stored, else 0.
    int32_t gespeichertFuerAktion();
    // A user chosen in the users list shown at the button; null when none was chosen.
    std::unique_ptr<TSBenutzer> benutzerWaehlen(QPushButton* bei);
    // The profile parts to transfer between users, asked at the button; false when cancelled.
    bool profilteileWaehlen(QPushButton* bei, const QString& info, TProfilAuswahl& auswahl);
    void beschraenkungenUebernehmen(bool ersetzen);
    void profileUebernehmen(bool ersetzen);
    void nurAnzeigeZeigen();
    bool fNurAnzeige = false;
    QList<QWidget*> fNurAdministrator;
    // Per printer field: shows its printer state after a read (none without printer editor).
    std::vector<std::function<void()>> fDruckerInit;
    QList<QWidget*> fAnzeige;
    // The model of a user being created from a model ("Vorbild"): his profiles, filters and
    // restrictions follow the new user once he is stored.
    std::unique_ptr<TSBenutzer> FVorbildBenutzer;
};


class TfmProfileAuswaehlenD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmProfileAuswaehlenD(QWidget* owner = nullptr);
    void Load() override;
    void Save() override;

    QStringList FImporiterteBenListe;
    QString FInfoText;
    bool fZumKopieren = false;
    // Control rights may be taken over only by an administrator.
    bool fMitBeschraenkungen = false;
    TProfilAuswahl auswahl;

    QCheckBox* cbTastenkombinationen = nullptr;
    QCheckBox* cbAutomatischesOeffnen = nullptr;
    QCheckBox* cbSpalteneinstellungen = nullptr;
    QCheckBox* cbTastenkombFErwA = nullptr;
    QCheckBox* cbFilter = nullptr;
    QCheckBox* cbFavoriten = nullptr;
    QCheckBox* cbKontextmenue = nullptr;
    QCheckBox* cbBeschraenkungen = nullptr;
    QCheckBox* cbOutlookEinstellungen = nullptr;
    class QListWidget* lbBenutzer = nullptr;
    class QLabel* lbDatenVonBenutzer = nullptr;
    class QLabel* lbInfo = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;

private:
    std::vector<std::pair<QCheckBox*, bool TProfilAuswahl::*>> fSchalter;
};

class TfmBenutzerB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmBenutzerB(QWidget* owner = nullptr);
    ~TfmBenutzerB() override;

    TFormClass GetDetailClass() override;
    TCustomizedListViewClass GetCustomizedListViewClass() override;
    void Init() override;
    void FormShow() override;
    void FormAdjustButtons(QObject* sender) override;
    void NotifyDetailChange() override;
    void DisableIfSelectOnly(bool printEnabled) override;
    bool RememberPosSize() override { return false; }

    void miProfileInDateiSpeichernClick();
    void miProfileAusDateiLadenClick();
    // The two extra functions with the file already chosen.
    void ProfileSpeichern(const QString& dateiname);
    void ProfileLaden(const QString& dateiname);

    bool isRightsUserBrowser = false;
    bool FAnzeigeAendern = false;

    QPushButton* nbZusatzfunkt = nullptr;
    QMenu* pmZusatzfunkt = nullptr;
    QAction* miProfileAusDateiLaden = nullptr;
    QAction* miProfileInDateiSpeichern = nullptr;

private:
    bool aktiv(int32_t sbenutzerId);
    std::unique_ptr<DFibuKl::TPBenutzer> fPBenutzer;
};

// The logged-in user's own record on its page "Anzeige" alone, modally in change mode; what the
// save changed, for the main window to lay out and redraw ("Anzeige anpassen...").
TAnzeigeErgebnis EigeneAnzeigeAnpassen();

// Deletes every profile and filter of the logged-in user in one transaction, and what the main
// window holds of them: the states of windows not open, shortcuts, automatically opened forms,
// context menus and favourites; the main window lays out its favourites and panels again.
void EigeneEinstellungenLoeschen();

// The users who are not logged in at the moment, as targets of a profile distribution: not
// deleted, with a program user who is not active.
class TfmNichtAktiveBenutzerB : public TfmBenutzerB {
    Q_OBJECT
public:
    explicit TfmNichtAktiveBenutzerB(QWidget* owner = nullptr);

private:
    bool hatInaktivenProgrammbenutzer(int32_t sbenutzerId);
};

// The rights mode's choice of the user whose rights are edited: the users list for selection;
// the chosen user goes into RightsUserID and RightsUserName.
void BenutzerFuerRechteWaehlen(TFormBase* form);

namespace BenutzerProfile {
inline const char* const Signatur = "Veltaraprofile 1.1";
// Writes the signature, the login names and one block per user.
void Schreiben(QIODevice& out, const std::vector<TSBenutzer*>& benutzer);
// The login names of the file after its signature; a wrong signature is logged into the
// standard log and gives false; a name twice raises the duplicate error.
bool NamenLesen(QIODevice& in, QStringList& namen);
// Removes every control right of the user.
void RechteEntfernen(int32_t benutzerId);
// Applies every block of the file (after NamenLesen) to ziel, one transaction per block.
void BloeckeLaden(QIODevice& in, TSBenutzer& ziel, const TProfilAuswahl& auswahl);
// Copies the user's restrictions to another user; with tolerieren a restriction the target has
// for the same form and control already stays as it is, else a duplicate is an error.
void RechteKopieren(int32_t von, int32_t nach, bool tolerieren);
// Copies every profile and every saved filter of one user, with their data rows, to another,
// in the program-global database and, with a client open, in the client's.
void ProfileKopieren(int32_t von, int32_t nach);
void FilterKopieren(int32_t von, int32_t nach);
// What a user created from a model takes over from it: profiles, filters, restrictions, each in
// a transaction of its own.
void VorbildUebernehmen(int32_t vorbild, int32_t neu);
// The user's record of the open client, created when the user has none yet.
void MandantBenutzerSicherstellen(int32_t benutzerId);
// Adds the source's client filters the target has no filter of the same kind, origin and name
// for, inactive and not current (nothing without an open client).
void FilterZusammenfuehren(int32_t von, int32_t nach);
// Replaces (ersetzen) or extends the target's shortcuts, auto-start list, form states,
// favourites, context menu and, with "Filter", filters by the source's chosen parts, in one
// transaction.
void ProfileUebertragen(int32_t von, int32_t nach, const TProfilAuswahl& auswahl, bool ersetzen);
} // namespace BenutzerProfile
